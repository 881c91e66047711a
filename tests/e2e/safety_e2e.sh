#!/usr/bin/env bash
# End to end: the viewer started the way scripts start programs, with its standard streams
# closed or given something that is no regular file. It must list what it is asked to list,
# write into nothing of the user's, never wait for a FIFO, and only read the file it lists.
#
#   safety_e2e.sh TARVIL SCREENSHOT_FOLDER
set -euo pipefail
tarvil=$1
export E2E_SHOTS=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/display.sh"

e2e_setup

echo "1. started with standard input, output and error closed: listed, and nothing written into it"
printf 'Hello from a program started with its streams closed.\x00\x01\x02' > "$work/hello.txt"
before=$(sha256sum < "$work/hello.txt")
"$tarvil" "$work/hello.txt" <&- >&- 2>&- &
E2E_APP=$!
win=$(e2e_wait_window "^Tarvil - $work/hello.txt\$") || e2e_fail "no window titled with the file"
for fd in 0 1 2; do
  target=$(readlink "/proc/$E2E_APP/fd/$fd")
  [ "$target" = /dev/null ] || e2e_fail "descriptor $fd is $target, not /dev/null"
done
e2e_wait_listing_shown "$win" 9-closed-streams || e2e_fail "the listing is not shown"
xdotool windowactivate --sync "$win" key --delay 150 alt+f x
e2e_finish
[ "$(sha256sum < "$work/hello.txt")" = "$before" ] || e2e_fail "the listed file was changed"

echo "2. a FIFO on the command line is refused with a warning before anything opens it"
mkfifo "$work/fifo"
e2e_start "$work/fifo"
warning=$(e2e_wait_window '^Warning$') || e2e_fail "no warning for a FIFO"
e2e_screenshot 10-fifo-warning
xdotool windowactivate --sync "$warning" key Return
win=$(e2e_wait_window '^Tarvil$') || e2e_fail "no main window after the warning"
e2e_wait_no_window '^Warning$' 5 || e2e_fail "the warning stayed"
xdotool windowactivate --sync "$win" key --delay 150 alt+f x
e2e_finish

echo "3. a listing only reads the file: file watchers see it opened and closed, never written"
for _ in $(seq 20); do printf 'Watched by a sync client that acts on every write. '; done > "$work/watched.txt"
inotifywait -m --format '%e' "$work/watched.txt" >"$work/events" 2>"$work/events.ready" &
watcher=$!
watch_fail() { kill "$watcher" 2>/dev/null; e2e_fail "$@"; }
for _ in $(seq 200); do grep -q established "$work/events.ready" && break; sleep 0.05; done
grep -q established "$work/events.ready" || watch_fail "inotifywait did not start: $(cat "$work/events.ready")"
e2e_start "$work/watched.txt"
win=$(e2e_wait_window "^Tarvil - $work/watched.txt\$") || watch_fail "no window titled with the file"
e2e_wait_listing_shown "$win" 11-watched || watch_fail "the listing is not shown"
xdotool windowactivate --sync "$win" key --delay 150 alt+f x
e2e_finish
sleep 0.2
kill "$watcher"; wait "$watcher" 2>/dev/null || true
grep -q CLOSE_NOWRITE "$work/events" || e2e_fail "no close seen: $(tr '\n' ' ' < "$work/events")"
if grep -v -x -e OPEN -e ACCESS -e 'CLOSE_NOWRITE,CLOSE' "$work/events"; then
  e2e_fail "the listing did more than read the file"
fi

echo "PASS (screenshots in $E2E_SHOTS)"
