#!/bin/bash
# Waiting on something outside the program: a printer that stalls shows the
# screen as far as the listing has got, and the break key ends its wait.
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
# The break key ends the wait at once, long before the printer's 10 s limit.
started=$(date +%s%N)
e2e_keys C-M-c
e2e_wait_for "*Break*" 2
elapsed=$((($(date +%s%N) - started) / 1000000))
[ "$elapsed" -le 700 ] || e2e_fail "the break key ended the printer's wait after $elapsed ms, not within half a second"
e2e_expect_on_screen "Hit any key to return to system"
sleep 0.3
e2e_keys x
status=$(e2e_wait_exit 10) || exit 1
[ "$status" = 0 ] || e2e_fail "a break during the printer's wait: exit status $status, not 0"
exec 3<&-
e2e_stop

# --- a hung interpreter ------------------------------------------------------
# It starts a helper of its own, and both write their process ids.
hang="$E2E_SCRATCH/hang.sh"
cat >"$hang" <<'EOF'
#!/bin/sh
sh -c 'echo $$ >"$1/helper.pid"; exec sleep 600' helper "$PWD" &
echo $$ >"$PWD/leader.pid"
exec sleep 600
EOF
chmod +x "$hang"

gone() {
  ! kill -0 "$1" 2>/dev/null || [ "$(ps -o stat= -p "$1" | cut -c1)" = Z ]
}

# The break key, SIGTERM or SIGHUP while the sort hangs: "*Break*" and the
# ending after a break; the interpreter and its helper are gone.
hung_command() {
  local how="$1" expected_status="$2" dir status pid tries=50
  dir=$(e2e_scratch_dir "hang-$how")
  : >"$dir/LEDGER.DAT"
  printf '00101SMITH, JOHN\r\n' >"$dir/LEDGER.NDX"
  e2e_start "$dir" COMSPEC="$hang"
  e2e_wait_for "SORTING THE FILE FOR CHECKING PURPOSES..." 10
  while [ $tries -gt 0 ] && ! { [ -s "$dir/helper.pid" ] && [ -s "$dir/leader.pid" ]; }; do
    sleep 0.1
    tries=$((tries - 1))
  done
  case "$how" in
    key) e2e_keys C-M-c ;;
    *) kill -"$how" "$(e2e_program_pid)" ;;
  esac
  if [ "$how" = key ]; then
    e2e_wait_for "Hit any key to return to system" 5
    sleep 0.3
    e2e_keys x
  fi
  status=$(e2e_wait_exit 5) || exit 1
  [ "$status" = "$expected_status" ] || e2e_fail "hung interpreter, $how: exit status $status, not $expected_status"
  [ "$(e2e_final_screen | sed -n 5p)" = "*Break*" ] || e2e_fail "hung interpreter, $how: no *Break* below the sorting text"
  for pid in $(cat "$dir/leader.pid" "$dir/helper.pid"); do
    gone "$pid" || e2e_fail "hung interpreter, $how: process $pid lives on"
  done
  e2e_stop
}

hung_command key 0
hung_command TERM 1
hung_command HUP 1

e2e_pass
