#!/usr/bin/env bash
# Runs a Windows program under Wine as an ordinary user, in a Wine prefix of that user's own:
# as root, Wine opens read-only files for writing, which would hide faults. ctest runs every
# Windows test program through this script (the toolchain file makes it the cross-compiling
# emulator); scripts/test-windows.sh sets up the prefix first.
#
#   scripts/wine-run.sh PROGRAM.exe [ARGUMENTS...]
#   scripts/wine-run.sh --boot      # makes the prefix, if it is not there yet
#   scripts/wine-run.sh --stop      # ends the prefix's wineserver
#
# Started as root, Wine runs as TARVIL_WINE_USER (default nobody); otherwise as the caller. The
# prefix lies in TARVIL_WINE_HOME (default /var/tmp/tarvil-wine-UID), which that user owns. A
# program the user cannot read where it lies (a build folder under /root) is run from a copy in
# that folder, together with the other programs of its folder (tarvil-dump.exe for its tests).
set -euo pipefail

if [ "$(id -u)" -eq 0 ]; then
  user=${TARVIL_WINE_USER:-nobody}
  uid=$(id -u "$user")
  gid=$(id -g "$user")
  as_user=(setpriv --reuid="$uid" --regid="$gid" --clear-groups --)
else
  user=$(id -un)
  uid=$(id -u)
  as_user=()
fi
home=${TARVIL_WINE_HOME:-/var/tmp/tarvil-wine-$uid}
if [ ! -d "$home" ]; then
  mkdir -p "$home"
  [ "$(id -u)" -ne 0 ] || chown "$uid:$gid" "$home"
  chmod 0700 "$home"
fi

export WINEPREFIX=$home/prefix HOME=$home USER=$user LOGNAME=$user
# Wine keeps Windows names in the Unix locale's character set: under C or POSIX (ASCII) a name
# outside ASCII cannot be made at all. Those become C.UTF-8, which Wine takes for the same ANSI
# code page, 1252; every other locale (ja_JP.UTF-8: 932) stays as it is.
locale_name=${LC_ALL:-${LC_CTYPE:-${LANG:-C}}}
case "$locale_name" in
  C | POSIX) export LC_ALL=C.UTF-8 ;;
esac
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer dialogs, no windows: the programs are console programs.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

boot() {
  # One process makes the prefix; others wait for it.
  "${as_user[@]}" flock "$home/boot.lock" bash -c \
    '[ -f "$WINEPREFIX/system.reg" ] || wineboot --init >/dev/null 2>&1; wineserver -w'
}

case "${1:-}" in
  --boot)
    boot
    exit 0
    ;;
  --stop)
    [ ! -d "$WINEPREFIX" ] || "${as_user[@]}" wineserver -k 2>/dev/null || true
    exit 0
    ;;
  '')
    echo "usage: scripts/wine-run.sh PROGRAM.exe [ARGUMENTS...] | --boot | --stop" >&2
    exit 2
    ;;
esac

program=$1
shift
[ -f "$WINEPREFIX/system.reg" ] || boot
if ! "${as_user[@]}" test -r "$program"; then
  # A copy the user may read, made afresh when the program is newer than it.
  folder=$(cd "$(dirname "$program")" && pwd)
  stage=$home/programs$folder
  "${as_user[@]}" mkdir -p "$stage"
  (
    flock 9
    for exe in "$folder"/*.exe; do
      copy=$stage/$(basename "$exe")
      if [ ! -f "$copy" ] || [ "$exe" -nt "$copy" ]; then
        cp "$exe" "$copy.new"
        chown "$uid" "$copy.new"
        mv -f "$copy.new" "$copy"
      fi
    done
  ) 9>"$home/stage.lock"
  program=$stage/$(basename "$program")
fi
exec "${as_user[@]}" wine "$program" "$@"
