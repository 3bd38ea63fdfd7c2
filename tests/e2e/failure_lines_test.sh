#!/bin/bash
# The line on standard error that names what a failure concerned: after the
# screen's own report (unchanged), one "palverin: WHAT: why" line for each
# failure that ends a run or a command. Runs are headless (a new session, keys
# from a file); each case sets up a directory, runs, and compares the exit
# status and the last line of standard error.
#
# usage: failure_lines_test.sh BUILD_DIR

set -u

if [ $# -lt 1 ] || [ ! -x "$1/palverin" ]; then
  echo "usage: $0 BUILD_DIR (with palverin built in it)" >&2
  exit 2
fi
program=$(cd "$1" && pwd)/palverin
examples=$(cd "$(dirname "$0")/../../examples/ledgers" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/palverin-lines.XXXXXX")
holder=""
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; rm -rf "$scratch"' EXIT
failures=0

ledgers() {  # NAME: a fresh copy of the sample ledgers; prints its path
  cp -r "$examples" "$scratch/$1"
  echo "$scratch/$1"
}

# run DIR KEYS [ENV...] [-- ARGS...]: status in $status, standard error's last line in $line
run() {
  local dir=$1 keys=$2
  shift 2
  local env=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do env+=("$1"); shift; done
  [ "${1:-}" = -- ] && shift
  printf "$keys" >"$scratch/keys"
  (cd "$dir" && env "${env[@]}" timeout 20 setsid -w "$program" "$@" \
    <"$scratch/keys" >"$scratch/stdout" 2>"$scratch/stderr")
  status=$?
  line=$(tail -n 1 "$scratch/stderr")
}

expect() {  # WHAT STATUS LINE
  if [ "$status" != "$2" ] || [ "$line" != "$3" ]; then
    echo "FAIL: $1: status $status, line \"$line\"; wanted $2, \"$3\"" >&2
    failures=$((failures + 1))
  fi
}

# --- runs ending in the fatal report: the report on standard output stays ---
empty=$scratch/empty
mkdir "$empty"
run "$empty" 'x'
expect "a directory without an index" 1 "palverin: $empty/LEDGER.NDX: No such file or directory"
grep -q "^File not found in module PALVERIN at address " "$scratch/stdout" ||
  { echo "FAIL: the fatal report is not on standard output: $(cat -v "$scratch/stdout")" >&2; failures=$((failures + 1)); }

dir=$(ledgers prefix)
printf 'NOWHERE\\\r\n' >"$dir/LEDGER.DAT"
run "$dir" 'x'
expect "a prefix naming a missing directory" 1 \
  "palverin: $dir/NOWHERE/LEDGER.NDX: a directory of the path does not exist"

dir=$(ledgers comspec)
run "$dir" 'x' COMSPEC=/nowhere/COMMAND
expect "COMSPEC naming no program" 1 \
  "palverin: COMSPEC=/nowhere/COMMAND: No such file or directory (/nowhere/COMMAND)"

dir=$(ledgers printer)
run "$dir" ' x' PALVERIN_PRINTER=/nowhere/PRINTER.OUT
expect "a printer path that cannot be made" 1 "palverin: /nowhere/PRINTER.OUT: its directory does not exist"

dir=$(ledgers held)
mkfifo "$scratch/hold"
# A first run waits at its printer prompt, the directory held, until the FIFO gives its key.
(cd "$dir" && exec setsid -w "$program" <"$scratch/hold" >/dev/null 2>&1) &
holder=$!
exec 3>"$scratch/hold"
for _ in $(seq 50); do [ -e "$dir/LEDGER.SRT" ] && break; sleep 0.1; done
sleep 0.3
run "$dir" 'x'
expect "a second run in a directory a run works in" 1 \
  "palverin: $dir: a run of palverin is working in this ledger directory"
printf '\033\rx' >&3
exec 3>&-
wait "$holder"
holder=""

# --- commands --------------------------------------------------------------
run "$empty" '' -- --history
[ "$(cat "$scratch/stdout")" = "No merge passes recorded: there is no journal LEDGER.JNL." ] ||
  { echo "FAIL: --history without a journal: $(cat "$scratch/stdout")" >&2; failures=$((failures + 1)); }

for args in --help --version --history; do
  (cd "$empty" && "$program" $args >/dev/full 2>"$scratch/stderr")
  status=$?
  line=$(tail -n 1 "$scratch/stderr")
  expect "$args into a full device" 1 "palverin: standard output: No space left on device"
done

# --forget into a full device removes nothing.
dir=$(ledgers forget)
printf '\033123\r456\r\rx\rx' >"$scratch/keys"
(cd "$dir" && timeout 20 setsid -w "$program" <"$scratch/keys" >/dev/null 2>&1)
[ -s "$dir/LEDGER.JNL" ] || { echo "FAIL: the pass left no journal" >&2; failures=$((failures + 1)); }
(cd "$dir" && "$program" --forget >/dev/full 2>"$scratch/stderr")
status=$?
line=$(tail -n 1 "$scratch/stderr")
expect "--forget into a full device" 1 "palverin: standard output: No space left on device"
[ -s "$dir/LEDGER.JNL" ] && [ -n "$(ls "$dir/LEDGER.UND")" ] ||
  { echo "FAIL: --forget removed files although its report could not be written" >&2; failures=$((failures + 1)); }

[ "$failures" = 0 ] || exit 1
echo "PASS: failure_lines_test"
