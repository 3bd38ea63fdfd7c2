#!/usr/bin/env bash
# Index preparation of a full index (32,767 lines of up to 45 characters: pad,
# sort, back up, replace) by palverin, against coreutils doing the same work in
# one run (awk padding, LC_ALL=C sort -k1.6, two cp), timed side by side.
# Prints both medians and their ratio; the target is a ratio of at most 1.5.
#
# Usage: bench/prepare_index.sh <build directory> [rounds]
set -euo pipefail

build=$(cd "${1:?build directory}" && pwd)
rounds=${2:-11}
driver="$build/bench_prepare_index_driver"
[ -x "$driver" ] || { echo "missing $driver (build first)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A full index: ledger numbers in order, texts of 1 to 40 characters with many
# repeats, CR LF line ends, as the program finds it before its first run.
LC_ALL=C awk 'BEGIN {
  srand(7);
  for (i = 1; i <= 32767; i++) {
    n = 1 + int(rand() * 40); t = "";
    for (j = 0; j < n; j++) t = t sprintf("%c", 65 + int(rand() * 26));
    if (i % 5 == 0) t = "SMITH AND SONS";
    printf "%05d%s\r\n", i, t;
  }
}' > "$work/index"

mkdir "$work/palverin" "$work/coreutils"

now() { date +%s%N; }

run_palverin() {
  cp "$work/index" "$work/palverin/LEDGER.NDX"
  local start end
  start=$(now)
  "$driver" "$work/palverin"
  end=$(now)
  echo $((end - start))
}

run_coreutils() {
  cp "$work/index" "$work/coreutils/LEDGER.NDX"
  local start end
  start=$(now)
  (
    cd "$work/coreutils"
    LC_ALL=C awk 'BEGIN { RS = "\r\n" } { printf "%-45s\r\n", $0 }' LEDGER.NDX > LEDGER.NEW
    LC_ALL=C sort -k1.6 < LEDGER.NEW > LEDGER.SRT
    cp LEDGER.NDX LEDGER.OLD
    cp LEDGER.NEW LEDGER.NDX
  )
  end=$(now)
  echo $((end - start))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

ours=()
theirs=()
for ((round = 0; round < rounds; round++)); do
  ours+=("$(run_palverin)")
  theirs+=("$(run_coreutils)")
done

# Both did the same work: the same padded copy, backup and replaced index.
cmp -s "$work/palverin/LEDGER.NEW" "$work/coreutils/LEDGER.NEW" || { echo "padded copies differ" >&2; exit 1; }
cmp -s "$work/palverin/LEDGER.OLD" "$work/index" || { echo "backup differs" >&2; exit 1; }
cmp -s "$work/palverin/LEDGER.NDX" "$work/coreutils/LEDGER.NDX" || { echo "replaced index differs" >&2; exit 1; }
[ "$(wc -l < "$work/palverin/LEDGER.SRT")" -eq 32767 ] || { echo "sorted copy incomplete" >&2; exit 1; }

ours_ms=$(printf '%s\n' "${ours[@]}" | median | awk '{ printf "%.1f", $1 / 1e6 }')
theirs_ms=$(printf '%s\n' "${theirs[@]}" | median | awk '{ printf "%.1f", $1 / 1e6 }')
ratio=$(awk -v a="$ours_ms" -v b="$theirs_ms" 'BEGIN { printf "%.2f", a / b }')
printf 'prepare index, 32767 lines: palverin %s ms, coreutils %s ms, ratio %s (target <= 1.5)\n' \
  "$ours_ms" "$theirs_ms" "$ratio"
