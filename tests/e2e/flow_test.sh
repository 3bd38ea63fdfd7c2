#!/usr/bin/env bash
# The run's endings in a real terminal: an empty base at the first prompt, and
# the break request at a prompt, by SIGINT and by the break key (Ctrl+Alt+C),
# and SIGTERM.

source "$(dirname "$0")/lib.sh"
e2e_init "$1"


# A ledger directory with a small index; the listing is skipped with Esc.
ledger_dir() {
  local dir
  dir=$(e2e_scratch_dir "$1")
  printf '00123BAKER\r\n00456BAKER\r\n' >"$dir/LEDGER.NDX"
  echo "$dir"
}

# Starts the program and brings it to the first base prompt.
start_at_base_prompt() {
  e2e_start "$1"
  e2e_wait_for "OR ESC TO SKIP..."
  e2e_keys Escape
  e2e_wait_for "$E2E_BASE_PROMPT"
}

expect_status() {
  local status
  status=$(e2e_wait_exit 10) || exit 1
  [ "$status" = "$1" ] || e2e_fail "exit status $status, expected $1 ($2)"
}

# --- an empty base at the first prompt --------------------------------------
dir=$(ledger_dir empty-base)
start_at_base_prompt "$dir"
e2e_keys Enter
e2e_wait_for "TO RUN AGAIN, SIMPLY TYPE PALVERIN AT LEDGER SUBDIRECTORY."
e2e_expect_row 7 "$E2E_BASE_PROMPT"
e2e_expect_row 8 ""
e2e_expect_row 9 "PROGRAM EXECUTION HAS BEEN TERMINATED. HIT ANY KEY."
e2e_expect_row 10 "TO RUN AGAIN, SIMPLY TYPE PALVERIN AT LEDGER SUBDIRECTORY."
sleep 0.3
e2e_pane_dead && e2e_fail "the program ended before its key"
e2e_keys x
expect_status 0 "empty base"
[ -f "$dir/LEDGER.OLD" ] || e2e_fail "index preparation did not run"
e2e_tmux kill-server >/dev/null 2>&1 || true

# --- the break request at a prompt ------------------------------------------
break_at_prompt() {
  local how="$1" dir pid
  dir=$(ledger_dir "break-$how")
  start_at_base_prompt "$dir"
  e2e_type "12"
  e2e_wait_for "${E2E_BASE_PROMPT}12"
  if [ "$how" = signal ]; then
    pid=$(e2e_program_pid)
    kill -INT "$pid"
  else
    e2e_keys C-M-c
  fi
  e2e_wait_for "Hit any key to return to system"
  e2e_expect_row 7 "${E2E_BASE_PROMPT}12*Break*" "*Break* right after what was typed ($how)"
  e2e_expect_row 8 "Hit any key to return to system" "the key wait on the next row ($how)"
  e2e_expect_on_screen "----------" "the instruction block stays ($how)"
  if e2e_screen | grep -qF "PROGRAM EXECUTION"; then e2e_fail "termination texts after a break ($how)"; fi
  sleep 0.3
  e2e_pane_dead && e2e_fail "the program ended before its key ($how)"
  e2e_keys x
  expect_status 0 "break by $how"
  e2e_tmux kill-server >/dev/null 2>&1 || true
}

break_at_prompt signal
break_at_prompt key

# --- the host's request to end: as a break, without the key wait -------------
dir=$(ledger_dir terminate)
start_at_base_prompt "$dir"
e2e_type "7"
e2e_wait_for "${E2E_BASE_PROMPT}7"
kill -TERM "$(e2e_program_pid)"
expect_status 1 "SIGTERM"
e2e_expect_on_screen "${E2E_BASE_PROMPT}7*Break*" "*Break* after SIGTERM"
if e2e_screen | grep -qF "Hit any key"; then e2e_fail "a key wait after SIGTERM"; fi

e2e_pass
