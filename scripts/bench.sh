#!/usr/bin/env bash
# Builds the benchmarks, runs each several times and prints one table: every
# figure's median (with its range) against its aim, and whether it holds.
# Each benchmark prints its figures as "row" lines (tests/bench/benchrow.h);
# the rest of its output goes to build/bench/<name>.log.
#   scripts/bench.sh [-n RUNS] [NAME ...]
# NAME is a benchmark (timeline, data_script, project_scale, scale_series,
# ..., player); without one, every benchmark that has an aim runs. Not part
# of CI: the figures mean something only on a quiet machine.
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=3
if [ "${1:-}" = "-n" ]; then RUNS=$2; shift 2; fi
ALL=(timeline data_script project_scale scale_series scene_packet drag_packet canvas_page selection screen scene_thumbnails timeline_view editor_memory http text_family player package_stall)
NAMES=("$@")
[ ${#NAMES[@]} -eq 0 ] && NAMES=("${ALL[@]}")

scripts/build.sh >/dev/null
cmake --build build --target benchmarks >/dev/null

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export QT_QUICK_BACKEND=software QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS=${QTWEBENGINE_CHROMIUM_FLAGS:---no-sandbox --disable-gpu}
export MUREL_RESOURCE_PATH="$PWD/build/bin" MUREL_RESOURCES_DIR="$PWD/build/bin/resources"

ROWS=$(mktemp)
trap 'rm -f "$ROWS"' EXIT
for name in "${NAMES[@]}"; do
  log="build/bench/$name.log"
  : >"$log"
  for run in $(seq 1 "$RUNS"); do
    echo "== run $run" >>"$log"
    if [ "$name" = player ]; then
      cmd=(node web/player/bench/animation.mjs)
    else
      cmd=("build/bench/bench_${name}_bench")
    fi
    if ! "${cmd[@]}" >>"$log" 2>&1; then
      echo "$name: run $run failed (see $log)" >&2
    fi
  done
  grep -P '^row\t' "$log" >>"$ROWS" || echo "$name: no figures (see $log)" >&2
done

# Median and range per figure, in the order the figures first came; a
# figure compared "<=each" or ">=each" holds only when every run holds, and
# one compared "=" is shown without an aim.
awk -F'\t' -v runs="$RUNS" '
  { if (!($2 in n)) { order[++k] = $2; cmp[$2] = $4; aim[$2] = $5; unit[$2] = $6 }
    v[$2, ++n[$2]] = $3 }
  END {
    printf "%-46s %10s %17s %10s  %s\n", "figure", "median", "range", "aim", "holds"
    for (i = 1; i <= k; i++) {
      f = order[i]; m = n[f]
      for (a = 1; a <= m; a++) s[a] = v[f, a] + 0
      for (a = 2; a <= m; a++) { x = s[a]; b = a - 1; while (b > 0 && s[b] > x) { s[b + 1] = s[b]; b-- } s[b + 1] = x }
      med = (m % 2) ? s[(m + 1) / 2] : (s[m / 2] + s[m / 2 + 1]) / 2
      c = cmp[f]
      if (c == "=") {
        # A reported figure may name the aim it has on a quiet machine.
        note = aim[f] + 0 != 0 ? sprintf("(reported; aim %g%s on a quiet machine: %s)", aim[f], unit[f], med <= aim[f] + 0 ? "met" : "not met") : "(reported)"
        printf "%-46s %9.3g%s %8.3g - %-6.3g %9s  %s\n", f, med, unit[f], s[1], s[m], "", note
        continue
      }
      # "<=each": the worst run must hold, not only the median.
      each = sub(/each$/, "", c)
      x = each ? (c == "<=" ? s[m] : s[1]) : med
      ok = (c == "<=") ? x <= aim[f] : x >= aim[f]
      printf "%-46s %9.3g%s %8.3g - %-6.3g %2s %-6g  %s\n", f, med, unit[f], s[1], s[m], c, aim[f], ok ? (each ? "yes, every run" : "yes") : "NO"
    }
  }' "$ROWS"
