#!/usr/bin/env bash
# index preparation of a full index (32,767 lines of up to 45 characters: pad,
# sort, back up, replace) by palverin (the driver bench_prepare_index_driver
# calls prepareIndex headless), against coreutils doing the same work in one
# run (awk padding, LC_ALL=C sort -k1.6, two cp), timed side by side.
# Target: at most 1.5.
source "$(dirname "$0")/lib.sh"
bench_setup "$1"
rounds=${BENCH_ROUNDS:-11}
driver="$BENCH_BUILD/bench_prepare_index_driver"
[ -x "$driver" ] || { echo "missing $driver (build first)" >&2; exit 1; }
index=$BENCH_INPUTS/full.ndx
mkdir "$BENCH_WORK/palverin" "$BENCH_WORK/coreutils"

ours() {
  cp "$index" "$BENCH_WORK/palverin/LEDGER.NDX"
  local figures
  figures=$(bench_time "$driver" "$BENCH_WORK/palverin")
  echo "${figures% *}"
}

yardstick() {
  cp "$index" "$BENCH_WORK/coreutils/LEDGER.NDX"
  local figures
  figures=$(cd "$BENCH_WORK/coreutils" && bench_time sh -c '
    LC_ALL=C awk '\''BEGIN { RS = "\r\n" } { printf "%-45s\r\n", $0 }'\'' LEDGER.NDX > LEDGER.NEW
    LC_ALL=C sort -k1.6 < LEDGER.NEW > LEDGER.SRT
    cp LEDGER.NDX LEDGER.OLD
    cp LEDGER.NEW LEDGER.NDX')
  echo "${figures% *}"
}

# palverin did the work: the padded copy, the backup, the replaced index and
# a whole sorted copy.
LC_ALL=C awk 'BEGIN { RS = "\r\n" } { printf "%-45s\r\n", $0 }' "$index" >"$BENCH_WORK/padded"
ours_checked() {
  local a
  a=$(ours)
  cmp -s "$BENCH_WORK/palverin/LEDGER.NEW" "$BENCH_WORK/padded" || { echo "padded copy differs" >&2; exit 1; }
  cmp -s "$BENCH_WORK/palverin/LEDGER.OLD" "$index" || { echo "backup differs" >&2; exit 1; }
  cmp -s "$BENCH_WORK/palverin/LEDGER.NDX" "$BENCH_WORK/padded" || { echo "replaced index differs" >&2; exit 1; }
  [ "$(wc -l <"$BENCH_WORK/palverin/LEDGER.SRT")" -eq 32767 ] || { echo "sorted copy incomplete" >&2; exit 1; }
  echo "$a"
}

bench_side_by_side "index preparation, full index" 1.5 "$rounds" ours_checked yardstick coreutils
