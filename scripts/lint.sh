#!/usr/bin/env bash
# Runs clang-tidy-19 with the checks of .clang-tidy over every source file in
# src/, with the compile commands of the build in BUILD (which must be
# configured). Prints only what the checks find; fails when they find anything.
#
#   scripts/lint.sh BUILD
set -euo pipefail
build=${1:?usage: scripts/lint.sh BUILD}
cd "$(dirname "$0")/.."
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: configure $build first" >&2; exit 1; }
jobs=$(nproc 2>/dev/null || echo 2)
# Each batch's output is shown only when it found something, without the
# tool's progress lines. Deprecation warnings are off as in CMake's clang
# builds: g++ 12's stable_sort uses a function its own library deprecates.
find src -name '*.cpp' | sort | xargs -P "$jobs" -n 4 sh -c '
  out=$(clang-tidy-19 -p "$0" --quiet --extra-arg=-Wno-deprecated-declarations "$@" 2>&1) && exit 0
  printf "%s\n" "$out" | grep -v -e "warnings generated" -e "^\[[0-9]*/[0-9]*\] Processing file"
  exit 1' "$build"
echo "lint: clean"
