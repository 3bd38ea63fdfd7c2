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
with=$BENCH_WORK/with.keys
without=$BENCH_WORK/without.keys
bench_keys "$with" "\\033$(for ((p = 0; p < passes; p++)); do printf '1\\r\\rx'; done)\\rx"
bench_keys "$without" '\033\rx'

run() {
  bench_ledger "$dir" "$BENCH_INPUTS/full.ndx"
  printf 'BASE\r\n' >"$dir/LED00001.DAT"
  local figures
  figures=$(bench_run "$dir" "$1")
  echo "${figures% *}"
}

a=(); b=(); c=()
for ((round = 0; round < rounds; round++)); do
  a+=("$(run "$with")")
  b+=("$(run "$without")")
  figures=$(bench_time cat "$dir/LEDGER.NDX")
  c+=("${figures% *}")
done
median_of() { printf '%s\n' "$@" | bench_median; }
per_pass=$((($(median_of "${a[@]}") - $(median_of "${b[@]}")) / passes))
yardstick=$(median_of "${c[@]}")
bench_verdict "index opening, full index" "$(bench_ratio "$per_pass" "$yardstick")" 1.5 \
  "palverin $(bench_ms "$per_pass") a pass, cat $(bench_ms "$yardstick")"
