#!/usr/bin/env bash
# Duplicate suggestions on three full indexes (32,767 records each: people,
# companies, and people by name and place only, with planted duplicates and
# near misses, written by bench_suggest_index_generator): the ledger precision
# of the pairs in "# Sure" and in "# Check these", the recall over both tiers
# and in "# Sure", against the planted truth; the time of palverin --suggest
# against awk + sort + uniq -D grouping the same index by exact upper-cased
# text, timed side by side; its peak memory against what it took before the
# reasons and the harder kinds came in; and whether every run writes the
# same bytes.
# Targets: precision >= 0.99 in "# Sure", and for people and companies >= 0.6
# in "# Check these" and recall >= 0.95 over both tiers; recall >= 0.8 in
# "# Sure" for names and places; time ratio <= 3, memory <= 2 x the earlier
# peak, the same bytes.
#
# Usage: bench/suggest.sh <build directory> [rounds]
set -euo pipefail

build=$(cd "${1:?build directory}" && pwd)
rounds=${2:-${BENCH_ROUNDS:-11}}
generator="$build/bench_suggest_index_generator"
program="$build/palverin"
measure="$build/bench_measure"
for tool in "$generator" "$program" "$measure"; do
  [ -x "$tool" ] || { echo "missing $tool (build first)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every pair of numbers that a plan group (lines of one base) puts together,
# one pair a line; with a tier's title, only the groups under it.
plan_pairs() {
  awk -v only="${2:-}" '
       /^# Sure$/ { tier = "sure"; next } /^# Check these$/ { tier = "check"; next }
       !/^#/ && NF && (only == "" || only == tier) { sub(/  #.*/, ""); base = $1 + 0; for (i = 2; i <= NF; i++) g[base] = g[base] " " ($i + 0) }
       END { for (b in g) { n = split(b g[b], m, " "); for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++)
             print (m[i] < m[j] ? m[i] " " m[j] : m[j] " " m[i]) } }' "$1" | sort -u
}
truth_pairs() {
  awk '{ for (i = 1; i <= NF; i++) for (j = i + 1; j <= NF; j++) print ($i < $j ? $i " " $j : $j " " $i) }' "$1" | sort -u
}
right_of() { comm -12 "$1" "$2" | wc -l; }
fraction() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", b ? a / b : 0 }'; }

status=0
line() {
  local name="$1" value="$2" op="$3" target="$4" detail="${5:-}" mark
  mark=$(awk -v v="$value" -v t="$target" -v op="$op" 'BEGIN { ok = op == ">=" ? v >= t : v <= t; print ok ? "ok" : "SHORT" }')
  printf '%-34s %-8s %s %-5s %-5s %s\n' "$name" "$value" "$op" "$target" "$mark" "$detail"
  [ -n "${BENCH_VERDICTS:-}" ] && echo "$mark" >>"$BENCH_VERDICTS"
  [ "$mark" = ok ] || status=1
}

# One run, timed by bench_measure: prints "microseconds peak-KB".
measured() {
  local report="$work/report"
  rm -f "$report"
  "$measure" --out /dev/null --report "$report" -- "$@"
  local us kb code
  read -r us kb code <"$report"
  [ "$code" = 0 ] || { echo "a measured run ended with status $code" >&2; exit 1; }
  echo "$us $kb"
}
ours() { (cd "$1" && measured "$program" --suggest); }
yardstick() {
  measured env LC_ALL=C sh -c 'awk '\''BEGIN { RS = "\r\n" } { printf "%-40s %s\n", toupper(substr($0, 6, 40)), substr($0, 1, 5) }'\'' "$1" | sort | uniq -D -w 40' \
    yardstick "$1/LEDGER.NDX"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Peak memory (MB) of --suggest on these indexes before the reasons and the
# harder kinds: its target is twice that.
declare -A earlier_peak=([people]=23.5 [companies]=22.8 [names]=23.5)

for kind in people companies names; do
  dir="$work/$kind"
  mkdir -p "$dir"
  "$generator" "$kind" "$dir/LEDGER.NDX" "$dir/truth"
  (cd "$dir" && "$program" --suggest) >"$dir/plan"
  plan_pairs "$dir/plan" >"$dir/suggested"
  plan_pairs "$dir/plan" sure >"$dir/sure"
  truth_pairs "$dir/truth" >"$dir/planted"
  plan_pairs "$dir/plan" check >"$dir/check"
  planted=$(wc -l <"$dir/planted")
  suggested=$(wc -l <"$dir/suggested")
  sure=$(wc -l <"$dir/sure")
  check=$(wc -l <"$dir/check")
  right=$(right_of "$dir/suggested" "$dir/planted")
  sure_right=$(right_of "$dir/sure" "$dir/planted")
  check_right=$(right_of "$dir/check" "$dir/planted")
  printf 'suggest, %s, 32767 records: %s planted pairs; %s suggested (%s right), %s of them sure (%s right)\n' \
    "$kind" "$planted" "$suggested" "$right" "$sure" "$sure_right"
  grep -m 2 '^# Weights\|^# Candidate' "$dir/plan" || true
  line "$kind: precision in # Sure" "$(fraction "$sure_right" "$sure")" ">=" 0.99
  if [ "$kind" = names ]; then
    # Short texts: what is asked of them is a Sure tier that finds most.
    printf '%-34s %-8s (no target)\n' "$kind: precision in # Check these" "$(fraction "$check_right" "$check")"
    line "$kind: recall in # Sure" "$(fraction "$sure_right" "$planted")" ">=" 0.8
  else
    line "$kind: precision in # Check these" "$(fraction "$check_right" "$check")" ">=" 0.6
    line "$kind: recall, both tiers" "$(fraction "$right" "$planted")" ">=" 0.95
  fi
  same=yes
  for run in 1 2; do
    (cd "$dir" && "$program" --suggest) | cmp -s - "$dir/plan" || same=no
  done
  line "$kind: the same bytes, 3 runs" "$([ $same = yes ] && echo 1 || echo 0)" ">=" 1

  times_ours=() times_theirs=() ratios=() peaks=()
  for ((round = 0; round < rounds; round++)); do
    if ((round % 2 == 0)); then a=$(ours "$dir"); b=$(yardstick "$dir"); else b=$(yardstick "$dir"); a=$(ours "$dir"); fi
    times_ours+=("${a% *}")
    times_theirs+=("${b% *}")
    peaks+=("${a#* }")
    ratios+=("$(awk -v a="${a% *}" -v b="${b% *}" 'BEGIN { printf "%.2f", a / b }')")
  done
  ms() { printf '%s\n' "$@" | median | awk '{ printf "%.1f ms", $1 / 1000 }'; }
  ratio=$(printf '%s\n' "${ratios[@]}" | median)
  peak_mb=$(printf '%s\n' "${peaks[@]}" | median | awk '{ printf "%.1f", $1 / 1024 }')
  line "$kind: time vs awk+sort+uniq -D" "$ratio" "<=" 3 "palverin $(ms "${times_ours[@]}"), awk+sort+uniq $(ms "${times_theirs[@]}")"
  line "$kind: peak memory, MB" "$peak_mb" "<=" "$(awk -v m="${earlier_peak[$kind]}" 'BEGIN { print 2 * m }')" \
    "before: ${earlier_peak[$kind]} MB"
done
exit $status
