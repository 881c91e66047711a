#!/usr/bin/env bash
# End to end: the progress dialog under a real window manager (openbox). It is transient for the
# main window and asks for a frame without buttons to minimise, maximise or close it; a close
# from the window manager (Alt+F4) and the destruction of its window by another program
# (xdotool windowclose) leave it on screen, and the run goes on to its end, the listing shown.
#
#   progress_e2e.sh TARVIL SCREENSHOT_FOLDER
set -euo pipefail
tarvil=$1
export E2E_SHOTS=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/display.sh"

e2e_setup

# Motif's hints: the functions and decorations a window asks its manager for.
motif_field() { xprop -id "$1" _MOTIF_WM_HINTS | sed -n 's/.*= //p' | tr -d ' ' | cut -d, -f"$2"; }

echo "1. The dialog: transient for the main window, a frame that only moves it"
# 512 MiB of zeros, listed on one processor (the viewer makes one range for each processor it
# may use): a run of a few seconds, long enough for each step below.
truncate -s 512M "$work/long.bin"
one_processor=$(python3 -c 'import os; print(min(os.sched_getaffinity(0)))')
viewer=$tarvil
tarvil="$work/tarvil-on-one-processor"
printf '#!/bin/sh\nexec taskset -c %s "%s" "$@"\n' "$one_processor" "$viewer" >"$tarvil"
chmod +x "$tarvil"
e2e_start "$work/long.bin"
win=$(e2e_wait_window "^Tarvil - $work/long.bin\$") || e2e_fail "no main window"
dialog=$(e2e_wait_window '^In progress \.\.\.$') || e2e_fail "no progress dialog"
transient=$(xprop -id "$dialog" WM_TRANSIENT_FOR | sed -n 's/.*# //p')
[ "$((transient))" -eq "$win" ] || e2e_fail "the dialog is transient for '$transient', not the main window $win"
flags=$(motif_field "$dialog" 1)
functions=$(motif_field "$dialog" 2)
decorations=$(motif_field "$dialog" 3)
# Functions and decorations both given (1 | 2); of the functions only moving (4); a border (2)
# and a title (8), no menu (16), minimise (32) or maximise (64) button.
[ "$((flags & 3))" -eq 3 ] || e2e_fail "the hints give flags $flags"
[ "$((functions))" -eq 4 ] || e2e_fail "the dialog asks for the functions $functions"
[ "$((decorations))" -eq 10 ] || e2e_fail "the dialog asks for the decorations $decorations"
allowed=$(xprop -id "$dialog" _NET_WM_ALLOWED_ACTIONS)
case "$allowed" in *MAXIMIZE*) e2e_fail "the dialog can be maximised: $allowed" ;; esac
e2e_screenshot 1-progress-frame

echo "2. A window manager's minimise, close and a destroyed window leave the dialog; the run goes on"
# openbox minimises the dialog and the main window with it, however it is asked; both come back.
xdotool windowminimize "$dialog"
for _ in $(seq 100); do
  [ "$(xprop -id "$dialog" WM_STATE | sed -n 's/.*window state: //p')" = Normal ] &&
    [ "$(xprop -id "$win" WM_STATE | sed -n 's/.*window state: //p')" = Normal ] && break
  sleep 0.05
done
[ "$(xprop -id "$dialog" WM_STATE | sed -n 's/.*window state: //p')" = Normal ] ||
  e2e_fail "the dialog stayed minimised"
[ "$(xprop -id "$win" WM_STATE | sed -n 's/.*window state: //p')" = Normal ] ||
  e2e_fail "the main window stayed minimised"
xdotool windowactivate --sync "$dialog" key alt+F4
sleep 0.3
xdotool search --onlyvisible --name '^In progress \.\.\.$' >/dev/null || e2e_fail "Alt+F4 closed the dialog"
xdotool windowclose "$dialog"
again=$(e2e_wait_window '^In progress \.\.\.$' 5) || e2e_fail "the destroyed dialog did not come back"
[ "$again" != "$dialog" ] || e2e_fail "the dialog's window was not made again"
transient=$(xprop -id "$again" WM_TRANSIENT_FOR | sed -n 's/.*# //p')
[ "$((transient))" -eq "$win" ] || e2e_fail "the dialog made again is not transient for the main window"
[ "$(motif_field "$again" 2)" = "0x4" ] || e2e_fail "the dialog made again lost its frame's hints"
e2e_wait_drawn "$again" || e2e_fail "the dialog made again was not drawn"
e2e_screenshot 2-progress-again
kill -0 "$E2E_APP" || e2e_fail "the viewer ended"
e2e_wait_no_window '^In progress \.\.\.$' 120 || e2e_fail "the run did not end"
e2e_wait_listing_shown "$win" 2-listed 60 || e2e_fail "the listing is not shown after the run"
# The last row, in the X primary selection of a Shift+Home from the listing's end. On a loaded
# machine the keys can reach the window before its focus is back from the dialog: asked again.
last_row=$(printf ' %08X  00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00  ................' $((512 * 1024 * 1024 - 16)))
for attempt in 1 2 3; do
  xdotool windowactivate --sync "$win" key ctrl+End shift+Home
  held=$(e2e_wait_selection primary "$last_row") && { held=$last_row; break; }
  [ "$attempt" -lt 3 ] || e2e_screenshot 2-last-row
done
[ "$held" = "$last_row" ] || e2e_fail "the last row is not the file's: '$held'"
xdotool key ctrl+q
e2e_finish

echo "PASS"
