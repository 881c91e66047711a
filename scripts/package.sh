#!/usr/bin/env bash
# Builds the Debian packages build/tarvil_<version>_<arch>.deb (the viewer) and
# build/tarvil-dump_<version>_<arch>.deb (the command-line front end, without Qt, which the
# viewer depends on) and prints their paths, the viewer's first.
#
# The programs are built afresh in build/package/cmake with Debian's compiler and linker flags
# (dpkg-buildflags, all hardening on), each package's CMake component is installed with
# `cmake --install --prefix /usr --component NAME` into build/package/debian/NAME, the
# programs are stripped as dh_strip strips them, and each package is packed with dpkg-deb.
# Depends lists the shared libraries a package's program links, as dpkg-shlibdeps finds them;
# the viewer's adds the package holding the Qt platform plugin that the toolkit loads at run
# time, its font for the single-byte code pages and tarvil-dump, and recommends the CJK fonts.
# Calls scripts/install-deps.sh first; everything but the packages' paths goes to standard error.
set -euo pipefail
umask 022
cd "$(dirname "$0")/.."
./scripts/install-deps.sh >&2

work=build/package
tree=$work/cmake

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CPPFLAGS=$(dpkg-buildflags --get CPPFLAGS)
CXXFLAGS=$(dpkg-buildflags --get CXXFLAGS)
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
# The "package" preset of CMakePresets.json ($tree), with Debian's flags.
cmake --preset package "-DCMAKE_CXX_FLAGS=$CPPFLAGS $CXXFLAGS" "-DCMAKE_EXE_LINKER_FLAGS=$LDFLAGS" >&2
cmake --build --preset package --parallel "${JOBS:-8}" >&2

# version, maintainer, copyright and homepage, from CMakeLists.txt
source "$tree/tarvil-package.env"
arch=$(dpkg --print-architecture)
rm -rf "$work/debian"
rm -f build/tarvil_*_"$arch".deb build/tarvil-dump_*_"$arch".deb

# Native packages: one changelog entry for this version, dated by the last commit so that two
# builds of the same sources give the same packages.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}

# The copyright file in Debian's machine-readable format. The licence's text is LICENSE's from
# its permission notice on, each line indented and an empty one written " ."; Debian names the
# MIT licence "Expat".
copyright_file() {
  cat <<COPYRIGHT
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Tarvil
Upstream-Contact: $maintainer
Source: $homepage/

Files: *
Copyright: ${copyright#Copyright (C) }
License: Expat
COPYRIGHT
  sed -n '/^Permission is hereby granted/,$p' LICENSE | sed 's/^$/./; s/^/ /'
}

# Stages package $1 from its CMake component, with its documentation.
stage_package() {
  local package=$1
  local stage=$PWD/$work/debian/$package
  DESTDIR="$stage" cmake --install "$tree" --prefix /usr --component "$package" >/dev/null
  # As dh_strip strips a program: its symbols and debugging information, and the sections
  # .comment and .note. Other sections stay, the viewer's .tarvil_version among them, which the
  # About box reads.
  strip --remove-section=.comment --remove-section=.note "$stage"/usr/bin/*
  gzip -9n "$stage"/usr/share/man/man1/*.1
  local doc=$stage/usr/share/doc/$package
  mkdir -p "$doc"
  copyright_file > "$doc/copyright"
  {
    echo "tarvil ($version) unstable; urgency=medium"
    echo
    echo "  * Tarvil $version, packaged from the project's sources."
    echo
    echo " -- $maintainer  $(LC_ALL=C date -u -R -d "@$SOURCE_DATE_EPOCH")"
  } | gzip -9n > "$doc/changelog.gz"
  find "$stage" -type d -exec chmod 0755 {} +
  find "$stage" -type f -exec chmod 0644 {} +
  chmod 0755 "$stage"/usr/bin/*
  mkdir -p "$stage/DEBIAN"
}

# The shared libraries of package $1's programs, as dpkg-shlibdeps reads them (it wants a
# debian/control naming the package, and the package's DEBIAN folder to know its root).
libraries_of() {
  local programs=() program
  for program in "$work/debian/$1"/usr/bin/*; do programs+=("-e$PWD/$program"); done
  (cd "$work" && dpkg-shlibdeps -O "${programs[@]}" | sed -n 's/^shlibs:Depends=//p')
}

# Packs the staged package $1, with the control fields given after it ("Field: value" lines,
# continuation lines starting with a blank), and prints the package's path.
pack() {
  local package=$1
  shift
  local stage=$PWD/$work/debian/$package
  (cd "$stage" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) > "$stage/DEBIAN/md5sums"
  chmod 0644 "$stage/DEBIAN/md5sums"
  {
    echo "Package: $package"
    echo "Version: $version"
    echo "Architecture: $arch"
    echo "Maintainer: $maintainer"
    echo "Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)"
    printf '%s\n' "$@"
  } > "$stage/DEBIAN/control"
  local deb="build/${package}_${version}_${arch}.deb"
  dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
  echo "$deb"
}

stage_package tarvil-dump
stage_package tarvil
printf 'Source: tarvil\n\nPackage: tarvil\nArchitecture: any\n\nPackage: tarvil-dump\nArchitecture: any\n' \
  > "$work/debian/control"

dump_depends=$(libraries_of tarvil-dump)
viewer_depends=$(libraries_of tarvil)
for depends in "$dump_depends" "$viewer_depends"; do
  [ -n "$depends" ] || { echo "package.sh: dpkg-shlibdeps found no libraries" >&2; exit 1; }
done
# Qt loads its platform plugin (xcb) at run time, so no ELF file names it: add the package
# that holds the plugin of the Qt the viewer was built with.
plugin="$(qtpaths6 --query QT_INSTALL_PLUGINS)/platforms/libqxcb.so"
plugin_package=$(dpkg-query -S "$plugin" | sed 's/[:,].*//')
case ", $viewer_depends," in
  *", $plugin_package "* | *", $plugin_package,"*) ;;
  *) viewer_depends="$viewer_depends, $plugin_package" ;;
esac
# The listing's fonts: DejaVu Sans Mono for the single-byte code pages, which every locale may
# fall back on, is needed; Noto Sans Mono CJK for the double-byte ones is recommended (without
# it the viewer takes the system's fixed-pitch font and says so in the status line).
viewer_depends="$viewer_depends, fonts-dejavu-core, tarvil-dump (= $version)"

# Qt's own translations (its dialogs' buttons, the file dialog) in the user's language are
# recommended too: without them those few texts stay English beside the viewer's translated ones.
viewer_deb=$(pack tarvil "Depends: $viewer_depends" \
  "Recommends: fonts-noto-cjk, qt6-translations-l10n" \
  "Section: utils" "Priority: optional" "Homepage: $homepage/" \
  "Description: hex viewer that keeps double-byte text whole" \
  " Tarvil shows one file as a hexadecimal listing: rows of the offset, sixteen" \
  " bytes in hexadecimal and a character column in the legacy (ANSI) code page" \
  " of the user's locale. Double-byte characters (Shift-JIS, GBK, Big5, UHC) are" \
  " kept whole, also where one crosses the end of a row. The listing view is" \
  " read-only and copies its selection as Unicode text; text and bytes can be" \
  " searched for." \
  " ." \
  " The command-line front end tarvil-dump, which writes the same listing to" \
  " standard output or to a file, comes in a package of its own.")
dump_deb=$(pack tarvil-dump "Depends: $dump_depends" \
  "Section: utils" "Priority: optional" "Homepage: $homepage/" \
  "Description: hex dump that keeps double-byte text whole" \
  " tarvil-dump writes one file as a hexadecimal listing: rows of the offset," \
  " sixteen bytes in hexadecimal and a character column in the legacy (ANSI)" \
  " code page of the user's locale. Double-byte characters (Shift-JIS, GBK," \
  " Big5, UHC) are kept whole, also where one crosses the end of a row." \
  " ." \
  " It writes exactly the rows that the Tarvil viewer shows, to standard output" \
  " or to a file, and needs no graphical toolkit.")
echo "$viewer_deb"
echo "$dump_deb"
