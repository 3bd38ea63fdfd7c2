#!/bin/bash
# The terminal around the screen: what the shell left on row 25 stays there,
# Esc typed ahead with a key after it, Ctrl+Z as a key, and
# a terminal made too small (and stopped meanwhile) and then large again.
#
# usage: terminal_test.sh BUILD_DIR

source "$(dirname "$0")/lib.sh"
e2e_init "$@"


ledger_dir() {
  local dir
  dir=$(e2e_scratch_dir "$1")
  : >"$dir/LEDGER.DAT"
  printf '00101SMITH, JOHN\r\n00102JONES, MARY\r\n' >"$dir/LEDGER.NDX"
  echo "$dir"
}

# --- the first clear blanks rows 1 to 24 and leaves row 25 -------------------
dir=$(ledger_dir row25)
e2e_start "$dir" -- /bin/sh -c 'printf "\033[25;1HMARK"; sleep .5; exec "$0"' "$E2E_PROGRAM"
e2e_wait_for "$E2E_PRINTER_PROMPT" 20
e2e_expect_row 25 "MARK" "what the shell left on row 25 stays after the first clear"
e2e_keys Escape
e2e_wait_for "$E2E_BASE_PROMPT"
e2e_expect_row 25 "MARK" "row 25 after the instruction block"
e2e_keys Enter
e2e_wait_for "TO RUN AGAIN, SIMPLY TYPE PALVERIN AT LEDGER SUBDIRECTORY."
sleep 0.2
e2e_keys x
status=$(e2e_wait_exit 10) || exit 1
[ "$status" = 0 ] || e2e_fail "row 25 run: exit status $status"
# At the exit the cursor goes to row 25, column 1, where the shell writes next.
[ "$(e2e_cursor)" = "25 1" ] || e2e_fail "the cursor stands at $(e2e_cursor) after the exit, not 25 1"
e2e_stop

# --- Esc typed ahead with a key right after it: Esc, then that key ----------
dir=$(ledger_dir esc-ahead)
e2e_start "$dir"
e2e_wait_for "$E2E_PRINTER_PROMPT" 20
e2e_keys Escape 1
e2e_wait_for "$E2E_BASE_PROMPT" 10
e2e_wait_for "$E2E_BASE_PROMPT""1" 5
if e2e_screen | grep -qF "NOTE: File length"; then e2e_fail "Esc then 1 did not skip the listing"; fi
e2e_stop

# --- Ctrl+Z is the key of code 26, taken by the line entry ------------------
# (Whether kill -TSTP stops the program cannot be seen here: the pane's
# process group has no parent in its session, so the kernel drops stops.)
dir=$(ledger_dir ctrl-z)
e2e_start "$dir"
e2e_wait_for "$E2E_PRINTER_PROMPT" 20
e2e_keys Escape
e2e_wait_for "$E2E_BASE_PROMPT"
e2e_keys C-z
e2e_wait_for "$E2E_BASE_PROMPT"$'\u2192' 5  # code 26 shows as its code page 437 glyph
e2e_type "5"
e2e_wait_for "$E2E_BASE_PROMPT"$'\u2192'"5" 5
e2e_stop

# --- a terminal made too small and large again ------------------------------
dir=$(ledger_dir resize)
e2e_start "$dir"
e2e_wait_for "$E2E_PRINTER_PROMPT" 20
e2e_keys Escape
e2e_wait_for "$E2E_BASE_PROMPT"
e2e_screen >"$E2E_SCRATCH/before-resize"
e2e_tmux resize-window -t e2e -x 60 -y 20
# The window says what it needs, and only that.
e2e_wait_for "Make it larger to go on." 5
printf '%s\n' "palverin needs 80 x 25" "(columns x rows);" "this window is 60 x 20." "Make it larger to go on." |
  e2e_expect_screen - "the note of a window too small"
# Typed while too small: nothing is drawn; the entry still takes the keys.
e2e_type "12"
sleep 0.3
# Stopped and continued while still too small, the window cleared meanwhile
# as a shell would: the note comes back.
printf '\033[H\033[2J$ fg\r\n' >"$(e2e_tmux display-message -p -t "$E2E_PANE" '#{pane_tty}')"
e2e_wait_gone "Make it larger to go on." 5 || e2e_fail "the window was not cleared"
kill -TSTP "$(e2e_program_pid)" && sleep 0.2 && kill -CONT "$(e2e_program_pid)"
e2e_wait_for "Make it larger to go on." 5 || e2e_fail "no note after a stop while too small"
e2e_tmux resize-window -t e2e -x 70 -y 25
e2e_wait_for "this window is 70 x 25." 5
e2e_tmux resize-window -t e2e -x 80 -y 25
e2e_wait_for "$E2E_BASE_PROMPT""12"
sed "7s/\$/ 12/" "$E2E_SCRATCH/before-resize" | e2e_expect_screen - "the whole screen again after the resize"
[ "$(e2e_cursor)" = "7 $((${#E2E_BASE_PROMPT} + 3))" ] || e2e_fail "the cursor stands at $(e2e_cursor) after the resize"
e2e_pane_dead && e2e_fail "the program ended on a resize"
e2e_stop

e2e_pass
