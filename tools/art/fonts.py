"""Copies the game's fonts from the Debian font packages into assets/fonts with their licences,
and records each game font name with its file and pixel size."""
import json
import os
import shutil

import common as C

SOURCES = {
    "DejaVuSans.ttf": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "DejaVuSans-Bold.ttf": "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "DejaVuSerif-Italic.ttf": "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Italic.ttf",
    "DejaVuSerif-Bold.ttf": "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
    "DSEG7Classic-Bold.ttf": "/usr/share/fonts/truetype/dseg/DSEG7Classic-Bold.ttf",
    "CourierPrime-Bold.otf": "/usr/share/fonts/opentype/courier-prime/Courier Prime Bold.otf",
}
LICENCES = {
    "LICENSE-DejaVu.txt": "/usr/share/doc/fonts-dejavu-core/copyright",
    "LICENSE-DSEG.txt": "/usr/share/doc/fonts-dseg/copyright",
    "LICENSE-CourierPrime.txt": "/usr/share/doc/fonts-courier-prime/copyright",
}
# game font -> (file, pixel size, what it is for)
FONTS = {
    "font_default": ("DejaVuSans.ttf", 28, "dialog and inventory text, buttons, answers, captions"),
    "font_default_italic": ("DejaVuSerif-Italic.ttf", 30, "asides (texts beginning with |) and narration"),
    "font_submenu": ("CourierPrime-Bold.otf", 23, "the dialog's info and mood boxes, typed like an index card"),
    "font_menu": ("DejaVuSans-Bold.ttf", 30, "action menu labels, info texts, the item preview"),
    "font_title": ("DejaVuSerif-Bold.ttf", 84, "the room title card and fade captions"),
    "font_lcd": ("DSEG7Classic-Bold.ttf", 48, "the countdown timer (digits and colon only)"),
}


def main():
    out = os.path.join(C.ASSETS, "fonts")
    os.makedirs(out, exist_ok=True)
    for name, src in {**SOURCES, **LICENCES}.items():
        shutil.copyfile(src, os.path.join(out, name))
    os.makedirs(C.REGISTRY, exist_ok=True)
    for name, (file, size, use) in FONTS.items():
        with open(os.path.join(C.REGISTRY, f"font__{name}.json"), "w") as f:
            json.dump({"file": f"fonts/{file}", "size": size, "note": use}, f, sort_keys=True)


if __name__ == "__main__":
    main()
