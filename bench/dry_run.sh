#!/usr/bin/env bash
# dry run: palverin --plan FILE --dry-run of a 4,000-line plan (a base and two
# duplicates a line) on the full index, in a directory with a data file for
# every record, whole process, against bench/durable_floor.c reading the
# index and the length of every data file the plan names. Target: at most 2.
source "$(dirname "$0")/lib.sh"
bench_setup "$1"
rounds=${BENCH_ROUNDS:-7}
dir=$BENCH_WORK/ledger
floor=$(bench_floor)
bench_plan_lines 4000 2 >"$BENCH_WORK/whole.plan"
bench_full_directory "$dir" "$BENCH_INPUTS/full.ndx"
# The run reads LEDGER.DAT; prepared once, so that both sides only read.
(cd "$dir" && "$BENCH_BUILD/palverin" --plan "$BENCH_WORK/whole.plan" --dry-run >"$BENCH_WORK/first.out")
grep -q "nothing was changed" "$BENCH_WORK/first.out" || { cat "$BENCH_WORK/first.out" >&2; exit 1; }

ours() {
  local figures
  figures=$(cd "$dir" && bench_time "$BENCH_BUILD/palverin" --plan "$BENCH_WORK/whole.plan" --dry-run)
  echo "${figures% *}"
}
theirs() {
  local figures
  figures=$(bench_time "$floor" preview "$dir" "$BENCH_WORK/whole.plan")
  echo "${figures% *}"
}
bench_side_by_side "dry run, 4,000-line plan" 2 "$rounds" ours theirs "C reading the lengths"
