#!/bin/sh
# Contact sheet of the characters, creatures and interface before and after an art change:
# build/contact/before_after_<group>.png, each asset as it was at REV (left) and as it is now (right),
# on a mid-grey ground. Usage: tools/art/before_after.sh REV
set -eu
cd "$(dirname "$0")/../.."
REV=${1:?usage: before_after.sh REV}
OUT=build/contact
OLD=$(mktemp -d)
trap 'rm -rf "$OLD"' EXIT
mkdir -p "$OUT"
sheet() {
  group=$1; shift
  rows=""
  for f in "$@"; do
    git show "$REV:assets/$f" > "$OLD/$(basename "$f")" 2>/dev/null || continue
    b=$(basename "$f" | sed 's/\.[a-z]*$//')
    convert "$OLD/$(basename "$f")" -background '#4a4a50' -flatten -resize '1400x420>' "$OLD/a_$b.png"
    convert "assets/$f" -background '#4a4a50' -flatten -resize '1400x420>' "$OLD/b_$b.png"
    montage -label "$b before" "$OLD/a_$b.png" -label "$b after" "$OLD/b_$b.png" -font DejaVu-Sans -pointsize 16 \
      -background '#2a2a2e' -fill white -geometry +6+6 -tile 2x "$OLD/row_$b.png"
    rows="$rows $OLD/row_$b.png"
  done
  # shellcheck disable=SC2086
  convert $rows -background '#2a2a2e' -append "$OUT/before_after_$group.png"
}
sheet people sprites/Hollis_front.png sprites/Hollis_side.png sprites/Hollis_portrait.png sprites/Ada_front.png \
  sprites/Ada_side.png sprites/Ada_portrait.png sprites/Quira_front.png sprites/Quira_side.png sprites/Quira_portrait.png \
  sprites/Edda_front.png sprites/Edda_side.png sprites/Edda_portrait.png
sheet creatures sprites/worm_out.png sprites/worm_move.png sprites/worm_attack.png sprites/worm_death.png \
  sprites/Quira_chained.png sprites/kidquira_idle.png sprites/kidquira_headsup.png sprites/kidquira_armsup.png \
  sprites/kidquira_turnleft.png sprites/kidquira_run.png
sheet interface sprites/Answer.png sprites/Answers.png sprites/button.png sprites/radar.png pictures/ui_dialog.png \
  pictures/ui_menu.jpg pictures/settings.jpg sprites/item_musicbox.png sprites/keypad.png sprites/1.png sprites/0.png \
  sprites/signalpanel.png sprites/ui_card.png sprites/ui_pocket.png sprites/ui_well.png sprites/ui_tray.png \
  sprites/ui_note.png sprites/IconSet.png
echo "before/after sheets in $OUT/"
