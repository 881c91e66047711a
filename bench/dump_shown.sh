#!/usr/bin/env bash
# Times tarvil-dump's two forms of its rows against each other: the rows as shown (the default
# where the locale's character set is UTF-8: the characters in UTF-8, rows ending in LF) and the
# listing's own bytes (--ansi), on random bytes and on Shift-JIS text, listed in the Japanese
# locale (code page 932) and in C.UTF-8 (1252), and with -e utf-8 on UTF-8 text. The runs take
# turns; medians are printed. The target: the default within 1.15x of --ansi.
#
#   bench/dump_shown.sh [RUNS] [MEBIBYTES]      (defaults: 5 runs, 256 MiB)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
mib=${2:-256}
dump=$(realpath "${TARVIL_DUMP:-build/tarvil-dump}")
[ -x "$dump" ] || { echo "build first: scripts/build.sh" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvil-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
export TEMP="$work"
head -c $((mib * 1048576)) /dev/urandom > "$work/random.bin"
# Japanese text: kana and kanji with ASCII between, in Shift-JIS and in UTF-8.
python3 - "$work" "$mib" <<'PY'
import random, sys
work, mib = sys.argv[1], int(sys.argv[2])
draws = random.Random(7)
chunk = "".join(draws.choice("日本語のテキストと漢字かなカナ、。ABC abc 123\n") for _ in range(1 << 16))
sjis, utf8 = chunk.encode("cp932"), chunk.encode("utf-8")
for name, data in (("sjis.txt", sjis), ("utf8.txt", utf8)):
    with open(f"{work}/{name}", "wb") as f:
        for _ in range(mib * 1048576 // len(data) + 1):
            f.write(data)
        f.truncate(mib * 1048576)
PY
cat "$work"/*.bin "$work"/*.txt > /dev/null  # all start from the page cache

measure() {  # measure NAME SHELL-COMMAND: appends the seconds to $work/NAME
  local name=$1
  /usr/bin/time -f "%e" -o "$work/time" sh -c "$2"
  cat "$work/time" >> "$work/$name"
}
cases=(
  "random, ja_JP|ja_JP.UTF-8|random.bin|"
  "random, C.UTF-8|C.UTF-8|random.bin|"
  "Shift-JIS text, ja_JP|ja_JP.UTF-8|sjis.txt|"
  "UTF-8 text, -e utf-8|C.UTF-8|utf8.txt|-e utf-8"
)
for ((i = 0; i < runs; i++)); do
  for c in "${!cases[@]}"; do
    IFS='|' read -r _ locale file options <<<"${cases[$c]}"
    measure "ansi$c" "LC_ALL=$locale exec '$dump' --ansi $options '$work/$file' > /dev/null"
    measure "shown$c" "LC_ALL=$locale exec '$dump' $options '$work/$file' > /dev/null"
  done
done

median() {
  sort -g "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
echo "$mib MiB each; $runs runs each, medians; output to /dev/null"
printf '%-28s %10s %10s %8s\n' "" "--ansi" "as shown" "ratio"
worst=0
for c in "${!cases[@]}"; do
  IFS='|' read -r name _ _ _ <<<"${cases[$c]}"
  a=$(median "$work/ansi$c")
  s=$(median "$work/shown$c")
  printf '%-28s %8s s %8s s %7.2fx\n' "$name" "$a" "$s" "$(awk -v a="$a" -v s="$s" 'BEGIN { print s / a }')"
  worst=$(awk -v w="$worst" -v a="$a" -v s="$s" 'BEGIN { r = s / a; print (r > w ? r : w) }')
done
awk -v w="$worst" \
  'BEGIN { printf "the rows as shown take at most %.2fx the time of --ansi (target: at most 1.15x): %s\n", w, w <= 1.15 ? "met" : "MISSED" }'
