# Helpers for the end-to-end tests: a private X server with a window manager, windows found by
# their titles, keys typed as a person types them, and screenshots.
# Source this file; it needs Xvfb, openbox, xdotool and ImageMagick's convert.

e2e_fail() {
  echo "FAIL: $*" >&2
  [ -n "${work:-}" ] && [ -s "$work/app.log" ] && sed "s/^/    app: /" "$work/app.log" >&2
  # What was on the screen, and whether the viewer still ran, say most about a window not found.
  if [ -n "${DISPLAY:-}" ]; then
    local id
    for id in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
      echo "    window: $(xdotool getwindowname "$id" 2>/dev/null)" >&2
    done
  fi
  if [ -n "${E2E_APP:-}" ]; then
    ps -o pid=,stat=,etime=,args= -p "$E2E_APP" >&2 || echo "    the viewer had ended" >&2
  fi
  exit 1
}

# Starts Xvfb on a free display and openbox on it; sets DISPLAY. Stopped on exit.
e2e_start_display() {
  # Xvfb picks a free display itself and names it, so tests running at once never collide.
  local named
  named=$(mktemp)
  Xvfb -displayfd 9 -screen 0 1024x768x24 -nolisten tcp 9>"$named" >/dev/null 2>&1 &
  E2E_XVFB=$!
  for _ in $(seq 200); do [ -s "$named" ] && break; sleep 0.05; done
  [ -s "$named" ] || e2e_fail "Xvfb did not start"
  export DISPLAY=":$(tr -d '[:space:]' < "$named")"
  rm -f "$named"
  openbox >"${E2E_WM_LOG:-/dev/null}" 2>&1 &
  E2E_WM=$!
  # The window manager is up once it owns the screen's manager selection.
  for _ in $(seq 400); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.05; done
  trap e2e_stop_display EXIT
}

# Never fails: under set -e a failing step would end the exit trap before the display is
# stopped and the scratch folder removed (a viewer that has already ended cannot be killed).
e2e_stop_display() {
  if [ -n "${E2E_APP:-}" ]; then kill "$E2E_APP" 2>/dev/null || true; fi
  kill "$E2E_WM" "$E2E_XVFB" 2>/dev/null || true
  wait 2>/dev/null || true
}

# Waits until a visible window whose title matches the regular expression exists; prints its id.
e2e_wait_window() {
  local pattern=$1 timeout=${2:-30} id
  for _ in $(seq $((timeout * 20))); do
    id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    sleep 0.05
  done
  return 1
}

# Waits until no visible window's title matches.
e2e_wait_no_window() {
  local pattern=$1 timeout=${2:-20}
  for _ in $(seq $((timeout * 20))); do
    xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1 || return 0
    sleep 0.05
  done
  return 1
}

e2e_title() { xdotool getwindowname "$1"; }

# Screenshot of the whole screen into $E2E_SHOTS/NAME.png.
e2e_screenshot() {
  mkdir -p "$E2E_SHOTS"
  import -window root "$E2E_SHOTS/$1.png"
}

# Waits until window $1 has been drawn: it no longer shows one colour all over.
e2e_wait_drawn() {
  local win=$1 timeout=${2:-20} colours
  for _ in $(seq $((timeout * 10))); do
    colours=$(import -window "$win" -format '%k' info: 2>/dev/null || echo 0)
    [ "${colours:-0}" -gt 1 ] && return 0
    sleep 0.1
  done
  return 1
}

# Saves how window $1 looks now into the file $2, for e2e_wait_changed.
e2e_look() { import -window "$1" "$2"; }

# Waits until window $1 looks different from the picture $2. The program handles its input in
# order, so by then it has handled what was sent before the change: the barrier after a key
# that must not do anything else.
e2e_wait_changed() {
  local win=$1 before=$2 timeout=${3:-10} now
  now=$(mktemp --suffix=.png)
  for _ in $(seq $((timeout * 20))); do
    import -window "$win" "$now" 2>/dev/null || break
    if ! compare -metric AE "$before" "$now" null: >/dev/null 2>&1; then rm -f "$now"; return 0; fi
    sleep 0.05
  done
  rm -f "$now"
  return 1
}

# The number of visible windows of the viewer ($E2E_APP); an open menu is one of them.
e2e_visible_windows() { xdotool search --onlyvisible --pid "$E2E_APP" 2>/dev/null | wc -l; }

# Waits until the viewer shows more visible windows than $1 (a menu has opened); with
# "e2e_wait_visible_windows -eq N", until it shows exactly N (the menu has closed).
e2e_wait_visible_windows() {
  local op=-gt
  if [ "$1" = -eq ]; then op=-eq; shift; fi
  for _ in $(seq 200); do
    [ "$(e2e_visible_windows)" "$op" "$1" ] && return 0
    sleep 0.05
  done
  return 1
}

# Waits until the file $1 exists; with "e2e_wait_file -gone PATH", until it no longer does.
e2e_wait_file() {
  local gone=
  if [ "$1" = -gone ]; then gone=1; shift; fi
  for _ in $(seq 200); do
    if [ -n "$gone" ]; then [ -e "$1" ] || return 0; else [ -e "$1" ] && return 0; fi
    sleep 0.05
  done
  return 1
}

# Waits until the X selection $1 (primary or clipboard) holds the text $2; prints what it held
# last when it never does.
e2e_wait_selection() {
  local held=
  for _ in $(seq 100); do
    held=$(xclip -o -selection "$1" -target UTF8_STRING 2>/dev/null || true)
    [ "$held" = "$2" ] && return 0
    sleep 0.05
  done
  printf '%s' "$held"
  return 1
}

# Waits for the process to end; fails when it does not within the timeout.
e2e_wait_exit() {
  local pid=$1 timeout=${2:-20}
  for _ in $(seq $((timeout * 20))); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid"; return $?; }
    sleep 0.05
  done
  return 124
}

# The common start of a test script: a scratch folder ($work) holding the temporary, settings,
# shortcut and runtime folders, the C locale, and a display. Everything goes on exit.
e2e_setup() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/tarvil-e2e-XXXXXX")
  export TEMP="$work/temp" HOME="$work/home"
  export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/runtime"
  mkdir -p "$TEMP" "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  unset QT_QPA_PLATFORM
  export LC_ALL=C
  e2e_start_display
  trap 'e2e_stop_display; rm -rf "$work"' EXIT
}

# Starts the viewer ($tarvil) with the arguments; sets E2E_APP.
e2e_start() {
  "$tarvil" "$@" >"$work/app.log" 2>&1 &
  E2E_APP=$!
}

# Waits for the viewer to end with status 0.
e2e_finish() {
  local status=0
  e2e_wait_exit "$E2E_APP" 10 || status=$?
  E2E_APP=
  [ "$status" -eq 0 ] || { cat "$work/app.log" >&2; e2e_fail "the viewer ended with status $status"; }
}

# Waits until the listing area of window $1 shows text with no progress dialog over it; the
# screenshot that showed it is kept as $E2E_SHOTS/$2.png.
e2e_wait_listing_shown() {
  local win=$1 shot=$2 timeout=${3:-20} X Y WIDTH HEIGHT SCREEN brightness
  for _ in $(seq $((timeout * 4))); do
    if xdotool search --onlyvisible --name '^In progress \.\.\.$' >/dev/null 2>&1; then
      sleep 0.25
      continue
    fi
    eval "$(xdotool getwindowgeometry --shell "$win")"
    e2e_screenshot "$shot"
    brightness=$(convert "$E2E_SHOTS/$shot.png" \
      -crop "$((WIDTH - 40))x$((HEIGHT - 120))+$((X + 10))+$((Y + 60))" \
      -colorspace gray -format '%[fx:mean]' info:)
    awk -v b="$brightness" 'BEGIN { exit !(b < 0.998) }' && return 0
    sleep 0.25
  done
  return 1
}
