#!/usr/bin/env bash
# big directory: the time a pass takes in a plan of 100 lines (a base and two
# duplicates each, one duplicate in ten without a data file) in a directory
# with a data file for every one of the 32,767 records, against the same plan
# in a directory holding only the plan's files; both on the full index,
# headless (palverin --plan). A plan's time per pass is its run less the run
# of its first line alone, divided by the passes added. Target: at most 1.3.
source "$(dirname "$0")/lib.sh"
bench_setup "$1"
rounds=${BENCH_ROUNDS:-7}
dir=$BENCH_WORK/ledger
lines=100
bench_plan_lines "$lines" 2 >"$BENCH_WORK/whole.plan"
head -n 1 "$BENCH_WORK/whole.plan" >"$BENCH_WORK/one.plan"
# Every tenth duplicate (the second of every fifth line) has no data file.
missing=$(awk 'NR % 5 == 0 { printf "LED%05d.DAT\n", $3 }' "$BENCH_WORK/whole.plan")

full() {
  bench_full_directory "$dir" "$BENCH_INPUTS/full.ndx"
  (cd "$dir" && rm -f $missing)
  sync
}
# A directory made afresh: one emptied of the other files would keep the
# size the full one grew to.
small() {
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$BENCH_INPUTS/full.ndx" "$dir/LEDGER.NDX"
  awk '{ for (i = 1; i <= NF; i++) printf "LED%05d.DAT\n", $i }' "$BENCH_WORK/whole.plan" |
    (cd "$BENCH_INPUTS/full-directory" && xargs cp -t "$dir")
  (cd "$dir" && rm -f $missing)
  sync
}

timed() {
  "$1"
  local figures
  figures=$(bench_plan_run "$dir" "$BENCH_WORK/$2.plan")
  echo "${figures% *}"
}
per_pass() {
  local whole one
  whole=$(timed "$1" whole)
  one=$(timed "$1" one)
  echo $(((whole - one) / (lines - 1)))
}
full_pass() { per_pass full; }
small_pass() { per_pass small; }

bench_side_by_side "big directory, 100-line plan" 1.3 "$rounds" full_pass small_pass "small directory"
