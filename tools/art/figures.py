"""Sprites rendered in Blender: the speakers of the dialog stage and their close-ups, the worms, the
girl and her phantom, and the crypt's chains.

Runs the scripts in blender/ headless (Cycles on the CPU, four threads, fixed seeds and sample
counts), then assembles their frames into the game's strips with the same names, frame counts and
origins as before, a touch of the film grain every picture carries, and the death's fade-out.

Run: /usr/bin/python3 figures.py [people|worms|quira|chains|Hollis|Ada|Quira|Edda ...]   (no argument: all;
a person's name renders and assembles only that person's strips)
"""
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

import numpy as np
from PIL import Image, ImageFilter

import common as C

HERE = os.path.dirname(os.path.abspath(__file__))
WORK = os.path.join(C.ROOT, "build", "art_blender")
BLENDER = os.environ.get("BLENDER", "blender")


REUSE = os.environ.get("FIGURES_REUSE") == "1"  # while working on the assembly: keep the rendered frames


def blender(script, *args):
    cmd = [BLENDER, "-b", "--factory-startup", "-noaudio", "--python-exit-code", "1", "-t", "2", "-P",
           os.path.join(HERE, "blender", script), "--", *args]
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if r.returncode != 0:
        sys.stderr.write(r.stdout[-3000:])
        raise SystemExit(f"blender {script} {' '.join(args)} failed")


def render_all(jobs):
    """Runs the Blender jobs two at a time on two threads each (four threads in all): a job spends
    part of its time building meshes on one thread, so two overlap well. Cycles gives the same
    pixels whatever the thread count."""
    if REUSE:
        return
    with ThreadPoolExecutor(max_workers=2) as pool:
        for f in [pool.submit(blender, *j) for j in jobs]:
            f.result()


def load(path):
    return np.asarray(Image.open(path).convert("RGBA"), np.float32) / 255.0


load_png = load


def finish(frame, seed, grain=0.018):
    """The grain of the rooms over the colour; clear pixels stay clear."""
    out = C.grain(frame, grain, seed)
    out[..., 3] = frame[..., 3]
    return out


PEOPLE = ["Hollis", "Ada", "Quira", "Edda"]


ONLY_PEOPLE = PEOPLE  # main() narrows it when people are named on the command line


def people_jobs():
    # Quira is built with her own body and hair (blender/quira.py), on the others' stage
    return [("quira.py", os.path.join(WORK, name), view) if name == "Quira" else
            ("people.py", os.path.join(WORK, name), name, view) for name in ONLY_PEOPLE
            for view in ("front", "side", "close")]


# where the mouth frames were rendered (see MOUTH_BOX in blender/people.py)
MOUTH_BOX = {"front": (230, 220, 470, 420), "side": (150, 220, 450, 420), "close": (40, 120, 260, 290)}


def soften(frame, radius):
    """Smooths a render's sampling noise by a fraction of a pixel (colour premultiplied, so that the
    clear pixels round a figure do not bleed dark into its edge); the outline stays as rendered."""
    if radius <= 0:
        return frame
    pre = frame.copy()
    pre[..., :3] *= pre[..., 3:4]
    img = Image.fromarray((np.clip(pre, 0, 1) * 255 + 0.5).astype(np.uint8), "RGBA")
    out = np.asarray(img.filter(ImageFilter.GaussianBlur(radius)), np.float32) / 255.0
    out[..., :3] /= np.maximum(out[..., 3:4], 1e-6)
    out[..., 3] = frame[..., 3]
    return np.clip(out, 0, 1)


# The girl's strands of hair at the stage's size leave more sampling noise than a face and cloth do,
# which the strips store as bytes: it is smoothed a little (less in the close-up, drawn at full size)
SOFTEN = {("Quira", "front"): 0.7, ("Quira", "side"): 0.7, ("Quira", "close"): 0.5}


def mouth_frames(d, name, view, seed):
    """The three mouth frames: frame 0 whole, frames 1 and 2 are frame 0 with their rendered mouth box
    laid in through a feathered edge. Outside the box the three are the same pixels, grain included,
    so the strip compresses to little more than one frame."""
    r = SOFTEN.get((name, view), 0.0)

    def load(path):
        return soften(load_png(path), r)
    base = load(os.path.join(d, f"{name}_{view}_0.png"))
    h, w = base.shape[:2]
    x0, y0, x1, y1 = MOUTH_BOX[view]
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    f = 14.0
    m = np.clip(np.minimum.reduce([xx - x0, x1 - 1 - xx, yy - y0, y1 - 1 - yy]) / f, 0, 1)
    if view == "close":
        m = np.where(yy >= y1 - f, np.clip((xx - x0) / f, 0, 1) * np.clip((x1 - 1 - xx) / f, 0, 1), m)
    out = [finish(base, seed)]
    for k in (1, 2):
        part = load(os.path.join(d, f"{name}_{view}_{k}.png"))
        frame = base * (1 - m[..., None]) + part * m[..., None]
        out.append(finish(frame, seed))
    noise_free = [o.copy() for o in out]
    for o in noise_free[1:]:
        o[m <= 0] = noise_free[0][m <= 0]
    return noise_free


def people():
    for name in ONLY_PEOPLE:
        d = os.path.join(WORK, name)
        for view in ("front", "side"):
            frames = mouth_frames(d, name, view, 900)
            C.save_sprite(f"spr_{name}_{view}", frames, (350, 1300), f"{name} on the dialog stage, {view}: 0 mouth "
                          "closed, 1 half open, 2 open; origin bottom-centre (the front slot shows the top 1020 px, "
                          "the face above the answer buttons)", alpha_tolerance=72)
        frames = mouth_frames(d, name, "close", 950)
        C.save_sprite(f"spr_{name}_portrait", frames, (150, 290), f"{name} in the dialog box, a close-up of the face "
                      "the stage does not show: 0 mouth closed, 1 half open, 2 open; origin bottom-centre",
                      alpha_tolerance=72)


WORMS = [
    ("out", 8, "worm rising out of the water (or the wet wall) (8 frames); origin at its base, pointing up"),
    ("move", 6, "worm crawling (6-frame loop)"),
    ("attack", 6, "worm rearing back and lunging, maw opening (6 frames)"),
    ("death", 8, "worm convulsing, folding over and sinking back, fading at the end (8 frames)"),
]


def worms_jobs():
    return [("worms.py", os.path.join(WORK, "worms"), anim) for anim, _, _ in WORMS]


def ripples(f, phase, calm, splash=0.0):
    """The water the worm stands in (or the wet dark of the hole in the wall the game turns it into):
    a pool of black water round its root and rings running out from it, caught by the bulbs in thin
    highlights. The pool and the rings' far side lie behind the body, their near side before it.
    calm (0..1) stills the water; splash (0..1) is the burst of rings as it breaks the surface."""
    h, w = f.shape[:2]
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    # where the body's centre line meets the surface (WATERLINE_PX in blender/worms.py)
    cx, cy = 160.0, 444.0
    # seen from a little above: ellipses under a quarter as tall as they are wide
    d = np.sqrt((xx - cx) ** 2 + ((yy - cy) / 0.22) ** 2)
    pool = np.clip(1 - d / 90, 0, 1) ** 0.6 * 0.9 * (1 - calm)
    rings = np.zeros_like(d)
    for j in range(3):
        u = (phase + j / 3) % 1.0
        r = 40 + u * (64 + 22 * splash)
        rings += np.exp(-((d - r) / (3.0 + 1.5 * splash)) ** 2) * (1 - u) ** 0.7 * (1 + 1.0 * splash)
    # the near side of each ring faces the bulbs' reflection and catches more light
    rings *= (0.4 + 0.6 * np.clip((yy - cy) / 8 + 0.5, 0, 1)) * (1 - calm)
    dark = np.asarray((0.006, 0.008, 0.01), np.float32)
    light = np.asarray((0.82, 0.68, 0.5), np.float32)
    ring_a = np.clip(rings * 0.8, 0, 1)
    ring_a[ring_a < 0.02] = 0  # no faint tails past the last ring
    # the meniscus: where the body enters, the water climbs it in a thin bright lip with a dark
    # crease under it, along the body's lower edge at the waterline
    body = f[..., 3] > 0.5
    rows = np.arange(h)[:, None]
    zone = body & (rows >= cy - 40) & (rows <= cy + 18)
    has = zone.any(axis=0)
    bottom = np.where(has, h - 1 - np.argmax(zone[::-1], axis=0), -100).astype(np.float32)
    entering = has & (bottom >= cy - 12)
    cols = np.flatnonzero(entering)
    lip = np.zeros_like(d)
    crease = np.zeros_like(d)
    if cols.size:
        span = max(1.0, float(cols[-1] - cols[0]))
        along = np.clip((xx - cols[0]) / span, 0, 1)
        envelope = np.clip(np.sin(np.pi * along), 0, 1) ** 0.6 * (0.55 + 0.45 * np.sin(np.pi * along * 3.0 + 1.1) ** 2)
        dy = yy - bottom[None, :]
        lip = np.exp(-((dy - 0.5) / 1.1) ** 2) * envelope * entering[None, :]
        crease = np.exp(-((dy - 3.0) / 1.8) ** 2) * entering[None, :]
    lip *= 1 - calm
    crease *= 1 - calm
    # the water, premultiplied: the pool, its rings on top
    wa = pool + ring_a * (1 - pool)
    wc = dark * (pool * (1 - ring_a))[..., None] + light * ring_a[..., None]
    body_a = f[..., 3:4]
    body_c = f[..., :3] * body_a
    near = (yy > cy + 3)[..., None]
    # behind the body everywhere, and over it on the near side
    col = np.where(near, wc + body_c * (1 - wa[..., None]), body_c + wc * (1 - body_a))
    a = np.where(near[..., 0], wa + f[..., 3] * (1 - wa), f[..., 3] + wa * (1 - f[..., 3]))
    for layer, colour, strength in ((crease, dark, 0.9), (lip, light * 1.15, 0.85)):
        la = np.clip(layer * strength, 0, 1)
        col = col * (1 - la[..., None]) + np.minimum(colour, 1.0) * la[..., None]
        a = a + la * (1 - a)
    # the frame's last rows fade, so the near rings never end on the frame's edge
    edge = np.clip((h - 1 - yy) / 5, 0, 1)
    a *= edge
    col *= edge[..., None]
    out = np.empty_like(f)
    out[..., :3] = col / np.maximum(a[..., None], 1e-6)
    out[..., 3] = a
    return out


def worms():
    d = os.path.join(WORK, "worms")
    for anim, n, note in WORMS:
        frames = []
        for k in range(n):
            f = finish(load(os.path.join(d, f"worm_{anim}_{k}.png")), 300 + k, grain=0.025)
            # the body is cut at the water's surface where it was rendered; the water goes round it
            if anim == "out":
                f = ripples(f, k / n, 0.0, max(0.0, 1 - k / 5))
            elif anim == "death":
                f = ripples(f, k / n, max(0.0, k - 4) / 4, 0.5 * max(0.0, 1 - abs(k - 5) / 2))
            else:
                f = ripples(f, k / n, 0.0)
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


PHANTOM_STORED = 0.35  # her strips are kept at this scale of her 260 x 560 frame (STORED in blender/quira.py)


def quira_jobs():
    d = os.path.join(WORK, "quira")
    return [("quira.py", d, "chained")] + [("quira.py", d, anim) for anim, _, _ in PHANTOM]


def quira():
    d = os.path.join(WORK, "quira")
    frames = [finish(load(os.path.join(d, f"chained_{k}.png")), 400 + k) for k in range(8)]
    C.save_sprite("spr_Quira_chained", frames, (240, 600), "the chained girl, pairs of breathing frames: 0–1 both "
                  "chains hold, 2–3 left chain broken (left arm down), 4–5 right chain broken, 6–7 free, head raised. "
                  "Her wrists are at (−111, −555) and (+111, −555) from the origin (feet)", alpha_tolerance=72)
    for anim, n, note in PHANTOM:
        frames = []
        for k in range(n):
            f = load(os.path.join(d, f"{anim}_{k}.png"))
            # drawn additively: the colour carries the light, so it is premultiplied onto black
            f[..., :3] *= f[..., 3:4]
            # rendered at twice the size she is stored at (the largest a room draws her), reduced
            h, w = f.shape[0] // 2, f.shape[1] // 2
            f = f[:h * 2, :w * 2].reshape(h, 2, w, 2, 4).mean(axis=(1, 3))
            frames.append(finish(f, 500 + k, grain=0.01))
        C.save_sprite(f"spr_kidquira_{anim}", frames, (130, 550), note, alpha_tolerance=72, stored=PHANTOM_STORED)


def chains_jobs():
    return [("chains.py", os.path.join(WORK, "chains"))]


def chains():
    """The crypt's chains, rendered at twice their size and reduced; the origin is the wrist end."""
    d = os.path.join(WORK, "chains")
    out = []
    for k, part in enumerate(("whole", "broken")):
        f = load(os.path.join(d, f"chain_{part}.png"))
        h, w = f.shape[0] // 2, f.shape[1] // 2
        pre = np.dstack([f[..., :3] * f[..., 3:4], f[..., 3:4]]).reshape(h, 2, w, 2, 4).mean(axis=(1, 3))
        f = np.dstack([pre[..., :3] / np.maximum(pre[..., 3:4], 1e-6), pre[..., 3]]).astype(np.float32)
        out.append(finish(f, 450 + k, grain=0.02))
    note = "origin at the wrist end; the anchor ring sits 270 px left and 144 px up. Place at her left wrist " \
           "(x scale 1) or mirrored (x scale −1) at her right wrist."
    C.save_sprite("spr_Chain_left", [out[0]], (286, 160), "chain from the wall ring to her wrist; " + note)
    C.save_sprite("spr_Chain_left_broken", [out[1]], (286, 160), "the chain shot through, hanging from its ring; "
                  "same origin")


JOBS = {"people": (people_jobs, people), "worms": (worms_jobs, worms), "quira": (quira_jobs, quira),
        "chains": (chains_jobs, chains)}


def main(names):
    global ONLY_PEOPLE
    named = [n for n in names if n in PEOPLE]
    unknown = [n for n in names if n not in PEOPLE and n not in JOBS]
    if unknown:
        raise SystemExit(f"unknown group or person: {' '.join(unknown)} (groups: {' '.join(JOBS)}; people: "
                         f"{' '.join(PEOPLE)})")
    if named:
        ONLY_PEOPLE = named
        names = [n for n in names if n in JOBS] + ["people"]
    names = list(dict.fromkeys(names or list(JOBS)))
    render_all([j for n in names for j in JOBS[n][0]()])
    for n in names:
        JOBS[n][1]()


if __name__ == "__main__":
    main(sys.argv[1:])
