#!/bin/bash
# Undo as the operator works it, through the real program: --undo N --dry-run
# changes nothing and says what the undo then does; --redo N --dry-run
# changes nothing; --redo N gives the ledger files the bytes of the pass's
# first run and is refused a second time, or once later passes took its
# files; --forget asks at a terminal and needs --yes without one.
#
# usage: undo_redo_test.sh BUILD_DIR

set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
e2e_init "$1"
examples=$(cd "$here/../../examples/ledgers" && pwd)

# The ledger files alone: the index and the data files.
ledger_bytes() {
  (cd "$1" && sha1sum LEDGER.NDX LED0*.DAT)
}
palverin_in() {  # DIR ARGS...: the program there, without a terminal
  local dir=$1
  shift
  (cd "$dir" && timeout 20 setsid -w "$E2E_PROGRAM" "$@" </dev/null >"$E2E_SCRATCH/stdout" 2>"$E2E_SCRATCH/stderr")
}

dir=$(e2e_scratch_dir redo)
cp -r "$examples/." "$dir"
printf '101 123 456\n107 790\n103 132\n' >"$E2E_SCRATCH/plan.txt"
palverin_in "$dir" --plan "$E2E_SCRATCH/plan.txt" || e2e_fail "the plan run: $(cat "$E2E_SCRATCH/stderr")"
first=$(ledger_bytes "$dir")

before=$(e2e_snapshot "$dir")
palverin_in "$dir" --undo 2 --dry-run || e2e_fail "--undo 2 --dry-run: $(cat "$E2E_SCRATCH/stderr")"
[ "$(e2e_snapshot "$dir")" = "$before" ] || e2e_fail "the dry run changed the ledger directory"
dry=$(cat "$E2E_SCRATCH/stdout")
palverin_in "$dir" --undo 2 || e2e_fail "--undo 2: $(cat "$E2E_SCRATCH/stderr")"
done=$(cat "$E2E_SCRATCH/stdout")
grep -q '^Would undo pass 2 of .*: base 00107$' <<<"$dry" || e2e_fail "the dry run says: $dry"
[ "$(sed -n 's/^Would undo/Undid/p' <<<"$dry")" = "$(head -n 1 <<<"$done")" ] ||
  e2e_fail "the dry run [$dry] is not the undo [$done]"
[ "$(tail -n 1 <<<"$dry")" = "A dry run: nothing was changed." ] || e2e_fail "the dry run's last line: $dry"

before=$(e2e_snapshot "$dir")
palverin_in "$dir" --redo 2 --dry-run || e2e_fail "--redo 2 --dry-run: $(cat "$E2E_SCRATCH/stderr")"
[ "$(e2e_snapshot "$dir")" = "$before" ] || e2e_fail "--redo 2 --dry-run changed the ledger directory"
grep -q '^  + 00790 ' "$E2E_SCRATCH/stdout" || e2e_fail "--redo 2 --dry-run says: $(cat "$E2E_SCRATCH/stdout")"
palverin_in "$dir" --redo 2 || e2e_fail "--redo 2: $(cat "$E2E_SCRATCH/stderr")"
[ "$(ledger_bytes "$dir")" = "$first" ] || e2e_fail "--redo 2 did not give back the bytes of pass 2"
grep -qF '1 of 1 line done (pass 4)' "$E2E_SCRATCH/stderr" || e2e_fail "--redo 2 says: $(cat "$E2E_SCRATCH/stderr")"

for refused in "2:pass 2 was run again already, as pass 4 (palverin --undo 4 takes that back)" \
  "1:pass 1 is not undone; only an undone pass can be run again" "9:there is no pass 9 in the journal"; do
  before=$(e2e_snapshot "$dir")
  palverin_in "$dir" --redo "${refused%%:*}"
  status=$?
  [ "$status" = 1 ] && [ "$(cat "$E2E_SCRATCH/stderr")" = "palverin: ${refused#*:}" ] ||
    e2e_fail "--redo ${refused%%:*}: status $status, $(cat "$E2E_SCRATCH/stderr")"
  [ "$(e2e_snapshot "$dir")" = "$before" ] || e2e_fail "a refused --redo ${refused%%:*} changed files"
done

# --forget: without a terminal only with --yes; at one, after a yes.
before=$(e2e_snapshot "$dir")
palverin_in "$dir" --forget
status=$?
[ "$status" = 1 ] || e2e_fail "--forget without a terminal: status $status"
grep -qF 'palverin: --forget would remove LEDGER.JNL (4 passes, ' "$E2E_SCRATCH/stderr" &&
  grep -qF 'run palverin --forget --yes' "$E2E_SCRATCH/stderr" || e2e_fail "--forget says: $(cat "$E2E_SCRATCH/stderr")"
[ "$(e2e_snapshot "$dir")" = "$before" ] || e2e_fail "--forget without a terminal changed files"

for answer in n y; do
  e2e_start "$dir" -- "$E2E_PROGRAM" --forget
  e2e_wait_for "Remove? [y/N]" || e2e_fail "--forget did not ask"
  e2e_expect_on_screen "palverin --forget removes LEDGER.JNL (4 passes, "
  e2e_type "$answer"
  e2e_keys Enter
  status=$(e2e_wait_exit) || exit 1
  if [ "$answer" = n ]; then
    [ "$status" = 1 ] || e2e_fail "--forget answered n: status $status"
    [ -e "$dir/LEDGER.JNL" ] || e2e_fail "--forget answered n removed the journal"
  else
    [ "$status" = 0 ] || e2e_fail "--forget answered y: status $status"
    [ -e "$dir/LEDGER.JNL" ] && e2e_fail "--forget answered y kept the journal"
  fi
  e2e_stop
done
[ "$(ledger_bytes "$dir")" = "$first" ] || e2e_fail "--forget changed a ledger file"

# An undone pass whose base or duplicates later passes merged elsewhere is
# not run again (it would merge nothing and blank blank entries); the refusal
# names those passes, and once they are undone the pass runs as it first did.
dir=$(e2e_scratch_dir taken)
cp -r "$examples/." "$dir"
printf '101 123 456
103 132
' >"$E2E_SCRATCH/plan.txt"
palverin_in "$dir" --plan "$E2E_SCRATCH/plan.txt" || e2e_fail "the first plan: $(cat "$E2E_SCRATCH/stderr")"
base=$(sha1sum <"$dir/LED00101.DAT")
palverin_in "$dir" --undo 1 && palverin_in "$dir" --undo 2 || e2e_fail "the undo: $(cat "$E2E_SCRATCH/stderr")"
printf '102 132
105 101
106 456
' >"$E2E_SCRATCH/plan.txt"
palverin_in "$dir" --plan "$E2E_SCRATCH/plan.txt" || e2e_fail "the second plan: $(cat "$E2E_SCRATCH/stderr")"
for refused in "2:cannot run pass 2 again: since then, pass 3 merged its duplicate 00132 into 00102; first run palverin --undo 3" \
  "1:cannot run pass 1 again: since then, pass 4 merged its base 00101 into 00105, pass 5 merged its duplicate 00456 into 00106; first run palverin --undo 5, then palverin --undo 4"; do
  for dry in "" --dry-run; do
    before=$(e2e_snapshot "$dir")
    palverin_in "$dir" --redo "${refused%%:*}" $dry
    status=$?
    [ "$status" = 1 ] && [ "$(cat "$E2E_SCRATCH/stderr")" = "palverin: ${refused#*:}" ] ||
      e2e_fail "--redo ${refused%%:*} $dry: status $status, $(cat "$E2E_SCRATCH/stderr")"
    [ "$(e2e_snapshot "$dir")" = "$before" ] || e2e_fail "a refused --redo ${refused%%:*} $dry changed files"
  done
done
palverin_in "$dir" --undo 5 && palverin_in "$dir" --undo 4 || e2e_fail "the advice: $(cat "$E2E_SCRATCH/stderr")"
palverin_in "$dir" --redo 1 || e2e_fail "--redo 1 after the advice: $(cat "$E2E_SCRATCH/stderr")"
[ "$(sha1sum <"$dir/LED00101.DAT")" = "$base" ] || e2e_fail "--redo 1 did not give back the bytes of pass 1"
e2e_pass
