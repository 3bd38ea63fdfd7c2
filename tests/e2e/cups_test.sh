#!/bin/bash
# The listing printed through a queue of the print spooler: a cupsd of the
# test's own (its own configuration, spool and socket in a scratch directory)
# with a raw queue whose backend appends each job's bytes to a file, and a
# queue with a driver (the generic PDF printer of cups-filters) on the same
# backend, which gets the listing as text and makes a PDF of it. Then the
# spooler frozen in the middle of a listing (SIGSTOP): "Device timeout" after
# the limit, and SIGTERM or the break key ending the run at once. Last the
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
for tool in cupsd lpadmin cupsdisable lpstat pdftoppm tmux; do
  command -v "$tool" >/dev/null 2>&1 || PATH=$PATH:/usr/sbin command -v "$tool" >/dev/null 2>&1 ||
    skip "$tool is missing (Debian packages cups, poppler-utils, tmux)"
done
PATH=$PATH:/usr/sbin
[ -d /usr/lib/cups/filter ] || skip "no /usr/lib/cups (Debian package cups)"
pdf_ppd=/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd
[ -f "$pdf_ppd" ] || skip "no $pdf_ppd (Debian package cups-filters)"

program=$(cd "$1" && pwd)/palverin
examples=$(cd "$(dirname "$0")/../../examples/ledgers" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/palverin-cups.XXXXXX")
chmod 755 "$scratch"
cupsd_pid=""
tmux_socket="palverin-cups-$$"
cleanup() {
  tmux -L "$tmux_socket" kill-server >/dev/null 2>&1
  [ -n "$cupsd_pid" ] && kill -CONT "$cupsd_pid" 2>/dev/null && kill "$cupsd_pid" 2>/dev/null && wait "$cupsd_pid" 2>/dev/null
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
# The filters run as lp and make their temporary files here.
chmod 1777 "$scratch/tmp"
for part in filter daemon notifier cgi-bin monitor driver; do
  [ -e "/usr/lib/cups/$part" ] && ln -s "/usr/lib/cups/$part" "$scratch/bin/$part"
done
# Mode 0700: cupsd runs such a backend as root, so it may write anywhere.
cat >"$scratch/bin/backend/capture" <<'BACKEND'
#!/bin/sh
[ $# -eq 0 ] && { echo 'direct capture "Unknown" "Capture"'; exit 0; }
out=${DEVICE_URI#capture:}
printf '%s\n' "$3" >>"$out.titles"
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
drv_capture="$scratch/out/drv"
lpadmin -p DRV -v "capture:$drv_capture" -P "$pdf_ppd" -E 2>"$scratch/log/lpadmin.err" ||
  fail "lpadmin could not add the queue with a driver: $(grep -v -i deprecated "$scratch/log/lpadmin.err")"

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

wait_for_jobs() {  # [QUEUE]
  local queue=${1:-TEST}
  for _ in $(seq 200); do
    [ -z "$(lpstat -o "$queue" 2>/dev/null)" ] && return 0
    sleep 0.1
  done
  fail "the queue $queue still holds jobs: $(lpstat -o "$queue")"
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
# The job is named after the listing and its date, as the heading names them.
printed_on=$(head -n 1 "$capture" | tr -d '\r' | sed 's/^This listing is for LEDGER.SRT on //')
[ "$(cat "$capture.titles")" = "palverin listing of LEDGER.SRT on $printed_on" ] ||
  fail "the job's title: $(cat "$capture.titles"), the heading's date: $printed_on"

# --- a queue with a driver: the listing as text, laid out by its filters ------
status=$(run_palverin driver cups:DRV)
[ "$status" = 0 ] || fail "the run printing to cups:DRV ended with status $status: $(cat "$scratch/driver.stdout")"
wait_for_jobs DRV
# The device gets a PJL header, then the PDF the spooler's text filter made.
offset=$(grep -abo '%PDF-' "$drv_capture" | head -1 | cut -d: -f1)
[ -n "$offset" ] || fail "the queue with a driver made no PDF of the listing: $(head -c 200 "$drv_capture" | cat -v)"
tail -c +$((offset + 1)) "$drv_capture" >"$scratch/driver.pdf"
pdftoppm -r 30 -gray "$scratch/driver.pdf" "$scratch/driver-page" 2>"$scratch/log/pdftoppm.err" ||
  fail "pdftoppm cannot render the PDF: $(cat "$scratch/log/pdftoppm.err")"
# Its text filter embeds the font without a text map: look at the ink instead.
page=$(ls "$scratch"/driver-page*.pgm | head -1)
dark=$(tail -n +4 "$page" | od -An -tu1 -v | awk '{ for (i = 1; i <= NF; i++) if ($i < 128) n++ } END { print n + 0 }')
[ "$dark" -gt 500 ] || fail "the PDF's first page holds no lines ($dark dark pixels)"

# --- the spooler frozen in the middle of a listing -----------------------------
# A run that waits for its keys from a FIFO: the heading makes the job, the
# spooler is stopped, and the key for the note lets the listing go on.
start_frozen() {  # NAME
  local dir="$scratch/$1"
  cp -r "$examples" "$dir"
  mkfifo "$dir.keys"
  (cd "$dir" && PALVERIN_PRINTER=cups:TEST exec setsid -w "$program" <"$dir.keys" >"$dir.stdout" 2>"$dir.stderr") &
  run_pid=$!
  exec 5>"$dir.keys"
  printf ' ' >&5
  for _ in $(seq 100); do
    [ -n "$(lpstat -o TEST 2>/dev/null)" ] && break
    sleep 0.1
  done
  [ -n "$(lpstat -o TEST 2>/dev/null)" ] || fail "$1: the heading made no job"
  kill -STOP "$cupsd_pid"
  printf '\r' >&5
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# The job given up on is cancelled (or, when the spooler had all of it before
# it froze, printed): none is left in the queue once the spooler goes on.
thaw() {
  exec 5>&-
  kill -CONT "$cupsd_pid"
  wait_for_jobs
}

start_frozen frozen
started=$(now_ms)
wait "$run_pid"
status=$?
elapsed=$(($(now_ms) - started))
thaw
[ "$status" = 1 ] || fail "frozen spooler: exit status $status, not 1"
grep -q "^Device timeout in line 280 of module PALVERIN at address " "$scratch/frozen.stdout" ||
  fail "frozen spooler: no \"Device timeout\" report: $(cat -v "$scratch/frozen.stdout")"
[ "$elapsed" -ge 9000 ] && [ "$elapsed" -le 14000 ] ||
  fail "frozen spooler: the run ended after $elapsed ms, not after the 10 s limit"
grep -qx "palverin: cups:TEST: the spooler did not answer for 10 s" "$scratch/frozen.stderr" ||
  fail "frozen spooler: standard error: $(cat "$scratch/frozen.stderr")"

start_frozen terminated
sleep 1
started=$(now_ms)
kill -TERM "$run_pid"
wait "$run_pid"
status=$?
elapsed=$(($(now_ms) - started))
thaw
[ "$status" = 1 ] || fail "SIGTERM with the spooler frozen: exit status $status, not 1"
[ "$elapsed" -le 700 ] || fail "SIGTERM with the spooler frozen: the run ended $elapsed ms later, not within half a second"
grep -q '\*Break\*' "$scratch/terminated.stdout" || fail "SIGTERM: no *Break*: $(cat -v "$scratch/terminated.stdout")"

# The break key needs a terminal: the run in a tmux pane of its own.
dir="$scratch/break-key"
cp -r "$examples" "$dir"
tmux -L "$tmux_socket" -f /dev/null new-session -d -x 80 -y 25 -c "$dir" \
  /bin/bash -c "PALVERIN_PRINTER=cups:TEST CUPS_SERVER='$socket' '$program'; echo \$? >'$dir.status'; sleep 30"
pane_has() { tmux -L "$tmux_socket" capture-pane -p | grep -qF -- "$1"; }
for _ in $(seq 100); do pane_has "OR ESC TO SKIP..." && break; sleep 0.1; done
tmux -L "$tmux_socket" send-keys Space
for _ in $(seq 100); do pane_has "Press any key." && break; sleep 0.1; done
pane_has "Press any key." || fail "break key: the note did not come"
kill -STOP "$cupsd_pid"
tmux -L "$tmux_socket" send-keys Space
sleep 1
started=$(now_ms)
tmux -L "$tmux_socket" send-keys C-M-c
for _ in $(seq 100); do pane_has "*Break*" && break; sleep 0.02; done
elapsed=$(($(now_ms) - started))
pane_has "*Break*" || { kill -CONT "$cupsd_pid"; fail "break key with the spooler frozen: no *Break*"; }
sleep 0.3
tmux -L "$tmux_socket" send-keys x
for _ in $(seq 50); do [ -s "$dir.status" ] && break; sleep 0.1; done
kill -CONT "$cupsd_pid"
wait_for_jobs
[ "$elapsed" -le 700 ] || fail "break key with the spooler frozen: *Break* came $elapsed ms later, not within half a second"
[ "$(cat "$dir.status" 2>/dev/null)" = 0 ] || fail "break key: exit status $(cat "$dir.status" 2>/dev/null), not 0"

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
grep -qx "palverin: cups:NOSUCH: the spooler has no such queue" "$scratch/unknown.stderr" ||
  fail "unknown queue: standard error: $(cat "$scratch/unknown.stderr")"
kill "$cupsd_pid"
wait "$cupsd_pid" 2>/dev/null
cupsd_pid=""
expect_report no-server cups:TEST "Device unavailable"

echo "PASS: cups_test"
