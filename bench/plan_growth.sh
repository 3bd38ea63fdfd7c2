#!/usr/bin/env bash
# plan growth: the time a pass takes in a plan of 4,000 lines against one of
# 200 lines, both on the full index in a directory with a data file for every
# record, headless (palverin --plan). A pass is a base and two duplicates; a
# plan's time per pass is its run less the run of its first line alone,
# divided by the passes added. A pass late in a long plan should cost what
# an early one does. Target: at most 1.2.
source "$(dirname "$0")/lib.sh"
bench_setup "$1"
# Five rounds: the 200-line plan runs half a second, where the disk's syncs
# swing more than over the long plan's ten.
rounds=${BENCH_ROUNDS:-5}
dir=$BENCH_WORK/ledger
long=4000
short=200
bench_plan_lines "$long" 2 >"$BENCH_WORK/long.plan"
head -n "$short" "$BENCH_WORK/long.plan" >"$BENCH_WORK/short.plan"
head -n 1 "$BENCH_WORK/long.plan" >"$BENCH_WORK/one.plan"

timed() {
  bench_full_directory "$dir" "$BENCH_INPUTS/full.ndx"
  local figures
  figures=$(bench_plan_run "$dir" "$BENCH_WORK/$1.plan")
  echo "${figures% *}"
}

# Microseconds a pass, one line less than the plan: the plan less its first line.
per_pass() {
  local plan=$1 passes=$2 whole one
  whole=$(timed "$plan")
  one=$(timed one)
  echo $(((whole - one) / (passes - 1)))
}
long_pass() { per_pass long "$long"; }
short_pass() { per_pass short "$short"; }

bench_side_by_side "plan growth, 4,000 vs 200 lines" 1.2 "$rounds" long_pass short_pass "200-line plan"
