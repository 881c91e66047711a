#!/usr/bin/env bash
# End to end: the inspector of the built viewer in a real X server, read through the
# accessibility tree as a screen reader reads it (at-spi, on a session bus of its own): F6 shows
# it, the arrow keys move the caret and its values follow, a selection's bytes are read, and its
# state and the colours' switch survive a restart. Screenshots of the dock beside the coloured
# listing are kept for a person to look at.
#
#   inspector_e2e.sh TARVIL SCREENSHOT_FOLDER
set -euo pipefail
# The accessibility bus is started on demand by the session bus.
if [ -z "${TARVIL_E2E_SESSION_BUS:-}" ]; then
  TARVIL_E2E_SESSION_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
tarvil=$1
export E2E_SHOTS=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/display.sh"

e2e_setup
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
read_inspector() { /usr/bin/python3 "$here/read_inspector.py" "$@"; }

# Waits until the inspector's row $1 reads $2; prints what it read last when it never does.
wait_row() {
  local held=
  for _ in $(seq 100); do
    held=$(read_inspector "$1" 2 || true)
    [ "$held" = "$2" ] && return 0
    sleep 0.05
  done
  printf '%s' "$held"
  return 1
}

keys_and_wait() {
  local win=$1
  shift
  e2e_look "$win" "$work/before.png"
  xdotool key --delay 60 "$@"
  e2e_wait_changed "$win" "$work/before.png" || e2e_fail "nothing changed after: $*"
}

echo "1. F6 shows the inspector; it reads the byte at the caret and follows the arrow keys"
# "ABCD", NUL, tab, a control, é, a byte 1252 has no character for, "  ", then 0A FF FE 00 01 and
# some text, enough of it for the listing to be seen.
printf 'ABCD\x00\x09\x01\xe9\x81  \x0a\xff\xfe\x00\x01Tarvil the quick brown fox jumps over the lazy dog, the quick brown fox jumps over the lazy dog, twice.' > "$work/bytes.bin"
e2e_start "$work/bytes.bin"
win=$(e2e_wait_window "^Tarvil - $work/bytes.bin\$") || e2e_fail "no window titled with the file"
xdotool windowsize --sync "$win" 620 420
e2e_wait_listing_shown "$win" 1a-listed || e2e_fail "the listing is not shown"
xdotool windowactivate --sync "$win"
keys_and_wait "$win" F6
held=$(wait_row "Unsigned 8 bits" "65") || e2e_fail "at the first byte the inspector read '$held'"
held=$(wait_row "Character" "A U+0041") || e2e_fail "the character row read '$held'"
held=$(wait_row "Character name" "LATIN CAPITAL LETTER A") || e2e_fail "the name read '$held'"
held=$(wait_row "Unsigned 16 bits" $'16961\t16706') || e2e_fail "16 bits read '$held'"
e2e_screenshot 1b-inspector-shown
# The caret from the offset field to the digits of byte 7 (é): the row's cells 0 to 31.
keys_and_wait "$win" --repeat 32 Right
held=$(wait_row "Character" "é U+00E9") || e2e_fail "at byte 7 the character row read '$held'"
held=$(wait_row "Character name" "LATIN SMALL LETTER E WITH ACUTE") || e2e_fail "the name read '$held'"
held=$(wait_row "Unsigned 8 bits" "233") || e2e_fail "at byte 7 the inspector read '$held'"
keys_and_wait "$win" Down
held=$(wait_row "Unsigned 8 bits" "116") || e2e_fail "at byte 23 (t) the inspector read '$held'"
# Past the last byte the caret stands at none.
keys_and_wait "$win" ctrl+End
held=$(wait_row "Unsigned 8 bits" "-") || e2e_fail "past the end the inspector read '$held'"
keys_and_wait "$win" ctrl+Home
keys_and_wait "$win" --repeat 29 Right
held=$(wait_row "Unsigned 8 bits" "1") || e2e_fail "at byte 6 the inspector read '$held'"
held=$(wait_row "Character name" "START OF HEADING") || e2e_fail "the control's name read '$held'"
e2e_screenshot 1c-inspector-follows

echo "2. A selection of four bytes: the values read from its first byte"
keys_and_wait "$win" ctrl+Home
keys_and_wait "$win" --repeat 11 Right
keys_and_wait "$win" --repeat 12 shift+Right
held=$(wait_row "Unsigned 32 bits" $'1145258561\t1094861636') || e2e_fail "32 bits of ABCD read '$held'"
e2e_screenshot 2-selection

echo "3. The inspector's state and the colours survive a restart; TARVIL.INI keeps its ten lines"
xdotool windowactivate --sync "$win" key --delay 150 alt+v b
xdotool windowactivate --sync "$win" key --delay 150 alt+f x
e2e_finish
grep -q '^Inspector=1' "$XDG_CONFIG_HOME/tarvil/VIEW.INI" || e2e_fail "VIEW.INI: $(cat "$XDG_CONFIG_HOME/tarvil/VIEW.INI")"
grep -q '^ColourByteClasses=0' "$XDG_CONFIG_HOME/tarvil/VIEW.INI" || e2e_fail "the colours' switch was not kept"
[ "$(wc -l < "$XDG_CONFIG_HOME/tarvil/TARVIL.INI")" -eq 10 ] || e2e_fail "TARVIL.INI has other than ten lines"
e2e_start "$work/bytes.bin"
win=$(e2e_wait_window "^Tarvil - $work/bytes.bin\$") || e2e_fail "no window after the restart"
e2e_wait_listing_shown "$win" 3a-restarted || e2e_fail "the listing is not shown after the restart"
held=$(wait_row "Unsigned 8 bits" "65") || e2e_fail "after the restart the inspector read '$held'"
e2e_screenshot 3b-restarted-without-colours
xdotool windowactivate --sync "$win" key --delay 150 alt+v b
sleep 0.3
e2e_screenshot 3c-colours-again
xdotool windowactivate --sync "$win" key --delay 150 alt+f x
e2e_finish
echo "PASS"
