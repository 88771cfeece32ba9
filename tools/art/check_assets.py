"""Checks assets/manifest.json against the files and against what the game relies on.

Exits non-zero with one line per fault. Run after a build (build_assets.sh does)."""
import json
import os
import sys
import wave

from PIL import Image

import common as C

REQUIRED_SPRITES = ["spr_cursor", "spr_IconSet", "spr_radar", "spr_bullet", "spr_mira", "spr_Answer", "spr_Answers",
                    "spr_none", "spr_symbol", "spr_handler", "spr_Chain_left", "spr_Chain_left_broken",
                    "spr_worm_out", "spr_worm_move", "spr_worm_attack", "spr_worm_attack_2", "spr_worm_death",
                    "spr_blood", "spr_blood_worm", "spr_gun_spark", "spr_kidquira_idle", "spr_kidquira_headsup",
                    "spr_kidquira_armsup", "spr_kidquira_turnleft", "spr_kidquira_run", "spr_Quira_portrait",
                    "spr_noise"] + [f"spr_{d}" for d in range(10)]
REQUIRED_PICTURES = {"bg_ui_dialog": None, "bg_black": None, "bg_white": None, "bg_ui_menu": None,
                     "bg_flashlight": (848, 848), "bg_intro": (1920, 1080), "bg_vignette": None}
REQUIRED_SOUNDS = ["sound_error", "sound_beep", "sound_Gunshot", "sound_Emptygun", "sound_alarm"] + \
                  [f"sound_type{i}" for i in range(1, 6)]
REQUIRED_FONTS = ["font_default", "font_default_italic", "font_submenu", "font_menu", "font_title", "font_lcd"]
FRAMES = {"spr_cursor": 5, "spr_radar": 7, "spr_symbol": 9, "spr_handler": 3, "spr_Quira_chained": 8}
# frame sizes the stage, the dialog box and the rooms are laid out for
SIZES = {f"spr_{n}_{v}": (700, 1300) for n in ("Ada", "Quira", "Hollis", "Edda") for v in ("front", "side")}
SIZES.update({f"spr_{n}_portrait": (300, 290) for n in ("Ada", "Quira", "Hollis", "Edda")})
SIZES.update({f"spr_worm_{a}": (320, 460) for a in ("out", "move", "attack", "death")})
SIZES.update({f"spr_kidquira_{a}": (260, 560) for a in ("idle", "headsup", "armsup", "turnleft", "run")})
SIZES["spr_Quira_chained"] = (480, 620)
ROOMS = ["corridor", "ward", "washroom", "office", "stairwell", "cellar", "boiler", "chapel", "reliquary", "crypt",
         "gate", "reality", "info"]
BLANK_SPRITE_NUMBER = 59  # the dialog blanks a stage slot with "char=sprite,<i>,59"
LIMIT_MB = 23.0  # the folder may not grow past this: a new asset pays for itself elsewhere


def check_sprites(man, faults):
    for name, s in man["sprites"].items():
        path = os.path.join(C.ASSETS, s["file"])
        if not os.path.exists(path):
            faults.append(f"{name}: missing file {s['file']}")
            continue
        w, h = Image.open(path).size
        k = s.get("stored", 1.0)
        if w != s["frames"] * round(s["size"][0] * k) or h != round(s["size"][1] * k):
            faults.append(f"{name}: strip {w}x{h} does not hold {s['frames']} frames of {s['size']}")
        l, t, r, b = s["bbox"]
        if not (0 <= l <= r < s["size"][0] and 0 <= t <= b < s["size"][1]):
            faults.append(f"{name}: bbox {s['bbox']} outside the frame")
    for name in REQUIRED_SPRITES:
        if name not in man["sprites"]:
            faults.append(f"missing sprite {name}")
    for name, n in FRAMES.items():
        if man["sprites"].get(name, {}).get("frames") != n:
            faults.append(f"{name}: needs {n} frames")
    order = sorted(man["sprites"])
    if "spr_none" in order and order.index("spr_none") != BLANK_SPRITE_NUMBER:
        faults.append(f"spr_none is sprite number {order.index('spr_none')}, not {BLANK_SPRITE_NUMBER}")
    for name, size in SIZES.items():
        got = man["sprites"].get(name, {}).get("size")
        if got is not None and got != list(size):
            faults.append(f"{name}: frames must be {size[0]} x {size[1]} (the game places them by that size)")
    a = man["sprites"].get("spr_Answer", {})
    if a.get("size") != [213, 46]:
        faults.append("spr_Answer must be 213 x 46 (body 185 + cap 28)")


def check_mouths(man, faults):
    """The speakers' strips are three mouth frames, closed, half open and open, which the dialog
    plays in that order as they talk: each open frame must differ from the closed one, and the open
    one more than the half open one, or the talk does not read as speech."""
    import numpy as np
    for name in SIZES:
        s = man["sprites"].get(name)
        if not name.startswith(("spr_Hollis", "spr_Ada", "spr_Edda")) or not s or s["frames"] != 3:
            continue
        strip = np.asarray(Image.open(os.path.join(C.ASSETS, s["file"])).convert("RGBA"), np.float32)
        w = strip.shape[1] // 3
        f = [strip[:, k * w:(k + 1) * w] for k in range(3)]
        d1, d2 = (float(np.abs(f[k] - f[0]).mean()) for k in (1, 2))
        if not 0 < d1 < d2:
            faults.append(f"{name}: mouth frames do not open in order (change from closed: half {d1:.4f}, "
                          f"open {d2:.4f})")


def check_pictures(man, faults):
    for name, p in man["pictures"].items():
        path = os.path.join(C.ASSETS, p["file"])
        if not os.path.exists(path):
            faults.append(f"{name}: missing file {p['file']}")
        elif list(Image.open(path).size) != p["size"]:
            faults.append(f"{name}: size differs from the file")
    for name, size in REQUIRED_PICTURES.items():
        if name not in man["pictures"]:
            faults.append(f"missing picture {name}")
        elif size and tuple(man["pictures"][name]["size"]) != size:
            faults.append(f"{name}: must be {size}")
    for room in ROOMS:
        if man["pictures"].get(f"bg_{room}", {}).get("size") != [1920, 1080]:
            faults.append(f"room picture bg_{room} missing or not 1920 x 1080")


def check_sounds(man, faults):
    for name, s in man["sounds"].items():
        path = os.path.join(C.ASSETS, s["file"])
        if not os.path.exists(path):
            faults.append(f"{name}: missing file {s['file']}")
            continue
        if s["seconds"] <= 0:
            faults.append(f"{name}: no length")
        if path.endswith(".wav"):
            with wave.open(path) as w:
                secs = w.getnframes() / w.getframerate()
            if abs(secs - s["seconds"]) > 0.01:
                faults.append(f"{name}: {secs:.3f} s in the file, {s['seconds']} in the manifest")
    for name in REQUIRED_SOUNDS:
        if name not in man["sounds"]:
            faults.append(f"missing sound {name}")


def check_fonts(man, faults):
    for name in REQUIRED_FONTS:
        f = man["fonts"].get(name)
        if not f or not os.path.exists(os.path.join(C.ASSETS, f["file"])):
            faults.append(f"missing font {name}")


def folder_mb():
    total = 0
    for root, _, files in os.walk(C.ASSETS):
        total += sum(os.path.getsize(os.path.join(root, f)) for f in files)
    return total / 1e6


def main():
    with open(os.path.join(C.ASSETS, "manifest.json")) as f:
        man = json.load(f)
    faults = []
    if "shaders" not in man:
        faults.append("no shaders table")
    for fn in (check_sprites, check_mouths, check_pictures, check_sounds, check_fonts):
        fn(man, faults)
    mb = folder_mb()
    if mb > LIMIT_MB:
        faults.append(f"asset folder is {mb:.1f} MB, over {LIMIT_MB} MB")
    for line in faults:
        print("FAULT", line)
    print(f"checked {len(man['sprites'])} sprites, {len(man['pictures'])} pictures, {len(man['sounds'])} sounds, "
          f"{len(man['fonts'])} fonts; folder {mb:.1f} MB; {len(faults)} faults")
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
