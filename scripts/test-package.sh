#!/usr/bin/env bash
# Builds the Debian package and checks it as a user gets it: lintian; its control fields; its
# files unpacked into a scratch root (dpkg -x), where both programs run from their installed
# paths, the manual pages render, and the desktop entry and the AppStream metainfo validate;
# the viewer started from there in Xvfb; and `cmake --install --prefix` writing a menu entry
# that names the prefix's program. Screenshots go to build/e2e-screens.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here/.."
deb=$("$here/package.sh")  # installs what is missing first
echo "Package: $deb"

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvil-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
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
    sed 's/^/       /' "$work/out"
  fi
}

# lintian: no error and no warning. Its whole report is shown, informational tags included.
lintian_status=0
lintian --info --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1 || lintian_status=$?
echo "lintian $deb (status $lintian_status):"
grep -v 'running with root privileges' "$work/lintian.txt" | sed 's/^/  /' || true
check "lintian reports no error or warning" test "$lintian_status" -eq 0

field() { dpkg-deb --field "$deb" "$1"; }
source build/package/cmake/tarvil-package.env
depends=$(field Depends)
depends_on() { printf '%s\n' "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qx "$1"; }
for package in libqt6core6 libqt6gui6 libqt6widgets6 libc6 fonts-noto-cjk fonts-dejavu-core; do
  check "Depends names $package" depends_on "$package"
done
check "Section, Priority, Maintainer and Version" test \
  "$(field Section)|$(field Priority)|$(field Maintainer)|$(field Version)" = \
  "utils|optional|$maintainer|$version"
check "the file name carries the version and the architecture" test \
  "$deb" = "build/tarvil_${version}_$(dpkg --print-architecture).deb"
# Whether apt could install the package with its dependencies on this system (simulated).
if ! ls /var/lib/apt/lists/*_Packages >/dev/null 2>&1; then
  if [ "$(id -u)" -eq 0 ]; then apt-get update -q >/dev/null; else sudo apt-get update -q >/dev/null; fi
fi
check "apt can satisfy the dependencies" apt-get install --simulate -q "./$deb"

root=$work/root
dpkg-deb -x "$deb" "$root"
for file in usr/bin/tarvil usr/bin/tarvil-dump usr/share/man/man1/tarvil.1.gz \
  usr/share/man/man1/tarvil-dump.1.gz usr/share/applications/org.tarvil.Tarvil.desktop \
  usr/share/metainfo/org.tarvil.Tarvil.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/tarvil.svg usr/share/doc/tarvil/copyright \
  usr/share/doc/tarvil/changelog.gz; do
  check "installs /$file" test -f "$root/$file"
done

# tarvil-dump from its installed path.
dump=$root/usr/bin/tarvil-dump
check "tarvil-dump --help" bash -c '"$1" --help | head -n 1 | grep -qx "Usage: tarvil-dump FILE \[-o OUT\] \[-e NAME\]"' _ "$dump"
printf 'Tarvil 0F\000\001\177\200\240\376\377hex!' > "$work/sample.bin"
printf ' 00000000  54 61 72 76 69 6C 20 30  46 00 01 7F 80 A0 FE FF  Tarvil 0F..\177\200...\r\n 00000010  68 65 78 21%37s  hex!\r\n' '' > "$work/expected.lst"
check "tarvil-dump lists to standard output" bash -c 'cd "$2" && LC_ALL=C "$1" sample.bin | cmp - expected.lst' _ "$dump" "$work"
check "tarvil-dump lists to -o OUT" bash -c 'cd "$2" && LC_ALL=C "$1" sample.bin -o out.lst && cmp out.lst expected.lst' _ "$dump" "$work"
check "tarvil-dump: a missing file is status 1" bash -c '"$1" "$2/missing"; [ $? -eq 1 ]' _ "$dump" "$work"
check "the viewer's libraries are all found" bash -c '! ldd "$1" | grep -q "not found"' _ "$root/usr/bin/tarvil"
check "the version block survives stripping" bash -c 'readelf -SW "$1" | grep -q "\.tarvil_version"' _ "$root/usr/bin/tarvil"

# Manual pages: rendered by man, with no warning from it or groff.
for page in tarvil tarvil-dump; do
  file=$root/usr/share/man/man1/$page.1.gz
  title=$(printf '%s' "$page" | tr '[:lower:]' '[:upper:]')
  check "man -l renders $page(1)" bash -c \
    'MANWIDTH=80 MANPAGER=cat man -l "$1" | grep -q "^$2(1)" && MANWIDTH=80 MANPAGER=cat man -l "$1" | grep -q "^EXIT STATUS"' \
    _ "$file" "$title"
  check "$page(1) renders without warnings" bash -c \
    'warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$1" 2>&1 >/dev/null); [ -z "$warnings" ] || { echo "$warnings"; false; }' \
    _ "$file"
done

# The menu entry and the metainfo.
entry=$root/usr/share/applications/org.tarvil.Tarvil.desktop
check "desktop-file-validate accepts the menu entry" desktop-file-validate "$entry"
check "the menu entry starts /usr/bin/tarvil with one file" grep -qx 'Exec=/usr/bin/tarvil %f' "$entry"
check "the menu entry's icon is the installed one" bash -c \
  'grep -qx "Icon=tarvil" "$1" && [ -f "$2/usr/share/icons/hicolor/scalable/apps/tarvil.svg" ]' _ "$entry" "$root"
check "appstreamcli validate accepts the metainfo" appstreamcli validate --no-net \
  "$root/usr/share/metainfo/org.tarvil.Tarvil.metainfo.xml"
mkdir -p build/e2e-screens
check "the icon renders" bash -c \
  'rsvg-convert -w 48 -h 48 "$1" -o "$2" && [ "$(identify -format %wx%h "$2")" = 48x48 ]' \
  _ "$root/usr/share/icons/hicolor/scalable/apps/tarvil.svg" build/e2e-screens/installed-icon.png

# cmake --install with a prefix of its own (a space and shell characters in it, too).
prefix="$work/my \$prefix"
cmake --install build/package/cmake --prefix "$prefix" >/dev/null
prefix_entry=$prefix/share/applications/org.tarvil.Tarvil.desktop
check "cmake --install --prefix: the menu entry validates" desktop-file-validate "$prefix_entry"
check "cmake --install --prefix: the menu entry names the prefix's program" grep -qxF \
  "Exec=\"$work/my \\\\\$prefix/bin/tarvil\" %f" "$prefix_entry"
check "cmake --install --prefix: tarvil-dump runs from the prefix" bash -c \
  'cd "$2" && "$1" sample.bin | cmp - expected.lst' _ "$prefix/bin/tarvil-dump" "$work"

# The viewer from its installed path, beside the user's Send To entry.
check "the installed viewer in Xvfb (tests/e2e/installed_e2e.sh)" \
  bash tests/e2e/installed_e2e.sh "$root" "$PWD/build/e2e-screens"

echo "package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
