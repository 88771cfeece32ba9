"""The unknown speaker's box portrait, a dark silhouette (300 x 290). The named speakers are modelled
and rendered in Blender (figures.py)."""
import math

import numpy as np

import common as C
from creatures import Canvas

def face(cv, cx, cy, u, p, mouth, turn, seed, bottom=None):
    """Draws a head and shoulders: (cx, cy) is the head's centre, u the head's half width in pixels."""
    skin, hair, cloth = np.asarray(p["skin"]), np.asarray(p["hair"]), np.asarray(p["cloth"])
    small = p.get("small", False)
    bottom = cy + u * 4.2 if bottom is None else bottom
    sh = 2.6 if not small else 2.1
    # back hair, then shoulders and chest down to the bottom edge
    if p["hair_len"] > 0:
        cv.blob(cx, cy + u * p["hair_len"] * 0.6, u * 1.25, u * (1.2 + p["hair_len"] * 0.9), hair, 1, rim=0.5)
    cv.poly([(cx - u * sh * 1.05, bottom), (cx - u * sh, cy + u * 2.9), (cx - u * sh * 0.9, cy + u * 2.2),
             (cx - u * 0.5, cy + u * 1.55), (cx + u * 0.5, cy + u * 1.55), (cx + u * sh * 0.9, cy + u * 2.2),
             (cx + u * sh, cy + u * 2.9), (cx + u * sh * 1.05, bottom)], cloth)
    cv.poly([(cx - u * 0.38 + turn * u * 0.2, cy + u * 0.8), (cx + u * 0.38 + turn * u * 0.2, cy + u * 0.8),
             (cx + u * 0.45, cy + u * 1.7), (cx - u * 0.45, cy + u * 1.7)], skin * 0.75)
    if p.get("hood"):
        cv.blob(cx, cy - u * 0.1, u * 1.45, u * 1.6, cloth * 1.2, 1, rim=0.6)
        cv.blob(cx + turn * u * 0.1, cy + u * 0.1, u * 1.12, u * 1.32, cloth * 0.3, 1, rim=0.0)
    if p.get("veil"):
        cv.poly([(cx - u * 1.5, cy + u * 2.6), (cx - u * 1.25, cy - u * 1.0), (cx, cy - u * 1.5), (cx + u * 1.25, cy - u * 1.0),
                 (cx + u * 1.5, cy + u * 2.6)], hair * 0.9)
    # head
    hw, hh = u * (1.0 - 0.1 * turn), u * (1.22 if not small else 1.12)
    cv.blob(cx + turn * u * 0.05, cy, hw, hh, skin, 1, light=(-0.45, -0.4), rim=0.7)
    fx = cx + turn * u * 0.42
    ey = cy - u * 0.12
    # eyes: sockets, whites, irises
    for side in (-1, 1):
        near = 1 - 0.35 * turn * (1 if side < 0 else -1) * 0.0 - (0.3 * turn if side > 0 else 0)
        ex = fx + side * u * 0.4 * (1 - 0.35 * turn if side > 0 else 1 - 0.1 * turn)
        cv.blob(ex, ey, u * 0.27 * near, u * 0.2, skin * (0.55 - 0.3 * p.get("hollow", 0)), 1, rim=0.2)
        if p.get("hollow", 0) >= 1.0:
            cv.blob(ex, ey, u * 0.17 * near, u * 0.13, (0.0, 0.0, 0.0), 1, rim=0)
        else:
            cv.blob(ex, ey, u * 0.17 * near, u * 0.1, (0.55, 0.52, 0.48), 1, rim=0.3)
            cv.blob(ex + turn * u * 0.05, ey, u * 0.08 * near, u * 0.08, p["eyes"], 1, rim=0.2)
            cv.blob(ex + turn * u * 0.05, ey, u * 0.035, u * 0.035, (0, 0, 0), 1, rim=0)
            cv.blob(ex + turn * u * 0.05 - u * 0.03, ey - u * 0.03, u * 0.015, u * 0.015, (1, 1, 1), 0.8, rim=0)
        cv.line([(ex - u * 0.2 * near, ey - u * 0.24), (ex + u * 0.2 * near, ey - u * (0.26 + 0.04 * side))], u * 0.05,
                hair * 0.8 if p["hair_len"] > 0 or p.get("beard") else skin * 0.5)
    # nose and mouth
    cv.line([(fx + u * 0.02, ey + u * 0.05), (fx + u * 0.1 + turn * u * 0.12, cy + u * 0.38), (fx - u * 0.05, cy + u * 0.42)],
            u * 0.05, skin * 0.55, 0.8)
    my = cy + u * 0.68
    mw = u * 0.32 * (1 - 0.2 * turn)
    if mouth == 0:
        cv.line([(fx - mw, my), (fx, my + u * 0.02), (fx + mw, my)], u * 0.05, (0.35, 0.12, 0.1))
    else:
        op = 0.09 if mouth == 1 else 0.2
        cv.blob(fx, my + u * op * 0.4, mw * (0.85 if mouth == 1 else 0.75), u * op, (0.12, 0.02, 0.02), 1, rim=0.1)
        cv.line([(fx - mw, my - u * 0.01), (fx + mw, my - u * 0.01)], u * 0.04, (0.4, 0.15, 0.12), 0.8)
    if p.get("beard"):
        cv.blob(fx, cy + u * 0.62, u * 0.78, u * 0.52, hair * 0.5, 0.45, rim=0.3)
    # front hair, cap, veil band
    if p["hair_len"] > 0:
        cv.blob(cx - u * 0.1, cy - u * 0.85, u * 1.05, u * 0.5, hair, 1, rim=0.4)
        for k in range(7):
            off = (k - 3) / 3
            if abs(off) < 0.5:
                continue
            top = (cx + off * u * 0.95, cy - u * 0.8)
            cv.line([top, (top[0] + off * u * 0.15, cy + u * (0.4 + p["hair_len"] * 1.4))], u * 0.16, hair, 1)
    if p.get("cap"):
        cv.blob(cx, cy - u * 0.9, u * 1.12, u * 0.45, (0.22, 0.2, 0.16), 1)
        cv.poly([(cx - u * 1.0, cy - u * 0.72), (cx + u * 1.25, cy - u * 0.72), (cx + u * 1.1, cy - u * 0.6),
                 (cx - u * 0.9, cy - u * 0.6)], (0.15, 0.13, 0.1))
        for side in (-1, 1):
            cv.blob(cx + side * u * 0.95, cy - u * 0.1, u * 0.14, u * 0.35, hair, 1)
    if p.get("veil"):
        cv.poly([(cx - u * 1.15, cy - u * 0.55), (cx, cy - u * 1.25), (cx + u * 1.15, cy - u * 0.55),
                 (cx + u * 1.05, cy - u * 0.35), (cx, cy - u * 1.0), (cx - u * 1.05, cy - u * 0.35)], (0.92, 0.9, 0.85))
    if p["age"] > 0.6:
        for k in range(3):
            y = cy - u * (0.55 - k * 0.08)
            cv.line([(cx - u * 0.4, y), (cx + u * 0.4, y)], u * 0.02, skin * 0.6, 0.5)


def finish(cv, w, h, seed, light_side=-1):
    out = cv.a.reshape(h, 2, w, 2, 4)
    pre = np.concatenate([out[..., :3] * out[..., 3:4], out[..., 3:4]], -1).mean(axis=(1, 3))
    a = np.dstack([pre[..., :3] / np.maximum(pre[..., 3:4], 1e-6), pre[..., 3]]).astype(np.float32)
    x = np.linspace(0, 1, w, dtype=np.float32)[None, :, None]
    side = (1 - x) if light_side < 0 else x
    y = np.linspace(0, 1, h, dtype=np.float32)[:, None, None]
    a[..., :3] *= (0.45 + 0.75 * side) * (1.1 - 0.5 * y)  # a hard key light from one side, falling off downward
    a[..., :3] += np.asarray((0.0, 0.015, 0.03), np.float32) * (1 - side)  # cold fill in the shadow
    dirt = C.value_noise(h, w, 30, seed, 3)
    a[..., :3] *= (0.85 + 0.25 * dirt[..., None])
    return C.grain(np.clip(a, 0, 1), 0.035, seed)


def silhouette():
    w, h = 300, 290
    cv = Canvas(w * 2, h * 2)
    p = dict(skin=(0.05, 0.05, 0.06), hair=(0.03, 0.03, 0.035), cloth=(0.04, 0.04, 0.05), hair_len=0.4, age=0.0,
             eyes=(0.0, 0.0, 0.0), hollow=1.0)
    face(cv, w, 250, 118, p, 0, 0.0, 5, bottom=h * 2)
    a = finish(cv, w, h, 55)
    C.save_sprite("spr_portrait_default", [a], (150, 290), "unknown speaker: a dark silhouette (the default box portrait)")


def main():
    # The speakers themselves are modelled and rendered in Blender (figures.py); the unknown
    # speaker's silhouette stays drawn here.
    silhouette()


if __name__ == "__main__":
    main()
