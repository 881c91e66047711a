#!/usr/bin/env bash
# The Windows build: the engine, the platform layer and tarvil-dump.exe cross-compiled with
# mingw-w64 (cmake/mingw-w64-x86_64.cmake) into build-windows/, with the project's strict
# warnings as errors, and tested under Wine as an ordinary user (scripts/wine-run.sh):
#
#  - every test program of the build, through ctest (Wine is the cross-compiling emulator), on
#    an English system (code page 1252, LC_ALL=C) and on a Japanese one (932, ja_JP.UTF-8);
#  - tarvil-dump.exe's output against the Linux build's on the same generated files, in code
#    pages 1252 (LC_ALL=C) and 932 (LC_ALL=ja_JP.UTF-8), to standard output and with -o, also
#    with names in Japanese, Chinese, Korean, Greek and with emoji for the input, -o OUT and the
#    temporary folder, and at paths of 400 characters;
#  - the code page tables of the two builds' decoders, which must be equal;
#  - a reader that goes away (`| head`), which ends tarvil-dump.exe quietly, and `-o NUL`;
#  - the package (scripts/package-windows.sh): the zip's files, the program's version resource,
#    manifest and debug link, and the unpacked program's listings.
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

echo "== tests under Wine, code page 1252"
status=0
LC_ALL=C ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 300 ||
  status=$?
echo "== tests under Wine, code page 932"
LC_ALL=ja_JP.UTF-8 ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" \
  --timeout 300 || status=$?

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
  LC_ALL=$locale build/tarvil-dump --ansi "$file" >"$work/$name.linux"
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
# Names outside the code page, and long paths: the input, -o OUT and the temporary folder (a
# read-only input is listed from its work copy there). Under LC_ALL=C Wine runs in C.UTF-8
# (scripts/wine-run.sh), still code page 1252, so that it can hold the names.
names=(日本語 中文简体 한국어 Ελληνικά "emoji 😀" "Grüße 日本 😀 Ω")
# A folder whose file input.bin has a Windows path (Z:...) of 400 characters.
long=$work/long
while [ ${#long} -lt 388 ]; do long=$long/folder-of-a-long-path; done
long=${long:0:388}
[ "${long: -1}" != / ] || long=${long%/}x
mkdir -p "$work/names" "$long"
for name in "${names[@]}"; do
  cp "$work/sjis-text.bin" "$work/names/$name.bin"
  mkdir -p "$work/names/$name out" "$work/names/$name temp"
done
cp "$work/sjis-text.bin" "$long/input.bin"
mkdir -p "$long/temp"
cp "$work/sjis-text.bin" "$work/names/read-only.bin"
chmod 0444 "$work/names/read-only.bin"
chmod -R a+rwX "$work/names" "$work/long"
chmod 0444 "$work/names/read-only.bin"
compare_names() {  # compare_names LOCALE INPUT OUT TEMP
  local locale=$1 input=$2 out=$3 temp=$4
  LC_ALL=$locale build/tarvil-dump --ansi "$input" >"$work/names.linux"
  LC_ALL=$locale "$wine_run" "$build/tarvil-dump.exe" "$(windows_path "$input")" \
    >"$work/names.windows"
  cmp "$work/names.linux" "$work/names.windows" || return 1
  rm -f "$out"
  LC_ALL=$locale "$wine_run" "$build/tarvil-dump.exe" "$(windows_path "$input")" \
    -o "$(windows_path "$out")" || return 1
  cmp "$work/names.linux" "$out" || return 1
  # Wine sets TEMP from its registry: the launcher sets it for the program, which it finds beside
  # itself.
  LC_ALL=$locale "$wine_run" "$build/tarvil_test_launcher.exe" --set "TEMP=$(windows_path "$temp")" \
    -- tarvil-dump.exe "$(windows_path "$work/names/read-only.bin")" \
    -o "$(windows_path "$out")" || return 1
  cmp "$work/names.linux" "$out" || return 1
  [ -z "$(ls -A "$temp")" ] || { echo "left in $temp: $(ls -A "$temp")"; return 1; }
}
for locale in C ja_JP.UTF-8; do
  for name in "${names[@]}"; do
    check "$locale, names: $name" compare_names "$locale" "$work/names/$name.bin" \
      "$work/names/$name out/$name.lst" "$work/names/$name temp"
  done
  check "$locale, paths of 400 characters" compare_names "$locale" "$long/input.bin" \
    "$long/out.lst" "$long/temp"
done
check "the long path has 400 characters" test "$(windows_path "$long/input.bin" | wc -c)" -eq 400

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

echo "== the package"
# Built by scripts/package-windows.sh, then unpacked and checked as a user would get it.
if ! zip_file=$(scripts/package-windows.sh 2>"$work/package.log"); then
  tail -n 30 "$work/package.log"
  failed=$((failed + 1))
fi
version=unknown copyright=unknown
[ ! -f build-windows/package/tarvil-package.env ] || source build-windows/package/tarvil-package.env
folder=tarvil-windows-$version
unpacked=$work/unpacked
mkdir -p "$unpacked/debug"
unzip -q -o "$zip_file" -d "$unpacked"
unzip -q -o "build-windows/$folder-debug.zip" -d "$unpacked/debug"
chmod -R a+rX "$unpacked"
exe=$unpacked/$folder/tarvil-dump.exe
debug_file=$unpacked/debug/tarvil-dump.exe.debug
objdump=x86_64-w64-mingw32-objdump

zip_holds_its_files() {
  local expected=("$folder/README.md" "$folder/tarvil-dump.exe" "$folder/tarvil-dump.txt")
  [ ! -f LICENSE ] || expected+=("$folder/LICENSE")
  diff <(unzip -Z1 "$zip_file" | LC_ALL=C sort) <(printf '%s\n' "${expected[@]}" | LC_ALL=C sort) &&
    diff <(unzip -Z1 "build-windows/$folder-debug.zip") <(echo tarvil-dump.exe.debug) &&
    cmp README.md "$unpacked/$folder/README.md" &&
    { [ ! -f LICENSE ] || cmp LICENSE "$unpacked/$folder/LICENSE"; }
}
unpacked_program_lists() {
  local locale
  for locale in C ja_JP.UTF-8; do
    LC_ALL=$locale build/tarvil-dump --ansi "$work/sjis-text.bin" >"$work/package.linux"
    LC_ALL=$locale "$wine_run" "$exe" "$(windows_path "$work/sjis-text.bin")" >"$work/package.windows"
    cmp "$work/package.linux" "$work/package.windows" || return 1
  done
}
# The link is the debug file's name, NUL, padding to four bytes and its CRC-32.
stripped_with_a_debug_link() {
  ! "$objdump" -h "$exe" | grep -q '\.debug_' || { echo "debug sections left"; return 1; }
  "$objdump" -h "$debug_file" | grep -q '\.debug_info' || { echo "no debug information"; return 1; }
  x86_64-w64-mingw32-objcopy --dump-section .gnu_debuglink="$work/debuglink" "$exe" \
    "$work/copy.exe" || return 1
  python3 - "$work/debuglink" "$debug_file" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
name = data[: data.index(b"\0")]
at = (len(name) + 4) // 4 * 4
assert name == b"tarvil-dump.exe.debug", name
assert struct.unpack("<I", data[at : at + 4])[0] == zlib.crc32(open(sys.argv[2], "rb").read()), \
    "the link's checksum is not the debug file's"
PY
}
resources_say_what_they_should() {
  x86_64-w64-mingw32-windres -i "$exe" -O rc >"$work/resources.rc" || return 1
  local value
  for value in "\"FileVersion\", \"$version\"" "\"ProductVersion\", \"${version%.*.*}\"" \
    '"ProductName", "Tarvil"' '"CompanyName", "Tarvil developers"' \
    "\"LegalCopyright\", \"$copyright\"" '"FileDescription", "Tarvil hex listing of a file"' \
    '"OriginalFilename", "tarvil-dump.exe"' 'longPathAware' '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'; do
    grep -qF "$value" "$work/resources.rc" || { echo "missing: $value"; return 1; }
  done
  ! grep -q '<activeCodePage' "$work/resources.rc" || { echo "a code page is set"; return 1; }
}
manual_page_is_text() {
  local page=$unpacked/$folder/tarvil-dump.txt
  grep -q '^TARVIL-DUMP(1)' "$page" && [ "$(grep -c $'\r$' "$page")" -eq "$(wc -l <"$page")" ] &&
    ! grep -q $'\b' "$page"
}
check "the zip holds the program, its manual page, README and LICENSE (when there is one)" \
  zip_holds_its_files
check "the unpacked program lists as the Linux build does (1252 and 932)" unpacked_program_lists
check "the program is stripped, with a debug link to tarvil-dump.exe.debug" \
  stripped_with_a_debug_link
check "the program's version resource and manifest" resources_say_what_they_should
check "the manual page is text with Windows line ends" manual_page_is_text
echo "     tarvil-dump.exe: $(stat -c %s "$exe") bytes stripped, $(stat -c %s \
  build-windows/package/tarvil-dump.exe) with its debug information"

echo "windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$status" -eq 0 ]
