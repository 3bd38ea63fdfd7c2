#!/usr/bin/env bash
# Runs palverin on a scratch copy of the sample ledger directory, with the
# printer going to a file.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case "$build" in /*) ;; *) build="$root/$build" ;; esac

scratch=$(mktemp -d "${TMPDIR:-/tmp}/palverin-demo.XXXXXX")
cp -p "$root"/examples/ledgers/* "$scratch"/
export PALVERIN_PRINTER="$scratch/PRINTER.OUT"

echo "Ledger directory: $scratch"
echo "Printer output:   $PALVERIN_PRINTER"
echo "Try: a key to print the listing, a key after its length, base 123,"
echo "duplicates 456 and 789, Enter on the empty line, a key, Enter at the base"
echo "prompt, a key to end."
read -r -p "Press Enter to start (the terminal must be at least 80 x 25)... " _ || true

status=0
(cd "$scratch" && "$build/palverin") || status=$?
echo
echo "palverin ended with status $status."
echo "Ledger directory: $scratch"
echo "Printer output:   $PALVERIN_PRINTER"
if [ -s "$PALVERIN_PRINTER" ]; then
  echo "The listing's first lines there:"
  head -n 5 "$PALVERIN_PRINTER" | tr -d '\r\f' | sed 's/^/    /'
else
  echo "Nothing was printed (the listing was skipped with Esc)."
fi
exit "$status"
