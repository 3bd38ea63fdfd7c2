#!/bin/bash
# The listing as a PDF document (PALVERIN_PRINTER=pdf:FILE): the text read
# back gives the listing's lines, every page renders, a listing of 200 lines
# fills the pages it should (A4, and US Letter with PALVERIN_PAPER=letter),
# and a document that cannot be made leaves nothing behind. Runs are headless,
# the keys through a pipe so that none waits while the listing prints.
#
# usage: pdf_test.sh BUILD_DIR
# Skips itself (status 77) without pdftotext and pdftoppm (Debian package poppler-utils).

set -u
if [ $# -lt 1 ] || [ ! -x "$1/palverin" ]; then
  echo "usage: $0 BUILD_DIR (with palverin built in it)" >&2
  exit 2
fi
for tool in pdftotext pdftoppm pdfinfo; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is missing (Debian package poppler-utils)"; exit 77; }
done
program=$(cd "$1" && pwd)/palverin
scratch=$(mktemp -d "${TMPDIR:-/tmp}/palverin-pdf.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# e2e_fail: the message, and the screen only where a pane was started.
source "$(dirname "$0")/lib.sh"

# 200 index lines, each with an accented letter and box lines (CP437 bytes).
ledgers() {  # NAME: prints the directory
  local dir="$scratch/$1"
  mkdir -p "$dir"
  : >"$dir/LEDGER.DAT"
  for i in $(seq -w 1 200); do printf '00%sENTRY %s CAF\202 \304\304\263\r\n' "$i" "$i"; done >"$dir/LEDGER.NDX"
  echo "$dir"
}

run() {  # DIR PRINTER [VAR=VALUE...]: the exit status
  local dir=$1 printer=$2
  shift 2
  (cd "$dir" && { printf ' \r'; sleep 2; printf '\rx'; } |
    env PALVERIN_PRINTER="$printer" "$@" timeout 30 setsid -w "$program" >"$dir.stdout" 2>"$dir.stderr")
  echo $?
}

pages() { pdfinfo "$1" | sed -n 's/^Pages: *//p'; }

# --- A4 ---------------------------------------------------------------------
dir=$(ledgers a4)
status=$(run "$dir" "pdf:$dir/LISTING.PDF")
[ "$status" = 0 ] || e2e_fail "A4: exit status $status: $(cat "$dir.stderr")"
[ -f "$dir/LISTING.PDF" ] || e2e_fail "A4: no LISTING.PDF"
pdfinfo "$dir/LISTING.PDF" | grep -q 'Page size: *595.* x 841.* (A4)' || e2e_fail "A4: $(pdfinfo "$dir/LISTING.PDF" | grep 'Page size')"
# The heading, an empty line and 200 lines: 61 lines a page, so 4 pages (and
# no empty page for the form feed that ends the listing).
[ "$(pages "$dir/LISTING.PDF")" = 4 ] || e2e_fail "A4: $(pages "$dir/LISTING.PDF") pages, not 4"
pdftotext -layout "$dir/LISTING.PDF" "$dir.txt" || e2e_fail "A4: pdftotext failed"
grep -q "^This listing is for LEDGER.SRT on " "$dir.txt" || e2e_fail "A4: no heading in the text: $(head -3 "$dir.txt")"
for i in 001 061 200; do
  grep -q "^00${i}ENTRY ${i} CAFé ──│" "$dir.txt" || e2e_fail "A4: line $i is not in the text as the screen shows it"
done
[ "$(grep -c 'ENTRY' "$dir.txt")" = 200 ] || e2e_fail "A4: $(grep -c 'ENTRY' "$dir.txt") of the 200 lines in the text"
for page in 1 4; do grep -q "Page $page" "$dir.txt" || e2e_fail "A4: no number in the foot of page $page"; done
pdftoppm -r 20 "$dir/LISTING.PDF" "$dir.page" 2>"$dir.pdftoppm" || e2e_fail "A4: pdftoppm: $(cat "$dir.pdftoppm")"
[ -s "$dir.pdftoppm" ] && e2e_fail "A4: pdftoppm reports: $(cat "$dir.pdftoppm")"
[ "$(ls "$dir".page* | wc -l)" = 4 ] || e2e_fail "A4: pdftoppm rendered $(ls "$dir".page* | wc -l) pages"
leftovers=$(ls "$dir" | grep '^LISTING\.PDF\.')
[ -z "$leftovers" ] || e2e_fail "A4: temporary files left: $leftovers"

# --- US Letter: 57 lines a page --------------------------------------------
dir=$(ledgers letter)
for i in $(seq 201 230); do printf '00%sENTRY %s\r\n' "$i" "$i"; done >>"$dir/LEDGER.NDX"
status=$(run "$dir" "pdf:$dir/LISTING.PDF" PALVERIN_PAPER=letter)
[ "$status" = 0 ] || e2e_fail "Letter: exit status $status: $(cat "$dir.stderr")"
pdfinfo "$dir/LISTING.PDF" | grep -q 'Page size: *612 x 792' || e2e_fail "Letter: $(pdfinfo "$dir/LISTING.PDF" | grep 'Page size')"
# 232 lines: 5 pages of 57 on Letter (A4's 61 would make 4).
[ "$(pages "$dir/LISTING.PDF")" = 5 ] || e2e_fail "Letter: $(pages "$dir/LISTING.PDF") pages, not 5"

# --- a document that cannot be made ------------------------------------------
dir=$(ledgers missing)
status=$(run "$dir" "pdf:$dir/NOWHERE/LISTING.PDF")
[ "$status" = 1 ] || e2e_fail "a PDF in a missing directory: exit status $status, not 1"
grep -q "^Device unavailable in module PALVERIN at address " "$dir.stdout" ||
  e2e_fail "a PDF in a missing directory: no report: $(cat -v "$dir.stdout")"
[ "$(tail -n 1 "$dir.stderr")" = "palverin: pdf:$dir/NOWHERE/LISTING.PDF: No such file or directory" ] ||
  e2e_fail "a PDF in a missing directory: standard error: $(cat "$dir.stderr")"

dir=$(ledgers paper)
status=$(run "$dir" "pdf:$dir/LISTING.PDF" PALVERIN_PAPER=legal)
[ "$status" = 1 ] || e2e_fail "PALVERIN_PAPER=legal: exit status $status, not 1"
[ "$(tail -n 1 "$dir.stderr")" = "palverin: PALVERIN_PAPER=legal: neither a4 nor letter" ] ||
  e2e_fail "PALVERIN_PAPER=legal: standard error: $(cat "$dir.stderr")"
[ -e "$dir/LISTING.PDF" ] && e2e_fail "PALVERIN_PAPER=legal: a document was made"

echo "PASS: pdf_test"
