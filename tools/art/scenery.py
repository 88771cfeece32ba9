"""Reusable pieces of furniture and fittings for the room pictures (built from Room polygons)."""
import numpy as np
from PIL import Image, ImageDraw

import common as C
import room3d as R


def wall_quad(room, side, z0, z1, y0, y1, inset=0.0):
    """A rectangle on a side wall ("left"/"right") or on the back wall ("back": z0/z1 are x)."""
    if side == "left":
        x = room.x0 + 0.005 + inset
        return [(x, y1, z0), (x, y1, z1), (x, y0, z1), (x, y0, z0)]
    if side == "right":
        x = room.x1 - 0.005 - inset
        return [(x, y1, z1), (x, y1, z0), (x, y0, z0), (x, y0, z1)]
    z = room.zb - 0.005 - inset
    return [(z0, y1, z), (z1, y1, z), (z1, y0, z), (z0, y0, z)]


def quad_on(room, side, z0, z1, y0, y1, color, inset=0.0, **kw):
    pts = wall_quad(room, side, z0, z1, y0, y1, inset)
    room.poly(pts, color, cull=False, **kw)
    return pts


def door(room, side, z0, z1, height, color, frame=(0.12, 0.11, 0.1), window=True, name=None,
         open_dark=False, handle=(0.5, 0.42, 0.25)):
    """A door in a wall: frame, panel (or a dark opening), a wired-glass window and a handle."""
    w = z1 - z0
    quad_on(room, side, z0 - 0.08, z1 + 0.08, 0, height + 0.08, frame, inset=0.0)
    if open_dark:
        quad_on(room, side, z0, z1, 0, height, (0.004, 0.005, 0.006), inset=0.01, tex=0.0)
    else:
        quad_on(room, side, z0, z1, 0.0, height, color, inset=0.012, tex=0.35)
        quad_on(room, side, z0 + 0.08 * w, z1 - 0.08 * w, 0.25, 0.9, np.asarray(color) * 0.8, inset=0.016)
        if window:
            quad_on(room, side, z0 + 0.25 * w, z1 - 0.25 * w, 1.3, height - 0.25, (0.02, 0.03, 0.035),
                    inset=0.016, tex=0.1, spec=2.0)
        hz = z1 - 0.12 * w if side != "left" else z0 + 0.12 * w
        quad_on(room, side, hz - 0.05, hz + 0.05, 1.0, 1.08, handle, inset=0.03, spec=3.0, tex=0.0)
    if name:
        room.note_box(name, wall_quad(room, side, z0, z1, 0, height))


def tube_light(room, x, z, length=1.2, on=1.0, color=(0.75, 0.95, 0.9), power=1.6, haze=1.0):
    y = room.hgt - 0.06
    room.box(x - 0.09, x + 0.09, y - 0.08, y, z - length / 2, z + length / 2, (0.3, 0.3, 0.3), tex=0.1)
    em = np.asarray(color) * 2.2 * on
    room.poly([(x - 0.06, y - 0.081, z - length / 2 + 0.05), (x + 0.06, y - 0.081, z - length / 2 + 0.05),
               (x + 0.06, y - 0.081, z + length / 2 - 0.05), (x - 0.06, y - 0.081, z + length / 2 - 0.05)],
              (0, 0, 0), emissive=em, tex=0.0, cull=False)
    if on > 0:
        for dz in (-length / 3, 0, length / 3):
            room.light((x, y - 0.2, z + dz), color, power * on / 3, haze)


def bulb(room, x, y, z, color=(1.0, 0.62, 0.3), power=1.2, cord=True, r=0.07, haze=1.0):
    if cord:
        room.box(x - 0.006, x + 0.006, y + r, room.hgt, z - 0.006, z + 0.006, (0.05, 0.05, 0.05), tex=0)
    room.box(x - r, x + r, y - r, y + r, z - r, z + r, (0, 0, 0), emissive=np.asarray(color) * 3, tex=0)
    room.light((x, y - 0.05, z), color, power, haze)


def bed(room, x0, z0, length=1.9, width=0.9, color=(0.6, 0.6, 0.56), frame=(0.15, 0.16, 0.16), name=None,
        rumpled=0.0, head="z1"):
    """An iron bed: width along x, length along z; `head` names the end with the headboard and pillow
    ("z1" far end, "x0" or "x1" for beds standing with their head against a side wall)."""
    x1, z1 = x0 + width, z0 + length
    h = 0.55
    room.box(x0, x1, 0.3, h, z0, z1, color, tex=0.5 + rumpled)
    for xx in (x0, x1 - 0.04):
        for zz in (z0, z1 - 0.04):
            room.box(xx, xx + 0.04, 0, 0.32, zz, zz + 0.04, frame, tex=0.1)
    pillow = np.asarray(color) * 1.1
    if head == "z1":
        room.box(x0 + 0.1, x1 - 0.1, h, h + 0.12, z1 - 0.45, z1 - 0.1, pillow, tex=0.3)
        room.box(x0, x1, 0.3, 1.0, z1, z1 + 0.04, frame, tex=0.2)
    else:
        hx = x0 if head == "x0" else x1 - 0.04
        px0 = x0 + 0.08 if head == "x0" else x1 - 0.5
        room.box(px0, px0 + 0.42, h, h + 0.12, z0 + 0.1, z1 - 0.1, pillow, tex=0.3)
        room.box(hx, hx + 0.04, 0.3, 1.05, z0, z1, frame, tex=0.2)
        fx = x1 - 0.04 if head == "x0" else x0
        room.box(fx, fx + 0.04, 0.3, 0.75, z0, z1, frame, tex=0.2)
    if name:
        room.note_box(name, [(x, y, z) for x in (x0, x1) for y in (0, 1.0) for z in (z0, z1)])


def table(room, x0, x1, z0, z1, h=0.78, color=(0.26, 0.16, 0.09), name=None):
    room.box(x0, x1, h - 0.05, h, z0, z1, color, tex=0.4)
    for xx in (x0 + 0.03, x1 - 0.08):
        for zz in (z0 + 0.03, z1 - 0.08):
            room.box(xx, xx + 0.05, 0, h - 0.05, zz, zz + 0.05, np.asarray(color) * 0.7, tex=0.2)
    if name:
        room.note_box(name, [(x, y, z) for x in (x0, x1) for y in (0, h) for z in (z0, z1)])


def cabinet(room, x0, x1, z0, z1, h, color=(0.22, 0.25, 0.24), drawers=3, name=None, face="front"):
    room.box(x0, x1, 0, h, z0, z1, color, tex=0.3)
    for i in range(drawers):
        y0 = h * i / drawers + 0.04
        y1 = h * (i + 1) / drawers - 0.04
        if face == "front":
            room.poly([(x0 + 0.04, y1, z0 - 0.005), (x1 - 0.04, y1, z0 - 0.005), (x1 - 0.04, y0, z0 - 0.005),
                       (x0 + 0.04, y0, z0 - 0.005)], np.asarray(color) * 0.8, tex=0.2)
            cx = (x0 + x1) / 2
            room.box(cx - 0.06, cx + 0.06, y1 - 0.09, y1 - 0.06, z0 - 0.03, z0 - 0.005, (0.5, 0.45, 0.3), tex=0)
    if name:
        room.note_box(name, [(x, y, z) for x in (x0, x1) for y in (0, h) for z in (z0, z1)])


def pipe(room, pts, r, color=(0.25, 0.18, 0.12)):
    """Square-section pipe along a polyline of 3-D points (axis-aligned runs)."""
    for a, b in zip(pts[:-1], pts[1:]):
        lo = np.minimum(a, b) - r
        hi = np.maximum(a, b) + r
        room.box(lo[0], hi[0], lo[1], hi[1], lo[2], hi[2], color, tex=0.35)


def sign_decal(text, w=400, h=120, fg=(0.9, 0.9, 0.85), bg=(0.05, 0.2, 0.08), size=64):
    im = Image.new("RGB", (w, h), tuple(int(c * 255) for c in bg))
    d = ImageDraw.Draw(im)
    d.text((w / 2, h / 2), text, font=C.font("DejaVuSans-Bold.ttf", size), fill=tuple(int(c * 255) for c in fg),
           anchor="mm")
    return R.decal_from_pil(im)


def paper_decal(lines, w=300, h=400, seed=1, ink=(40, 35, 30), paper=(200, 190, 160), size=26, scrawl=False):
    r = C.rng(seed)
    im = Image.new("RGB", (w, h), paper)
    d = ImageDraw.Draw(im)
    fnt = C.font("DejaVuSerif-Italic.ttf" if scrawl else "DejaVuSans.ttf", size)
    y = 30
    for ln in lines:
        d.text((24, y), ln, font=fnt, fill=ink)
        y += size + 12
    arr = R.decal_from_pil(im)
    stain = C.value_noise(h, w, 60, seed, 3)
    arr = arr * (0.7 + 0.35 * stain[..., None])
    arr = arr * (0.9 + 0.1 * r.random((h, w, 1)).astype(np.float32))
    return arr


def cylinder(room, cx, cz, r, y0, y1, color, sides=14, tex=0.3, cap=True, spec=0.0):
    """Vertical cylinder as a ring of quads (only the camera-facing ones survive culling)."""
    import math
    for i in range(sides):
        a0, a1 = 2 * math.pi * i / sides, 2 * math.pi * (i + 1) / sides
        p0 = (cx + r * math.cos(a0), cz + r * math.sin(a0))
        p1 = (cx + r * math.cos(a1), cz + r * math.sin(a1))
        room.poly([(p0[0], y1, p0[1]), (p1[0], y1, p1[1]), (p1[0], y0, p1[1]), (p0[0], y0, p0[1])][::-1],
                  color, tex=tex, spec=spec, cull=False)
    if cap:
        pts = [(cx + r * math.cos(2 * math.pi * i / sides), y1, cz + r * math.sin(2 * math.pi * i / sides))
               for i in range(sides)]
        room.poly(pts, color, tex=tex, cull=False)
    if y0 <= 0.05:
        room.shadows.append((cx - r, cx + r, cz - r, cz + r))


def stairs(room, x0, x1, z0, steps, rise, run, color, up=True):
    """Steps climbing away from the camera, starting at depth z0."""
    for i in range(steps):
        y = rise * (i + 1)
        room.box(x0, x1, 0, y, z0 + run * i, z0 + run * (i + 1), color, tex=0.4,
                 top=np.asarray(color) * 1.15)


def window(room, side, z0, z1, y0, y1, sky=(0.1, 0.16, 0.24), bars=3, name=None, glow=1.0):
    quad_on(room, side, z0 - 0.06, z1 + 0.06, y0 - 0.06, y1 + 0.06, (0.1, 0.1, 0.09), tex=0.3)
    quad_on(room, side, z0, z1, y0, y1, (0, 0, 0), inset=0.01, emissive=np.asarray(sky) * glow, tex=0.0)
    for i in range(1, bars + 1):
        z = z0 + (z1 - z0) * i / (bars + 1)
        quad_on(room, side, z - 0.02, z + 0.02, y0, y1, (0.05, 0.05, 0.05), inset=0.02, tex=0)
    ym = (y0 + y1) / 2
    quad_on(room, side, z0, z1, ym - 0.02, ym + 0.02, (0.05, 0.05, 0.05), inset=0.02, tex=0)
    if name:
        room.note_box(name, wall_quad(room, side, z0, z1, y0, y1))


def candle(room, x, y, z, power=0.35, h=0.14):
    room.box(x - 0.02, x + 0.02, y, y + h, z - 0.02, z + 0.02, (0.8, 0.75, 0.6), tex=0.1)
    room.box(x - 0.008, x + 0.008, y + h, y + h + 0.03, z - 0.008, z + 0.008, (0, 0, 0),
             emissive=(3.0, 1.9, 0.8), tex=0)
    room.light((x, y + h + 0.06, z), (1.0, 0.6, 0.28), power)
