#!/bin/bash
# A duplicate whose data file name the name rules refuse, typed with no
# terminal: it is passed over without a word, the pass merges the duplicate
# after it, and the run ends as usual (status 0).
#
# usage: refused_name_test.sh BUILD_DIR

set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
e2e_init "$1"

for typed in 000002 '2*' '2?' '2<'; do
  dir=$(e2e_scratch_dir "refused-$(printf '%s' "$typed" | od -An -tx1 | tr -d ' ')")
  printf '00001ONE\r\n00002TWO\r\n00003THREE\r\n' >"$dir/LEDGER.NDX"
  printf 'THREE 1\r\n' >"$dir/LED00003.DAT"
  # Esc at the printer prompt, base 1, the refused duplicate, duplicate 3, the
  # empty entry, a key after the pass, the empty base, a key at the end.
  (cd "$dir" && printf '\0331\r%s\r3\r\rx\rx' "$typed" | timeout 20 setsid -w "$E2E_PROGRAM" \
    >"$E2E_SCRATCH/stdout" 2>"$E2E_SCRATCH/stderr")
  status=$?
  [ "$status" = 0 ] || e2e_fail "$typed: exit status $status, not 0; stderr: $(cat "$E2E_SCRATCH/stderr")"
  [ -s "$E2E_SCRATCH/stderr" ] && e2e_fail "$typed: standard error holds: $(cat "$E2E_SCRATCH/stderr")"
  [ "$(cat "$dir/LED00001.DAT")" = "THREE 1"$'\r' ] || e2e_fail "$typed: 3 was not merged into 1"
  [ -e "$dir/LED00003.DAT" ] && e2e_fail "$typed: LED00003.DAT is still there"
  grep -aq '^00003  *'$'\r''$' "$dir/LEDGER.NDX" || e2e_fail "$typed: the entry of 00003 was not blanked"
done

e2e_pass
