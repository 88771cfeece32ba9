"""The closing pictures of the three endings, drawn under the ending's words (game=end,<text>,<picture>).

Each keeps a calm dark band across the middle where the screen sets the ending's name (36 % of the
height) and its lines (47 % on), and a dark floor where "Click to return to the title" stands.
  end_dawn      she walks out with you: the road beyond the gate at first light, the two of you far down it
  end_alone     she died: the gate's open leaf in a cold grey dawn, one figure alone on the road
  end_too_late  the house kept her: St. Ysolde far off at night, every window lit at once
"""
import sys

import numpy as np

import common as C
from rooms import outdoor_sky, tree_mask

H, W = 1080, 1920
HORIZON = 720       # below the words' band, above the return line
QUALITY = 76        # the screen dims these pictures: finer JPEG steps would not show


def save(name, img, note):
    """A 1920 x 1080 JPEG, registered for the manifest like the other pictures."""
    rel = f"pictures/{name[3:]}.jpg"
    C.to_image(np.clip(img, 0, 1)).save(C._out(rel), quality=QUALITY, optimize=True)
    C._register("picture", name, {"file": rel, "note": note})


def ground(img, near, far, seed):
    g = np.linspace(0, 1, H - HORIZON, dtype=np.float32)[:, None, None]
    img[HORIZON:] = np.asarray(far, np.float32) * (1 - g) + np.asarray(near, np.float32) * g
    img[HORIZON:] *= (0.75 + 0.4 * C.value_noise(H - HORIZON, W, 40, seed, 4))[..., None]


def road(img, vx, colour, seed, wet=0.0, wet_col=(0, 0, 0)):
    """The road from the bottom of the frame to the vanishing point (vx, HORIZON), its tarmac
    mottled and its verges darker; `wet` shows a sheen of the sky along its crown."""
    m = C.poly_mask(H, W, [(vx - 6, HORIZON), (vx + 6, HORIZON), (1560, H), (380, H)])
    tex = 0.8 + 0.35 * C.value_noise(H, W, 18, seed, 3)
    t = np.clip((np.arange(H, dtype=np.float32)[:, None] - HORIZON) / (H - HORIZON), 0, 1)
    tex = tex * (1 - 0.7 * t ** 0.7)
    C.over(img, np.asarray(colour, np.float32) * tex[..., None], m * 0.9)
    if wet:
        y = np.arange(H, dtype=np.float32)[:, None]
        x = np.arange(W, dtype=np.float32)[None, :]
        t = np.clip((y - HORIZON) / (H - HORIZON), 0, 1)
        centre = vx + (970 - vx) * t
        sheen = np.exp(-((x - centre) / (8 + 120 * t)) ** 2) * np.exp(-t * 3.0)
        sheen *= 0.6 + 0.6 * C.value_noise(H, W, 10, seed + 1, 3)
        C.over(img, wet_col, np.clip(sheen * m * wet, 0, 1))
    return m


def hedge(img, colour, seed, gap_x=None):
    """The far hedges and fields along the horizon, a ragged low band, parted where the road goes."""
    top = HORIZON - 3 - 14 * C.value_noise(1, W, 25, seed, 3)[0]
    y = np.arange(H, dtype=np.float32)[:, None]
    m = np.clip(y - top[None, :] + 0.5, 0, 1) * (y < HORIZON + 8)
    if gap_x is not None:
        m *= np.clip((np.abs(np.arange(W)[None, :] - gap_x) - 14) / 6, 0, 1)
    C.over(img, colour, m)


def tree_line(img, xs, seed, colour, alpha=0.9, base=HORIZON):
    for k, (x, ht) in enumerate(xs):
        C.over(img, colour, tree_mask(H, W, x, base + 6, ht, seed + k, spread=1.1) * alpha)


def fog(img, colour, y, spread, amount, seed):
    f = C.value_noise(H, W, 300, seed, 4) * np.exp(-((np.arange(H)[:, None] - y) / spread) ** 2)
    C.over(img, colour, np.clip(f * amount, 0, 0.8))


def walker(img, x, base, height, colour, child=False, lean=0.0):
    """A figure seen from behind walking away: a head, the shoulders of a coat (a nightgown for a
    child, wider at the hem) and a sliver of legs, `height` pixels from the heels to the crown."""
    u = height / 10.0
    head_r = u * (0.75 if child else 0.62)
    top = base - height
    hx = x + lean * u
    C.over(img, colour, C.ellipse_mask(H, W, hx, top + head_r, head_r, head_r * 1.12, soft=0.6))
    sh = u * (1.3 if child else 1.55)
    hem = u * (1.9 if child else 1.6)
    neck = top + 2 * head_r
    hem_y = base - u * (1.4 if child else 2.3)
    body = [(hx - u * 0.4, neck - u * 0.1), (hx + u * 0.4, neck - u * 0.1), (hx + sh, neck + u * 0.7),
            (x + hem, hem_y), (x - hem, hem_y), (hx - sh, neck + u * 0.7)]
    C.over(img, colour, C.poly_mask(H, W, body, ss=4))
    stride = u * 0.35
    for side in (-1, 1):
        lx = x + side * u * 0.45
        C.over(img, colour, C.line_mask(H, W, [(lx, hem_y - u * 0.2), (lx + side * stride, base)], u * 0.55))


def gate_post(img, x0, x1, top, bottom, stone, rim, rim_side, seed):
    """A stone gate post near the camera, black against the sky, the light from the road catching
    only its inner edge and the underside of its cap."""
    tex = 0.7 + 0.6 * C.value_noise(H, W, 12, seed, 3)
    C.over(img, np.asarray(stone, np.float32) * tex[..., None], C.poly_mask(H, W, [(x0, top), (x1, top), (x1, bottom), (x0, bottom)]))
    C.over(img, stone, C.poly_mask(H, W, [(x0 - 18, top - 30), (x1 + 18, top - 30), (x1 + 18, top), (x0 - 18, top)]))
    ex = x1 if rim_side > 0 else x0
    y = np.arange(H, dtype=np.float32)[:, None]
    fall = np.exp(-((y - HORIZON) / 380.0) ** 2)
    edge = C.poly_mask(H, W, [(ex - 7 * rim_side, top), (ex, top), (ex, bottom), (ex - 7 * rim_side, bottom)])
    C.over(img, rim, edge * fall * tex * 0.8)


def bars(img, xs, tops, bottom, iron, width):
    for x, t in zip(xs, tops):
        C.over(img, iron, C.line_mask(H, W, [(x, t), (x, bottom)], width))
        C.over(img, iron, C.poly_mask(H, W, [(x - width, t + 14), (x, t - 18), (x + width, t + 14)]))


def finish(img, seed, vignette=0.6, grain=0.03):
    img = img * C.vignette_mask(H, W, vignette)[..., None]
    return np.clip(C.grain(img, grain, seed), 0, 1)


def end_dawn():
    """Out through the open gate: the road runs to a band of first light under a night still
    blue overhead, and far down it a woman and a child walk away hand in hand, small and black
    against the glow. The gate posts and the open leaf stand dark at the edges of the frame."""
    vx = 1010
    img = outdoor_sky(H, W, (0.012, 0.018, 0.04), (0.22, 0.15, 0.13), vx, HORIZON + 20, (0.42, 0.26, 0.14), 6001)
    # the words' band stays dark: the light is held low, on the horizon
    y = np.arange(H, dtype=np.float32)[:, None, None]
    img *= 0.35 + 0.65 * np.clip((y - 420) / 300, 0, 1) ** 1.5
    img += C.radial(H, W, vx, HORIZON, 520, 2.4)[..., None] * np.array([0.32, 0.2, 0.1], np.float32)
    tree_line(img, [(120, 360), (330, 430), (560, 180), (1450, 200), (1660, 420), (1850, 330)], 6010,
              (0.02, 0.022, 0.028))
    ground(img, (0.012, 0.013, 0.015), (0.07, 0.06, 0.055), 6020)
    hedge(img, (0.03, 0.025, 0.025), 6025, gap_x=vx)
    road(img, vx, (0.13, 0.11, 0.1), 6030, wet=0.5, wet_col=(0.55, 0.38, 0.24))
    fog(img, (0.45, 0.34, 0.28), HORIZON, 40, 0.45, 6040)
    # the two of them, far off: Ada tall in her coat, Quira a head lower in her nightgown,
    # their hands joined between them
    ink = (0.01, 0.01, 0.012)
    walker(img, vx - 9, HORIZON + 30, 44, ink)
    walker(img, vx + 11, HORIZON + 30, 27, ink, child=True, lean=0.3)
    C.over(img, ink, C.line_mask(H, W, [(vx - 4, HORIZON + 12), (vx + 6, HORIZON + 14)], 2.2))
    # the gate they left by: its posts and the open leaf, near and black
    stone, rim = (0.006, 0.006, 0.007), (0.2, 0.13, 0.08)
    gate_post(img, -40, 150, 120, H, stone, rim, 1, 6060)
    gate_post(img, 1770, 1980, 120, H, stone, rim, -1, 6061)
    img = finish(img, 6050)
    save("bg_end_dawn", img, "closing picture of ending 60 (she walks out with you): the road beyond the "
         "gate at first light, the two of them far down it; dark across the middle for the words")


def end_alone():
    """The same gate in a cold grey first light, the open leaf swung wide, and one figure alone
    on the road, smaller and further than the two of them would be, under a low fog."""
    vx = 900
    img = outdoor_sky(H, W, (0.012, 0.016, 0.024), (0.13, 0.14, 0.15), vx, HORIZON, (0.08, 0.09, 0.1), 6101)
    y = np.arange(H, dtype=np.float32)[:, None, None]
    img *= 0.3 + 0.7 * np.clip((y - 420) / 300, 0, 1) ** 1.5
    img += C.radial(H, W, vx, HORIZON, 600, 2.2)[..., None] * np.array([0.1, 0.11, 0.12], np.float32)
    tree_line(img, [(200, 400), (430, 220), (1380, 260), (1600, 460), (1820, 380)], 6110,
              (0.02, 0.024, 0.028))
    ground(img, (0.01, 0.012, 0.014), (0.06, 0.065, 0.07), 6120)
    hedge(img, (0.035, 0.04, 0.045), 6125, gap_x=vx)
    road(img, vx, (0.1, 0.105, 0.11), 6130, wet=0.35, wet_col=(0.3, 0.33, 0.36))
    fog(img, (0.3, 0.32, 0.34), HORIZON + 10, 60, 0.7, 6140)
    ink = (0.012, 0.013, 0.015)
    walker(img, vx + 3, HORIZON + 20, 30, ink)
    # the gate: the closed leaf on the left, posts near and dark, the open leaf swung towards us
    stone, rim = (0.006, 0.007, 0.008), (0.13, 0.14, 0.15)
    gate_post(img, 150, 300, 200, H, stone, rim, 1, 6160)
    gate_post(img, 1520, 1670, 200, H, stone, rim, -1, 6161)
    iron = (0.008, 0.009, 0.011)
    xs = [320 + k * 36 for k in range(5)]
    bars(img, xs, [300 + 12 * np.sin(k / 4 * np.pi) for k in range(5)], H, iron, 7)
    C.over(img, iron, C.line_mask(H, W, [(310, 380), (470, 380)], 8))
    C.over(img, iron, C.line_mask(H, W, [(310, 960), (470, 960)], 8))
    for k in range(4):  # the open leaf, nearer at each bar, so wider and taller
        x = 1700 + k * 70
        C.over(img, iron, C.line_mask(H, W, [(x, 250 - k * 40), (x, H)], 8 + 2 * k))
        C.over(img, iron, C.poly_mask(H, W, [(x - 10 - 2 * k, 266 - k * 40), (x, 226 - k * 44), (x + 10 + 2 * k, 266 - k * 40)]))
    C.over(img, iron, C.line_mask(H, W, [(1690, 330), (1930, 250)], 11))
    C.over(img, iron, C.line_mask(H, W, [(1690, 980), (1930, 1050)], 11))
    img = finish(img, 6150, vignette=0.65)
    save("bg_end_alone", img, "closing picture of ending 61 (she died): the gate's open leaf in a cold grey "
         "dawn, one figure alone on the road; dark across the middle for the words")


def house(img, cx, base, scale, window_col, seed):
    """St. Ysolde seen far off: two long wings under a hipped roof and the clock tower, three
    rows of windows, every one of them lit; each throws a little glow on the wall round it."""
    wall = (0.016, 0.018, 0.024)
    s = scale
    x0, x1 = cx - 700 * s, cx + 700 * s
    eave, ridge, tower = base - 350 * s, base - 430 * s, base - 620 * s
    C.over(img, wall, C.poly_mask(H, W, [(x0, base), (x0, eave), (x1, eave), (x1, base)]))
    C.over(img, wall, C.poly_mask(H, W, [(x0 - 20 * s, eave), (cx - 150 * s, ridge), (cx + 150 * s, ridge), (x1 + 20 * s, eave)]))
    C.over(img, wall, C.poly_mask(H, W, [(cx - 130 * s, eave), (cx - 130 * s, ridge - 110 * s), (cx, tower),
                                         (cx + 130 * s, ridge - 110 * s), (cx + 130 * s, eave)]))
    glow = np.zeros((H, W), np.float32)
    lit = np.zeros((H, W), np.float32)
    r = C.rng(seed)
    for row in range(3):
        y = base - (300 - row * 90) * s
        for col in range(16):
            x = x0 + 50 * s + col * 84 * s
            if abs(x + 17 * s - cx) < 140 * s:
                continue
            m = C.poly_mask(H, W, [(x, y), (x + 34 * s, y), (x + 34 * s, y + 58 * s), (x, y + 58 * s)])
            bar = np.maximum(C.line_mask(H, W, [(x + 17 * s, y), (x + 17 * s, y + 58 * s)], 2.2),
                             C.line_mask(H, W, [(x, y + 24 * s), (x + 34 * s, y + 24 * s)], 2.2))
            # every pane lit, but not evenly: some lamps nearer the glass than others, the upper
            # panes in the shadow of a blind
            k = 0.6 + 0.4 * r.random()
            shade = 1 - 0.45 * (np.arange(H, dtype=np.float32)[:, None] < y + (8 + 16 * r.random()) * s)
            lit = np.maximum(lit, m * (1 - bar) * k * shade)
            glow += C.radial(H, W, x + 17 * s, y + 29 * s, 70 * s, 2.0) * k
    # the tower's clock face, lit from inside like the rest
    lit = np.maximum(lit, C.ellipse_mask(H, W, cx, ridge - 40 * s, 30 * s, 30 * s, soft=1.5) * 0.5)
    img += glow[..., None] * np.array([0.16, 0.1, 0.04], np.float32)
    C.over(img, window_col, np.clip(lit, 0, 1))
    return lit


def end_too_late():
    """Looking back up the drive at night: the whole house awake, every window of the wards lit
    amber at once, the clock face too, and their light lying along the wet drive — the house
    has what it wanted. High and dark above it, the words."""
    img = outdoor_sky(H, W, (0.006, 0.008, 0.016), (0.04, 0.045, 0.06), 960, HORIZON, (0.02, 0.02, 0.025), 6201)
    base = HORIZON + 140
    tree_line(img, [(140, 330), (360, 260), (1560, 280), (1790, 360)], 6210, (0.008, 0.01, 0.013), base=base)
    house(img, 960, base, 0.45, (0.85, 0.56, 0.24), 6220)
    g = np.linspace(0, 1, H - base, dtype=np.float32)[:, None, None]
    img[base:] = np.asarray((0.02, 0.02, 0.022)) * (1 - g) + np.asarray((0.004, 0.004, 0.005)) * g
    img[base:] *= (0.75 + 0.4 * C.value_noise(H - base, W, 30, 6230, 4))[..., None]
    # the drive up to the door, wet, holding the windows' light in long streaks
    m = C.poly_mask(H, W, [(930, base), (990, base), (1380, H), (540, H)])
    C.over(img, (0.03, 0.028, 0.026), m * 0.9)
    refl = np.zeros((H, W), np.float32)
    x = np.arange(W, dtype=np.float32)[None, :]
    yy = np.arange(H, dtype=np.float32)[:, None]
    t = np.clip((yy - base) / (H - base), 0, 1)
    for k, sx in enumerate((700, 860, 1060, 1220)):
        cx = 960 + (sx - 960) * (0.2 + 0.8 * t) * 0.5
        refl += np.exp(-((x - cx) / (8 + 30 * t)) ** 2) * np.exp(-t * 2.4)
    # the wet gravel breaks the light into flecks
    refl *= np.clip(0.2 + 1.2 * C.value_noise(H, W, 4, 6240, 2), 0, 1.4) * (yy > base)
    C.over(img, (0.5, 0.32, 0.13), np.clip(refl * m * 0.55, 0, 0.6))
    fog(img, (0.12, 0.1, 0.08), base, 30, 0.35, 6250)
    img = finish(img, 6260, vignette=0.55)
    save("bg_end_too_late", img, "closing picture of ending 62 (too late): St. Ysolde far up the drive at "
         "night, every window lit at once; dark across the middle for the words")


PICTURES = {"dawn": end_dawn, "alone": end_alone, "too_late": end_too_late}


def main(names):
    for n in names or PICTURES:
        PICTURES[n]()


if __name__ == "__main__":
    main(sys.argv[1:])
