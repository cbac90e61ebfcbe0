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
stage "normal tests"
exit "$status"
