#!/usr/bin/env bash
# How long the viewer's process lives on after its window has closed, with a large listing on
# screen whose transfer file has gone to disk (as happens on any system some seconds after the
# listing was made). Runs under Xvfb with openbox and prints the median of RUNS closes for each
# program given (default: build/tarvil), so that two builds can be compared side by side.
#
#   bench/viewer_exit.sh [RUNS] [MEBIBYTES] [PROGRAM...]
set -euo pipefail
runs=${1:-5}
mebibytes=${2:-100}
shift $(($# > 2 ? 2 : $#))
here=$(cd "$(dirname "$0")" && pwd)
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=("$here/../build/tarvil")
source "$here/../tests/e2e/display.sh"
E2E_SHOTS=$(mktemp -d)
e2e_setup
trap 'e2e_stop_display; rm -rf "$work" "$E2E_SHOTS"' EXIT

head -c "$((mebibytes << 20))" /dev/urandom > "$work/random.bin"
now() { date +%s.%N; }
echo "window closed -> process ended, listing of $mebibytes MiB (about $((mebibytes * 49 / 10)) MiB of rows), median of $runs"
for tarvil in "${programs[@]}"; do
  times=()
  for _ in $(seq "$runs"); do
    e2e_start "$work/random.bin"
    win=$(e2e_wait_window "^Tarvil - ") || e2e_fail "no window"
    e2e_wait_window '^In progress' 10 >/dev/null || true
    e2e_wait_no_window '^In progress' 120 || e2e_fail "the listing did not end"
    sync  # the transfer file's pages go to disk
    xdotool windowactivate --sync "$win" key alt+F4
    e2e_wait_no_window '^Tarvil' 10 || e2e_fail "the window did not close"
    closed=$(now)
    while kill -0 "$E2E_APP" 2>/dev/null; do sleep 0.005; done
    ended=$(now)
    wait "$E2E_APP" || e2e_fail "the program ended with an error"
    E2E_APP=
    times+=("$(echo "$ended - $closed" | bc)")
  done
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
  printf '  %-40s %.3f s   (all: %s)\n' "$tarvil" "$median" "${times[*]}"
done
