#!/usr/bin/env bash
# Runs one fuzz harness of the sanitized build (build-asan) for a while,
# starting from its seed corpus; stops at the first crash, sanitizer report
# or broken check and leaves the input as crash-* in build-asan/fuzz/.
#   scripts/fuzz.sh project|package|clipboard|http|canvaspacket|undo [SECONDS]   (default 600)
# New inputs that reach new code go to build-asan/fuzz/corpus-<reader>, not
# to the committed seeds; a crashing input belongs in tests/fuzz/corpus/<reader>
# together with its fix.
set -euo pipefail
cd "$(dirname "$0")/.."
READER=${1:?usage: scripts/fuzz.sh READER [SECONDS]}
SECONDS_TO_RUN=${2:-600}
BIN=build-asan/fuzz/fuzz_$READER
SEEDS=tests/fuzz/corpus/$READER
[ -d "$SEEDS" ] || { echo "no such reader: $READER" >&2; exit 2; }
if [ ! -x "$BIN" ]; then
  [ -f build-asan/build.ninja ] || CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DMUREL_SANITIZE=ON >/dev/null
  cmake --build build-asan --target "fuzz_$READER"
fi
source scripts/sanitizer-env.sh
WORK=build-asan/fuzz/corpus-$READER
mkdir -p "$WORK"
LOG=build-asan/fuzz/$READER.log
# Deadly signals and leaks stop the run; -timeout catches a hang.
status=0
"$BIN" "$WORK" "$SEEDS" -max_total_time="$SECONDS_TO_RUN" -timeout=20 -rss_limit_mb=4096 \
  -max_len=262144 -artifact_prefix="build-asan/fuzz/$READER-" -print_final_stats=1 >"$LOG" 2>&1 || status=$?
grep -Ev '^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse)' "$LOG" || true
[ "$status" -eq 0 ] && echo "fuzz $READER: passed" || echo "fuzz $READER: FAILED (exit $status), log in $LOG"
exit "$status"
