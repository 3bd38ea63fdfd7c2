#!/bin/bash
# A whole run with no controlling terminal at all (a new session, as under a
# service manager), keys from a file and the screen in memory only: the
# listing printed, one merge pass of two duplicates into a base, then the end.
#
# usage: headless_test.sh BUILD_DIR [PROGRAM SAMPLE_LEDGERS]
# (PROGRAM and SAMPLE_LEDGERS for an installed copy; BUILD_DIR/palverin and
# examples/ledgers by default)

set -u

if [ $# -lt 1 ] || [ ! -x "${2:-$1/palverin}" ]; then
  echo "usage: $0 BUILD_DIR [PROGRAM SAMPLE_LEDGERS] (with palverin built)" >&2
  exit 2
fi
program=${2:-$(cd "$1" && pwd)/palverin}
examples=$(cd "${3:-$(dirname "$0")/../../examples/ledgers}" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/palverin-headless.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# e2e_fail: the message, and the screen only where a pane was started.
source "$(dirname "$0")/lib.sh"

dir="$scratch/ledgers"
cp -r "$examples" "$dir"
printer="$scratch/PRINTER.OUT"

# Each byte is a key. A key at the printer prompt, one for the note; the
# listing looks for a key after every byte it handles, and from a file one is
# always there: Esc ends the listing after its first byte. Then the pass:
# base 123, duplicates 456 and 789, the empty entry, a key after the pass,
# the empty base, a key after the termination texts.
printf ' \r\033123\r456\r789\r\rx\rx' >"$scratch/keys"

(cd "$dir" && PALVERIN_PRINTER="$printer" timeout 20 setsid -w "$program" \
  <"$scratch/keys" >"$scratch/stdout" 2>"$scratch/stderr")
status=$?
[ "$status" = 0 ] || e2e_fail "exit status $status, not 0; stderr: $(cat "$scratch/stderr")"
[ -s "$scratch/stdout" ] && e2e_fail "standard output holds: $(cat -v "$scratch/stdout")"

for gone in LED00456.DAT LED00789.DAT; do
  [ -e "$dir/$gone" ] && e2e_fail "$gone was not deleted"
done
cat "$examples/LED00123.DAT" "$examples/LED00456.DAT" "$examples/LED00789.DAT" >"$scratch/merged"
cmp -s "$dir/LED00123.DAT" "$scratch/merged" ||
  e2e_fail "LED00123.DAT does not hold its own lines, then 456's, then 789's"

cmp -s "$dir/LEDGER.OLD" "$examples/LEDGER.NDX" || e2e_fail "LEDGER.OLD is not the original index"

# The index: padded records of 47 bytes; the duplicates' text blanked in
# columns 6 to 45, their numbers and CR LF kept; every other record as padded.
blank40=$(printf '%40s' '')
while IFS= read -r line || [ -n "$line" ]; do
  line=${line%$'\r'}
  case "$line" in
    00456* | 00789*) printf '%s%s\r\n' "${line:0:5}" "$blank40" ;;
    *) printf '%-45s\r\n' "$line" ;;
  esac
done <"$examples/LEDGER.NDX" >"$scratch/index"
if ! cmp -s "$dir/LEDGER.NDX" "$scratch/index"; then
  diff <(cat -A "$scratch/index") <(cat -A "$dir/LEDGER.NDX") >&2
  e2e_fail "LEDGER.NDX is not the padded index with 00456 and 00789 blanked"
fi

heading="This listing is for LEDGER.SRT on "
[ "$(head -c ${#heading} "$printer" 2>/dev/null)" = "$heading" ] ||
  e2e_fail "the printer output does not begin with the heading: $(head -c 80 "$printer" | cat -v)"

# The same pass over a base data file that is a symlink to /dev/null. The base
# is no ledger file and is refused, so the duplicates' lines must not vanish
# into the device: their files stay and their index entries keep their text.
# The refusal brings the base prompt back (the failure shown above it), where
# the empty base ends the run, one key after the texts.
device="$scratch/device"
cp -r "$examples" "$device"
ln -sf /dev/null "$device/LED00123.DAT"
printf '\033123\r456\r789\r\r\rx' >"$scratch/device-keys"
(cd "$device" && PALVERIN_PRINTER="$printer" timeout 20 setsid -w "$program" \
  <"$scratch/device-keys" >"$scratch/stdout" 2>"$scratch/stderr")
status=$?
for kept in LED00456.DAT LED00789.DAT; do
  cmp -s "$device/$kept" "$examples/$kept" ||
    e2e_fail "$kept was deleted or changed, its lines appended to /dev/null (exit status $status)"
done
[ "$(readlink "$device/LED00123.DAT")" = /dev/null ] && [ -c /dev/null ] ||
  e2e_fail "LED00123.DAT is no longer the link to the device /dev/null"
for number in 00456 00789; do
  grep -aq "^$number  *"$'\r'"\$" "$device/LEDGER.NDX" && e2e_fail "the index entry of $number was blanked"
done
[ "$status" = 0 ] || e2e_fail "exit status $status after the empty base, not 0; stderr: $(cat "$scratch/stderr")"

# Keys that cannot be read (standard input a directory: EISDIR) are no end of
# the input: the run ends as after a break, status 1, and standard error says why.
dir="$scratch/unreadable"
cp -r "$examples" "$dir"
(cd "$dir" && PALVERIN_PRINTER="$printer" timeout 20 setsid -w "$program" \
  <"$dir" >"$scratch/stdout" 2>"$scratch/stderr")
status=$?
[ "$status" = 1 ] || e2e_fail "unreadable keys: exit status $status, not 1"
[ "$(cat "$scratch/stdout")" = "*Break*" ] || e2e_fail "unreadable keys: standard output holds: $(cat -v "$scratch/stdout")"
expected="palverin: the keys cannot be read from standard input: Is a directory"
[ "$(cat "$scratch/stderr")" = "$expected" ] || e2e_fail "unreadable keys: standard error holds: $(cat "$scratch/stderr")"

# A hung interpreter with no terminal at all: SIGINT (a break, status 0) and
# SIGTERM (status 1) end it and the helper it started, and the run after it.
cat >"$scratch/hang.sh" <<'EOF'
#!/bin/sh
sh -c 'echo $$ >"$1/helper.pid"; exec sleep 600' helper "$PWD" &
echo $$ >"$PWD/leader.pid"
exec sleep 600
EOF
chmod +x "$scratch/hang.sh"
for signal in INT:0 TERM:1; do
  name=${signal%:*}
  dir="$scratch/hang-$name"
  cp -r "$examples" "$dir"
  (cd "$dir" && COMSPEC="$scratch/hang.sh" timeout 20 setsid -w "$program" \
    <"$scratch/keys" >"$scratch/stdout" 2>"$scratch/stderr") &
  runner=$!
  for _ in $(seq 50); do [ -s "$dir/leader.pid" ] && [ -s "$dir/helper.pid" ] && break; sleep 0.1; done
  [ -s "$dir/leader.pid" ] || e2e_fail "hung interpreter: it never started"
  kill -"$name" "$(ps -o ppid= -p "$(cat "$dir/leader.pid")")"
  wait $runner
  status=$?
  [ "$status" = "${signal#*:}" ] || e2e_fail "hung interpreter, SIG$name: exit status $status, not ${signal#*:}"
  [ "$(cat "$scratch/stdout")" = "*Break*" ] || e2e_fail "hung interpreter, SIG$name: standard output: $(cat -v "$scratch/stdout")"
  for pid in $(cat "$dir/leader.pid" "$dir/helper.pid"); do
    if kill -0 "$pid" 2>/dev/null && [ "$(ps -o stat= -p "$pid" | cut -c1)" != Z ]; then
      kill -KILL "$pid"
      e2e_fail "hung interpreter, SIG$name: process $pid lived on"
    fi
  done
done

echo "PASS: headless_test"
