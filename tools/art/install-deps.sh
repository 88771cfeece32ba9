#!/bin/sh
# Installs the Debian packages that the asset build needs (it is not part of `make test`: the assets
# are committed). Quiet and quick when everything is there; needs root or sudo otherwise.
set -eu
PKGS="python3-numpy python3-pil sox espeak-ng imagemagick blender fonts-dejavu-core fonts-dseg fonts-courier-prime fonts-routed-gothic"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null
