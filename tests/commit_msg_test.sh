#!/usr/bin/env bash
# scripts/commit-msg: subjects of up to 72 characters pass, longer ones are
# refused; git's comment lines and the body do not count.
#   tests/commit_msg_test.sh SOURCE_DIR
set -euo pipefail
hook="${1:?usage: tests/commit_msg_test.sh SOURCE_DIR}/scripts/commit-msg"
message=$(mktemp)
trap 'rm -f "$message"' EXIT
failures=0
repeat() { printf "%${2}s" "" | tr ' ' "$1"; }

# expected status | message
cases=(
  "0|$(repeat a 72)"
  "1|$(repeat a 73)"
  "0|Ledger names in one place"$'\n\n'"$(repeat b 200)"
  "0|# Please enter the commit message"$'\n'"Short subject"
  "1|# $(repeat c 10)"$'\n'"$(repeat d 80)"
  "0|$(repeat é 72)"
)
for case in "${cases[@]}"; do
  expected=${case%%|*}
  printf '%s\n' "${case#*|}" >"$message"
  status=0
  "$hook" "$message" 2>/dev/null || status=$?
  if [ "$status" -ne "$expected" ]; then
    echo "FAIL: status $status, not $expected, for: ${case#*|}"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ]
