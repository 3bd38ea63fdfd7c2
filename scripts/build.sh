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
# No colour in the progress lines: its escapes would keep the filter below
# from knowing them when the output is a terminal.
cmake -S . -B "$build" -DCMAKE_COLOR_MAKEFILE=OFF ${CMAKE_FLAGS:-} >/dev/null
# With PALVERIN_BUILD_PROGRESS=1 each file compiled or linked gets a short
# line instead, so that a first build shows it is working.
progress=''
if [ "${PALVERIN_BUILD_PROGRESS:-0}" = 1 ]; then
  progress='s,^\[ *([0-9]+%)\] Building [A-Z]+ object .*/src/(.*)\.o$,  \1 compiling \2,; s,^\[ *([0-9]+%)\] Linking [A-Z]+ executable (.*)$,  \1 linking \2,'
fi
cmake --build "$build" -j "$jobs" "${targets[@]}" -- --no-print-directory 2>&1 |
  sed -u -E "$progress" |
  { grep --line-buffered -vE '^\[ *[0-9]+%\] (Built target|Building|Linking|Generating|Automatic)|^(Scanning dependencies|Consolidate compiler)' || true; }
