#!/usr/bin/env bash
# End to end: the window's place survives a restart, the About box opens and closes from the
# keyboard, and the Send To item writes and removes the desktop entry that file managers use.
#
#   settings_e2e.sh TARVIL SCREENSHOT_FOLDER
set -euo pipefail
tarvil=$1
export E2E_SHOTS=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/display.sh"

e2e_setup

geometry() { xdotool getwindowgeometry "$1" | tail -n 2 | tr -s ' ' | tr '\n' ' '; }
ini="$XDG_CONFIG_HOME/tarvil/TARVIL.INI"
entry="$XDG_DATA_HOME/applications/Tarvil.desktop"

echo "1. the window comes back where and as large as it was"
e2e_start
win=$(e2e_wait_window '^Tarvil$') || e2e_fail "no main window"
sleep 0.5
xdotool windowsize --sync "$win" 640 480
xdotool windowmove --sync "$win" 120 90
sleep 0.5
before=$(geometry "$win")
xdotool windowactivate --sync "$win" key --delay 150 alt+f x
e2e_finish
[ -f "$ini" ] || e2e_fail "no settings file written"
grep -q $'^HEIGHT = [0-9]*\r$' "$ini" || e2e_fail "settings file not as expected: $(cat -A "$ini")"
[ "$(wc -l < "$ini")" -eq 10 ] || e2e_fail "the settings file does not have 10 lines"
e2e_start
win=$(e2e_wait_window '^Tarvil$') || e2e_fail "no main window after restart"
sleep 0.5
after=$(geometry "$win")
e2e_screenshot 5-restored
[ "$before" = "$after" ] || e2e_fail "window moved: before '$before', after '$after'"

echo "2. Help > About by keyboard; Escape leaves it; Enter closes it; so does the close box"
xdotool windowactivate --sync "$win" key --delay 150 alt+h a
about=$(e2e_wait_window '^About Tarvil$') || e2e_fail "no About box"
sleep 0.5
e2e_screenshot 6-about
xdotool key Escape
sleep 0.3
xdotool search --onlyvisible --name '^About Tarvil$' >/dev/null || e2e_fail "Escape closed the About box"
xdotool key Return
e2e_wait_no_window '^About Tarvil$' 5 || e2e_fail "Enter did not close the About box"
xdotool windowactivate --sync "$win" key --delay 150 alt+h a
about=$(e2e_wait_window '^About Tarvil$') || e2e_fail "no second About box"
sleep 0.3
xdotool windowactivate --sync "$about" key alt+F4
e2e_wait_no_window '^About Tarvil$' 5 || e2e_fail "the close box did not close the About box"

echo "3. File > Add ShortCut to SendTo writes a valid desktop entry, and takes it away again"
xdotool windowactivate --sync "$win" key --delay 150 alt+f s
for _ in $(seq 50); do [ -f "$entry" ] && break; sleep 0.1; done
[ -f "$entry" ] || e2e_fail "no desktop entry written"
desktop-file-validate "$entry" || e2e_fail "the desktop entry does not validate"
grep -qx 'Comment=ShortCut to Tarvil.exe' "$entry" || e2e_fail "wrong description"
xdotool windowactivate --sync "$win" key --delay 150 alt+f
sleep 0.5
e2e_screenshot 7-send-to-checked
xdotool key Escape
sleep 0.3

echo "4. the entry starts Tarvil as a file manager would: one file is listed, two are too many"
printf 'sent from a file manager' > "$work/sent.txt"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
program=$(printf '%s' "$exec_line" | sed 's/^"\(.*\)" %F$/\1/')
[ -x "$program" ] || e2e_fail "Exec does not name the program: $exec_line"
xdotool windowactivate --sync "$win" key --delay 150 alt+f x
e2e_finish
E2E_APP=
"$program" "$work/sent.txt" >"$work/app.log" 2>&1 &
E2E_APP=$!
win=$(e2e_wait_window "^Tarvil - $work/sent.txt\$") || e2e_fail "the sent file was not listed"
xdotool windowactivate --sync "$win" key --delay 150 alt+f x
e2e_finish
"$program" "$work/sent.txt" "$work/sent.txt" >"$work/app.log" 2>&1 &
E2E_APP=$!
warning=$(e2e_wait_window '^Warning$') || e2e_fail "no warning for two files"
sleep 0.3
e2e_screenshot 8-too-many
xdotool windowactivate --sync "$warning" key Return
win=$(e2e_wait_window '^Tarvil$') || e2e_fail "no main window after the warning"
sleep 0.3
xdotool windowactivate --sync "$win" key --delay 150 alt+f s   # the item is checked: remove
for _ in $(seq 50); do [ -f "$entry" ] || break; sleep 0.1; done
[ ! -f "$entry" ] || e2e_fail "the desktop entry was not removed"
xdotool windowactivate --sync "$win" key --delay 150 alt+f x
e2e_finish

echo "PASS (screenshots in $E2E_SHOTS)"
