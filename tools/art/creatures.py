"""Worms, the phantom girl, the chained girl with her chains, the lever, and the hit effects."""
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


# ---------------------------------------------------------------- worm

FLESH = (0.86, 0.68, 0.64)


def worm_frame(emerge=1.0, sway=0.0, mouth=0.3, lunge=0.0, droop=0.0, fade=1.0, hole=False, seed=0):
    w, h = 320, 460
    cv = Canvas(w * 2, h * 2)
    bx, by = w, h * 2 - 20
    if hole:
        cv.blob(bx, by - 6, 150, 34, (0.02, 0.015, 0.01), 0.95, rim=0.0, soft=8)
    n = 26
    length = 700 * emerge
    pts = []
    for i in range(n + 1):
        t = i / n
        bend = math.sin(t * math.pi * 1.3 + sway) * 70 * t + droop * 260 * t * t
        y = by - t * length * (1 - 0.55 * droop * t)
        pts.append((bx + bend, y))
    r = C.rng(seed)
    for i, (x, y) in enumerate(pts):
        t = i / n
        rad = (118 - 44 * t) * (1 + 0.5 * lunge * t * t)
        tint = np.asarray(FLESH) * (0.8 + 0.2 * r.random())
        if i % 2:
            tint = tint * 0.86
        cv.blob(x, y, rad, rad * 0.7, tint, fade, rim=0.8, light=(-0.3, -0.6))
    hx, hy = pts[-1]
    hr = 96 * (1 + 0.6 * lunge)
    cv.blob(hx, hy, hr, hr * 0.85, np.asarray(FLESH) * 1.05, fade)
    mo = 0.2 + 0.8 * mouth
    cv.blob(hx, hy, hr * 0.8 * mo, hr * 0.65 * mo, (0.18, 0.02, 0.03), fade, rim=0.1)
    cv.blob(hx, hy + 3, hr * 0.5 * mo, hr * 0.4 * mo, (0.04, 0.0, 0.0), fade, rim=0.0)
    teeth = 14
    for k in range(teeth):
        a = k / teeth * 2 * math.pi
        ox, oy = math.cos(a) * hr * 0.78 * mo, math.sin(a) * hr * 0.63 * mo
        tip = (hx + ox * 0.55, hy + oy * 0.55)
        side = (-math.sin(a) * 7, math.cos(a) * 7)
        cv.poly([(hx + ox + side[0], hy + oy + side[1]), tip, (hx + ox - side[0], hy + oy - side[1])],
                (0.86, 0.82, 0.7), fade)
    out = cv.a.reshape(h, 2, w, 2, 4)
    pre = np.concatenate([out[..., :3] * out[..., 3:4], out[..., 3:4]], -1).mean(axis=(1, 3))
    res = np.dstack([pre[..., :3] / np.maximum(pre[..., 3:4], 1e-6), pre[..., 3]])
    slime = C.value_noise(h, w, 18, 50 + seed, 3)
    res[..., :3] *= (0.8 + 0.35 * slime[..., None])
    return C.grain(res.astype(np.float32), 0.03, 60 + seed)


def worms():
    origin = (160, 450)
    out = [worm_frame(emerge=0.08 + 0.92 * (k / 7) ** 0.8, sway=k * 0.4, mouth=0.1, hole=True, seed=k) for k in range(8)]
    C.save_sprite("spr_worm_out", out, origin, "worm breaking out of a hole (8 frames); origin at its base, pointing up")
    mv = [worm_frame(sway=k / 6 * 2 * math.pi, mouth=0.25 + 0.1 * math.sin(k), seed=10 + k) for k in range(6)]
    C.save_sprite("spr_worm_move", mv, origin, "worm crawling (6-frame loop)")
    atk = [worm_frame(sway=0.3, mouth=min(1, k / 3), lunge=max(0, (k - 1) / 4), seed=20 + k) for k in range(6)]
    C.save_sprite("spr_worm_attack", atk, origin, "worm rearing and lunging, maw opening (6 frames)")
    dth = [worm_frame(sway=0.3 + k * 0.5, mouth=0.6 - k * 0.07, droop=k / 7, fade=1 - max(0, k - 4) / 4, seed=30 + k)
           for k in range(8)]
    C.save_sprite("spr_worm_death", dth, origin, "worm convulsing and collapsing, fading at the end (8 frames)")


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


# ---------------------------------------------------------------- girls

GOWN = (0.62, 0.6, 0.56)
SKIN = (0.78, 0.68, 0.62)
HAIR = (0.08, 0.06, 0.05)


def girl(cv, ox, oy, s, head_up=0.0, arms=(0.0, 0.0), turn=0.0, run=None, breathe=0.0, ghost=False, cuffs=False,
         wrists=None):
    """A girl of about 1.4 m standing with her feet at (ox, oy), s pixels per metre.

    arms: raise of the left and right arm, 0 hanging to 1 straight up (ignored where `wrists` gives targets);
    turn: 0 facing the viewer, 1 in profile walking left; run: phase in radians or None.
    """
    gown = (0.78, 0.9, 1.0) if ghost else GOWN
    skin = (0.55, 0.68, 0.85) if ghost else SKIN
    hair = (0.25, 0.32, 0.42) if ghost else HAIR
    hip_y = oy - 0.72 * s
    sh_y = oy - (1.12 + 0.01 * breathe) * s
    head_y = oy - (1.3 + 0.01 * breathe) * s + 0.03 * s * (1 - head_up)
    cx = ox - 0.04 * s * turn
    half = 0.15 * s * (1 - 0.45 * turn)
    # legs (only running shows them much)
    for side in (-1, 1):
        ph = (run or 0.0) + (0 if side < 0 else math.pi)
        swing = math.sin(ph) * 0.22 * s if run is not None else 0
        kx = cx + side * 0.06 * s * (1 - turn) + swing * 0.5
        cv.line([(cx + side * 0.05 * s * (1 - turn), hip_y + 0.1 * s), (kx, oy - 0.32 * s), (kx + swing, oy - 0.02 * s)],
                0.075 * s, np.asarray(skin) * 0.85)
    # gown: a bell from the shoulders to below the knees
    sway = math.sin(run) * 0.08 * s if run is not None else 0
    cv.poly([(cx - half, sh_y), (cx + half, sh_y), (cx + half * 1.7 + sway, oy - 0.32 * s),
             (cx - half * 1.7 + sway - 0.1 * s * turn, oy - 0.3 * s)], gown, 0.97)
    for k in range(5):  # folds
        fx = cx - half * 1.2 + k * half * 0.6
        cv.line([(fx + 0.01 * s, sh_y + 0.2 * s), (fx * 1.0 + (fx - cx) * 0.4 + sway, oy - 0.33 * s)], 0.012 * s,
                np.asarray(gown) * 0.7, 0.6)
    # arms
    for i, side in enumerate((-1, 1)):
        sx = cx + side * half * 0.9
        if wrists is not None and wrists[i] is not None:
            wx, wy = wrists[i]
            ex, ey = (sx + wx) / 2 + side * 0.05 * s, (sh_y + wy) / 2
        else:
            L = 0.3 * s
            if turn < 0.5:
                th = 0.12 + arms[i] * 2.3
                hx_, vy_ = side * math.sin(th), math.cos(th)
            else:
                th = 0.15 + 0.55 * math.sin((run or 0) + (0 if side < 0 else math.pi))
                hx_, vy_ = -math.sin(th), math.cos(th)
            ex, ey = sx + hx_ * L, sh_y + vy_ * L
            wx, wy = ex + hx_ * L * 0.9, ey + vy_ * L * 0.9
        cv.line([(sx, sh_y + 0.02 * s), (ex, ey), (wx, wy)], 0.075 * s, np.asarray(skin) * 0.55)
        cv.line([(sx, sh_y + 0.02 * s), (ex, ey), (wx, wy)], 0.055 * s, np.asarray(skin) * 0.95)
        cv.blob(wx, wy, 0.04 * s, 0.045 * s, skin, 1, soft=1)
        if cuffs:
            cv.blob(wx, wy + 0.02 * s, 0.055 * s, 0.03 * s, (0.15, 0.14, 0.13), 1, soft=1)
    # head with hair: face hidden while the head hangs, pale face and black eyes when raised
    hx = cx - 0.05 * s * turn
    cv.blob(hx, head_y, 0.1 * s, 0.12 * s, skin, 1)
    if head_up > 0.3 and turn < 0.6:
        for side in (-1, 1):
            cv.blob(hx + side * 0.038 * s, head_y - 0.005 * s, 0.02 * s, 0.016 * s * head_up, (0.0, 0.0, 0.0), 1, rim=0)
        cv.blob(hx, head_y + 0.06 * s, 0.02 * s, 0.012 * s * head_up, (0.1, 0.02, 0.02), 0.9, rim=0)
    cover = 1 - min(1, head_up * 1.3)
    cv.blob(hx + 0.02 * s * turn, head_y - 0.06 * s, 0.12 * s, 0.08 * s, hair, 1)
    for k in range(9):
        off = (k - 4) / 4
        if abs(off) < 0.6 and cover < 0.3 and turn < 0.6:
            continue
        top = (hx + off * 0.11 * s, head_y - 0.08 * s)
        ln = (0.32 + 0.1 * (k % 3)) * s
        drift = 0.08 * s * turn + (math.sin((run or 0) + k) * 0.03 * s if run is not None else 0)
        cv.line([top, (top[0] + off * 0.03 * s + drift, top[1] + ln * (0.4 + 0.6 * (1 if abs(off) >= 0.6 else cover)))],
                0.035 * s, hair, 0.95)


def _reduce(cv, w, h):
    out = cv.a.reshape(h, 2, w, 2, 4)
    pre = np.concatenate([out[..., :3] * out[..., 3:4], out[..., 3:4]], -1).mean(axis=(1, 3))
    return np.dstack([pre[..., :3] / np.maximum(pre[..., 3:4], 1e-6), pre[..., 3]]).astype(np.float32)


def ghost_frame(seed, **pose):
    w, h = 260, 560
    cv = Canvas(w * 2, h * 2)
    girl(cv, w, h * 2 - 20, 700, ghost=True, **pose)
    a = _reduce(cv, w, h)
    glow = C.blur(a[..., 3], 10)
    flick = 0.8 + 0.2 * C.rng(seed).random()
    a[..., 3] = np.clip(a[..., 3] * 0.75 * flick + glow * 0.35, 0, 1)
    a[..., :3] = np.clip(a[..., :3] * 1.1 + 0.15, 0, 1)
    return C.grain(a, 0.04, 300 + seed)


def phantom():
    origin = (130, 550)
    idle = [ghost_frame(k, head_up=0.0, breathe=math.sin(k / 12 * 2 * math.pi)) for k in range(12)]
    C.save_sprite("spr_kidquira_idle", idle, origin, "the phantom girl standing, head hanging (12-frame loop); "
                  "drawn additively, so pale is bright and dark is clear")
    heads = [ghost_frame(20 + k, head_up=k / 15) for k in range(16)]
    C.save_sprite("spr_kidquira_headsup", heads, origin, "she lifts her head and looks at you (16 frames)")
    arms = [ghost_frame(40 + k, head_up=1.0, arms=(k / 15, k / 15)) for k in range(16)]
    C.save_sprite("spr_kidquira_armsup", arms, origin, "she raises both arms toward you (16 frames)")
    turn = [ghost_frame(60 + k, head_up=1.0 - k / 9, turn=k / 9, arms=(max(0, 1 - k / 5),) * 2) for k in range(10)]
    C.save_sprite("spr_kidquira_turnleft", turn, origin, "she turns to run off to the left (10 frames)")
    run = [ghost_frame(80 + k, turn=1.0, run=k / 10 * 2 * math.pi) for k in range(10)]
    C.save_sprite("spr_kidquira_run", run, origin, "she runs to the left in profile (10-frame loop); mirror to run right")


CHAINED_W, CHAINED_H = 480, 620
CHAINED_ORIGIN = (240, 600)
WRISTS = ((129, 45), (351, 45))


def chained_frame(state, phase):
    w, h = CHAINED_W, CHAINED_H
    cv = Canvas(w * 2, h * 2)
    left_held = state in (0, 4)
    right_held = state in (0, 2)
    br = math.sin(phase * math.pi)
    wr = [(WRISTS[0][0] * 2, WRISTS[0][1] * 2 + br * 4) if left_held else None,
          (WRISTS[1][0] * 2, WRISTS[1][1] * 2 + br * 4) if right_held else None]
    head_up = 0.55 if state == 6 else 0.0
    girl(cv, CHAINED_ORIGIN[0] * 2, CHAINED_ORIGIN[1] * 2, 760, head_up=head_up, wrists=wr, breathe=br, cuffs=True)
    a = _reduce(cv, w, h)
    dirt = C.value_noise(h, w, 25, 400 + state, 4)
    a[..., :3] *= (0.65 + 0.4 * dirt[..., None])
    y = np.linspace(1.15, 0.6, h, dtype=np.float32)[:, None, None]
    a[..., :3] = np.clip(a[..., :3] * y, 0, 1)
    return C.grain(a, 0.035, 420 + state * 3 + int(phase * 2))


def chained():
    frames = []
    for state in (0, 2, 4, 6):
        for phase in (0.0, 1.0):
            frames.append(chained_frame(state, phase))
    C.save_sprite("spr_Quira_chained", frames, CHAINED_ORIGIN, "the chained girl, pairs of breathing frames: 0–1 both "
                  "chains hold, 2–3 left chain broken (left arm down), 4–5 right chain broken, 6–7 free, head raised. "
                  "Her wrists are at (−111, −555) and (+111, −555) from the origin (feet)")


def chain_sprites():
    w, h = 304, 180
    anchor, wrist = (16, 16), (286, 160)

    def links(cv, pts):
        for i, (x, y) in enumerate(pts):
            if i + 1 < len(pts):
                ang = math.atan2(pts[i + 1][1] - y, pts[i + 1][0] - x)
            if i % 2 == 0:
                cv.blob(x, y, 30, 17, (0.34, 0.33, 0.34), 1, rim=0.9, angle=ang)
                cv.blob(x, y, 18, 6, (0, 0, 0), 1, rim=0, angle=ang)
            else:
                cv.blob(x, y, 30, 8, (0.4, 0.39, 0.4), 1, rim=0.8, angle=ang)

    def curve(n, broken):
        pts = []
        for i in range(n + 1):
            t = i / n
            if broken:
                x = anchor[0] * 2 + 30 * math.sin(t * 1.2) * 2
                y = anchor[1] * 2 + t * 300
            else:
                x = anchor[0] * 2 + (wrist[0] - anchor[0]) * 2 * t
                y = anchor[1] * 2 + (wrist[1] - anchor[1]) * 2 * t + math.sin(t * math.pi) * 40
            pts.append((x, y))
        return pts

    out = []
    for broken in (False, True):
        cv = Canvas(w * 2, h * 2)
        cv.blob(anchor[0] * 2, anchor[1] * 2, 20, 20, (0.2, 0.18, 0.16), 1)
        # transparent holes are cut by drawing the links with dark centres over a cleared canvas
        links(cv, curve(16 if not broken else 9, broken))
        a = _reduce(cv, w, h)
        # make the dark link holes see-through
        dark = (a[..., :3].max(2) < 0.04) & (a[..., 3] > 0.5)
        a[..., 3] = np.where(dark, 0.0, a[..., 3])
        out.append(C.grain(a, 0.03, 450 + broken))
    note = "origin at the wrist end; the anchor ring sits 270 px left and 144 px up. Place at her left wrist " \
           "(x scale 1) or mirrored (x scale −1) at her right wrist."
    C.save_sprite("spr_Chain_left", [out[0]], wrist, "chain from the wall ring to her wrist; " + note)
    C.save_sprite("spr_Chain_left_broken", [out[1]], wrist, "the chain shot through, hanging from its ring; same origin")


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
    worms()
    bite_effect()
    splatter("spr_blood", (0.5, 0.02, 0.02), 71, "blood burst where a shot hits the chained girl (6 frames)")
    splatter("spr_blood_worm", (0.45, 0.5, 0.12), 72, "the worm's yellow-green ichor where a shot hits it (6 frames)")
    spark()
    phantom()
    chained()
    chain_sprites()
    lever()


if __name__ == "__main__":
    main()
