"""Front-end pictures: the intro splash with the logo, the title backdrop and the settings backdrop."""
import numpy as np

import common as C
from rooms import outdoor_sky, tree_mask

H, W = 1080, 1920


def facade(seed, lit=(3, 11, 17), scale=1.0, cx=960):
    img = outdoor_sky(H, W, (0.01, 0.015, 0.03), (0.1, 0.12, 0.15), 1500, 220, (0.15, 0.17, 0.2), seed)
    moon = C.ellipse_mask(H, W, 1500, 210, 46, 46, soft=2)
    C.over(img, (0.85, 0.86, 0.8), moon)
    img += C.radial(H, W, 1500, 210, 300, 2.0)[..., None] * np.array([0.12, 0.13, 0.14], np.float32)
    for k, (x, ht) in enumerate([(80, 700), (300, 560), (1750, 650), (1880, 520)]):
        C.over(img, (0.01, 0.012, 0.015), tree_mask(H, W, x, 820, ht, seed + 10 + k))
    wing = (0.02, 0.022, 0.028)
    x0, x1 = cx - 700 * scale, cx + 700 * scale
    base = 820
    C.over(img, wing, C.poly_mask(H, W, [(x0, base), (x0, 470), (x1, 470), (x1, base)]))
    C.over(img, wing, C.poly_mask(H, W, [(x0 - 20, 470), (cx - 150, 390), (cx + 150, 390), (x1 + 20, 470)]))
    C.over(img, wing, C.poly_mask(H, W, [(cx - 130, 470), (cx - 130, 280), (cx, 200), (cx + 130, 280), (cx + 130, 470)]))
    C.over(img, (0.03, 0.03, 0.035), C.poly_mask(H, W, [(cx - 4, 200), (cx + 4, 200), (cx + 4, 140), (cx - 4, 140)]))
    r = C.rng(seed)
    k = 0
    for row, y in enumerate((520, 610, 700)):
        for col in range(16):
            x = x0 + 50 + col * 84 * scale
            if abs(x - cx) < 140:
                continue
            on = k in lit
            colr = (0.55, 0.42, 0.2) if on else (0.035, 0.04, 0.05)
            C.over(img, colr, C.poly_mask(H, W, [(x, y), (x + 34, y), (x + 34, y + 58), (x, y + 58)]))
            if on:
                img += C.radial(H, W, x + 17, y + 29, 80, 2.0)[..., None] * np.array([0.25, 0.16, 0.06], np.float32)
            k += 1
    ground = np.linspace(0, 1, H - base, dtype=np.float32)[:, None, None]
    img[base:] = np.array([0.03, 0.035, 0.04]) * (1 - ground) + np.array([0.005, 0.005, 0.006]) * ground
    fog = C.value_noise(H, W, 260, seed + 5, 4) * np.exp(-((np.arange(H)[:, None] - 820) / 120.0) ** 2)
    C.over(img, (0.3, 0.33, 0.36), np.clip(fog * 0.7, 0, 0.6))
    return img


def logo(img, y, size=220, subtitle=None):
    fnt = C.font("DejaVuSerif-Bold.ttf", size)
    m = C.text_mask(H, W, W / 2, y, "GLOAM", fnt, anchor="mm")
    rough = C.value_noise(H, W, 6, 77, 2)
    m = m * np.clip(rough * 0.7 + 0.55, 0, 1)
    glow = C.blur(m, 18)
    C.over(img, (0.5, 0.02, 0.04), np.clip(glow * 1.4, 0, 0.8))
    C.over(img, (0.85, 0.82, 0.74), m)
    if subtitle:
        sm = C.text_mask(H, W, W / 2, y + size * 0.62, subtitle, C.font("DejaVuSerif-Italic.ttf", 40), anchor="mm")
        C.over(img, (0.6, 0.58, 0.52), sm)


def intro():
    img = facade(2001) * 0.8
    logo(img, 380, subtitle="a night at St. Ysolde")
    img = C.grain(img * C.vignette_mask(H, W, 0.7)[..., None], 0.045, 2002)
    C.save_picture("bg_intro", np.clip(img, 0, 1), jpeg=True, note="intro splash with the logo, 1920 × 1080")


def title():
    img = facade(2101, cx=720, scale=0.85)
    band = np.clip((np.arange(W)[None, :] - 1300) / 300, 0, 1).astype(np.float32)
    img *= (1 - 0.75 * band[..., None])
    logo(img, 300, size=150)
    img = C.grain(img * C.vignette_mask(H, W, 0.6)[..., None], 0.045, 2102)
    C.save_picture("bg_title", np.clip(img, 0, 1), jpeg=True, note="title menu backdrop, 1920 × 1080 at the title room's "
                   "origin; the right third is darkened for the menu at x 1568")


def settings():
    # dark green baize, as in the open case of the inventory, with brass rules above the two rows
    n = C.value_noise(H, W, 200, 2201, 5)
    fine = C.value_noise(H, W, 3, 2203, 2)
    k = 0.8 + 0.3 * n + 0.08 * fine
    img = np.dstack([0.045 * k, 0.075 * k, 0.062 * k]).astype(np.float32)
    for y in (200, 500):
        C.over(img, (0.66, 0.52, 0.28), C.poly_mask(H, W, [(120, y - 60), (1800, y - 60), (1800, y - 58), (120, y - 58)]))
        C.over(img, (0.0, 0.0, 0.0), 0.6 * C.poly_mask(H, W, [(120, y - 58), (1800, y - 58), (1800, y - 56), (120, y - 56)]))
    img = C.grain(img * C.vignette_mask(H, W, 0.6)[..., None], 0.04, 2202)
    C.save_picture("bg_settings", np.clip(img, 0, 1), jpeg=True, note="settings area backdrop, 1920 × 1080, drawn at "
                   "(0, 2000) of the title room; thin rules above the screen-size row (y 2140) and the full-screen row (y 2440)")


def main():
    intro()
    title()
    settings()


if __name__ == "__main__":
    main()
