#!/usr/bin/env bash
# Builds the Debian package build/tarvil_<version>_<arch>.deb and prints its path.
#
# The programs are built afresh in build/package/cmake with Debian's compiler and linker flags
# (dpkg-buildflags, all hardening on), installed with `cmake --install --prefix /usr --strip`
# into build/package/debian/tarvil, and packed with dpkg-deb. Depends lists the shared
# libraries the programs link, as dpkg-shlibdeps finds them, the package holding the Qt
# platform plugin that the toolkit loads at run time, and the viewer's fonts.
# Calls scripts/install-deps.sh first; everything but the package's path goes to standard error.
set -euo pipefail
umask 022
cd "$(dirname "$0")/.."
./scripts/install-deps.sh >&2

work=build/package
tree=$work/cmake
stage=$PWD/$work/debian/tarvil

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CPPFLAGS=$(dpkg-buildflags --get CPPFLAGS)
CXXFLAGS=$(dpkg-buildflags --get CXXFLAGS)
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
# The "package" preset of CMakePresets.json ($tree), with Debian's flags.
cmake --preset package "-DCMAKE_CXX_FLAGS=$CPPFLAGS $CXXFLAGS" "-DCMAKE_EXE_LINKER_FLAGS=$LDFLAGS" >&2
cmake --build --preset package --parallel "${JOBS:-8}" >&2

# version, maintainer and copyright, from CMakeLists.txt
source "$tree/tarvil-package.env"
arch=$(dpkg --print-architecture)
deb="build/tarvil_${version}_${arch}.deb"

rm -rf "$work/debian"
DESTDIR="$stage" cmake --install "$tree" --prefix /usr --strip >/dev/null

gzip -9n "$stage"/usr/share/man/man1/*.1
doc=$stage/usr/share/doc/tarvil
mkdir -p "$doc"
cat > "$doc/copyright" <<EOF
Tarvil, a small, fast hex viewer, and tarvil-dump, its command-line front end.

$copyright

This package is built by the Tarvil developers from the project's own sources.
The project has not yet published a licence for them.
EOF

# A native package: one entry for this version, dated by the last commit so that two builds of
# the same sources give the same package.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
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

# Shared libraries, as dpkg-shlibdeps reads them from the programs (it wants a debian/control,
# and the package's DEBIAN folder to know its root).
mkdir -p "$stage/DEBIAN"
printf 'Source: tarvil\n\nPackage: tarvil\nArchitecture: any\n' > "$work/debian/control"
depends=$(cd "$work" && dpkg-shlibdeps -O "-e$stage/usr/bin/tarvil" \
  "-e$stage/usr/bin/tarvil-dump" | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "package.sh: dpkg-shlibdeps found no libraries" >&2; exit 1; }
# Qt loads its platform plugin (xcb) at run time, so no ELF file names it: add the package
# that holds the plugin of the Qt the viewer was built with.
plugin="$(qtpaths6 --query QT_INSTALL_PLUGINS)/platforms/libqxcb.so"
plugin_package=$(dpkg-query -S "$plugin" | sed 's/[:,].*//')
case ", $depends," in
  *", $plugin_package "* | *", $plugin_package,"*) ;;
  *) depends="$depends, $plugin_package" ;;
esac
# The listing's fonts: Noto Sans Mono CJK for the double-byte code pages, DejaVu Sans Mono for
# the single-byte ones.
depends="$depends, fonts-noto-cjk, fonts-dejavu-core"

(cd "$stage" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) > "$stage/DEBIAN/md5sums"
chmod 0644 "$stage/DEBIAN/md5sums"
cat > "$stage/DEBIAN/control" <<EOF
Package: tarvil
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)
Depends: $depends
Section: utils
Priority: optional
Description: hex viewer that keeps double-byte text whole
 Tarvil shows one file as a hexadecimal listing: rows of the offset, sixteen
 bytes in hexadecimal and a character column in the legacy (ANSI) code page
 of the user's locale. Double-byte characters (Shift-JIS, GBK, Big5, UHC) are
 kept whole, also where one crosses the end of a row. The listing view is
 read-only and copies its selection as Unicode text.
 .
 The package also holds tarvil-dump, a command-line front end that writes the
 same listing to standard output or to a file.
EOF

rm -f build/tarvil_*_"$arch".deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "$deb"
