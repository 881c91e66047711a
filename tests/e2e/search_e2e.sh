#!/usr/bin/env bash
# End to end: the Search menu of the built viewer in a real X server, driven from the keyboard:
# a text found and copied with Ctrl+C, Japanese text found in a Shift-JIS listing, the next
# match, an offset refused and one gone to. Every step waits for what it needs to see (the
# listing, a selection, a changed picture), never for a time. Screenshots of the find bar, the
# go-to field and the status line are kept for a person to look at.
#
#   search_e2e.sh TARVIL SCREENSHOT_FOLDER
set -euo pipefail
tarvil=$1
export E2E_SHOTS=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/display.sh"

e2e_setup

# Presses keys in window $1 and waits until it looks different: the program has handled them.
keys_and_wait() {
  local win=$1
  shift
  e2e_look "$win" "$work/before.png"
  xdotool key --delay 60 "$@"
  e2e_wait_changed "$win" "$work/before.png" || e2e_fail "nothing changed after: $*"
}

# Types text into window $1 and waits until it shows. xdotool reads the text as UTF-8.
type_and_wait() {
  e2e_look "$1" "$work/before.png"
  LC_ALL=C.UTF-8 xdotool type --delay 40 "$2"
  e2e_wait_changed "$1" "$work/before.png" || e2e_fail "'$2' did not show"
}

echo "1. Ctrl+F finds a text; Escape gives the listing back, whose Ctrl+C copies the match; F3 goes on"
# "Tarvil" at 0x07 and at 0x49; 日本語 (93 FA 96 7B 8C EA) at 0x0F, its first pair straddling
# rows 0 and 1.
printf 'Hello, Tarvil!!\x93\xfa\x96\x7b\x8c\xea the quick brown fox jumps over the lazy dog.\x00\x01\x02\x7f\x80\xff Tarvil again' \
  > "$work/find.txt"
LC_ALL=ja_JP.UTF-8 e2e_start "$work/find.txt"
win=$(e2e_wait_window "^Tarvil - $work/find.txt\$") || e2e_fail "no window titled with the file"
xdotool windowsize --sync "$win" 620 420
e2e_wait_listing_shown "$win" 1a-listed || e2e_fail "the listing is not shown"
xdotool windowactivate --sync "$win"
keys_and_wait "$win" ctrl+f
type_and_wait "$win" "tarvil"
xdotool key Return
held=$(e2e_wait_selection primary "Tarvil") || e2e_fail "the match is not the selected text: '$held'"
e2e_screenshot 1b-find-bar
keys_and_wait "$win" Escape
xdotool key ctrl+c
held=$(e2e_wait_selection clipboard "Tarvil") || e2e_fail "Ctrl+C copied '$held'"
e2e_screenshot 1c-status-line
# F3 from the listing: the second "Tarvil", with its status line.
keys_and_wait "$win" F3
e2e_screenshot 1d-next-match

echo "2. Japanese text finds its Shift-JIS bytes, across the row end"
keys_and_wait "$win" ctrl+f ctrl+a BackSpace
# Pasted into the field: xdotool types a character that no key has by remapping a key for a
# moment, which a busy program may read after the mapping is gone.
printf '日本語' | xclip -selection clipboard -target UTF8_STRING -i >/dev/null 2>&1
keys_and_wait "$win" ctrl+v
xdotool key Return
held=$(e2e_wait_selection primary "日本語") || e2e_fail "日本語 was not found: '$held'"
e2e_screenshot 2-japanese-found

echo "3. Go to Offset refuses an offset past the end with its reason, and selects the byte of another"
keys_and_wait "$win" ctrl+g
type_and_wait "$win" "0x999"
keys_and_wait "$win" Return
e2e_screenshot 3a-go-to-refused
keys_and_wait "$win" ctrl+a BackSpace
type_and_wait "$win" '$49'
e2e_screenshot 3b-go-to-field
xdotool key Return
# The byte at 0x49 is the "T" of the second "Tarvil": its two digits are selected.
held=$(e2e_wait_selection primary "54") || e2e_fail "Go to 0x49 selected '$held'"
e2e_screenshot 3c-gone-to
xdotool key ctrl+c
held=$(e2e_wait_selection clipboard "54") || e2e_fail "Ctrl+C after Go to copied '$held'"

xdotool key alt+F4
e2e_finish

echo "PASS (screenshots in $E2E_SHOTS)"
