#!/usr/bin/env bash
# What the undo journal costs a merge pass: the same pass with the journal and
# without it (the duplicates' files then deleted, nothing recorded), side by
# side in a directory on the disk beside the build. Two passes: 50 MB in five
# duplicates of 10 MB (target ratio at most 1.1), and 19 duplicates of 1 KB
# (target at most 1.5, where the syncs count).
#
# Usage: bench/merge_journal.sh <build directory> [rounds]
set -euo pipefail

build=$(cd "${1:?build directory}" && pwd)
rounds=${2:-7}
driver="$build/bench_merge_journal_driver"
[ -x "$driver" ] || { echo "missing $driver (build first)" >&2; exit 1; }

work=$(mktemp -d "$build/bench-journal.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A template: the index, the base with a few lines, the duplicates.
make_template() {  # dir count bytes-each
  local dir=$1 count=$2 bytes=$3 n
  mkdir -p "$dir"
  : >"$dir/LEDGER.NDX"
  printf '00123BAKER\r\n' >>"$dir/LEDGER.NDX"
  printf 'BASE LINE ONE\r\nBASE LINE TWO\r\n' >"$dir/LED00123.DAT"
  for ((n = 0; n < count; n++)); do
    printf '%05dBAKER\r\n' $((200 + n)) >>"$dir/LEDGER.NDX"
    LC_ALL=C awk -v n="$n" -v bytes="$bytes" 'BEGIN {
      line = sprintf("%05d ENTRY %-50s", 200 + n, "PAID ON ACCOUNT, CARRIED FORWARD");
      for (written = 0; written < bytes; written += length(line) + 2) printf "%s\r\n", line;
    }' >"$dir/LED$(printf '%05d' $((200 + n))).DAT"
  done
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# name count bytes target
measure() {
  local name=$1 count=$2 bytes=$3 target=$4 n mode
  make_template "$work/template" "$count" "$bytes"
  local duplicates=()
  for ((n = 0; n < count; n++)); do duplicates+=($((200 + n))); done
  local on=() off=()
  for ((round = 0; round < rounds; round++)); do
    for mode in on off; do
      rm -rf "$work/run"
      cp -r "$work/template" "$work/run"
      sync
      local us
      us=$("$driver" "$work/run" "$mode" "${duplicates[@]}")
      if [ "$mode" = on ]; then on+=("$us"); else off+=("$us"); fi
    done
  done
  rm -rf "$work/template"
  local on_ms off_ms ratio verdict
  on_ms=$(printf '%s\n' "${on[@]}" | median | awk '{ printf "%.1f", $1 / 1000 }')
  off_ms=$(printf '%s\n' "${off[@]}" | median | awk '{ printf "%.1f", $1 / 1000 }')
  ratio=$(awk -v a="$on_ms" -v b="$off_ms" 'BEGIN { printf "%.2f", a / b }')
  verdict=$(awk -v r="$ratio" -v t="$target" 'BEGIN { print (r <= t) ? "ok" : "SHORT" }')
  printf '%s: with journal %s ms, without %s ms, ratio %s (target <= %s) %s\n' \
    "$name" "$on_ms" "$off_ms" "$ratio" "$target" "$verdict"
}

measure "merge journal, 50 MB pass" 5 10485760 1.1
measure "merge journal, 19 x 1 KB pass" 19 1024 1.5
