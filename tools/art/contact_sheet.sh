#!/bin/sh
# Contact sheets for reviewing the art at a glance: build/contact/sprites.png (every sprite strip on
# a mid-grey ground, labelled) and build/contact/rooms.jpg (every room picture).
set -eu
cd "$(dirname "$0")/../.."
mkdir -p build/contact
montage -font DejaVu-Sans -background '#34343a' -fill white -pointsize 13 -label '%t' assets/sprites/*.png \
  -geometry '480x200>+6+6' -tile 6x build/contact/sprites.png
montage -font DejaVu-Sans -label '%t' -pointsize 18 assets/rooms/*.jpg -geometry 640x360+4+4 -tile 3x build/contact/rooms.jpg
echo "contact sheets in build/contact/"
