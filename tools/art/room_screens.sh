#!/bin/sh
# Screenshots of every room as the game draws it (through the real OpenGL renderer, offscreen):
# build/screens/<room>.png at 1920 × 1080 and a labelled contact sheet build/screens/rooms.jpg.
# Each room is entered fresh, its title card and room command run, and the pointer rests mid-view;
# the dark rooms are shown in the flashlight's light. Needs `make build` first.
set -eu
cd "$(dirname "$0")/../.."
OUT=build/screens
REPLAY=build/release/gloam-replay
mkdir -p "$OUT"
DATA=$(mktemp -d)
trap 'rm -rf "$DATA"' EXIT
for room in corridor ward washroom office stairwell cellar boiler chapel reliquary crypt gate reality info; do
  rm -rf "$DATA/data" && cp -r build/release/data "$DATA/data" && rm -rf "$DATA/data/save" "$DATA/data/config.ini"
  light=""
  case $room in washroom|crypt) light="run item=global.add,1001
key tap F
step 5" ;; esac
  cat > "$DATA/$room.replay" <<SCRIPT
until room=="room_title" 2000
step 5
run room=$room
until controller.ROOM_LOADED==1 900
until controller.FX=="" 900
$light
step 60
mouse 960 560
step 30
screenshot $PWD/$OUT/$room.png
SCRIPT
  SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=${LP_NUM_THREADS:-4} "$REPLAY" --data "$DATA/data" --render gl \
    "$DATA/$room.replay" > "$DATA/$room.out" || { echo "$room: replay failed" >&2; tail -2 "$DATA/$room.out" >&2; exit 1; }
done
# The labels' font is named by its file: ImageMagick's own default font may not be installed.
montage -label '%t' -font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf -pointsize 18 \
  "$OUT"/*.png -geometry 640x360+4+4 -tile 3x "$OUT/rooms.jpg"
echo "screenshots in $OUT/"
