#!/usr/bin/env bash
# PDF listing: the listing of a full index (32,767 records) headless with the
# printer a PDF document (PALVERIN_PRINTER=pdf:FILE), against the same
# listing with the printer a plain file, whole runs (preparation included).
# The keys come through a pipe: the one that ends the run follows once the
# listing has been printed, so that none is taken while it prints. Target: at
# most 0.8.
source "$(dirname "$0")/lib.sh"
bench_setup "$1"
rounds=${BENCH_ROUNDS:-5}
dir=$BENCH_WORK/ledger

# listing_run PRINTER DONE: one run; DONE is a command that succeeds once the
# listing is printed. Prints microseconds.
listing_run() {
  local printer=$1 done=$2 report pid
  bench_ledger "$dir" "$BENCH_INPUTS/full.ndx"
  report=$(mktemp "$BENCH_WORK/report.XXXXXX")
  mkfifo "$dir/keys"
  (cd "$dir" && PALVERIN_PRINTER=$printer "$BENCH_BUILD/bench_measure" --setsid --in keys --out /dev/null \
    --report "$report" -- "$BENCH_BUILD/palverin") &
  pid=$!
  exec 3>"$dir/keys"
  printf ' \r' >&3
  until $done; do sleep 0.005; done
  printf '\rx' >&3
  exec 3>&-
  wait "$pid"
  local figures
  figures=$(bench_checked "$report")
  echo "${figures% *}"
}

# The document is put at its name when the listing's stream ends; the file
# printer's last byte is the form feed after the listing.
pdf_printed() { [ -f "$dir/LISTING.PDF" ]; }
file_printed() { [ -f "$dir/LISTING.TXT" ] && [ "$(tail -c 1 "$dir/LISTING.TXT")" = $'\f' ]; }

to_pdf() {
  local us
  us=$(listing_run "pdf:$dir/LISTING.PDF" pdf_printed)
  local pages
  pages=$(pdfinfo "$dir/LISTING.PDF" 2>/dev/null | sed -n 's/^Pages: *//p')
  [ "${pages:-0}" -gt 500 ] || { echo "PDF listing: ${pages:-no} pages" >&2; exit 1; }
  echo "$us"
}
to_file() {
  local us
  us=$(listing_run "$dir/LISTING.TXT" file_printed)
  [ "$(wc -l <"$dir/LISTING.TXT")" -gt 32767 ] || { echo "PDF listing: the file listing is short" >&2; exit 1; }
  echo "$us"
}

command -v pdfinfo >/dev/null || { echo "PDF listing: pdfinfo is needed (poppler-utils)" >&2; exit 1; }
bench_side_by_side "PDF listing of a full index" 0.8 "$rounds" to_pdf to_file "to a file"
