#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor; an optional
# argument is a project file to open.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec build/bin/murel "$@"
