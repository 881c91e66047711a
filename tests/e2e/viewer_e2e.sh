#!/usr/bin/env bash
# End to end: the built viewer in a real X server with a window manager, driven from the
# keyboard as a person would. Screenshots are kept for a person to look at.
#
#   viewer_e2e.sh TARVIL SCREENSHOT_FOLDER
set -euo pipefail
tarvil=$1
export E2E_SHOTS=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/display.sh"

e2e_setup

# The mean brightness (0 black .. 1 white) of the listing area of window $1 in screenshot $2.
listing_brightness() {
  local x y w h
  eval "$(xdotool getwindowgeometry --shell "$1")"
  x=$X; y=$Y; w=$WIDTH; h=$HEIGHT
  # xdotool may report y up to a title bar too low, so the area keeps clear of both edges.
  convert "$E2E_SHOTS/$2.png" -crop "$((w - 40))x$((h - 120))+$((x + 10))+$((y + 60))" \
    -colorspace gray -format '%[fx:mean]' info:
}
# Succeeds when brightness $1 shows text (below the threshold).
has_text() { awk -v b="$1" 'BEGIN { exit !(b < 0.998) }'; }

no_temp_left() { [ -z "$(ls -A "$TEMP")" ] || e2e_fail "temporary files left: $(ls "$TEMP")"; }

echo "1. a file named on the command line is listed; File > Exit from the keyboard ends"
printf 'Hello, Tarvil!\nThe quick brown fox jumps over the lazy dog.\x00\x01\x02\x7f\x80\xff' > "$work/hello.txt"
e2e_start "$work/hello.txt"
win=$(e2e_wait_window "^Tarvil - $work/hello.txt\$") || e2e_fail "no window titled with the file"
sleep 1
e2e_screenshot 1-command-line
has_text "$(listing_brightness "$win" 1-command-line)" || e2e_fail "the listing is not shown"
xdotool windowactivate --sync "$win" key --delay 150 alt+f x
e2e_finish
no_temp_left

echo "2. File > Open from the keyboard lists the chosen file; the close box ends"
e2e_start
win=$(e2e_wait_window '^Tarvil$') || e2e_fail "no main window"
sleep 0.5
e2e_screenshot 2a-empty
has_text "$(listing_brightness "$win" 2a-empty)" && e2e_fail "an empty window shows text"
xdotool windowactivate --sync "$win" key --delay 150 alt+f o
for _ in $(seq 100); do
  active=$(xdotool getactivewindow 2>/dev/null || true)
  [ -n "$active" ] && [ "$active" != "$win" ] && break
  sleep 0.1
done
[ "$active" != "$win" ] || e2e_fail "no open dialog"
sleep 0.5
e2e_screenshot 2b-open-dialog
xdotool type --delay 20 "$work/hello.txt"
xdotool key Return
e2e_wait_window "^Tarvil - $work/hello.txt\$" >/dev/null || e2e_fail "the chosen file was not listed"
sleep 1
e2e_screenshot 2c-opened
has_text "$(listing_brightness "$win" 2c-opened)" || e2e_fail "the opened file is not shown"
xdotool windowactivate --sync "$win" key alt+F4
e2e_finish

echo "3. Cancel during a long listing stops it; the window is usable and empty"
truncate -s 1536M "$work/big.bin"
e2e_start "$work/big.bin"
win=$(e2e_wait_window "^Tarvil - $work/big.bin\$") || e2e_fail "no main window"
dialog=$(e2e_wait_window '^In progress \.\.\.$') || e2e_fail "no progress dialog"
# Quickly: every second of this listing writes a gigabyte or so to the temporary folder.
sleep 0.1
e2e_screenshot 3a-progress
xdotool key Escape   # does nothing
sleep 0.1
xdotool search --onlyvisible --name '^In progress \.\.\.$' >/dev/null || e2e_fail "Escape closed the dialog"
xdotool windowactivate --sync "$dialog" key space
e2e_wait_no_window '^In progress \.\.\.$' 10 || e2e_fail "Cancel did not stop the listing"
sleep 0.5
e2e_screenshot 3b-cancelled
[ "$(e2e_title "$win")" = "Tarvil - $work/big.bin" ] || e2e_fail "caption changed"
has_text "$(listing_brightness "$win" 3b-cancelled)" && e2e_fail "a cancelled listing shows rows"
no_temp_left
xdotool windowactivate --sync "$win" key --delay 150 alt+f x
e2e_finish

echo "4. Shift-JIS text under a Japanese locale keeps its characters whole"
printf '\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67\x82\xc5\x82\xb7\x81\x42 Tarvil \x82\xcd\x83\x5c\x81\x5b\x83\x58\x82\xf0\x8a\xdb\x82\xb2\x82\xc6\x95\x5c\x8e\xa6\x82\xb5\x82\xdc\x82\xb7\x81\x42\r\n\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8 ABC \xb1\xb2\xb3 \x88\xea\x93\xf1\x8e\x4f\x8e\x6c\x8c\xdc\x98\x5a\x8e\xb5\x94\xaa\x8b\xe3\x8f\x5c' > "$work/japanese.txt"
LC_ALL=ja_JP.UTF-8 e2e_start "$work/japanese.txt"
win=$(e2e_wait_window "^Tarvil - $work/japanese.txt\$") || e2e_fail "no window"
sleep 1
e2e_screenshot 4-japanese
has_text "$(listing_brightness "$win" 4-japanese)" || e2e_fail "the listing is not shown"
xdotool windowactivate --sync "$win" key alt+F4
e2e_finish
no_temp_left

echo "PASS (screenshots in $E2E_SHOTS)"
