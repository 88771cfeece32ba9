"""Item icons: one 128 x 128 frame per icon index of spr_IconSet, drawn at 2x and reduced.

The table ICONS is the single list of frames: index -> (name, drawing function). The world props
(spr_item_*) reuse the same drawings.
"""
import math

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

import common as C

S = 256  # drawing size (2x the frame)


def rgb(c, a=255):
    return tuple(int(v * 255) for v in c) + (a,)


def canvas():
    im = Image.new("RGBA", (S, S), (0, 0, 0, 0))
    return im, ImageDraw.Draw(im)


def shade_v(im, top=1.25, bottom=0.6):
    """Vertical light falloff over the drawn pixels: lit from above like the rooms' ceiling lamps."""
    a = np.asarray(im, np.float32) / 255
    k = np.linspace(top, bottom, S, dtype=np.float32)[:, None, None]
    a[..., :3] = np.clip(a[..., :3] * k, 0, 1)
    return Image.fromarray((a * 255 + 0.5).astype(np.uint8), "RGBA")


def menu(d):
    """The nurse's instrument case, the inventory: oxblood leather, brass corners and clasp, a
    leather handle, a white enamel badge with the red cross."""
    leather, dark, brass = rgb((0.36, 0.09, 0.07)), rgb((0.1, 0.02, 0.02)), rgb((0.75, 0.6, 0.3))
    d.arc([88, 40, 168, 112], 180, 360, fill=rgb((0.24, 0.06, 0.05)), width=14)
    d.rounded_rectangle([32, 84, 224, 218], 16, fill=leather, outline=dark, width=6)
    d.line([(38, 118), (218, 118)], fill=dark, width=4)
    d.line([(40, 124), (216, 124)], fill=rgb((0.5, 0.16, 0.12)), width=2)
    for x, y in ((32, 84), (224, 84), (32, 218), (224, 218)):
        sx, sy = (1 if x < 128 else -1), (1 if y < 150 else -1)
        d.polygon([(x, y), (x + sx * 26, y), (x, y + sy * 26)], fill=brass)
    d.rounded_rectangle([112, 106, 144, 134], 4, fill=brass, outline=rgb((0.25, 0.18, 0.05)), width=3)
    d.ellipse([104, 150, 152, 198], fill=rgb((0.88, 0.86, 0.8)), outline=rgb((0.4, 0.38, 0.34)), width=3)
    d.rectangle([122, 158, 134, 190], fill=rgb((0.7, 0.06, 0.05)))
    d.rectangle([112, 168, 144, 180], fill=rgb((0.7, 0.06, 0.05)))


def flashlight(d):
    """A 1950s flashlight: a black-enamelled steel barrel, a nickel head with its glass, a brass
    slide switch and a ring at the tail."""
    barrel, dark, nickel = rgb((0.12, 0.13, 0.13)), rgb((0.03, 0.03, 0.03)), rgb((0.66, 0.68, 0.66))
    d.polygon([(36, 158), (146, 92), (166, 124), (56, 190)], fill=barrel, outline=dark)
    d.line([(44, 160), (148, 98)], fill=rgb((0.4, 0.42, 0.42)), width=3)  # the light along the barrel
    for k in range(5):  # knurled grip
        x0, y0 = 60 + k * 12, 160 - k * 7
        d.line([(x0, y0), (x0 + 10, y0 + 18)], fill=rgb((0.2, 0.21, 0.21)), width=3)
    d.polygon([(146, 92), (196, 52), (230, 104), (166, 124)], fill=nickel, outline=rgb((0.2, 0.2, 0.2)))
    d.line([(152, 96), (198, 60)], fill=rgb((0.92, 0.93, 0.9)), width=4)
    d.ellipse([192, 46, 240, 108], fill=rgb((0.5, 0.52, 0.5)), outline=rgb((0.25, 0.25, 0.25)), width=4)
    d.ellipse([200, 54, 232, 100], fill=rgb((0.95, 0.9, 0.7)))
    d.ellipse([208, 62, 220, 76], fill=rgb((1.0, 1.0, 0.95)))
    d.rounded_rectangle([108, 120, 128, 132], 3, fill=rgb((0.75, 0.6, 0.3)), outline=rgb((0.25, 0.18, 0.05)))
    d.ellipse([26, 170, 46, 196], outline=nickel, width=4)


def _key(d, col, dark):
    d.ellipse([30, 80, 120, 170], outline=rgb(col), width=18)
    d.rectangle([112, 114, 226, 136], fill=rgb(col), outline=rgb(dark), width=3)
    d.rectangle([190, 136, 204, 170], fill=rgb(col))
    d.rectangle([214, 136, 226, 160], fill=rgb(col))


def key_brass(d):
    _key(d, (0.78, 0.6, 0.25), (0.3, 0.2, 0.05))


def key_iron(d):
    _key(d, (0.4, 0.42, 0.44), (0.1, 0.1, 0.1))


def fuse(d):
    d.rounded_rectangle([70, 100, 186, 156], 24, fill=rgb((0.75, 0.72, 0.6)), outline=rgb((0.2, 0.2, 0.15)), width=5)
    for x in (40, 186):
        d.rectangle([x, 110, x + 30, 146], fill=rgb((0.6, 0.5, 0.3)), outline=rgb((0.2, 0.15, 0.05)), width=4)
    d.line([(100, 128), (156, 128)], fill=rgb((0.15, 0.15, 0.15)), width=5)


def wire(d):
    pts = [(60 + 40 * math.cos(t / 6) + t * 0.6, 128 + 40 * math.sin(t / 6)) for t in range(0, 220)]
    d.line(pts, fill=rgb((0.72, 0.38, 0.18)), width=9, joint="curve")


def fuse_fixed(d):
    fuse(d)
    d.line([(96, 128), (160, 128)], fill=rgb((0.85, 0.5, 0.25)), width=7)
    d.ellipse([118, 118, 138, 138], fill=rgb((0.85, 0.5, 0.25)))


def musicbox(d):
    """A walnut music box in three-quarter view, its lid open on a little mirror; inside, on red velvet,
    the brass comb and pinned cylinder and a dancer of painted tin; a brass keyhole, an inlaid line."""
    walnut, dark, side = rgb((0.34, 0.18, 0.09)), rgb((0.08, 0.04, 0.02)), rgb((0.24, 0.12, 0.06))
    brass = rgb((0.75, 0.6, 0.3))
    # the open lid, seen from the front: its inside with the mirror
    d.polygon([(78, 112), (214, 112), (222, 34), (86, 30)], fill=rgb((0.28, 0.14, 0.07)), outline=dark)
    d.polygon([(92, 104), (202, 104), (208, 44), (98, 41)], fill=rgb((0.3, 0.33, 0.34)), outline=rgb((0.6, 0.48, 0.24)))
    d.line([(104, 94), (196, 52)], fill=rgb((0.55, 0.58, 0.6), 160), width=3)
    # the box: front, side and the open top
    d.polygon([(36, 132), (176, 132), (176, 212), (36, 212)], fill=walnut, outline=dark)
    d.polygon([(176, 132), (218, 112), (218, 190), (176, 212)], fill=side, outline=dark)
    d.polygon([(36, 132), (176, 132), (218, 112), (78, 112)], fill=rgb((0.36, 0.04, 0.05)), outline=dark)
    # the comb and the pinned cylinder
    d.polygon([(70, 126), (150, 126), (170, 117), (90, 117)], fill=brass)
    for k in range(9):
        x = 74 + k * 9
        d.line([(x, 126), (x + 20, 117)], fill=rgb((0.45, 0.35, 0.16)), width=1)
    d.rounded_rectangle([152, 116, 196, 126], 4, fill=rgb((0.62, 0.5, 0.26)))
    # the dancer
    d.polygon([(118, 118), (130, 118), (124, 102)], fill=rgb((0.85, 0.8, 0.78)))
    d.line([(124, 102), (124, 86)], fill=rgb((0.85, 0.8, 0.78)), width=3)
    d.ellipse([120, 78, 128, 86], fill=rgb((0.85, 0.8, 0.78)))
    d.line([(116, 92), (132, 88)], fill=rgb((0.85, 0.8, 0.78)), width=2)
    # wood grain, the inlaid line, the keyhole
    for k in range(6):
        y = 142 + k * 12
        d.line([(40, y), (90, y + 3), (130, y - 2), (172, y + 2)], fill=rgb((0.26, 0.13, 0.06)), width=1)
    d.rectangle([46, 142, 166, 202], outline=rgb((0.62, 0.5, 0.26)), width=2)
    d.ellipse([100, 160, 112, 172], fill=brass)
    d.polygon([(104, 170), (108, 170), (110, 184), (102, 184)], fill=brass)
    d.ellipse([103, 163, 109, 169], fill=dark)


def crank(d):
    d.line([(60, 190), (60, 120), (180, 70)], fill=rgb((0.6, 0.58, 0.5)), width=14, joint="curve")
    d.rounded_rectangle([160, 40, 200, 100], 12, fill=rgb((0.35, 0.2, 0.1)))
    d.ellipse([46, 180, 74, 208], fill=rgb((0.5, 0.48, 0.4)))


def musicbox_wound(d):
    musicbox(d)
    # the crank in its socket on the side
    d.line([(198, 162), (236, 144)], fill=rgb((0.6, 0.58, 0.5)), width=8)
    d.rounded_rectangle([228, 124, 246, 150], 6, fill=rgb((0.35, 0.2, 0.1)))
    for k in range(3):
        d.arc([150 + k * 14, 20 + k * 8, 230 - k * 6, 90 - k * 4], 200, 320, fill=rgb((0.9, 0.85, 0.6), 200), width=4)


def drawing(d):
    d.polygon([(40, 50), (216, 40), (220, 210), (36, 216)], fill=rgb((0.82, 0.78, 0.66)), outline=rgb((0.4, 0.36, 0.3)))
    d.arc([60, 70, 110, 120], 60, 300, fill=rgb((0.5, 0.08, 0.06)), width=5)
    d.ellipse([130, 80, 190, 110], outline=rgb((0.5, 0.08, 0.06)), width=5)
    d.line([(70, 150), (110, 150), (110, 190)], fill=rgb((0.5, 0.08, 0.06)), width=5)
    d.line([(160, 140), (160, 200)], fill=rgb((0.5, 0.08, 0.06)), width=5)
    d.line([(140, 170), (160, 150), (180, 170)], fill=rgb((0.5, 0.08, 0.06)), width=5)


def gun(d):
    d.polygon([(30, 96), (180, 96), (184, 124), (30, 124)], fill=rgb((0.2, 0.21, 0.23)), outline=rgb((0.05, 0.05, 0.06)))
    d.rounded_rectangle([120, 86, 196, 150], 14, fill=rgb((0.25, 0.26, 0.28)), outline=rgb((0.05, 0.05, 0.06)), width=4)
    for k in range(3):
        d.line([(132, 100 + k * 16), (184, 100 + k * 16)], fill=rgb((0.12, 0.12, 0.13)), width=3)
    d.polygon([(180, 130), (214, 132), (236, 220), (196, 226), (176, 150)], fill=rgb((0.35, 0.2, 0.1)),
              outline=rgb((0.1, 0.05, 0.02)))
    d.arc([140, 130, 184, 176], 0, 180, fill=rgb((0.15, 0.15, 0.16)), width=6)
    d.rectangle([30, 88, 40, 96], fill=rgb((0.2, 0.21, 0.23)))


def ammo(d):
    d.polygon([(40, 110), (200, 110), (200, 210), (40, 210)], fill=rgb((0.5, 0.35, 0.15)), outline=rgb((0.15, 0.1, 0.03)))
    d.polygon([(40, 110), (200, 110), (224, 86), (64, 86)], fill=rgb((0.6, 0.45, 0.2)), outline=rgb((0.15, 0.1, 0.03)))
    d.text((120, 160), ".38", font=C.font("DejaVuSans-Bold.ttf", 52), fill=rgb((0.12, 0.08, 0.03)), anchor="mm")
    for k in range(4):
        x = 80 + k * 30
        d.rounded_rectangle([x, 40, x + 20, 100], 8, fill=rgb((0.8, 0.6, 0.25)), outline=rgb((0.3, 0.2, 0.05)), width=3)


def note(d):
    d.polygon([(56, 30), (200, 40), (196, 226), (50, 216)], fill=rgb((0.85, 0.82, 0.7)), outline=rgb((0.4, 0.38, 0.3)))
    for k in range(6):
        d.line([(72, 70 + k * 24), (180, 74 + k * 24)], fill=rgb((0.3, 0.3, 0.4)), width=3)
    d.text((128, 190), "7 3 5 ?", font=C.font("DejaVuSerif-Italic.ttf", 30), fill=rgb((0.15, 0.1, 0.3)), anchor="mm")


def photo(d):
    d.rectangle([40, 40, 216, 216], fill=rgb((0.85, 0.82, 0.75)), outline=rgb((0.3, 0.3, 0.28)))
    d.rectangle([56, 56, 200, 180], fill=rgb((0.3, 0.28, 0.25)))
    d.ellipse([108, 76, 148, 120], fill=rgb((0.6, 0.55, 0.48)))
    d.polygon([(96, 180), (160, 180), (150, 120), (106, 120)], fill=rgb((0.7, 0.68, 0.62)))


def valve(d):
    d.ellipse([40, 40, 216, 216], outline=rgb((0.55, 0.1, 0.06)), width=20)
    d.line([(128, 50), (128, 206)], fill=rgb((0.55, 0.1, 0.06)), width=16)
    d.line([(50, 128), (206, 128)], fill=rgb((0.55, 0.1, 0.06)), width=16)
    d.ellipse([104, 104, 152, 152], fill=rgb((0.4, 0.4, 0.4)))


def candle_icon(d):
    d.rectangle([100, 90, 156, 220], fill=rgb((0.85, 0.8, 0.66)), outline=rgb((0.4, 0.35, 0.25)), width=4)
    d.line([(128, 90), (128, 72)], fill=rgb((0.1, 0.1, 0.1)), width=4)


def matches(d):
    d.rectangle([50, 110, 206, 200], fill=rgb((0.6, 0.15, 0.08)), outline=rgb((0.2, 0.05, 0.02)), width=5)
    d.rectangle([70, 130, 186, 180], fill=rgb((0.85, 0.75, 0.5)))
    for k in range(3):
        d.line([(90 + k * 30, 110), (100 + k * 30, 50)], fill=rgb((0.8, 0.7, 0.5)), width=6)
        d.ellipse([94 + k * 30, 40, 110 + k * 30, 58], fill=rgb((0.55, 0.08, 0.05)))


def candle_lit(d):
    candle_icon(d)
    d.ellipse([112, 28, 144, 78], fill=rgb((1.0, 0.75, 0.3)))
    d.ellipse([120, 44, 136, 74], fill=rgb((1.0, 0.95, 0.8)))


def locket(d):
    d.line([(128, 20), (90, 70), (128, 110), (166, 70), (128, 20)], fill=rgb((0.75, 0.6, 0.3)), width=5)
    d.ellipse([84, 106, 172, 210], fill=rgb((0.78, 0.6, 0.25)), outline=rgb((0.3, 0.2, 0.05)), width=6)
    d.ellipse([104, 130, 152, 186], outline=rgb((0.4, 0.28, 0.08)), width=4)


def crowbar(d):
    d.line([(50, 220), (190, 60)], fill=rgb((0.5, 0.08, 0.06)), width=16)
    d.arc([160, 26, 230, 96], 180, 330, fill=rgb((0.5, 0.08, 0.06)), width=16)
    d.line([(50, 220), (30, 214)], fill=rgb((0.5, 0.08, 0.06)), width=14)


def lever_handle(d):
    d.rounded_rectangle([60, 108, 200, 148], 18, fill=rgb((0.3, 0.3, 0.32)), outline=rgb((0.08, 0.08, 0.08)), width=5)
    d.ellipse([30, 96, 94, 160], fill=rgb((0.6, 0.1, 0.06)), outline=rgb((0.2, 0.02, 0.02)), width=5)


def recorder(d):
    d.rounded_rectangle([40, 70, 216, 200], 14, fill=rgb((0.18, 0.18, 0.2)), outline=rgb((0.05, 0.05, 0.05)), width=5)
    for x in (90, 166):
        d.ellipse([x - 30, 100, x + 30, 160], fill=rgb((0.35, 0.3, 0.25)), outline=rgb((0.1, 0.1, 0.1)), width=4)
        d.ellipse([x - 8, 122, x + 8, 138], fill=rgb((0.1, 0.1, 0.1)))
    d.rectangle([70, 170, 186, 186], fill=rgb((0.6, 0.1, 0.06)))


def pills(d):
    d.rounded_rectangle([80, 60, 176, 220], 16, fill=rgb((0.55, 0.32, 0.1, ), 230), outline=rgb((0.2, 0.1, 0.03)), width=5)
    d.rectangle([74, 40, 182, 74], fill=rgb((0.85, 0.85, 0.8)), outline=rgb((0.3, 0.3, 0.3)), width=4)
    d.rectangle([92, 110, 164, 170], fill=rgb((0.9, 0.88, 0.8)))


ICONS = [
    ("menu", menu), ("flashlight", flashlight), ("key_brass", key_brass), ("key_iron", key_iron),
    ("fuse", fuse), ("wire", wire), ("fuse_fixed", fuse_fixed), ("musicbox", musicbox), ("crank", crank),
    ("musicbox_wound", musicbox_wound), ("drawing", drawing), ("gun", gun), ("ammo", ammo), ("note", note),
    ("photo", photo), ("valve", valve), ("candle", candle_icon), ("matches", matches), ("candle_lit", candle_lit),
    ("locket", locket), ("crowbar", crowbar), ("lever_handle", lever_handle), ("recorder", recorder),
    ("pills", pills),
]


def icon_rgba(index):
    """One icon as a float RGBA array 128 x 128: the drawing, lit from above, with a dark halo for contrast."""
    im, d = canvas()
    ICONS[index][1](d)
    im = shade_v(im)
    a = np.asarray(im, np.float32) / 255
    halo = C.blur(a[..., 3], 6) * 0.8
    out = np.zeros_like(a)
    out[..., 3] = np.maximum(a[..., 3], halo)
    out[..., :3] = a[..., :3] * a[..., 3:4] / np.maximum(out[..., 3:4], 1e-6)
    small = out.reshape(128, 2, 128, 2, 4)
    pre = np.concatenate([small[..., :3] * small[..., 3:4], small[..., 3:4]], axis=-1).mean(axis=(1, 3))
    res = np.dstack([pre[..., :3] / np.maximum(pre[..., 3:4], 1e-6), pre[..., 3]])
    return C.grain(res.astype(np.float32), 0.02, 500 + index)


def prop_rgba(index, scale=0.7, tint=(0.7, 0.72, 0.72)):
    """A world prop: the icon's drawing shrunk, dimmed to room light, cropped, on a soft contact shadow."""
    im, d = canvas()
    ICONS[index][1](d)
    im = shade_v(im, 1.0, 0.5)
    size = int(S * scale)
    a = np.asarray(im.resize((size, size), Image.LANCZOS), np.float32) / 255
    ys, xs = np.nonzero(a[..., 3] > 0.02)
    a = a[max(0, ys.min() - 4):ys.max() + 1, max(0, xs.min() - 12):xs.max() + 13]
    oh, ow = a.shape[:2]
    h = oh + 16
    out = np.zeros((h, ow, 4), np.float32)
    shadow = C.ellipse_mask(h, ow, ow / 2, oh - 2, ow * 0.48, 9, soft=8) * 0.65
    alpha = np.zeros((h, ow), np.float32)
    alpha[:oh] = a[..., 3]
    rgb_ = np.zeros((h, ow, 3), np.float32)
    rgb_[:oh] = a[..., :3] * np.asarray(tint, np.float32)
    out[..., :3] = rgb_ * alpha[..., None]
    out[..., 3] = alpha + shadow * (1 - alpha)
    out[..., :3] = out[..., :3] / np.maximum(out[..., 3:4], 1e-6)
    return C.grain(out, 0.025, 700 + index)
