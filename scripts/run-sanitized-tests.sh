#!/usr/bin/env bash
# Builds the sanitized tree (Clang, AddressSanitizer with leak detection,
# UndefinedBehaviorSanitizer with the enumeration check, any report fatal)
# into ./build-asan, runs the test suite in it, then runs every fuzz harness
# over its seed corpus and for a short while beyond it.
#   scripts/run-sanitized-tests.sh [FUZZ_SECONDS_EACH]
# Extra arguments after the first go to ctest. Without a number the
# harnesses share about 96 s of wall time, one per core at a time: each
# runs 96 s on a machine with a core per harness, 32 s on two cores. The
# window harness runs for a minute after them.
set -euo pipefail
cd "$(dirname "$0")/.."
HARNESSES=(project package clipboard http canvaspacket undo)
ROUNDS=$(( (${#HARNESSES[@]} + $(nproc) - 1) / $(nproc) ))
FUZZ_SECONDS=${1:-$(( 96 / ROUNDS ))}
shift || true
source scripts/stage.sh
scripts/install-deps.sh
if [ ! -f build-asan/build.ninja ] || [ -n "${MUREL_WERROR:-}" ]; then
  CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DMUREL_SANITIZE=ON \
    ${MUREL_WERROR:+-DMUREL_WERROR=$MUREL_WERROR} >/dev/null
fi
cmake --build build-asan
stage "sanitized build"
source scripts/sanitizer-env.sh

echo "== sanitized test suite"
(cd build-asan && ctest --output-on-failure -j"$(nproc)" "$@") || {
  echo "== failed checks"
  scripts/failed-checks.sh build-asan/Testing/Temporary/LastTest.log 30
  exit 1
}
stage "sanitized tests"

# One harness per core at a time: each keeps its full time on one core.
echo "== fuzz harnesses, ${FUZZ_SECONDS}s each, $(nproc) at a time"
printf '%s\n' "${HARNESSES[@]}" |
  xargs -P "$(nproc)" -I{} scripts/fuzz.sh {} "$FUZZ_SECONDS"
stage "fuzzing"

# The editor window under the author's acts: a minute of sessions, after
# the others, as its pages take cores of their own.
echo "== window harness, 60s"
scripts/fuzz.sh window 60
stage "window fuzzing"
