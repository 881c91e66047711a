#!/usr/bin/env bash
# Builds the Windows package, build-windows/tarvil-windows-<version>.zip, and prints its path.
# It holds one folder, tarvil-windows-<version>/, with
#
#   tarvil-dump.exe   stripped of its debug information, which it names by a debug link
#   tarvil-dump.txt   its manual page as text (UTF-8, CR LF), from man/tarvil-dump.1.in as the
#                     build configures it
#   README.md         the project's README
#   LICENSE           the project's licence, when the repository has one
#
# The debug information goes apart, into build-windows/tarvil-windows-<version>-debug.zip
# (tarvil-dump.exe.debug: a debugger that finds it beside the program reads it through the
# link). The program is built afresh in build-windows/package/ (the windows-package preset:
# mingw-w64, optimised, the strict warnings as errors). Two builds of the same sources give the
# same zip files. Calls scripts/install-deps.sh first; everything but the package's path goes to
# standard error.
set -euo pipefail
umask 022
cd "$(dirname "$0")/.."
./scripts/install-deps.sh >&2
root=$PWD
tree=build-windows/package

cmake --preset windows-package >&2
cmake --build --preset windows-package --parallel "${JOBS:-8}" >&2

# version, maintainer and copyright, from CMakeLists.txt
source "$tree/tarvil-package.env"
name=tarvil-windows-$version
zip_file=build-windows/$name.zip
debug_zip=build-windows/$name-debug.zip
stage=$tree/stage
rm -rf "$stage" "$zip_file" "$debug_zip"
mkdir -p "$stage/$name" "$stage/debug"

# Two builds of the same sources give the same bytes: the linker writes no time into the program
# (the toolchain file), objcopy that of the last commit.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}

# The debug information apart, and a link to it (its name and checksum) in the program.
objcopy=x86_64-w64-mingw32-objcopy
"$objcopy" --only-keep-debug "$tree/tarvil-dump.exe" "$stage/debug/tarvil-dump.exe.debug"
"$objcopy" --strip-all --add-gnu-debuglink="$stage/debug/tarvil-dump.exe.debug" \
  "$tree/tarvil-dump.exe" "$stage/$name/tarvil-dump.exe"

# The manual page as plain text (no bold or underlining by overstrike), with Windows line ends.
{
  printf '%s\n' \
    "The manual page of tarvil-dump, written for Linux. On Windows the program is the same, with" \
    "the differences that README.md lists under \"The Windows build\": the code page is the" \
    "system's, paths use \\, -o OUT replaces OUT itself (links are not followed), a read-only" \
    "OUT is refused, NUL is written as the null device, and the rows and messages appear on a" \
    "console as the viewer shows them." ""
  groff -man -Tutf8 -P-c -P-b -P-u "$tree/data/man/tarvil-dump.1"
} | sed 's/$/\r/' >"$stage/$name/tarvil-dump.txt"
cp README.md "$stage/$name/README.md"
if [ -f LICENSE ]; then
  cp LICENSE "$stage/$name/LICENSE"
fi

# The same bytes from the same sources: every file dated by the last commit, the entries in one
# order, no extra attributes.
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
find "$stage" -type f -exec chmod 0644 {} +
chmod 0755 "$stage/$name/tarvil-dump.exe"
(cd "$stage" && find "$name" -type f | LC_ALL=C sort | TZ=UTC zip -X -D -q "$root/$zip_file" -@)
(cd "$stage/debug" && TZ=UTC zip -X -D -q "$root/$debug_zip" tarvil-dump.exe.debug)

echo "$zip_file"
