#!/usr/bin/env bash
# What a UTF-8 terminal shows of tarvil-dump's rows: Shift-JIS, GBK and Windows-1252 text listed
# in a tmux terminal of 80 columns, in the locales that choose those code pages. The screen must
# hold the text's characters, and each row must take as many columns as the listing has cells
# (61 for the offset and the bytes, one for each byte and for each byte a row carries), so the
# columns stay aligned: a wide character fills its pair's two cells.
#
#   terminal_text_test.sh TARVIL_DUMP
set -euo pipefail
dump=$(realpath "$1")
command -v tmux >/dev/null || { echo "FAIL: tmux is missing (scripts/install-deps.sh)"; exit 1; }
command -v iconv >/dev/null || { echo "FAIL: iconv is missing"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvil-terminal-XXXXXX")
session=tarvil-terminal-$$
trap 'tmux kill-session -t "$session" 2>/dev/null || true; rm -rf "$work"' EXIT
failed=0

# name, locale, text (in UTF-8), the code page's iconv name, and strings the screen must hold.
cases=(
  "sjis|ja_JP.UTF-8|Shift-JIS: 日本語のテキスト、半角ｶﾀｶﾅも。end|SHIFT_JIS|Shift-JIS: 日本|のテキスト、半|ｶﾀｶﾅも。end."
  "gbk|zh_CN.UTF-8|GBK: 中文文本，汉字与ASCII混排。end|GBK|GBK: 中文文本，|字与ASCII混排。|end."
  "cp1252|C.UTF-8|Windows-1252: café naïve “quotes” – €5 ÿ end|CP1252|Windows-1252: ca|fé naïve “quotes|” – €5 . end."
)

for entry in "${cases[@]}"; do
  IFS='|' read -r name locale text charset want1 want2 want3 <<<"$entry"
  file="$work/$name.txt"
  printf '%s\n' "$text" | iconv -f UTF-8 -t "$charset" >"$file"
  # The listing's own bytes, whose row lengths are the cells of each row, and the rows as
  # written for the terminal.
  LC_ALL=$locale "$dump" --ansi "$file" >"$work/$name.ansi"
  LC_ALL=$locale "$dump" "$file" >"$work/$name.shown"
  tmux kill-session -t "$session" 2>/dev/null || true
  LC_ALL=C.UTF-8 tmux -u new-session -d -s "$session" -x 80 -y 30 \
    "LC_ALL=$locale '$dump' '$file'; echo '-- end --'; sleep 30"
  screen=
  for _ in $(seq 100); do
    sleep 0.1
    screen=$(tmux capture-pane -p -t "$session")
    grep -q -- '-- end --' <<<"$screen" && break
  done
  printf '%s\n' "$screen" >"$work/$name.screen"
  for want in "$want1" "$want2" "$want3"; do
    if grep -qF -- "$want" <<<"$screen"; then
      echo "ok   $name: the screen shows '$want'"
    else
      echo "FAIL $name: no '$want' on the screen:"
      sed 's/^/       /' "$work/$name.screen"
      failed=$((failed + 1))
    fi
  done
  if python3 - "$work/$name.screen" "$work/$name.shown" "$work/$name.ansi" <<'PY'; then
import sys
import unicodedata

def columns(line):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in line)

screen = [l for l in open(sys.argv[1], encoding="utf-8").read().split("\n") if l.startswith(" 0")]
shown = open(sys.argv[2], encoding="utf-8").read().split("\n")[:-1]
listing = open(sys.argv[3], "rb").read().split(b"\r\n")[:-1]
if not (len(screen) == len(shown) == len(listing)):
    print(f"       rows: {len(screen)} on the screen, {len(shown)} written, {len(listing)} listed")
    sys.exit(1)
bad = 0
for on_screen, written, row in zip(screen, shown, listing):
    # Each row written takes as many columns as the listing's row has cells (one a byte) ...
    if columns(written) != len(row):
        print(f"       {columns(written)} columns where the listing has {len(row)} cells: {written}")
        bad += 1
    # ... and the terminal shows it so (a terminal keeps no trailing blanks).
    if on_screen != written.rstrip(" "):
        print(f"       the screen shows {on_screen!r} for {written!r}")
        bad += 1
sys.exit(1 if bad else 0)
PY
    echo "ok   $name: every row takes the columns of its cells"
  else
    echo "FAIL $name: the rows are not aligned:"
    sed 's/^/       /' "$work/$name.screen"
    failed=$((failed + 1))
  fi
done

[ "$failed" -eq 0 ] && echo "all passed" || { echo "$failed failed"; exit 1; }
