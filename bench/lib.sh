# Shared by the benchmarks (sourced, not run). bench/run.sh builds the inputs
# once and exports BENCH_BUILD, BENCH_INPUTS and BENCH_VERDICTS; each figure
# script may also be run alone: bench/<figure>.sh <build directory>.

set -euo pipefail

bench_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# bench_setup BUILD: the build directory, the inputs, a scratch directory
# (BENCH_WORK, removed at the end).
bench_setup() {
  BENCH_BUILD=$(cd "${1:?build directory}" && pwd)
  for program in palverin palverin-command bench_measure; do
    [ -x "$BENCH_BUILD/$program" ] || { echo "missing $BENCH_BUILD/$program (build first)" >&2; exit 1; }
  done
  if [ -z "${BENCH_INPUTS:-}" ]; then
    BENCH_INPUTS=$(mktemp -d "${TMPDIR:-/tmp}/palverin-bench-inputs.XXXXXX")
    bench_own_inputs=$BENCH_INPUTS
    bench_make_inputs "$BENCH_INPUTS"
  fi
  BENCH_WORK=$(mktemp -d "${TMPDIR:-/tmp}/palverin-bench.XXXXXX")
  trap bench_cleanup EXIT
}

bench_cleanup() { rm -rf "$BENCH_WORK" ${bench_own_inputs:+"$bench_own_inputs"}; }

# The inputs: a full index (32,767 lines, ledger numbers in order, texts of
# 1 to 40 characters with many repeats), a data file of 50 MB (873,813 lines
# of 40 to 76 characters) and one of 50 KB, a small index.
bench_make_inputs() {
  local dir=$1
  LC_ALL=C awk 'BEGIN {
    srand(7);
    for (i = 1; i <= 32767; i++) {
      n = 1 + int(rand() * 40); t = "";
      for (j = 0; j < n; j++) t = t sprintf("%c", 65 + int(rand() * 26));
      if (i % 5 == 0) t = "SMITH AND SONS";
      printf "%05d%s\r\n", i, t;
    }
  }' >"$dir/full.ndx"
  LC_ALL=C awk -v lines=873813 'BEGIN {
    srand(3);
    for (i = 0; i < lines; i++) {
      n = 40 + int(rand() * 37); s = sprintf("%07d ", i);
      while (length(s) < n) s = s "LEDGER ENTRY TEXT WITH SOME WORDS ";
      printf "%s\r\n", substr(s, 1, n);
    }
  }' >"$dir/data50m"
  head -n 853 "$dir/data50m" >"$dir/data50k"
  printf '00001FIRST\r\n00002SECOND\r\n00003THIRD\r\n' >"$dir/small.ndx"
  bench_make_data_files "$dir/full-directory" 1 32767
}

# bench_make_data_files DIR FROM TO: a one-line data file in DIR for each
# ledger number FROM to TO.
bench_make_data_files() {
  mkdir -p "$1"
  (cd "$1" && LC_ALL=C awk -v from="$2" -v to="$3" 'BEGIN {
    for (i = from; i <= to; i++) { f = sprintf("LED%05d.DAT", i); printf "%05d LINE\r\n", i > f; close(f) }
  }')
}

# bench_full_directory DIR INDEX: a fresh ledger directory holding INDEX and a
# data file for each of the 32,767 ledger numbers, on the disk before a run
# is timed in it (so that no write-back of its making waits behind a sync).
bench_full_directory() {
  rm -rf "$1"
  cp -a "$BENCH_INPUTS/full-directory" "$1"
  cp "$2" "$1/LEDGER.NDX"
  sync
}

# bench_floor: the C program of the least work a durable pass takes
# (bench/durable_floor.c), built once into BENCH_WORK; prints its path.
bench_floor() {
  local program=$BENCH_WORK/durable_floor
  [ -x "$program" ] || "${CC:-cc}" -O2 -Wall -Wextra -Werror -o "$program" "$bench_here/durable_floor.c"
  echo "$program"
}

# bench_plan_lines LINES DUPLICATES: a merge plan of LINES lines, each a base
# and DUPLICATES duplicates, every ledger number in one place only.
bench_plan_lines() {
  awk -v lines="$1" -v dups="$2" 'BEGIN {
    for (i = 0; i < lines; i++) {
      line = i * (dups + 1) + 1
      for (j = 1; j <= dups; j++) line = line " " (i * (dups + 1) + 1 + j)
      print line
    }
  }'
}

# bench_plan_run DIR PLAN: palverin --plan PLAN, headless, in DIR; checks that
# every line ran; prints "microseconds peak-KB".
bench_plan_run() {
  local dir=$1 plan=$2 report output
  report=$(mktemp "$BENCH_WORK/report.XXXXXX")
  output=$(mktemp "$BENCH_WORK/output.XXXXXX")
  (cd "$dir" && "$BENCH_BUILD/bench_measure" --setsid --in /dev/null --out "$output" \
    --report "$report" -- "$BENCH_BUILD/palverin" --plan "$plan")
  local lines
  lines=$(grep -cv '^ *\(#.*\)\?$' "$plan" || true)
  grep -q " $lines of $lines lines\? done" "$output" ||
    { echo "the plan $plan did not run whole:" >&2; cat "$output" >&2; exit 1; }
  rm -f "$output"
  bench_checked "$report"
}

# bench_ledger DIR INDEX: a fresh ledger directory holding that index.
bench_ledger() {
  rm -rf "$1"
  mkdir -p "$1"
  cp "$2" "$1/LEDGER.NDX"
}

# bench_run DIR KEYS [VAR=VALUE...]: one headless run of palverin in DIR with
# keys from the file KEYS; prints "microseconds peak-KB".
bench_run() {
  local dir=$1 keys=$2 report
  shift 2
  report=$(mktemp "$BENCH_WORK/report.XXXXXX")
  (cd "$dir" && env "$@" "$BENCH_BUILD/bench_measure" --setsid --in "$keys" --out /dev/null \
    --report "$report" -- "$BENCH_BUILD/palverin")
  bench_checked "$report"
}

# bench_time COMMAND...: one run of COMMAND, output thrown away; prints
# "microseconds peak-KB".
bench_time() {
  local report
  report=$(mktemp "$BENCH_WORK/report.XXXXXX")
  "$BENCH_BUILD/bench_measure" --out /dev/null --report "$report" -- "$@"
  bench_checked "$report"
}

bench_checked() {
  local us kb status
  read -r us kb status <"$1"
  rm -f "$1"
  [ "$status" = 0 ] || { echo "a measured run ended with status $status" >&2; exit 1; }
  echo "$us $kb"
}

# bench_keys FILE TEXT: the keys of a headless run (printf escapes).
bench_keys() { printf "$2" >"$1"; }

bench_median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# bench_verdict NAME RATIO TARGET [DETAIL]: the figure's line; records a miss.
bench_verdict() {
  local name=$1 ratio=$2 target=$3 detail=${4:-} verdict
  verdict=$(awk -v r="$ratio" -v t="$target" 'BEGIN { print (r <= t) ? "ok" : "SHORT" }')
  printf '%-34s %6s  target <= %-5s %-5s %s\n' "$name" "$ratio" "$target" "$verdict" "$detail"
  [ -n "${BENCH_VERDICTS:-}" ] && echo "$verdict" >>"$BENCH_VERDICTS"
  [ "$verdict" = ok ]
}

bench_ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 99) }'; }
bench_ms() { awk -v a="$1" 'BEGIN { printf "%.1f ms", a / 1000 }'; }

bench_median_of() { printf '%s\n' "$@" | bench_median; }

# bench_side_by_side NAME TARGET ROUNDS OURS YARDSTICK LABEL: runs the
# functions OURS and YARDSTICK (each prints microseconds) in turn, the order
# swapped every round, and judges the median of the rounds' ratios.
bench_side_by_side() {
  local name=$1 target=$2 rounds=$3 ours=$4 yardstick=$5 label=$6 a b round
  local ratios=() a_all=() b_all=()
  for ((round = 0; round < rounds; round++)); do
    if ((round % 2 == 0)); then a=$($ours); b=$($yardstick); else b=$($yardstick); a=$($ours); fi
    a_all+=("$a")
    b_all+=("$b")
    ratios+=("$(bench_ratio "$a" "$b")")
  done
  bench_verdict "$name" "$(bench_median_of "${ratios[@]}")" "$target" \
    "palverin $(bench_ms "$(bench_median_of "${a_all[@]}")"), $label $(bench_ms "$(bench_median_of "${b_all[@]}")")"
}

# bench_full_index_run DIR KEYS: a headless run over a fresh full index whose
# base, ledger 1, has a data file; prints microseconds.
bench_full_index_run() {
  bench_ledger "$1" "$BENCH_INPUTS/full.ndx"
  printf 'BASE\r\n' >"$1/LED00001.DAT"
  local figures
  figures=$(bench_run "$1" "$2")
  echo "${figures% *}"
}

# bench_per_pass NAME TARGET ROUNDS PASSES WITH WITHOUT YARDSTICK LABEL: the
# functions WITH and WITHOUT run palverin with PASSES passes alike, with and
# without the work measured; judged is the difference per pass against the
# median of YARDSTICK.
bench_per_pass() {
  local name=$1 target=$2 rounds=$3 passes=$4 with=$5 without=$6 yardstick=$7 label=$8 round
  local a=() b=() c=() per_pass median
  for ((round = 0; round < rounds; round++)); do
    a+=("$($with)")
    b+=("$($without)")
    c+=("$($yardstick)")
  done
  per_pass=$((($(bench_median_of "${a[@]}") - $(bench_median_of "${b[@]}")) / passes))
  median=$(bench_median_of "${c[@]}")
  bench_verdict "$name" "$(bench_ratio "$per_pass" "$median")" "$target" \
    "palverin $(bench_ms "$per_pass") a pass, $label $(bench_ms "$median")"
}
