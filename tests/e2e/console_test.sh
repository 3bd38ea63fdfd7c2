#!/bin/bash
# The console in a real terminal: a cleared screen with the first texts, the
# base prompt edited with the editing keys, the termination texts, the exit
# status, and the last screen left in the terminal after the exit.
#
# usage: console_test.sh BUILD_DIR

source "$(dirname "$0")/lib.sh"
e2e_init "$@"

ledgers=$(e2e_scratch_dir ledgers)
: >"$ledgers/LEDGER.DAT"
printf '00101SMITH, JOHN\r\n00102JONES, MARY\r\n00103SMITH, JOHN\r\n' >"$ledgers/LEDGER.NDX"
printf 'LINE ONE OF 101\r\n' >"$ledgers/LED00101.DAT"
printf 'LINE ONE OF 102\r\n' >"$ledgers/LED00102.DAT"
printf 'LINE ONE OF 103\r\n' >"$ledgers/LED00103.DAT"

title="VELMORANTH HISTORICAL LEDGER REPAIR UTILITY"
terminated="PROGRAM EXECUTION HAS BEEN TERMINATED. HIT ANY KEY."
run_again="TO RUN AGAIN, SIMPLY TYPE PALVERIN AT LEDGER SUBDIRECTORY."

# A terminal smaller than 80 x 25: one line on standard error naming both
# sizes, exit status 1, nothing changed on disk.
small=$(e2e_scratch_dir small)
cp "$ledgers"/* "$small"/
e2e_start_sized 79 25 "$small"
status=$(e2e_wait_exit 10) || exit 1
[ "$status" = 1 ] || e2e_fail "a 79 x 25 terminal: exit status $status, not 1"
expected="palverin: the terminal is 79 x 25 (columns x rows); 80 x 25 is needed"
e2e_final_screen | grep -qxF "$expected" || e2e_fail "a 79 x 25 terminal: not shown: $expected"
[ "$(ls "$small")" = "$(ls "$ledgers")" ] || e2e_fail "a 79 x 25 terminal: files changed: $(ls "$small")"
e2e_stop

# The terminal is full of a shell's output first, so that the clearing shows.
e2e_start "$ledgers" PALVERIN_PRINTER="$E2E_SCRATCH/PRINTER.OUT" -- /bin/sh -c \
  'i=1; while [ $i -le 30 ]; do echo "SHELL OUTPUT $i"; i=$((i + 1)); done; exec "$0"' \
  "$E2E_PROGRAM"

e2e_wait_for "$title" 10
e2e_wait_for "$E2E_PRINTER_PROMPT" 20
e2e_expect_row 1 "$title" "the title on the first row of the cleared screen"
e2e_expect_row 2 "CREATING LEDGER.NEW AS DUPLICATE OF PRIOR LEDGER.NDX"
e2e_expect_row 3 "PLEASE WAIT..."
if e2e_screen | grep -q "SHELL OUTPUT"; then e2e_fail "the screen was not cleared"; fi
e2e_expect_row 25 "" "row 25 blank"

e2e_keys Escape
e2e_wait_for "$E2E_BASE_PROMPT" 10
e2e_expect_row 1 "PLEASE LOOK OVER LISTING FOR DUPLICATES AND BE PREPARED TO IDENTIFY"
e2e_expect_row 6 "$(printf '%070d' 0 | tr 0 -)" "the rule under the instruction block"
prompt_row=7
e2e_expect_row $prompt_row "$E2E_BASE_PROMPT" "the base prompt on the first row of the window"

# Line entry: overwrite mode at the start; Ins switches to insert; Home,
# End, Left and Ctrl+Left move; Del and Backspace delete.
expect_entry() {
  local entry="$1" what="$2" tries=50
  while [ $tries -gt 0 ] && [ "$(e2e_row $prompt_row)" != "$E2E_BASE_PROMPT$entry" ]; do
    sleep 0.1
    tries=$((tries - 1))
  done
  e2e_expect_row $prompt_row "$E2E_BASE_PROMPT$entry" "$what"
}
e2e_type "12345"
expect_entry "12345" "typed text"
e2e_keys Left Left IC
e2e_type "ab"
expect_entry "123ab45" "Ins then typing inserts"
e2e_keys Home DC
expect_entry "23ab45" "Home then Del deletes the first character"
e2e_keys End BSpace
expect_entry "23ab4" "End then Backspace deletes the last character"
e2e_keys Left Left
e2e_type "X"
expect_entry "23aX4" "Home switched insert off: typing overwrites"
e2e_keys C-Left
e2e_type "9"
expect_entry "93aX4" "Ctrl+Left goes to the start of the word"
cursor=$(e2e_cursor)
[ "$cursor" = "$prompt_row $((${#E2E_BASE_PROMPT} + 2))" ] ||
  e2e_fail "the cursor stands at $cursor, not after the 9 (row $prompt_row, column $((${#E2E_BASE_PROMPT} + 2)))"

# Esc erases the entry; Enter on the empty base ends the run.
e2e_keys Escape
expect_entry "" "Esc erases the whole entry"
e2e_keys Enter
e2e_wait_for "$run_again" 10
e2e_expect_on_screen "$terminated"
before_exit=$(e2e_screen | sed -n 1,24p)

e2e_keys x
status=$(e2e_wait_exit 10) || exit 1
[ "$status" = 0 ] || e2e_fail "exit status $status, not 0"

after_exit=$(e2e_final_screen | sed -n 1,24p)
if [ "$after_exit" != "$before_exit" ]; then
  echo "FAIL: the last screen did not stay in the terminal after the exit" >&2
  diff <(echo "$before_exit") <(echo "$after_exit") >&2
  e2e_show_screen
  exit 1
fi
e2e_pass
