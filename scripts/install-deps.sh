#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; quiet and quick
# when everything is already there.
set -euo pipefail
PKGS=(
  build-essential cmake ninja-build ccache pkg-config
  qtbase5-dev qtwebengine5-dev libqt5websockets5-dev libqt5webchannel5-dev
  libqt5svg5 qt5-image-formats-plugins
  libquazip1-qt5-dev zlib1g-dev libfontconfig-dev libhttp-parser-dev
  fonts-dejavu-core unzip chromium curl python3-fonttools xvfb xauth
  clang libclang-rt-14-dev llvm
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
