#!/bin/sh
# Screenshots of every room with its characters as the game draws them (the real OpenGL renderer,
# offscreen): the rooms, the boiler room's talk with Hollis, Ada and Quira on the stage, Edda in the
# reliquary, the worms out of the cellar's water and walls, the phantom in the corridor and the
# washroom, the chained girl, the revolver in the cellar, the inventory, the title and settings
# screens and the three endings.
# Writes build/scenes/<name>.png at 1920 × 1080 and a labelled sheet build/scenes/scenes.jpg.
# Needs `make build` first. Usage: tools/art/scene_screens.sh [OUT_DIR]; ONLY="cellar talk_hollis" takes
# only those shots; ASSETS=DIR draws them with the assets in DIR instead of the built-in folder.
set -eu
cd "$(dirname "$0")/../.."
OUT=$(realpath -m "${1:-build/scenes}")
REPLAY=build/release/gloam-replay
mkdir -p "$OUT"
DATA=$(mktemp -d)
trap 'rm -rf "$DATA"' EXIT

# shot NAME ROOM EXTRA-LINES: enter ROOM fresh, let its title card and command run, then EXTRA.
shot() {
  name=$1 room=$2 extra=$3
  case " ${ONLY:-$name} " in *" $name "*) ;; *) return 0 ;; esac
  rm -rf "$DATA/data" && cp -r build/release/data "$DATA/data" && rm -rf "$DATA/data/save" "$DATA/data/config.ini"
  cat > "$DATA/$name.replay" <<SCRIPT
until room=="room_title" 2000
step 5
$( [ "$room" = title ] || printf 'run room=%s\nuntil controller.ROOM_LOADED==1 900\nuntil controller.FX=="" 900\nstep 30\n' "$room")
$extra
screenshot $OUT/$name.png
SCRIPT
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=${LP_NUM_THREADS:-4} "$REPLAY" --data "$DATA/data" \
    ${ASSETS:+--assets "$(realpath "$ASSETS")"} --render gl "$DATA/$name.replay" > "$DATA/$name.out" || { echo "$name: replay failed" >&2; tail -3 "$DATA/$name.out" >&2; exit 1; }
}

LIGHT='run item=global.add,1001
key tap F
step 5'
TALK='step 200
click
step 120'
for room in corridor ward washroom office stairwell cellar boiler chapel reliquary crypt gate reality info; do
  case $room in
    washroom) shot "$room" "$room" "$LIGHT
mouse 960 520
step 120" ;;
    crypt) shot "$room" "$room" "$LIGHT
run dialog=close
mouse 960 560
step 60" ;;
    cellar) shot "$room" "$room" "mouse 960 560
step 420" ;;
    corridor) shot "$room" "$room" "run dialog=close
mouse 960 560
step 90" ;;
    *) shot "$room" "$room" "run dialog=close
mouse 960 560
step 60" ;;
  esac
done
shot talk_hollis boiler "run dialog=close
step 5
run dialog=show,203
$TALK"
shot talk_edda reliquary "run dialog=show,400
$TALK"
shot talk_quira crypt "$LIGHT
run dialog=show,100
step 200"
shot crypt_light crypt "$LIGHT
run dialog=close
mouse 700 640
step 60"
shot revolver cellar "run timer=90,fase@61+1:room@gate
run item=add,11
run item=add,12
wheel up
step
click right
step 61
mouse 960 560
step 300"
shot inventory ward "run dialog=close
run item=add,36
run item=add,37
key tap Escape
step 30
mouse 620 700
step 10"
shot title title "step 60"
# the three endings' closing screens: she walks out with you, she died, too late
shot end_dawn title "run game=end,60,end_dawn
mouse 1900 1070
step 240"
shot end_alone title "run game=end,61,end_alone
mouse 1900 1070
step 240"
shot end_too_late title "run game=end,62,end_too_late
mouse 1900 1070
step 240"
montage -label '%t' -pointsize 18 -font DejaVu-Sans "$OUT"/*.png -geometry 640x360+4+4 -tile 4x "$OUT/scenes.jpg"
echo "screenshots in $OUT/"
