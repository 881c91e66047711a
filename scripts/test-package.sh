#!/usr/bin/env bash
# Builds the two Debian packages, tarvil (the viewer) and tarvil-dump (the command-line front end,
# without Qt), and checks them as a user gets them: lintian on each; their control fields; both
# installable together (simulated); their files unpacked into one scratch root (dpkg -x), where
# both programs run from their installed paths, the manual pages render, the icons are there at
# every size, and the desktop entry and the AppStream metainfo validate; the viewer started from
# there in Xvfb; and `cmake --install --prefix` writing a menu entry that names the prefix's
# program. Screenshots go to build/e2e-screens.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cd "$here/.."
debs=$("$here/package.sh")  # installs what is missing first
viewer_deb=$(printf '%s\n' "$debs" | sed -n 1p)
dump_deb=$(printf '%s\n' "$debs" | sed -n 2p)
echo "Packages: $viewer_deb $dump_deb"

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

# lintian: no tag at all, experimental, informational and pedantic ones included (those do not
# change lintian's status, so its report is read). Its whole report is shown.
for deb in "$viewer_deb" "$dump_deb"; do
  lintian_status=0
  lintian --display-experimental --info --pedantic --fail-on error,warning "$deb" \
    >"$work/lintian.txt" 2>&1 || lintian_status=$?
  grep -v 'running with root privileges' "$work/lintian.txt" >"$work/tags.txt" || true
  echo "lintian $deb (status $lintian_status):"
  sed 's/^/  /' "$work/tags.txt"
  check "lintian reports nothing on $(basename "$deb")" \
    bash -c '[ "$1" -eq 0 ] && [ ! -s "$2" ]' _ "$lintian_status" "$work/tags.txt"
done

source build/package/cmake/tarvil-package.env
field() { dpkg-deb --field "$1" "$2"; }
# names_package DEB FIELD PACKAGE: the field's list names the package.
names_package() {
  field "$1" "$2" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qx "$3"
}
for package in libqt6core6 libqt6gui6 libqt6widgets6 libc6 fonts-dejavu-core tarvil-dump; do
  check "the viewer's Depends names $package" names_package "$viewer_deb" Depends "$package"
done
check "the viewer depends on this very tarvil-dump" bash -c \
  'dpkg-deb --field "$1" Depends | tr "," "\n" | grep -qx " tarvil-dump (= $2)"' _ "$viewer_deb" "$version"
check "the viewer recommends fonts-noto-cjk and Qt's translations, not depends on them" bash -c \
  '[ "$(dpkg-deb --field "$1" Recommends)" = "fonts-noto-cjk, qt6-translations-l10n" ] &&
   ! dpkg-deb --field "$1" Depends | grep -Eq "fonts-noto-cjk|qt6-translations-l10n"' \
  _ "$viewer_deb"
for language in ja zh_CN zh_TW ko; do
  check "tarvil-dump's package holds the $language message catalogue" bash -c \
    'dpkg-deb --contents "$1" | grep -q " ./usr/share/locale/$2/LC_MESSAGES/tarvil.mo$"' \
    _ "$dump_deb" "$language"
  check "the viewer's package holds the $language catalogue of its windows" bash -c \
    'dpkg-deb --contents "$1" | grep -q " ./usr/share/tarvil/translations/tarvil_$2.qm$"' \
    _ "$viewer_deb" "$language"
done
check "tarvil-dump's Depends names libc6" names_package "$dump_deb" Depends libc6
check "tarvil-dump's Depends names no Qt and no font" bash -c \
  '! dpkg-deb --field "$1" Depends | grep -Eq "qt|font"' _ "$dump_deb"
for deb in "$viewer_deb" "$dump_deb"; do
  package=$(field "$deb" Package)
  check "$package: Section, Priority, Maintainer, Version and Homepage" test \
    "$(field "$deb" Section)|$(field "$deb" Priority)|$(field "$deb" Maintainer)|$(field "$deb" Version)|$(field "$deb" Homepage)" = \
    "utils|optional|$maintainer|$version|$homepage/"
  check "$package: the file name carries the version and the architecture" test \
    "$deb" = "build/${package}_${version}_$(dpkg --print-architecture).deb"
done
# Whether apt could install the packages with their dependencies on this system (simulated):
# both together, and tarvil-dump alone, which needs no Qt.
if ! ls /var/lib/apt/lists/*_Packages >/dev/null 2>&1; then
  if [ "$(id -u)" -eq 0 ]; then apt-get update -q >/dev/null; else sudo apt-get update -q >/dev/null; fi
fi
check "apt can install both" apt-get install --simulate -q "./$viewer_deb" "./$dump_deb"
check "apt can install tarvil-dump alone, without Qt" bash -c \
  'apt-get install --simulate -q "./$1" > "$2" && ! grep -q "^Inst libqt" "$2"' _ "$dump_deb" "$work/apt.txt"
check "apt refuses the viewer without tarvil-dump" bash -c \
  '! apt-get install --simulate -q "./$1" > "$2" 2>&1 && grep -q "tarvil-dump" "$2"' _ "$viewer_deb" "$work/apt.txt"

root=$work/root
dpkg-deb -x "$viewer_deb" "$root"
dpkg-deb -x "$dump_deb" "$root"
contents() { dpkg-deb --fsys-tarfile "$1" | tar -t | grep -v '/$' | sed 's|^\./||' | LC_ALL=C sort; }
export -f contents
# The message catalogue is tarvil-dump's, which the viewer depends on and shares.
printf '%s\n' usr/bin/tarvil-dump usr/share/bash-completion/completions/tarvil-dump \
  usr/share/doc/tarvil-dump/changelog.gz \
  usr/share/doc/tarvil-dump/copyright \
  usr/share/locale/{ja,ko,zh_CN,zh_TW}/LC_MESSAGES/tarvil.mo \
  usr/share/man/man1/tarvil-dump.1.gz | LC_ALL=C sort > "$work/dump-files"
check "tarvil-dump holds the program, its completion, its catalogues, its manual page and its documentation alone" \
  bash -c 'diff <(contents "$1") "$2"' _ "$dump_deb" "$work/dump-files"
check "the viewer does not hold tarvil-dump" bash -c '! contents "$1" | grep -q tarvil-dump' _ "$viewer_deb"
icons=()
for size in 16 22 24 32 48 64 128 256; do icons+=("usr/share/icons/hicolor/${size}x$size/apps/tarvil.png"); done
for file in usr/bin/tarvil usr/bin/tarvil-dump usr/share/man/man1/tarvil.1.gz \
  usr/share/man/man1/tarvil-dump.1.gz usr/share/applications/org.tarvil.Tarvil.desktop \
  usr/share/metainfo/org.tarvil.Tarvil.metainfo.xml \
  usr/share/icons/hicolor/scalable/apps/tarvil.svg \
  usr/share/icons/hicolor/symbolic/apps/tarvil-symbolic.svg "${icons[@]}" \
  usr/share/doc/tarvil/copyright usr/share/doc/tarvil/changelog.gz \
  usr/share/bash-completion/completions/tarvil-dump; do
  check "installs /$file" test -f "$root/$file"
done
for size in 16 22 24 32 48 64 128 256; do
  check "the ${size} px icon is ${size} by ${size}, drawn" bash -c \
    '[ "$(identify -format "%wx%h %k" "$1")" != "" ] && [ "$(identify -format %wx%h "$1")" = "$2x$2" ] && [ "$(identify -format %k "$1")" -gt 2 ]' \
    _ "$root/usr/share/icons/hicolor/${size}x$size/apps/tarvil.png" "$size"
done
# The copyright file: the machine-readable format, the licence of LICENSE, and its copyright line.
for package in tarvil tarvil-dump; do
  file=$root/usr/share/doc/$package/copyright
  check "$package's copyright file is machine-readable, Expat (MIT), with LICENSE's text" bash -c \
    'head -n 1 "$1" | grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" &&
     grep -qx "License: Expat" "$1" && grep -qx "Copyright: ${2#Copyright (C) }" "$1" &&
     diff <(sed -n "/^License: Expat/,\$p" "$1" | tail -n +2 | sed "s/^ //; s/^\.$//") \
          <(sed -n "/^Permission is hereby granted/,\$p" LICENSE)' _ "$file" "$copyright"
done
check "LICENSE holds the About box's copyright line" grep -qxF "$copyright" LICENSE

# tarvil-dump from its installed path.
dump=$root/usr/bin/tarvil-dump
check "tarvil-dump --help" bash -c '"$1" --help | head -n 1 | grep -qx "Usage: tarvil-dump \[OPTION\]... \[FILE\]"' _ "$dump"
printf 'Tarvil 0F\000\001\177\200\240\376\377hex!' > "$work/sample.bin"
printf ' 00000000  54 61 72 76 69 6C 20 30  46 00 01 7F 80 A0 FE FF  Tarvil 0F..\177\200...\r\n 00000010  68 65 78 21%37s  hex!\r\n' '' > "$work/expected.lst"
check "tarvil-dump lists to standard output" bash -c 'cd "$2" && LC_ALL=C "$1" sample.bin | cmp - expected.lst' _ "$dump" "$work"
check "tarvil-dump lists to -o OUT" bash -c 'cd "$2" && LC_ALL=C "$1" sample.bin -o out.lst && cmp out.lst expected.lst' _ "$dump" "$work"
check "tarvil-dump: a missing file is status 1" bash -c '"$1" "$2/missing"; [ $? -eq 1 ]' _ "$dump" "$work"
check "the installed tarvil-dump finds its catalogue: its help in Japanese" bash -c \
  '[ "$(LC_ALL=ja_JP.UTF-8 "$1" --help | head -n 1)" = "使い方: tarvil-dump [OPTION]... [FILE]" ]' _ "$dump"
check "the installed viewer finds the catalogue: its help in Korean" bash -c \
  '[ "$(LC_ALL=ko_KR.UTF-8 env -u DISPLAY "$1" --help | head -n 1)" = "사용법: tarvil [FILE]" ]' \
  _ "$root/usr/bin/tarvil"
check "tarvil-dump --version" bash -c '[ "$("$1" --version)" = "tarvil-dump $2" ]' _ "$dump" "$version"
check "the installed bash completion completes tarvil-dump's options" \
  bash tests/completion/completion_test.sh "$root/usr/share/bash-completion/completions/tarvil-dump"
check "the viewer's libraries are all found" bash -c '! ldd "$1" | grep -q "not found"' _ "$root/usr/bin/tarvil"
check "the version block survives stripping" bash -c 'readelf -SW "$1" | grep -q "\.tarvil_version"' _ "$root/usr/bin/tarvil"
for program in tarvil tarvil-dump; do
  check "$program is stripped as dh_strip strips: no symbols, no .comment" bash -c \
    'readelf -SW "$1" > "$2" && ! grep -Eq "\.(comment|symtab|debug_info) " "$2"' _ "$root/usr/bin/$program" "$work/sections"
done
check "the installed viewer's --version reads its version block" bash -c \
  '[ "$(env -u DISPLAY "$1" --version)" = "$(printf "Tarvil\nVersion %s (%s)\n%s" "${2%.*.*}" "$2" "$3")" ]' \
  _ "$root/usr/bin/tarvil" "$version" "$copyright"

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
check "the menu entry asks for startup notification and names the windows' class" bash -c \
  'grep -qx StartupNotify=true "$1" && grep -qx StartupWMClass=Tarvil "$1"' _ "$entry"
check "the menu entry's icon is the installed one" bash -c \
  'grep -qx "Icon=tarvil" "$1" && [ -f "$2/usr/share/icons/hicolor/scalable/apps/tarvil.svg" ]' _ "$entry" "$root"
metainfo=$root/usr/share/metainfo/org.tarvil.Tarvil.metainfo.xml
check "appstreamcli validate accepts the metainfo" appstreamcli validate --no-net "$metainfo"
check "the metainfo's licence is MIT, its release this version" bash -c \
  'grep -qx "  <project_license>MIT</project_license>" "$1" && grep -q "<release version=\"$2\" date=\"[0-9-]*\"/>" "$1"' \
  _ "$metainfo" "$version"
check "the metainfo's screenshots are the ones kept in data/screenshots" bash -c \
  'urls=$(sed -n "s|.*<image type=\"source\">\(.*\)</image>.*|\1|p" "$1"); [ -n "$urls" ] &&
   for url in $urls; do
     case "$url" in "$2/screenshots/"*) ;; *) echo "not on the site: $url"; exit 1 ;; esac
     [ -f "data/screenshots/${url##*/}" ] || { echo "not kept: $url"; exit 1; }
   done' _ "$metainfo" "$homepage"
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
  'cd "$2" && LC_ALL=C "$1" sample.bin | cmp - expected.lst' _ "$prefix/bin/tarvil-dump" "$work"

# The viewer from its installed path, beside the user's Send To entry.
check "the installed viewer in Xvfb (tests/e2e/installed_e2e.sh)" \
  bash tests/e2e/installed_e2e.sh "$root" "$PWD/build/e2e-screens"

echo "package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
