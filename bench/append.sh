#!/usr/bin/env bash
# append: a 50 MB duplicate data file merged into an empty base, the whole
# process, headless (keys from a file, no terminal), against
# dd bs=512 oflag=append conv=fsync of the same bytes. Target: at most 1.0.
source "$(dirname "$0")/lib.sh"
bench_setup "$1"
rounds=${BENCH_ROUNDS:-7}
dir=$BENCH_WORK/ledger
keys=$BENCH_WORK/keys
bench_keys "$keys" '\0331\r2\r\rx\rx'  # no listing; base 1, duplicate 2; end

ours() {
  bench_ledger "$dir" "$BENCH_INPUTS/small.ndx"
  cp "$BENCH_INPUTS/data50m" "$dir/LED00002.DAT"
  sync
  local figures
  figures=$(bench_run "$dir" "$keys")
  cmp -s "$dir/LED00001.DAT" "$BENCH_INPUTS/data50m" || { echo "append: the base is not the duplicate" >&2; exit 1; }
  [ ! -e "$dir/LED00002.DAT" ] || { echo "append: the duplicate was not deleted" >&2; exit 1; }
  echo "${figures% *}"
}

yardstick() {
  rm -f "$BENCH_WORK/base"
  sync
  local figures
  figures=$(bench_time dd if="$BENCH_INPUTS/data50m" of="$BENCH_WORK/base" bs=512 oflag=append conv=fsync status=none)
  echo "${figures% *}"
}

ratios=()
a_all=()
b_all=()
for ((round = 0; round < rounds; round++)); do
  if ((round % 2 == 0)); then a=$(ours); b=$(yardstick); else b=$(yardstick); a=$(ours); fi
  a_all+=("$a")
  b_all+=("$b")
  ratios+=("$(bench_ratio "$a" "$b")")
done
ratio=$(printf '%s\n' "${ratios[@]}" | bench_median)
bench_verdict "append 50 MB, headless" "$ratio" 1.0 \
  "palverin $(bench_ms "$(printf '%s\n' "${a_all[@]}" | bench_median)"), dd $(bench_ms "$(printf '%s\n' "${b_all[@]}" | bench_median)")"
