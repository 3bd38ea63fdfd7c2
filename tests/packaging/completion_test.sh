#!/bin/bash
# The bash completion: options after a dash, file names after the options
# that take a plan, the journal's pass numbers after the options that take
# one, nothing offered for a plain word or after --dry-run.
#
# usage: completion_test.sh BUILD_DIR

set -u
if [ $# -lt 1 ] || [ ! -x "$1/palverin" ]; then
  echo "usage: $0 BUILD_DIR (with palverin built in it)" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
script=$(cd "$(dirname "$0")/../../completion" && pwd)/palverin.bash
scratch=$(mktemp -d "${TMPDIR:-/tmp}/palverin-completion.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
touch "$scratch/monday.plan" "$scratch/tuesday.plan" "$scratch/other.txt"
# A journal of two passes, the second undone: a run headless, keys from a file.
root=$(cd "$(dirname "$0")/../.." && pwd)
ledgers=$scratch/ledgers
mkdir "$ledgers" && cp "$root"/examples/ledgers/* "$ledgers"/
printf '\033123\r456\r\rk124\r125\r\rk\rk' >"$ledgers/keys"
(cd "$ledgers" && setsid -w "$build/palverin" <keys >/dev/null 2>&1 && "$build/palverin" --undo >/dev/null) || {
  echo "FAIL: the two passes of the fixture were not made" >&2
  exit 1
}

# complete WORD...: what the completion offers for the last word, one a line,
# sorted; in $where, or the scratch directory
complete_words() {
  (cd "${where:-$scratch}" && PATH="$build:$PATH" bash -c '
    source "$0"
    COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _palverin
    printf "%s\n" "${COMPREPLY[@]}" | sort' "$script" palverin "$@")
}

failures=0
expect() {  # WHAT EXPECTED WORD...
  local what=$1 expected=$2
  shift 2
  local got
  got=$(complete_words "$@" | paste -sd ' ')
  if [ "$got" != "$expected" ]; then
    echo "FAIL: $what: offered [$got], not [$expected]" >&2
    failures=$((failures + 1))
  fi
}

expect "options after --h" "--help --history" --h
expect "options after --p" "--plan" --p
expect "plan files after --plan" "monday.plan" --plan mon
expect "plan files after --review" "ledgers monday.plan other.txt tuesday.plan" --review ""
expect "no file names after --dry-run" "" --plan x --dry-run tue
where=$ledgers
expect "passes not undone after --undo" "1" --undo ""
expect "undone passes after --redo" "2" --redo ""
expect "every pass after --to" "1 2" --undo --to ""
expect "options, not passes, after --undo -" "--undo" --undo --u
where=
expect "no options offered for a plain word" "" mon

[ "$failures" = 0 ] || exit 1
echo "PASS: completion_test"
