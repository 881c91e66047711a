#!/usr/bin/env bash
# End to end: the viewer as a screen reader finds it. In a session bus of its own with at-spi's
# registry, the built viewer lists a Shift-JIS file, and accessibility_reader.py (python3-pyatspi)
# reads the listing's name, its rows by offset, a double-byte character, the caret and a
# selection made with the keys, and the events that announce them, through the accessibility
# tree alone.
#
#   accessibility_e2e.sh TARVIL SCREENSHOT_FOLDER TARVIL_DUMP
set -euo pipefail
tarvil=$1
export E2E_SHOTS=$2
tarvil_dump=$3
here=$(cd "$(dirname "$0")" && pwd)

# A bus of the test's own, which at-spi's bus launcher joins when the viewer asks for it.
if [ -z "${TARVIL_A11Y_SESSION:-}" ]; then
  export TARVIL_A11Y_SESSION=1
  exec dbus-run-session -- bash "$0" "$@"
fi

source "$here/display.sh"
e2e_setup
export QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# "Tarvil " あ (82 A0) "reads rows!": a full row with the pair inside it and a tail row.
printf 'Tarvil \x82\xa0reads rows!' > "$work/read.txt"
# The rows as the character column shows them, from the same formatter, with the pair's second
# cell as the text offers it (U+200B).
LC_ALL=ja_JP.UTF-8 "$tarvil_dump" --ansi "$work/read.txt" | iconv -f CP932 -t UTF-8 | tr -d '\r' |
  sed 's/あ/あ\xe2\x80\x8b/' > "$work/rows.txt"
first=$(printf ' 00000000  54 61 72 76 69 6C 20 82  A0 72 65 61 64 73 20 72  Tarvil \xe3\x81\x82\xe2\x80\x8breads r')
[ "$(head -n 1 "$work/rows.txt")" = "$first" ] ||
  e2e_fail "tarvil-dump's first row is not the one expected: $(head -n 1 "$work/rows.txt")"

echo "1. The listing's name, rows, caret and selection through the accessibility tree"
# The Japanese code page, with the texts (the names the reader looks for) in English.
LANGUAGE=en LC_ALL=ja_JP.UTF-8 e2e_start "$work/read.txt"
win=$(e2e_wait_window "^Tarvil - $work/read.txt\$") || e2e_fail "no window titled with the file"
e2e_wait_listing_shown "$win" accessibility-listed || e2e_fail "the listing is not shown"
xdotool windowactivate --sync "$win"
/usr/bin/python3 "$here/accessibility_reader.py" "$work/read.txt" "$work/rows.txt" ||
  e2e_fail "the accessibility tree did not read as a screen reader needs it"
e2e_screenshot accessibility-selected
echo "PASS"
