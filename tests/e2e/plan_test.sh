#!/bin/bash
# Merge plans end to end: --suggest on the sample ledgers changes no file and
# creates no LEDGER.DAT; a two-line plan runs headless with every file checked
# afterwards; each kind of bad plan is refused with its line number, exit
# status 2 and nothing touched; a plan runs to its end in a terminal.
#
# usage: plan_test.sh BUILD_DIR

set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
e2e_init "$1"
examples=$(cd "$here/../../examples/ledgers" && pwd)


# --suggest: the plan on standard output, nothing on disk changed.
dir=$(e2e_scratch_dir suggest)
cp -r "$examples/." "$dir"
before=$(e2e_snapshot "$dir" --times)
plan=$( (cd "$dir" && "$E2E_PROGRAM" --suggest) ) || e2e_fail "--suggest failed"
[ "$(e2e_snapshot "$dir" --times)" = "$before" ] || e2e_fail "--suggest changed the ledger directory"
numbers=$(echo "$plan" | grep -v '^#' | grep -v '^$' | sed 's/  #.*//')
expected='00101 00123 00456 00789
00107 00130 00790
00103 00132
00106 00128
00111 00791
00112 00135'
[ "$numbers" = "$expected" ] || e2e_fail "--suggest groups: $numbers"
echo "$plan" | grep -q '^00101 00123 00456 00789  # ABERNATHY, MARGARET  14 ELM ROW | ' ||
  e2e_fail "a plan line does not end in its texts after two blanks and #"

rm "$dir/LEDGER.DAT"
(cd "$dir" && "$E2E_PROGRAM" --suggest >/dev/null) || e2e_fail "--suggest without LEDGER.DAT failed"
[ -e "$dir/LEDGER.DAT" ] && e2e_fail "--suggest created LEDGER.DAT"

# A two-line plan, headless: both passes merged, nothing printed.
dir=$(e2e_scratch_dir headless)
cp -r "$examples/." "$dir"
printf '# two passes\n101 123 456   # ABERNATHY\n\n107 00790\n' >"$E2E_SCRATCH/plan.txt"
(cd "$dir" && PALVERIN_PRINTER="$E2E_SCRATCH/PRINTER.OUT" timeout 20 setsid -w "$E2E_PROGRAM" \
  --plan "$E2E_SCRATCH/plan.txt" </dev/null >"$E2E_SCRATCH/stdout" 2>"$E2E_SCRATCH/stderr")
status=$?
[ "$status" = 0 ] || e2e_fail "plan run: exit status $status; stderr: $(cat "$E2E_SCRATCH/stderr")"
[ -s "$E2E_SCRATCH/stdout" ] && e2e_fail "plan run wrote to standard output: $(cat -v "$E2E_SCRATCH/stdout")"
[ -e "$E2E_SCRATCH/PRINTER.OUT" ] && e2e_fail "the plan run printed the listing"
for gone in LED00123.DAT LED00456.DAT LED00790.DAT; do
  [ -e "$dir/$gone" ] && e2e_fail "$gone was not deleted"
done
cat "$examples/LED00101.DAT" "$examples/LED00123.DAT" "$examples/LED00456.DAT" >"$E2E_SCRATCH/101"
cmp -s "$dir/LED00101.DAT" "$E2E_SCRATCH/101" || e2e_fail "LED00101.DAT is not 101, 123, 456"
cat "$examples/LED00107.DAT" "$examples/LED00790.DAT" >"$E2E_SCRATCH/107"
cmp -s "$dir/LED00107.DAT" "$E2E_SCRATCH/107" || e2e_fail "LED00107.DAT is not 107, 790"
for kept in LED00789.DAT LED00130.DAT LED00102.DAT; do
  cmp -s "$dir/$kept" "$examples/$kept" || e2e_fail "$kept changed"
done
cmp -s "$dir/LEDGER.OLD" "$examples/LEDGER.NDX" || e2e_fail "LEDGER.OLD is not the original index"
blank40=$(printf '%40s' '')
while IFS= read -r line || [ -n "$line" ]; do
  line=${line%$'\r'}
  case "$line" in
    00123* | 00456* | 00790*) printf '%s%s\r\n' "${line:0:5}" "$blank40" ;;
    *) printf '%-45s\r\n' "$line" ;;
  esac
done <"$examples/LEDGER.NDX" >"$E2E_SCRATCH/index"
cmp -s "$dir/LEDGER.NDX" "$E2E_SCRATCH/index" ||
  e2e_fail "LEDGER.NDX is not the padded index with 00123, 00456 and 00790 blanked"

# Bad plans: every problem on standard error with its line number, status 2,
# the directory exactly as it was (no LEDGER.DAT created, no preparation).
dir=$(e2e_scratch_dir refused)
cp -r "$examples/." "$dir"
rm "$dir/LEDGER.DAT"
before=$(e2e_snapshot "$dir" --times)
refuse() {
  local plan="$1" expected="$2" err status
  printf "$plan" >"$E2E_SCRATCH/bad.txt"
  err=$(cd "$dir" && timeout 20 setsid -w "$E2E_PROGRAM" --plan "$E2E_SCRATCH/bad.txt" </dev/null 2>&1 >/dev/null)
  status=$?
  [ "$status" = 2 ] || e2e_fail "plan [$plan]: exit status $status, not 2"
  echo "$err" | grep -qF -- "bad.txt:$expected" || e2e_fail "plan [$plan]: no [$expected] in: $err"
  [ "$(e2e_snapshot "$dir" --times)" = "$before" ] || e2e_fail "plan [$plan] touched the ledger directory"
}
refuse '101 123\n\n555 456\n' '3: 555 (00555) is not a ledger number of the index'
refuse '101 123\n107 123\n' '2: 123 is already a duplicate in line 1'
refuse '101 123\n123 456\n' '1: 123 is the base of line 2'
refuse '101 456 101\n' '1: 101 is this line'"'"'s base'
refuse '101 456 456\n' '1: 456 stands twice in this line'
refuse '101 12;4\n' '1: 12;4 holds a character a file name cannot hold'
refuse '101 000101\n' '1: 000101 is longer than 5 characters'
refuse '101 00000\n' '1: 00000 reads as 0, which would end the list of duplicates'
refuse '101 1E999\n' '1: 1E999 is too large a number'
refuse "101$(for n in 102 103 104 105 106 107 108 109 110 111 112 113 114 115 116 117 118 119 120 124; do printf ' %s' $n; done)\n" \
  '1: 20 duplicates: a pass takes at most 19'
# Every problem of a plan is reported, not only the first.
printf '101 555\n107 666\n' >"$E2E_SCRATCH/bad.txt"
err=$(cd "$dir" && "$E2E_PROGRAM" --plan "$E2E_SCRATCH/bad.txt" 2>&1 >/dev/null)
[ "$(echo "$err" | grep -c 'is not a ledger number')" = 2 ] || e2e_fail "not every problem reported: $err"

# A plan quoted in a message never reaches the terminal raw: control bytes
# and bytes from 0x80 on are escaped.
printf '101 1\033[2J\007\n107 \303\251\n' >"$E2E_SCRATCH/bad.txt"
err=$(cd "$dir" && "$E2E_PROGRAM" --plan "$E2E_SCRATCH/bad.txt" 2>&1 >/dev/null)
echo "$err" | grep -qF 'bad.txt:1: 1\x1b[2J\x07 is longer than 5 characters' ||
  e2e_fail "control bytes not escaped: $(printf '%s' "$err" | cat -v)"
echo "$err" | grep -qF 'bad.txt:2: \xc3\xa9' || e2e_fail "bytes from 0x80 on not escaped: $(printf '%s' "$err" | cat -v)"
printf '%s' "$err" | LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x80-\xff]' && e2e_fail "a raw byte in: $(printf '%s' "$err" | cat -v)"

# Plans that are no readable regular file: named, status 2, nothing touched,
# and no wait on a FIFO nobody writes or a device without end.
mkfifo "$E2E_SCRATCH/fifo"
mkdir "$E2E_SCRATCH/plans.d"
truncate -s $((16 * 1024 * 1024 + 1)) "$E2E_SCRATCH/huge.txt"
unreadable() {
  local plan="$1" expected="$2" err status
  err=$(cd "$dir" && timeout 10 setsid -w "$E2E_PROGRAM" --plan "$plan" </dev/null 2>&1 >/dev/null)
  status=$?
  [ "$status" = 2 ] || e2e_fail "plan $plan: exit status $status, not 2 ($err)"
  [ "$err" = "palverin: $plan: $expected" ] || e2e_fail "plan $plan: [$err], not [$expected]"
  [ "$(e2e_snapshot "$dir" --times)" = "$before" ] || e2e_fail "plan $plan touched the ledger directory"
}
unreadable /dev/zero 'not a regular file'
unreadable "$E2E_SCRATCH/fifo" 'not a regular file'
unreadable "$E2E_SCRATCH/plans.d" 'Is a directory'
unreadable "$E2E_SCRATCH/missing.txt" 'No such file or directory'
unreadable "$E2E_SCRATCH/huge.txt" 'too large for a plan'

# "-" is standard input; a pass refused (the base's data file is a directory)
# ends the run with status 1 and names its line, and the file and the host's
# reason, once the run is over.
dir=$(e2e_scratch_dir refused-pass)
cp -r "$examples/." "$dir"
rm "$dir/LED00107.DAT" && mkdir "$dir/LED00107.DAT"
printf '101 123\n# the next one is refused\n107 790\n' |
  (cd "$dir" && timeout 20 setsid -w "$E2E_PROGRAM" --plan - >"$E2E_SCRATCH/stdout" 2>"$E2E_SCRATCH/stderr")
status=$?
[ "$status" = 1 ] || e2e_fail "plan with a refused pass: exit status $status; stderr: $(cat "$E2E_SCRATCH/stderr")"
grep -qxF "palverin: -:3: the pass was not done: Path/File access error ($dir/LED00107.DAT: not a regular file, or marked read-only)" "$E2E_SCRATCH/stderr" ||
  e2e_fail "the refused line is not named: $(cat "$E2E_SCRATCH/stderr")"
grep -qF 'palverin: -:1:' "$E2E_SCRATCH/stderr" && e2e_fail "the done line is named: $(cat "$E2E_SCRATCH/stderr")"
[ -e "$dir/LED00123.DAT" ] && e2e_fail "the plan from standard input did not merge 123"
cmp -s "$dir/LED00790.DAT" "$examples/LED00790.DAT" || e2e_fail "LED00790.DAT changed by a refused pass"

# In a terminal: the plan is typed at the prompts and the run ends by itself.
dir=$(e2e_scratch_dir terminal)
cp -r "$examples/." "$dir"
printf '101 789\n' >"$E2E_SCRATCH/plan.txt"
e2e_start "$dir" PALVERIN_PRINTER="$E2E_SCRATCH/PRINTER.TTY" -- "$E2E_PROGRAM" --plan "$E2E_SCRATCH/plan.txt"
status=$(e2e_wait_exit 20) || exit 1
[ "$status" = 0 ] || e2e_fail "terminal plan run: exit status $status"
e2e_final_screen | grep -qF "PROGRAM EXECUTION HAS BEEN TERMINATED. HIT ANY KEY." ||
  e2e_fail "the terminal run did not end with the termination texts"
[ -e "$dir/LED00789.DAT" ] && e2e_fail "the terminal run did not merge 789"

e2e_pass
