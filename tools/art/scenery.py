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


def blanket_decal(h, w, seed, stripes=True):
    """Grey army wool with two faded red stripes across it, creased and pilled."""
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    n = R.fbm(x * 0.05, y * 0.05, seed, 4)
    crease = np.abs(R.fbm(x * 0.012 + 3, y * 0.03, seed + 1, 3) - 0.5)
    k = 0.75 + 0.35 * n - 0.35 * R.smoothstep(0.06, 0.0, crease)
    col = np.dstack([0.34 * k, 0.34 * k, 0.33 * k])
    if stripes:
        v = y / h
        band = (np.abs(v - 0.82) < 0.025) | (np.abs(v - 0.9) < 0.025)
        col = np.where(band[..., None], np.dstack([0.42 * k, 0.08 * k, 0.07 * k]), col)
    return col.astype(np.float32)


def linen_decal(h, w, seed):
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    n = R.fbm(x * 0.04, y * 0.04, seed, 4)
    k = 0.85 + 0.2 * n
    return np.dstack([0.7 * k, 0.69 * k, 0.64 * k]).astype(np.float32)


def ticking_decal(h, w, seed):
    """Mattress ticking: cream twill with narrow blue-grey stripes, piped along its top and bottom
    edges, yellowed and grimy where it has been sat on and lifted."""
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    u = x / w * 26.0
    stripe = (np.abs((u % 1.0) - 0.5) < 0.12) | (np.abs(((u + 0.5) % 2.0) - 1.0) < 0.03)
    n = R.fbm(x * 0.05, y * 0.05, seed, 4)
    stain = R.smoothstep(0.55, 0.8, R.fbm(x * 0.01, y * 0.02, seed + 3, 3))
    k = (0.8 + 0.3 * n) * (1 - 0.35 * stain)
    col = np.where(stripe[..., None], np.array([0.2, 0.24, 0.3], np.float32), np.array([0.62, 0.59, 0.5], np.float32))
    col = col * k[..., None]
    v = y / h
    piping = (v < 0.07) | (v > 0.93)
    col = np.where(piping[..., None], col * 0.55, col)
    return col.astype(np.float32)


def hanging_wool_decal(h, w, seed):
    """The blanket where it hangs over a mattress's side: the same grey wool fallen into soft
    vertical folds, darker in their hollows, and pilled along the bottom edge."""
    col = blanket_decal(h, w, seed, stripes=False)
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    wob = R.fbm(x * 0.01, y * 0.01, seed + 5, 2)
    fold = 0.72 + 0.28 * np.cos(2 * np.pi * (x / w * 7.0 + 0.8 * wob)) * (0.4 + 0.6 * y / h)
    hem = 1 - 0.35 * R.smoothstep(0.9, 1.0, y / h)
    return (col * (fold * hem)[..., None]).astype(np.float32)


def iron_end(room, xa, xb, za, zb, top, paint):
    """A bedstead's end of white-painted iron: two posts with brass knobs, a top and a low rail, and
    bars between them (along x from xa to xb, or along z when xa == xb)."""
    along_x = abs(xb - xa) > abs(zb - za)
    n = 6

    def rod(p0, p1, y0, y1, r=0.018):
        (ax, az), (bx, bz) = p0, p1
        room.box(min(ax, bx) - r, max(ax, bx) + r, y0, y1, min(az, bz) - r, max(az, bz) + r, paint, tex=0.45)
    rnd = C.rng(int(abs(xa * 97 + za * 31 + top * 13)) + 5)
    for p in ((xa, za), (xb, zb)):
        rod(p, p, 0.0, top + 0.06, 0.025)
        # the white enamel is chipped to the black iron where hands, mops and trolleys knock it
        # (small flakes off a corner of the square post, on the face toward the room)
        r = 0.0262
        for _ in range(5):
            y = float(rnd.uniform(0.04, top))
            left = rnd.random() < 0.5
            xa, xb = (p[0] - r, p[0] - r + float(rnd.uniform(0.008, 0.02))) if left else \
                (p[0] + r - float(rnd.uniform(0.008, 0.02)), p[0] + r)
            room.box(xa, xb, y, y + float(rnd.uniform(0.006, 0.018)), p[1] - r, p[1] - r + 0.012,
                     (0.05, 0.045, 0.04) if rnd.random() < 0.85 else (0.24, 0.11, 0.05), tex=0.5)
        room.box(p[0] - 0.035, p[0] + 0.035, top + 0.06, top + 0.11, p[1] - 0.035, p[1] + 0.035, (0.55, 0.42, 0.2),
                 tex=0.1)
    rod((xa, za), (xb, zb), top - 0.03, top)
    rod((xa, za), (xb, zb), 0.42, 0.45)
    for i in range(1, n):
        t = i / n
        p = (xa + (xb - xa) * t, za + (zb - za) * t)
        rod(p, p, 0.45, top - 0.03, 0.01)


def bed(room, x0, z0, length=1.9, width=0.9, color=(0.6, 0.6, 0.56), frame=(0.62, 0.62, 0.58), name=None,
        rumpled=0.0, head="z1", seed=0):
    """An iron sanatorium bed: width along x, length along z; `head` names the end with the bedstead's
    tall end and the pillow ("z1" far end, "x0" or "x1" for beds standing with their head against a
    side wall). White-painted iron, a thin mattress, a grey wool blanket with red stripes turned down
    over a linen sheet, the blanket hanging over the sides."""
    x1, z1 = x0 + width, z0 + length
    h = 0.55
    paint = np.asarray(frame, np.float32)
    room.box(x0 + 0.02, x1 - 0.02, 0.36, h - 0.04, z0 + 0.02, z1 - 0.02, (0.55, 0.53, 0.47), tex=0.4)
    # its ticking round the sides (drawn wherever the blanket does not hang over it)
    tick = ticking_decal(60, 600, 740 + seed)
    for zz in (z0 + 0.017, z1 - 0.017):
        room.poly([(x0 + 0.02, h - 0.04, zz), (x1 - 0.02, h - 0.04, zz), (x1 - 0.02, 0.36, zz), (x0 + 0.02, 0.36, zz)],
                  (0, 0, 0), decal=tick, tex=0.2, cull=False)
    for xx in (x0 + 0.017, x1 - 0.017):
        room.poly([(xx, h - 0.04, z0 + 0.02), (xx, h - 0.04, z1 - 0.02), (xx, 0.36, z1 - 0.02), (xx, 0.36, z0 + 0.02)],
                  (0, 0, 0), decal=tick[:, :300], tex=0.2, cull=False)
    for xx in (x0, x1 - 0.04):
        for zz in (z0, z1 - 0.04):
            room.box(xx, xx + 0.04, 0, 0.36, zz, zz + 0.04, paint, tex=0.3)
    wool = blanket_decal(240, 480, 700 + seed)
    sheet = linen_decal(120, 240, 720 + seed)
    if head == "z1":
        room.poly([(x0 - 0.02, h, z0), (x1 + 0.02, h, z0), (x1 + 0.02, h, z1 - 0.5), (x0 - 0.02, h, z1 - 0.5)], (0, 0, 0),
                  decal=wool, tex=0.4 + rumpled, cull=False)
        room.box(x0 + 0.1, x1 - 0.1, h, h + 0.12, z1 - 0.45, z1 - 0.1, np.asarray(color) * 1.1, tex=0.3)
        iron_end(room, x0, x1, z1, z1, 1.05, paint)
        iron_end(room, x0, x1, z0, z0, 0.8, paint)
    else:
        hx = x0 if head == "x0" else x1
        fx = x1 if head == "x0" else x0
        # the blanket from the foot to where it is turned down, a strip of sheet, the pillow
        bx0, bx1 = (x0 + 0.5, x1 + 0.02) if head == "x0" else (x0 - 0.02, x1 - 0.5)
        # the mattress sags in the middle under years of children: the blanket is laid in strips
        # across the bed, each a slice of its decal, lower toward the middle of its length
        n = 8
        sag = 0.035

        def dip(xx):
            return h - sag * np.sin(np.pi * np.clip((xx - x0) / (x1 - x0), 0, 1))
        far, near = (bx1, bx0) if head == "x0" else (bx0, bx1)
        rows = wool.shape[0]
        for k in range(n):
            xa, xb = far + (near - far) * k / n, far + (near - far) * (k + 1) / n
            part = wool[rows * k // n:rows * (k + 1) // n]
            pts = [(xa, dip(xa), z0 - 0.03), (xa, dip(xa), z1 + 0.03), (xb, dip(xb), z1 + 0.03), (xb, dip(xb), z0 - 0.03)]
            room.poly(pts, (0, 0, 0), decal=part, tex=0.35 + rumpled, cull=False)
        hang = hanging_wool_decal(80, 480, 760 + seed)
        cols = hang.shape[1]
        for zz in (z0 - 0.03, z1 + 0.03):
            for k in range(n):
                xa, xb = bx0 + (bx1 - bx0) * k / n, bx0 + (bx1 - bx0) * (k + 1) / n
                room.poly([(xa, dip(xa), zz), (xb, dip(xb), zz), (xb, h - 0.2, zz), (xa, h - 0.2, zz)], (0, 0, 0),
                          decal=hang[:, cols * k // n:cols * (k + 1) // n], tex=0.3, cull=False)
        sx0, sx1 = (x0 + 0.02, x0 + 0.5) if head == "x0" else (x1 - 0.5, x1 - 0.02)
        room.poly([(sx0, h - 0.005, z0), (sx1, h - 0.005, z0), (sx1, h - 0.005, z1), (sx0, h - 0.005, z1)], (0, 0, 0),
                  decal=sheet, tex=0.3, cull=False)
        px0 = x0 + 0.08 if head == "x0" else x1 - 0.5
        pillow(room, px0, px0 + 0.42, h, z0 + 0.12, z1 - 0.12, np.asarray(color) * 1.12, 780 + seed)
        iron_end(room, hx, hx, z0, z1, 1.05, paint)
        iron_end(room, fx, fx, z0, z1, 0.8, paint)
    if name:
        room.note_box(name, [(x, y, z) for x in (x0, x1) for y in (0, 1.0) for z in (z0, z1)])


def pillow(room, xa, xb, y, za, zb, color, seed):
    """A feather pillow in a linen case: a low block with its top plumped into a ridge along its
    length, its two slopes catching the light differently, the case's seam round its edge."""
    case = linen_decal(80, 160, seed) * (np.asarray(color, np.float32) / 0.7)
    case[:3] *= 0.7
    case[-3:] *= 0.7
    lo, top = y + 0.06, y + 0.14
    zc = (za + zb) / 2
    room.box(xa, xb, y, lo, za, zb, color, tex=0.35)
    for z_edge in (za, zb):
        room.poly([(xa, lo, z_edge), (xb, lo, z_edge), (xb - 0.03, top, zc), (xa + 0.03, top, zc)], (0, 0, 0),
                  decal=case, tex=0.3, cull=False)
    for x_edge, x_in in ((xa, xa + 0.03), (xb, xb - 0.03)):
        room.poly([(x_edge, lo, za), (x_in, top, zc), (x_edge, lo, zb)], color, tex=0.3, cull=False)


def rocking_horse(room, x, z, yaw=-22.0, samples=160, frame=(320, 280), fill=1.6):
    """The ward's rocking horse: carved and painted wood on bow rockers, with a mane and tail of
    real hair, a red saddle and bridle (blender/horse.py). It is rendered by Cycles with this room's
    camera and lights at its place in the aisle, facing +x and turned `yaw` degrees toward the camera,
    and laid over the room picture after the room is rendered: the floor takes the horse's caught
    shadow, the horse the room's fog, in the renderer's own linear light."""
    import json
    import os
    import subprocess
    w, h = frame
    # the picture's pixel at the middle of the horse, halfway up it
    cx, cy = (int(round(v)) for v in room.project(np.asarray((x, 0.5, z), np.float32)))
    work = os.path.join(C.ROOT, "build", "art_blender", "horse")
    os.makedirs(work, exist_ok=True)
    job = dict(out=work, eye=[float(v) for v in room.eye], f=float(room.f), frame=[w, h, cx, cy], at=[x, z], yaw=yaw, fill=fill,
               samples=samples, ambient=[float(v) for v in room.ambient],
               lights=[[[float(v) for v in lp], [float(v) for v in lc], float(pw),
                       # a flame is small; the moonlight comes through a whole window
                       0.02 if lp[1] < 1.5 else 0.4] for lp, lc, pw, _ in room.lights])
    with open(os.path.join(work, "job.json"), "w") as f:
        json.dump(job, f, indent=1)
    if os.environ.get("FIGURES_REUSE") != "1" or not os.path.exists(os.path.join(work, "horse.npy")):
        cmd = [os.environ.get("BLENDER", "blender"), "-b", "--factory-startup", "-noaudio", "--python-exit-code", "1",
               "-t", "4", "-P", os.path.join(os.path.dirname(os.path.abspath(__file__)), "blender", "horse.py"), "--",
               os.path.join(work, "job.json")]
        r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if r.returncode != 0:
            raise SystemExit("blender horse.py failed:\n" + r.stdout[-3000:])
    layer = np.load(os.path.join(work, "horse.npy"))
    x0, y0 = cx - w // 2, cy - h // 2
    fog_col, fog_dist = room.fog
    keep = np.float32(np.exp(-z / fog_dist))

    def lay(img):
        part = img[y0:y0 + h, x0:x0 + w]
        rgb, alpha, shadow = layer[..., :3], layer[..., 3:4], layer[..., 4:5]
        part *= np.clip(shadow, 0, 1)
        part[...] = part * (1 - alpha) + rgb * keep + fog_col[None, None, :] * (1 - keep) * alpha
    room.overlays.append(lay)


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


def stained_glass_decal(h, w, seed):
    """A lancet window of leaded glass: a pointed arch with a border of red quarries, a rose of
    alternating red, blue and amber petals in its head, an amber cross below on blue and green
    pieces; lead cames between every piece, and the glass mottled so each piece catches the light
    differently. Outside the arch is the dark stone of the frame."""
    r = C.rng(seed)
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    cx = w / 2
    # the pointed arch: two circles of radius w meeting at the apex
    spring = w * 0.85
    inside = (np.abs(x - cx) < w / 2 - 4) & ((y > spring) | ((np.hypot(x - 4, y - spring) < w - 8) &
                                                             (np.hypot(x - w + 4, y - spring) < w - 8)))
    pts = np.stack([r.uniform(0, w, 140), r.uniform(0, h, 140)], 1).astype(np.float32)
    d = np.hypot(x[..., None] - pts[:, 0], y[..., None] - pts[:, 1])
    order = np.argsort(d, axis=2)
    near = order[..., 0]
    d1 = np.take_along_axis(d, order[..., :1], 2)[..., 0]
    d2 = np.take_along_axis(d, order[..., 1:2], 2)[..., 0]
    lead = (d2 - d1) < 2.2
    pal = np.array([(0.55, 0.05, 0.05), (0.06, 0.12, 0.5), (0.6, 0.42, 0.08), (0.08, 0.32, 0.14), (0.1, 0.18, 0.55)],
                   np.float32)
    cell = pal[np.where(r.random(140) < 0.5, 1, 4)[near]]
    cell = np.where((r.random(140) < 0.2)[near][..., None], pal[3], cell)
    # the border of red quarries
    edge_d = np.minimum(np.minimum(x - 4, w - 4 - x), np.where(y < spring, np.minimum(w - 8 - np.hypot(x - 4, y - spring),
                        w - 8 - np.hypot(x - w + 4, y - spring)), 1e3))
    border = edge_d < 20
    cell = np.where(border[..., None], pal[0], cell)
    lead |= np.abs(edge_d - 20) < 1.6
    lead |= border & (np.abs(((y + x * 0.0) % 28) - 14) < 1.2)
    # the rose
    ry = spring * 0.62
    rad = np.hypot(x - cx, y - ry)
    ang = np.arctan2(y - ry, x - cx)
    rose = rad < w * 0.3
    petal = ((ang / (2 * np.pi) * 12) % 12).astype(np.int32)
    rose_col = pal[np.array([0, 1, 2])[petal % 3]]
    cell = np.where(rose[..., None], rose_col, cell)
    cell = np.where((rad < w * 0.08)[..., None], pal[2], cell)
    rose_lead = ((np.abs(((ang / (2 * np.pi) * 12) % 1) - 0.5) > 0.47) & (rad > w * 0.08)) | \
        (np.abs(rad - w * 0.19) < 1.2) | (np.abs(rad - w * 0.08) < 1.5)
    lead = np.where(rose, rose_lead, lead) | (np.abs(rad - w * 0.3) < 1.8)
    # the cross
    arm = (np.abs(x - cx) < 13) & (y > h * 0.5) & (y < h * 0.94) | (np.abs(y - h * 0.62) < 12) & (np.abs(x - cx) < 58)
    cell = np.where(arm[..., None], pal[2] * 1.15, cell)
    arm_edge = arm ^ (C.blur(arm.astype(np.float32), 1.2) > 0.99)
    lead |= arm_edge
    lead &= ~(arm & ~arm_edge)
    mottle = 0.65 + 0.55 * R.fbm(x * 0.08, y * 0.08, seed + 3, 3)
    shade = 0.75 + 0.5 * r.random(140).astype(np.float32)[near]
    out = cell * (mottle * shade)[..., None]
    out = np.where(lead[..., None], np.float32(0.012), out)
    out = np.where(inside[..., None], out, np.float32(0.03))
    return out.astype(np.float32)


def foxed_mirror_decal(h, w, seed):
    """An old washroom mirror: dark silvered glass with a cold sheen, its silvering rotted into black blooms
    that creep in from the edges and spread across the top left, a few cracks in the glass."""
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    u, v = x / w, y / h
    # the glass shows the dark room behind the player: little of the light falling on it is scattered
    silver = np.dstack([0.085 + 0.035 * (1 - v), 0.095 + 0.04 * (1 - v), 0.105 + 0.045 * (1 - v)])
    # two faint diagonal sheens, the room's last light caught in the glass
    band = np.exp(-(((u - 0.35) - 0.5 * (v - 0.5)) / 0.05) ** 2) * 0.6 + np.exp(-(((u - 0.47) - 0.5 * (v - 0.5)) / 0.02) ** 2) * 0.4
    silver = silver * (1 + 0.55 * band[..., None])
    n = R.fbm(u * 9, v * 3, seed, 5)
    edge = np.minimum(np.minimum(u, 1 - u) * w, np.minimum(v, 1 - v) * h) / 40
    creep = R.smoothstep(0.9, 0.15, edge) * 0.6
    patch = R.smoothstep(0.55, 0.1, np.hypot((u - 0.22) / 0.22, (v - 0.35) / 0.5)) * 0.75
    rot = np.clip(creep + patch + (n - 0.5) * 1.1, 0, 1)
    rot = R.smoothstep(0.3, 0.5, rot)
    spots = R.smoothstep(0.74, 0.8, R.fbm(u * 60, v * 20, seed + 5, 3)) * 0.8
    dark = np.clip(rot + spots, 0, 1)
    out = silver * (1 - dark[..., None]) + np.float32(0.012) * dark[..., None]
    # cracks: thin dark lines from one impact low on the right
    cm = C.line_mask(h, w, [(w * 0.72, h * 0.7), (w * 0.61, h * 0.2), (w * 0.57, 0)], 1.2)
    cm = np.maximum(cm, C.line_mask(h, w, [(w * 0.72, h * 0.7), (w * 0.86, h * 0.35), (w * 0.93, h * 0.05)], 1.0))
    cm = np.maximum(cm, C.line_mask(h, w, [(w * 0.72, h * 0.7), (w * 0.66, h)], 1.0))
    out = out * (1 - 0.8 * cm[..., None])
    return out.astype(np.float32)
