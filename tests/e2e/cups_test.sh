#!/bin/bash
# The listing printed through a queue of the print spooler: a cupsd of the
# test's own (its own configuration, spool and socket in a scratch directory)
# with a raw queue whose backend appends each job's bytes to a file. Then the
# failures read from the queue: a disabled queue, an unknown queue, no server.
#
# usage: cups_test.sh BUILD_DIR
# Skips itself (status 77) where cupsd cannot be started: not root, or no cups.

set -u

if [ $# -lt 1 ] || [ ! -x "$1/palverin" ]; then
  echo "usage: $0 BUILD_DIR (with palverin built in it)" >&2
  exit 2
fi
skip() {
  echo "SKIP: $1"
  exit 77
}
[ "$(id -u)" = 0 ] || skip "cupsd runs its backends as root only when started as root"
for tool in cupsd lpadmin cupsdisable lpstat; do
  command -v "$tool" >/dev/null 2>&1 || PATH=$PATH:/usr/sbin command -v "$tool" >/dev/null 2>&1 ||
    skip "$tool is missing (Debian package cups)"
done
PATH=$PATH:/usr/sbin
[ -d /usr/lib/cups/filter ] || skip "no /usr/lib/cups (Debian package cups)"

program=$(cd "$1" && pwd)/palverin
examples=$(cd "$(dirname "$0")/../../examples/ledgers" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/palverin-cups.XXXXXX")
chmod 755 "$scratch"
cupsd_pid=""
cleanup() {
  [ -n "$cupsd_pid" ] && kill "$cupsd_pid" 2>/dev/null && wait "$cupsd_pid" 2>/dev/null
  [ -n "${E2E_KEEP:-}" ] && echo "kept $scratch" >&2 || rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $1" >&2
  [ -f "$scratch/log/error_log" ] && tail -n 20 "$scratch/log/error_log" >&2
  exit 1
}

# --- the spooler ------------------------------------------------------------
root="$scratch/root"
mkdir -p "$root/ppd" "$scratch/bin/backend" "$scratch/spool" "$scratch/cache" \
  "$scratch/state" "$scratch/log" "$scratch/tmp" "$scratch/out"
for part in filter daemon notifier cgi-bin monitor driver; do
  [ -e "/usr/lib/cups/$part" ] && ln -s "/usr/lib/cups/$part" "$scratch/bin/$part"
done
# Mode 0700: cupsd runs such a backend as root, so it may write anywhere.
cat >"$scratch/bin/backend/capture" <<'BACKEND'
#!/bin/sh
[ $# -eq 0 ] && { echo 'direct capture "Unknown" "Capture"'; exit 0; }
out=${DEVICE_URI#capture:}
if [ $# -ge 6 ]; then cat "$6" >>"$out"; else cat >>"$out"; fi
BACKEND
chmod 700 "$scratch/bin/backend/capture"
socket="$scratch/cups.sock"
cat >"$root/cupsd.conf" <<CONF
Listen $socket
LogLevel warn
WebInterface No
Browsing No
<Location />
  Order allow,deny
  Allow all
</Location>
CONF
cat >"$root/cups-files.conf" <<CONF
ServerRoot $root
ServerBin $scratch/bin
RequestRoot $scratch/spool
CacheDir $scratch/cache
StateDir $scratch/state
TempDir $scratch/tmp
AccessLog $scratch/log/access_log
ErrorLog $scratch/log/error_log
PageLog $scratch/log/page_log
User lp
Group lp
SystemGroup root
CONF
export CUPS_SERVER="$socket"
cupsd -f -c "$root/cupsd.conf" -s "$root/cups-files.conf" >"$scratch/log/cupsd.out" 2>&1 &
cupsd_pid=$!
for _ in $(seq 50); do
  lpstat -r >/dev/null 2>&1 && break
  kill -0 "$cupsd_pid" 2>/dev/null || skip "cupsd did not start: $(cat "$scratch/log/cupsd.out")"
  sleep 0.1
done
lpstat -r >/dev/null 2>&1 || skip "cupsd does not answer on $socket"
capture="$scratch/out/capture"
# A busy machine may keep a fresh cupsd from taking the queue at once: try again.
added=""
for _ in $(seq 10); do
  if lpadmin -p TEST -v "capture:$capture" -m raw -E 2>"$scratch/log/lpadmin.err" &&
    lpstat -p TEST >/dev/null 2>&1; then
    added=yes
    break
  fi
  sleep 0.5
done
[ -n "$added" ] || fail "lpadmin could not add the raw queue: $(grep -v -i deprecated "$scratch/log/lpadmin.err")"

# --- a run -------------------------------------------------------------------
# Keys come through a pipe: a key at the printer prompt and one for the note;
# while the listing prints no key is waiting, so it runs to its end; then the
# empty base and a key after the termination texts.
run_palverin() {  # NAME PRINTER
  local dir="$scratch/$1"
  cp -r "$examples" "$dir"
  (cd "$dir" && { printf ' \r'; sleep 2; printf '\rx'; } |
    PALVERIN_PRINTER="$2" timeout 30 setsid -w "$program" >"$dir.stdout" 2>"$dir.stderr")
  echo $?
}

wait_for_jobs() {
  for _ in $(seq 100); do
    [ -z "$(lpstat -o TEST 2>/dev/null)" ] && return 0
    sleep 0.1
  done
  fail "the queue still holds jobs: $(lpstat -o TEST)"
}

# The bytes a file target receives: the listing, then the form feed as a second opening.
status=$(run_palverin reference "$scratch/reference.out")
[ "$status" = 0 ] || fail "the run printing to a file ended with status $status"
status=$(run_palverin spooled cups:TEST)
[ "$status" = 0 ] || fail "the run printing to cups:TEST ended with status $status: $(cat "$scratch/spooled.stdout")"
wait_for_jobs
heading="This listing is for LEDGER.SRT on "
[ "$(head -c ${#heading} "$capture")" = "$heading" ] ||
  fail "the job does not begin with the heading: $(head -c 80 "$capture" | cat -v)"
head -c -1 "$scratch/reference.out" >"$scratch/listing-only"
[ "$(tail -c 1 "$scratch/reference.out" | od -An -tx1 | tr -d ' ')" = 0c ] ||
  fail "the file target's output does not end with the form feed"
if ! cmp -s "$capture" "$scratch/listing-only"; then
  cmp "$capture" "$scratch/listing-only" >&2
  fail "the job's bytes differ from the listing's bytes (the form feed alone makes no job)"
fi
jobs=$(grep -c 'TEST' "$scratch/log/page_log" 2>/dev/null || true)
completed=$(lpstat -W completed -o TEST 2>/dev/null | wc -l)
[ "$completed" = 1 ] || fail "$completed jobs completed, not 1 (page log: $jobs)"

# --- failures read from the queue ---------------------------------------------
expect_report() {  # NAME PRINTER MESSAGE
  local status
  status=$(run_palverin "$1" "$2")
  [ "$status" = 1 ] || fail "$1: exit status $status, not 1"
  grep -q "^$3 in module PALVERIN at address " "$scratch/$1.stdout" ||
    fail "$1: no fatal report \"$3\": $(cat -v "$scratch/$1.stdout")"
}
cupsdisable TEST
expect_report disabled cups:TEST "Device timeout"
cupsenable TEST
expect_report unknown cups:NOSUCH "Device unavailable"
kill "$cupsd_pid"
wait "$cupsd_pid" 2>/dev/null
cupsd_pid=""
expect_report no-server cups:TEST "Device unavailable"

echo "PASS: cups_test"
