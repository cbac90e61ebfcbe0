#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/stage.sh
scripts/install-deps.sh
stage "packages (apt, npm)"
scripts/build.sh
stage "normal build"
status=0
(cd build && ctest --output-on-failure -j"$(nproc)" "$@") || status=$?
# A long log is read from its end: the failed checks once more, last.
if [ "$status" -ne 0 ]; then
  echo "== failed checks"
  scripts/failed-checks.sh build/Testing/Temporary/LastTest.log 30
fi
stage "normal tests"
exit "$status"
