#!/usr/bin/env bash
# End to end, on the viewer as the package installs it: it lists a file from its installed
# path, its windows have the class that the menu entry names, the user's Send To entry works
# beside the system-wide menu entry, its check mark following the user's own file alone, and the
# About box shows the version block that survived stripping.
#
#   installed_e2e.sh ROOT SCREENSHOT_FOLDER     (ROOT: the package unpacked, as by dpkg -x)
set -euo pipefail
root=$1
export E2E_SHOTS=$2
tarvil=$root/usr/bin/tarvil
here=$(cd "$(dirname "$0")" && pwd)
source "$here/display.sh"

e2e_setup
export XDG_DATA_DIRS="$root/usr/share"
system_entry=$root/usr/share/applications/org.tarvil.Tarvil.desktop
user_entry=$XDG_DATA_HOME/applications/Tarvil.desktop
[ -f "$system_entry" ] || e2e_fail "no system-wide entry at $system_entry"
system_before=$(md5sum < "$system_entry")

wait_file() {  # wait_file present|absent PATH
  for _ in $(seq 100); do
    if [ "$1" = present ]; then [ -f "$2" ] && return 0; else [ -f "$2" ] || return 0; fi
    sleep 0.05
  done
  return 1
}

# Waits until the progress dialog has gone and the listing area of window $1 shows text, and
# keeps that screenshot as $2.
wait_rows_shown() {
  local x y w h X Y WIDTH HEIGHT brightness
  for _ in $(seq 50); do
    if ! xdotool search --onlyvisible --name '^In progress' >/dev/null 2>&1; then
      eval "$(xdotool getwindowgeometry --shell "$1")"
      e2e_screenshot "$2"
      brightness=$(convert "$E2E_SHOTS/$2.png" -crop "$((WIDTH - 40))x$((HEIGHT - 120))+$((X + 10))+$((Y + 60))" \
        -colorspace gray -format '%[fx:mean]' info:)
      awk -v b="$brightness" 'BEGIN { exit !(b < 0.998) }' && return 0
    fi
    sleep 0.1
  done
  return 1
}

visible_windows() { xdotool search --onlyvisible --pid "$E2E_APP" 2>/dev/null | wc -l; }

# Waits until the program shows more visible windows than $1 (a menu has opened).
wait_more_windows() {
  for _ in $(seq 100); do
    [ "$(visible_windows)" -gt "$1" ] && return 0
    sleep 0.05
  done
  return 1
}

# Waits until it shows $1 again (the menu has closed).
wait_windows() {
  for _ in $(seq 100); do
    [ "$(visible_windows)" -eq "$1" ] && return 0
    sleep 0.05
  done
  return 1
}

echo "1. the installed viewer, started as a launcher starts the menu entry (StartupNotify), lists a file named on its command line and ends the launch's notification"
seq 1 200 > "$work/sample.bin"  # rows enough to fill the view
grep -qx StartupNotify=true "$system_entry" || e2e_fail "the menu entry asks for no startup notification"
xev -root -event property >"$work/root-events.txt" 2>&1 &
watcher=$!
# The watcher listens once it reports a change of the root window's properties.
for _ in $(seq 100); do
  xprop -root -f _TARVIL_E2E 8s -set _TARVIL_E2E ready
  grep -q _TARVIL_E2E "$work/root-events.txt" && break
  sleep 0.05
done
grep -q _TARVIL_E2E "$work/root-events.txt" || e2e_fail "xev does not watch the root window"
export DESKTOP_STARTUP_ID="tarvil-e2e-$$_TIME0"
e2e_start "$work/sample.bin"
unset DESKTOP_STARTUP_ID
win=$(e2e_wait_window "^Tarvil - $work/sample.bin\$") || e2e_fail "the file was not listed"
wait_rows_shown "$win" installed-1-listed || e2e_fail "the listing is not shown"
kill "$watcher"
wait "$watcher" 2>/dev/null || true
grep -q '(_NET_STARTUP_INFO_BEGIN)' "$work/root-events.txt" ||
  e2e_fail "the viewer did not end the launch's startup notification (a launcher would wait)"

echo "1b. the window's class is the one the menu entry names, so a dock finds the entry's icon"
class=$(xprop -id "$win" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p')
[ -n "$class" ] || e2e_fail "no window class: $(xprop -id "$win" WM_CLASS)"
grep -qx "StartupWMClass=$class" "$system_entry" || e2e_fail "the class $class is not the entry's $(grep StartupWMClass "$system_entry")"

echo "2. with only the system-wide entry there, Send To is unchecked: a click writes the user's entry"
[ ! -e "$user_entry" ] || e2e_fail "a user's entry exists before the test"
xdotool windowactivate --sync "$win" key --delay 150 alt+f s
wait_file present "$user_entry" || e2e_fail "no user's entry written"
grep -qF "\"$tarvil\"" "$user_entry" || e2e_fail "the user's entry does not start the installed program"
[ "$(md5sum < "$system_entry")" = "$system_before" ] || e2e_fail "the system-wide entry changed"
desktop-file-validate "$user_entry" || e2e_fail "the user's entry does not validate"
# The icon is installed beside the program, so the entry names it; one program per file.
grep -qx 'Icon=tarvil' "$user_entry" || e2e_fail "the user's entry lacks the program's icon"
grep -q ' %f$' "$user_entry" || e2e_fail "the user's entry does not start one program per file"
windows=$(visible_windows)
xdotool windowactivate --sync "$win" key alt+f
wait_more_windows "$windows" || e2e_fail "the File menu did not open"
e2e_screenshot installed-2-send-to-checked
xdotool key Escape
wait_windows "$windows" || e2e_fail "the File menu did not close"

echo "3. the next click removes the user's entry and leaves the system-wide one"
xdotool windowactivate --sync "$win" key --delay 150 alt+f s
wait_file absent "$user_entry" || e2e_fail "the user's entry was not removed"
[ "$(md5sum < "$system_entry")" = "$system_before" ] || e2e_fail "the system-wide entry changed"
windows=$(visible_windows)
xdotool windowactivate --sync "$win" key alt+f
wait_more_windows "$windows" || e2e_fail "the File menu did not open"
e2e_screenshot installed-3-send-to-unchecked
xdotool key Escape
wait_windows "$windows" || e2e_fail "the File menu did not close"

echo "4. the About box shows the version block, unlike the same program without it"
about_shot() {  # about_shot PROGRAM PICTURE: the About box of PROGRAM, started with no file
  e2e_start
  local main about
  main=$(e2e_wait_window '^Tarvil$') || e2e_fail "no main window of $1"
  xdotool windowactivate --sync "$main" key --delay 150 alt+h a
  about=$(e2e_wait_window '^About Tarvil$') || e2e_fail "no About box of $1"
  e2e_wait_drawn "$about" || e2e_fail "the About box of $1 was not drawn"
  import -window "$about" "$2"
  xdotool windowactivate --sync "$about" key Return
  e2e_wait_no_window '^About Tarvil$' 5 || e2e_fail "the About box of $1 did not close"
  xdotool windowactivate --sync "$main" key --delay 150 alt+f x
  e2e_finish
}
xdotool windowactivate --sync "$win" key --delay 150 alt+f x
e2e_finish
about_shot "$tarvil" "$E2E_SHOTS/installed-4-about.png"
installed=$tarvil
tarvil=$work/tarvil-without-version
objcopy --remove-section=.tarvil_version "$installed" "$tarvil"
about_shot "$tarvil" "$E2E_SHOTS/installed-4-about-without-version.png"
tarvil=$installed
! compare -metric AE "$E2E_SHOTS/installed-4-about.png" "$E2E_SHOTS/installed-4-about-without-version.png" null: 2>/dev/null ||
  e2e_fail "the About box shows the placeholders: the version block was lost"

echo "PASS (screenshots in $E2E_SHOTS)"
