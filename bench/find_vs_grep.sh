#!/usr/bin/env bash
# Find through a file shown from its bytes (the viewer's way for files of 2 GiB and more) beside
# `grep -F` over the same file, with the text only at the file's end, so both go through all of
# it (target: at most twice grep's time). Random bytes of 1 GiB and 4 GiB (or the sizes given,
# in MiB), warm page cache, medians of RUNS; in code page 1252 and in Shift-JIS, whose pairs the
# search works out as it goes.
#
#   bench/find_vs_grep.sh [RUNS] [MEBIBYTES...]        (defaults: 3 runs; 1024 4096)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
find="$root/build/tarvil_find_in_file"
[ -x "$find" ] || { echo "build first: scripts/build.sh ($find is missing)" >&2; exit 1; }
runs=${1:-3}
shift $(($# > 0 ? 1 : 0))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1024 4096)
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvil-find-XXXXXX")
trap 'rm -rf "$work"' EXIT
needle=TarvilNeedleAtTheEnd

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
now() { date +%s.%N; }

for mib in "${sizes[@]}"; do
  file="$work/$mib.bin"
  head -c "${mib}M" /dev/urandom > "$file"
  printf '%s' "$needle" >> "$file"
  cat "$file" > /dev/null
  greps=()
  for _ in $(seq "$runs"); do
    start=$(now)
    LC_ALL=C grep -F -a -q "$needle" "$file"
    greps+=("$(echo "$(now) - $start" | bc)")
  done
  grep_s=$(printf '%s\n' "${greps[@]}" | median)
  for page in 1252 932; do
    finds=()
    for _ in $(seq "$runs"); do
      finds+=("$("$find" "$file" "$needle" "$page" | sed -n 's/^find_seconds: //p')")
    done
    find_s=$(printf '%s\n' "${finds[@]}" | median)
    printf '%5s MiB, code page %4s: find %.3f s, grep -F %.3f s (%.2fx)\n' \
      "$mib" "$page" "$find_s" "$grep_s" "$(echo "$find_s / $grep_s" | bc -l)"
  done
  rm -f "$file"
done
