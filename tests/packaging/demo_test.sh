#!/bin/bash
# make demo's own words, before and after the run, fit the 80 columns it asks
# for: a longer line wraps in mid-word (a "45" above a "6"). Only the lines
# naming a path may be longer. The run is given Enter to start, then Esc at
# the printer prompt and Enter at the base prompt.
#
# usage: demo_test.sh BUILD_DIR

set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
out=$(mktemp "${TMPDIR:-/tmp}/palverin-demo-test.XXXXXX")
cleanup() {
  # The demo leaves its ledger directory for a look afterwards: not here.
  local dir
  dir=$(sed -n 's/^Ledger directory: //p' "$out" | head -n 1)
  case "$dir" in */palverin-demo.*) rm -rf "$dir" ;; esac
  rm -f "$out"
}
trap cleanup EXIT

printf '\n\033\r\033' | timeout 60 setsid -w "$root/scripts/demo.sh" "$build" >"$out" 2>&1
status=$?
if [ "$status" != 0 ] || ! grep -q '^palverin ended with status 0\.$' "$out"; then
  echo "FAIL: the demo ended with status $status:" >&2
  cat "$out" >&2
  exit 1
fi
long=$(grep -v -e '^Ledger directory: ' -e '^Printer output: ' "$out" | awk 'length > 80 { print length ": " $0 }')
if [ -n "$long" ]; then
  echo "FAIL: lines wider than 80 columns:" >&2
  echo "$long" >&2
  exit 1
fi
echo "PASS"
