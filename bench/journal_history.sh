#!/usr/bin/env bash
# journal history: `palverin --history --json` over a journal of 8,000
# complete passes against the same over one of 4,000 (bench_journal_writer
# writes both: two duplicates a pass). Reading the journal is linear in its
# length when the figure stays near 2. Target: at most 2.2.
source "$(dirname "$0")/lib.sh"
bench_setup "$1"
rounds=${BENCH_ROUNDS:-7}
writer=$BENCH_BUILD/bench_journal_writer
[ -x "$writer" ] || { echo "missing $writer (build first)" >&2; exit 1; }

for passes in 4000 8000; do
  mkdir -p "$BENCH_WORK/$passes"
  "$writer" "$BENCH_WORK/$passes" "$passes"
  # Every pass listed, or the figure would time a refusal.
  listed=$(cd "$BENCH_WORK/$passes" && "$BENCH_BUILD/palverin" --history --json | wc -l)
  [ "$listed" = "$passes" ] || { echo "journal history: $listed of $passes passes listed" >&2; exit 1; }
done

history_of() {
  local figures
  figures=$(cd "$BENCH_WORK/$1" && bench_time "$BENCH_BUILD/palverin" --history --json)
  echo "${figures% *}"
}
eight_thousand() { history_of 8000; }
four_thousand() { history_of 4000; }

bench_side_by_side "journal history, 8,000 passes" 2.2 "$rounds" eight_thousand four_thousand "4,000 passes"
