#!/usr/bin/env bash
# The include check against includes planted the wrong way, each in a scratch
# copy of src/ and cmake/: it passes on the tree as it is, and fails, naming
# the file, on an include that points up, from stage to stage, into platform
# outside a program's main.cpp, or from a folder the table does not know.
#   tests/include_graph_test.sh SOURCE_DIR
set -euo pipefail
source_dir=${1:?usage: tests/include_graph_test.sh SOURCE_DIR}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fresh_copy() {
  rm -rf "$scratch/tree"
  mkdir -p "$scratch/tree"
  cp -r "$source_dir/src" "$source_dir/cmake" "$scratch/tree/"
}
check() { cmake -DSOURCE_DIR="$scratch/tree" -P "$scratch/tree/cmake/check_include_graph.cmake" 2>&1; }

fresh_copy
if ! out=$(check); then
  echo "FAIL: the tree as it is: $out"
  failures=$((failures + 1))
fi

# file | include planted at its top | what the failure names
cases=(
  "files/dos_name.cpp|ledger/ledger_files.h|src/files/dos_name.cpp (files) includes \"ledger/ledger_files.h\""
  "ledger/ledger_number.cpp|merge/index_blanking.h|src/ledger/ledger_number.cpp (ledger) includes \"merge/index_blanking.h\""
  "journal/checksum.cpp|merge/index_blanking.h|src/journal/checksum.cpp (journal) includes \"merge/index_blanking.h\""
  "suggest/edit_distance.h|listing/listing.h|src/suggest/edit_distance.h (suggest) includes \"listing/listing.h\""
  "merge/numeric_value.cpp|journal/checksum.h|src/merge/numeric_value.cpp (merge) includes \"journal/checksum.h\""
  "driver/run.cpp|platform/raw_mode.h|src/driver/run.cpp (driver) includes \"platform/raw_mode.h\""
  "common/failure.cpp|console/screen.h|src/common/failure.cpp (common) includes \"console/screen.h\""
  "suggest/review.cpp|commands/review_screen.h|src/suggest/review.cpp (suggest) includes \"commands/review_screen.h\""
  "plan/merge_plan.cpp|suggest/suggestions.h|src/plan/merge_plan.cpp (plan) includes \"suggest/suggestions.h\""
  "driver/run.cpp|commands/plan_summary.h|src/driver/run.cpp (driver) includes \"commands/plan_summary.h\""
  "spare/extra.cpp|common/failure.h|src/spare/extra.cpp: a folder the layer table does not know (spare)"
)
for case in "${cases[@]}"; do
  IFS='|' read -r file header named <<<"$case"
  fresh_copy
  mkdir -p "$(dirname "$scratch/tree/src/$file")"
  { printf '#include "%s"\n' "$header"; cat "$scratch/tree/src/$file" 2>/dev/null || true; } >"$scratch/tree/src/$file.new"
  mv "$scratch/tree/src/$file.new" "$scratch/tree/src/$file"
  if out=$(check); then
    echo "FAIL: $file including $header passed the check"
    failures=$((failures + 1))
  elif [[ $out != *"$named"* ]]; then
    echo "FAIL: $file including $header: the failure does not name it: $out"
    failures=$((failures + 1))
  fi
done

# A row that names a layer listed after it would let two layers include each
# other: the table is refused before any include is looked at.
fresh_copy
sed -i 's/^set(palverin_uses_ledger .*)$/set(palverin_uses_ledger   common console files plan)/' "$scratch/tree/cmake/layers.cmake"
if out=$(check); then
  echo "FAIL: a row naming a later layer passed the check"
  failures=$((failures + 1))
elif [[ $out != *"the row of ledger names plan, which is not listed before it"* ]]; then
  echo "FAIL: a row naming a later layer: the failure does not say so: $out"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "include graph check: ${#cases[@]} planted includes refused"
[ "$failures" -eq 0 ]
