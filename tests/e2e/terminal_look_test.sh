#!/bin/bash
# What the terminal and the locale allow: TERM=dumb refused before anything is
# touched, NO_COLOR (no colour attribute in the bytes sent), and a locale that
# is not UTF-8 (ASCII stand-ins for the glyphs above 0x7F). The bytes the
# program sends are recorded by script(1) between the pane and the program.
#
# usage: terminal_look_test.sh BUILD_DIR

source "$(dirname "$0")/lib.sh"
e2e_init "$@"
command -v script >/dev/null 2>&1 || e2e_fail "script is missing (Debian package bsdutils)"


ledger_dir() {
  local dir
  dir=$(e2e_scratch_dir "$1")
  : >"$dir/LEDGER.DAT"
  printf '00101CAFE\r\n00102JONES, MARY\r\n' >"$dir/LEDGER.NDX"
  # 0x82 is e acute, 0xC4 a box line: shown when 101 is the base of a pass.
  printf 'CAF\202 \304\304\r\n' >"$dir/LED00101.DAT"
  echo "$dir"
}

# A run to the end of a pass that shows LED00101.DAT, the bytes it sent kept in
# $E2E_SCRATCH/NAME.bytes.
recorded_run() {  # NAME VAR=VALUE...
  local name=$1 dir
  shift
  dir=$(ledger_dir "$name")
  e2e_start "$dir" "$@" -- /usr/bin/script -qfec "$E2E_PROGRAM" "$E2E_SCRATCH/$name.bytes"
  e2e_wait_for "$E2E_PRINTER_PROMPT" 20
  e2e_keys Escape
  e2e_wait_for "$E2E_BASE_PROMPT" 20
  e2e_type 101
  e2e_keys Enter Enter
  e2e_wait_for "READY FOR NEXT CONCATENATION. HIT ANY KEY..."
}

finish_run() {
  e2e_keys x
  e2e_wait_for "$E2E_BASE_PROMPT"
  e2e_keys Enter
  e2e_wait_for "TO RUN AGAIN, SIMPLY TYPE PALVERIN AT LEDGER SUBDIRECTORY."
  sleep 0.2
  e2e_keys x
  status=$(e2e_wait_exit 10) || exit 1
  [ "$status" = 0 ] || e2e_fail "exit status $status"
  e2e_stop
}

colour_sgr='\x1b\[[0-9;]*(3[0-7]|4[0-7]|9[0-7])[;m]'

# --- colour by default; none with NO_COLOR -----------------------------------
recorded_run colour LANG=C.UTF-8 LC_ALL=C.UTF-8
finish_run
LC_ALL=C grep -qaP "$colour_sgr" "$E2E_SCRATCH/colour.bytes" || e2e_fail "no colour attribute sent without NO_COLOR"
LC_ALL=C grep -qaP '\xc3\xa9' "$E2E_SCRATCH/colour.bytes" || e2e_fail "e acute not sent in UTF-8 in a UTF-8 locale"

recorded_run no-colour NO_COLOR=1 LANG=C.UTF-8 LC_ALL=C.UTF-8
e2e_expect_on_screen "CAF"
finish_run
LC_ALL=C grep -qaP "$colour_sgr" "$E2E_SCRATCH/no-colour.bytes" &&
  e2e_fail "NO_COLOR: a colour attribute was sent: $(LC_ALL=C grep -aoP "$colour_sgr" "$E2E_SCRATCH/no-colour.bytes" | head -1 | cat -v)"
grep -qa $'\x1b\\[0m' "$E2E_SCRATCH/no-colour.bytes" || e2e_fail "NO_COLOR: not even the normal video attribute sent"

# --- a terminal in the C locale: ASCII only ------------------------------------
recorded_run ascii LANG=C LC_ALL=C
e2e_expect_on_screen "CAFe --" "e acute and the box lines as ASCII stand-ins"
finish_run
LC_ALL=C grep -qaP '[\x80-\xff]' "$E2E_SCRATCH/ascii.bytes" &&
  e2e_fail "C locale: a byte above 0x7F was sent"

# --- TERM=dumb: refused, nothing touched ---------------------------------------
dir=$(ledger_dir dumb)
e2e_start "$dir" TERM=dumb
status=$(e2e_wait_exit 10) || exit 1
[ "$status" = 1 ] || e2e_fail "TERM=dumb: exit status $status, not 1"
refusal="palverin: the terminal (TERM=dumb) has no cursor addressing; an 80 x 25 terminal with cursor addressing is needed"
e2e_tmux capture-pane -p -J -S - -t "$E2E_PANE" | grep -qF "$refusal" || e2e_fail "TERM=dumb: no refusal line"
[ -e "$dir/LEDGER.NEW" ] && e2e_fail "TERM=dumb: the index was prepared"
[ "$(ls "$dir")" = "$(printf 'LED00101.DAT\nLEDGER.DAT\nLEDGER.NDX')" ] || e2e_fail "TERM=dumb: files changed: $(ls "$dir")"
e2e_stop

e2e_pass
