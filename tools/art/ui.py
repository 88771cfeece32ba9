"""HUD, cursor, dialog and menu art, puzzle keys, plain fills and the atmosphere layers."""
import math

import numpy as np
from PIL import Image, ImageDraw

import common as C
import glyphs
import icons

WHITE = (0.92, 0.92, 0.9)


def _draw(w, h, fn, ss=3):
    """Runs fn(draw, scale) on a supersampled RGBA canvas; returns a float RGBA array w x h."""
    im = Image.new("RGBA", (w * ss, h * ss), (0, 0, 0, 0))
    fn(ImageDraw.Draw(im), ss)
    a = np.asarray(im, np.float32) / 255
    pre = np.concatenate([a[..., :3] * a[..., 3:4], a[..., 3:4]], -1)
    pre = pre.reshape(h, ss, w, ss, 4).mean(axis=(1, 3))
    return np.dstack([pre[..., :3] / np.maximum(pre[..., 3:4], 1e-6), pre[..., 3]]).astype(np.float32)


def c8(c, a=1.0):
    return tuple(int(v * 255) for v in c) + (int(a * 255),)


def outlined(fn_shape, w, h):
    """A shape in white with a dark 3-pixel outline, readable on any room."""
    def f(d, s):
        fn_shape(d, s, c8((0.02, 0.02, 0.02), 0.85), 4 * s)
        fn_shape(d, s, c8(WHITE), 0)
    return _draw(w, h, f)


# ---------------------------------------------------------------- cursor

def _poly(d, s, pts, fill, grow):
    if grow:
        d.line([(x * s, y * s) for x, y in pts + pts[:1]], fill=fill, width=grow, joint="curve")
    d.polygon([(x * s, y * s) for x, y in pts], fill=fill)


def cursor_frames():
    tip = (40, 10)
    arrow = [(40, 10), (40, 58), (51, 47), (59, 66), (66, 63), (58, 44), (73, 44)]
    up_down = [(40, 6), (56, 26), (46, 26), (46, 54), (56, 54), (40, 74), (24, 54), (34, 54), (34, 26), (24, 26)]
    left = [(10, 40), (34, 16), (34, 30), (70, 30), (70, 50), (34, 50), (34, 64)]
    right = [(80 - x, y) for x, y in left]
    frames = [outlined(lambda d, s, f, g, p=p: _poly(d, s, p, f, g), 80, 80) for p in (arrow, up_down, left, right)]

    def use(d, s):
        _poly(d, s, arrow, c8((0.02, 0.02, 0.02), 0.85), 4 * s)
        _poly(d, s, arrow, c8((1.0, 0.63, 0.25)), 0)
        for k in range(6):
            a = k / 6 * 2 * math.pi
            x, y = 58 + 12 * math.cos(a), 62 + 12 * math.sin(a)
            d.ellipse([(x - 3) * s, (y - 3) * s, (x + 3) * s, (y + 3) * s], fill=c8((1.0, 0.8, 0.5)))
    frames.append(_draw(80, 80, use))
    C.save_sprite("spr_cursor", frames, tip, "0 pointer (tip at the origin), 1 up/down arrow for top and bottom "
                  "arrows, 2 left arrow, 3 right arrow (also the item wheel's arrows), 4 use (orange, over a "
                  "hotspot with a command). White so the red tint over navigation arrows shows.")


def mira():
    def f(d, s):
        for col, wd in ((c8((0, 0, 0), 0.8), 6), (c8((0.95, 0.3, 0.2)), 2)):
            d.ellipse([18 * s, 18 * s, 78 * s, 78 * s], outline=col, width=wd * s)
            for a, b in (((48, 4), (48, 30)), ((48, 66), (48, 92)), ((4, 48), (30, 48)), ((66, 48), (92, 48))):
                d.line([(a[0] * s, a[1] * s), (b[0] * s, b[1] * s)], fill=col, width=wd * s)
        d.ellipse([45 * s, 45 * s, 51 * s, 51 * s], fill=c8((1, 0.4, 0.3)))
    C.save_sprite("spr_mira", [_draw(96, 96, f)], (48, 48), "gun crosshair, centred on the pointer")


def bullet():
    def f(d, s):
        d.rounded_rectangle([3 * s, 18 * s, 19 * s, 48 * s], 2 * s, fill=c8((0.72, 0.52, 0.2)), outline=c8((0.15, 0.1, 0.02)), width=s * 2)
        d.polygon([(3 * s, 19 * s), (11 * s, 1 * s), (19 * s, 19 * s)], fill=c8((0.6, 0.45, 0.35)), outline=c8((0.15, 0.1, 0.02)))
        d.line([(7 * s, 22 * s), (7 * s, 44 * s)], fill=c8((1, 0.85, 0.5), 0.7), width=2 * s)
    C.save_sprite("spr_bullet", [_draw(22, 50, f)], (11, 25), "one round of the HUD's bullet row")


def radar():
    """The worm detector: a bakelite dial in a brass bezel with six indicator lamps round its arc, lit
    one by one from amber to red, and a needle that swings with them."""
    frames = []
    for lvl in range(7):
        def f(d, s, lvl=lvl):
            d.ellipse([3 * s, 3 * s, 107 * s, 107 * s], fill=c8((0.04, 0.035, 0.03), 0.92),
                      outline=c8((0.36, 0.28, 0.15)), width=4 * s)
            d.ellipse([10 * s, 10 * s, 100 * s, 100 * s], outline=c8((0.8, 0.76, 0.64), 0.25), width=s)
            for k in range(6):
                a = math.radians(200 + k * 28)
                cx, cy = 55 + 36 * math.cos(a), 62 + 36 * math.sin(a)
                on = k < lvl
                col = [(1.0, 0.75, 0.3), (1.0, 0.66, 0.25), (1.0, 0.55, 0.2), (1.0, 0.4, 0.14), (0.95, 0.2, 0.08),
                       (0.9, 0.05, 0.04)][k]
                r = 8 if on else 6
                if on:
                    d.ellipse([(cx - 12) * s, (cy - 12) * s, (cx + 12) * s, (cy + 12) * s], fill=c8(col, 0.25))
                d.ellipse([(cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s],
                          fill=c8(col if on else (0.16, 0.12, 0.1)), outline=c8((0.36, 0.28, 0.15)), width=s)
            a = math.radians(200 + 140 * lvl / 6)
            d.line([(55 * s, 62 * s), ((55 + 28 * math.cos(a)) * s, (62 + 28 * math.sin(a)) * s)],
                   fill=c8((0.8, 0.76, 0.64)), width=3 * s)
            d.ellipse([50 * s, 57 * s, 60 * s, 67 * s], fill=c8((0.66, 0.52, 0.28)))
        frames.append(_draw(110, 110, f))
    C.save_sprite("spr_radar", frames, (0, 0), "enemy radar, a dial of six lamps: frame n lights n lamps, 0 none, "
                  "6 all (red)")


# ---------------------------------------------------------------- dialog and buttons
#
# The interface is made of the sanatorium's own things: enamelled tin plates with thin brass rims,
# dark felt, oxblood leather and baize. The mercurochrome pink of the dialog is a stain on the rim of
# a plate the pointer is over, never a glowing line.

ENAMEL = (0.045, 0.052, 0.05)       # near-black green enamel
ENAMEL_WARM = (0.11, 0.075, 0.05)   # the same plate caught in the flashlight
BRASS = (0.66, 0.52, 0.28)
BRASS_DIM = (0.36, 0.28, 0.15)
BRASS_REST = (0.50, 0.39, 0.21)     # a brass rim in the room's own light
CREAM = (0.80, 0.76, 0.64)
MERCUROCHROME = (0.91, 0.02, 0.45)


def chipped(a, seed, amount=0.5):
    """Wear on an enamel plate: grain, and darker chips near its edge."""
    h, w = a.shape[:2]
    n = C.value_noise(h, w, 6, seed, 3)
    a[..., :3] *= (0.88 + 0.24 * n)[..., None]
    return C.grain(a, 0.015, seed + 1)


def _bevel_ring(h, w, cx, cy, r0, r1, lit, dark, light_dir=(-0.6, -0.8)):
    """A metal ring between radii r0 < r1, lit from the upper left: returns RGB and coverage."""
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    dx, dy = x + 0.5 - cx, y + 0.5 - cy
    d = np.sqrt(dx * dx + dy * dy)
    cov = np.clip(r1 - d + 0.5, 0, 1) * np.clip(d - r0 + 0.5, 0, 1)
    # the ring's face turns toward the light on the side it comes from
    facing = -(dx * light_dir[0] + dy * light_dir[1]) / np.maximum(d, 1e-3)
    k = np.clip(0.5 - 0.5 * facing, 0, 1)[..., None]
    rgb = np.asarray(lit, np.float32) * (1 - k) + np.asarray(dark, np.float32) * k
    return rgb, cov


def _disc(h, w, cx, cy, r):
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    d = np.sqrt((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2)
    return np.clip(r - d + 0.5, 0, 1), d


BEZEL_R, KNOB_R = 40.0, 32.5  # the answer button's brass bezel and its bakelite knob


def answer_buttons():
    """The four answer buttons: black bakelite push-knobs in pressed brass bezels, the kind a
    lift or a nurses' call board has. Hover catches the knob in the flashlight: the bezel
    brightens, the knob's dome takes a warm highlight and a mercurochrome stain shows in the rim."""
    w, h, cx, cy = 96, 84, 48.0, 42.0
    frames = []
    for hover in (0, 1):
        a = np.zeros((h, w, 4), np.float32)
        # a soft shadow the button casts on whatever is behind it
        sh, _ = _disc(h, w, cx + 1.5, cy + 2.5, BEZEL_R + 1.0)
        a[..., 3] = C.blur(sh, 1.2) * 0.55
        lit = (0.86, 0.70, 0.40) if hover else (0.62, 0.49, 0.27)
        dark = (0.30, 0.22, 0.11) if hover else (0.20, 0.15, 0.08)
        rgb, cov = _bevel_ring(h, w, cx, cy, KNOB_R - 0.5, BEZEL_R, lit, dark)
        C.over(a, rgb, cov)
        # the bezel's fine lathe rings and its dark outer lip
        _, d = _disc(h, w, cx, cy, 1)
        for rr in (34.5, 37.0):
            C.over(a, (0.12, 0.09, 0.05), np.clip(0.8 - np.abs(d - rr) * 1.6, 0, 1) * 0.45)
        C.over(a, (0.06, 0.045, 0.03), np.clip(1 - np.abs(d - BEZEL_R + 0.6) * 1.4, 0, 1) * 0.8)
        if hover:
            # mercurochrome dried into the rim where a thumb pressed it
            stain = C.value_noise(h, w, 7, 141, 3)
            ang = np.arctan2(np.mgrid[0:h, 0:w][0] - cy, np.mgrid[0:h, 0:w][1] - cx)
            sector = np.clip(np.cos(ang - 2.2) * 1.6 - 0.3, 0, 1)
            ring = ((d > KNOB_R) & (d < BEZEL_R - 0.5)).astype(np.float32)
            C.over(a, MERCUROCHROME, ring * sector * np.clip(stain * 1.8 - 0.55, 0, 1) * 0.75)
        # the knob: a dome of black bakelite, darkest at its rim
        knob, _ = _disc(h, w, cx, cy, KNOB_R)
        t = np.clip(d / KNOB_R, 0, 1)
        base = np.asarray((0.075, 0.06, 0.05) if hover else (0.045, 0.042, 0.04), np.float32)
        dome = base[None, None, :] * (1.25 - 0.65 * t * t)[..., None]
        C.over(a, dome, knob)
        # the dome's highlight: the room's light, or the flashlight's warm pool on hover
        hi_col = (1.0, 0.80, 0.52) if hover else (0.78, 0.80, 0.78)
        hi = C.ellipse_mask(h, w, cx - 10, cy - 13, 11, 6.5, soft=5) * (0.55 if hover else 0.28)
        C.over(a, hi_col, hi * knob)
        spec = C.ellipse_mask(h, w, cx - 12, cy - 15, 3.2, 2.0, soft=1.2) * (0.9 if hover else 0.5)
        C.over(a, (1.0, 0.97, 0.9), spec * knob)
        # a ring of cream enamel let into the knob's face, the one mark a gloved finger finds
        C.over(a, CREAM, np.clip(1.2 - np.abs(d - 11.0) * 1.3, 0, 1) * (0.75 if hover else 0.4) * knob)
        frames.append(C.grain(a, 0.012, 120 + hover))
    C.save_sprite("spr_Answers", frames, (48, 42), "answer button: a black bakelite push-knob in a brass bezel "
                  "(0 rest, 1 hover: caught in the light, a mercurochrome stain in the rim); the title room's "
                  "size buttons use it at scale 2")


def answer_shape():
    """The answer's label plate: a strip of near-black enamel between brass rims. The body piece is
    stretched by the label's width, so it varies only from top to bottom; the cap is cut in an arc
    that clears the answer button's bezel (its centre lies 62 px past the cap's start and 44 px below
    the strip's top edge, mirrored for the other buttons)."""
    w, h = 213, 46
    top, bottom = 3.0, 43.0
    yy = np.arange(h, dtype=np.float32)[:, None] + 0.5
    xx = np.arange(w, dtype=np.float32)[None, :] + 0.5
    # coverage: the strip's rows, the cap's end and the arc round the bezel
    rows = np.clip(yy - top, 0, 1) * np.clip(bottom - yy, 0, 1)
    bx, by = 185 + 62, 44.0
    dist = np.sqrt((xx - bx) ** 2 + (yy - by) ** 2)
    clear = np.clip(dist - (BEZEL_R + 3.0), 0, 1)
    end = np.clip(212.0 - xx, 0, 1)
    cov = rows * clear * end * np.ones((1, w), np.float32)
    # enamel, lit from above, a little paler toward its top rim
    v = (yy - top) / (bottom - top)
    shade = (1.15 - 0.35 * v) * np.ones((1, w), np.float32)
    a = np.zeros((h, w, 4), np.float32)
    a[..., :3] = np.asarray((0.07, 0.085, 0.075), np.float32) * shade[..., None]
    a[..., 3] = cov * 0.94
    # the brass rims: bright on top where the light falls, dimmer below
    rim_top = np.clip(1.6 - np.abs(yy - (top + 1.5)) / 1.2, 0, 1) * np.ones((1, w), np.float32)
    rim_bot = np.clip(1.6 - np.abs(yy - (bottom - 1.5)) / 1.2, 0, 1) * np.ones((1, w), np.float32)
    C.over(a, BRASS, rim_top * cov)
    C.over(a, BRASS_DIM, rim_bot * cov)
    # a cream pinstripe inside the rims, as on a painted enamel sign
    for y0 in (top + 4.5, bottom - 4.5):
        stripe = np.clip(0.9 - np.abs(yy - y0) * 1.2, 0, 1) * np.ones((1, w), np.float32)
        C.over(a, CREAM, stripe * cov * 0.32)
    # brass along the cap's arc and its end, where the strip is cut
    arc = np.clip(1 - np.abs(dist - (BEZEL_R + 4.2)) / 1.4, 0, 1) * (xx > 185) * rows
    C.over(a, BRASS_DIM, arc * cov)
    end_rim = np.clip(1 - np.abs(xx - 210.8) / 1.3, 0, 1) * rows * clear
    C.over(a, BRASS_DIM, end_rim * cov)
    # a rivet in the cap, and chips of the enamel round it (only the cap: the body is stretched)
    rv = C.ellipse_mask(h, w, 205, 12, 2.6, 2.6, soft=0.8)
    C.over(a, BRASS, rv * cov)
    chips = C.value_noise(h, w, 3, 113, 2) * (xx > 188) * (xx < 209)
    C.over(a, (0.16, 0.15, 0.14), np.clip(chips * 3 - 2.3, 0, 1) * cov * 0.8)
    a[:, :185, :3] = a[:, :185, :3].mean(axis=1, keepdims=True)
    a[:, :185, 3] = a[:, :185, 3].mean(axis=1, keepdims=True)
    C.save_sprite("spr_Answer", [a], (0, 0), "answer label plate, enamel between brass rims: body piece x 0–184 "
                  "(stretched by the label width), cap piece x 185–212 cut in an arc round the button's bezel")


def button():
    """The enamel push plate of the menus: a near-black enamel plate in a brass frame, a cream
    pinstripe round its field and a brass screw at each end. The label's field lies between the
    screws, 22 px in from each end. Hover catches it in the flashlight: warmer enamel, brighter brass
    and the pinstripe stained mercurochrome."""
    w, h = 280, 64
    frames = []
    for hover in (0, 1):
        def f(d, s, hover=hover):
            d.rounded_rectangle([2 * s, 4 * s, 277 * s, 59 * s], 9 * s, fill=c8((0.0, 0.0, 0.0), 0.5))
            d.rounded_rectangle([2 * s, 3 * s, 277 * s, 58 * s], 9 * s, fill=c8(ENAMEL_WARM if hover else ENAMEL, 0.94),
                                outline=c8(BRASS if hover else BRASS_REST), width=3 * s)
            d.line([(10 * s, 5 * s), (270 * s, 5 * s)], fill=c8((1.0, 0.9, 0.7), 0.35 if hover else 0.18), width=s)
            d.rounded_rectangle([8 * s, 9 * s, 271 * s, 52 * s], 5 * s,
                                outline=c8(MERCUROCHROME if hover else CREAM, 0.6 if hover else 0.2), width=s)
            for x in (13, 266):
                d.ellipse([(x - 4) * s, 27 * s, (x + 4) * s, 35 * s], fill=c8(BRASS if hover else BRASS_REST),
                          outline=c8((0.1, 0.07, 0.03)), width=s)
                d.line([(x - 3) * s, 30 * s, (x + 3) * s, 32 * s], fill=c8((0.12, 0.08, 0.03)), width=s)
        a = _draw(w, h, f)
        # chipped at the corners and edges that hands knock
        yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
        edge = np.minimum(np.minimum(xx - 4, 275 - xx), np.minimum(yy - 5, 56 - yy))
        chips = C.value_noise(h, w, 3, 131 + hover, 2)
        m = np.clip(chips * 3.2 - 2.4, 0, 1) * (edge > 1) * (edge < 7) * (a[..., 3] > 0.5)
        a[..., :3] = a[..., :3] * (1 - m[..., None]) + np.asarray((0.17, 0.16, 0.15), np.float32) * m[..., None]
        frames.append(chipped(a, 130 + hover))
    C.save_sprite("spr_button", frames, (140, 32), "enamel plate button with a brass rim and a screw at each end "
                  "(0 rest, 1 hover), centred on its position; the label's field lies 22 px in from each end")


def index_cards():
    """The mood and info boxes are typed index cards seen in the dark: the game draws each box's
    dimmed panel and its two rules, and lays this card stock between them, faint, so the black
    still carries the text. Frame 0 is the mood card (its top 160 rows are used: a header rule
    under the name, lines under the mood word and the state), frame 1 the info card, ruled every
    35 px under the lines of its text (the dialog's line spacing, from 8 px down)."""
    w, h = 320, 300
    frames = []
    for k, rules in enumerate(([50, 88, 148], [8 + 35 * i + 31 for i in range(8)])):
        a = np.zeros((h, w, 4), np.float32)
        fibre = C.value_noise(h, w, 5, 151 + k, 3)
        stock = np.asarray((0.42, 0.40, 0.34), np.float32)
        # foxed and handled: darker toward its corners and edges (in the colour: one alpha keeps the
        # strip a small palette)
        yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
        edge = np.minimum(np.minimum(xx, w - 1 - xx), np.minimum(yy, h - 1 - yy))
        foxed = 0.75 + 0.25 * np.clip(edge / 18, 0, 1)
        a[..., :3] = stock * ((0.8 + 0.35 * fibre) * foxed)[..., None]
        a[..., 3] = 0.22
        for i, y in enumerate(rules):
            header = k == 0 and i == 0
            line = np.clip(1 - np.abs(yy - y) / (1.0 if header else 0.7), 0, 1) * (xx > 6) * (xx < w - 6)
            colour = MERCUROCHROME if header else (0.35, 0.45, 0.62)
            C.over(a, colour, line * (0.32 if header else 0.22))
        frames.append(C.grain(a, 0.02, 153 + k))
    C.save_sprite("spr_ui_card", frames, (0, 0), "index card stock for the dialog's mood box (frame 0, top 160 "
                  "rows) and info box (frame 1, 320 × 300), laid faintly over their dimmed panels; ruled under "
                  "the lines of their text", alpha_tolerance=8)


def felt(h, w, seed, base):
    n = C.value_noise(h, w, 40, seed, 4)
    fine = C.rng(seed + 1).normal(0, 1, (h, w)).astype(np.float32)
    fine = C.blur(fine, 0.8)
    k = 0.8 + 0.3 * n + 0.05 * fine
    return np.dstack([base[0] * k, base[1] * k, base[2] * k])


def stitches(d, s, pts, color, dash=9, gap=6, width=2):
    """A running stitch along a polyline."""
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        ln = math.hypot(x1 - x0, y1 - y0)
        k = 0.0
        while k < ln:
            e = min(ln, k + dash)
            d.line([((x0 + (x1 - x0) * k / ln) * s, (y0 + (y1 - y0) * k / ln) * s),
                    ((x0 + (x1 - x0) * e / ln) * s, (y0 + (y1 - y0) * e / ln) * s)], fill=color, width=width * s)
            k += dash + gap


def dialog_box():
    """A strip of dark felt along the bottom of the view, stitched, with a brass rule, the name on a
    brass-edged tab and the close-up in a recessed frame. Only the tab rises above the rule, so the
    room shows over the top 40 pixels."""
    w, h = 1460, 320
    a = np.zeros((h, w, 4), np.float32)
    a[..., :3] = felt(h, w, 71, (0.035, 0.04, 0.04))
    yy = np.arange(h, dtype=np.float32)[:, None]
    xx = np.arange(w, dtype=np.float32)[None, :]
    body = (yy >= 40).astype(np.float32)
    tab = ((yy >= 10) & (xx >= 304) & (xx <= 720)).astype(np.float32)
    # nearly opaque where the text is: a lit lamp behind must not bleed through it
    alpha = np.maximum(body, tab) * 0.95
    # a soft shadow over the room just above the strip
    alpha = np.maximum(alpha, np.clip((yy - 14) / 26, 0, 1) * 0.45 * (yy < 40))
    edge = np.minimum(xx, w - 1 - xx)
    alpha = alpha * np.clip(edge / 30, 0, 1)
    a[..., 3] = alpha
    a[..., :3] *= np.where(yy < 40, 0.35, 1.0)[..., None]

    def deco(d, s):
        brass, dim = c8(BRASS), c8(BRASS_DIM)
        d.line([(30 * s, 40 * s), (304 * s, 40 * s)], fill=brass, width=2 * s)
        d.line([(720 * s, 40 * s), (1430 * s, 40 * s)], fill=brass, width=2 * s)
        d.line([(304 * s, 40 * s), (304 * s, 10 * s), (720 * s, 10 * s), (720 * s, 40 * s)], fill=brass, width=2 * s)
        d.line([(322 * s, 14 * s), (716 * s, 14 * s)], fill=dim, width=s)
        stitches(d, s, [(40, 50), (1420, 50)], c8(CREAM, 0.28))
        stitches(d, s, [(40, 306), (1420, 306)], c8(CREAM, 0.28))
        # the close-up's recessed frame
        d.rectangle([28 * s, 40 * s, 330 * s, 304 * s], outline=dim, width=4 * s)
        d.rectangle([32 * s, 44 * s, 326 * s, 300 * s], outline=c8((0.0, 0.0, 0.0), 0.8), width=2 * s)
        for x, y in ((40, 52), (318, 52), (40, 292), (318, 292)):
            d.ellipse([(x - 3) * s, (y - 3) * s, (x + 3) * s, (y + 3) * s], fill=brass)
    deco_a = _draw(w, h, deco, ss=2)
    out = a.copy()
    C.over(out, deco_a[..., :3], deco_a[..., 3])
    C.save_picture("bg_ui_dialog", C.grain(out, 0.012, 72), note="dialog box, 1460 × 320, drawn unscaled at "
                   "(w/2 − 730, h − 320): dark stitched felt below a brass rule at y 40 (the room shows above it); "
                   "the close-up's frame is x 28–330, the name sits on the raised tab (x 304–720), the text from x 370")


def _wood(h, w, seed, base=(0.19, 0.105, 0.055), along_x=True):
    """Dark stained walnut: long streaks along the grain, a few darker figure lines."""
    streak = C.value_noise(h, w, 3, seed, 3) if along_x else C.value_noise(w, h, 3, seed, 3).T
    if along_x:
        long_ = np.asarray(Image.fromarray(C.value_noise(h, max(2, w // 24), 2, seed + 1, 2), mode="F")
                           .resize((w, h), Image.BICUBIC))
    else:
        long_ = np.asarray(Image.fromarray(C.value_noise(max(2, h // 24), w, 2, seed + 1, 2), mode="F")
                           .resize((w, h), Image.BICUBIC))
    k = 0.75 + 0.25 * streak + 0.3 * (long_ - 0.5)
    return np.dstack([base[0] * k, base[1] * k, base[2] * k])


def _inner_shadow(h, w, inset, top, left, bottom_light):
    """The shade a recess's walls cast on its floor under a lamp above: deep under the top wall,
    lighter under the left, and the bottom wall's face catching the light."""
    yy = np.arange(h, dtype=np.float32)[:, None] * np.ones((1, w), np.float32)
    xx = np.arange(w, dtype=np.float32)[None, :] * np.ones((h, 1), np.float32)
    dt, dl = yy - inset, xx - inset
    dr, db = (w - 1 - inset) - xx, (h - 1 - inset) - yy
    shade = np.maximum(np.clip(1 - dt / top, 0, 1) ** 1.6, 0.6 * np.clip(1 - dl / left, 0, 1) ** 1.6)
    shade = np.maximum(shade, 0.35 * np.clip(1 - dr / left, 0, 1) ** 1.6)
    lit = np.clip(1 - db / bottom_light, 0, 1) * (dl > 0) * (dr > 0)
    return shade, lit


def _lined(h, w, seed, floor, pool_c, pool_r, pool_k, rim, rim_kind, top, left, alpha, pile=True):
    """A compartment of the case: a lining (baize), its pool of lamplight, its walls' shade and a
    rim of wood or padded leather round it. Without its own pile the lining is a smooth glaze that
    lets the case's baize under it show through."""
    a = np.zeros((h, w, 4), np.float32)
    flat = np.ones((h, w, 3), np.float32) * np.asarray(floor, np.float32)
    # a short, even pile: half the rubbed patches of the case's own baize, so the lamp's pool stays round
    lining = flat + 0.5 * (felt(h, w, seed, floor) - flat) if pile else flat
    pool = C.radial(h, w, pool_c[0], pool_c[1], pool_r, 1.6)
    lining *= (1.0 + pool_k * C.blur(pool, 3))[..., None]
    lining += (pool * pool_k * 0.04)[..., None] * np.asarray((1.0, 0.7, 0.35), np.float32)  # warm lamp
    a[..., :3] = lining
    a[..., 3] = alpha
    shade, lit = _inner_shadow(h, w, rim, top, left, 3.0)
    C.over(a, (0.0, 0.0, 0.0), shade * 0.75)
    C.over(a, (0.30, 0.34, 0.28), lit * 0.35)
    yy = np.arange(h, dtype=np.float32)[:, None] * np.ones((1, w), np.float32)
    xx = np.arange(w, dtype=np.float32)[None, :] * np.ones((h, 1), np.float32)
    edge = np.minimum(np.minimum(xx, w - 1 - xx), np.minimum(yy, h - 1 - yy))
    band = edge < rim
    if rim_kind == "wood":
        horiz = np.minimum(yy, h - 1 - yy) <= np.minimum(xx, w - 1 - xx)
        wood = np.where(horiz[..., None], _wood(h, w, seed + 5, along_x=True), _wood(h, w, seed + 6, along_x=False))
        # the rim's top face catches the lamp; its inner edge falls away dark
        face = 1.15 - 0.5 * (edge / max(rim - 1, 1)) - 0.25 * (yy > h / 2)
        rgb = wood * face[..., None]
    else:  # padded oxblood leather, rounded over its stuffing
        hide = C.value_noise(h, w, 3, seed + 7, 2)
        t = np.clip(edge / max(rim - 1, 1), 0, 1)
        roll = np.clip(np.sin(t * np.pi), 0, 1) ** 0.7
        from_top = (yy < h / 2) & (np.minimum(yy, h - 1 - yy) <= np.minimum(xx, w - 1 - xx))
        k = (0.3 + 0.8 * roll ** 2 + 0.35 * from_top) * (0.8 + 0.4 * hide)
        rgb = np.dstack([0.17 * k, 0.05 * k, 0.042 * k])
        # the light from above runs along the crown of the roll on the top and the sides
        crown = np.clip(1 - np.abs(t - 0.45) / 0.18, 0, 1) * (yy < h - rim)
        rgb = rgb + (crown * (0.06 + 0.06 * from_top))[..., None] * np.asarray((1.0, 0.55, 0.45), np.float32)
    a[..., :3] = np.where(band[..., None], rgb, a[..., :3])
    a[..., 3] = np.where(band, 0.97, a[..., 3])
    # the dark seam where the rim meets the lining
    C.over(a, (0.0, 0.0, 0.0), np.clip(1 - np.abs(edge - rim + 0.5), 0, 1) * 0.8)
    return a


def case_fittings():
    """The open instrument case's fittings, laid by the game over its panels (after their dimmed
    fill, under their violet ink rule): the pockets of the item tray (dark walnut rims, baize
    floors lit from a lamp above so an item reads on them), the two fitted wells the chosen items
    lie in, the tray itself lined in baize with a padded leather edge, and the typed card the
    item's description is read on."""
    pocket = _lined(109, 109, 161, (0.11, 0.155, 0.12), (54.5, 52), 64, 1.0, 6, "wood", 18, 10, 0.9)
    C.save_sprite("spr_ui_pocket", [C.grain(pocket, 0.012, 162)], (0, 0), "a pocket of the inventory's item "
                  "tray, 109 × 109, stretched over a grid square (and a tools square): walnut rim 5 px, baize "
                  "floor lit from above")
    well = _lined(420, 290, 163, (0.11, 0.16, 0.125), (145, 200), 230, 1.3, 14, "leather", 40, 18, 0.94)
    C.save_sprite("spr_ui_well", [C.grain(well, 0.012, 164)], (0, 0), "a fitted well of the case, 290 × 420, "
                  "where a chosen item lies under the lamp: padded leather rim, baize lining")
    tray = _lined(250, 590, 165, (0.05, 0.075, 0.062), (260, 100), 360, 0.6, 10, "leather", 22, 10, 0.62,
                  pile=False)
    C.save_sprite("spr_ui_tray", [C.grain(tray, 0.01, 166)], (0, 0), "the case's upper tray, drawn 1180 × 500 "
                  "over the inventory's large panel (stored at half size): a glaze over the case's baize in a "
                  "padded leather edge",
                  stored=0.5)
    # the description's card: stock seen in the dark, ruled every 32 px under the look text's lines
    h, w = 330, 510
    a = np.zeros((h, w, 4), np.float32)
    fibre = C.value_noise(h, w, 5, 167, 3)
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    edge = np.minimum(np.minimum(xx, w - 1 - xx), np.minimum(yy, h - 1 - yy))
    # handled: darker toward its edges (in the colour: one alpha keeps the strip a small palette)
    foxed = 0.7 + 0.3 * np.clip(edge / 22, 0, 1)
    a[..., :3] = np.asarray((0.42, 0.40, 0.34), np.float32) * ((0.8 + 0.35 * fibre) * foxed)[..., None]
    a[..., 3] = 0.22
    for y in range(10 + 30, h - 6, 32):
        line = np.clip(1 - np.abs(yy - y) / 0.7, 0, 1) * (xx > 8) * (xx < w - 8)
        C.over(a, (0.35, 0.45, 0.62), line * 0.2)
    C.save_sprite("spr_ui_note", [C.grain(a, 0.02, 168)], (0, 0), "the typed card of the inventory's "
                  "description panel, 510 × 330, ruled every 32 px under its lines; its strip from the top also "
                  "backs the combine line", alpha_tolerance=8)


def ui_menu():
    """The open instrument case: green baize, its pile lit from above and worn pale where the
    instruments lie, inside an oxblood leather rim with a stitched edge, a bevelled lip down to the
    baize and brass corner caps with their rivets; a small brass plate on the lower rim. (The game
    rules its compartments on it in violet ink.)"""
    h, w = 720, 1280
    yy = np.arange(h, dtype=np.float32)[:, None]
    xx = np.arange(w, dtype=np.float32)[None, :]
    rim = np.minimum(np.minimum(xx, w - 1 - xx), np.minimum(yy, h - 1 - yy))
    # baize: a fine pile, lit from above, rubbed pale in patches
    base = felt(h, w, 81, (0.07, 0.115, 0.09))
    worn = C.value_noise(h, w, 90, 84, 3)
    base *= (0.85 + 0.25 * np.clip(worn * 1.6 - 0.5, 0, 1) + 0.12 * (1 - yy / h))[..., None]
    # leather: pebbled grain and creases
    grain_ = C.value_noise(h, w, 2, 85, 2)
    hide = C.value_noise(h, w, 10, 83, 4)
    crease = np.clip(1 - np.abs(C.value_noise(h, w, 60, 86, 3) - 0.5) * 18, 0, 1)
    k = 0.7 + 0.35 * hide + 0.18 * grain_ - 0.25 * crease
    leather = np.dstack([0.19 * k, 0.045 * k, 0.038 * k])
    lip = 34
    inside = rim >= lip
    base = np.where(inside[..., None], base, leather)
    # the lip: the leather's edge catches the light on the top and left, the baize sinks under it
    bevel = np.clip(1 - np.abs(rim - lip + 2) / 3, 0, 1)
    lit_side = ((yy < h / 2) & (rim == np.minimum(yy, h - 1 - yy))) | ((xx < w / 2) & (rim == np.minimum(xx, w - 1 - xx)))
    base += (bevel * np.where(lit_side, 0.10, -0.03))[..., None] * np.asarray((1.0, 0.6, 0.5), np.float32)
    base *= np.where(inside, 0.5 + 0.5 * np.clip((rim - lip) / 26, 0, 1), 1.0)[..., None]

    def deco(d, s):
        stitches(d, s, [(16, 16), (w - 16, 16), (w - 16, h - 16), (16, h - 16), (16, 16)], c8(CREAM, 0.4), 10, 7)
        for cx, cy in ((0, 0), (w, 0), (0, h), (w, h)):
            sx, sy = (1 if cx == 0 else -1), (1 if cy == 0 else -1)
            pts = [(cx, cy), (cx + sx * 64, cy), (cx, cy + sy * 64)]
            d.polygon([(x * s, y * s) for x, y in pts], fill=c8((0.5, 0.39, 0.21)))
            d.line([((cx + sx * 64) * s, cy * s), (cx * s, (cy + sy * 64) * s)], fill=c8(BRASS), width=2 * s)
            for t in (0.25, 0.55):
                rx, ry = cx + sx * 64 * t * 0.7, cy + sy * 64 * t * 0.7
                d.ellipse([(rx - 3) * s, (ry - 3) * s, (rx + 3) * s, (ry + 3) * s], fill=c8(BRASS),
                          outline=c8((0.15, 0.1, 0.04)), width=s)
        # the maker's plate on the lower rim
        d.rounded_rectangle([(w / 2 - 110) * s, (h - 29) * s, (w / 2 + 110) * s, (h - 7) * s], 3 * s,
                            fill=c8(BRASS_DIM), outline=c8((0.15, 0.1, 0.04)), width=s)
        d.text((w / 2 * s, (h - 18) * s), "ST. YSOLDE'S  -  SISTER", font=C.font_file(C.ROUTED_WIDE, 12 * s),
               fill=c8((0.12, 0.08, 0.03)), anchor="mm")
    deco_a = _draw(w, h, deco, ss=2)
    out = np.dstack([np.clip(base, 0, 1), np.ones((h, w), np.float32)])
    C.over(out, deco_a[..., :3], deco_a[..., 3])
    out = out[..., :3] * C.vignette_mask(h, w, 0.5)[..., None]
    out = C.grain(out, 0.02, 82)
    C.save_picture("bg_ui_menu", out, jpeg=True, note="inventory backdrop, 1280 × 720 drawn at scale 1.5: the open "
                   "instrument case, green baize in an oxblood leather rim with brass corners")


def plain_fills():
    C.save_picture("bg_black", np.zeros((108, 192, 3), np.float32), note="plain black fill, 192 × 108 (drawn 10×)")
    C.save_picture("bg_white", np.ones((108, 192, 3), np.float32), note="plain white fill, 192 × 108 (drawn 10×): "
                   "the default picture of oBackground and of the signal light")


# ---------------------------------------------------------------- atmosphere

def flashlight_picture():
    n = 848
    y, x = np.mgrid[0:n, 0:n].astype(np.float32)
    d = np.sqrt((x - n / 2) ** 2 + (y - n / 2) ** 2) / (n / 2)
    ring = 0.07 * np.exp(-((d - 0.55) / 0.05) ** 2) + 0.05 * np.exp(-((d - 0.3) / 0.08) ** 2)
    alpha = np.clip((d - 0.28) / 0.62, 0, 1) ** 1.4
    alpha = np.clip(alpha - ring * (1 - alpha) * 3, 0, 1)
    noise = C.value_noise(n, n, 40, 91, 3)
    alpha = np.clip(alpha + (noise - 0.5) * 0.06 * (alpha > 0.02), 0, 1)
    alpha[d >= 0.92] = 1.0
    out = np.zeros((n, n, 4), np.float32)
    out[..., 0], out[..., 1], out[..., 2] = 0.02, 0.015, 0.005
    out[..., 3] = alpha
    C.save_picture("bg_flashlight", out, note="flashlight mask, 848 × 848: clear in the middle, black at the rim "
                   "and corners, drawn over the lit room around the pointer")


def vignette_map():
    h, w = 540, 960
    m = C.vignette_mask(h, w, 0.85, 2.0)
    C.save_picture("bg_vignette", np.dstack([m, m, m]), note="vignette map for the vignette shader: 1 keeps a "
                   "pixel, 0 blackens it; 960 × 540, stretched over the screen")


def film_noise():
    frames = []
    for k in range(5):
        r = C.rng(1000 + k)
        n = 256
        g = r.normal(0, 1, (n, n)).astype(np.float32)
        a = np.zeros((n, n, 4), np.float32)
        light = g > 0
        a[..., :3] = np.where(light[..., None], 0.85, 0.0)
        a[..., 3] = np.clip(np.abs(g) * 0.22, 0, 0.6)
        for _ in range(3):  # dust specks
            cx, cy = r.uniform(0, n, 2)
            m = C.ellipse_mask(n, n, cx, cy, r.uniform(1, 3), r.uniform(1, 4), soft=1)
            C.over(a, (0.0, 0.0, 0.0), m * 0.8)
        if k in (1, 3):  # a vertical scratch
            x = r.uniform(20, n - 20)
            m = C.line_mask(n, n, [(x, 0), (x + r.uniform(-6, 6), n)], 1.2)
            C.over(a, (0.9, 0.9, 0.85), m * 0.5)
        frames.append(a)
    C.save_sprite("spr_noise", frames, (0, 0), "film noise tile, 256 × 256, five frames (one per cursor frame); "
                  "light and dark grain on clear, so it never greys the picture")


# ---------------------------------------------------------------- puzzles

PANEL_GREEN = (0.16, 0.23, 0.20)   # institutional green enamel, in the dark
PANEL_EDGE = (0.05, 0.07, 0.06)
NICKEL = (0.62, 0.64, 0.62)


def _screw(d, s, x, y, r=5, colour=NICKEL):
    d.ellipse([(x - r) * s, (y - r) * s, (x + r) * s, (y + r) * s], fill=c8(colour), outline=c8((0.08, 0.08, 0.08)),
              width=s)
    d.line([((x - r + 1.5) * s, (y + 1) * s), ((x + r - 1.5) * s, (y - 1) * s)], fill=c8((0.15, 0.15, 0.15)), width=s)


def digit_keys():
    """The keypad's keys: black bakelite caps with the digit engraved and filled cream, seated in
    the plate; pressed, the cap sinks and the lamp behind it shows red through its rim."""
    fnt = C.font("DejaVuSans-Bold.ttf", 30 * 3)  # a plain figure: a routed 1 reads as an I
    for digit in range(1, 10):
        frames = []
        for pressed in (0, 1):
            def f(d, s, pressed=pressed, digit=digit):
                off = 3 if pressed else 0
                # the socket in the plate
                d.rounded_rectangle([2 * s, 4 * s, 46 * s, 64 * s], 8 * s, fill=c8((0.02, 0.02, 0.02)))
                if pressed:
                    d.rounded_rectangle([2 * s, 4 * s, 46 * s, 64 * s], 8 * s, outline=c8((0.85, 0.12, 0.06), 0.9),
                                        width=2 * s)
                d.rounded_rectangle([4 * s, (1 + off) * s, 44 * s, (59 + off) * s], 7 * s,
                                    fill=c8((0.07, 0.065, 0.06)), outline=c8((0.0, 0.0, 0.0)), width=2 * s)
                # the cap's dished face catches the light along its top
                d.rounded_rectangle([8 * s, (5 + off) * s, 40 * s, (54 + off) * s], 5 * s, fill=c8((0.11, 0.10, 0.09)))
                d.line([(10 * s, (6 + off) * s), (38 * s, (6 + off) * s)], fill=c8((0.8, 0.8, 0.75), 0.35), width=s)
                d.text((24 * s, (31 + off) * s), str(digit), font=fnt, fill=c8(CREAM), anchor="mm")
            frames.append(_draw(48, 66, f))
        C.save_sprite(f"spr_{digit}", frames, (24, 33), f"keypad key {digit} (0 rest, 1 pressed)")
    frames = []
    for pressed in (0, 1):
        def f(d, s, pressed=pressed):
            d.ellipse([4 * s, 8 * s, 106 * s, 108 * s], fill=c8((0.02, 0.02, 0.02)))
            # a nickel bezel round a red bakelite push
            d.ellipse([8 * s, 6 * s, 102 * s, 100 * s], fill=c8((0.42, 0.43, 0.42)), outline=c8((0.06, 0.06, 0.06)),
                      width=3 * s)
            d.ellipse([14 * s, 12 * s, 96 * s, 94 * s], fill=c8((0.2, 0.2, 0.2)))
            r0 = 30 if pressed else 34
            d.ellipse([(55 - r0) * s, (53 - r0) * s, (55 + r0) * s, (53 + r0) * s],
                      fill=c8((0.42, 0.06, 0.04) if pressed else (0.62, 0.09, 0.06)), outline=c8((0.18, 0.02, 0.02)),
                      width=2 * s)
            if not pressed:
                d.ellipse([38 * s, 30 * s, 58 * s, 42 * s], fill=c8((1, 0.7, 0.6), 0.45))
        frames.append(_draw(110, 110, f))
    C.save_sprite("spr_0", frames, (55, 55), "blank round push button (0 rest, 1 pressed): the signal panel's − and + keys")


def symbol_keys():
    frames = []
    for i in range(9):
        m = glyphs.symbol_mask(i, 120, width_frac=0.07, seed=5)
        a = np.zeros((120, 120, 4), np.float32)
        a[..., :3] = (0.9, 0.86, 0.76)
        a[..., 3] = np.maximum(m, C.blur(m, 3) * 0.5)
        frames.append(a)
    C.save_sprite("spr_symbol", frames, (60, 60), "symbol keypad glyphs, frame d − 1 for digit d: " +
                  ", ".join(f"{k + 1} {n}" for k, n in enumerate(glyphs.NAMES)))


def _enamel_panel(w, h, seed, fn):
    """A plate of green enamel on steel, screwed to the wall, chipped at its edges; fn(d, s) adds
    the fittings and the lettering."""
    def f(d, s):
        d.rounded_rectangle([4 * s, 6 * s, (w - 2) * s, (h - 2) * s], 12 * s, fill=c8((0.0, 0.0, 0.0), 0.55))
        d.rounded_rectangle([4 * s, 4 * s, (w - 4) * s, (h - 4) * s], 12 * s, fill=c8(PANEL_GREEN),
                            outline=c8(PANEL_EDGE), width=4 * s)
        d.rounded_rectangle([12 * s, 12 * s, (w - 12) * s, (h - 12) * s], 8 * s, outline=c8(CREAM, 0.3), width=2 * s)
        for x, y in ((20, 20), (w - 20, 20), (20, h - 20), (w - 20, h - 20)):
            _screw(d, s, x, y)
        fn(d, s)
    a = _draw(w, h, f)
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    edge = np.minimum(np.minimum(xx - 4, w - 5 - xx), np.minimum(yy - 4, h - 5 - yy))
    n = C.value_noise(h, w, 4, seed, 2)
    chips = np.clip(n * 3.0 - 2.1, 0, 1) * (edge > 2) * (edge < 12) * (a[..., 3] > 0.5)
    a[..., :3] = a[..., :3] * (1 - chips[..., None]) + np.asarray((0.1, 0.1, 0.1), np.float32) * chips[..., None]
    grime = C.value_noise(h, w, 30, seed + 1, 3)
    a[..., :3] *= (0.8 + 0.3 * grime)[..., None]
    return C.grain(a, 0.02, seed + 2)


def keypad_housing():
    w, h = 450, 275
    ox, oy = 50, 60

    def fit(d, s):
        # the well the keys sit in, and the window of cream paper where the digits are typed
        d.rounded_rectangle([16 * s, 18 * s, 192 * s, (h - 18) * s], 8 * s, fill=c8((0.04, 0.05, 0.045)))
        d.rounded_rectangle([(ox + 199) * s, (oy + 12) * s, (ox + 391) * s, (oy + 80) * s], 8 * s,
                            fill=c8((0.36, 0.28, 0.15)))
        d.rounded_rectangle([(ox + 205) * s, (oy + 18) * s, (ox + 385) * s, (oy + 74) * s], 5 * s,
                            fill=c8((0.80, 0.76, 0.64)), outline=c8((0.1, 0.08, 0.05)), width=2 * s)
        d.text(((ox + 295) * s, (oy + 118) * s), "ENTER CODE", font=C.font_file(C.ROUTED_WIDE, 20 * s),
               fill=c8(CREAM), anchor="mm")
        d.text(((ox + 295) * s, (oy + 150) * s), "CELLAR  -  STAFF ONLY", font=C.font_file(C.ROUTED, 15 * s),
               fill=c8(CREAM, 0.6), anchor="mm")
    a = _enamel_panel(w, h, 93, fit)
    C.save_sprite("spr_keypad", [a], (ox, oy), "digit keypad housing, green enamel with routed cream lettering: "
                  "its origin is key 1's centre, so place it at the keypad's position; the cream paper window "
                  "sits under the entered digits (x + 205…385, y + 18…74)")


def signal_panel():
    w, h = 620, 330
    ox, oy = 310, 120

    def fit(d, s):
        # the display: a dark glass in a brass frame, where the entry shows in the result's colour
        d.rounded_rectangle([(ox - 166) * s, (oy - 46) * s, (ox + 166) * s, (oy + 46) * s], 8 * s,
                            fill=c8((0.36, 0.28, 0.15)))
        d.rounded_rectangle([(ox - 160) * s, (oy - 40) * s, (ox + 160) * s, (oy + 40) * s], 6 * s,
                            fill=c8((0.015, 0.02, 0.018)), outline=c8((0.0, 0.0, 0.0)), width=2 * s)
        d.line([((ox - 150) * s, (oy - 34) * s), ((ox + 60) * s, (oy - 34) * s)], fill=c8((0.8, 0.85, 0.8), 0.12),
               width=2 * s)
        for bx, by, minus in ((ox - 210, oy + 117, True), (ox + 220, oy + 118, False)):
            d.ellipse([(bx - 66) * s, (by - 66) * s, (bx + 66) * s, (by + 66) * s], fill=c8((0.05, 0.06, 0.055)))
            # the key's sign, routed into the enamel beside it
            lx = bx + (95 if minus else -95)
            d.line([((lx - 13) * s, by * s), ((lx + 13) * s, by * s)], fill=c8(CREAM), width=5 * s)
            if not minus:
                d.line([(lx * s, (by - 13) * s), (lx * s, (by + 13) * s)], fill=c8(CREAM), width=5 * s)
        d.text((ox * s, 36 * s), "SIGNAL  RESPONSE", font=C.font_file(C.ROUTED_WIDE, 22 * s), fill=c8(CREAM),
               anchor="mm")
        d.text((ox * s, (oy + 70) * s), "LONG  +     SHORT  -", font=C.font_file(C.ROUTED, 16 * s),
               fill=c8(CREAM, 0.6), anchor="mm")
    a = _enamel_panel(w, h, 94, fit)
    C.save_sprite("spr_signalpanel", [a], (ox, oy), "signal panel face, green enamel with routed cream lettering: "
                  "origin at the display's centre (where the panel's entry shows); the − key sits at (−210, +117), "
                  "the + key at (+220, +118)")


def signal_glow():
    n = 160
    g = C.radial(n, n, n / 2, n / 2, n / 2, 1.6)
    core = C.radial(n, n, n / 2, n / 2, 22, 0.8)
    a = np.zeros((n, n, 4), np.float32)
    a[..., :3] = 1.0
    a[..., 3] = np.clip(g * 0.8 + core, 0, 1)
    C.save_picture("bg_signal_light", a, note="signal lamp glow, 160 × 160 white (the light's blend colour tints it); "
                   "drawn with its top-left at the light's position")


def door_light():
    n = 96
    a = np.zeros((n, n, 4), np.float32)
    a[..., :3] = 1.0
    a[..., 3] = np.clip(C.radial(n, n, 48, 48, 48, 2.0) * 0.9 + C.radial(n, n, 48, 48, 12, 1.0), 0, 1)
    C.save_sprite("spr_doorlight", [a], (48, 48), "door lamp glow for the door light (white, tinted by its hue)")


def blanks():
    C.save_sprite("spr_none", [np.zeros((4, 4, 4), np.float32)], (0, 0), "the blank sprite of an empty stage slot")
    C.save_sprite("spr_hotspot", [np.zeros((100, 100, 4), np.float32)], (0, 0), "invisible 100 × 100 click area: "
                  "place at a rectangle's top-left, \"scale.x\" = width / 100, \"scale.y\" = height / 100")
    nav = np.zeros((32, 32, 4), np.float32)
    nav[..., :3] = 1.0
    nav[..., 3] = 0.03
    C.save_sprite("spr_nav", [nav], (0, 0), "navigation strip, 32 × 32, nearly clear (the cursor shows the way); "
                  "resized by the arrow to 60 px along the view's edge")


def player_marker():
    def f(d, s):
        d.ellipse([8 * s, 8 * s, 40 * s, 40 * s], outline=c8((0.6, 0.9, 0.85), 0.7), width=3 * s)
        d.ellipse([20 * s, 20 * s, 28 * s, 28 * s], fill=c8((0.6, 0.9, 0.85), 0.9))
    C.save_sprite("spr_player", [_draw(48, 48, f)], (24, 24), "player marker")


def icon_set():
    frames = [icons.icon_rgba(i) for i in range(len(icons.ICONS))]
    C.save_sprite("spr_IconSet", frames, (64, 64), "item icons, 128 × 128, centred: " +
                  ", ".join(f"{i} {n}" for i, (n, _) in enumerate(icons.ICONS)))


PROPS = ["flashlight", "key_brass", "key_iron", "fuse", "wire", "musicbox", "crank", "drawing", "gun", "ammo",
         "note", "photo", "matches"]


def item_props():
    names = [n for n, _ in icons.ICONS]
    for p in PROPS:
        i = names.index(p)
        a = icons.prop_rgba(i)
        C.save_sprite(f"spr_item_{p}", [a], (a.shape[1] // 2, a.shape[0] - 14), f"{p} lying in a room (bottom-centre origin on "
                      "its contact shadow); delete it when taken")


def main():
    for fn in (cursor_frames, mira, bullet, radar, answer_shape, answer_buttons, button, index_cards, dialog_box, ui_menu, case_fittings, plain_fills,
               flashlight_picture, vignette_map, film_noise, digit_keys, symbol_keys, keypad_housing, signal_panel,
               signal_glow, door_light, blanks, player_marker, icon_set, item_props):
        fn()


if __name__ == "__main__":
    main()
