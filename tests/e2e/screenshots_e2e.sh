#!/usr/bin/env bash
# End to end: the screenshots that the AppStream metainfo shows, taken from the built viewer in
# Xvfb: a Japanese text in Shift-JIS listed (listing.png) and a text found in it (find.png), the
# window alone at its default size. They go to SCREENSHOT_FOLDER/metainfo-*.png; the copies kept
# in STORED_FOLDER (data/screenshots, served from the project's site) must exist and be of the
# same size. With TARVIL_UPDATE_SCREENSHOTS=1 the fresh ones replace the kept ones.
#
#   screenshots_e2e.sh TARVIL SCREENSHOT_FOLDER STORED_FOLDER
set -euo pipefail
tarvil=$1
export E2E_SHOTS=$2
stored=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/display.sh"

e2e_setup

# The opening of Natsume Soseki's "I Am a Cat" (1905), in Shift-JIS.
{
  printf 'Wagahai wa neko de aru - Natsume Soseki, 1905\r\n\r\n'
  printf '吾輩は猫である。名前はまだ無い。\r\n'
  printf 'どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした所でニャーニャー泣いていた事だけは記憶している。'
  printf '吾輩はここで始めて人間というものを見た。しかもあとで聞くとそれは書生という人間中で一番獰悪な種族であったそうだ。\r\n'
} | iconv -f UTF-8 -t CP932 > "$work/neko.txt"

echo "1. a Shift-JIS text listed"
# The code page of a Japanese locale, the messages of C: the metainfo shows the English window.
LC_ALL= LC_CTYPE=ja_JP.UTF-8 LC_MESSAGES=C e2e_start "$work/neko.txt"
win=$(e2e_wait_window "^Tarvil - $work/neko.txt\$") || e2e_fail "the file was not listed"
e2e_wait_listing_shown "$win" metainfo-listing-screen || e2e_fail "the listing is not shown"
xdotool windowactivate --sync "$win"
import -window "$win" "$E2E_SHOTS/metainfo-listing.png"

echo "2. a text found in it"
e2e_look "$win" "$work/before.png"
xdotool key ctrl+f
e2e_wait_changed "$win" "$work/before.png" || e2e_fail "the find bar did not open"
printf '人間' | xclip -selection clipboard -target UTF8_STRING -i >/dev/null 2>&1
e2e_look "$win" "$work/before.png"
xdotool key ctrl+v
e2e_wait_changed "$win" "$work/before.png" || e2e_fail "the text was not pasted"
xdotool key Return
held=$(e2e_wait_selection primary "人間") || e2e_fail "人間 was not found: '$held'"
# The selection is offered before the view has painted it.
e2e_look "$win" "$work/before.png"
e2e_wait_changed "$win" "$work/before.png" 2 || true
import -window "$win" "$E2E_SHOTS/metainfo-find.png"
xdotool key Escape Escape alt+F4
e2e_finish

for name in listing find; do
  fresh=$E2E_SHOTS/metainfo-$name.png
  kept=$stored/$name.png
  if [ "${TARVIL_UPDATE_SCREENSHOTS:-}" = 1 ]; then
    mkdir -p "$stored"
    # Without the time stamps ImageMagick writes, so an unchanged picture gives the same file.
    convert "$fresh" -strip "$kept"
    echo "kept $kept"
  fi
  [ -f "$kept" ] || e2e_fail "no $kept: run TARVIL_UPDATE_SCREENSHOTS=1 ctest -R e2e.screenshots"
  size=$(identify -format %wx%h "$fresh")
  [ "$(identify -format %wx%h "$kept")" = "$size" ] ||
    e2e_fail "$kept is $(identify -format %wx%h "$kept"), the window now $size: take them again"
  if ! compare -metric AE "$fresh" "$kept" null: >/dev/null 2>&1; then
    echo "note: $kept differs from the window as it looks now ($fresh)"
  fi
done

echo "PASS (screenshots in $E2E_SHOTS)"
