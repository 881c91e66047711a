#!/usr/bin/env bash
# End to end: files too large for a listing run, sparse ones of 4 GiB and (where the temporary
# file system keeps sparse files) 100 GiB, shown at once from their bytes: no progress dialog,
# the first rows and, after Ctrl+End, the last rows as a listing has them, Go to Offset to the
# last byte, and the status line's notice. The screenshots are kept for a person to look at.
#
#   large_file_e2e.sh TARVIL SCREENSHOT_FOLDER
set -euo pipefail
tarvil=$1
export E2E_SHOTS=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/display.sh"

e2e_setup

# Presses keys in window $1 and waits until it looks different: the program has handled them.
keys_and_wait() {
  local win=$1
  shift
  e2e_look "$win" "$work/before.png"
  xdotool key --delay 60 "$@"
  e2e_wait_changed "$win" "$work/before.png" || e2e_fail "nothing changed after: $*"
}

first='Tarvil: the first row of a large file'
last='and the last bytes.'

# A sparse file of $2 bytes at $1 with $first at its start and $last at its end.
make_sparse() {
  truncate -s "$2" "$1"
  printf '%s' "$first" | dd of="$1" conv=notrunc status=none
  printf '%s' "$last" | dd of="$1" bs=1 seek=$(($2 - ${#last})) conv=notrunc status=none
}

# Checks the viewer on a file of $1 bytes, whose offsets take $2 digits; screenshots named $3-*.
check_large_file() {
  local size=$1 digits=$2 name=$3 file held pad
  file="$work/$name.bin"
  make_sparse "$file" "$size"
  e2e_start "$file"
  local win
  win=$(e2e_wait_window "^Tarvil - $file\$") || e2e_fail "no window titled with the file"
  xdotool windowsize --sync "$win" 640 420
  e2e_wait_listing_shown "$win" "$name-1-first-rows" || e2e_fail "the rows are not shown"
  xdotool windowactivate --sync "$win"
  pad=$(printf '%*s' $((digits - 8)) '' | tr ' ' 0)
  # The first row, selected from its start to its end.
  xdotool key ctrl+Home shift+End
  held=$(e2e_wait_selection primary \
    " ${pad}00000000  54 61 72 76 69 6C 3A 20  74 68 65 20 66 69 72 73  Tarvil: the firs") ||
    e2e_fail "the first row reads '$held'"
  # The last row, after Ctrl+End.
  keys_and_wait "$win" ctrl+End
  xdotool key Home shift+End
  local end
  end=$(printf "%0${digits}X" $((size - 16)))
  held=$(e2e_wait_selection primary \
    " $end  20 74 68 65 20 6C 61 73  74 20 62 79 74 65 73 2E   the last bytes.") ||
    e2e_fail "the last row reads '$held'"
  e2e_screenshot "$name-2-last-rows"
  # Go to Offset: the last byte's digits, "2E" (the final ".").
  keys_and_wait "$win" ctrl+Home
  keys_and_wait "$win" ctrl+g
  e2e_look "$win" "$work/before.png"
  xdotool type --delay 40 "$(printf '0x%X' $((size - 1)))"
  e2e_wait_changed "$win" "$work/before.png" || e2e_fail "the offset did not show"
  xdotool key Return
  held=$(e2e_wait_selection primary "2E") || e2e_fail "Go to the last byte selected '$held'"
  e2e_screenshot "$name-3-last-byte"
  xdotool key Escape
  xdotool key alt+F4
  e2e_finish
  rm -f "$file"
}

echo "1. A sparse file of 4 GiB: first rows at once, the last rows after Ctrl+End, Go to Offset"
check_large_file $((4 << 30)) 8 4gib

echo "2. A sparse file of 100 GiB: the offsets take ten digits"
probe="$work/probe.bin"
if truncate -s 100G "$probe" 2>/dev/null && [ "$(du -k "$probe" | cut -f1)" -lt 1024 ]; then
  rm -f "$probe"
  check_large_file $((100 << 30)) 10 100gib
else
  rm -f "$probe"
  echo "   skipped: the temporary file system keeps no sparse file of 100 GiB"
fi

echo "PASS (screenshots in $E2E_SHOTS)"
