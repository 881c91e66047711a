#!/usr/bin/env bash
# tarvil-dump's bash completion as a user meets it: an interactive bash in a tmux terminal,
# with bash-completion loaded (as Debian loads it) and without, Tab pressed after partial words.
#
#   completion_test.sh COMPLETION_FILE
set -euo pipefail
completion=$(realpath "$1")
framework=/usr/share/bash-completion/bash_completion
command -v tmux >/dev/null || { echo "FAIL: tmux is missing (scripts/install-deps.sh)"; exit 1; }
bash -n "$completion" || { echo "FAIL: $completion does not parse"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvil-completion-XXXXXX")
session=tarvil-completion-$$
trap 'tmux kill-session -t "$session" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir "$work/files"
touch "$work/files/listing-one.txt" "$work/files/other.bin"
failed=0

# Types `keys` (tmux send-keys words) at a fresh prompt on a cleared screen and prints the screen
# once it is still. Each key goes alone, as typed.
screen_after() {
  tmux send-keys -t "$session" C-u clear Enter
  sleep 0.2
  local key
  for key in "$@"; do
    tmux send-keys -t "$session" "$key"
    sleep 0.15
  done
  local before= now
  for _ in $(seq 50); do
    sleep 0.1
    now=$(tmux capture-pane -p -t "$session")
    [ "$now" = "$before" ] && break
    before=$now
  done
  printf '%s\n' "$now"
}

# expect NAME PATTERN KEYS...: the screen after KEYS holds the extended regular expression.
expect() {
  local name=$1 pattern=$2
  shift 2
  local shown
  shown=$(screen_after "$@")
  if printf '%s\n' "$shown" | grep -Eq -- "$pattern"; then
    echo "ok   $name"
  else
    echo "FAIL $name: no /$pattern/ on the screen:"
    printf '%s\n' "$shown" | sed 's/^/       /'
    failed=$((failed + 1))
  fi
}

# absent NAME PATTERN KEYS...: the screen after KEYS does not hold the pattern.
absent() {
  local name=$1 pattern=$2
  shift 2
  local shown
  shown=$(screen_after "$@")
  if printf '%s\n' "$shown" | grep -Eq -- "$pattern"; then
    echo "FAIL $name: /$pattern/ on the screen:"
    printf '%s\n' "$shown" | sed 's/^/       /'
    failed=$((failed + 1))
  else
    echo "ok   $name"
  fi
}

for with in framework plain; do
  if [ "$with" = framework ]; then
    [ -f "$framework" ] || { echo "FAIL: $framework is missing (bash-completion)"; exit 1; }
    setup="source $framework; source $completion"
  else
    setup="source $completion"
  fi
  tmux kill-session -t "$session" 2>/dev/null || true
  tmux new-session -d -s "$session" -x 160 -y 40 \
    "cd '$work/files' && PS1='$ ' INPUTRC=/dev/null bash --norc --noprofile -i"
  sleep 0.3
  tmux send-keys -t "$session" "$setup; clear" Enter
  sleep 0.3
  echo "== $with"
  # A mark typed after the Tab shows where the completion left the cursor (the screen's trailing
  # blanks are not kept).
  expect "$with: long options are offered" '--color +--color= +--colour=' 'tarvil-dump --colo' Tab Tab
  expect "$with: a unique option is completed" 'tarvil-dump --autoskip @' 'tarvil-dump --auto' Tab @
  expect "$with: --color= offers its three values" 'always +auto +never|auto +always +never' \
    'tarvil-dump --color=' Tab Tab
  expect "$with: --color=n becomes never" 'tarvil-dump --color=never' 'tarvil-dump --color=n' Tab
  expect "$with: -o completes a file name" 'tarvil-dump -o listing-one\.txt' 'tarvil-dump -o li' Tab
  expect "$with: FILE completes a file name" 'tarvil-dump -a other\.bin' 'tarvil-dump -a ot' Tab
  absent "$with: -s takes no file name" 'listing-one|other\.bin' 'tarvil-dump -s ' Tab Tab
  absent "$with: --length= takes no file name" 'listing-one|other\.bin' 'tarvil-dump --length=' Tab Tab
  expect "$with: --output= completes a file name" 'tarvil-dump --output=listing-one\.txt' \
    'tarvil-dump --output=li' Tab
done
[ "$failed" -eq 0 ] && echo "PASS"
