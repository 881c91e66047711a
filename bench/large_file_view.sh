#!/usr/bin/env bash
# Files of 2 GiB and more, shown from their bytes without a listing run: the time from the start
# to the first screen painted, the resident memory (target: at most 64 MiB at any size, the index
# included) and the frames of Ctrl+End, Page Up/Down, the scroll bar and random jumps (target:
# median under 16 ms, worst under 50 ms), from build/tarvil_viewer_bench, offscreen. The files
# are sparse, of 4 GiB and 100 GiB (or the sizes given, in GiB), with 4 MiB of random bytes at
# their start, middle and end; each is shown in code page 1252 and in Shift-JIS, whose rows'
# pairs take the background index.
#
#   bench/large_file_view.sh [GIBIBYTES...]        (defaults: 4 100)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
bench="$root/build/tarvil_viewer_bench"
[ -x "$bench" ] || { echo "build first: scripts/build.sh ($bench is missing)" >&2; exit 1; }
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(4 100)
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvil-large-XXXXXX")
trap 'rm -rf "$work"' EXIT

for gib in "${sizes[@]}"; do
  file="$work/$gib-gib.bin"
  truncate -s "${gib}G" "$file"
  for mib in 0 $((gib * 512)) $((gib * 1024 - 4)); do
    head -c 4M /dev/urandom | dd of="$file" bs=1M seek="$mib" conv=notrunc status=none
  done
  for locale in C ja_JP.UTF-8; do
    echo "== $gib GiB, sparse, LC_ALL=$locale"
    LC_ALL=$locale QT_QPA_PLATFORM=offscreen "$bench" "$file" 2>/dev/null |
      grep -v -e '^[a-z_]*: ' -e '^QStandardPaths'
  done
  rm -f "$file"
done
