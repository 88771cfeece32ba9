"""The cellar's worms: a pale, ringed, wet body with a round maw of inward teeth, rendered in the
cellar's light (the bulbs above and behind, the water's cold bounce from below).

blender -b -P worms.py -- OUT_DIR [ANIM] [preview]
Writes OUT_DIR/worm_<anim>_<k>.png for the animations out (8), move (6), attack (6), death (8) (all
of them, or only ANIM):
frames of 320 x 460 with the worm's base at (160, 450), pointing up.
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bpy  # noqa: E402
from mathutils import Vector  # noqa: E402

import figlib as F  # noqa: E402

LENGTH = 0.8  # metres from the base to the lip, fully out
RADIUS = 0.105
RINGS = 15
DIST = 2.1  # metres from the camera to the worm
EYE_Y = 0.5  # the camera's height above the worm's base


def spine(t, emerge, sway, lunge, droop):
    """The body's centre line at t (0 base .. 1 lip) in the worm's frame: x right, y away, z up."""
    ln = LENGTH * emerge
    z = t * (ln + 0.06) - 0.06  # the root runs on under the surface it breaks out of
    x = math.sin(t * math.pi * 1.3 + sway) * 0.12 * t * emerge
    # the head bends toward the camera, so the maw shows
    y = -0.22 * emerge * max(0, t - 0.55) ** 2 / 0.2
    # rearing back, then the head thrown at the camera
    y -= lunge * 0.3 * t ** 2
    z -= lunge * 0.2 * t ** 2
    # dying: the body folds over to the right and sinks
    if droop > 0:
        ang = droop * 2.1 * t ** 1.6
        x += math.sin(ang) * ln * t * 0.22
        z = z * (1 - droop * 0.55 * t) - (1 - math.cos(ang)) * ln * 0.25 * t
    return Vector((x, y, z))


# the rings are not even: each its own length and swell, as on a living thing
_RND = random.Random(41)
RING_SWELL = [0.75 + 0.5 * _RND.random() for _ in range(RINGS + 4)]


def ring_at(t, phase):
    """(0..1 position within the ring, that ring's swell) at t along the body."""
    u = t * RINGS + phase + 0.35 * math.sin(t * 7.0 + 1.0)
    k = int(math.floor(u))
    return u - k, RING_SWELL[k % len(RING_SWELL)]


def build(emerge, sway, mouth, lunge, droop, phase, flesh, groove, throat, bone, slime, wave=0.0):
    rows, cols = 170, 48
    lip_rows = 14
    cross = []

    def frame_at(t):
        a, b = spine(max(0, t - 0.01), emerge, sway, lunge, droop), spine(min(1, t + 0.01), emerge, sway, lunge, droop)
        tan = (b - a).normalized()
        side = tan.cross(Vector((0, 1, 0)))
        if side.length < 1e-4:
            side = Vector((1, 0, 0))
        side.normalize()
        up = side.cross(tan).normalized()
        return tan, side, up

    lip_r = RADIUS * (0.8 + 0.5 * mouth) * (1 + 0.08 * lunge)

    def point(i, j):
        ang = 2 * math.pi * j / cols
        if i < rows:
            t = i / (rows - 1)
            c = spine(t, emerge, sway, lunge, droop)
            tan, side, up = frame_at(t)
            fr, swell = ring_at(t, phase)
            ring = 0.5 + 0.5 * math.cos(fr * 2 * math.pi)
            bulk = 1.0 + 0.18 * math.sin(t * math.pi) - 0.2 * max(0, t - 0.7) / 0.3
            # the head swells behind the lip, and a wave of muscle runs up the body as it crawls
            bulk += 0.16 * math.exp(-((t - 0.86) / 0.06) ** 2)
            bulk *= 1 + 0.1 * math.sin(2 * math.pi * (t * 2.0 - wave))
            # the belly (toward the camera's left) is flatter than the back
            flat = 1 - 0.07 * max(0.0, math.cos(ang - 2.6)) ** 2
            r = RADIUS * bulk * flat * (1.0 - 0.2 * t) * (0.9 + 0.13 * ring * swell) * (1 + 0.25 * lunge * t * t)
            # the body swells to the lip over its last tenth
            r = r + (lip_r - r) * max(0, (t - 0.9) / 0.1) ** 2
            return tuple(c + side * math.cos(ang) * r + up * math.sin(ang) * r)
        # past the lip the skin turns in and runs down the throat
        k = (i - rows + 1) / lip_rows
        c = spine(1.0, emerge, sway, lunge, droop)
        tan, side, up = frame_at(1.0)
        curl = k * math.pi * 0.9
        r = lip_r - math.sin(min(curl, math.pi / 2)) * lip_r * 0.12 - max(0, k - 0.4) * lip_r * 0.9
        # the lip is a ring of soft lobes, puckered between the teeth
        r *= 1 + 0.07 * math.sin(11 * ang) * math.sin(min(1.0, k * 2.5) * math.pi)
        off = math.sin(curl) * lip_r * 0.18 - max(0, k - 0.5) * lip_r * 2.2
        return tuple(c + tan * off + side * math.cos(ang) * r + up * math.sin(ang) * r)

    def fmat(i, j):
        if i >= rows - 1:
            return 2 if i - rows + 1 > lip_rows * 0.3 else 0
        t = i / (rows - 1)
        fr, _ = ring_at(t, phase)
        return 1 if abs(fr - 0.5) < 0.09 and t < 0.84 else 0
    body = F.grid_mesh("worm", rows + lip_rows, cols, point, True, [flesh, groove, throat], True, 1, fmat)
    # the teeth: two rows of hooks on the inner lip, pointing down the throat
    c = spine(1.0, emerge, sway, lunge, droop)
    tan, side, up = frame_at(1.0)
    parts = [body]
    for row, (n, rr, size) in enumerate(((22, 0.86, 1.25), (17, 0.66, 1.0), (12, 0.46, 0.8))):
        for k in range(n):
            a = 2 * math.pi * (k + 0.5 * row) / n
            radial = side * math.cos(a) + up * math.sin(a)
            base = c + radial * lip_r * rr + tan * (lip_r * (0.08 - 0.25 * row))
            ln = RADIUS * 0.62 * size * (0.6 + 0.4 * mouth)
            tip = base - radial * ln * 0.75 - tan * ln * (0.6 - 0.5 * mouth)
            parts.append(cone(f"tooth{row}_{k}", base, tip, RADIUS * 0.12 * size, bone))
    parts += slime_parts(c, tan, side, up, lip_r, mouth, slime)
    return parts


def slime_parts(c, tan, side, up, lip_r, mouth, slime, seed=9):
    """Mucus: strings across the open maw, sagging into the throat, and drops hanging from the lip."""
    rnd = random.Random(seed)
    parts = []
    if mouth > 0.25:
        for k in range(2):
            a = rnd.uniform(0, math.pi)
            radial = side * math.cos(a) + up * math.sin(a)
            p0 = c + radial * lip_r * 0.78 - tan * lip_r * 0.05
            p1 = c - radial * lip_r * 0.78 - tan * lip_r * 0.05
            mid = (p0 + p1) * 0.5 - tan * lip_r * (0.45 + 0.4 * mouth) + up * rnd.uniform(-0.3, 0.3) * lip_r
            pts = [p0, p0.lerp(mid, 0.6) - tan * lip_r * 0.05, mid, p1.lerp(mid, 0.6) - tan * lip_r * 0.05, p1]
            parts.append(strand(f"string{k}", pts, [0.006, 0.0035, 0.0028, 0.0035, 0.006], slime))
    down = Vector((0, 0, -1))
    for k in range(3):
        a = math.pi * (1.2 + 0.3 * k) + rnd.uniform(-0.2, 0.2)
        radial = side * math.cos(a) + up * math.sin(a)
        rim = c + radial * lip_r * 1.02 - tan * lip_r * 0.05
        ln = rnd.uniform(0.02, 0.07)
        pts = [rim, rim + down * ln * 0.5 + radial * 0.004, rim + down * ln]
        parts.append(strand(f"drip{k}", pts, [0.008, 0.004, 0.003], slime))
        parts.append(F.ellipsoid(f"drop{k}", tuple(rim + down * (ln + 0.005)), (0.0055, 0.0055, 0.0085), slime))
    return parts


def strand(name, pts, radii, mat):
    """A thin string through the points, its radius per point."""
    pts = [Vector(p) for p in pts]
    n = len(pts)

    def point(i, j):
        a, b = pts[max(0, i - 1)], pts[min(n - 1, i + 1)]
        d = (b - a).normalized()
        sd = d.cross(Vector((0.3, 0.5, 0.8)).normalized()).normalized()
        u = sd.cross(d).normalized()
        ang = 2 * math.pi * j / 8
        return tuple(pts[i] + sd * math.cos(ang) * radii[i] + u * math.sin(ang) * radii[i])
    return F.grid_mesh(name, n, 8, point, True, mat, True, 1)


def cone(name, base, tip, r, mat):
    """A curved tooth: a cone from base to tip built as rings about its own axis."""
    axis = (tip - base).normalized()
    side = axis.cross(Vector((0, 0, 1)))
    if side.length < 1e-4:
        side = Vector((1, 0, 0))
    side.normalize()
    up = side.cross(axis).normalized()

    def point(i, j):
        t = i / 4
        ang = 2 * math.pi * j / 8
        rr = r * (1 - t) + 0.0005
        c = base + (tip - base) * t
        return tuple(c + side * math.cos(ang) * rr + up * math.sin(ang) * rr)
    return F.grid_mesh(name, 5, 8, point, True, mat, True, 0)


def hole(mats, seed):
    """A torn hole in wet concrete around the base: a dark pit and broken lumps round its rim."""
    rnd = random.Random(seed)
    dark, lump = mats
    parts = [F.ellipsoid("pit", (0, 0, -0.02), (0.2, 0.2, 0.03), dark, subsurf=1)]
    for k in range(14):
        a = 2 * math.pi * k / 14 + rnd.uniform(-0.15, 0.15)
        r = 0.2 + rnd.uniform(-0.02, 0.03)
        size = rnd.uniform(0.025, 0.05)
        parts.append(F.ellipsoid(f"lump{k}", (math.cos(a) * r, math.sin(a) * r, 0.0),
                                 (size * 1.3, size, size * 0.6), lump, rot=(0, 0, a), subsurf=1))
    return parts


def cellar_lights():
    F.point_light("bulb near", (0.0, 2.35, 3.0), (1.0, 0.7, 0.4), 220, radius=0.05)
    F.point_light("bulb far", (0.0, 2.35, 8.0), (1.0, 0.7, 0.4), 200, radius=0.05)
    # the flooded floor throws the bulbs' light back up at it, cold and rippled
    F.area_light("water", (0.0, -0.6, 1.6), (0.0, 0.6, DIST), (0.3, 0.45, 0.45), 7, size=2.0)
    F.area_light("bounce", (-0.8, 1.2, 0.4), (0.0, 0.5, DIST), (1.0, 0.72, 0.5), 5, size=1.5)
    # a hard rim from the far bulb along its wet back
    F.point_light("rim", (0.5, 1.6, DIST + 0.9), (1.0, 0.78, 0.55), 60, radius=0.03)


ANIMS = {
    "out": [dict(emerge=0.08 + 0.92 * (k / 7) ** 0.8, sway=k * 0.4, mouth=0.1 + 0.25 * (k / 7), wave=k / 4, hole=True)
            for k in range(8)],
    "move": [dict(sway=k / 6 * 2 * math.pi, mouth=0.25 + 0.12 * math.sin(k / 6 * 2 * math.pi), phase=k / 6, wave=k / 6)
             for k in range(6)],
    "attack": [dict(sway=0.3, mouth=min(1, k / 3), lunge=max(0, (k - 1) / 4), wave=k / 3) for k in range(6)],
    "death": [dict(sway=0.3 + k * 0.5, mouth=0.6 - k * 0.07, droop=k / 7) for k in range(8)],
}


def main():
    a = F.args()
    out = a[0]
    preview = "preview" in a
    only = [x for x in a[1:] if x in ANIMS]
    for anim, frames in ANIMS.items():
        if only and anim not in only:
            continue
        for k, prm in enumerate(frames):
            F.reset(samples=6 if preview else 24, seed=23)
            # pale, blind, wet: a grey-pink skin under a film of mucus, veined darker, wrinkled across
            flesh = F.material("flesh", (0.5, 0.42, 0.4), rough=0.35, spec=0.5, coat=1.0,
                               noise=(7, 0.7, (0.26, 0.15, 0.15)), bump=(60, 0.6))
            groove = F.material("groove", (0.22, 0.1, 0.09), rough=0.3, spec=0.5, coat=1.0)
            slime = F.material("slime", (0.55, 0.55, 0.45), rough=0.05, spec=0.8, coat=1.0)
            throat = F.material("throat", (0.22, 0.03, 0.03), rough=0.25, spec=0.6, coat=1.0,
                                noise=(30, 0.6, (0.05, 0.0, 0.0)))
            bone = F.material("teeth", (0.7, 0.66, 0.55), rough=0.3, spec=0.6)
            parts = build(prm.get("emerge", 1.0), prm.get("sway", 0.0), prm.get("mouth", 0.3), prm.get("lunge", 0.0),
                          prm.get("droop", 0.0), prm.get("phase", 0.0), flesh, groove, throat, bone, slime,
                          prm.get("wave", 0.0))
            if prm.get("hole"):
                parts += hole((F.material("pit", (0.004, 0.004, 0.004), rough=0.9),
                               F.material("concrete", (0.2, 0.2, 0.18), rough=0.9, noise=(40, 0.6, (0.08, 0.08, 0.07)))),
                              seed=5)
            root = bpy.data.objects.new("worm", None)
            bpy.context.scene.collection.objects.link(root)
            for o in parts:
                o.parent = root
                o.matrix_parent_inverse.identity()
            root.location = Vector(F.room((0.0, 0.0, DIST)))
            cellar_lights()
            f = 950.0
            base_px = 540 + EYE_Y * f / DIST
            F.room_camera((0.0, EYE_Y, 0.0), f, 320, 460, centre_px=(960, base_px - 450 + 230))
            bpy.context.scene.render.resolution_percentage = 100
            F.render_to(os.path.join(out, f"worm_{anim}_{k}.png"))
            if preview and k > 0:
                break


if __name__ == "__main__":
    main()
