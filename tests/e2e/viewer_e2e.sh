#!/usr/bin/env bash
# End to end: the built viewer in a real X server with a window manager, driven from the
# keyboard and the mouse as a person would. Every step waits for what it needs to see (a
# window, a title, the rows, a file, a changed picture), never for a time. Screenshots are kept
# for a person to look at.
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

# Where the selection of window $1 is drawn, in the window's own pixels: "W H X Y".
selection_box() {
  local picture
  picture=$(mktemp --suffix=.png)
  import -window "$1" "$picture"
  convert "$picture" -fill black +opaque '#308CC6' -fill white -opaque '#308CC6' \
    -format '%@' info: | tr 'x+' '  '
  rm -f "$picture"
}

# Waits until a window other than $1 is active (a dialog has opened over it); prints its id.
wait_other_window_active() {
  local active
  for _ in $(seq 200); do
    active=$(xdotool getactivewindow 2>/dev/null || true)
    if [ -n "$active" ] && [ "$active" != "$1" ]; then echo "$active"; return 0; fi
    sleep 0.05
  done
  return 1
}

# Waits until the progress dialog has gone.
wait_dialog_gone() { e2e_wait_no_window '^In progress \.\.\.$' "${1:-10}"; }

# A long listing: 1.5 GiB of zeros, each second of which writes a gigabyte or so to the
# temporary folder, so every step cancels it soon.
truncate -s 1536M "$work/big.bin"

echo "1. a file named on the command line is listed; Shift+keys, the mouse and a double-click set the primary selection; File > Exit ends"
printf 'Hello, Tarvil!\nThe quick brown fox jumps over the lazy dog.\x00\x01\x02\x7f\x80\xff' > "$work/hello.txt"
e2e_start "$work/hello.txt"
win=$(e2e_wait_window "^Tarvil - $work/hello.txt\$") || e2e_fail "no window titled with the file"
e2e_wait_listing_shown "$win" 1-command-line || e2e_fail "the listing is not shown"
row0=' 00000000  48 65 6C 6C 6F 2C 20 54  61 72 76 69 6C 21 0A 54  Hello, Tarvil!.T'
xdotool windowactivate --sync "$win" key shift+End
held=$(e2e_wait_selection primary "$row0") || e2e_fail "Shift+End did not select the row for a middle-click: '$held'"
# Ten cells selected from the keyboard show where the cells are.
xdotool key ctrl+Home shift+Right shift+Right shift+Right shift+Right shift+Right shift+Right \
  shift+Right shift+Right shift+Right shift+Right
held=$(e2e_wait_selection primary ' 00000000 ') || e2e_fail "Shift+Right did not select ten cells: '$held'"
for _ in $(seq 50); do
  read -r w h x y <<< "$(selection_box "$win")"
  [ "$((w % 10))" -eq 0 ] && [ "$w" -ge 40 ] && [ "$w" -le 200 ] && [ "$h" -gt 8 ] && break
  sleep 0.05
done
cell=$((w / 10))
[ "$cell" -ge 4 ] && [ "$cell" -le 20 ] || e2e_fail "ten selected cells are drawn $w pixels wide"
row_middle=$((y + h / 2))
# The double-click itself offers the pair: the selection is there before the button comes up
# again (the release after it offers it too, so a full click would not tell).
xdotool mousemove --window "$win" $((x + 11 * cell + cell / 2)) "$row_middle" \
  mousedown 1 sleep 0.06 mouseup 1 sleep 0.06 mousedown 1
held=$(e2e_wait_selection primary '48') || e2e_fail "a double-click on 48 offered '$held'"
xdotool mouseup 1
xdotool mousemove --window "$win" $((x + 61 * cell + cell / 2)) "$row_middle" click --repeat 2 --delay 60 1
held=$(e2e_wait_selection primary 'H') || e2e_fail "a double-click on H selected '$held'"
# A drag from the first character to the fifth.
xdotool mousemove --window "$win" $((x + 61 * cell + 1)) "$row_middle" mousedown 1 \
  mousemove --window "$win" $((x + 66 * cell + 1)) "$row_middle" mouseup 1
held=$(e2e_wait_selection primary 'Hello') || e2e_fail "a drag selected '$held'"
e2e_screenshot 1b-selected
xdotool windowactivate --sync "$win" key --delay 150 alt+f x
e2e_finish
no_temp_left

echo "2. File > Open lists the chosen file, and opens next in that file's folder; the close box ends"
mkdir -p "$work/files"
cp "$work/hello.txt" "$work/files/first.txt"
printf 'the second file, in the same folder' > "$work/files/second.txt"
e2e_start
win=$(e2e_wait_window '^Tarvil$') || e2e_fail "no main window"
e2e_wait_drawn "$win" || e2e_fail "the window was not drawn"
e2e_screenshot 2a-empty
has_text "$(listing_brightness "$win" 2a-empty)" && e2e_fail "an empty window shows text"
xdotool windowactivate --sync "$win" key --delay 150 alt+f o
open=$(wait_other_window_active "$win") || e2e_fail "no open dialog"
e2e_wait_drawn "$open" || e2e_fail "the open dialog was not drawn"
e2e_screenshot 2b-open-dialog
xdotool type --delay 20 "$work/files/first.txt"
xdotool key Return
e2e_wait_window "^Tarvil - $work/files/first.txt\$" >/dev/null || e2e_fail "the chosen file was not listed"
e2e_wait_listing_shown "$win" 2c-opened || e2e_fail "the opened file is not shown"
# The dialog now starts in the folder of first.txt, so the name alone is enough.
xdotool windowactivate --sync "$win" key --delay 150 alt+f o
open=$(wait_other_window_active "$win") || e2e_fail "no second open dialog"
e2e_wait_drawn "$open" || e2e_fail "the second open dialog was not drawn"
xdotool type --delay 20 "second.txt"
xdotool key Return
e2e_wait_window "^Tarvil - $work/files/second.txt\$" >/dev/null ||
  e2e_fail "the Open dialog did not start in the last file's folder"
e2e_wait_listing_shown "$win" 2d-opened-beside || e2e_fail "the second file is not shown"
xdotool windowactivate --sync "$win" key alt+F4
e2e_finish

echo "3. Cancel by Space during a long listing stops it; Escape does nothing; the window is usable and empty"
e2e_start "$work/big.bin"
win=$(e2e_wait_window "^Tarvil - $work/big.bin\$") || e2e_fail "no main window"
dialog=$(e2e_wait_window '^In progress \.\.\.$') || e2e_fail "no progress dialog"
e2e_wait_drawn "$dialog" || e2e_fail "the progress dialog was not drawn"
e2e_screenshot 3a-progress
e2e_look "$dialog" "$work/before-escape.png"
xdotool windowactivate --sync "$dialog" key Escape
# The bar moves on only after the program has handled the Escape.
e2e_wait_changed "$dialog" "$work/before-escape.png" || e2e_fail "the progress bar did not move"
xdotool search --onlyvisible --name '^In progress \.\.\.$' >/dev/null || e2e_fail "Escape closed the dialog"
xdotool windowactivate --sync "$dialog" key space
wait_dialog_gone || e2e_fail "Space did not stop the listing"
e2e_wait_drawn "$win" || e2e_fail "the window was not drawn"
e2e_screenshot 3b-cancelled
[ "$(e2e_title "$win")" = "Tarvil - $work/big.bin" ] || e2e_fail "caption changed"
has_text "$(listing_brightness "$win" 3b-cancelled)" && e2e_fail "a cancelled listing shows rows"
no_temp_left
xdotool windowactivate --sync "$win" key --delay 150 alt+f x
e2e_finish

echo "4. Return and the keypad's Enter press Cancel as well; nothing is left in the temporary folder"
for key in Return KP_Enter; do
  e2e_start "$work/big.bin"
  win=$(e2e_wait_window "^Tarvil - $work/big.bin\$") || e2e_fail "no main window"
  dialog=$(e2e_wait_window '^In progress \.\.\.$') || e2e_fail "no progress dialog"
  e2e_wait_drawn "$dialog" || e2e_fail "the progress dialog was not drawn"
  xdotool windowactivate --sync "$dialog" key "$key"
  wait_dialog_gone || e2e_fail "$key did not stop the listing"
  no_temp_left
  e2e_screenshot "4-cancelled-by-$key"
  [ "$(e2e_title "$win")" = "Tarvil - $work/big.bin" ] || e2e_fail "caption changed"
  xdotool windowactivate --sync "$win" key --delay 150 alt+f x
  e2e_finish
  no_temp_left
done

echo "4b. Killed by SIGTERM or SIGHUP mid-listing, the viewer cleans up as on Cancel and ends"
for signal in TERM HUP; do
  e2e_start "$work/big.bin"
  e2e_wait_window "^Tarvil - $work/big.bin\$" >/dev/null || e2e_fail "no main window"
  dialog=$(e2e_wait_window '^In progress \.\.\.$') || e2e_fail "no progress dialog"
  e2e_wait_drawn "$dialog" || e2e_fail "the progress dialog was not drawn"
  for _ in $(seq 100); do [ -n "$(ls -A "$TEMP")" ] && break; sleep 0.02; done
  [ -n "$(ls -A "$TEMP")" ] || e2e_fail "no transfer file while listing"
  kill -s "$signal" "$E2E_APP"
  e2e_wait_exit "$E2E_APP" 20 || e2e_fail "SIG$signal did not end the viewer"
  E2E_APP=
  no_temp_left
done

echo "5. Qt's own options are arguments like any other: two of them are too many"
e2e_start -reverse "$work/hello.txt"
warning=$(e2e_wait_window '^Warning$') || e2e_fail "no warning for -reverse and a file"
e2e_wait_drawn "$warning" || e2e_fail "the warning was not drawn"
e2e_screenshot 5-qt-option-counted
xdotool windowactivate --sync "$warning" key Return
win=$(e2e_wait_window '^Tarvil$') || e2e_fail "no main window after the warning"
e2e_wait_no_window '^Warning$' 5 || e2e_fail "the warning stayed"
[ "$(e2e_title "$win")" = "Tarvil" ] || e2e_fail "a file was listed: $(e2e_title "$win")"
xdotool windowactivate --sync "$win" key --delay 150 alt+f x
e2e_finish

echo "6. text in each double-byte code page keeps its characters whole, and all of 1252 shows"
# Shift-JIS: 日本語のテキストです。 Tarvil はソースを丸ごと表示します。 and more.
printf '\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67\x82\xc5\x82\xb7\x81\x42 Tarvil \x82\xcd\x83\x5c\x81\x5b\x83\x58\x82\xf0\x8a\xdb\x82\xb2\x82\xc6\x95\x5c\x8e\xa6\x82\xb5\x82\xdc\x82\xb7\x81\x42\r\n\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8 ABC \xb1\xb2\xb3 \x88\xea\x93\xf1\x8e\x4f\x8e\x6c\x8c\xdc\x98\x5a\x8e\xb5\x94\xaa\x8b\xe3\x8f\x5c C:\\' > "$work/japanese.txt"
# GBK: 會據楚件 (trail bytes 0xFE) 你好 C:\Win, then FE A1 (a lead byte written as ".") 你 A.
printf '\x95\xfe\x93\xfe\xb3\xfe\xbc\xfe \xc4\xe3\xba\xc3 C:\\Win\r\n\xfe\xa1\xc4\xe3A' > "$work/gbk.txt"
# Big5: 繁體中文 全附哪類 (trail bytes 0xFE) 注音 ㄅㄆㄇ
printf '\xc1\x63\xc5\xe9\xa4\xa4\xa4\xe5 \xa5\xfe\xaa\xfe\xad\xfe\xc3\xfe \xaa\x60\xad\xb5 \xa3\x74\xa3\x75\xa3\x76 C:\\' > "$work/big5.txt"
# UHC: 한국어 깸 끙 (trail bytes 0xFE) 漢字 ㄱㄴㄷ
printf '\xc7\xd1\xb1\xb9\xbe\xee \xb1\xfe \xb2\xfe \xf9\xd3\xed\xae \xa4\xa1\xa4\xa4\xa4\xa7 C:\\' > "$work/korean.txt"
for b in $(seq 0 255); do printf "\\x$(printf %02x "$b")"; done > "$work/all-bytes.bin"
for run in "ja_JP.UTF-8 japanese.txt 6a-japanese" "zh_CN.UTF-8 gbk.txt 6b-gbk" \
  "zh_TW.UTF-8 big5.txt 6c-big5" "ko_KR.UTF-8 korean.txt 6d-korean" "C all-bytes.bin 6e-cp1252"; do
  read -r locale file shot <<< "$run"
  LC_ALL=$locale e2e_start "$work/$file"
  win=$(e2e_wait_window "^Tarvil - $work/$file\$") || e2e_fail "no window for $file"
  xdotool windowsize --sync "$win" 620 420
  e2e_wait_listing_shown "$win" "$shot" || e2e_fail "$file is not shown"
  if [ "$file" = gbk.txt ]; then
    # What is copied is what is shown: the pair written ".\xA1" as two dots, then 你 and A.
    xdotool windowactivate --sync "$win" key ctrl+a ctrl+c
    copied=$(printf '%s\n%-59s  %s' \
      ' 00000000  95 FE 93 FE B3 FE BC FE  20 C4 E3 BA C3 20 43 3A  會據楚件 你好 C:' \
      ' 00000010  5C 57 69 6E 0D 0A FE A1  C4 E3 41' '\Win....你A')
    held=$(e2e_wait_selection clipboard "$copied") || e2e_fail "copied '$held'"
  fi
  xdotool windowactivate --sync "$win" key alt+F4
  e2e_finish
  no_temp_left
done

echo "7. a large listing: Ctrl+End shows its end, whose last row is copied exactly; all of it, more than a million rows, is no primary selection and goes to the clipboard only when the user agrees"
# 64 MiB and a row of A, so that the last row, 日本 in Shift-JIS, starts no pair's trail.
{ head -c 64M /dev/urandom; printf 'AAAAAAAAAAAAAAAA\x93\xfa\x96\x7b'; } > "$work/large.bin"
LC_ALL=ja_JP.UTF-8 e2e_start "$work/large.bin"
win=$(e2e_wait_window "^Tarvil - $work/large.bin\$") || e2e_fail "no window for the large file"
e2e_wait_listing_shown "$win" 7a-large-start 120 || e2e_fail "the large listing is not shown"
e2e_look "$win" "$work/large-start.png"
xdotool windowactivate --sync "$win" key ctrl+End
e2e_wait_changed "$win" "$work/large-start.png" || e2e_fail "Ctrl+End did not move the view"
e2e_screenshot 7b-large-end
last_row=$(printf '%s%37s  \xe6\x97\xa5\xe6\x9c\xac' ' 04000010  93 FA 96 7B' '')
xdotool key shift+Home ctrl+c
held=$(e2e_wait_selection clipboard "$last_row") || e2e_fail "the last row was copied as '$held'"
held=$(e2e_wait_selection primary "$last_row") || e2e_fail "the last row is not the primary selection: '$held'"
xdotool key ctrl+a
held=$(e2e_wait_selection primary "") || e2e_fail "all rows selected left '$held' as the primary selection"
xdotool key ctrl+c
question=$(wait_other_window_active "$win") || e2e_fail "copying all rows asked nothing"
e2e_wait_drawn "$question" || e2e_fail "the question was not drawn"
e2e_screenshot 7c-large-copy-question
[ "$(e2e_title "$question")" = Tarvil ] || e2e_fail "the question is titled '$(e2e_title "$question")'"
xdotool key Escape
e2e_wait_no_window '^Tarvil$' || e2e_fail "Escape did not answer the question"
held=$(e2e_wait_selection clipboard "$last_row") || e2e_fail "a declined copy left '$held' in the clipboard"
xdotool windowactivate --sync "$win" key alt+F4
e2e_finish
no_temp_left

echo "PASS (screenshots in $E2E_SHOTS)"
