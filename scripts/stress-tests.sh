#!/usr/bin/env bash
# Runs the whole test suite while a CPU hog keeps every core busy, once on
# all cores and once pinned to two cores (as a small CI machine has), and
# prints the failures of each pass. A test that passes only on a quiet
# machine fails here.
#   scripts/stress-tests.sh [ROUNDS] [-- CTEST_ARGS...]   (default 1 round)
# Not part of .ci/run: run it before landing changes to the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
ROUNDS=${1:-1}
shift || true
[ "${1:-}" = "--" ] && shift
scripts/install-deps.sh
scripts/build.sh
CORES=$(nproc)
LOGDIR=$(mktemp -d)
HOG=""
stop_hog() { [ -n "$HOG" ] && kill "$HOG" 2>/dev/null; wait "$HOG" 2>/dev/null || true; HOG=""; }
trap 'stop_hog; rm -rf "$LOGDIR"' EXIT

# One pass: the hog on every core, the suite under the given CPU list and
# parallelism. Prints "NAME: passed" or the failed tests.
run_pass() {
  local name=$1 cpus=$2 jobs=$3
  shift 3
  local log="$LOGDIR/$name.log" status=0 t0
  stress-ng --cpu "$CORES" --quiet >/dev/null 2>&1 &
  HOG=$!
  t0=$(date +%s)
  (cd build && taskset -c "$cpus" ctest --output-on-failure -j"$jobs" "$@") >"$log" 2>&1 || status=$?
  stop_hog
  local secs=$(( $(date +%s) - t0 ))
  if [ "$status" -eq 0 ]; then
    echo "$name: passed ($secs s)"
  else
    echo "$name: FAILED ($secs s)"
    sed -n '/The following tests FAILED/,$p' "$log"
    # The failing test cases with their messages.
    scripts/failed-checks.sh "$log"
    cp "$log" "build/stress-$name.log"
    echo "   full log: build/stress-$name.log"
  fi
  return "$status"
}

failed=0
for round in $(seq 1 "$ROUNDS"); do
  echo "== round $round of $ROUNDS, hog on $CORES cores"
  run_pass "round$round-all-cores" "0-$((CORES - 1))" "$CORES" "$@" || failed=1
  run_pass "round$round-two-cores" "0,1" 2 "$@" || failed=1
done
[ "$failed" -eq 0 ] && echo "stress: every pass passed" || echo "stress: some passes FAILED"
exit "$failed"
