#!/bin/sh
# Regenerates every asset of the game into assets/ and writes assets/manifest.json.
# Deterministic: fixed seeds and sample counts (Blender's Cycles on four threads), sox in repeatable
# mode, no timestamps in the files. Installs its Debian packages first (tools/art/install-deps.sh).
#   tools/art/build_assets.sh            build everything
#   tools/art/build_assets.sh --verify   build twice and fail if any file differs
#   tools/art/build_assets.sh --only SCRIPT [ARGS]   while working on one asset or group: rerun one
#       generator of tools/art (e.g. "--only figures Edda", "--only rooms washroom", "--only figures
#       quira"), then the manifest, ASSETS.md and the check, over the registry of the last full build
set -eu
cd "$(dirname "$0")/../.."
PY=/usr/bin/python3
tools/art/install-deps.sh

if [ "${1:-}" = "--only" ]; then
  [ $# -ge 2 ] || { echo "usage: build_assets.sh --only SCRIPT [ARGS]" >&2; exit 2; }
  script=$2
  shift 2
  [ -f "tools/art/$script.py" ] || { echo "no generator tools/art/$script.py" >&2; exit 2; }
  # the manifest is written from the registry of every asset: without a full build's registry it
  # would list only the rebuilt ones
  [ -f build/art_registry/.complete ] || { echo "--only needs one full build first" >&2; exit 1; }
  (cd tools/art && $PY "$script.py" "$@" && $PY manifest.py && $PY docs.py && $PY check_assets.py)
  exit 0
fi

build() {
  rm -rf build/art_registry build/art_blender
  mkdir -p build/art_registry
  (cd tools/art && $PY fonts.py && $PY ui.py && $PY creatures.py && $PY portraits.py && $PY figures.py && $PY titles.py && $PY endings.py \
    && $PY rooms.py)
  $PY tools/sound/sounds.py >/dev/null
  (cd tools/art && $PY manifest.py)
  $PY tools/sound/speak_voices.py tools/sound/voices.json >/dev/null
  (cd tools/art && $PY docs.py && $PY check_assets.py)
  touch build/art_registry/.complete
  tools/art/contact_sheet.sh
}

sums() { (cd assets && find . -type f ! -name '*.md' | LC_ALL=C sort | xargs md5sum); }

build
if [ "${1:-}" = "--verify" ]; then
  sums > build/asset_sums_1.txt
  build
  sums > build/asset_sums_2.txt
  if cmp -s build/asset_sums_1.txt build/asset_sums_2.txt; then
    echo "verify: two builds are identical ($(wc -l < build/asset_sums_1.txt) files)"
  else
    diff build/asset_sums_1.txt build/asset_sums_2.txt | head -20
    echo "verify: the builds differ" >&2
    exit 1
  fi
fi
