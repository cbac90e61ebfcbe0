#!/usr/bin/env bash
# Prints the failed checks of a ctest log (the failing case, where, what
# it got), so that they show at the end of a long run's output.
#   scripts/failed-checks.sh LOG [MAX_LINES]
grep -E '^(FAIL!|   Loc:|   Actual|   Expected)|Subprocess aborted|\*\*\*Timeout|Segmentation' "$1" | head -"${2:-60}" || true
