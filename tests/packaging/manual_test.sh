#!/bin/bash
# The manual page passes mandoc's lint (or groff's warnings where mandoc is
# missing) without a single message.
#
# usage: manual_test.sh BUILD_DIR

set -u
page=$(cd "$(dirname "$0")/../../doc" && pwd)/palverin.1

if command -v mandoc >/dev/null 2>&1; then
  # Lines about the host's own manual database (whether sort(1) and the like
  # are indexed there) say nothing of this page.
  report=$(mandoc -Tlint "$page" 2>&1)
  status=$?
  # The page names its own program and version in .Os, so that man's footer
  # does not read "BSD"; mandoc's style hint against that is expected.
  report=$(grep -v -e 'mandoc\.db' -e 'STYLE: operating system explicitly specified' <<<"$report")
  # Status 1 is mandoc's for style messages: only the ones left count.
  [ "$status" = 1 ] && [ -z "$report" ] && status=0
  tool="mandoc -Tlint"
elif command -v groff >/dev/null 2>&1; then
  report=$(groff -ww -man -z "$page" 2>&1)
  status=$?
  tool="groff -ww -man -z"
else
  echo "SKIP: neither mandoc nor groff is installed (Debian package mandoc)"
  exit 77
fi

if [ "$status" != 0 ] || [ -n "$report" ]; then
  echo "FAIL: $tool reports (status $status):" >&2
  echo "$report" >&2
  exit 1
fi
echo "PASS: manual_test ($tool)"
