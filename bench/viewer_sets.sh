#!/usr/bin/env bash
# Listing a UTF-8 text file in the viewer (build/tarvil_viewer_bench, offscreen) once as UTF-8
# and once as Shift-JIS, RUNS times each, and the medians of the run's start to the loaded view
# with their ratio (the aim: UTF-8 within 1.2 times Shift-JIS); then View > Character Set's
# switch from Shift-JIS to UTF-8, from the choice to the listing shown again, beside listing the
# file in UTF-8 from the start (the aim: no longer). The text mixes Japanese,
# Chinese, Korean, accented Latin and ASCII lines, so that every length of UTF-8 character
# occurs, and many cross a row's end.
#
#   bench/viewer_sets.sh [MEBIBYTES] [RUNS]     (default 100 MiB, 3 runs)
set -euo pipefail
mebibytes=${1:-100}
runs=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)
bench="$here/../build/tarvil_viewer_bench"
[ -x "$bench" ] || { echo "build first: $bench is missing" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work/text.txt" "$mebibytes" <<'PY'
import sys
lines = [
    "日本語のテキストを表示します。文字は二つのセルと空白で表されます。\n",
    "简体中文文本，每个字符占三个字节。汉字显示在两个格子里。\n",
    "한국어 텍스트도 올바르게 표시됩니다. 줄 끝을 넘는 글자도 있습니다.\n",
    "Überprüfung der Zeichensätze: é, à, ç, ñ, ø, ß und 𝄞 (vier Bytes).\n",
    "plain ASCII text, as most lines of a log or a source file are.\n",
]
block = "".join(lines).encode("utf-8") * 512
size = int(sys.argv[2]) << 20
with open(sys.argv[1], "wb") as out:
    written = 0
    while written + len(block) <= size:
        out.write(block)
        written += len(block)
    out.write(block[: size - written])
PY

median() { sort -n | sed -n "$(((runs + 1) / 2))p"; }
# The figure $1 (load or switch) of RUNS runs of the bench with the arguments after it.
figure() {
  local key=$1
  shift
  for _ in $(seq "$runs"); do
    QT_QPA_PLATFORM=offscreen "$bench" "$work/text.txt" "$@" 2>/dev/null | sed -n "s/^${key}_seconds: //p"
  done | median
}
utf8=$(figure load utf-8)
sjis=$(figure load shift_jis)
switched=$(figure switch shift_jis utf-8)
echo "listing $mebibytes MiB of UTF-8 text in the viewer, run start to loaded view, median of $runs:"
echo "  as UTF-8:     $utf8 s"
echo "  as Shift-JIS: $sjis s"
echo "  ratio: $(echo "scale=3; $utf8 / $sjis" | bc) (aim: at most 1.2)"
echo "switched from Shift-JIS to UTF-8, choice to listing shown: $switched s ($(echo "scale=3; $switched / $utf8" | bc) of listing it as UTF-8; aim: at most 1)"
