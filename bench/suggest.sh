#!/usr/bin/env bash
# Duplicate suggestions on a full index (32,767 records with planted
# duplicates and near misses, written by bench_suggest_index_generator):
# precision and recall of the suggested pairs against the planted truth, and
# the time of palverin --suggest against awk + sort + uniq -D grouping the
# same index by exact upper-cased text, timed side by side.
# Targets: precision >= 0.98, recall >= 0.95, time ratio <= 3.
#
# Usage: bench/suggest.sh <build directory> [rounds]
set -euo pipefail

build=$(cd "${1:?build directory}" && pwd)
rounds=${2:-11}
generator="$build/bench_suggest_index_generator"
program="$build/palverin"
[ -x "$generator" ] && [ -x "$program" ] || { echo "missing $generator or $program (build first)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$generator" "$work/LEDGER.NDX" "$work/truth"

(cd "$work" && "$program" --suggest) >"$work/plan"

# Every pair of numbers that a plan group (lines of one base) or a planted
# account puts together, one pair a line.
plan_pairs() {
  awk '!/^#/ && NF { sub(/  #.*/, ""); base = $1 + 0; for (i = 2; i <= NF; i++) g[base] = g[base] " " ($i + 0) }
       END { for (b in g) { n = split(b g[b], m, " "); for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++)
             print (m[i] < m[j] ? m[i] " " m[j] : m[j] " " m[i]) } }' "$1" | sort -u
}
truth_pairs() {
  awk '{ for (i = 1; i <= NF; i++) for (j = i + 1; j <= NF; j++) print ($i < $j ? $i " " $j : $j " " $i) }' "$1" | sort -u
}
plan_pairs "$work/plan" >"$work/suggested"
truth_pairs "$work/truth" >"$work/planted"
suggested=$(wc -l <"$work/suggested")
planted=$(wc -l <"$work/planted")
right=$(comm -12 "$work/suggested" "$work/planted" | wc -l)
precision=$(awk -v r="$right" -v s="$suggested" 'BEGIN { printf "%.3f", s ? r / s : 0 }')
recall=$(awk -v r="$right" -v p="$planted" 'BEGIN { printf "%.3f", p ? r / p : 0 }')

now() { date +%s%N; }
run_palverin() {
  local start end
  start=$(now)
  (cd "$work" && "$program" --suggest >/dev/null)
  end=$(now)
  echo $((end - start))
}
run_coreutils() {
  local start end
  start=$(now)
  LC_ALL=C awk 'BEGIN { RS = "\r\n" } { printf "%-40s %s\n", toupper(substr($0, 6, 40)), substr($0, 1, 5) }' \
    "$work/LEDGER.NDX" | LC_ALL=C sort | uniq -D -w 40 >/dev/null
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
ours_ms=$(printf '%s\n' "${ours[@]}" | median | awk '{ printf "%.1f", $1 / 1e6 }')
theirs_ms=$(printf '%s\n' "${theirs[@]}" | median | awk '{ printf "%.1f", $1 / 1e6 }')
ratio=$(awk -v a="$ours_ms" -v b="$theirs_ms" 'BEGIN { printf "%.2f", a / b }')

verdict() { awk -v v="$1" -v t="$2" -v op="$3" 'BEGIN { ok = op == ">=" ? v >= t : v <= t; print ok ? "ok" : "SHORT" }'; }
status=0
line() {
  local name="$1" value="$2" op="$3" target="$4" mark
  mark=$(verdict "$value" "$target" "$op")
  printf '%-34s %-8s %s %-5s %s\n' "$name" "$value" "$op" "$target" "$mark"
  [ "$mark" = ok ] || status=1
}
printf 'suggest, 32767 records: %s planted pairs, %s suggested, %s right; --suggest %s ms, awk+sort+uniq %s ms\n' \
  "$planted" "$suggested" "$right" "$ours_ms" "$theirs_ms"
line "suggest precision" "$precision" ">=" 0.98
line "suggest recall" "$recall" ">=" 0.95
line "suggest time vs awk+sort+uniq -D" "$ratio" "<=" 3
exit $status
