#!/bin/bash
# The bash completion: options after a dash, file names after the options
# that take a plan, nothing offered for a plain word.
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

# complete WORD...: what the completion offers for the last word, one a line, sorted
complete_words() {
  (cd "$scratch" && PATH="$build:$PATH" bash -c '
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
expect "plan files after --review" "monday.plan other.txt tuesday.plan" --review ""
expect "plan files after --dry-run" "tuesday.plan" --plan x --dry-run tue
expect "no options offered for a plain word" "" mon

[ "$failures" = 0 ] || exit 1
echo "PASS: completion_test"
