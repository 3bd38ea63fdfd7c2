#!/bin/bash
# What a suggested group rests on, on the review screen: the score beside the
# tier, the words that did not agree exactly in the rule under the title, and
# the letters that differ shown in reverse video in the members' texts.
#
# usage: review_reasons_test.sh BUILD_DIR

set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
e2e_init "$1"

dir=$(e2e_scratch_dir reasons)
# One account typed twice, a slip in its surname and a street missing from the
# second text; the others are there so that the words have their frequencies.
{
  printf '%05d%-40s\r\n' 101 "ZELBARTON MARGARET 14 ELM ROW ASHFORD"
  printf '%05d%-40s\r\n' 102 "ZELBARTN MARGARET ASHFORD"
  printf '%05d%-40s\r\n' 103 "SMITH JOHN 2 MILL LANE DORSET"
  printf '%05d%-40s\r\n' 104 "JONES MARY 9 HIGH STREET CAMDEN"
} >"$dir/LEDGER.NDX"

e2e_start "$dir" -- /bin/bash -c 'exec "$0" --review 2>/dev/null' "$E2E_PROGRAM"
e2e_wait_for "GROUP 1 OF 1" || e2e_fail "the review's group"
row2=$(e2e_row 2)
[[ "$row2" =~ ^(SURE|CHECK\ THESE)\ -?[0-9]+\.[0-9]\ \ +WORDS\ SCORED\ AS\ AGREEING|^(SURE|CHECK\ THESE)\ -?[0-9]+\.[0-9]\ \ +A\ SLIP ]] ||
  e2e_fail "no score beside the tier: $row2"
row3=$(e2e_row 3)
[[ "$row3" == "-- "*"ZELBARTON~ZELBARTN SLIP"*"+14 ELM ROW MISSING"*" ---"* ||
  "$row3" == "-- "*"ZELBARTN~ZELBARTON SLIP"*"+14 ELM ROW MISSING"*" ---"* ]] ||
  e2e_fail "what the group rests on: $row3"
# The O that ZELBARTN lacks and the street it lacks, in reverse video (SGR 7),
# once the pointer (its own row in reverse video) is on the other member.
e2e_keys Down
for _ in $(seq 50); do
  styled=$(e2e_tmux capture-pane -p -e -t "$E2E_PANE" | sed -n 4p)
  [[ "$styled" == *$'\e['*"7m14"* ]] && break
  sleep 0.1
done
[[ "$styled" == *"ZELBART"$'\e['*"7m"O$'\e['*"NMARGARET"* || "$styled" == *"ZELBART"$'\e['*"7mO"* ]] ||
  e2e_fail "the differing letter is not marked: $(printf '%q' "$styled")"
[[ "$styled" == *$'\e['*"7m14"* ]] || e2e_fail "the missing words are not marked: $(printf '%q' "$styled")"
e2e_keys Escape
e2e_stop
e2e_pass
