#!/usr/bin/env bash
# The viewer at 100 MiB and 1 GiB (or the sizes given), side by side in one run with tarvil-dump
# and with the hex viewers Debian users pick, GHex and Okteta, on the same random files:
#
#   - tarvil-dump -o: the time to write the listing to a file, the floor for any viewer that
#     writes it (target for the viewer's run: within 1.15x of it);
#   - the viewer's run, from its start to the loaded view (build/tarvil_viewer_bench), offscreen
#     and under Xvfb, and its resident memory once the listing is shown (target: at most 64 MiB
#     plus 1% of the listing);
#   - the time of each frame over the largest listing: Ctrl+End and Ctrl+Home, Page Down and Page
#     Up, the scroll bar dragged from top to bottom (target: within 16 ms, the worst under 50 ms);
#   - launch to listing on screen under Xvfb with openbox, and peak memory, for tarvil, ghex and
#     okteta, each run as a black box and watched through screenshots;
#   - how long a paste of a whole listing of just under a million rows takes from the viewer.
#
#   bench/viewer_vs_peers.sh [RUNS] [MEBIBYTES...]      (defaults: 3 runs; 100 and 1024 MiB)
#
# GHex and Okteta are installed from Debian here when missing (as root, or with sudo), never by
# the build or CI; without them their columns say so. Every run starts from a synced page cache
# with the input in it (as root, emptied first, so that no run pays for the write-back of the
# listing before it); the runs of the different programs take turns.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
runs=${1:-3}
shift $(($# > 0 ? 1 : 0))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100 1024)
dump="$root/build/tarvil-dump"
viewer_bench="$root/build/tarvil_viewer_bench"
tarvil="$root/build/tarvil"
for program in "$dump" "$viewer_bench" "$tarvil"; do
  [ -x "$program" ] || { echo "build first: scripts/build.sh ($program is missing)" >&2; exit 1; }
done

peers=()
for peer in ghex okteta; do
  if ! command -v "$peer" >/dev/null; then
    install=(apt-get install -y --no-install-recommends "$peer")
    if [ "$(id -u)" -eq 0 ]; then "${install[@]}" >/dev/null 2>&1 || true
    elif sudo -n true 2>/dev/null; then sudo "${install[@]}" >/dev/null 2>&1 || true
    fi
  fi
  if command -v "$peer" >/dev/null; then peers+=("$peer"); else echo "($peer is not installed: left out)"; fi
done

source "$root/tests/e2e/display.sh"
E2E_SHOTS="$root/build/bench-screens"
e2e_setup
trap 'e2e_stop_display; rm -rf "$work"' EXIT
results="$work/results"
mkdir -p "$results"

now() { date +%s.%N; }
# settle FILE: writes back what is dirty, empties the page cache where this user may, and reads
# FILE into it again.
settle() {
  sync
  { echo 1 > /proc/sys/vm/drop_caches; } 2>/dev/null || true
  cat "$1" > /dev/null
}
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print "-" }'; }
# The value of "key: value" lines in the viewer bench's output file $2.
field() { sed -n "s/^$1: //p" "$2"; }

# The share of dark pixels in the part of window $1 given in per cent of its size (left top right
# bottom): text shows as dark pixels on the light background all three programs use.
dark_share() {
  local win=$1 l=$2 t=$3 r=$4 b=$5 WIDTH HEIGHT X Y SCREEN
  eval "$(xdotool getwindowgeometry --shell "$win" 2>/dev/null)" || return 1
  import -window "$win" png:- 2>/dev/null |
    convert - -crop "$((WIDTH * (r - l) / 100))x$((HEIGHT * (b - t) / 100))+$((WIDTH * l / 100))+$((HEIGHT * t / 100))" \
      -colorspace gray -threshold 50% -negate -format '%[fx:mean]' info: 2>/dev/null
}

# launch NAME FILE: starts the program under /usr/bin/time, waits until its window shows rows of
# the file, and prints "seconds kilobytes" (peak resident memory). The part of the window looked
# at is where each program shows its hex digits.
launch() {
  local name=$1 file=$2 title area started shown="" win="" timer app
  case "$name" in
    tarvil) title="^Tarvil - $file\$"; area="4 30 80 85" ;;
    ghex) title="$(basename "$file") - GHex"; area="20 25 60 75" ;;
    okteta) title="^$(basename "$file")"; area="3 25 25 75" ;;  # the rest of its title is beyond xdotool
  esac
  settle "$file"
  started=$(now)
  case "$name" in
    tarvil) /usr/bin/time -f "%M" -o "$work/time.out" "$tarvil" "$file" >/dev/null 2>&1 & ;;
    *) /usr/bin/time -f "%M" -o "$work/time.out" "$name" "$file" >/dev/null 2>&1 & ;;
  esac
  timer=$!
  local deadline=$((SECONDS + 300))
  while [ "$SECONDS" -lt "$deadline" ]; do
    [ -n "$win" ] || win=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1 || true)
    if [ -n "$win" ]; then
      if [ "$name" != tarvil ] || ! xdotool search --onlyvisible --name '^In progress' >/dev/null 2>&1; then
        # shellcheck disable=SC2086
        if awk -v s="$(dark_share "$win" $area || echo 0)" 'BEGIN { exit !(s > 0.01) }'; then
          shown=$(now)
          break
        fi
      fi
    fi
    kill -0 "$timer" 2>/dev/null || break
  done
  e2e_screenshot "$name-$(basename "$file")"
  app=$(pgrep -P "$timer" || true)
  [ -n "$app" ] && kill "$app" 2>/dev/null
  wait "$timer" 2>/dev/null || true
  [ -n "$shown" ] || { echo "- $(tail -n 1 "$work/time.out")"; return; }
  echo "$(echo "$shown - $started" | bc) $(tail -n 1 "$work/time.out")"
}

for mib in "${sizes[@]}"; do
  input="$work/input-$mib.bin"
  head -c "$((mib << 20))" /dev/urandom > "$input"
  for ((i = 0; i < runs; i++)); do
    settle "$input"
    /usr/bin/time -f "%e %M" -o "$work/dump.time" "$dump" "$input" -o "$work/out.txt"
    cat "$work/dump.time" >> "$results/dump-$mib"
    rm -f "$work/out.txt"
    for platform in offscreen xcb; do
      settle "$input"
      QT_QPA_PLATFORM=$platform "$viewer_bench" "$input" > "$results/bench-$platform-$mib-$i" 2>/dev/null
    done
    for program in tarvil "${peers[@]}"; do
      launch "$program" "$input" >> "$results/launch-$program-$mib"
    done
  done
  rm -f "$input"
done

# A paste of a whole listing of just under a million rows (15 MiB: 983,040 rows), the most that
# is offered without a question.
head -c 15M /dev/urandom > "$work/paste.bin"
e2e_start "$work/paste.bin"
win=$(e2e_wait_window "^Tarvil - $work/paste.bin\$" 60) || e2e_fail "no window for the paste"
e2e_wait_listing_shown "$win" paste 60 || e2e_fail "the listing to paste is not shown"
xdotool windowactivate --sync "$win" key ctrl+a ctrl+c
sleep 0.5
pasted_from=$(now)
pasted=$(xclip -o -selection clipboard -target UTF8_STRING | wc -c)
paste_seconds=$(echo "$(now) - $pasted_from" | bc)
kill "$E2E_APP"; wait "$E2E_APP" 2>/dev/null || true; E2E_APP=

# The table.
largest=${sizes[-1]}
printf '\n%-44s' "input (random bytes)"; for mib in "${sizes[@]}"; do printf '%22s' "$mib MiB"; done; echo
row() {  # row LABEL FORMATTER: FORMATTER prints one cell for the size $mib
  printf '%-44s' "$1"
  for mib in "${sizes[@]}"; do printf '%22s' "$($2)"; done
  echo
}
dump_s() { cut -d' ' -f1 "$results/dump-$mib" | median; }
bench_median() {  # bench_median PLATFORM KEY
  for f in "$results"/bench-"$1"-"$mib"-*; do field "$2" "$f"; done | median
}
cell_dump() { echo "$(dump_s) s"; }
cell_load() {
  local load; load=$(bench_median "$1" load_seconds)
  awk -v l="$load" -v d="$(dump_s)" 'BEGIN { printf "%.2f s = %.2fx%s", l, l / d, l <= 1.15 * d ? "" : " MISSED" }'
}
cell_load_offscreen() { cell_load offscreen; }
cell_load_xcb() { cell_load xcb; }
cell_resident() {
  local r t; r=$(bench_median "$1" resident_shown_mib); t=$(bench_median "$1" resident_target_mib)
  awk -v r="$r" -v t="$t" 'BEGIN { printf "%.0f MiB (<= %.0f)%s", r, t, r <= t ? "" : " MISSED" }'
}
cell_resident_offscreen() { cell_resident offscreen; }
cell_resident_xcb() { cell_resident xcb; }
cell_index() { echo "$(bench_median offscreen index_mib) MiB"; }
cell_launch() {
  local f="$results/launch-$1-$mib" t m
  [ -s "$f" ] || { echo "-"; return; }
  t=$(cut -d' ' -f1 "$f" | grep -v '^-$' | median); m=$(cut -d' ' -f2 "$f" | median)
  awk -v t="$t" -v m="$m" 'BEGIN { if (t == "-") printf "not shown, %.0f MiB", m / 1024; else printf "%.2f s, %.0f MiB", t, m / 1024 }'
}
cell_launch_tarvil() { cell_launch tarvil; }
cell_launch_ghex() { cell_launch ghex; }
cell_launch_okteta() { cell_launch okteta; }

row "tarvil-dump -o (median of $runs)" cell_dump
row "viewer, run start to view, offscreen" cell_load_offscreen
row "viewer, run start to view, Xvfb" cell_load_xcb
row "viewer resident once shown, offscreen" cell_resident_offscreen
row "viewer resident once shown, Xvfb" cell_resident_xcb
row "viewer's row index" cell_index
echo "launch to listing on screen, peak memory (Xvfb, black box):"
row "  Tarvil" cell_launch_tarvil
for peer in "${peers[@]}"; do row "  $peer" "cell_launch_$peer"; done

echo
echo "frames over the $largest MiB listing, median / worst of the $runs runs' medians / worst (ms; target 16 / 50):"
for platform in offscreen xcb; do
  printf '  %-10s' "$platform"
  for key in ctrl_end page_down page_up drag; do
    med=$(for f in "$results"/bench-"$platform"-"$largest"-*; do field frame_median_ms "$f" | tr ' ' '\n' | sed -n "/^$key$/{n;p}"; done | median)
    worst=$(for f in "$results"/bench-"$platform"-"$largest"-*; do field frame_worst_ms "$f" | tr ' ' '\n' | sed -n "/^$key$/{n;p}"; done | sort -g | tail -n 1)
    printf '  %s %s / %s' "$key" "$med" "$worst"
  done
  all=$(for f in "$results"/bench-"$platform"-"$largest"-*; do field frame_worst_ms "$f" | tr ' ' '\n' | sed -n '/^all$/{n;p}'; done | sort -g | tail -n 1)
  printf '  (worst of any frame, jumps included: %s)\n' "$all"
done
echo
printf 'paste of all 983,040 rows of a 15 MiB listing (xclip, Xvfb): %.2f s for %d bytes of UTF-8\n' \
  "$paste_seconds" "$pasted"
echo
echo "one run of the viewer bench over the $largest MiB listing, offscreen, in full:"
sed -n '1,/^load_seconds/p' "$results/bench-offscreen-$largest-0" | grep -v '^load_seconds'
