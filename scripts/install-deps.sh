#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing and benchmarking Tarvil need.
# Idempotent: packages already present are not touched and apt is not even asked.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libgl-dev
  xvfb xauth openbox xdotool x11-apps x11-utils imagemagick
  fonts-noto-cjk fonts-dejavu-core desktop-file-utils xclip libglib2.0-bin
  xxd time locales
  clang clang-tidy libclang-rt-14-dev
  dpkg-dev lintian appstream man-db groff-base librsvg2-bin
  g++-mingw-w64-x86-64-posix wine wine64 googletest
)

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
