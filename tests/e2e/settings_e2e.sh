#!/usr/bin/env bash
# End to end: the window's place survives a restart, the About box opens and closes from the
# keyboard, the Send To item writes and removes the desktop entry that file managers use, and a
# settings file that would leave the window unusable gives way to the defaults.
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
e2e_wait_drawn "$win" || e2e_fail "the window was not drawn"
xdotool windowsize --sync "$win" 640 480
xdotool windowmove --sync "$win" 120 90
before=$(geometry "$win")
xdotool windowactivate --sync "$win" key --delay 150 alt+f x
e2e_finish
[ -f "$ini" ] || e2e_fail "no settings file written"
grep -q $'^HEIGHT = [0-9]*\r$' "$ini" || e2e_fail "settings file not as expected: $(cat -A "$ini")"
[ "$(wc -l < "$ini")" -eq 10 ] || e2e_fail "the settings file does not have 10 lines"
e2e_start
win=$(e2e_wait_window '^Tarvil$') || e2e_fail "no main window after restart"
for _ in $(seq 100); do
  after=$(geometry "$win")
  [ "$before" = "$after" ] && break
  sleep 0.05
done
e2e_wait_drawn "$win" || e2e_fail "the restored window was not drawn"
e2e_screenshot 5-restored
[ "$before" = "$after" ] || e2e_fail "window moved: before '$before', after '$after'"

echo "2. Help > About by keyboard; Escape leaves it; Space and Enter press OK; so does the close box"
xdotool windowactivate --sync "$win" key --delay 150 alt+h a
about=$(e2e_wait_window '^About Tarvil$') || e2e_fail "no About box"
e2e_wait_drawn "$about" || e2e_fail "the About box was not drawn"
e2e_screenshot 6-about
e2e_look "$about" "$work/about.png"
xdotool key Escape keydown space
# OK is drawn pressed once Space is down, so the Escape before it has been handled by then.
e2e_wait_changed "$about" "$work/about.png" || e2e_fail "OK was not drawn pressed"
xdotool search --onlyvisible --name '^About Tarvil$' >/dev/null || e2e_fail "Escape closed the About box"
xdotool keyup space
e2e_wait_no_window '^About Tarvil$' 5 || e2e_fail "Space did not press OK"
xdotool windowactivate --sync "$win" key --delay 150 alt+h a
about=$(e2e_wait_window '^About Tarvil$') || e2e_fail "no second About box"
xdotool windowactivate --sync "$about" key Return
e2e_wait_no_window '^About Tarvil$' 5 || e2e_fail "Enter did not close the About box"
xdotool windowactivate --sync "$win" key --delay 150 alt+h a
about=$(e2e_wait_window '^About Tarvil$') || e2e_fail "no third About box"
xdotool windowactivate --sync "$about" key alt+F4
e2e_wait_no_window '^About Tarvil$' 5 || e2e_fail "the close box did not close the About box"

echo "3. File > Add ShortCut to SendTo writes a valid desktop entry, and takes it away again"
xdotool windowactivate --sync "$win" key --delay 150 alt+f s
e2e_wait_file "$entry" || e2e_fail "no desktop entry written"
desktop-file-validate "$entry" || e2e_fail "the desktop entry does not validate"
grep -qx 'Comment=ShortCut to Tarvil.exe' "$entry" || e2e_fail "wrong description"
# The build's program has no icon installed beside it: the theme's generic one.
grep -qx 'Icon=application-x-executable' "$entry" || e2e_fail "no generic icon: $(grep Icon "$entry")"
# Offered for files only: the menu lists the installed program's own entry.
grep -qx 'NoDisplay=true' "$entry" || e2e_fail "the entry would be listed in the menu"
windows=$(e2e_visible_windows)
xdotool windowactivate --sync "$win" key alt+f
e2e_wait_visible_windows "$windows" || e2e_fail "the File menu did not open"
e2e_screenshot 7-send-to-checked
xdotool key Escape
e2e_wait_visible_windows -eq "$windows" || e2e_fail "the File menu did not close"

echo "4. Open With through GIO (as GNOME's file manager asks it) finds the entry, which is no menu item, and starts Tarvil on the file"
export XDG_DATA_DIRS="$work/no-system-entries"  # the user's entry alone
head -c 4096 /dev/urandom > "$work/chosen.bin"
gio mime application/octet-stream Tarvil.desktop >/dev/null || e2e_fail "GIO does not take the entry for any file"
# Read whole before it is searched: grep -q would end at the match, and gio on SIGPIPE.
offered=$(gio mime application/octet-stream)
grep -qx $'\tTarvil.desktop' <<< "$offered" || e2e_fail "GIO does not offer the entry: $offered"
gio open "$work/chosen.bin"
chosen=$(e2e_wait_window "^Tarvil - $work/chosen.bin\$") || e2e_fail "Open With did not list the file"
e2e_wait_listing_shown "$chosen" 8-open-with || e2e_fail "the file opened with GIO is not shown"
chosen_pid=$(xdotool getwindowpid "$chosen")
xdotool windowactivate --sync "$chosen" key --delay 150 alt+f x
for _ in $(seq 200); do kill -0 "$chosen_pid" 2>/dev/null || break; sleep 0.05; done
! kill -0 "$chosen_pid" 2>/dev/null || e2e_fail "the viewer started by GIO did not end"
unset XDG_DATA_DIRS

echo "5. the entry starts Tarvil as a file manager would: one program per chosen file; two files given to one are too many"
for _ in $(seq 20); do printf 'sent from a file manager\n'; done > "$work/sent.txt"  # rows to see
for _ in $(seq 20); do printf 'and a second file sent with it\n'; done > "$work/sent2.txt"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ "${exec_line% %f}" != "$exec_line" ] || e2e_fail "Exec does not end in %f: $exec_line"
program=$(printf '%s' "$exec_line" | sed 's/^"\(.*\)" %f$/\1/')
[ -x "$program" ] || e2e_fail "Exec does not name the program: $exec_line"
xdotool windowactivate --sync "$win" key --delay 150 alt+f x
e2e_finish
# "Open With" on two files: %f makes the file manager start the program once for each.
"$program" "$work/sent.txt" >"$work/app.log" 2>&1 &
first=$!
"$program" "$work/sent2.txt" >"$work/app2.log" 2>&1 &
second=$!
win=$(e2e_wait_window "^Tarvil - $work/sent.txt\$") || e2e_fail "the first sent file was not listed"
win2=$(e2e_wait_window "^Tarvil - $work/sent2.txt\$") || e2e_fail "the second sent file was not listed"
# Each lists its file once its window is first active; the user clicks the one behind.
for w in "$win" "$win2"; do
  xdotool windowactivate --sync "$w"
  e2e_wait_listing_shown "$w" 8a-sent-two || e2e_fail "a sent file is not shown"
done
for pair in "$win $first" "$win2 $second"; do
  read -r w pid <<< "$pair"
  E2E_APP=$pid
  xdotool windowactivate --sync "$w" key --delay 150 alt+f x
  e2e_finish
done
"$program" "$work/sent.txt" "$work/sent.txt" >"$work/app.log" 2>&1 &
E2E_APP=$!
warning=$(e2e_wait_window '^Warning$') || e2e_fail "no warning for two files"
e2e_wait_drawn "$warning" || e2e_fail "the warning was not drawn"
e2e_screenshot 8b-too-many
xdotool windowactivate --sync "$warning" key Return
win=$(e2e_wait_window '^Tarvil$') || e2e_fail "no main window after the warning"
xdotool windowactivate --sync "$win" key --delay 150 alt+f s   # the item is checked: remove
e2e_wait_file -gone "$entry" || e2e_fail "the desktop entry was not removed"
xdotool windowactivate --sync "$win" key --delay 150 alt+f x
e2e_finish

echo "6. a settings file with WIDTH = 0 still shows the window, which lists the file named on the command line"
printf ';Initialize File for Tarvil\r\n\r\n[SIZE]\r\nHEIGHT = 300\r\nWIDTH = 0\r\n\r\n[POSITION]\r\nTOP = 40\r\nLEFT = 50\r\n\r\n' > "$ini"
e2e_start "$work/sent.txt"
win=$(e2e_wait_window "^Tarvil - $work/sent.txt\$") || e2e_fail "no window, or the file was not listed"
e2e_wait_listing_shown "$win" 9-width-zero || e2e_fail "the listing is not shown"
eval "$(xdotool getwindowgeometry --shell "$win")"
[ "$WIDTH" -ge 502 ] && [ "$HEIGHT" -eq 300 ] || e2e_fail "the window is ${WIDTH}x$HEIGHT, not the default width and 300 high"
xdotool windowactivate --sync "$win" key --delay 150 alt+f x
e2e_finish
grep -q $'^WIDTH = '"$WIDTH"$'\r$' "$ini" || e2e_fail "the usable width was not written back: $(cat -A "$ini")"

echo "7. a settings file that never ends (a link to /proc/self/pagemap) is read to its first MiB: the window shows and lists the file; at the end the reason it cannot be written is shown"
rm -f "$ini"
ln -s /proc/self/pagemap "$ini"
e2e_start "$work/sent.txt"
win=$(e2e_wait_window "^Tarvil - $work/sent.txt\$") || e2e_fail "no window, or the file was not listed"
e2e_wait_listing_shown "$win" 10-endless-settings || e2e_fail "the listing is not shown"
xdotool windowactivate --sync "$win" key --delay 150 alt+f x
error=$(e2e_wait_window '^Tarvil$') || e2e_fail "no error box for the settings that cannot be written"
e2e_wait_drawn "$error" || e2e_fail "the error box was not drawn"
e2e_screenshot 10-endless-settings-not-written
xdotool windowactivate --sync "$error" key Return
e2e_finish
[ -L "$ini" ] || e2e_fail "the link was replaced"

echo "PASS (screenshots in $E2E_SHOTS)"
