#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, then the page
# build's npm packages from web/package-lock.json; quiet and quick when
# everything is already there.
set -euo pipefail
cd "$(dirname "$0")/.."
PKGS=(
  build-essential cmake ninja-build ccache pkg-config
  qtbase5-dev qtwebengine5-dev libqt5websockets5-dev libqt5webchannel5-dev
  libqt5svg5 qt5-image-formats-plugins
  libminizip-dev zlib1g-dev libfontconfig-dev libfreetype-dev libhttp-parser-dev
  fonts-dejavu-core fonts-urw-base35 unzip chromium curl python3-fonttools xvfb xauth ffmpeg
  firefox-esr webkit2gtk-driver
  nodejs npm imagemagick xdotool stress-ng openbox libxtst-dev
  clang libclang-rt-14-dev llvm lld
)
missing=()
for p in "${PKGS[@]}"; do
  # A Node.js from another source brings its own npm; Debian's would clash.
  [ "$p" = nodejs ] && command -v node >/dev/null && continue
  [ "$p" = npm ] && command -v npm >/dev/null && continue
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The page build (esbuild) and the browser tests (playwright-core, which
# drives Debian's chromium, and puppeteer-core, which drives firefox-esr;
# neither downloads anything). npm ci runs again only
# when the lock file changed since the last install.
stamp=web/node_modules/.murel-lock
if ! [ -f "$stamp" ] || ! cmp -s web/package-lock.json "$stamp"; then
  (cd web && npm ci --no-audit --no-fund --loglevel=error)
  cp web/package-lock.json "$stamp"
fi
