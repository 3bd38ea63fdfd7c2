# End-to-end helpers: the real program in a tmux pane of 80 x 25.
#
# A test script sources this file and calls e2e_init "$1" (the build dir).
# Each test gets its own tmux server (its own socket) and a scratch directory
# that is removed at the end (kept when E2E_KEEP=1, for a look afterwards).
#
#   e2e_init BUILD_DIR                   set up; E2E_PROGRAM is BUILD_DIR/palverin
#   e2e_scratch_dir NAME                 make and print a fresh directory in the scratch area
#   e2e_start DIR [VAR=VALUE ...] [-- PROGRAM ARGS...]
#                                        run the program (default E2E_PROGRAM) in DIR with
#                                        the given environment in an 80 x 25 pane
#   e2e_start_sized COLUMNS ROWS DIR ... the same in a pane of another size
#   e2e_stop                             end the pane, for a second start in the same test
#   e2e_keys KEY...                      tmux key names: Enter Escape Left Home IC DC BSpace C-M-c ...
#   e2e_type TEXT                        literal text, typed as is
#   e2e_wait_for TEXT [SECONDS]          until TEXT is on the screen (default 10 s);
#                                        here and below trailing blanks of TEXT do not count
#   e2e_wait_gone TEXT [SECONDS]         until TEXT is no longer on the screen
#   e2e_screen                           the screen, 25 lines, trailing blanks removed
#   e2e_final_screen                     after the exit: the 25 rows the program left
#   e2e_row N                            row N (1-25) of the screen
#   e2e_cursor                           "ROW COLUMN" of the terminal cursor, 1-based
#   e2e_expect_row N TEXT [WHAT]         row N must read TEXT
#   e2e_expect_screen FILE|- [WHAT]      the whole screen must read as given
#   e2e_expect_on_screen TEXT [WHAT]     TEXT must be somewhere on the screen
#   e2e_wait_exit [SECONDS]              until the program ends; prints its exit status
#                                        (status=$(e2e_wait_exit) || exit 1)
#   e2e_program_pid                      the program's process id, for kill
#   e2e_snapshot DIR [--times]           names, sizes (and modification times) and contents
#                                        of every file below DIR, to compare before and after
#   e2e_fail MESSAGE                     print MESSAGE and the screen, end the test failing
#   e2e_pass                             end the test passing
#
# Keys sent within about 0.1 s after "Hit any key to return to system" appears
# are discarded as typed ahead, as designed: sleep a little before the key.

set -u

E2E_PANE=""

# The prompts as the program shows them, the base prompt's blank after its
# colon included.
E2E_PRINTER_PROMPT="PLEASE TURN ON PRINTER FOR LIST OF SORTED FILES OR ESC TO SKIP..."
E2E_BASE_PROMPT="ENTER LEDGER NUMBER TO STORE AS BASE (ENTER ONLY TO QUIT): "
E2E_NEXT_PROMPT="ENTER NEXT LEDGER NUMBER TO COMBINE OR <ENTER> TO STOP: "

e2e_init() {
  if [ $# -lt 1 ] || [ ! -d "$1" ]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
  fi
  if ! command -v tmux >/dev/null 2>&1; then
    echo "FAIL: tmux is needed for the end-to-end tests (Debian package tmux)" >&2
    exit 1
  fi
  E2E_BUILD=$(cd "$1" && pwd)
  E2E_PROGRAM="$E2E_BUILD/palverin"
  E2E_NAME=$(basename "$0" .sh)
  E2E_SOCKET="palverin-e2e-$E2E_NAME-$$-$RANDOM"
  E2E_SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/palverin-e2e-$E2E_NAME.XXXXXX")
  # The server's own settings: no status line (it would take row 25), the
  # pane kept after the program ends (its last screen and exit status).
  cat >"$E2E_SCRATCH/tmux.conf" <<'EOF'
set -g status off
set -g remain-on-exit on
set -g history-limit 1000
set -s escape-time 0
EOF
  trap e2e_cleanup EXIT
}

e2e_cleanup() {
  tmux -L "$E2E_SOCKET" kill-server >/dev/null 2>&1 || true
  if [ "${E2E_KEEP:-0}" = 1 ]; then
    echo "scratch kept: $E2E_SCRATCH" >&2
  else
    rm -rf "$E2E_SCRATCH"
  fi
}

e2e_tmux() {
  tmux -L "$E2E_SOCKET" -f "$E2E_SCRATCH/tmux.conf" "$@"
}

e2e_scratch_dir() {
  local dir="$E2E_SCRATCH/$1"
  mkdir -p "$dir"
  echo "$dir"
}

e2e_start() {
  e2e_start_sized 80 25 "$@"
}

# The same in a pane of COLUMNS x ROWS (the size check is only made at 80 x 25).
e2e_start_sized() {
  local columns="$1" rows="$2" dir="$3"
  shift 3
  local env_args=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    env_args+=("$1")
    shift
  done
  [ $# -gt 0 ] && shift
  local program=("$@")
  [ ${#program[@]} -eq 0 ] && program=("$E2E_PROGRAM")
  if [ ! -x "${program[0]}" ]; then
    echo "FAIL: no program at ${program[0]}" >&2
    exit 1
  fi
  # tmux does not always learn the exit status of a pane's program (it can
  # stay an unreaped zombie), so a small shell runs it and writes its status.
  E2E_STATUS_FILE="$E2E_SCRATCH/status.$RANDOM$RANDOM"
  e2e_tmux new-session -d -s e2e -x "$columns" -y "$rows" -c "$dir" \
    /bin/bash -c 'status_file=$1; shift; "$@"; echo $? >"$status_file"' e2e-run \
    "$E2E_STATUS_FILE" env "${env_args[@]}" "${program[@]}"
  E2E_PANE="e2e:0.0"
  local size
  size=$(e2e_tmux display-message -p -t "$E2E_PANE" '#{pane_width}x#{pane_height}')
  if [ "$size" != "${columns}x${rows}" ]; then
    e2e_fail "the pane is $size, not ${columns}x${rows}"
  fi
}

# Ends the program's pane (dead or alive), so that the next e2e_start can follow.
e2e_stop() {
  e2e_tmux kill-session -t e2e >/dev/null 2>&1 || true
  E2E_PANE=""
}

e2e_keys() {
  e2e_tmux send-keys -t "$E2E_PANE" "$@"
}

e2e_type() {
  e2e_tmux send-keys -t "$E2E_PANE" -l -- "$1"
}

e2e_screen() {
  e2e_tmux capture-pane -p -t "$E2E_PANE" | sed 's/[[:space:]]*$//'
}

# After the exit: the screen as the program left it. tmux writes its "Pane is
# dead" line below the last row, scrolling one row into the history, so the
# 25 rows before that line are taken, from the history where need be.
e2e_final_screen() {
  e2e_tmux capture-pane -p -S - -E - -t "$E2E_PANE" | sed 's/[[:space:]]*$//' |
    awk '{ line[NR] = $0 } /^Pane is dead/ { dead = NR }
         END { if (!dead) dead = NR + 1; for (i = dead - 25; i < dead; i++) print (i > 0 ? line[i] : "") }'
}

e2e_row() {
  e2e_screen | sed -n "${1}p"
}

e2e_cursor() {
  local position
  position=$(e2e_tmux display-message -p -t "$E2E_PANE" '#{cursor_y} #{cursor_x}')
  echo $((${position% *} + 1)) $((${position#* } + 1))
}

e2e_pane_dead() {
  [ "$(e2e_tmux display-message -p -t "$E2E_PANE" '#{pane_dead}' 2>/dev/null)" = 1 ]
}

# Trailing blanks of TEXT do not count: the captured screen has none.
e2e_trimmed() {
  local text="$1"
  echo "${text%"${text##*[![:space:]]}"}"
}

# Polls every 0.1 s; $2 seconds at most.
e2e_wait_for() {
  local text limit="${2:-10}" tries
  text=$(e2e_trimmed "$1")
  tries=$((limit * 10))
  while [ $tries -gt 0 ]; do
    if e2e_screen | grep -qF -- "$text"; then return 0; fi
    if e2e_pane_dead && ! e2e_screen | grep -qF -- "$text"; then
      e2e_fail "the program ended without showing: $text"
    fi
    sleep 0.1
    tries=$((tries - 1))
  done
  e2e_fail "not on the screen after ${limit} s: $text"
}

e2e_wait_gone() {
  local text limit="${2:-10}" tries
  text=$(e2e_trimmed "$1")
  tries=$((limit * 10))
  while [ $tries -gt 0 ]; do
    if ! e2e_screen | grep -qF -- "$text"; then return 0; fi
    sleep 0.1
    tries=$((tries - 1))
  done
  e2e_fail "still on the screen after ${limit} s: $text"
}

e2e_wait_exit() {
  local limit="${1:-10}" tries
  tries=$((limit * 10))
  while [ $tries -gt 0 ]; do
    if [ -s "$E2E_STATUS_FILE" ] && e2e_pane_dead; then
      cat "$E2E_STATUS_FILE"
      return 0
    fi
    sleep 0.1
    tries=$((tries - 1))
  done
  e2e_fail "the program has not ended after ${limit} s"
}

# The process id of the program in the pane (the pane's session holds it).
e2e_program_pid() {
  pgrep -s "$(e2e_tmux display-message -p -t "$E2E_PANE" '#{pane_pid}')" -x "$(basename "$E2E_PROGRAM")"
}

e2e_show_screen() {
  echo "---- screen (rows 1-25) ----" >&2
  e2e_screen | nl -ba -w2 -s'|' >&2
  echo "----------------------------" >&2
}

e2e_snapshot() {
  local format='%p %s\n'
  [ "${2:-}" = --times ] && format='%p %s %T@\n'
  (cd "$1" && find . -type f -printf "$format" | sort && find . -type f -exec sha1sum {} + | sort)
}

e2e_fail() {
  echo "FAIL: $1" >&2
  if [ -n "$E2E_PANE" ]; then e2e_show_screen; fi
  exit 1
}

e2e_pass() {
  echo "PASS: $E2E_NAME"
  exit 0
}

e2e_expect_row() {
  local row="$1" expected what="${3:-row $1}" actual
  expected=$(e2e_trimmed "$2")
  actual=$(e2e_row "$row")
  if [ "$actual" != "$expected" ]; then
    echo "FAIL: $what" >&2
    echo "  expected: [$expected]" >&2
    echo "  actual:   [$actual]" >&2
    e2e_show_screen
    exit 1
  fi
}

e2e_expect_on_screen() {
  local text what="${2:-on the screen: $1}"
  text=$(e2e_trimmed "$1")
  if ! e2e_screen | grep -qF -- "$text"; then e2e_fail "$what"; fi
}

# The expected screen as a file (or - for standard input); trailing blanks
# and trailing empty rows do not count.
e2e_expect_screen() {
  local source="$1" what="${2:-the screen}" expected actual
  expected=$(sed 's/[[:space:]]*$//' "$source")
  actual=$(e2e_screen)
  # $(...) drops trailing newlines on both sides alike.
  if [ "$actual" != "$expected" ]; then
    echo "FAIL: $what" >&2
    diff <(echo "$expected") <(echo "$actual") | sed 's/^/  /' >&2
    echo "---- expected ----" >&2
    echo "$expected" >&2
    e2e_show_screen
    exit 1
  fi
}
