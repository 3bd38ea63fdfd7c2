#!/usr/bin/env bash
# scripts/commit-msg: subjects of up to 72 characters pass, longer ones are
# refused; git's comment lines and the body do not count. Then
# scripts/check_subjects.sh finds, by the same rule, the one long subject in
# a scratch repository's history.
#   tests/commit_msg_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "${1:?usage: tests/commit_msg_test.sh SOURCE_DIR}" && pwd)
hook="$source_dir/scripts/commit-msg"
message=$(mktemp)
scratch=$(mktemp -d)
trap 'rm -rf "$message" "$scratch"' EXIT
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

# History: a first commit, then a long subject, then a short one.
git -C "$scratch" init -q
commit() { git -C "$scratch" -c user.name=t -c user.email=t@t commit -q --allow-empty --no-verify -m "$1"; }
commit "start"
commit "$(repeat e 73)"
commit "short"
first=$(git -C "$scratch" rev-list --max-parents=0 HEAD)
if out=$(cd "$scratch" && "$source_dir/scripts/check_subjects.sh" "$first" 2>&1); then
  echo "FAIL: check_subjects.sh passed a 73-character subject"
  failures=$((failures + 1))
elif [[ $(grep -c 'longer than the hook takes' <<<"$out") -ne 1 ]]; then
  echo "FAIL: check_subjects.sh did not name the one long subject: $out"
  failures=$((failures + 1))
fi
if ! (cd "$scratch" && "$source_dir/scripts/check_subjects.sh" HEAD~1 >/dev/null 2>&1); then
  echo "FAIL: check_subjects.sh refused a history of short subjects"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ]
