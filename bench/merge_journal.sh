#!/usr/bin/env bash
# merge journal: what the undo journal costs a merge pass. The same pass with
# the journal and without it (the duplicates' files then deleted, nothing
# recorded), side by side in a directory on the disk; the driver
# bench_merge_journal_driver times the pass alone, from the Enter that ends
# the duplicate entry to the end-of-pass key wait. Two figures: 50 MB in five
# duplicates of 10 MB (target at most 1.1), and 19 duplicates of 1 KB, where
# the syncs count (target at most 1.5); and that pass against itself without
# the sync of the index before its END record (target at most 1.3). Then the
# same 19 x 1 KB pass against bench/durable_floor.c doing its appends, blanks
# and renames with six syncs, in a directory whose journal and folder an
# earlier pass made (target at most 1.3).
source "$(dirname "$0")/lib.sh"
bench_setup "$1"
rounds=${BENCH_ROUNDS:-7}
driver=$BENCH_BUILD/bench_merge_journal_driver
[ -x "$driver" ] || { echo "missing $driver (build first)" >&2; exit 1; }
# On the disk beside the build, not in a temporary file system.
disk=$(mktemp -d "$BENCH_BUILD/bench-journal.XXXXXX")
trap 'rm -rf "$disk"; bench_cleanup' EXIT

# template COUNT BYTES: the index, the base with two lines, COUNT duplicates
# (ledgers 200 on) of BYTES each, cut from the 50 MB data file at line ends.
template() {
  local count=$1 bytes=$2 n
  rm -rf "$disk/template"
  mkdir -p "$disk/template"
  printf '00123BAKER\r\n' >"$disk/template/LEDGER.NDX"
  printf 'BASE LINE ONE\r\nBASE LINE TWO\r\n' >"$disk/template/LED00123.DAT"
  duplicates=()
  for ((n = 0; n < count; n++)); do
    printf '%05dBAKER\r\n' $((200 + n)) >>"$disk/template/LEDGER.NDX"
    head -c "$bytes" "$BENCH_INPUTS/data50m" | LC_ALL=C awk 'BEGIN { RS = "\r\n"; ORS = "\r\n" } { print }' \
      >"$disk/template/LED$(printf '%05d' $((200 + n))).DAT"
    duplicates+=($((200 + n)))
  done
}

pass() {  # on|off: one run; prints the pass's microseconds
  rm -rf "$disk/run"
  cp -r "$disk/template" "$disk/run"
  sync
  "$driver" "$disk/run" "$1" "${duplicates[@]}"
}
with_journal() { pass on; }
without_journal() { pass off; }
index_unsynced() { pass on-index-unsynced; }

status=0
template 5 10485760
bench_side_by_side "merge journal, 50 MB pass" 1.1 "$rounds" with_journal without_journal "without" || status=1
template 19 1024
# A pass of 19 small files is a dozen milliseconds, most of it syncs, whose
# time swings with the disk more than the pass does: more rounds for the median.
small_rounds=${BENCH_ROUNDS:-15}
bench_side_by_side "merge journal, 19 x 1 KB pass" 1.5 "$small_rounds" with_journal without_journal "without" ||
  status=1
# The index synced before the END record, against the same pass without that sync.
bench_side_by_side "merge journal, index sync of a 19 x 1 KB pass" 1.3 "$rounds" with_journal index_unsynced \
  "index unsynced" || status=1

# The journal and the folder there already, as after any first pass: a pass
# of ledger 199 into 123, made once in the template.
floor=$(bench_floor)
printf '00199BAKER\r\n' >>"$disk/template/LEDGER.NDX"
printf 'EARLIER\r\n' >"$disk/template/LED00199.DAT"
"$driver" "$disk/template" on 199 >/dev/null
echo "123 ${duplicates[*]}" >"$disk/pass.plan"
floor_pass() {
  rm -rf "$disk/run"
  cp -r "$disk/template" "$disk/run"
  sync
  "$floor" pass "$disk/run" "$disk/pass.plan"
}
bench_side_by_side "merge journal, 19 x 1 KB pass vs floor" 1.3 "$small_rounds" with_journal floor_pass \
  "C floor, 6 syncs" || status=1
exit $status
