#!/usr/bin/env bash
# Runs every benchmark against the build directory given (make bench).
set -euo pipefail
build=${1:?build directory}
here=$(cd "$(dirname "$0")" && pwd)
status=0
for script in "$here"/*.sh; do
  [ "$(basename "$script")" = run.sh ] && continue
  bash "$script" "$build" || status=1
done
exit $status
