#!/bin/bash
# A base data file that is a symlink to /dev/null, run headless with keys from
# a file: base 123, duplicates 456 and 789. The base is no ledger file, so it
# is refused; the duplicates' lines must not vanish into the device, their
# files must stay and their index entries must keep their text.
#
# usage: device_base_test.sh BUILD_DIR

set -u

if [ $# -lt 1 ] || [ ! -x "$1/palverin" ]; then
  echo "usage: $0 BUILD_DIR (with palverin built in it)" >&2
  exit 2
fi
program=$(cd "$1" && pwd)/palverin
examples=$(cd "$(dirname "$0")/../../examples/ledgers" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/palverin-device-base.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $1" >&2
  exit 1
}

dir="$scratch/ledgers"
cp -r "$examples" "$dir"
rm "$dir/LED00123.DAT"
ln -s /dev/null "$dir/LED00123.DAT"

# The listing skipped with Esc; the pass: base 123, duplicates 456 and 789,
# the empty entry. The refused base brings the base prompt back (the failure
# shown above it): the empty base ends the run, one key after the texts.
printf '\033123\r456\r789\r\r\rx' >"$scratch/keys"

(cd "$dir" && PALVERIN_PRINTER="$scratch/PRINTER.OUT" timeout 20 setsid -w "$program" \
  <"$scratch/keys" >"$scratch/stdout" 2>"$scratch/stderr")
status=$?
[ "$status" = 124 ] && fail "the run did not end"

for kept in LED00456.DAT LED00789.DAT; do
  [ -e "$dir/$kept" ] || fail "$kept was deleted although nothing was appended anywhere"
  cmp -s "$dir/$kept" "$examples/$kept" || fail "$kept was changed"
done
[ -L "$dir/LED00123.DAT" ] && [ "$(readlink "$dir/LED00123.DAT")" = /dev/null ] ||
  fail "LED00123.DAT is no longer the link to /dev/null"
[ -c /dev/null ] || fail "/dev/null is no longer a device"
for number in 00456 00789; do
  grep -a "^$number" "$dir/LEDGER.NDX" | grep -aq "^$number  *"$'\r'"\$" &&
    fail "the index entry of $number was blanked"
done
[ "$status" = 0 ] || fail "exit status $status after the empty base, not 0; stderr: $(cat "$scratch/stderr")"

echo "PASS: device_base_test"
