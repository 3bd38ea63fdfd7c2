#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for SECONDS each, several at a time,
# from its seed corpus in fuzz/corpus/<target>/. New inputs go to a scratch
# directory, never into the repository; a failing input is kept and named.
#
#   fuzz/run.sh BUILD [SECONDS]     e.g. fuzz/run.sh build-fuzz 20
set -euo pipefail
build=${1:?usage: fuzz/run.sh BUILD [SECONDS]}
seconds=${2:-20}
root=$(cd "$(dirname "$0")" && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/palverin-fuzz.XXXXXX")

run_one() {
  local target=$1 name
  name=$(basename "$target")
  mkdir -p "$scratch/$name/corpus" "$scratch/$name/found"
  if "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -artifact_prefix="$scratch/$name/found/" \
       "$scratch/$name/corpus" "$root/corpus/${name%_fuzz}" >"$scratch/$name/log" 2>&1; then
    echo "$name: $(grep -o 'Done [0-9]* runs' "$scratch/$name/log" || echo done)"
  else
    echo "$name: FAILED (log: $scratch/$name/log, input: $(ls "$scratch/$name/found"/* 2>/dev/null | head -1))"
    grep -m1 -E 'property failed|ERROR|runtime error' "$scratch/$name/log" || true
    return 1
  fi
}

targets=("$build"/fuzz/*_fuzz)
[ -x "${targets[0]}" ] || { echo "no fuzz targets in $build/fuzz (make fuzz builds them)" >&2; exit 1; }
status=0
running=0
for target in "${targets[@]}"; do
  run_one "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
if [ "$status" -eq 0 ]; then rm -rf "$scratch"; fi
exit "$status"
