#!/usr/bin/env bash
# peak memory: the peak resident memory of palverin merging a 50 MB duplicate
# against merging a 50 KB one, headless, read-ahead windows and append blocks
# included. Target: at most 1.2.
source "$(dirname "$0")/lib.sh"
bench_setup "$1"
rounds=${BENCH_ROUNDS:-3}
dir=$BENCH_WORK/ledger
keys=$BENCH_WORK/keys
bench_keys "$keys" '\0331\r2\r\rx\rx'

peak() {
  bench_ledger "$dir" "$BENCH_INPUTS/small.ndx"
  cp "$1" "$dir/LED00002.DAT"
  local figures
  figures=$(bench_run "$dir" "$keys")
  cmp -s "$dir/LED00001.DAT" "$1" || { echo "peak memory: the merge is incomplete" >&2; exit 1; }
  echo "${figures#* }"
}

large=(); small=()
for ((round = 0; round < rounds; round++)); do
  large+=("$(peak "$BENCH_INPUTS/data50m")")
  small+=("$(peak "$BENCH_INPUTS/data50k")")
done
median_of() { printf '%s\n' "$@" | bench_median; }
a=$(median_of "${large[@]}")
b=$(median_of "${small[@]}")
bench_verdict "peak memory, 50 MB vs 50 KB merge" "$(bench_ratio "$a" "$b")" 1.2 "${a} KB against ${b} KB"
