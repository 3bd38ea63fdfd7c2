#!/usr/bin/env bash
# blanking: 19 duplicates near the end of a full index (records 32,749 to
# 32,767, without data files), headless: the run whose passes hold them less
# the run whose passes hold none, per pass, against nineteen
# `cat LEDGER.NDX > /dev/null` (19 is the most a pass takes: no empty entry
# ends it). The runs make several passes alike, so that the blanking stands
# out of the index preparation both runs share. Target: at most 0.2.
source "$(dirname "$0")/lib.sh"
bench_setup "$1"
rounds=${BENCH_ROUNDS:-11}
passes=5
dir=$BENCH_WORK/ledger
duplicates=$(for ((n = 32749; n <= 32767; n++)); do printf '%d\\r' "$n"; done)
bench_keys "$BENCH_WORK/with.keys" "\\033$(for ((p = 0; p < passes; p++)); do printf '1\\r%sx' "$duplicates"; done)\\rx"
bench_keys "$BENCH_WORK/without.keys" "\\033$(for ((p = 0; p < passes; p++)); do printf '1\\r\\rx'; done)\\rx"

with() {
  bench_full_index_run "$dir" "$BENCH_WORK/with.keys"
  local blanked
  blanked=$(LC_ALL=C grep -c "^327[4-6][0-9] \{40\}"$'\r'"\$" "$dir/LEDGER.NDX" || true)
  [ "$blanked" -eq 19 ] || { echo "blanking: $blanked records blanked, not 19" >&2; exit 1; }
}
without() { bench_full_index_run "$dir" "$BENCH_WORK/without.keys"; }
cats() {
  local total=0 figures i
  for ((i = 0; i < 19; i++)); do
    figures=$(bench_time cat "$dir/LEDGER.NDX")
    total=$((total + ${figures% *}))
  done
  echo "$total"
}

bench_per_pass "blanking 19 near the end" 0.2 "$rounds" "$passes" with without cats "19 cat"
