#!/bin/bash
# The command line as a newcomer meets it: --help, --version, an unknown
# option and a stray argument, each in an empty directory with no terminal.
# Each gives its status and its text on the right stream, and leaves the
# directory empty (no LEDGER.DAT read or created).
#
# usage: command_line_test.sh BUILD_DIR

set -u

if [ $# -lt 1 ] || [ ! -x "$1/palverin" ]; then
  echo "usage: $0 BUILD_DIR (with palverin built in it)" >&2
  exit 2
fi
program=$(cd "$1" && pwd)/palverin
scratch=$(mktemp -d "${TMPDIR:-/tmp}/palverin-command-line.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# e2e_fail: the message, and the screen only where a pane was started.
source "$(dirname "$0")/lib.sh"

# run NAME ARGS...: the program in a fresh empty directory, in a new session
# (no controlling terminal), input from /dev/null; leaves status, out, err.
run() {
  local name=$1
  shift
  dir="$scratch/$name"
  mkdir "$dir"
  (cd "$dir" && timeout 10 setsid -w "$program" "$@" </dev/null >"$scratch/$name.out" 2>"$scratch/$name.err")
  status=$?
  out=$(cat "$scratch/$name.out")
  err=$(cat "$scratch/$name.err")
  [ -z "$(ls -A "$dir")" ] || e2e_fail "palverin $*: left files behind: $(ls -A "$dir")"
}

for option in --help -h; do
  run "help$option" "$option"
  [ "$status" = 0 ] || e2e_fail "palverin $option: status $status, not 0"
  [ -z "$err" ] || e2e_fail "palverin $option: standard error holds: $err"
  [ "$(head -n 1 <<<"$out")" = "Usage: palverin" ] ||
    e2e_fail "palverin $option: does not begin with the usage line: $(head -n 1 <<<"$out")"
  grep -q -- "--version" <<<"$out" || e2e_fail "palverin $option: --version is not listed"
done

run version --version
[ "$status" = 0 ] || e2e_fail "palverin --version: status $status, not 0"
[ -z "$err" ] || e2e_fail "palverin --version: standard error holds: $err"
[[ "$out" =~ ^palverin\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || e2e_fail "palverin --version printed: $out"

# name|arguments|the message on standard error
while IFS='|' read -r name arguments message; do
  read -r -a words <<<"$arguments"
  run "$name" "${words[@]}"
  [ "$status" = 2 ] || e2e_fail "palverin $arguments: status $status, not 2"
  [ -z "$out" ] || e2e_fail "palverin $arguments: standard output holds: $out"
  [ "$err" = "$message" ] || e2e_fail "palverin $arguments: said [$err], not [$message]"
done <<'EOF_CASES'
unknown|--bogus|palverin: unknown option '--bogus' (see palverin --help)
unknown-short|-x|palverin: unknown option '-x' (see palverin --help)
stray|LEDGER.DAT|palverin: unexpected argument 'LEDGER.DAT' (see palverin --help)
stray-after-help|--help extra|palverin: unexpected argument 'extra' (see palverin --help)
EOF_CASES

echo "PASS: command_line_test"
