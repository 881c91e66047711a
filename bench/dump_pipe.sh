#!/usr/bin/env bash
# Times tarvil-dump through a pipe against the pipe itself: the same bytes (its listing, read
# from the page cache) written through a pipe of the system's usual size and through one of
# 1 MiB, and `tarvil-dump FILE | cat`, all read by the same `cat > /dev/null`; the runs take
# turns, and medians are printed side by side. Both forms of the rows are timed: the listing's
# own bytes (--ansi) and the rows as shown in a UTF-8 locale (LC_ALL=C.UTF-8, the default there),
# each against the pipe carrying its own bytes. The target: `tarvil-dump FILE | cat` within 1.3x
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
"$dump" --ansi "$input" > "$work/listing"
LC_ALL=C.UTF-8 "$dump" "$input" > "$work/shown"
cat "$input" "$work/listing" "$work/shown" > /dev/null  # all start from the page cache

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
  measure dump "'$dump' --ansi '$input' | cat > /dev/null"
  measure alone "'$dump' --ansi '$input' > /dev/null"
  measure shownpipe "cat '$work/shown' | cat > /dev/null"
  measure shownpipe1m "python3 '$work/pipe1m.py' '$work/shown' | cat > /dev/null"
  measure showndump "LC_ALL=C.UTF-8 '$dump' '$input' | cat > /dev/null"
  measure shownalone "LC_ALL=C.UTF-8 '$dump' '$input' > /dev/null"
done
"$dump" --ansi "$input" | cmp -s - "$work/listing" || { echo "the listing through a pipe differs" >&2; exit 1; }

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
shownpipe=$(median "$work/shownpipe"); shownpipe1m=$(median "$work/shownpipe1m")
showndumped=$(median "$work/showndump"); shownalone=$(median "$work/shownalone")
echo "the rows as shown (LC_ALL=C.UTF-8): $(($(stat -c %s "$work/shown") / 1048576)) MiB"
printf '%-44s %8s s\n' "the rows through a pipe (cat | cat)" "$shownpipe"
printf '%-44s %8s s\n' "the rows through a 1 MiB pipe" "$shownpipe1m"
printf '%-44s %8s s  (%sx the 1 MiB pipe; target 1.3x)\n' "tarvil-dump FILE | cat, as shown" \
  "$showndumped" "$(awk -v a="$showndumped" -v b="$shownpipe1m" 'BEGIN { printf "%.2f", a / b }')"
printf '%-44s %8s s  (%sx --ansi; target 1.15x)\n' "tarvil-dump FILE > /dev/null, as shown" \
  "$shownalone" "$(awk -v a="$shownalone" -v b="$alone" 'BEGIN { printf "%.2f", a / b }')"
