#!/usr/bin/env bash
# Runs one fuzz harness of the sanitized build (build-asan) for a while,
# starting from its seed corpus; stops at the first crash, sanitizer report
# or broken check and leaves the input as crash-* in build-asan/fuzz/.
#   scripts/fuzz.sh project|package|clipboard|http|canvaspacket|undo|window [SECONDS]   (default 600)
#   scripts/fuzz.sh window SECONDS -no-keyboard   (fresh sessions without the acts that click the keyboard about)
# New inputs that reach new code go to build-asan/fuzz/corpus-<reader>, not
# to the committed seeds; a crashing input belongs in tests/fuzz/corpus/<reader>
# together with its fix.
# "window" drives the real editor window through the author's acts, one
# seeded session after another: the committed seeds first, then fresh ones.
# A finding leaves window-crash-SEED (what broke and the last acts); its
# file in tests/fuzz/corpus/window is named by the seed and holds the acts
# count (followed by "keyboard" when the session moved the keyboard by
# clicking, as fresh sessions do) and a line on what it found, and
# build-asan/fuzz/fuzz_window -seed=SEED -acts=N [-keyboard] replays it.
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
if [ "$READER" = window ]; then
  LOG=build-asan/fuzz/window.log
  # Freed memory is filled, so that Qt's own code, which the sanitizer does
  # not watch, fails at once on an object of ours that is gone.
  export ASAN_OPTIONS="$ASAN_OPTIONS:max_free_fill_size=4096"
  status=0
  "$BIN" "$SECONDS_TO_RUN" -corpus="$SEEDS" -artifact_prefix=build-asan/fuzz/window- "${@:3}" >"$LOG" 2>&1 || status=$?
  # A crash or a sanitizer report ends the process inside a session: the
  # seed it was running is still in window-current.
  if [ -f build-asan/fuzz/window-current ]; then
    read -r seed acts < build-asan/fuzz/window-current || true
    mv build-asan/fuzz/window-current "build-asan/fuzz/window-crash-${seed:-unknown}"
    echo "the session of seed ${seed:-unknown} (${acts:-?} acts) ended the run: build-asan/fuzz/window-crash-${seed:-unknown}"
  fi
  if [ "$status" -eq 0 ]; then
    tail -n 1 "$LOG"
    echo "fuzz window: passed"
  else
    tail -n 80 "$LOG"
    echo "fuzz window: FAILED (exit $status), log in $LOG"
  fi
  exit "$status"
fi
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
