#!/usr/bin/env bash
# The Windows build: the engine, the platform layer and tarvil-dump.exe cross-compiled with
# mingw-w64 (cmake/mingw-w64-x86_64.cmake) into build-windows/, with the project's strict
# warnings as errors, and tested under Wine as an ordinary user (scripts/wine-run.sh):
#
#  - every test program of the build, through ctest (Wine is the cross-compiling emulator);
#  - tarvil-dump.exe's output against the Linux build's on the same generated files, in code
#    pages 1252 (LC_ALL=C) and 932 (LC_ALL=ja_JP.UTF-8), to standard output and with -o;
#  - the code page tables of the two builds' decoders, which must be equal;
#  - a reader that goes away (`| head`), which ends tarvil-dump.exe quietly, and `-o NUL`.
#
# The desktop viewer is not built: no Qt for Windows is at hand (see HACKING.md).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/install-deps.sh"
cd "$here/.."
root=$(pwd)
build="$root/build-windows"
wine_run="$root/scripts/wine-run.sh"

# The first start of Wine makes its prefix (about half a minute); the build already runs the
# test programs through it, to list their tests.
echo "== Wine prefix"
"$wine_run" --boot
trap '"$wine_run" --stop' EXIT

echo "== build-windows/ (x86_64-w64-mingw32)"
cmake --preset windows >/dev/null
cmake --build --preset windows --parallel

echo "== tests under Wine"
status=0
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 300 || status=$?

echo "== tarvil-dump.exe beside the Linux build"
# The Linux programs to compare with: those of build/ (scripts/test.sh), made when missing.
if [ ! -f build/build.ninja ]; then
  cmake --preset release >/dev/null
fi
cmake --build build --parallel --target tarvil-dump tarvil_code_page_tables >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvil-windows-XXXXXX")
trap 'rm -rf "$work"; "$wine_run" --stop' EXIT
chmod 0777 "$work"  # Wine runs as another user, and writes its -o files here
passed=0
failed=0
check() {  # check NAME COMMAND...: runs the command, its output kept in $work/out
  local name=$1
  shift
  if "$@" >"$work/out" 2>&1; then
    passed=$((passed + 1))
    echo "ok   $name"
  else
    failed=$((failed + 1))
    echo "FAIL $name"
    sed 's/^/       /' "$work/out" | head -n 20
  fi
}
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# The files: sizes around the block and row lengths, every byte value, random bytes, and
# Shift-JIS text whose pairs cross rows, blocks and the end of the file.
python3 - "$work" <<'PY'
import os, random, sys
folder = sys.argv[1]
rng = random.Random(12)  # the same files every run
def write(name, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)
for size in (0, 1, 15, 16, 17, 4095, 4096, 4097):
    write("size-%d.bin" % size, bytes(rng.randrange(256) for _ in range(size)))
write("every-byte.bin", bytes(range(256)) * 3)
write("random.bin", rng.randbytes(1 << 20))
text = "日本語のテキスト、半角ｶﾀｶﾅ、ＡＢＣ。".encode("cp932")
write("sjis-text.bin", (b"x" + text * 300)[: 8192 + 7])
write("sjis-lead-at-end.bin", b"A" * 31 + b"\x82")
write("sjis-pairs.bin", bytes(b for lead in (0x81, 0x9F, 0xE0, 0xFC) for b in (lead, 0x40, lead, 0xFC, 0x20)))
PY
chmod 0644 "$work"/*.bin

compare() {  # compare LOCALE FILE: the two builds' listings of FILE, to stdout and with -o
  local locale=$1 file=$2 name
  name=$(basename "$file")
  LC_ALL=$locale build/tarvil-dump "$file" >"$work/$name.linux"
  LC_ALL=$locale "$wine_run" "$build/tarvil-dump.exe" "$(windows_path "$file")" >"$work/$name.windows"
  cmp "$work/$name.linux" "$work/$name.windows" || return 1
  rm -f "$work/$name.o"
  LC_ALL=$locale "$wine_run" "$build/tarvil-dump.exe" "$(windows_path "$file")" \
    -o "$(windows_path "$work/$name.o")"
  cmp "$work/$name.linux" "$work/$name.o"
}
for file in "$work"/*.bin; do
  check "code page 1252: $(basename "$file")" compare C "$file"
  check "code page 932: $(basename "$file")" compare ja_JP.UTF-8 "$file"
done
# Without this the 932 comparisons could pass in 1252 on both sides.
check "LC_ALL=ja_JP.UTF-8 lists Shift-JIS under Wine" bash -c \
  '! LC_ALL=C build/tarvil-dump "$1" | cmp -s - "$2"' _ "$work/sjis-text.bin" "$work/sjis-text.bin.windows"

check "the decoders' code page tables are the same" bash -c \
  'build/tarvil_code_page_tables >"$1/tables.linux" &&
   "$2" "$3/tarvil_code_page_tables.exe" | tr -d "\r" >"$1/tables.windows" &&
   diff "$1/tables.linux" "$1/tables.windows" | head -n 20 && cmp -s "$1/tables.linux" "$1/tables.windows"' \
  _ "$work" "$wine_run" "$build"

# A reader that goes away: Wine reports error 233 for a pipe of the shell's.
truncate -s 256M "$work/big.bin"
check "a closed pipe ends tarvil-dump.exe quietly (status 141)" bash -c \
  '"$1" "$2" "$3" 2>"$4/pipe.err" | head -c 100 >/dev/null; s=${PIPESTATUS[0]};
   cat "$4/pipe.err"; [ "$s" -eq 141 ] && [ ! -s "$4/pipe.err" ]' \
  _ "$wine_run" "$build/tarvil-dump.exe" "$(windows_path "$work/big.bin")" "$work"
check "-o NUL writes to the null device and ends" timeout 60 \
  "$wine_run" "$build/tarvil-dump.exe" "$(windows_path "$work/size-4097.bin")" -o NUL

echo "windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$status" -eq 0 ]
