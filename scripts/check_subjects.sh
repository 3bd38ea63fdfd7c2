#!/usr/bin/env bash
# Every commit subject since FROM in the repository at hand against the rule
# the commit-msg hook enforces (scripts/commit-msg): the hook is installed only
# by `make build`, so a commit made in a clone without it is caught here.
#   scripts/check_subjects.sh FROM
set -euo pipefail
from=${1:?usage: scripts/check_subjects.sh FROM}
hook="$(dirname "$0")/commit-msg"
failures=0
while IFS= read -r line; do
  if ! "$hook" <(printf '%s\n' "${line#* }") 2>/dev/null; then
    echo "commit ${line%% *}: a subject longer than the hook takes: ${line#* }" >&2
    failures=$((failures + 1))
  fi
done < <(git log --format='%h %s' "$from..HEAD")
[ "$failures" -eq 0 ]
