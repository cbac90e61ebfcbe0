#!/usr/bin/env bash
# Builds the sanitized tree (Clang, AddressSanitizer with leak detection,
# UndefinedBehaviorSanitizer with the enumeration check, any report fatal)
# into ./build-asan, runs the test suite in it, then runs every fuzz harness
# over its seed corpus and for a short while beyond it.
#   scripts/run-sanitized-tests.sh [FUZZ_SECONDS_EACH]   (default 48)
# Extra arguments after the first go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
FUZZ_SECONDS=${1:-48}
shift || true
scripts/install-deps.sh
[ -f build-asan/build.ninja ] || CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DMUREL_SANITIZE=ON >/dev/null
cmake --build build-asan
source scripts/sanitizer-env.sh

echo "== sanitized test suite"
(cd build-asan && ctest --output-on-failure -j"$(nproc)" "$@")

echo "== fuzz harnesses, ${FUZZ_SECONDS}s each"
for reader in project package clipboard http canvaspacket; do
  scripts/fuzz.sh "$reader" "$FUZZ_SECONDS"
done
