#!/usr/bin/env bash
# End to end: View > Character Set chosen from the keyboard as a user would, in a real X server:
# a UTF-8 file of Japanese, Chinese, Korean and accented Latin text, a UTF-16 LE file and an
# EUC-JP file, each shown whole in its set (screenshots kept for a person to look at: no empty
# boxes, the columns standing over each other, 日 over two cells and a blank); a text found and
# found; a row selected as shown; the choice kept for the next start and the status line naming it.
#
#   charsets_e2e.sh TARVIL SCREENSHOT_FOLDER
set -euo pipefail
tarvil=$1
export E2E_SHOTS=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/display.sh"

e2e_setup

choice="$XDG_CONFIG_HOME/tarvil/CHARSET.INI"
ini="$XDG_CONFIG_HOME/tarvil/TARVIL.INI"

# Presses keys in window $1 and waits until it looks different: the program has handled them.
keys_and_wait() {
  local win=$1
  shift
  e2e_look "$win" "$work/before.png"
  xdotool key --delay 80 "$@"
  e2e_wait_changed "$win" "$work/before.png" || e2e_fail "nothing changed after: $*"
}

# Chooses View > Character Set > the item of access key $2 in window $1, and waits until the
# choice file names $3 and the listing is shown again (screenshot $4).
choose_set() {
  local win=$1 key=$2 name=$3 shot=$4
  xdotool windowactivate --sync "$win"
  local windows
  windows=$(e2e_visible_windows)
  xdotool key alt+v
  e2e_wait_visible_windows "$windows" || e2e_fail "the View menu did not open"
  xdotool key --delay 150 c
  sleep 0.3
  e2e_screenshot "$shot-menu"
  xdotool key "$key"
  for _ in $(seq 200); do
    grep -q "^CHARSET = $name"$'\r$' "$choice" 2>/dev/null && break
    sleep 0.05
  done
  grep -q "^CHARSET = $name"$'\r$' "$choice" || e2e_fail "the choice file does not name $name: $(cat -A "$choice" 2>&1)"
  e2e_wait_visible_windows -eq "$windows" || e2e_fail "the menu did not close"
  e2e_wait_listing_shown "$win" "$shot" || e2e_fail "the listing in $name is not shown"
}

# Finds the text $2 in window $1 (pasted into the find bar) and waits until the primary selection
# holds the match's characters.
find_text() {
  local win=$1 text=$2
  xdotool windowactivate --sync "$win"
  keys_and_wait "$win" ctrl+f
  xdotool key ctrl+a BackSpace
  printf '%s' "$text" | xclip -selection clipboard -target UTF8_STRING -i >/dev/null 2>&1
  keys_and_wait "$win" ctrl+v
  xdotool key Return
  local held
  held=$(e2e_wait_selection primary "$text") || e2e_fail "$text was not found: '$held'"
  keys_and_wait "$win" Escape
}

echo "1. a UTF-8 file in View > Character Set > UTF-8: Japanese, Chinese, Korean and accented Latin whole; a text found, a row selected as shown"
# 日 (E6 97 A5) at 0x0E runs past the first row's end: the first row shows it whole.
{
  printf 'Hello, Tarvil!日本語のテキスト\n'
  printf '简体中文：汉字\n'
  printf '한국어 텍스트\n'
  printf 'Café, naïve, Größe, ½ € 𠮟\n'
} > "$work/utf8.txt"
e2e_start "$work/utf8.txt"
win=$(e2e_wait_window "^Tarvil - $work/utf8.txt\$") || e2e_fail "no window titled with the file"
xdotool windowsize --sync "$win" 900 420
e2e_wait_listing_shown "$win" charsets-1a-utf8-in-locale-set || e2e_fail "the listing is not shown"
choose_set "$win" u utf-8 charsets-1b-utf8
find_text "$win" "日本語"
find_text "$win" "Größe"
e2e_screenshot charsets-1c-utf8-found
# The first row as shown, for a middle-click: 日 drawn over two of its three cells, a blank after.
row0=' 00000000  48 65 6C 6C 6F 2C 20 54  61 72 76 69 6C 21 E6 97  Hello, Tarvil!日 '
xdotool windowactivate --sync "$win" key ctrl+Home shift+End
held=$(e2e_wait_selection primary "$row0") || e2e_fail "Shift+End did not select the row as shown: '$held'"

echo "2. the choice survives a restart: the same file shown in UTF-8 at once"
xdotool windowactivate --sync "$win" key --delay 150 alt+f x
e2e_finish
[ "$(wc -l < "$ini")" -eq 10 ] || e2e_fail "TARVIL.INI does not have its ten lines: $(cat -A "$ini")"
e2e_start "$work/utf8.txt"
win=$(e2e_wait_window "^Tarvil - $work/utf8.txt\$") || e2e_fail "no window after the restart"
e2e_wait_listing_shown "$win" charsets-2a-utf8-after-restart || e2e_fail "the listing is not shown after the restart"
find_text "$win" "한국어"
e2e_screenshot charsets-2b-utf8-restarted-status-line

echo "3. a UTF-16 LE file in View > Character Set > UTF-16 LE"
printf 'Tarvil: 日本語, 中文, 한국어, é 𠮟\n' | iconv -f UTF-8 -t UTF-16LE > "$work/utf16le.txt"
xdotool windowactivate --sync "$win" key --delay 150 alt+f x
e2e_finish
e2e_start "$work/utf16le.txt"
win=$(e2e_wait_window "^Tarvil - $work/utf16le.txt\$") || e2e_fail "no window for the UTF-16 LE file"
xdotool windowsize --sync "$win" 900 420
e2e_wait_listing_shown "$win" charsets-3a-utf16le-as-utf8 || e2e_fail "the UTF-16 LE file is not shown"
choose_set "$win" l utf-16le charsets-3b-utf16le
find_text "$win" "中文"
find_text "$win" "Tarvil"

echo "4. an EUC-JP file in View > Character Set > Japanese EUC-JP"
printf 'EUC-JP: 日本語のテキスト、半角ｶﾅ\n' | iconv -f UTF-8 -t EUC-JP > "$work/eucjp.txt"
xdotool windowactivate --sync "$win" key --delay 150 alt+f x
e2e_finish
e2e_start "$work/eucjp.txt"
win=$(e2e_wait_window "^Tarvil - $work/eucjp.txt\$") || e2e_fail "no window for the EUC-JP file"
xdotool windowsize --sync "$win" 900 420
e2e_wait_listing_shown "$win" charsets-4a-eucjp-as-utf16le || e2e_fail "the EUC-JP file is not shown"
choose_set "$win" e euc-jp charsets-4b-eucjp
find_text "$win" "テキスト"
xdotool windowactivate --sync "$win" key --delay 150 alt+f x
e2e_finish

echo "5. a broken choice is none: the locale's code page, no error box"
printf ';Character set for Tarvil\r\nCHARSET = no-such-set\r\n' > "$choice"
e2e_start "$work/utf8.txt"
win=$(e2e_wait_window "^Tarvil - $work/utf8.txt\$") || e2e_fail "no window with a broken choice"
e2e_wait_listing_shown "$win" charsets-5-broken-choice || e2e_fail "the listing is not shown with a broken choice"
[ "$(xdotool search --onlyvisible --pid "$E2E_APP" 2>/dev/null | wc -l)" -eq 1 ] || e2e_fail "another window than the main one is shown"
xdotool windowactivate --sync "$win" key --delay 150 alt+f x
e2e_finish
echo "ok"
