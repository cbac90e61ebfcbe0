#!/usr/bin/env bash
# Runs the author's road test (tests/road/) once more and refreshes what it
# leaves for people: the sample project it made (examples/FirstProject/),
# the README's pictures in docs/images/ (the welcome page with the recent
# list, the editor on the sample project through scripts/screenshot.sh,
# the exported page in chromium). Build first (scripts/run-tests.sh).
#
#   scripts/road-pictures.sh
set -euo pipefail
cd "$(dirname "$0")/.."
[ -x build/tests/test_road ] || { echo "road-pictures.sh: build/tests/test_road is missing; build first" >&2; exit 1; }
command -v convert >/dev/null || { echo "road-pictures.sh: convert is missing (imagemagick)" >&2; exit 1; }

shots=$(mktemp -d "${TMPDIR:-/tmp}/murel-road-XXXXXX")
trap 'rm -rf "$shots"' EXIT
(cd build && MUREL_SHOT_DIR="$shots" ctest -R '^road$' --output-on-failure)

rm -rf examples/FirstProject
mkdir -p examples docs/images
cp -r "$shots/FirstProject" examples/
# A project remembers the folders its author last used; a shared sample
# names none of this machine's.
python3 - examples/FirstProject/FirstProject.murel <<'PY'
import json, sys
path = sys.argv[1]
with open(path, encoding="utf-8") as f:
    project = json.load(f)
project["locations"] = {key: "" for key in project.get("locations", {})}
with open(path, "w", encoding="utf-8") as f:
    json.dump(project, f, separators=(",", ":"), ensure_ascii=False)
PY
# The editor on the sample project, fitted to the window (the status bar's
# fit button at the bottom right of the 1280 × 800 screen).
scripts/screenshot.sh -w 8 -s 1280x800 -x "xdotool mousemove 1238 786 click 1" \
  -o build/screenshots/editor.png examples/FirstProject/FirstProject.murel
convert build/screenshots/editor.png -resize 960x -strip -colors 128 PNG8:docs/images/editor.png
convert "$shots/welcome-recent.png" -strip -colors 64 PNG8:docs/images/welcome.png
convert "$shots/exported-page.png" -resize 640x -strip -colors 64 PNG8:docs/images/exported-page.png
ls -l examples/FirstProject docs/images
