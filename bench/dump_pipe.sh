#!/usr/bin/env bash
# Times tarvil-dump through a pipe against the pipe itself: the same bytes (its listing, read
# from the page cache) written through a pipe of the system's usual size and through one of
# 1 MiB, and `tarvil-dump FILE | cat`, all read by the same `cat > /dev/null`; the runs take
# turns, and medians are printed side by side. The target: `tarvil-dump FILE | cat` within 1.3x
# of the 1 MiB pipe.
#
#   bench/dump_pipe.sh [RUNS] [MEBIBYTES]      (defaults: 5 runs, 256 MiB of random bytes)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
mib=${2:-256}
dump=$(realpath "${TARVIL_DUMP:-build/tarvil-dump}")
[ -x "$dump" ] || { echo "build first: scripts/build.sh" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvil-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
input="$work/input.bin"
head -c $((mib * 1048576)) /dev/urandom > "$input"
"$dump" "$input" > "$work/listing"
cat "$input" "$work/listing" > /dev/null  # all start from the page cache

# Writes the listing to standard output, a pipe enlarged to 1 MiB first, in writes of 1 MiB.
cat > "$work/pipe1m.py" <<'PY'
import fcntl, os, sys
F_SETPIPE_SZ = 1031
fcntl.fcntl(1, F_SETPIPE_SZ, 1 << 20)
with open(sys.argv[1], "rb", buffering=0) as f:
    while True:
        block = f.read(1 << 20)
        if not block:
            break
        view = memoryview(block)
        while view:
            view = view[os.write(1, view):]
PY

measure() {  # measure NAME SHELL-COMMAND: appends the seconds to $work/NAME
  local name=$1
  /usr/bin/time -f "%e" -o "$work/time" sh -c "$2"
  cat "$work/time" >> "$work/$name"
}
for ((i = 0; i < runs; i++)); do
  measure pipe "cat '$work/listing' | cat > /dev/null"
  measure pipe1m "python3 '$work/pipe1m.py' '$work/listing' | cat > /dev/null"
  measure dump "'$dump' '$input' | cat > /dev/null"
  measure alone "'$dump' '$input' > /dev/null"
done
"$dump" "$input" | cmp -s - "$work/listing" || { echo "the listing through a pipe differs" >&2; exit 1; }

median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
pipe=$(median "$work/pipe"); pipe1m=$(median "$work/pipe1m")
dumped=$(median "$work/dump"); alone=$(median "$work/alone")
listing=$(stat -c %s "$work/listing")
echo "input: $mib MiB of random bytes; listing: $((listing / 1048576)) MiB; $runs runs each, medians"
printf '%-44s %8s s\n' "the listing through a pipe (cat | cat)" "$pipe"
printf '%-44s %8s s\n' "the listing through a 1 MiB pipe" "$pipe1m"
printf '%-44s %8s s  (%sx the 1 MiB pipe; target 1.3x)\n' "tarvil-dump FILE | cat" "$dumped" \
  "$(awk -v a="$dumped" -v b="$pipe1m" 'BEGIN { printf "%.2f", a / b }')"
printf '%-44s %8s s\n' "tarvil-dump FILE > /dev/null (no pipe)" "$alone"
