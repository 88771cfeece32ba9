"""A small offline renderer for the room pictures.

Each room is a box seen from a first-person camera (ray-cast per pixel), filled with flat
polygons (z-buffered, lit per pixel by the same point lights), then hazed, bloomed, graded,
grained and vignetted. Deterministic: every texture is hashed from world coordinates and a seed.
"""
import numpy as np
from PIL import Image

import common as C

W, H = 1920, 1080


# ---------------------------------------------------------------- world-space noise

def _hash(ix, iy, seed):
    n = (ix.astype(np.int64) * 374761393 + iy.astype(np.int64) * 668265263 + seed * 2654435761) & 0xFFFFFFFF
    n = (n ^ (n >> 13)) * 1274126177 & 0xFFFFFFFF
    n = n ^ (n >> 16)
    return (n & 0xFFFFFF).astype(np.float32) / float(0xFFFFFF)


def noise2(x, y, seed=0):
    ix, iy = np.floor(x), np.floor(y)
    fx, fy = x - ix, y - iy
    ux, uy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    a = _hash(ix, iy, seed)
    b = _hash(ix + 1, iy, seed)
    c = _hash(ix, iy + 1, seed)
    d = _hash(ix + 1, iy + 1, seed)
    return (a + (b - a) * ux + (c - a) * uy + (a - b - c + d) * ux * uy).astype(np.float32)


def fbm(x, y, seed=0, octaves=4):
    total, amp, norm = 0.0, 1.0, 0.0
    for o in range(octaves):
        total = total + amp * noise2(x, y, seed + o * 17)
        norm += amp
        amp *= 0.5
        x, y = x * 2.03, y * 2.03
    return total / norm


def smoothstep(a, b, x):
    t = np.clip((x - a) / (b - a), 0, 1)
    return t * t * (3 - 2 * t)


# ---------------------------------------------------------------- materials (albedo from world coords)

def mat_plaster(base, seed, stain=0.45, scale=1.0):
    base = np.asarray(base, np.float32)

    def f(a, b):
        n = fbm(a * 1.3 * scale, b * 1.3 * scale, seed)
        s = fbm(a * 0.35, b * 0.9, seed + 5, 3)
        drip = smoothstep(0.55, 0.8, fbm(a * 4.0, b * 0.25, seed + 9, 3))
        k = (0.78 + 0.35 * n) * (1 - stain * smoothstep(0.45, 0.75, s)) * (1 - 0.35 * drip)
        return base[None, :] * k[:, None]
    return f


def mat_tiles(base, grout, size, seed, dirt=0.5, aspect=1.0):
    base, grout = np.asarray(base, np.float32), np.asarray(grout, np.float32)

    def f(a, b):
        ta, tb = a / (size * aspect), b / size
        fa, fb = ta - np.floor(ta), tb - np.floor(tb)
        g = 0.05
        line = np.maximum(1 - smoothstep(0, g, fa) * smoothstep(0, g, 1 - fa),
                          1 - smoothstep(0, g, fb) * smoothstep(0, g, 1 - fb))
        var = _hash(np.floor(ta), np.floor(tb), seed)
        crack = smoothstep(0.82, 0.9, fbm(a * 3, b * 3, seed + 3, 3)) * (var > 0.7)
        d = fbm(a * 0.8, b * 0.8, seed + 1)
        k = (0.82 + 0.3 * var) * (1 - dirt * smoothstep(0.4, 0.8, d))
        col = base[None, :] * k[:, None]
        col = col * (1 - line[:, None]) + grout[None, :] * line[:, None] * (1 - 0.5 * d)[:, None]
        return col * (1 - 0.6 * crack)[:, None]
    return f


def mat_planks(base, width, seed, gap=0.04):
    base = np.asarray(base, np.float32)

    def f(a, b):
        t = b / width
        i = np.floor(t)
        fr = t - i
        var = _hash(i, i * 0 + 3, seed)
        off = var * 7.0
        grainv = fbm((a + off) * 0.7, (b) * 18.0, seed + 2, 3)
        seam = 1 - smoothstep(0, gap, fr) * smoothstep(0, gap, 1 - fr)
        k = (0.7 + 0.35 * var) * (0.8 + 0.35 * grainv) * (1 - 0.7 * seam)
        return base[None, :] * k[:, None]
    return f


def mat_concrete(base, seed, stain=0.5):
    base = np.asarray(base, np.float32)

    def f(a, b):
        n = fbm(a * 2.0, b * 2.0, seed, 5)
        s = fbm(a * 0.3, b * 0.3, seed + 4, 3)
        pits = smoothstep(0.78, 0.85, noise2(a * 30, b * 30, seed + 8))
        k = (0.72 + 0.45 * n) * (1 - stain * smoothstep(0.5, 0.8, s)) * (1 - 0.4 * pits)
        return base[None, :] * k[:, None]
    return f


def mat_split(fa, fb, boundary):
    """Material fa below the height `boundary` (second coordinate), fb above: a dado line."""
    def f(a, b):
        lo, hi = fa(a, b), fb(a, b)
        k = (b > boundary)[:, None]
        band = (np.abs(b - boundary) < 0.03)[:, None]
        out = np.where(k, hi, lo)
        return np.where(band, out * 0.45, out)
    return f


# ---------------------------------------------------------------- the renderer

class Room:
    def __init__(self, box, eye=(0.0, 1.6, 0.0), f=1000.0, cy=None, seed=1):
        # box: x0, x1, ceiling height, back wall z; the floor is y = 0
        self.x0, self.x1, self.hgt, self.zb = box
        self.eye = np.asarray(eye, np.float32)
        self.f = f
        self.cx, self.cy = W / 2, (H / 2 if cy is None else cy)
        self.seed = seed
        self.lights = []
        self.ambient = np.array([0.03, 0.04, 0.05], np.float32)
        self.fog = (np.array([0.01, 0.015, 0.02], np.float32), 18.0)
        self.haze = 0.0
        self.mats = {}
        self.polys = []
        self.notes = []
        self.shadows = []
        self.overlays = []

    # -- scene building
    def light(self, pos, color, power, haze=1.0):
        self.lights.append((np.asarray(pos, np.float32), np.asarray(color, np.float32), power, haze))

    def poly(self, pts, color, emissive=None, tex=0.25, decal=None, name=None, spec=0.0, cull=True, glow=0.0,
             shine=40):
        """glow: the surface also gives off this share of its own albedo (decal included), like a
        backlit sign, so its print stays legible where little light reaches it. shine: the sharpness
        of the highlight, a whole power (40 a worn gloss paint, some hundreds polished glass)."""
        self.polys.append(dict(pts=np.asarray(pts, np.float32), color=np.asarray(color, np.float32),
                               emissive=None if emissive is None else np.asarray(emissive, np.float32),
                               tex=tex, decal=decal, name=name, spec=spec, cull=cull, glow=glow, shine=shine))

    def box(self, x0, x1, y0, y1, z0, z1, color, name=None, tex=0.25, top=None, emissive=None):
        c = color
        t = top if top is not None else color
        faces = [
            ([(x0, y1, z0), (x1, y1, z0), (x1, y0, z0), (x0, y0, z0)], c),  # front
            ([(x1, y1, z1), (x0, y1, z1), (x0, y0, z1), (x1, y0, z1)], c),  # back
            ([(x0, y1, z1), (x0, y1, z0), (x0, y0, z0), (x0, y0, z1)], c),  # left
            ([(x1, y1, z0), (x1, y1, z1), (x1, y0, z1), (x1, y0, z0)], c),  # right
            ([(x0, y1, z1), (x1, y1, z1), (x1, y1, z0), (x0, y1, z0)], t),  # top
            ([(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)], c),  # bottom
        ]
        for pts, col in faces:
            self.poly(pts, col, tex=tex, emissive=emissive)
        if y0 <= 0.05:
            self.shadows.append((x0, x1, z0, z1))
        if name:
            self.note_box(name, [(x, y, z) for x in (x0, x1) for y in (y0, y1) for z in (z0, z1)])

    def note_box(self, name, pts3d):
        p = np.array([self.project(np.asarray(q, np.float32)) for q in pts3d])
        self.notes.append((name, int(p[:, 0].min()), int(p[:, 1].min()), int(p[:, 0].max()), int(p[:, 1].max())))

    def note_rect(self, name, x0, y0, x1, y1):
        self.notes.append((name, int(x0), int(y0), int(x1), int(y1)))

    def project(self, p):
        d = p - self.eye
        z = max(d[2], 1e-3)
        return (self.cx + self.f * d[0] / z, self.cy - self.f * d[1] / z)

    # -- shading
    def shade(self, P, N, alb, t, spec=0.0, shine=40):
        col = alb * self.ambient[None, :]
        for lp, lc, pw, _ in self.lights:
            L = lp[None, :] - P
            d2 = (L * L).sum(1)
            inv = 1.0 / np.sqrt(d2 + 1e-6)
            ndl = np.abs((N * L).sum(1) * inv) if N.ndim == 2 else np.abs((L @ N) * inv)
            fall = pw / (d2 + 0.35)
            col = col + alb * lc[None, :] * (ndl * fall)[:, None]
            if spec > 0:
                V = self.eye[None, :] - P
                V = V / np.linalg.norm(V, axis=1, keepdims=True)
                Hh = L * inv[:, None] + V
                Hh = Hh / np.linalg.norm(Hh, axis=1, keepdims=True)
                nh = np.abs(Hh @ N) if N.ndim == 1 else np.abs((Hh * N).sum(1))
                col = col + lc[None, :] * (spec * fall * nh ** shine)[:, None]
        fc, fd = self.fog
        k = np.exp(-t / fd)[:, None]
        return col * k + fc[None, :] * (1 - k)

    # -- per-pixel rays
    def _rays(self):
        v, u = np.mgrid[0:H, 0:W].astype(np.float32)
        d = np.stack([(u - self.cx) / self.f, -(v - self.cy) / self.f, np.ones_like(u)], axis=2)
        return d.reshape(-1, 3)

    def _shell(self, D):
        E = self.eye
        big = np.float32(1e9)
        with np.errstate(divide="ignore", invalid="ignore"):
            tl = np.where(D[:, 0] < 0, (self.x0 - E[0]) / D[:, 0], big)
            tr = np.where(D[:, 0] > 0, (self.x1 - E[0]) / D[:, 0], big)
            tf = np.where(D[:, 1] < 0, (0 - E[1]) / D[:, 1], big)
            tc = np.where(D[:, 1] > 0, (self.hgt - E[1]) / D[:, 1], big)
            tb = (self.zb - E[2]) / D[:, 2]
        ts = np.stack([tl, tr, tf, tc, tb], 1)
        which = ts.argmin(1)
        t = ts[np.arange(len(ts)), which]
        return t, which

    def render(self, post=None):
        D = self._rays()
        t, which = self._shell(D)
        P = self.eye[None, :] + D * t[:, None]
        img = np.zeros((H * W, 3), np.float32)
        normals = [(1, 0, 0), (-1, 0, 0), (0, 1, 0), (0, -1, 0), (0, 0, -1)]
        names = ["left", "right", "floor", "ceiling", "back"]
        for i, nm in enumerate(names):
            sel = which == i
            if not sel.any():
                continue
            Q = P[sel]
            # texture coordinates: (along, up) in metres on each plane
            if nm in ("left", "right"):
                a, b = Q[:, 2], Q[:, 1]
                edge = np.minimum.reduce([Q[:, 1], self.hgt - Q[:, 1], self.zb - Q[:, 2]])
            elif nm in ("floor", "ceiling"):
                a, b = Q[:, 0], Q[:, 2]
                edge = np.minimum.reduce([Q[:, 0] - self.x0, self.x1 - Q[:, 0], self.zb - Q[:, 2]])
            else:
                a, b = Q[:, 0], Q[:, 1]
                edge = np.minimum.reduce([Q[:, 0] - self.x0, self.x1 - Q[:, 0], Q[:, 1], self.hgt - Q[:, 1]])
            mat = self.mats.get(nm) or mat_plaster((0.3, 0.3, 0.3), self.seed + i)
            alb = mat(a, b)
            ao = 0.45 + 0.55 * smoothstep(0.0, 0.7, edge)
            if nm == "floor":
                for (sx0, sx1, sz0, sz1) in self.shadows:
                    dx = np.maximum(np.maximum(sx0 - Q[:, 0], Q[:, 0] - sx1), 0)
                    dz = np.maximum(np.maximum(sz0 - Q[:, 2], Q[:, 2] - sz1), 0)
                    ao = ao * (0.35 + 0.65 * smoothstep(0, 0.45, np.sqrt(dx * dx + dz * dz)))
            N = np.asarray(normals[i], np.float32)
            img[sel] = self.shade(Q, N, alb * ao[:, None], t[sel], spec=0.6 if nm == "floor" else 0.0)
        img = img.reshape(H, W, 3)
        depth = t.reshape(H, W).copy()
        for p in self.polys:
            self._draw_poly(p, img, depth)
        img = self._haze(img, depth)
        self.depth = depth  # the distance along the view axis of every pixel, for overlays (reflections)
        for fn in self.overlays:
            fn(img)
        if post:
            post(img)
        return img

    def _clip_near(self, pts, near=0.05):
        out = []
        n = len(pts)
        for i in range(n):
            a, b = pts[i], pts[(i + 1) % n]
            za, zb = a[2] - self.eye[2], b[2] - self.eye[2]
            if za >= near:
                out.append(a)
            if (za >= near) != (zb >= near):
                s = (near - za) / (zb - za)
                out.append(a + (b - a) * s)
        return np.array(out, np.float32)

    def _draw_poly(self, p, img, depth):
        pts = self._clip_near(p["pts"])
        if len(pts) < 3:
            return
        e1, e2 = pts[1] - pts[0], pts[2] - pts[0]
        N = np.cross(e1, e2)
        if np.linalg.norm(N) < 1e-9:
            return
        N = N / np.linalg.norm(N)
        centroid = pts.mean(0)
        facing = np.dot(N, centroid - self.eye)
        if facing > 0:
            if p["cull"]:
                return
            N = -N
        scr = np.array([self.project(q) for q in pts])
        cov = C.poly_mask(H, W, scr, ss=2)
        ys, xs = np.nonzero(cov > 0.004)
        if len(ys) == 0:
            return
        u, v = xs.astype(np.float32), ys.astype(np.float32)
        D = np.stack([(u - self.cx) / self.f, -(v - self.cy) / self.f, np.ones_like(u)], 1)
        denom = D @ N
        denom = np.where(np.abs(denom) < 1e-6, 1e-6, denom)
        t = ((pts[0] - self.eye) @ N) / denom
        P = self.eye[None, :] + D * t[:, None]
        front = t < depth[ys, xs] + 1e-3
        if not front.any():
            return
        ys, xs, t, P = ys[front], xs[front], t[front], P[front]
        c = cov[ys, xs]
        base = p["color"]
        if p["decal"] is not None:
            alb = self._decal(p, pts, P)
        else:
            alb = np.repeat(base[None, :], len(t), 0)
        if p["tex"] > 0:
            ax = np.argmax(np.abs(N))
            uu, vv = [P[:, k] for k in range(3) if k != ax]
            n = fbm(uu * 3.0, vv * 3.0, self.seed + 31, 4)
            alb = alb * (1 + p["tex"] * (n[:, None] - 0.5) * 2)
        col = self.shade(P, N, np.clip(alb, 0, 4), t, spec=p["spec"], shine=p["shine"])
        if p["emissive"] is not None:
            col = col + p["emissive"][None, :]
        if p["glow"] > 0:
            col = col + alb * p["glow"]
        cur = img[ys, xs]
        img[ys, xs] = cur * (1 - c[:, None]) + col * c[:, None]
        depth[ys, xs] = np.where(c > 0.5, t, depth[ys, xs])

    def _decal(self, p, pts, P):
        """Maps an RGB float image onto a quad: corner 0 = image top-left, 1 = top-right, 3 = bottom-left."""
        q = p["pts"]
        A, B, Dd = q[0], q[1], q[3]
        U, V = B - A, Dd - A
        M = np.stack([U, V], 1)
        st, *_ = np.linalg.lstsq(M, (P - A).T, rcond=None)
        s, tt = np.clip(st[0], 0, 0.9999), np.clip(st[1], 0, 0.9999)
        im = p["decal"]
        hh, ww = im.shape[:2]
        return im[(tt * hh).astype(int), (s * ww).astype(int)]

    def _haze(self, img, depth):
        if self.haze <= 0 or not self.lights:
            return img
        D = self._rays()
        Dn = D / np.linalg.norm(D, axis=1, keepdims=True)
        tmax = (depth.reshape(-1) * np.linalg.norm(D, axis=1))
        add = np.zeros_like(D)
        for lp, lc, pw, hz in self.lights:
            rel = lp - self.eye
            tc = Dn @ rel
            h2 = np.maximum((rel * rel).sum() - tc * tc, 1e-3)
            hh = np.sqrt(h2 + 0.05)
            s = (np.arctan((tmax - tc) / hh) - np.arctan(-tc / hh)) / hh
            add += lc[None, :] * (pw * hz * s)[:, None]
        return img + self.haze * add.reshape(H, W, 3)


# ---------------------------------------------------------------- post-processing

def mirror_water(rm, img, level=0.0, strength=0.55, seed=1, wet=0.3):
    """A still, dirty water surface at height `level` that covers the floor: every pixel above it is
    mirrored to where the water shows it (forward-mapped along its column, the nearest surface wins),
    the mirror image is rippled and darkened, and walls and pillars are darkened where they are wet
    just above the waterline. Needs the render's depth (rm.depth)."""
    depth = rm.depth
    eye = float(rm.eye[1])
    v, u = np.mgrid[0:H, 0:W].astype(np.float32)
    hgt = eye - (v - rm.cy) / rm.f * depth
    # walls and pillars soaked just above the waterline
    soak = smoothstep(level + wet, level, hgt) * (hgt > level + 0.004)
    img *= (1 - 0.45 * soak)[..., None]
    # where each lit point shows in the water
    above = (hgt > level + 0.004) & (depth < 1e6)
    vr = rm.cy + rm.f * (hgt - level + eye - level) / np.maximum(depth, 1e-3)
    ok = above & (vr >= 0) & (vr < H)
    ys, xs, zs = v[ok].astype(np.int64), u[ok].astype(np.int64), depth[ok]
    yr = vr[ok].astype(np.int64)
    order = np.argsort(-zs, kind="stable")  # far first, so the nearest surface is written last
    refl = np.zeros((H, W, 3), np.float32)
    have = np.zeros((H, W), bool)
    refl[yr[order], xs[order]] = img[ys[order], xs[order]]
    have[yr[order], xs[order]] = True
    # close the gaps that a stretched mapping leaves, from the row above
    for y in range(1, H):
        gap = ~have[y] & have[y - 1]
        refl[y][gap] = refl[y - 1][gap]
        have[y] |= gap
    # the water: pixels whose ray meets the surface before anything else
    water = (np.abs(hgt - level) < 0.02) & (v > rm.cy)
    dist = np.where(water, depth, 1.0)
    ripple = fbm(u * 0.02, v * 0.15, seed, 3) - 0.5
    dx = (ripple * 26 / np.maximum(dist, 0.5)).astype(np.int64)
    dy = ((fbm(u * 0.03 + 7, v * 0.2, seed + 1, 3) - 0.5) * 10).astype(np.int64)
    sx = np.clip(u.astype(np.int64) + dx, 0, W - 1)
    sy = np.clip(v.astype(np.int64) + dy, 0, H - 1)
    r = refl[sy, sx]
    # more mirror at grazing angles far away, more murk close to the camera
    fres = strength * (0.35 + 0.65 * smoothstep(2.0, 9.0, dist))
    scum = smoothstep(0.55, 0.8, fbm(u * 0.004 * dist, v * 0.02, seed + 2, 4))
    fres = fres * (1 - 0.6 * scum)
    out = img * (1 - 0.35 * water[..., None]) + (r * fres[..., None]) * water[..., None]
    img[...] = out
    return img


def finish(img, seed, grade=(0.85, 1.0, 1.05), lift=(0.010, 0.016, 0.020), bloom=0.35,
           grain_amt=0.045, vig=0.62, exposure=1.0):
    x = img * exposure
    bright = np.clip(x - 0.75, 0, None)
    if bloom > 0:
        x = x + bloom * (C.blur(bright, 6) + C.blur(bright, 24) + C.blur(bright, 60))
    x = x * np.asarray(grade, np.float32)[None, None, :]
    x = x / (1 + 0.55 * x)  # soft shoulder keeps lamps from clipping hard
    x = np.power(np.clip(x, 0, None), 1 / 1.15)
    x = x + np.asarray(lift, np.float32)[None, None, :] * (1 - x)
    x = x * C.vignette_mask(H, W, vig)[..., None]
    x = C.blur(x, 0.6)
    x = C.grain(x, grain_amt, seed)
    return np.clip(x, 0, 1)


def decal_from_pil(im):
    return np.asarray(im.convert("RGB"), np.float32) / 255.0
