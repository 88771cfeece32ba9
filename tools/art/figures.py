"""Sprites rendered in Blender: the speakers of the dialog stage and their close-ups, and the worms.

Runs the scripts in blender/ headless (Cycles on the CPU, four threads, fixed seeds and sample
counts), then assembles their frames into the game's strips with the same names, frame counts and
origins as before, a touch of the film grain every picture carries, and the death's fade-out.

Run: /usr/bin/python3 figures.py [people|worms ...]   (no argument: all)
"""
import os
import subprocess
import sys

import numpy as np
from PIL import Image

import common as C

HERE = os.path.dirname(os.path.abspath(__file__))
WORK = os.path.join(C.ROOT, "build", "art_blender")
BLENDER = os.environ.get("BLENDER", "blender")


REUSE = os.environ.get("FIGURES_REUSE") == "1"  # while working on the assembly: keep the rendered frames


def blender(script, *args):
    if REUSE:
        return
    cmd = [BLENDER, "-b", "--factory-startup", "-noaudio", "--python-exit-code", "1", "-t", "4", "-P", os.path.join(HERE, "blender", script),
           "--", *args]
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if r.returncode != 0:
        sys.stderr.write(r.stdout[-3000:])
        raise SystemExit(f"blender {script} {' '.join(args)} failed")


def load(path):
    return np.asarray(Image.open(path).convert("RGBA"), np.float32) / 255.0


def finish(frame, seed, grain=0.018):
    """The grain of the rooms over the colour; clear pixels stay clear."""
    out = C.grain(frame, grain, seed)
    out[..., 3] = frame[..., 3]
    return out


PEOPLE = ["Hollis", "Ada", "Quira", "Edda"]


def people():
    for name in PEOPLE:
        d = os.path.join(WORK, name)
        for view in ("front", "side", "close"):
            blender("people.py", d, name, view)
        for view in ("front", "side"):
            frames = [finish(load(os.path.join(d, f"{name}_{view}_{m}.png")), 900 + m) for m in range(3)]
            C.save_sprite(f"spr_{name}_{view}", frames, (350, 1300), f"{name} on the dialog stage, {view}: 0 mouth "
                          "closed, 1 half open, 2 open; origin bottom-centre (the front slot shows the top 1020 px, "
                          "the face above the answer buttons)", alpha_tolerance=72)
        frames = [finish(load(os.path.join(d, f"{name}_close_{m}.png")), 950 + m) for m in range(3)]
        C.save_sprite(f"spr_{name}_portrait", frames, (150, 290), f"{name} in the dialog box, a close-up of the face "
                      "the stage does not show: 0 mouth closed, 1 half open, 2 open; origin bottom-centre",
                      alpha_tolerance=72)


WORMS = [
    ("out", 8, "worm breaking out of a hole (8 frames); origin at its base, pointing up"),
    ("move", 6, "worm crawling (6-frame loop)"),
    ("attack", 6, "worm rearing and lunging, maw opening (6 frames)"),
    ("death", 8, "worm convulsing and collapsing, fading at the end (8 frames)"),
]


def worms():
    d = os.path.join(WORK, "worms")
    blender("worms.py", d)
    for anim, n, note in WORMS:
        frames = []
        for k in range(n):
            f = finish(load(os.path.join(d, f"worm_{anim}_{k}.png")), 300 + k, grain=0.025)
            if anim == "death":
                f[..., 3] *= 1 - max(0, k - 4) / 4
            frames.append(f)
        C.save_sprite(f"spr_worm_{anim}", frames, (160, 450), note, alpha_tolerance=72)


PHANTOM = [
    ("idle", 12, "the phantom girl standing, head hanging (12-frame loop); drawn additively, so pale is bright and "
     "dark is clear"),
    ("headsup", 16, "she lifts her head and looks at you (16 frames)"),
    ("armsup", 16, "she raises both arms toward you (16 frames)"),
    ("turnleft", 10, "she turns to run off to the left (10 frames)"),
    ("run", 10, "she runs to the left in profile (10-frame loop); mirror to run right"),
]


def quira():
    d = os.path.join(WORK, "quira")
    blender("quira.py", d, "chained")
    frames = [finish(load(os.path.join(d, f"chained_{k}.png")), 400 + k) for k in range(8)]
    C.save_sprite("spr_Quira_chained", frames, (240, 600), "the chained girl, pairs of breathing frames: 0–1 both "
                  "chains hold, 2–3 left chain broken (left arm down), 4–5 right chain broken, 6–7 free, head raised. "
                  "Her wrists are at (−111, −555) and (+111, −555) from the origin (feet)", alpha_tolerance=72)
    for anim, n, note in PHANTOM:
        blender("quira.py", d, anim)
        frames = []
        for k in range(n):
            f = load(os.path.join(d, f"{anim}_{k}.png"))
            # drawn additively: the colour carries the light, so it is premultiplied onto black
            f[..., :3] *= f[..., 3:4]
            frames.append(finish(f, 500 + k, grain=0.01))
        C.save_sprite(f"spr_kidquira_{anim}", frames, (130, 550), note, alpha_tolerance=72)


JOBS = {"people": people, "worms": worms, "quira": quira}


def main(names):
    for n in names or JOBS:
        JOBS[n]()


if __name__ == "__main__":
    main(sys.argv[1:])
