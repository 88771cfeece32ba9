#!/usr/bin/env bash
# Fetches Debian's own source packages of the SDL2 stack into a folder, with a private APT
# configuration that holds only a deb-src line, so the machine's package sources stay as they are.
# Usage: scripts/fetch-web-sources.sh DEST_DIR
set -euo pipefail
dest=$1
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
apt_dir="$dest/.apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/etc/sources.list.d" \
         "$apt_dir/etc/preferences.d"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" \
  > "$apt_dir/etc/sources.list"
cat > "$apt_dir/apt.conf" <<CONF
Dir::Etc::SourceList "$apt_dir/etc/sources.list";
Dir::Etc::SourceParts "$apt_dir/etc/sources.list.d";
Dir::Etc::Preferences "$apt_dir/etc/preferences";
Dir::Etc::PreferencesParts "$apt_dir/etc/preferences.d";
Dir::State::Lists "$apt_dir/lists";
Dir::Cache "$apt_dir/cache";
Dir::Cache::Archives "$apt_dir/archives";
APT::Sandbox::User "root";
CONF
export APT_CONFIG="$apt_dir/apt.conf"
apt-get update -qq
cd "$dest"
for pkg in libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf freetype; do
  ls -d "$dest"/"$pkg"-*/ >/dev/null 2>&1 && continue
  apt-get source -qq "$pkg" >/dev/null
done
