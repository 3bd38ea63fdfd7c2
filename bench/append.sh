#!/usr/bin/env bash
# append: a 50 MB duplicate data file merged into an empty base, the whole
# process, headless (keys from a file, no terminal), against
# dd bs=512 oflag=append conv=fsync of the same bytes. Target: at most 0.45
# (the floor, the bytes written once with the same syncs, is about 0.2).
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

bench_side_by_side "append 50 MB, headless" 0.45 "$rounds" ours yardstick dd
