#!/bin/bash
# Waiting on something outside the program: a printer that stalls shows the
# screen as far as the listing has got.
#
# usage: waits_test.sh BUILD_DIR

source "$(dirname "$0")/lib.sh"
e2e_init "$@"

# --- a stalled printer: the screen is up to date while the program waits -----
# A FIFO held open but never read takes 64 KB: the heading (48 bytes), then 47
# bytes for each line of 45 characters, so the printer stalls inside line
# 1394, after its 18th byte was shown.
dir=$(e2e_scratch_dir stall)
: >"$dir/LEDGER.DAT"
for i in $(seq -w 1 2000); do printf '0%sENTRY 0%s\r\n' "$i" "$i"; done >"$dir/LEDGER.NDX"
fifo="$E2E_SCRATCH/printer.fifo"
mkfifo "$fifo"
exec 3<>"$fifo"
e2e_start "$dir" PALVERIN_PRINTER="$fifo"
e2e_wait_for "OR ESC TO SKIP..." 20
e2e_keys Enter
e2e_wait_for "Press any key."
e2e_keys Enter
e2e_wait_for "ENTRY 0" 5
sleep 1.5  # the listing has reached the stall, well inside the printer's 10 s
last=$(e2e_screen | grep -v '^$' | tail -n 1)
[ "$last" = "01394ENTRY 01394" ] ||
  e2e_fail "the screen while the printer stalls ends in [$last], not in the 18 bytes of line 1394 sent"
exec 3<&-
e2e_stop

e2e_pass
