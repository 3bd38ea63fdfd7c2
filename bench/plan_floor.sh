#!/usr/bin/env bash
# plan floor: a pass of a 4,000-line plan (a base and two duplicates a line)
# on the full index, in a directory with a data file for every record,
# headless (palverin --plan), against bench/durable_floor.c making the same
# passes there: each its appends, blanks and renames with six syncs, the index
# read once. A plan's time per pass is its run less the run of its first line
# alone, divided by the passes added, on both sides. Target: at most 1.3.
source "$(dirname "$0")/lib.sh"
bench_setup "$1"
# Three rounds: each side runs 4,000 passes of six syncs.
rounds=${BENCH_ROUNDS:-3}
dir=$BENCH_WORK/ledger
lines=${BENCH_PLAN_LINES:-4000}
floor=$(bench_floor)
bench_plan_lines "$lines" 2 >"$BENCH_WORK/whole.plan"
head -n 1 "$BENCH_WORK/whole.plan" >"$BENCH_WORK/one.plan"

ours() {
  bench_full_directory "$dir" "$BENCH_INPUTS/full.ndx"
  local figures
  figures=$(bench_plan_run "$dir" "$BENCH_WORK/$1.plan")
  echo "${figures% *}"
}
theirs() {
  bench_full_directory "$dir" "$BENCH_INPUTS/full.ndx"
  "$floor" pass "$dir" "$BENCH_WORK/$1.plan"
}
per_pass() {
  local whole one
  whole=$("$1" whole)
  one=$("$1" one)
  echo $(((whole - one) / (lines - 1)))
}
ours_pass() { per_pass ours; }
floor_pass() { per_pass theirs; }

bench_side_by_side "plan floor, 4,000-line plan" 1.3 "$rounds" ours_pass floor_pass "C floor, 6 syncs a pass"
