"""The worm's bite and the hit effects and the lever (the worms, the girls and the chains are rendered
in Blender: figures.py)."""
import math

import numpy as np

import common as C


class Canvas:
    """An RGBA float canvas with local (windowed) blob drawing, so many small shapes stay cheap."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.a = np.zeros((h, w, 4), np.float32)

    def blob(self, cx, cy, rx, ry, color, alpha=1.0, light=(-0.35, -0.45), rim=0.55, soft=1.2, angle=0.0):
        x0, x1 = int(max(0, cx - max(rx, ry) - 3)), int(min(self.w, cx + max(rx, ry) + 4))
        y0, y1 = int(max(0, cy - max(rx, ry) - 3)), int(min(self.h, cy + max(rx, ry) + 4))
        if x1 <= x0 or y1 <= y0:
            return
        y, x = np.mgrid[y0:y1, x0:x1].astype(np.float32)
        ca, sa = math.cos(angle), math.sin(angle)
        dx, dy = x - cx, y - cy
        u, v = (dx * ca + dy * sa) / max(rx, 0.5), (-dx * sa + dy * ca) / max(ry, 0.5)
        d = np.sqrt(u * u + v * v)
        cov = np.clip((1 - d) * max(rx, ry) / soft, 0, 1)
        hl = np.clip(1 - np.sqrt((u - light[0]) ** 2 + (v - light[1]) ** 2) / 1.6, 0, 1)
        shade = (0.45 + 0.75 * hl) * (1 - rim * np.clip(d, 0, 1) ** 4)
        col = np.asarray(color, np.float32)[None, None, :] * shade[..., None]
        C.over(self.a[y0:y1, x0:x1], col, cov * alpha)

    def line(self, pts, width, color, alpha=1.0):
        m = C.line_mask(self.h, self.w, pts, width)
        C.over(self.a, color, m * alpha)

    def poly(self, pts, color, alpha=1.0):
        C.over(self.a, color, C.poly_mask(self.h, self.w, pts) * alpha)


# ---------------------------------------------------------------- the worm's effects

def bite_effect():
    n = 600
    frames = []
    for k in range(6):
        cv = Canvas(n, n)
        t = k / 5
        r = 80 + 260 * min(1, t * 1.6)
        close = max(0, (t - 0.6) / 0.4)
        fade = 1 - 0.8 * max(0, (t - 0.7) / 0.3)
        cv.blob(n / 2, n / 2, r * 1.15, r * 1.15, (0.35, 0.02, 0.03), 0.85 * fade, rim=0.2, soft=30)
        cv.blob(n / 2, n / 2, r * (1 - close * 0.8), r * (1 - close * 0.8), (0.02, 0.0, 0.0), 0.95 * fade, rim=0, soft=20)
        for j in range(20):
            a = j / 20 * 2 * math.pi
            ox, oy = math.cos(a) * r, math.sin(a) * r
            inner = 0.55 + 0.4 * close
            side = (-math.sin(a) * r * 0.09, math.cos(a) * r * 0.09)
            cv.poly([(n / 2 + ox + side[0], n / 2 + oy + side[1]), (n / 2 + ox * inner, n / 2 + oy * inner),
                     (n / 2 + ox - side[0], n / 2 + oy - side[1])], (0.88, 0.84, 0.72), fade)
        frames.append(C.grain(cv.a, 0.03, 90 + k))
    C.save_sprite("spr_worm_attack_2", frames, (n / 2, n / 2), "the worm's bite over the view: a maw of teeth "
                  "rushing at the player and snapping shut (6 frames)")


def splatter(name, color, seed, note):
    n = 256
    r = C.rng(seed)
    drops = [(r.uniform(0, 2 * math.pi), r.uniform(0.3, 1.0), r.uniform(4, 14)) for _ in range(40)]
    frames = []
    for k in range(6):
        t = (k + 1) / 6
        cv = Canvas(n, n)
        fade = 1 - max(0, (t - 0.6) / 0.4) * 0.9
        cv.blob(n / 2, n / 2, 40 * (1 - 0.4 * t) + 10, 36 * (1 - 0.4 * t) + 8, color, fade, rim=0.3, soft=3)
        for a, dist, size in drops:
            d = dist * 110 * t ** 0.6
            cv.blob(n / 2 + math.cos(a) * d, n / 2 + math.sin(a) * d, size * (1 - 0.3 * t), size * 0.8 * (1 - 0.3 * t),
                    color, fade, rim=0.3, soft=1.5)
        frames.append(cv.a)
    C.save_sprite(name, frames, (n / 2, n / 2), note)


def spark():
    n = 128
    frames = []
    for k in range(5):
        cv = Canvas(n, n)
        t = k / 4
        fade = 1 - t
        for j in range(10):
            a = j / 10 * 2 * math.pi + 0.3 * j
            ln = (30 + 20 * ((j * 7) % 3)) * (0.5 + t)
            cv.line([(n / 2, n / 2), (n / 2 + math.cos(a) * ln, n / 2 + math.sin(a) * ln)], 3 * (1 - t) + 1,
                    (1.0, 0.8, 0.4), fade)
        cv.blob(n / 2, n / 2, 22 * (1 - t) + 4, 22 * (1 - t) + 4, (1.0, 0.95, 0.8), fade, rim=0, soft=8)
        frames.append(cv.a)
    C.save_sprite("spr_gun_spark", frames, (n / 2, n / 2), "bullet impact spark (5 frames)")


# ---------------------------------------------------------------- the crypt's chains and lever

def _reduce(cv, w, h):
    out = cv.a.reshape(h, 2, w, 2, 4)
    pre = np.concatenate([out[..., :3] * out[..., 3:4], out[..., 3:4]], -1).mean(axis=(1, 3))
    return np.dstack([pre[..., :3] / np.maximum(pre[..., 3:4], 1e-6), pre[..., 3]]).astype(np.float32)


def lever():
    frames = []
    for k, ang in enumerate((-55, 0, 55)):
        w, h = 140, 220
        cv = Canvas(w * 2, h * 2)
        cv.poly([(30, 20), (250, 20), (250, 420), (30, 420)], (0.16, 0.17, 0.16))
        cv.poly([(126, 80), (154, 80), (154, 360), (126, 360)], (0.02, 0.02, 0.02))
        for y in (40, 400):
            for x in (50, 230):
                cv.blob(x, y, 9, 9, (0.5, 0.5, 0.48), 1)
        a = math.radians(ang)
        px, py = 140, 220
        ex, ey = px + math.sin(a) * 120, py - math.cos(a) * 150
        cv.line([(px, py), (ex, ey)], 22, (0.45, 0.45, 0.46))
        cv.blob(ex, ey, 30, 30, (0.7, 0.1, 0.06), 1)
        cv.blob(px, py, 26, 26, (0.3, 0.3, 0.3), 1)
        frames.append(C.grain(_reduce(cv, w, h), 0.03, 460 + k))
    C.save_sprite("spr_handler", frames, (70, 110), "wall lever: 0 up, 1 middle, 2 down (each shot moves it one frame)")


def main():
    # the worms themselves are modelled and rendered in Blender (figures.py)
    bite_effect()
    splatter("spr_blood", (0.5, 0.02, 0.02), 71, "blood burst where a shot hits the chained girl (6 frames)")
    splatter("spr_blood_worm", (0.45, 0.5, 0.12), 72, "the worm's yellow-green ichor where a shot hits it (6 frames)")
    spark()
    # the phantom, the chained girl and her chains are modelled and rendered in Blender (figures.py)
    lever()


if __name__ == "__main__":
    main()
