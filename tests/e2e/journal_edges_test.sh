#!/bin/bash
# The undo folder and the journal at their edges, through the real program:
# LEDGER.UND a link to a directory elsewhere refuses the pass and sends
# nothing there; --history and --forget say what stands under their names.
#
# usage: journal_edges_test.sh BUILD_DIR

set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
e2e_init "$1"
examples=$(cd "$here/../../examples/ledgers" && pwd)

dir=$(e2e_scratch_dir link)
cp -r "$examples/." "$dir"
mkdir "$E2E_SCRATCH/outside"
ln -s "$E2E_SCRATCH/outside" "$dir/LEDGER.UND"
printf '101 123 456\n' >"$E2E_SCRATCH/plan.txt"
(cd "$dir" && timeout 20 setsid -w "$E2E_PROGRAM" --plan "$E2E_SCRATCH/plan.txt" </dev/null \
  >/dev/null 2>"$E2E_SCRATCH/stderr")
status=$?
[ "$status" = 1 ] || e2e_fail "a pass through a linked folder: status $status; $(cat "$E2E_SCRATCH/stderr")"
grep -qF 'plan.txt:1: the pass was not done: Path/File access error' "$E2E_SCRATCH/stderr" ||
  e2e_fail "the refused line is not named: $(cat "$E2E_SCRATCH/stderr")"
[ -z "$(ls -A "$E2E_SCRATCH/outside")" ] || e2e_fail "files were moved through the link: $(ls "$E2E_SCRATCH/outside")"
for name in LED00101.DAT LED00123.DAT LED00456.DAT; do
  cmp -s "$examples/$name" "$dir/$name" || e2e_fail "$name changed by a refused pass"
done
err=$(cd "$dir" && "$E2E_PROGRAM" --history </dev/null 2>&1 >/dev/null)
[ "$?" = 1 ] && [ "$err" = "palverin: LEDGER.UND: Path/File access error" ] || e2e_fail "--history: $err"
err=$(cd "$dir" && "$E2E_PROGRAM" --forget </dev/null 2>&1 >/dev/null)
[ "$?" = 1 ] || e2e_fail "--forget through a linked folder: $err"
[ -L "$dir/LEDGER.UND" ] || e2e_fail "--forget removed the link"

dir=$(e2e_scratch_dir journal-directory)
cp -r "$examples/." "$dir"
mkdir "$dir/LEDGER.JNL"
err=$(cd "$dir" && "$E2E_PROGRAM" --forget </dev/null 2>&1 >/dev/null)
[ "$?" = 1 ] && [ "$err" = "palverin: LEDGER.JNL: a directory is there, not a journal; nothing was changed" ] ||
  e2e_fail "--forget with LEDGER.JNL a directory: $err"
[ -d "$dir/LEDGER.JNL" ] || e2e_fail "--forget removed the directory"

e2e_pass
