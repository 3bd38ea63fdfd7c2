#!/usr/bin/env bash
# make bench: every figure, each side by side with its yardstick, one line a
# figure (name, ratio, target, "ok" or "SHORT"); exits non-zero when any
# figure misses its target. The inputs (a full index of 32,767 records, data
# files of 50 MB and 50 KB) are built once, in a temporary directory.
set -euo pipefail
build=$(cd "${1:?build directory}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"

BENCH_INPUTS=$(mktemp -d "${TMPDIR:-/tmp}/palverin-bench-inputs.XXXXXX")
BENCH_VERDICTS=$BENCH_INPUTS/verdicts
trap 'rm -rf "$BENCH_INPUTS"' EXIT
bench_make_inputs "$BENCH_INPUTS"
export BENCH_INPUTS BENCH_VERDICTS

status=0
for figure in append terminal_merge blanking index_open prepare_index listing peak_memory suggest merge_journal \
  plan_growth big_directory plan_memory journal_history pdf_listing plan_floor dry_run; do
  bash "$here/$figure.sh" "$build" || status=1
done
if grep -q SHORT "$BENCH_VERDICTS"; then status=1; fi
exit $status
