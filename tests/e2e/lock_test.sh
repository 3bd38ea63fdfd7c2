#!/usr/bin/env bash
# One copy per ledger directory: while a first copy waits at the base prompt
# in a pane, a second copy started on the same directory (headless, in a
# session of its own, standard output to a file) is refused with the fatal
# report "Permission denied", exits 1 and changes nothing; so are --undo,
# --history and --forget; the first copy then ends normally.

source "$(dirname "$0")/lib.sh"
e2e_init "$1"

EXAMPLES="$(cd "$(dirname "$0")/../../examples/ledgers" && pwd)"

dir=$(e2e_scratch_dir ledgers)
cp -p "$EXAMPLES"/* "$dir/"

# Every file of the directory with its bytes, size and time of change.
snapshot() {
  (cd "$dir" && find . -mindepth 1 -printf '%p %s %T@ %C@\n' | sort && sha256sum -- * | sort)
}

e2e_start "$dir"
e2e_wait_for "OR ESC TO SKIP..." 20
e2e_keys Escape
e2e_wait_for "$E2E_BASE_PROMPT" 20
before=$(snapshot)

out="$E2E_SCRATCH/second.out"
(cd "$dir" && timeout 20 setsid -w "$E2E_PROGRAM" </dev/null >"$out" 2>"$E2E_SCRATCH/second.err")
status=$?
[ "$status" = 1 ] || e2e_fail "the second copy's exit status is $status, not 1"
# CR LF, the report line, CR LF; nothing else reaches standard output.
report=$(od -An -c "$out" | tr -s ' \n' ' ')
line=$(tr -d '\r' <"$out" | sed -n 2p)
[[ "$line" =~ ^Permission\ denied\ in\ module\ PALVERIN\ at\ address\ [0-9A-F]{4}:[0-9A-F]{4}$ ]] ||
  e2e_fail "the second copy's report: $report"
expected=$(printf '\r\n%s\r\n' "$line" | od -An -c | tr -s ' \n' ' ')
[ "$report" = "$expected" ] || e2e_fail "the second copy wrote more than its report: $report"
[ "$(cat "$E2E_SCRATCH/second.err")" = "palverin: $dir: a run of palverin is working in this ledger directory" ] ||
  e2e_fail "the second copy's line on standard error: $(cat -v "$E2E_SCRATCH/second.err")"

# The journal's commands keep away from the run as well.
for option in --undo --history --forget; do
  (cd "$dir" && timeout 20 "$E2E_PROGRAM" "$option" </dev/null >"$E2E_SCRATCH/journal.out" 2>"$E2E_SCRATCH/journal.err")
  status=$?
  [ "$status" = 1 ] || e2e_fail "$option while a run holds the directory: status $status, not 1"
  [ -s "$E2E_SCRATCH/journal.out" ] && e2e_fail "$option wrote to standard output: $(cat -v "$E2E_SCRATCH/journal.out")"
  [ "$(cat "$E2E_SCRATCH/journal.err")" = "palverin: a run of palverin is working in this ledger directory; nothing was changed" ] ||
    e2e_fail "$option while a run holds the directory: $(cat -v "$E2E_SCRATCH/journal.err")"
done

after=$(snapshot)
if [ "$before" != "$after" ]; then
  diff <(echo "$before") <(echo "$after") >&2
  e2e_fail "the second copy changed the ledger directory"
fi

# The first copy goes on as if nothing had happened.
e2e_expect_row 7 "$E2E_BASE_PROMPT" "the first copy still at its prompt"
e2e_keys Enter
e2e_wait_for "TO RUN AGAIN, SIMPLY TYPE PALVERIN AT LEDGER SUBDIRECTORY."
sleep 0.3
e2e_keys x
status=$(e2e_wait_exit 10) || exit 1
[ "$status" = 0 ] || e2e_fail "the first copy's exit status is $status, not 0"

# Once the first copy has gone, the directory is free again.
printf '\033\r' >"$E2E_SCRATCH/keys"
(cd "$dir" && timeout 20 setsid -w "$E2E_PROGRAM" <"$E2E_SCRATCH/keys" >"$out" 2>&1)
status=$?
[ "$status" = 0 ] || e2e_fail "a copy after the first has ended: status $status, output $(cat -v "$out")"

e2e_pass
