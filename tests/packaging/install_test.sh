#!/bin/bash
# cmake --install into a temporary prefix puts every file in its place, and
# the installed program works there on its own: a headless merge of the
# installed sample ledgers, keys from a file, COMSPEC unset, so that the sort
# and the copies run through the installed interpreter.
#
# usage: install_test.sh BUILD_DIR

set -u

if [ $# -lt 1 ] || [ ! -x "$1/palverin" ]; then
  echo "usage: $0 BUILD_DIR (with palverin built in it)" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
prefix=$(mktemp -d "${TMPDIR:-/tmp}/palverin-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT

fail() {
  echo "FAIL: $1" >&2
  exit 1
}

cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 ||
  fail "cmake --install: $(cat "$prefix.log")"
rm -f "$prefix.log"

for file in bin/palverin libexec/palverin/palverin-command share/man/man1/palverin.1.gz \
  share/bash-completion/completions/palverin share/doc/palverin/copyright \
  share/doc/palverin/README.md share/doc/palverin/examples/ledgers/LEDGER.NDX \
  share/doc/palverin/examples/ledgers/LED00123.DAT; do
  [ -f "$prefix/$file" ] || fail "not installed: $file"
done
for program in bin/palverin libexec/palverin/palverin-command; do
  [ -x "$prefix/$program" ] || fail "not executable: $program"
done

[ "$("$prefix/bin/palverin" --version)" = "$("$build/palverin" --version)" ] ||
  fail "the installed palverin --version differs from the built one"

env -u COMSPEC bash "$here/../e2e/headless_test.sh" "$build" "$prefix/bin/palverin" \
  "$prefix/share/doc/palverin/examples/ledgers" || fail "the installed program's headless merge"
echo "PASS: install_test"
