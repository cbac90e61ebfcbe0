#!/usr/bin/env bash
# Configures (once) and builds into ./build.
set -euo pipefail
cd "$(dirname "$0")/.."
# MUREL_WERROR=ON (CI) makes every compiler warning an error.
if [ ! -f build/build.ninja ] || [ -n "${MUREL_WERROR:-}" ]; then
  cmake -S . -B build -G Ninja ${MUREL_WERROR:+-DMUREL_WERROR=$MUREL_WERROR} >/dev/null
fi
cmake --build build
