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

# A journal that is not this program's to change: another program's, a later
# version's (its first line, checksum or not), or damaged. Every command that
# would change or remove it refuses, naming its line, and changes nothing.
advice="palverin: move LEDGER.JNL aside by hand (rename it) to start a new journal; the passes it records cannot be undone without it"
later="palverin: use the palverin that wrote it, or move LEDGER.JNL aside by hand; the passes it records cannot be undone without it"
for header in 'JOURNAL ledgerfix 2 0123456789abcdef' 'JOURNAL palverin 4 0123456789abcdef'; do
  dir=$(e2e_scratch_dir "foreign-${header:8:9}")
  cp -r "$examples/." "$dir"
  printf '101 123\n' >"$E2E_SCRATCH/plan.txt"
  (cd "$dir" && timeout 20 setsid -w "$E2E_PROGRAM" --plan "$E2E_SCRATCH/plan.txt" </dev/null >/dev/null 2>&1) ||
    e2e_fail "the first pass failed"
  [ -n "$(ls -A "$dir/LEDGER.UND")" ] || e2e_fail "the first pass kept no file"
  { printf '%s\n' "$header"; tail -n +2 "$dir/LEDGER.JNL"; } >"$E2E_SCRATCH/journal"
  cp "$E2E_SCRATCH/journal" "$dir/LEDGER.JNL"
  case "$header" in
    *ledgerfix*) said="palverin: LEDGER.JNL:1: written by ledgerfix, not by palverin; nothing was changed"$'\n'"$advice" ;;
    *) said="palverin: LEDGER.JNL:1: written by a later palverin (journal version 4; this one reads up to 3); nothing was changed"$'\n'"$later" ;;
  esac
  (cd "$dir" && ls -lR --time-style=full-iso . >"$E2E_SCRATCH/before")
  for command in "--forget --yes" "--undo" "--undo --to 0" "--redo 1" "--plan $E2E_SCRATCH/plan.txt"; do
    # shellcheck disable=SC2086 # the command's words
    err=$(cd "$dir" && timeout 20 setsid -w "$E2E_PROGRAM" $command </dev/null 2>&1 >/dev/null)
    status=$?
    [ "$status" = 1 ] || e2e_fail "$header, $command: status $status; $err"
    [ "$err" = "$said" ] || e2e_fail "$header, $command: $err"
  done
  (cd "$dir" && ls -lR --time-style=full-iso . >"$E2E_SCRATCH/after")
  cmp -s "$E2E_SCRATCH/before" "$E2E_SCRATCH/after" || e2e_fail "$header: the directory changed: $(diff "$E2E_SCRATCH/before" "$E2E_SCRATCH/after")"
  cmp -s "$dir/LEDGER.JNL" "$E2E_SCRATCH/journal" || e2e_fail "$header: LEDGER.JNL changed"
done

e2e_pass
