#!/usr/bin/env bash
# End to end: --help and --version, each as the only argument, print to standard output and exit
# with 0, also with no display at all; every other argument stays the user's, so a file named
# --help is listed as ./--help and --help beside a file is one argument too many.
#
#   command_line_e2e.sh TARVIL SCREENSHOT_FOLDER VERSION PRODUCT_VERSION COPYRIGHT
set -euo pipefail
tarvil=$1
export E2E_SHOTS=$2
version=$3
product_version=$4
copyright=$5
here=$(cd "$(dirname "$0")" && pwd)
source "$here/display.sh"

e2e_setup

echo "1. --help and --version without a display: the text on standard output, status 0"
for option in --help --version; do
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$tarvil" "$option" \
    >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 0 ] || e2e_fail "$option ended with status $status: $(cat "$work/err")"
  [ ! -s "$work/err" ] || e2e_fail "$option wrote to standard error: $(cat "$work/err")"
done
env -u DISPLAY -u WAYLAND_DISPLAY "$tarvil" --help > "$work/help"
[ "$(head -n 1 "$work/help")" = "Usage: tarvil [FILE]" ] || e2e_fail "help begins: $(head -n 1 "$work/help")"
grep -q -- '--version  show the version and exit' "$work/help" || e2e_fail "help names no --version"
grep -q -- './--help' "$work/help" || e2e_fail "help does not say how to list a file named --help"
[ "$(awk 'length > 88' "$work/help")" = "" ] || e2e_fail "help has lines too long for a terminal"
env -u DISPLAY -u WAYLAND_DISPLAY "$tarvil" --version > "$work/version"
printf 'Tarvil\nVersion %s (%s)\n%s\n' "$product_version" "$version" "$copyright" > "$work/expected"
cmp "$work/version" "$work/expected" || e2e_fail "version text: $(cat "$work/version")"

echo "2. standard output that cannot be written: status 1 and the reason"
status=0
"$tarvil" --version >/dev/full 2>"$work/err" || status=$?
[ "$status" -eq 1 ] || e2e_fail "--version to a full disk ended with status $status"
grep -q 'No space left on device' "$work/err" || e2e_fail "no reason given: $(cat "$work/err")"

echo "3. a file named --help is listed as ./--help"
mkdir -p "$work/folder"
seq 1 100 > "$work/folder/--help"
cd "$work/folder"
e2e_start ./--help
win=$(e2e_wait_window '^Tarvil - \./--help$') || e2e_fail "./--help was not listed"
e2e_wait_listing_shown "$win" command-line-1-dash-help || e2e_fail "the listing of ./--help is not shown"
xdotool windowactivate --sync "$win" key --delay 150 alt+f x
e2e_finish

echo "4. --help beside a file is one argument too many, not the help"
e2e_start --help ./--help
warning=$(e2e_wait_window '^Warning$') || e2e_fail "no warning for two arguments"
xdotool windowactivate --sync "$warning" key Return
win=$(e2e_wait_window '^Tarvil$') || e2e_fail "no main window after the warning"
xdotool windowactivate --sync "$win" key --delay 150 alt+f x
e2e_finish
! grep -q '^Usage' "$work/app.log" || e2e_fail "the help was printed beside the window"

echo "PASS (screenshots in $E2E_SHOTS)"
