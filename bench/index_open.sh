#!/usr/bin/env bash
# index opening: a pass over a full index without duplicates (the index
# opened, its records counted and checked), headless: the run with passes
# less the run with none, per pass, against one `cat LEDGER.NDX > /dev/null`.
# Ten passes a run, so that one pass stands out of the index preparation both
# runs share. Target: at most 1.5.
source "$(dirname "$0")/lib.sh"
bench_setup "$1"
rounds=${BENCH_ROUNDS:-11}
passes=10
dir=$BENCH_WORK/ledger
bench_keys "$BENCH_WORK/with.keys" "\\033$(for ((p = 0; p < passes; p++)); do printf '1\\r\\rx'; done)\\rx"
bench_keys "$BENCH_WORK/without.keys" '\033\rx'

with() { bench_full_index_run "$dir" "$BENCH_WORK/with.keys"; }
without() { bench_full_index_run "$dir" "$BENCH_WORK/without.keys"; }
one_cat() {
  local figures
  figures=$(bench_time cat "$dir/LEDGER.NDX")
  echo "${figures% *}"
}

bench_per_pass "index opening, full index" 1.5 "$rounds" "$passes" with without one_cat cat
