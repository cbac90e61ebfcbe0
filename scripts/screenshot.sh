#!/usr/bin/env bash
# Starts build/bin/murel under Xvfb with a throwaway home and settings,
# waits and writes a PNG of the screen, so that a person can look at a
# screen after changing it.
#
#   scripts/screenshot.sh [-o OUT.png] [-w SECONDS] [-s WxH] [-t THEME] [-r FILE]... [--sample-recent]
#                         [-x CMDS] [-e PROGRAM] [PROJECT]
#
#   -o OUT.png        where the picture goes (build/screenshots/murel.png); the
#                     program's output goes beside it as OUT.log
#   -w SECONDS        how long to wait after the start (6)
#   -s WxH            screen size (1280x800)
#   -t THEME          the user-interface theme, "light" or "dark" (the stored
#                     default when not given)
#   -r FILE           put FILE in the recent projects list (repeatable)
#   --sample-recent   list three made-up projects (empty files in the temp home)
#   -x CMDS           shell commands run in the X session after the wait and
#                     before the shot, e.g. "xdotool mousemove 900 780 click 1"
#   -e PROGRAM        run PROGRAM instead of build/bin/murel (a sample window
#                     such as build/tests/tools/codeeditorsample)
#   PROJECT           a .murel or .murelpack to open
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/screenshots/murel.png
exe=build/bin/murel
wait_s=6
size=1280x800
recent=()
sample=0
project=""
actions=""
theme=""
while [ $# -gt 0 ]; do
  case "$1" in
    -o) out=$2; shift 2 ;;
    -w) wait_s=$2; shift 2 ;;
    -s) size=$2; shift 2 ;;
    -t) theme=$2; shift 2 ;;
    -r) recent+=("$(realpath "$2")"); shift 2 ;;
    --sample-recent) sample=1; shift ;;
    -x) actions=$2; shift 2 ;;
    -e) exe=$2; shift 2 ;;
    -h|--help) sed -n '2,21p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "screenshot.sh: unknown option $1" >&2; exit 2 ;;
    *) project=$(realpath "$1"); shift ;;
  esac
done
[ -x "$exe" ] || { echo "screenshot.sh: $exe is missing; build first" >&2; exit 1; }
for tool in xvfb-run import; do
  command -v "$tool" >/dev/null || { echo "screenshot.sh: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

home=$(mktemp -d "${TMPDIR:-/tmp}/murel-shot-XXXXXX")
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/config/Murel" "$(dirname "$out")"
if [ "$sample" = 1 ]; then
  mkdir -p "$home/Projects/Spring campaign"
  for name in "Product launch.murel" "Spring campaign/Banner 300x250.murel" "Onboarding tour.murelpack"; do
    : >"$home/Projects/$name"
    recent+=("$home/Projects/$name")
  done
fi
if [ ${#recent[@]} -gt 0 ]; then
  list=""
  for f in "${recent[@]}"; do
    f=${f//\\/\\\\}
    list+="${list:+, }\"${f//\"/\\\"}\""
  done
  printf '[Host]\nRecentFiles=%s\n' "$list" >>"$home/config/Murel/murel.ini"
fi
if [ -n "$theme" ]; then
  printf '[Murel]\nTheme=%s\n' "$theme" >>"$home/config/Murel/murel.ini"
fi

out_abs=$(realpath -m "$out")
log=${out_abs%.png}.log
env -i PATH="$PATH" HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home" \
  LANG=C.UTF-8 QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu" \
  xvfb-run -a -s "-screen 0 ${size}x24" bash -c '
    "$1" ${2:+"$2"} >"$4" 2>&1 &
    pid=$!
    sleep "$3"
    if [ -n "$6" ]; then bash -c "$6" || true; sleep 1; fi
    import -window root "$5"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  ' shot "$(realpath "$exe")" "$project" "$wait_s" "$log" "$out_abs" "$actions"
echo "$out_abs (log: $log)"
