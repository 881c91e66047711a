#!/usr/bin/env bash
# Installs the Debian 12 packages that Tarvil needs: with --viewer, only what building and
# running the viewer and tarvil-dump takes (scripts/run.sh); otherwise also everything that
# testing, checking, packaging and benchmarking it takes, the Windows build under Wine included.
# Idempotent: packages already present are not touched and apt is not even asked.
#
#   scripts/install-deps.sh [--viewer]
set -euo pipefail

viewer_only=
case "${1:-}" in
  --viewer) viewer_only=1 ;;
  '') ;;
  *) echo "usage: scripts/install-deps.sh [--viewer]" >&2; exit 2 ;;
esac

# The build, Qt, ICU's headers (the inspector's character names, from the ICU that Qt links), the
# listing's fonts, and rsvg-convert, which renders the icons at build time.
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev libicu-dev
  fonts-noto-cjk fonts-dejavu-core librsvg2-bin
)
if [ -z "$viewer_only" ]; then
  packages+=(
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth openbox xdotool x11-apps x11-utils imagemagick
    desktop-file-utils xclip libglib2.0-bin dbus-daemon at-spi2-core python3-pyatspi
    xxd time locales inotify-tools tmux bash-completion
    clang clang-tidy libclang-rt-14-dev
    dpkg-dev lintian appstream man-db groff-base
    g++-mingw-w64-x86-64-posix wine wine64 googletest
  )
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get update -q
  as_root apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The end-to-end tests run under the Japanese, simplified and traditional Chinese and Korean
# locales; make them exist.
[ -z "$viewer_only" ] || exit 0
wanted=()
for l in ja_JP zh_CN zh_TW ko_KR; do
  if ! locale -a 2>/dev/null | grep -qi "^$l\.utf-\?8$"; then
    wanted+=("$l")
  fi
done
if [ ${#wanted[@]} -gt 0 ]; then
  for l in "${wanted[@]}"; do
    if [ -f /etc/locale.gen ] && ! grep -q "^$l.UTF-8 UTF-8" /etc/locale.gen; then
      echo "$l.UTF-8 UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
    fi
  done
  as_root locale-gen >/dev/null
fi
