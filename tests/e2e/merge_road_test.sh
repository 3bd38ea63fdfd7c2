#!/usr/bin/env bash
# The typical road on a copy of the sample ledgers: the listing printed to a
# file, one pass (base 123, duplicates 456 and 789), then an empty base; then
# every file of the directory and the printer output checked.

source "$(dirname "$0")/lib.sh"
e2e_init "$1"

EXAMPLES="$(cd "$(dirname "$0")/../../examples/ledgers" && pwd)"
READY="READY FOR NEXT CONCATENATION. HIT ANY KEY..."

original=$(e2e_scratch_dir original)
cp -p "$EXAMPLES"/* "$original/"
dir=$(e2e_scratch_dir ledgers)
cp -p "$EXAMPLES"/* "$dir/"
printer="$E2E_SCRATCH/printer.out"  # outside the ledger directory
records=$(grep -c $'\r$' "$original/LEDGER.NDX")

e2e_start "$dir" PALVERIN_PRINTER="$printer"

# --- the listing -------------------------------------------------------------
e2e_wait_for "OR ESC TO SKIP..." 20
e2e_keys x
e2e_wait_for "NOTE: File length is" 20
e2e_expect_on_screen "NOTE: File length is $((records * 47)) . Press any key." "the note names the sorted copy's length"
e2e_keys x
e2e_wait_for "$E2E_BASE_PROMPT" 20
e2e_expect_row 1 "PLEASE LOOK OVER LISTING FOR DUPLICATES AND BE PREPARED TO IDENTIFY"
e2e_expect_row 6 "$(printf '%070d' 0 | tr 0 -)"

# --- one pass ----------------------------------------------------------------
e2e_type "123"
e2e_keys Enter
e2e_wait_for "$E2E_NEXT_PROMPT"
e2e_type "456"
e2e_keys Enter
e2e_wait_for "${E2E_NEXT_PROMPT}456"
e2e_type "789"
e2e_keys Enter
e2e_wait_for "${E2E_NEXT_PROMPT}789"
e2e_keys Enter
e2e_wait_for "$READY"

# The window: the prompts, the three data files' lines in order, an empty
# row, the end-of-pass text.
expected=$(
  printf '%s\n' "${E2E_BASE_PROMPT}123" "${E2E_NEXT_PROMPT}456" "${E2E_NEXT_PROMPT}789" "${E2E_NEXT_PROMPT% }"
  for number in 00123 00456 00789; do tr -d '\r' <"$original/LED$number.DAT"; done
  printf '\n%s\n' "$READY"
)
actual=$(e2e_screen | sed -n '7,23p' | sed '/./,$!d' | awk '{ rows[NR] = $0 } END { last = NR; while (last > 0 && rows[last] == "") last--; for (i = 1; i <= last; i++) print rows[i] }')
if [ "$actual" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$actual") >&2
  e2e_fail "the pass's window"
fi

sleep 0.3
e2e_pane_dead && e2e_fail "the program ended before the end-of-pass key"
e2e_keys x
e2e_wait_gone "$READY"
e2e_expect_row 7 "$E2E_BASE_PROMPT" "a cleared window for the next pass"

# --- an empty base: termination ------------------------------------------------
e2e_keys Enter
e2e_wait_for "TO RUN AGAIN, SIMPLY TYPE PALVERIN AT LEDGER SUBDIRECTORY."
e2e_expect_row 8 ""
e2e_expect_row 9 "PROGRAM EXECUTION HAS BEEN TERMINATED. HIT ANY KEY."
e2e_expect_row 10 "TO RUN AGAIN, SIMPLY TYPE PALVERIN AT LEDGER SUBDIRECTORY."
sleep 0.3
e2e_pane_dead && e2e_fail "the program ended before its last key"
e2e_keys x
status=$(e2e_wait_exit 10) || exit 1
[ "$status" = 0 ] || e2e_fail "exit status $status, expected 0"

# --- the files -------------------------------------------------------------------
[ -e "$dir/LED00456.DAT" ] && e2e_fail "LED00456.DAT is still there"
[ -e "$dir/LED00789.DAT" ] && e2e_fail "LED00789.DAT is still there"
cat "$original/LED00123.DAT" "$original/LED00456.DAT" "$original/LED00789.DAT" >"$E2E_SCRATCH/base.expected"
cmp -s "$E2E_SCRATCH/base.expected" "$dir/LED00123.DAT" || e2e_fail "LED00123.DAT is not its lines, then 456's, then 789's"

cmp -s "$original/LEDGER.NDX" "$dir/LEDGER.OLD" || e2e_fail "LEDGER.OLD is not the original index"

# LEDGER.NEW: the original lines padded to 45; the index is that with the
# first records of 00456 and 00789 blanked in columns 6 to 45.
[ "$(wc -c <"$dir/LEDGER.NEW")" = $((records * 47)) ] || e2e_fail "LEDGER.NEW is not $records records of 47 bytes"
[ "$(wc -c <"$dir/LEDGER.NDX")" = $((records * 47)) ] || e2e_fail "LEDGER.NDX changed its length"
blanks=$(printf '%40s' '')
declare -A blanked=()
for ((k = 0; k < records; k++)); do
  new=$(dd if="$dir/LEDGER.NEW" bs=47 skip="$k" count=1 2>/dev/null | od -An -c | tr -s ' \n' ' ')
  now=$(dd if="$dir/LEDGER.NDX" bs=47 skip="$k" count=1 2>/dev/null | od -An -c | tr -s ' \n' ' ')
  number=$(dd if="$dir/LEDGER.NEW" bs=47 skip="$k" count=1 2>/dev/null | head -c 5)
  if { [ "$number" = 00456 ] || [ "$number" = 00789 ]; } && [ -z "${blanked[$number]:-}" ]; then
    blanked[$number]=1
    want=$(printf '%s%s\r\n' "$number" "$blanks" | od -An -c | tr -s ' \n' ' ')
    [ "$now" = "$want" ] || e2e_fail "record $((k + 1)) ($number) is not blanked in columns 6-45: $now"
  else
    [ "$now" = "$new" ] || e2e_fail "record $((k + 1)) ($number) changed: $now"
  fi
done
[ "${#blanked[@]}" = 2 ] || e2e_fail "the index does not hold both duplicates"

# LEDGER.SRT: the padded lines, sorted by the text from column 6 on.
cmp -s <(sort "$dir/LEDGER.NEW") <(sort "$dir/LEDGER.SRT") || e2e_fail "LEDGER.SRT does not hold LEDGER.NEW's lines"
cut -c6- "$dir/LEDGER.SRT" | tr 'a-z' 'A-Z' | LC_ALL=C sort -c || e2e_fail "LEDGER.SRT is not sorted from column 6"

# Every other file as it was, and no file more than the three work files and
# the undo journal with its folder, which keeps the duplicates' files whole.
for file in "$original"/*; do
  name=$(basename "$file")
  case "$name" in LED00123.DAT | LED00456.DAT | LED00789.DAT | LEDGER.NDX) continue ;; esac
  cmp -s "$file" "$dir/$name" || e2e_fail "$name changed"
done
extra=$(comm -13 <(ls "$original" | sort) <(ls "$dir" | sort) | tr '\n' ' ')
[ "$extra" = "LEDGER.JNL LEDGER.NEW LEDGER.OLD LEDGER.SRT LEDGER.UND " ] || e2e_fail "files added to the directory: $extra"
cmp -s "$original/LED00456.DAT" "$dir/LEDGER.UND/00001-01.DAT" || e2e_fail "LEDGER.UND does not keep LED00456.DAT"
cmp -s "$original/LED00789.DAT" "$dir/LEDGER.UND/00001-02.DAT" || e2e_fail "LEDGER.UND does not keep LED00789.DAT"

# The printer: the heading, an empty line, the sorted copy, the form feed.
{
  printf 'This listing is for LEDGER.SRT on %s\r\n\r\n' "$(date +%m-%d-%Y)"
  cat "$dir/LEDGER.SRT"
  printf '\f'
} >"$E2E_SCRATCH/printer.expected"
cmp "$E2E_SCRATCH/printer.expected" "$printer" >&2 || e2e_fail "the printer output"

# --- the pass taken back, without a terminal ------------------------------------
history=$(cd "$dir" && "$E2E_PROGRAM" --history </dev/null)
[[ "$history" == " pass  done at "*$'\n''    1  '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]T[0-9][0-9]:*"  00123  "*"complete           00456,00789"* ]] ||
  e2e_fail "--history: $history"
# For scripts: one JSON object a pass, read by a JSON parser.
json=$(cd "$dir" && "$E2E_PROGRAM" --history --json </dev/null) || e2e_fail "--history --json failed"
checked=$(python3 -c '
import json, sys, datetime
passes = [json.loads(line) for line in sys.stdin]
assert len(passes) == 1, passes
p = passes[0]
datetime.datetime.fromisoformat(p["time"])
assert (p["number"], p["base"], p["duplicates"], p["state"]) == (1, "00123", ["00456", "00789"], "complete"), p
assert p["lines"] > 0 and p["bytes"] > 0, p
print("ok")' <<<"$json" 2>&1)
[ "$checked" = ok ] || e2e_fail "--history --json: $checked: $json"
undo=$(cd "$dir" && "$E2E_PROGRAM" --undo </dev/null 2>&1) || e2e_fail "--undo failed: $undo"
for name in LED00123.DAT LED00456.DAT LED00789.DAT; do
  cmp -s "$original/$name" "$dir/$name" || e2e_fail "$name is not as before the pass after --undo"
done
cmp -s "$dir/LEDGER.NEW" "$dir/LEDGER.NDX" || e2e_fail "LEDGER.NDX is not the padded index again after --undo"
again=$(cd "$dir" && "$E2E_PROGRAM" --undo </dev/null 2>&1)
[ "$?" = 1 ] && [ "$again" = "palverin: nothing left to undo" ] || e2e_fail "a second --undo: $again"

e2e_pass
