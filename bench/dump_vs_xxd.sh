#!/usr/bin/env bash
# Times tarvil-dump against xxd on the same random file, the runs of each taking turns, and
# prints medians: the wall time of a listing written to a file (xxd through ">", tarvil-dump
# with -o and through ">"), the time to the first byte through a pipe, and peak memory (maximum
# resident set size). The targets: tarvil-dump through ">" within 1.15x of -o, and its first
# byte through a pipe within 20 ms.
#
#   bench/dump_vs_xxd.sh [RUNS] [MEBIBYTES]      (defaults: 5 runs, 100 MiB)
#
# The outputs go to one scratch folder, which is also tarvil-dump's temporary folder (TEMP); an
# earlier output is removed before each run, outside the timing.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
mib=${2:-100}
dump=$(realpath "${TARVIL_DUMP:-build/tarvil-dump}")
first_byte=$(realpath "${TARVIL_FIRST_BYTE:-build/tarvil_first_byte}")
[ -x "$dump" ] && [ -x "$first_byte" ] || { echo "build first: scripts/build.sh" >&2; exit 1; }
command -v xxd >/dev/null || { echo "xxd is missing (apt-get install xxd)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvil-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
export TEMP="$work"
input="$work/input.bin"
head -c $((mib * 1048576)) /dev/urandom > "$input"
cat "$input" > /dev/null  # all start from the page cache

measure() {  # measure NAME SHELL-COMMAND: appends "seconds kilobytes" to $work/NAME
  local name=$1; shift
  rm -f "$work/out.$name"
  /usr/bin/time -f "%e %M" -o "$work/time.$name" sh -c "$1"
  cat "$work/time.$name" >> "$work/$name"
}
first() {  # first NAME COMMAND...: appends the milliseconds to the first byte to $work/NAME
  local name=$1; shift
  "$first_byte" "$@" | cut -d' ' -f1 >> "$work/$name"
}

for ((i = 0; i < runs; i++)); do
  measure xxd "exec xxd '$input' > '$work/out.xxd'"
  measure option "exec '$dump' '$input' -o '$work/out.option'"
  measure redirect "exec '$dump' '$input' > '$work/out.redirect'"
  first xxd_first xxd "$input"
  first tarvil_first "$dump" "$input"
done
cmp -s "$work/out.option" "$work/out.redirect" || { echo "-o and > gave different listings" >&2; exit 1; }

median() {  # median COLUMN FILE
  cut -d' ' -f"$1" "$2" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
listing=$(stat -c %s "$work/out.option")
xxd_time=$(median 1 "$work/xxd");           xxd_mem=$(median 2 "$work/xxd")
opt_time=$(median 1 "$work/option");        opt_mem=$(median 2 "$work/option")
red_time=$(median 1 "$work/redirect");      red_mem=$(median 2 "$work/redirect")
xxd_first=$(median 1 "$work/xxd_first");    tvl_first=$(median 1 "$work/tarvil_first")

echo "input: $mib MiB of random bytes; listing: $((listing / 1048576)) MiB; $runs runs each, medians"
printf '%-26s %8s s  %6s MiB peak\n' "xxd > file" "$xxd_time" "$((xxd_mem / 1024))"
printf '%-26s %8s s  %6s MiB peak\n' "tarvil-dump -o file" "$opt_time" "$((opt_mem / 1024))"
printf '%-26s %8s s  %6s MiB peak\n' "tarvil-dump > file" "$red_time" "$((red_mem / 1024))"
printf '%-26s %8s ms\n' "xxd, first byte | pipe" "$xxd_first"
printf '%-26s %8s ms\n' "tarvil-dump, first byte" "$tvl_first"
awk -v a="$xxd_time" -v b="$opt_time" 'BEGIN { printf "tarvil-dump -o is %.1fx faster than xxd\n", a / b }'
awk -v o="$opt_time" -v r="$red_time" \
  'BEGIN { printf "tarvil-dump > file takes %.2fx the time of -o (target: at most 1.15x): %s\n", r / o, r <= 1.15 * o ? "met" : "MISSED" }'
awk -v f="$tvl_first" \
  'BEGIN { printf "tarvil-dump first byte through a pipe: %s ms (target: at most 20 ms): %s\n", f, f <= 20 ? "met" : "MISSED" }'
awk -v m="$opt_mem" -v l="$listing" \
  'BEGIN { printf "tarvil-dump peak memory: %.3fx the listing size\n", m * 1024 / l }'
