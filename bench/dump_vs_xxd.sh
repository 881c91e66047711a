#!/usr/bin/env bash
# Times tarvil-dump against xxd on the same 100 MiB random file, in turn, and prints the median
# wall time of each, their ratio and the peak memory (maximum resident set size).
#
#   bench/dump_vs_xxd.sh [RUNS] [MEBIBYTES]      (defaults: 5 runs, 100 MiB)
#
# Both write their listing to a file in one scratch folder, which is also tarvil-dump's
# temporary folder (TEMP); an earlier output is removed before each run, outside the timing.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
mib=${2:-100}
dump=${TARVIL_DUMP:-build/tarvil-dump}
[ -x "$dump" ] || { echo "build first: scripts/build.sh" >&2; exit 1; }
command -v xxd >/dev/null || { echo "xxd is missing (apt-get install xxd)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvil-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
input="$work/input.bin"
head -c $((mib * 1048576)) /dev/urandom > "$input"
cat "$input" > /dev/null  # both start from the page cache

measure() {  # measure NAME COMMAND...: appends "seconds kilobytes" to $work/NAME
  local name=$1; shift
  rm -f "$work/out.$name"
  /usr/bin/time -f "%e %M" -o "$work/time.$name" "$@"
  cat "$work/time.$name" >> "$work/$name"
}

for ((i = 0; i < runs; i++)); do
  measure xxd sh -c "exec xxd '$input' > '$work/out.xxd'"
  TEMP="$work" measure tarvil "$dump" "$input" -o "$work/out.tarvil"
done

median() {  # median COLUMN FILE
  cut -d' ' -f"$1" "$2" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
listing=$(stat -c %s "$work/out.tarvil")
xxd_time=$(median 1 "$work/xxd");       xxd_mem=$(median 2 "$work/xxd")
tvl_time=$(median 1 "$work/tarvil");    tvl_mem=$(median 2 "$work/tarvil")

echo "input: $mib MiB of random bytes; listing: $((listing / 1048576)) MiB; $runs runs each, medians"
printf '%-12s %8s s  %8s MiB peak\n' xxd "$xxd_time" "$((xxd_mem / 1024))"
printf '%-12s %8s s  %8s MiB peak\n' tarvil-dump "$tvl_time" "$((tvl_mem / 1024))"
awk -v a="$xxd_time" -v b="$tvl_time" 'BEGIN { printf "tarvil-dump is %.1fx faster than xxd\n", a / b }'
awk -v m="$tvl_mem" -v l="$listing" \
  'BEGIN { printf "tarvil-dump peak memory: %.3fx the listing size\n", m * 1024 / l }'
