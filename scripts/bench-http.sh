#!/usr/bin/env bash
# Builds and runs the preview HTTP server benchmark beside nginx.
# Needs wrk and nginx (apt-get install wrk nginx); without them it measures
# less (curl for the large file only, no comparison).
#   scripts/bench-http.sh [BUILD_DIR] [--seconds N] [--large-mib N]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
shift || true
cmake --build "$BUILD" --target bench_http_bench
"$BUILD/bench/bench_http_bench" "$@"
