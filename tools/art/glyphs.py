"""The nine chalk symbols of the symbol keypad (frame d - 1 for digit d), shared by the symbol
sprite and by the room that paints the symbol panel."""
import math

import numpy as np
from PIL import Image, ImageDraw

NAMES = ["moon", "eye", "hand", "key", "spiral", "cross", "star", "fish", "tree"]


def _strokes(d, i, s, w):
    c = s / 2
    r = s * 0.36
    L = lambda pts: d.line(pts, fill=255, width=w, joint="curve")
    if i == 0:  # moon
        d.arc([c - r, c - r, c + r, c + r], 60, 300, fill=255, width=w)
        d.arc([c - r * 0.45, c - r * 0.8, c + r * 1.05, c + r * 0.8], 95, 265, fill=255, width=w)
    elif i == 1:  # eye
        d.arc([c - r, c - r * 0.9, c + r, c + r * 0.9], 200, 340, fill=255, width=w)
        d.arc([c - r, c - r * 0.9, c + r, c + r * 0.9], 20, 160, fill=255, width=w)
        d.ellipse([c - r * 0.25, c - r * 0.25, c + r * 0.25, c + r * 0.25], outline=255, width=w)
    elif i == 2:  # hand
        L([(c - r * 0.5, c + r), (c - r * 0.6, c - r * 0.1), (c - r * 0.6, c - r * 0.7)])
        for k, x in enumerate((-0.25, 0.05, 0.35)):
            L([(c + r * x, c - r * 0.1), (c + r * x, c - r * (0.9 - 0.05 * k))])
        L([(c + r * 0.6, c + r * 0.05), (c + r * 0.8, c - r * 0.3)])
        L([(c - r * 0.5, c + r), (c + r * 0.5, c + r), (c + r * 0.6, c + r * 0.05)])
    elif i == 3:  # key
        d.ellipse([c - r * 0.9, c - r * 0.35, c - r * 0.2, c + r * 0.35], outline=255, width=w)
        L([(c - r * 0.2, c), (c + r, c)])
        L([(c + r * 0.6, c), (c + r * 0.6, c + r * 0.4)])
        L([(c + r * 0.9, c), (c + r * 0.9, c + r * 0.3)])
    elif i == 4:  # spiral
        pts = []
        for k in range(120):
            a = k / 120 * math.pi * 5
            rr = r * k / 120
            pts.append((c + rr * math.cos(a), c + rr * math.sin(a)))
        L(pts)
    elif i == 5:  # cross, inverted
        L([(c, c - r), (c, c + r)])
        L([(c - r * 0.5, c + r * 0.35), (c + r * 0.5, c + r * 0.35)])
    elif i == 6:  # star
        pts = []
        for k in range(6):
            a = -math.pi / 2 + k * 4 * math.pi / 5
            pts.append((c + r * math.cos(a), c + r * math.sin(a)))
        L(pts)
    elif i == 7:  # fish
        d.arc([c - r, c - r * 0.9, c + r * 0.6, c + r * 0.3], 20, 160, fill=255, width=w)
        d.arc([c - r, c - r * 0.3, c + r * 0.6, c + r * 0.9], 200, 340, fill=255, width=w)
        L([(c + r * 0.45, c - r * 0.05), (c + r, c - r * 0.45), (c + r, c + r * 0.35), (c + r * 0.45, c - r * 0.05)])
    elif i == 8:  # tree
        L([(c, c + r), (c, c - r)])
        for k, y in enumerate((-0.6, -0.15, 0.3)):
            L([(c - r * (0.35 + 0.2 * k), c + r * (y + 0.35)), (c, c + r * y), (c + r * (0.35 + 0.2 * k), c + r * (y + 0.35))])


def symbol_mask(i, size, width_frac=0.055, seed=0):
    """Coverage 0..1 of symbol i drawn as rough chalk strokes on a size x size square."""
    ss = 3
    im = Image.new("L", (size * ss, size * ss), 0)
    _strokes(ImageDraw.Draw(im), i, size * ss, max(2, int(size * ss * width_frac)))
    m = np.asarray(im.reduce(ss), np.float32) / 255.0
    r = np.random.default_rng(seed * 31 + i)
    chalk = 0.55 + 0.45 * r.random(m.shape).astype(np.float32)
    return m * chalk


def draw_symbol_decal(i, size, stone=(0.32, 0.3, 0.27), chalk=(0.85, 0.82, 0.74), seed=0, width_frac=0.055):
    m = symbol_mask(i, size, width_frac=width_frac, seed=seed)[..., None]
    base = np.ones((size, size, 3), np.float32) * np.asarray(stone, np.float32)
    return base * (1 - m) + np.asarray(chalk, np.float32) * m
