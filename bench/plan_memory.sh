#!/usr/bin/env bash
# plan memory: the peak resident memory of palverin running the whole plan
# that palverin --suggest writes for a full index (32,767 records with
# planted duplicates, from bench_suggest_index_generator people), against running
# its first line alone; both headless in a directory with a data file for
# every record. What a run holds must not grow with the passes it makes.
# Target: at most 2.
source "$(dirname "$0")/lib.sh"
bench_setup "$1"
rounds=${BENCH_ROUNDS:-1}
dir=$BENCH_WORK/ledger
index=$BENCH_WORK/suggest.ndx
"$BENCH_BUILD/bench_suggest_index_generator" people "$index" "$BENCH_WORK/truth"
mkdir -p "$BENCH_WORK/suggest"
cp "$index" "$BENCH_WORK/suggest/LEDGER.NDX"
(cd "$BENCH_WORK/suggest" && "$BENCH_BUILD/palverin" --suggest) >"$BENCH_WORK/whole.plan"
awk '!/^ *(#.*)?$/ { print; exit }' "$BENCH_WORK/whole.plan" >"$BENCH_WORK/one.plan"
passes=$(grep -cv '^ *\(#.*\)\?$' "$BENCH_WORK/whole.plan")

peak() {
  bench_full_directory "$dir" "$index"
  local figures
  figures=$(bench_plan_run "$dir" "$BENCH_WORK/$1.plan")
  echo "${figures#* }"
}

whole=(); one=()
for ((round = 0; round < rounds; round++)); do
  whole+=("$(peak whole)")
  one+=("$(peak one)")
done
a=$(bench_median_of "${whole[@]}")
b=$(bench_median_of "${one[@]}")
bench_verdict "peak memory, suggested plan" "$(bench_ratio "$a" "$b")" 2 \
  "${a} KB for ${passes} passes against ${b} KB"
