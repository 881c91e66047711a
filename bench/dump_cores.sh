#!/usr/bin/env bash
# tarvil-dump on every processor and on two (taskset -c with the first two this process may use),
# on the same random file, the runs taking turns, and prints medians of the wall time: the listing
# written with -o, through ">" to a file and through ">" to /dev/null (the formatting alone, no
# page cache to fill). With TARVIL_DUMP_BEFORE=PROGRAM another build (the one before a change)
# takes turns with it on every line. The targets: at 1 GiB, -o and ">" at least 2.5x the build
# that formats on one processor, and no slower than it on two.
#
#   bench/dump_cores.sh [RUNS] [MEBIBYTES]      (defaults: 5 runs, 1024 MiB)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
mib=${2:-1024}
dump=$(realpath "${TARVIL_DUMP:-build/tarvil-dump}")
before=${TARVIL_DUMP_BEFORE:+$(realpath "$TARVIL_DUMP_BEFORE")}
[ -x "$dump" ] || { echo "build first: scripts/build.sh" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvil-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
export TEMP="$work"
input="$work/input.bin"
head -c $((mib * 1048576)) /dev/urandom > "$input"
cat "$input" > /dev/null  # every run starts from the page cache
two=$(python3 -c 'import os; print(",".join(str(c) for c in sorted(os.sched_getaffinity(0))[:2]))')

programs=(now)
[ -n "$before" ] && programs+=(before)
binary() { if [ "$1" = before ]; then echo "$before"; else echo "$dump"; fi; }
measure() {  # measure NAME SHELL-COMMAND: appends the seconds to $work/NAME
  rm -f "$work/out.txt"
  sync
  /usr/bin/time -f "%e" -o "$work/time" sh -c "$2"
  cat "$work/time" >> "$work/$1"
}
for ((i = 0; i < runs; i++)); do
  for p in "${programs[@]}"; do
    b=$(binary "$p")
    for cores in all two; do
      pin=""
      [ "$cores" = two ] && pin="taskset -c $two"
      measure "$p.$cores.o" "exec $pin '$b' '$input' -o '$work/out.txt'"
      measure "$p.$cores.redirect" "exec $pin '$b' '$input' > '$work/out.txt'"
      measure "$p.$cores.null" "exec $pin '$b' '$input' > /dev/null"
    done
  done
done
rm -f "$work/out.txt"
median() { sort -g "$work/$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "tarvil-dump, $mib MiB of random bytes, medians of $runs (seconds; two processors: $two)"
printf '%-28s' "" ; for p in "${programs[@]}"; do printf '%-12s%-12s' "$p: all" "$p: two"; done; echo
for what in o redirect null; do
  case $what in o) label="-o file" ;; redirect) label="> file" ;; null) label="> /dev/null" ;; esac
  printf '%-28s' "$label"
  for p in "${programs[@]}"; do printf '%-12s%-12s' "$(median "$p.all.$what")" "$(median "$p.two.$what")"; done
  echo
done
