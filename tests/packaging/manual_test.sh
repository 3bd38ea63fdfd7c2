#!/bin/bash
# The manual page passes mandoc's lint (or groff's warnings where mandoc is
# missing) without a single message, and shows the screen's texts it quotes
# as the screen has them.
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
# The texts it quotes read as the program has them: mdoc would close up the
# blank before a lone full stop, and take a word such as "No" for a macro.
if command -v mandoc >/dev/null 2>&1; then
  rendered=$(mandoc -Tascii "$page" | sed 's/.\x08//g' | tr -s ' \n' '  ')
  for text in "NOTE: File length is 1692 . Press any key." \
    "palverin: /srv/ledgers/LEDGER.NDX: No such file or directory" "palverin: standard output: reason"; do
    if ! grep -qF -- "$text" <<<"$rendered"; then
      echo "FAIL: the manual page does not show \"$text\" as the program has it" >&2
      exit 1
    fi
  done
fi
echo "PASS: manual_test ($tool)"
