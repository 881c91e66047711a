#!/usr/bin/env bash
# End to end: the viewer in Japanese, simplified Chinese, traditional Chinese and Korean, chosen
# by the locale as a desktop sets it. In each language: the start-up warning, the main window
# with a text of the language's code page listed, the File menu, the find bar's notice, View >
# Character Set, the inspector's dock, the About box, the toolkit's Open dialog and the progress
# dialog, each checked by its title where it has one and kept as a screenshot
# (build/e2e-screens/lang-LANGUAGE-*.png) to be looked at; then LANGUAGE under C and a language
# without a catalogue, where every title stays English.
#
#   languages_e2e.sh TARVIL SCREENSHOT_FOLDER
set -euo pipefail
tarvil=$1
export E2E_SHOTS=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/display.sh"

e2e_setup
# A sparse file: its listing runs long enough for the progress dialog to be seen, then is
# cancelled.
truncate -s 1536M "$work/big.bin"

# Waits until a window other than $1 is active (a dialog has opened over it); prints its id.
other_window() {
  local active
  for _ in $(seq 200); do
    active=$(xdotool getactivewindow 2>/dev/null || true)
    if [ -n "$active" ] && [ "$active" != "$1" ]; then echo "$active"; return 0; fi
    sleep 0.05
  done
  return 1
}

# Each language: the locale, the code page of its text, a line of text, and the titles the
# windows must have: the warning box, the progress dialog, the About box.
languages=(
  "ja|ja_JP.UTF-8|CP932|吾輩は猫である。名前はまだ無い。|警告|処理中...|Tarvil について"
  "zh_CN|zh_CN.UTF-8|GBK|床前明月光，疑是地上霜。举头望明月，低头思故乡。|警告|正在处理...|关于 Tarvil"
  "zh_TW|zh_TW.UTF-8|BIG5|床前明月光，疑是地上霜。舉頭望明月，低頭思故鄉。|警告|處理中...|關於 Tarvil"
  "ko|ko_KR.UTF-8|CP949|동해물과 백두산이 마르고 닳도록 하느님이 보우하사|경고|처리 중...|Tarvil 정보"
)

step=0
for entry in "${languages[@]}"; do
  IFS='|' read -r language locale codepage text warning progress about <<<"$entry"
  step=$((step + 1))
  shot=lang-$language
  echo "$step. $language ($locale)"
  printf '%s\r\n%s\r\n' "$text" "$text" | iconv -f UTF-8 -t "$codepage" > "$work/$language.txt"

  # The start-up warning: two files named.
  LC_ALL=$locale e2e_start "$work/$language.txt" "$work/big.bin"
  box=$(e2e_wait_window "^$warning\$") || e2e_fail "$language: no warning titled $warning"
  e2e_wait_drawn "$box" || e2e_fail "$language: the warning was not drawn"
  e2e_screenshot "$shot-1-warning"
  xdotool windowactivate --sync "$box" key Return
  e2e_wait_no_window "^$warning\$" || e2e_fail "$language: the warning stayed"
  win=$(e2e_wait_window '^Tarvil$') || e2e_fail "$language: no main window after the warning"
  xdotool windowactivate --sync "$win" key alt+F4
  e2e_finish

  # The main window with the language's text, its File menu, the find bar's notice.
  LC_ALL=$locale e2e_start "$work/$language.txt"
  win=$(e2e_wait_window "^Tarvil - $work/$language.txt\$") || e2e_fail "$language: not listed"
  e2e_wait_listing_shown "$win" "$shot-2-main" || e2e_fail "$language: the listing is not shown"
  xdotool windowactivate --sync "$win"
  menus=$(e2e_visible_windows)
  xdotool key alt+f
  e2e_wait_visible_windows "$menus" || e2e_fail "$language: the File menu did not open"
  sleep 0.3
  e2e_screenshot "$shot-3-file-menu"
  xdotool key Escape
  e2e_wait_visible_windows -eq "$menus" || e2e_fail "$language: the File menu stayed open"
  e2e_look "$win" "$work/before.png"
  xdotool key ctrl+f
  e2e_wait_changed "$win" "$work/before.png" || e2e_fail "$language: the find bar did not open"
  xdotool type --delay 20 "zzzz"
  e2e_look "$win" "$work/before.png"
  xdotool key Return
  e2e_wait_changed "$win" "$work/before.png" || e2e_fail "$language: the search said nothing"
  sleep 0.3
  e2e_screenshot "$shot-4-not-found"
  xdotool key Escape

  # View > Character Set, then the inspector's dock beside the listing (F6 shows and hides it).
  xdotool key alt+v
  e2e_wait_visible_windows "$menus" || e2e_fail "$language: the View menu did not open"
  inner=$(e2e_visible_windows)
  xdotool key c
  e2e_wait_visible_windows "$inner" || e2e_fail "$language: View > Character Set did not open"
  sleep 0.3
  e2e_screenshot "$shot-8-character-sets"
  xdotool key Escape Escape
  e2e_wait_visible_windows -eq "$menus" || e2e_fail "$language: the View menu stayed open"
  e2e_look "$win" "$work/before.png"
  xdotool key F6
  e2e_wait_changed "$win" "$work/before.png" || e2e_fail "$language: F6 showed no inspector"
  sleep 0.3
  e2e_screenshot "$shot-9-inspector"
  e2e_look "$win" "$work/before.png"
  xdotool key F6
  e2e_wait_changed "$win" "$work/before.png" || e2e_fail "$language: F6 left the inspector shown"

  # The About box, from the Help menu by its access keys.
  xdotool key --delay 150 alt+h a
  box=$(e2e_wait_window "^$about\$") || e2e_fail "$language: no About box titled $about"
  e2e_wait_drawn "$box" || e2e_fail "$language: the About box was not drawn"
  e2e_screenshot "$shot-5-about"
  xdotool windowactivate --sync "$box" key Return
  e2e_wait_no_window "^$about\$" || e2e_fail "$language: the About box stayed"

  # The toolkit's own Open dialog, in the language too where Qt's translations are installed.
  xdotool windowactivate --sync "$win" key --delay 150 alt+f o
  open=$(other_window "$win") || e2e_fail "$language: no Open dialog"
  e2e_wait_drawn "$open" || e2e_fail "$language: the Open dialog was not drawn"
  sleep 0.3
  e2e_screenshot "$shot-7-open"
  title=$(e2e_title "$open")
  xdotool windowactivate --sync "$open" key Escape
  e2e_wait_no_window "^$title\$" || e2e_fail "$language: the Open dialog ($title) stayed"
  xdotool windowactivate --sync "$win" key alt+F4
  e2e_finish

  # The progress dialog, cancelled as soon as it has been seen.
  LC_ALL=$locale e2e_start "$work/big.bin"
  dialog=$(e2e_wait_window "^${progress//./\\.}\$") || e2e_fail "$language: no progress dialog titled $progress"
  e2e_wait_drawn "$dialog" || e2e_fail "$language: the progress dialog was not drawn"
  e2e_screenshot "$shot-6-progress"
  xdotool windowactivate --sync "$dialog" key space
  e2e_wait_no_window "^${progress//./\\.}\$" || e2e_fail "$language: Cancel did not stop the listing"
  win=$(e2e_wait_window "^Tarvil - $work/big.bin\$") || e2e_fail "$language: no main window"
  xdotool windowactivate --sync "$win" key alt+F4
  e2e_finish
done

step=$((step + 1))
echo "$step. LANGUAGE under C, and a language without a catalogue: English"
for setting in "LC_ALL=C LANGUAGE=ja" "LC_ALL=C.UTF-8 LANGUAGE=ko" "LC_ALL=C LANG=fr_FR.UTF-8"; do
  env $setting "$tarvil" "$work/ja.txt" "$work/big.bin" >"$work/app.log" 2>&1 &
  E2E_APP=$!
  box=$(e2e_wait_window '^Warning$') || e2e_fail "$setting: the warning is not titled Warning"
  xdotool windowactivate --sync "$box" key Return
  win=$(e2e_wait_window '^Tarvil$') || e2e_fail "$setting: no main window"
  xdotool windowactivate --sync "$win" key --delay 150 alt+h a
  e2e_wait_window '^About Tarvil$' >/dev/null || e2e_fail "$setting: no About box titled About Tarvil"
  xdotool key Return
  e2e_wait_no_window '^About Tarvil$' || e2e_fail "$setting: the About box stayed"
  xdotool windowactivate --sync "$win" key alt+F4
  e2e_finish
done

echo "PASS (screenshots in $E2E_SHOTS)"
