#!/bin/sh
# Screenshots of every piece of the interface as the game draws it (the real OpenGL renderer,
# offscreen): the title, the settings room at the three interface sizes, a four-answer talk with
# the mood box, the inventory with items and a combination, a chosen item's card (also at the largest interface) and the tools page, the stairwell keypad, the boiler
# room's signal panel, the new-game question, the revolver row with a countdown, the action menu
# (also with a label under the pointer), and the same HUD under the high-contrast pass. Writes build/ui_screens/<name>.png (1920 × 1080)
# and a labelled sheet build/ui_screens/ui.jpg. Needs `make build` first.
# Usage: tools/art/ui_screens.sh [OUT_DIR]; ONLY="title inventory" takes only those shots;
# ASSETS=DIR draws them with the assets in DIR instead of the built-in folder; DOCS=1 also writes the
# README's interface pictures (docs/screen_title.jpg, _settings, _inventory, _washroom_card, _ward).
set -eu
cd "$(dirname "$0")/../.."
OUT=$(realpath -m "${1:-build/ui_screens}")
REPLAY=build/release/gloam-replay
mkdir -p "$OUT"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

# The boiler room's first talk with a fourth answer, so that all four plates show.
mkdir -p "$TMP/four"
/usr/bin/python3 - "$TMP/four/boiler.json" <<'PY'
import json, sys
d = json.load(open("game/dialogs/boiler.json"))
for n in d["nodes"]:
    if n.get("id") == 200:
        n["choice.4.name"] = "Who else is down here?"
        n["choice.4.info"] = "Ask about the others#he keeps looking at the cot"
        n["choice.4"] = n.get("choice.1")
json.dump(d, open(sys.argv[1], "w"))
PY
build/release/encrypt_all "$TMP/four" json r >/dev/null

# shot NAME SETUP LINES: a fresh player folder, the title, then the lines, then the screenshot.
shot() {
  name=$1 lines=$2
  case " ${ONLY:-$name} " in *" $name "*) ;; *) return 0 ;; esac
  rm -rf "$TMP/data" && cp -r build/release/data "$TMP/data" && rm -rf "$TMP/data/save" "$TMP/data/config.ini"
  cp "$TMP/four/boiler.r" "$TMP/data/dialogs/boiler.r"
  [ "${3:-}" != saved ] || { mkdir -p "$TMP/data/save" && printf '[GAME]\nROOM=corridor\n' > "$TMP/data/save/game.ini"; }
  printf 'until room=="room_title" 2000\nstep 5\n%s\nscreenshot %s/%s.png\n' "$lines" "$OUT" "$name" > "$TMP/$name.replay"
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=${LP_NUM_THREADS:-4} "$REPLAY" --data "$TMP/data" \
    ${ASSETS:+--assets "$(realpath "$ASSETS")"} --render gl "$TMP/$name.replay" > "$TMP/$name.out" \
    || { echo "$name: replay failed" >&2; tail -3 "$TMP/$name.out" >&2; exit 1; }
}

enter() {  # a story room, its title card and command done, its opening talk closed
  printf 'run room=%s\nuntil controller.ROOM_LOADED==1 900\nuntil controller.FX=="" 900\nstep 30\nrun dialog=close\nstep 5\n' "$1"
}

open_case() {  # the listed items put in the case, and the case opened
  for item in "$@"; do printf 'run item=add,%s\n' "$item"; done
  printf 'key tap Escape\nstep 30\n'
}

shot title "step 240
mouse 1568 676
step 5"
for size in 0 1 2; do
  shot "settings_$size" "$(enter reality)
run setting=interface_scale,$size
step 10
mouse 1690 472
step 5"
done
shot talk_four "$(enter boiler)
run dialog=show,200
step 240
mouse 1040 640
step 5"
shot talk_largest "$(enter boiler)
run setting=interface_scale,2
run dialog=show,200
step 240
mouse 960 520
step 5"
shot talk_contrast "$(enter boiler)
run shader=hiContrast,1
run dialog=show,200
step 240
mouse 1040 640
step 5"
shot inventory "$(enter ward)
$(open_case 35 36 30 40)
mouse 445 695
click
step 5
mouse 1436 376
click
step 5
mouse 564 695
click
step 5
mouse 700 820
step 5"
shot inventory_look "$(enter ward)
$(open_case 35 36 30 40)
mouse 683 695
click
step 5
mouse 802 695
step 5"
shot inventory_largest "$(enter ward)
run setting=interface_scale,2
$(open_case 35 36)
mouse 500 760
click
step 5
mouse 960 1000
step 5"
shot inventory_tools "$(enter ward)
run item=global.add,1001
key tap Escape
step 30
mouse 169 219
click
step 5
mouse 485 335
step 5"
shot keypad "$(enter stairwell)
mouse 1114 655
click
step 20
mouse 1060 580
click
step 20
mouse 1300 900
step 5"
shot signal "$(enter boiler)
mouse 1400 950
step 5"
shot question "step 240
run game=new
step 5
mouse 760 615
step 5" saved
shot revolver "$(enter office)
run item=add,11
run timer=75,fase@0+0
until controller.preview==-1 900
step 5
until controller.preview==-1 900
wheel up
step 2
mouse 900 500
click right
step 60"
shot menu "$(enter ward)
mouse 955 735
step 2
press left
step 3
mouse 990 720
step 3"
# The same menu with the button still held over its middle label: the plate lit, nothing chosen.
shot menu_hover "$(enter ward)
mouse 955 735
step 2
press left
step 3
mouse 960 584
step 3"
shot contrast "$(enter office)
run item=add,12
run item=add,11
run timer=75,fase@0+0
until controller.preview==-1 900
run shader=hiContrast,1
step 5
until controller.preview==-1 900
wheel up
step 2
mouse 900 500
click right
step 60"
shot ward "$(enter ward)
mouse 960 560
step 30"
shot washroom_card "run item=global.add,1001
run room=washroom
until controller.ROOM_LOADED==1 900
step 40
mouse 960 560
step 5"
# The README's pictures of the interface, at half size.
if [ -z "${ONLY:-}" ] && [ -n "${DOCS:-}" ]; then
  for pair in title:title settings_0:settings inventory:inventory washroom_card:washroom_card ward:ward; do
    convert "$OUT/${pair%%:*}.png" -resize 960x540 -quality 85 "docs/screen_${pair##*:}.jpg"
  done
fi
montage -label '%t' -pointsize 18 -font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$OUT"/*.png \
  -geometry 640x360+4+4 -tile 4x "$OUT/ui.jpg"
echo "screenshots in $OUT/"
