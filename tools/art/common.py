"""Shared drawing helpers for the asset generators.

Images are float32 numpy arrays in 0..1: H x W x 3 (colour) or H x W x 4 (colour + alpha).
Every random source takes an explicit seed so each run writes the same bytes.
"""
import json
import os

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
REGISTRY = os.path.join(ROOT, "build", "art_registry")
FONT_DIR = "/usr/share/fonts/truetype/dejavu"

# The game's palette: cold blue-green shadows, sick fluorescent teal, tungsten amber, bone, old blood.
PAL = {
    "ink": (0.012, 0.016, 0.022),
    "shadow": (0.035, 0.055, 0.065),
    "teal": (0.33, 0.62, 0.60),
    "fluoro": (0.70, 0.92, 0.86),
    "amber": (1.00, 0.66, 0.30),
    "bone": (0.80, 0.76, 0.66),
    "blood": (0.42, 0.03, 0.03),
    "rust": (0.42, 0.20, 0.09),
    "violet": (0.24, 0.00, 0.41),
    "orange": (1.00, 0.63, 0.25),
}


def rng(seed):
    return np.random.default_rng(seed)


# ---------------------------------------------------------------- noise

def value_noise(h, w, cell, seed, octaves=4, persistence=0.5):
    """Smooth fractal noise in 0..1 (bicubic-upscaled random grids, summed over octaves)."""
    r = rng(seed)
    total = np.zeros((h, w), np.float32)
    amp, norm = 1.0, 0.0
    for _ in range(octaves):
        gh, gw = max(2, int(h / cell) + 2), max(2, int(w / cell) + 2)
        grid = r.random((gh, gw)).astype(np.float32)
        img = Image.fromarray(grid, mode="F").resize((int(gw * cell), int(gh * cell)), Image.BICUBIC)
        arr = np.asarray(img)[:h, :w]
        total += amp * arr
        norm += amp
        amp *= persistence
        cell = max(1.0, cell / 2)
    return np.clip(total / norm, 0, 1)


def grain(img, amount, seed, mono=True):
    """Film grain, stronger in the mid-tones than in pure black."""
    r = rng(seed)
    h, w = img.shape[:2]
    n = r.normal(0, 1, (h, w, 1) if mono else (h, w, 3)).astype(np.float32)
    lum = img[..., :3].mean(axis=2, keepdims=True)
    weight = 0.35 + 0.65 * np.sqrt(np.clip(lum, 0, 1))
    out = img.copy()
    out[..., :3] = np.clip(img[..., :3] + n * amount * weight, 0, 1)
    return out


def vignette_mask(h, w, strength=0.6, power=2.2, cx=0.5, cy=0.5):
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    dx = (x / w - cx) * 2
    dy = (y / h - cy) * 2 * (h / w) * 1.6
    d = np.sqrt(dx * dx + dy * dy) / 1.25
    return np.clip(1 - strength * np.power(np.clip(d, 0, 1.5), power), 0, 1)


# ---------------------------------------------------------------- shapes

def poly_mask(h, w, pts, ss=3):
    """Antialiased polygon coverage 0..1 over an h x w canvas (drawn supersampled, then reduced)."""
    pts = np.asarray(pts, np.float64)
    x0 = int(max(0, np.floor(pts[:, 0].min()) - 1))
    y0 = int(max(0, np.floor(pts[:, 1].min()) - 1))
    x1 = int(min(w, np.ceil(pts[:, 0].max()) + 2))
    y1 = int(min(h, np.ceil(pts[:, 1].max()) + 2))
    out = np.zeros((h, w), np.float32)
    if x1 <= x0 or y1 <= y0:
        return out
    m = Image.new("L", ((x1 - x0) * ss, (y1 - y0) * ss), 0)
    d = ImageDraw.Draw(m)
    d.polygon([((px - x0) * ss, (py - y0) * ss) for px, py in pts], fill=255)
    m = m.reduce(ss)
    out[y0:y1, x0:x1] = np.asarray(m, np.float32)[: y1 - y0, : x1 - x0] / 255.0
    return out


def ellipse_mask(h, w, cx, cy, rx, ry, soft=1.0):
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    d = np.sqrt(((x - cx) / max(rx, 1e-3)) ** 2 + ((y - cy) / max(ry, 1e-3)) ** 2)
    edge = soft / max(min(rx, ry), 1e-3)
    return np.clip((1 - d) / edge + 0.5, 0, 1)


def line_mask(h, w, pts, width, ss=3):
    """Antialiased polyline coverage with round joints."""
    m = Image.new("L", (w * ss, h * ss), 0)
    d = ImageDraw.Draw(m)
    sp = [(x * ss, y * ss) for x, y in pts]
    d.line(sp, fill=255, width=max(1, int(width * ss)), joint="curve")
    r = width * ss / 2
    for x, y in sp:
        d.ellipse([x - r, y - r, x + r, y + r], fill=255)
    return np.asarray(m.reduce(ss), np.float32) / 255.0


def radial(h, w, cx, cy, r, power=2.0):
    """1 at the centre falling to 0 at radius r."""
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    d = np.sqrt((x - cx) ** 2 + (y - cy) ** 2) / r
    return np.clip(1 - d, 0, 1) ** power


def _box1d(a, r, axis):
    """Box filter of half-width r along an axis, edges clamped (through a cumulative sum)."""
    if r < 1:
        return a
    pad = [(0, 0)] * a.ndim
    pad[axis] = (r + 1, r)
    p = np.pad(a, pad, mode="edge")
    c = np.cumsum(p, axis=axis, dtype=np.float64)
    n = a.shape[axis]
    hi = np.take(c, np.arange(2 * r + 1, 2 * r + 1 + n), axis=axis)
    lo = np.take(c, np.arange(0, n), axis=axis)
    return ((hi - lo) / (2 * r + 1)).astype(np.float32)


def blur(arr, sigma):
    """Approximate Gaussian blur (three box passes per axis) of a 2-D or H x W x C float array."""
    if sigma <= 0:
        return arr
    r = max(1, int(round((np.sqrt(12 * sigma * sigma / 3 + 1) - 1) / 2)))
    out = arr.astype(np.float32)
    for _ in range(3):
        out = _box1d(_box1d(out, r, 0), r, 1)
    return out


def over(dst, color, alpha):
    """Paints colour (3-vector or H x W x 3) over dst (H x W x 3 or 4) with coverage alpha."""
    a = np.clip(alpha, 0, 1)[..., None]
    c = np.asarray(color, np.float32)
    if dst.shape[2] == 4:
        src_a = a
        out_a = src_a + dst[..., 3:4] * (1 - src_a)
        rgb = (c * src_a + dst[..., :3] * dst[..., 3:4] * (1 - src_a)) / np.maximum(out_a, 1e-6)
        dst[..., :3] = np.where(out_a > 0, rgb, dst[..., :3])
        dst[..., 3:4] = out_a
    else:
        dst[...] = dst * (1 - a) + c * a
    return dst


def rgba(h, w):
    return np.zeros((h, w, 4), np.float32)


def font(name, size):
    return ImageFont.truetype(os.path.join(FONT_DIR, name), size)


# Routed lettering, as engraved into the enamel and bakelite of switch panels and door plates;
# only painted into pictures (the game does not carry the font).
ROUTED = "/usr/share/fonts/truetype/routed-gothic/routed-gothic.ttf"
ROUTED_WIDE = "/usr/share/fonts/truetype/routed-gothic/routed-gothic-wide.ttf"


def font_file(path, size):
    return ImageFont.truetype(path, size)


def text_mask(h, w, x, y, text, fnt, anchor="la", spacing=4):
    m = Image.new("L", (w, h), 0)
    ImageDraw.Draw(m).multiline_text((x, y), text, font=fnt, fill=255, anchor=anchor,
                                     spacing=spacing, align="center")
    return np.asarray(m, np.float32) / 255.0


# ---------------------------------------------------------------- output and registry

def to_image(arr):
    a = np.clip(arr, 0, 1)
    a = (a * 255 + 0.5).astype(np.uint8)
    if a.shape[2] == 4:
        # clear pixels carry no colour, so PNG compresses them to almost nothing
        a[a[..., 3] < 2] = 0
    return Image.fromarray(a, mode="RGBA" if a.shape[2] == 4 else "RGB")


def save_png_small(im, path, alpha_tolerance=40):
    """Saves a 256-colour palette PNG when that keeps every clear pixel clear and no pixel's alpha
    off by more than alpha_tolerance, else full RGBA.

    The grain that every sprite carries makes full-colour PNGs several times larger."""
    q = im.quantize(256, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE)
    src = np.asarray(im)[..., 3]
    back = np.asarray(q.convert("RGBA"))[..., 3]
    if (back[src == 0] == 0).all() and np.abs(back.astype(int) - src.astype(int)).max() <= alpha_tolerance:
        q.save(path, optimize=True)
    else:
        im.save(path, optimize=True)


def _out(rel):
    path = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


def _register(kind, name, record):
    os.makedirs(REGISTRY, exist_ok=True)
    with open(os.path.join(REGISTRY, f"{kind}__{name}.json"), "w") as f:
        json.dump(record, f, sort_keys=True)


def save_sprite(name, frames, origin, note="", alpha_tolerance=40):
    """Writes a horizontal strip of equal RGBA frames and registers it for the manifest."""
    h, w = frames[0].shape[:2]
    strip = np.concatenate([f if f.shape[2] == 4 else np.dstack([f, np.ones((h, w), np.float32)])
                            for f in frames], axis=1)
    rel = f"sprites/{name[4:]}.png"
    save_png_small(to_image(strip), _out(rel), alpha_tolerance)
    _register("sprite", name, {"file": rel, "frames": len(frames),
                               "origin": [int(round(origin[0])), int(round(origin[1]))], "note": note})


def save_picture(name, arr, jpeg=False, note="", folder="pictures"):
    base = name[3:]
    if jpeg:
        rel = f"{folder}/{base}.jpg"
        to_image(arr[..., :3]).save(_out(rel), quality=88, optimize=True, subsampling=0)
    else:
        rel = f"pictures/{base}.png"
        to_image(arr).save(_out(rel), optimize=True)
    _register("picture", name, {"file": rel, "note": note})


def save_note(name, text):
    """Extra documentation lines (hotspot rectangles, placements) collected into ASSETS.md."""
    os.makedirs(REGISTRY, exist_ok=True)
    with open(os.path.join(REGISTRY, f"note__{name}.txt"), "w") as f:
        f.write(text)


def supersample(draw_fn, h, w, ss=2):
    """Runs draw_fn(h*ss, w*ss) and box-reduces its RGBA result to h x w."""
    big = draw_fn(h * ss, w * ss)
    if big.shape[2] == 3:
        return big.reshape(h, ss, w, ss, 3).mean(axis=(1, 3))
    pre = np.dstack([big[..., :3] * big[..., 3:4], big[..., 3:4]])
    small = pre.reshape(h, ss, w, ss, 4).mean(axis=(1, 3))
    a = small[..., 3:4]
    return np.dstack([small[..., :3] / np.maximum(a, 1e-6), a]).astype(np.float32)
