#!/usr/bin/env bash
# Configures and builds without make's or CMake's progress talk: what gets
# through is what the compiler and linker say (a warning, an error).
#
# usage: build.sh BUILD_DIR JOBS [TARGET...]   (CMAKE_FLAGS from the environment)
set -euo pipefail
build=$1
jobs=$2
shift 2
targets=()
[ $# -gt 0 ] && targets=(--target "$@")

# shellcheck disable=SC2086  # CMAKE_FLAGS is a list of words
cmake -S . -B "$build" ${CMAKE_FLAGS:-} >/dev/null
cmake --build "$build" -j "$jobs" "${targets[@]}" -- --no-print-directory 2>&1 |
  { grep -vE '^\[ *[0-9]+%\] (Built target|Building|Linking|Generating|Automatic)|^(Scanning dependencies|Consolidate compiler)' || true; }
