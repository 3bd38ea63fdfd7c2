#!/bin/bash
# The review of the suggestions on the screen: groups accepted, rejected and
# trimmed, a base moved, the plan written, the review left and resumed with
# its decisions, and the plan it wrote then run; a break, Esc and SIGTERM
# during a review write nothing.
#
# usage: review_test.sh BUILD_DIR

set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
e2e_init "$1"
examples=$(cd "$here/../../examples/ledgers" && pwd)

# The review in DIR with its standard error to ERRFILE.
start_review() {
  e2e_start "$1" -- /bin/bash -c 'exec "$0" --review 2>"$1"' "$E2E_PROGRAM" "$2"
}

# The plan's merge lines, numbers only.
merge_lines() { grep -v '^#' "$1" | grep -v '^$' | sed 's/  #.*//'; }

dir=$(e2e_scratch_dir review)
cp -r "$examples/." "$dir"

# --- the first sitting: three groups decided, the plan written ------------------
start_review "$dir" "$E2E_SCRATCH/err1"
e2e_wait_for "GROUP 1 OF 6" || e2e_fail "the review's first group"
e2e_expect_row 2 "SURE         SAME TEXT                                               NOT DECIDED"
e2e_expect_row 25 "Y ACCEPT  N REJECT  SPACE OUT/IN  B BASE  PGDN NEXT  W WRITE  ESC LEAVE  ? HELP"
row4=$(e2e_row 4)
[[ "$row4" == *"1 BASE 00101 ABERNATHY, MARGARET  14 ELM ROW "*"4 LINES     192 BYTES" ]] ||
  e2e_fail "the base's row: $row4"
e2e_expect_on_screen "          13-MAR-1993  INVOICE   LEDGER 00101     854.19" "the base's first line"
# 789 taken out by its digit (the pointer follows), 123 made the base (the
# pointer moved up to it), accepted.
e2e_keys 4
e2e_wait_for "4 OUT  00789" || e2e_fail "789 taken out"
e2e_keys Up Up B
e2e_wait_for "2 BASE 00123" || e2e_fail "123 made the base"
e2e_keys Enter
e2e_wait_for "GROUP 2 OF 6" || e2e_fail "accepting moves on"
e2e_keys n
e2e_wait_for "GROUP 3 OF 6" || e2e_fail "rejecting moves on"
e2e_keys y
e2e_wait_for "2 ACCEPTED  1 REJECTED  3 TO DECIDE" || e2e_fail "the counts after three decisions"
e2e_keys w
status=$(e2e_wait_exit) || exit 1
[ "$status" = 0 ] || e2e_fail "writing the plan: exit status $status"
grep -q "wrote the plan LEDGER.PLN (2 accepted, 1 rejected, 3 not decided)" "$E2E_SCRATCH/err1" ||
  e2e_fail "the review's last word: $(cat "$E2E_SCRATCH/err1")"
[ "$(merge_lines "$dir/LEDGER.PLN")" = $'00123 00101 00456\n00103 00132' ] ||
  e2e_fail "the plan's lines: $(merge_lines "$dir/LEDGER.PLN")"
grep -qx "# rejected 00107 00130 00790" "$dir/LEDGER.PLN" || e2e_fail "the rejected group is not noted"
[ "$(grep -x -A1 '# Sure' "$dir/LEDGER.PLN" | sed 's/  #.*//')" = $'# Sure\n00123 00101 00456' ] ||
  e2e_fail "the accepted groups are not under their tier's title as --suggest writes it"
[ "$(cd "$dir" && sha1sum ./LED0* ./LEDGER.NDX ./LEDGER.DAT)" = "$(cd "$examples" && sha1sum ./LED0* ./LEDGER.NDX ./LEDGER.DAT)" ] ||
  e2e_fail "the review changed a ledger file"
e2e_stop

# --- resumed: the decisions come back, one more group, written over -------------
start_review "$dir" "$E2E_SCRATCH/err2"
e2e_wait_for "GROUP 4 OF 6" || e2e_fail "the resumed review does not start at the first open group"
e2e_expect_on_screen "2 ACCEPTED  1 REJECTED  3 TO DECIDE" "the counts read back"
e2e_keys P P P
e2e_wait_for "GROUP 1 OF 6" || e2e_fail "back to the first group"
e2e_expect_on_screen "2 BASE 00123" "the moved base read back"
e2e_expect_on_screen "4 OUT  00789" "the trimmed member read back"
e2e_expect_row 2 "SURE         SAME TEXT                                                  ACCEPTED"
e2e_keys Right
e2e_wait_for "REJECTED" || e2e_fail "group 2 read back as rejected"
e2e_keys Right Right
e2e_wait_for "GROUP 4 OF 6" || e2e_fail "on to group 4"
e2e_keys Enter w
e2e_wait_for "LEDGER.PLN IS THERE ALREADY. WRITE OVER IT? (Y/N)" || e2e_fail "no question before writing over"
e2e_keys y
status=$(e2e_wait_exit) || exit 1
[ "$status" = 0 ] || e2e_fail "the second write: exit status $status"
[ "$(merge_lines "$dir/LEDGER.PLN")" = $'00123 00101 00456\n00103 00132\n00106 00128' ] ||
  e2e_fail "the resumed plan's lines: $(merge_lines "$dir/LEDGER.PLN")"
e2e_stop

# --- the plan it wrote: a dry run first, which changes nothing, then the run -------
before=$(cd "$dir" && ls; sha1sum ./* | sort)
dry=$(cd "$dir" && "$E2E_PROGRAM" --plan LEDGER.PLN --dry-run </dev/null 2>&1) || e2e_fail "the dry run: $dry"
[ "$(cd "$dir" && ls; sha1sum ./* | sort)" = "$before" ] || e2e_fail "the dry run changed the directory"
[[ "$dry" == "line "*": base 00123  ABERNATHY, MARGARET  14 ELM ROW"* ]] || e2e_fail "the dry run: $dry"
[[ "$dry" == *$'\n''total: 3 passes, 4 duplicates (0 without a data file), '*" to append; nothing was changed" ]] ||
  e2e_fail "the dry run's total: $dry"
(cd "$dir" && timeout 20 setsid -w "$E2E_PROGRAM" --plan LEDGER.PLN </dev/null >/dev/null 2>"$E2E_SCRATCH/run.err")
status=$?
[ "$status" = 0 ] || e2e_fail "the reviewed plan's run: $status; $(cat "$E2E_SCRATCH/run.err")"
grep -q "3 of 3 lines done" "$E2E_SCRATCH/run.err" || e2e_fail "the plan run's summary: $(cat "$E2E_SCRATCH/run.err")"
cat "$examples/LED00123.DAT" "$examples/LED00101.DAT" "$examples/LED00456.DAT" >"$E2E_SCRATCH/123"
cmp -s "$dir/LED00123.DAT" "$E2E_SCRATCH/123" || e2e_fail "LED00123.DAT is not 123, 101, 456"
for gone in LED00101.DAT LED00456.DAT LED00132.DAT LED00128.DAT; do
  [ -e "$dir/$gone" ] && e2e_fail "$gone was not merged"
done
for kept in LED00789.DAT LED00130.DAT LED00790.DAT LED00107.DAT; do
  cmp -s "$dir/$kept" "$examples/$kept" || e2e_fail "$kept changed though it was left out"
done

# --- and taken back: the middle pass alone, then the rest ----------------------------
(cd "$dir" && "$E2E_PROGRAM" --undo 2 </dev/null >/dev/null 2>&1) || e2e_fail "--undo 2"
for back in LED00103.DAT LED00132.DAT; do
  cmp -s "$dir/$back" "$examples/$back" || e2e_fail "$back is not as before pass 2 after --undo 2"
done
[ -e "$dir/LED00101.DAT" ] && e2e_fail "--undo 2 took back pass 1 too"
states=$(cd "$dir" && "$E2E_PROGRAM" --history --json </dev/null |
  python3 -c 'import json, sys; print(" ".join(json.loads(l)["state"] for l in sys.stdin))')
[ "$states" = "complete undone complete" ] || e2e_fail "--history --json after --undo 2: $states"
(cd "$dir" && "$E2E_PROGRAM" --undo --to 0 </dev/null >/dev/null 2>&1) || e2e_fail "--undo --to 0"
[ "$(cd "$dir" && sha1sum ./LED0* ./LEDGER.NDX)" = "$(cd "$examples" && sha1sum ./LED0* && cd "$dir" && sha1sum ./LEDGER.NEW | sed 's/NEW/NDX/')" ] ||
  e2e_fail "--undo --to 0 did not give every ledger file back"

# --- leaving without writing: the break, Esc with its question, SIGTERM ----------
for ending in break esc term; do
  dir=$(e2e_scratch_dir "leave-$ending")
  cp -r "$examples/." "$dir"
  before=$(cd "$dir" && ls; sha1sum ./* | sort)
  start_review "$dir" "$E2E_SCRATCH/err-$ending"
  e2e_wait_for "GROUP 1 OF 6" || e2e_fail "$ending: no review"
  e2e_keys Enter
  e2e_wait_for "1 ACCEPTED" || e2e_fail "$ending: no accept"
  expected=0
  case $ending in
    break) e2e_keys C-M-c ;;
    esc)
      e2e_keys Escape
      e2e_wait_for "LEAVE WITHOUT WRITING THE PLAN? (Y/N)" || e2e_fail "Esc asks nothing after an accept"
      e2e_keys y
      ;;
    term)
      kill -TERM "$(e2e_program_pid)"
      expected=1
      ;;
  esac
  status=$(e2e_wait_exit) || exit 1
  [ "$status" = "$expected" ] || e2e_fail "$ending: exit status $status"
  [ "$(cd "$dir" && ls; sha1sum ./* | sort)" = "$before" ] || e2e_fail "$ending: something was written"
  grep -q "nothing was written" "$E2E_SCRATCH/err-$ending" || e2e_fail "$ending: $(cat "$E2E_SCRATCH/err-$ending")"
  e2e_stop
done

# --- an earlier plan that is no readable regular file: refused as --plan refuses
# it, before any screen, with no wait on a FIFO nobody writes or a device
# without end, and nothing written -------------------------------------------
dir=$(e2e_scratch_dir unreadable)
cp -r "$examples/." "$dir"
mkfifo "$E2E_SCRATCH/review.fifo"
mkdir "$E2E_SCRATCH/review.d"
truncate -s $((16 * 1024 * 1024 + 1)) "$E2E_SCRATCH/review-huge.pln"
# The directory's names and its regular files' contents (a FIFO is not read).
snapshot() { (cd "$dir" && ls && find . -maxdepth 1 -type f -exec sha1sum {} + | sort); }
before=$(snapshot)
refused() {
  local shown="$1" expected="$2" err status
  shift 2
  err=$(cd "$dir" && timeout 10 setsid -w "$E2E_PROGRAM" --review "$@" </dev/null 2>&1 >/dev/null)
  status=$?
  [ "$status" = 1 ] || e2e_fail "review of $shown: exit status $status, not 1 ($err)"
  [ "$err" = "palverin: $shown: $expected" ] || e2e_fail "review of $shown: [$err], not [$expected]"
  [ "$(snapshot)" = "$before" ] || e2e_fail "review of $shown wrote something"
}
refused /dev/zero 'not a regular file' /dev/zero
refused "$E2E_SCRATCH/review.fifo" 'not a regular file' "$E2E_SCRATCH/review.fifo"
refused "$E2E_SCRATCH/review.d" 'Is a directory' "$E2E_SCRATCH/review.d"
refused "$E2E_SCRATCH/review-huge.pln" 'too large for a plan' "$E2E_SCRATCH/review-huge.pln"
# The same for LEDGER.PLN in the ledger directory.
mkfifo "$dir/LEDGER.PLN"
before=$(snapshot)
refused LEDGER.PLN 'not a regular file'
rm "$dir/LEDGER.PLN" && truncate -s $((16 * 1024 * 1024 + 1)) "$dir/LEDGER.PLN"
before=$(snapshot)
refused LEDGER.PLN 'too large for a plan'

e2e_pass
