"""Writes assets/manifest.json from the generators' registry (build/art_registry), measuring every
sprite strip (frame size, union bounding box of the visible pixels) and every picture.

Keys are written sorted, so the order of the sprite table is the same whatever reads it."""
import glob
import json
import math
import os

import numpy as np
from PIL import Image

import common as C


def sprite_record(rec):
    im = Image.open(os.path.join(C.ASSETS, rec["file"]))
    w, h = im.size
    n = rec["frames"]
    if w % n:
        raise SystemExit(f"{rec['file']}: width {w} is not a multiple of {n} frames")
    fw = w // n
    a = np.asarray(im.convert("RGBA"))[..., 3].reshape(h, n, fw).max(axis=1)
    ys, xs = np.nonzero(a > 0)
    # a strip stored smaller than it is drawn: size and box in drawn pixels (every drawn pixel that a
    # stored one covers), as the game measures them
    k = rec.get("stored", 1.0)
    dw, dh = round(fw / k), round(h / k)
    if len(xs) == 0:
        bbox = [0, 0, dw - 1, dh - 1]
    else:
        bbox = [math.floor(xs.min() / k), math.floor(ys.min() / k), min(dw, math.ceil((xs.max() + 1) / k)) - 1,
                min(dh, math.ceil((ys.max() + 1) / k)) - 1]
    out = {"file": rec["file"], "frames": n, "origin": rec["origin"], "size": [dw, dh], "bbox": bbox}
    if k != 1.0:
        out["stored"] = k
    return out


def load(kind):
    out = {}
    for path in sorted(glob.glob(os.path.join(C.REGISTRY, f"{kind}__*.json"))):
        name = os.path.basename(path)[len(kind) + 2:-5]
        with open(path) as f:
            out[name] = json.load(f)
    return out


def voices():
    """Voice lines already spoken into the manifest are kept while their files exist."""
    try:
        with open(os.path.join(C.ASSETS, "manifest.json")) as f:
            old = json.load(f).get("sounds", {})
    except (OSError, ValueError):
        return {}
    return {k: v for k, v in old.items()
            if k.startswith("voice_") and os.path.exists(os.path.join(C.ASSETS, v["file"]))}


def shaders():
    """Post-process passes: every assets/shaders/<name>.frag, drawn with the shared pass.vert."""
    folder = os.path.join(C.ASSETS, "shaders")
    if not os.path.isdir(folder):
        return {}
    vert = "shaders/pass.vert" if os.path.exists(os.path.join(folder, "pass.vert")) else ""
    return {f[:-5]: {"vertex": vert, "fragment": "shaders/" + f}
            for f in sorted(os.listdir(folder)) if f.endswith(".frag")}


def main():
    sprites = {k: sprite_record(v) for k, v in load("sprite").items()}
    pictures = {}
    for k, v in load("picture").items():
        w, h = Image.open(os.path.join(C.ASSETS, v["file"])).size
        pictures[k] = {"file": v["file"], "size": [w, h]}
    sounds = {k: {"file": v["file"], "gain": v["gain"], "seconds": v["seconds"]} for k, v in load("sound").items()}
    sounds.update(voices())
    fonts = {k: {"file": v["file"], "size": v["size"]} for k, v in load("font").items()}
    man = {"sprites": sprites, "pictures": pictures, "sounds": sounds, "fonts": fonts, "shaders": shaders()}
    with open(os.path.join(C.ASSETS, "manifest.json"), "w") as f:
        json.dump(man, f, indent=1, sort_keys=True)
        f.write("\n")
    print(f"manifest: {len(sprites)} sprites, {len(pictures)} pictures, {len(sounds)} sounds, {len(fonts)} fonts")


if __name__ == "__main__":
    main()
