#!/usr/bin/env bash
# Installs the Debian 12 packages that gloam needs to build, test and run. Quiet and quick when
# everything is there already; needs root or sudo otherwise. The browser build's SDL2 stack is
# built from Debian's source packages by scripts/build-web-deps.sh (make web), not here.
set -euo pipefail
PKGS=(build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libjpeg62-turbo-dev libpng-dev libepoxy-dev libgles-dev libegl-dev libgl-dev libgl1-mesa-dri libegl-mesa0
  nlohmann-json3-dev libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-dejavu-core fonts-dseg
  clang clang-14 libclang-rt-14-dev
  emscripten chromium libstb-dev node-ws dpkg-dev
  imagemagick  # `make screenshots`: the contact sheet
  xvfb)  # `make bench`: the idle CPU with a window that X really shows
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
