"""The 1920 x 1080 room pictures, one function per story room.

Run: /usr/bin/python3 rooms.py [room ...]   (no argument: every room)
Each room also writes a note with the screen rectangles of its focal objects (for hotspots).
"""
import sys

import numpy as np

import common as C
import room3d as R
import scenery as S
from glyphs import draw_symbol_decal

ROOMS = {}


def room(fn):
    ROOMS[fn.__name__] = fn
    return fn


def write(name, rm, img, extra=""):
    C.save_picture(f"bg_{name}", img, jpeg=True, note=f"room picture of \"{name}\"", folder="rooms")
    lines = [f"- `{n}`: x {x0}–{x1}, y {y0}–{y1}" for n, x0, y0, x1, y1 in rm.notes]
    C.save_note(f"room_{name}", "\n".join(lines) + ("\n" + extra if extra else ""))


def tiled_corridor_mats(rm, seed, wall=(0.42, 0.48, 0.44), floor=(0.30, 0.29, 0.25)):
    lower = R.mat_tiles((0.34, 0.45, 0.42), (0.12, 0.13, 0.12), 0.15, seed, dirt=0.6)
    upper = R.mat_plaster(wall, seed + 1)
    rm.mats["left"] = R.mat_split(lower, upper, 1.2)
    rm.mats["right"] = R.mat_split(R.mat_tiles((0.34, 0.45, 0.42), (0.12, 0.13, 0.12), 0.15, seed + 2,
                                               dirt=0.6), R.mat_plaster(wall, seed + 3), 1.2)
    rm.mats["floor"] = R.mat_tiles(floor, (0.08, 0.08, 0.07), 0.4, seed + 4, dirt=0.7)
    rm.mats["ceiling"] = R.mat_plaster((0.3, 0.32, 0.3), seed + 5, stain=0.7)
    rm.mats["back"] = R.mat_plaster(wall, seed + 6)


@room
def corridor():
    rm = R.Room((-1.6, 1.6, 3.0, 22.0), eye=(0, 1.6, 0), f=1000, seed=101)
    tiled_corridor_mats(rm, 101)
    rm.fog = (np.array([0.004, 0.007, 0.008], np.float32), 15.0)
    rm.ambient = np.array([0.05, 0.06, 0.065], np.float32)
    rm.haze = 0.010
    S.bulb(rm, 1.2, 2.55, 7.6, power=0.5, r=0.05)
    rm.light((-0.8, 1.2, 4.8), (0.5, 0.7, 0.7), 0.25, haze=0)
    S.tube_light(rm, 0, 3.5, on=1.0, power=1.3)
    S.tube_light(rm, 0, 9.0, on=0.25, power=1.0)
    S.tube_light(rm, 0, 15.0, on=0.7, power=1.2)
    # far end: double door to the stairwell and a green exit sign
    S.door(rm, "back", -0.7, 0.0, 2.2, (0.2, 0.24, 0.22), name="stairwell door (far end)")
    S.door(rm, "back", 0.0, 0.7, 2.2, (0.2, 0.24, 0.22))
    S.quad_on(rm, "back", -0.35, 0.35, 2.4, 2.62, (0, 0, 0), inset=0.02,
              decal=S.sign_decal("EXIT", bg=(0.02, 0.25, 0.08)), emissive=(0.02, 0.35, 0.08), tex=0)
    rm.light((0, 2.5, 21.5), (0.2, 1.0, 0.4), 0.25)
    # left: the ward door; right: the office door with its lock
    S.door(rm, "left", 4.2, 5.4, 2.2, (0.28, 0.3, 0.26), name="ward door (left)")
    S.door(rm, "right", 7.0, 8.2, 2.2, (0.3, 0.2, 0.12), window=False, name="office door (right)")
    S.quad_on(rm, "right", 7.0, 8.2, 2.3, 2.5, (0, 0, 0), decal=S.sign_decal("OFFICE", bg=(0.12, 0.1, 0.08),
              fg=(0.7, 0.65, 0.5)), tex=0)
    # notice board with a child's drawing on the left wall near the camera
    S.quad_on(rm, "left", 2.0, 3.2, 1.2, 2.0, (0.3, 0.22, 0.13), tex=0.5)
    S.quad_on(rm, "left", 2.15, 2.55, 1.35, 1.9, (0, 0, 0), inset=0.01,
              decal=S.paper_decal(["NO RUNNING", "IN THE", "HALLS"], 200, 260, seed=3, size=22), tex=0)
    S.quad_on(rm, "left", 2.65, 3.1, 1.3, 1.85, (0, 0, 0), inset=0.01,
              decal=S.paper_decal(["Visiting", "hours", "suspended"], 200, 240, seed=4, size=20), tex=0)
    rm.note_box("notice board (left wall)", S.wall_quad(rm, "left", 2.0, 3.2, 1.2, 2.0))
    # gurney on the right with a sheet (the flashlight lies here)
    S.table(rm, 0.65, 1.45, 2.6, 4.4, h=0.85, color=(0.35, 0.36, 0.35))
    rm.box(0.6, 1.5, 0.85, 0.92, 2.5, 4.5, (0.55, 0.55, 0.5), tex=0.6)
    rm.note_box("gurney (flashlight spot)", [(x, y, z) for x in (0.6, 1.5) for y in (0, 0.95) for z in (2.5, 4.5)])
    # wheelchair silhouette further down on the left
    rm.box(-1.35, -0.8, 0.45, 0.5, 10.0, 10.55, (0.1, 0.1, 0.1))
    rm.box(-1.35, -0.8, 0.5, 1.1, 10.5, 10.55, (0.12, 0.1, 0.1))
    rm.box(-1.4, -1.36, 0.0, 0.7, 10.0, 10.6, (0.15, 0.15, 0.15), tex=0)
    rm.box(-0.79, -0.75, 0.0, 0.7, 10.0, 10.6, (0.15, 0.15, 0.15), tex=0)
    rm.note_box("wheelchair", [(x, y, z) for x in (-1.4, -0.75) for y in (0, 1.1) for z in (10.0, 10.6)])
    # pipes along the ceiling edge
    S.pipe(rm, [np.array([1.45, 2.85, 0.5]), np.array([1.45, 2.85, 21.9])], 0.05)
    S.pipe(rm, [np.array([1.3, 2.9, 0.5]), np.array([1.3, 2.9, 21.9])], 0.03, (0.2, 0.2, 0.2))
    img = rm.render()
    img = R.finish(img, 1101, exposure=1.5)
    write("corridor", rm, img)



@room
def ward():
    rm = R.Room((-3.6, 3.6, 3.4, 9.0), eye=(0, 1.55, 0), f=950, seed=202)
    rm.mats["left"] = R.mat_split(R.mat_plaster((0.32, 0.36, 0.34), 203), R.mat_plaster((0.5, 0.5, 0.44), 204), 1.1)
    rm.mats["right"] = R.mat_split(R.mat_plaster((0.32, 0.36, 0.34), 205), R.mat_plaster((0.5, 0.5, 0.44), 206), 1.1)
    rm.mats["back"] = R.mat_split(R.mat_plaster((0.32, 0.36, 0.34), 207), R.mat_plaster((0.5, 0.5, 0.44), 208), 1.1)
    rm.mats["floor"] = R.mat_planks((0.3, 0.2, 0.12), 0.14, 209)
    rm.mats["ceiling"] = R.mat_plaster((0.35, 0.35, 0.32), 210, stain=0.8)
    rm.ambient = np.array([0.05, 0.06, 0.08], np.float32)
    rm.fog = (np.array([0.006, 0.008, 0.012], np.float32), 16.0)
    rm.haze = 0.012
    for x0, x1 in ((-3.0, -1.7), (1.7, 3.0)):
        S.window(rm, "back", x0, x1, 1.2, 2.9, sky=(0.16, 0.24, 0.36), glow=1.2)
        rm.light(((x0 + x1) / 2, 2.0, 8.3), (0.45, 0.6, 0.9), 1.1)
    rm.note_box("left window", S.wall_quad(rm, "back", -3.0, -1.7, 1.2, 2.9))
    rm.note_box("right window", S.wall_quad(rm, "back", 1.7, 3.0, 1.2, 2.9))
    # a child's drawing of four symbols between the windows (the chapel code)
    pic = np.ones((300, 560, 3), np.float32) * np.array([0.78, 0.74, 0.62], np.float32)
    for k, sym in enumerate((0, 1, 3, 8)):
        d = draw_symbol_decal(sym, 120, stone=(0.78, 0.74, 0.62), chalk=(0.45, 0.08, 0.06), seed=7, width_frac=0.1)
        pic[90:210, 20 + k * 135:140 + k * 135] = d
    S.quad_on(rm, "back", -1.1, 1.1, 1.35, 2.5, (0, 0, 0), decal=pic, tex=0.15)
    rm.note_box("child's drawing (four symbols)", S.wall_quad(rm, "back", -1.1, 1.1, 1.35, 2.5))
    rm.light((0, 2.0, 7.0), (0.9, 0.8, 0.7), 0.35, haze=0.2)
    # beds along both walls, head to the wall
    for i, z in enumerate((2.4, 4.6, 6.8)):
        S.bed(rm, -3.55, z, length=0.9, width=1.9, name=f"left bed {i + 1}" if i < 2 else None, rumpled=0.2 * i,
              head="x0", seed=2 * i)
        S.bed(rm, 1.65, z, length=0.9, width=1.9, name=f"right bed {i + 1}" if i < 2 else None, head="x1",
              seed=2 * i + 1)
    # nightstand with a candle by the second right bed (the music box stands here)
    S.cabinet(rm, 1.75, 2.25, 3.6, 4.0, 0.65, color=(0.28, 0.2, 0.12), drawers=1, name="nightstand (music box spot)")
    S.candle(rm, 2.1, 0.65, 3.8, power=0.9)
    # rocking horse in the aisle
    S.rocking_horse(rm, -0.05, 5.0)
    rm.note_box("rocking horse", [(x, y, 5.0) for x in (-0.5, 0.45) for y in (0, 1.05)])
    img = R.finish(rm.render(), 2202, exposure=2.3, grade=(0.8, 0.95, 1.15))
    write("ward", rm, img)


@room
def washroom():
    rm = R.Room((-2.3, 2.3, 2.9, 5.6), eye=(0, 1.6, 0), f=950, seed=303)
    white = R.mat_tiles((0.62, 0.64, 0.6), (0.25, 0.25, 0.22), 0.15, 304, dirt=0.75)
    rm.mats["left"] = white
    rm.mats["right"] = R.mat_tiles((0.62, 0.64, 0.6), (0.25, 0.25, 0.22), 0.15, 305, dirt=0.75)
    rm.mats["back"] = R.mat_tiles((0.62, 0.64, 0.6), (0.25, 0.25, 0.22), 0.15, 306, dirt=0.8)
    rm.mats["floor"] = R.mat_tiles((0.3, 0.32, 0.3), (0.1, 0.1, 0.1), 0.1, 307, dirt=0.8)
    rm.mats["ceiling"] = R.mat_plaster((0.4, 0.4, 0.38), 308, stain=0.9)
    rm.ambient = np.array([0.09, 0.09, 0.09], np.float32)
    rm.fog = (np.array([0.01, 0.01, 0.01], np.float32), 30.0)
    rm.light((0, 2.4, 1.0), (0.9, 0.9, 0.85), 1.3, haze=0)
    rm.light((0.5, 1.7, 4.0), (0.8, 0.85, 0.8), 0.8, haze=0)
    # mirror over three sinks on the back wall
    # an old mirror, its silver rotted black in blooms from the edges and the top left
    # a bevelled nickel rim catches the light round the dark glass
    S.quad_on(rm, "back", -1.53, 1.53, 1.12, 2.18, (0.3, 0.31, 0.3), tex=0.3, spec=0.8, shine=60)
    S.quad_on(rm, "back", -1.5, 1.5, 1.15, 2.15, (0, 0, 0), inset=0.006, decal=S.foxed_mirror_decal(200, 600, 309), tex=0.05,
              spec=1.1, shine=400)
    rm.note_box("mirror", S.wall_quad(rm, "back", -1.5, 1.5, 1.15, 2.15))
    for i, x in enumerate((-1.0, 0.0, 1.0)):
        rm.box(x - 0.3, x + 0.3, 0.78, 0.92, 5.1, 5.59, (0.75, 0.75, 0.7), tex=0.3)
        rm.box(x - 0.05, x + 0.05, 0.0, 0.78, 5.3, 5.59, (0.6, 0.6, 0.56), tex=0.2)
        rm.box(x - 0.02, x + 0.02, 0.92, 1.05, 5.45, 5.5, (0.5, 0.5, 0.5), tex=0)
    rm.note_box("sinks", [(x, y, z) for x in (-1.3, 1.3) for y in (0.0, 0.92) for z in (5.1, 5.6)])
    # lockers on the right wall
    for i in range(5):
        z0 = 1.6 + i * 0.55
        rm.box(1.85, 2.3, 0.0, 1.9, z0, z0 + 0.52, (0.22, 0.3, 0.34), tex=0.35)
        for k in range(4):
            rm.box(1.84, 1.85, 1.5 + k * 0.06, 1.53 + k * 0.06, z0 + 0.12, z0 + 0.4, (0.05, 0.06, 0.07), tex=0)
    rm.note_box("lockers", [(x, y, z) for x in (1.85, 2.3) for y in (0, 1.9) for z in (1.6, 4.35)])
    rm.note_box("third locker (ammunition)", [(1.85, y, z) for y in (0, 1.9) for z in (2.7, 3.22)])
    # stall doors on the left
    for i in range(3):
        z0 = 1.8 + i * 1.1
        rm.box(-1.2, -1.15, 0.15, 2.0, z0, z0 + 1.0, (0.35, 0.28, 0.2), tex=0.5)
    rm.note_box("stalls", [(x, y, z) for x in (-2.3, -1.15) for y in (0, 2.0) for z in (1.8, 5.1)])
    # a wet stain on the floor
    def puddle(img):
        m = C.ellipse_mask(R.H, R.W, 900, 900, 380, 90, soft=60) * 0.5
        img *= (1 - 0.5 * m[..., None])
    rm.overlays.append(puddle)
    img = R.finish(rm.render(), 3303, exposure=1.5, grade=(0.9, 1.0, 0.95), vig=0.5)
    write("washroom", rm, img, "Dark room: painted as the flashlight shows it.")


@room
def office():
    rm = R.Room((-2.6, 2.6, 2.8, 5.0), eye=(0, 1.55, 0), f=950, seed=404)
    rm.mats["left"] = R.mat_planks((0.25, 0.17, 0.1), 0.3, 405)
    rm.mats["right"] = R.mat_plaster((0.42, 0.36, 0.28), 406)
    rm.mats["back"] = R.mat_plaster((0.42, 0.36, 0.28), 407)
    rm.mats["floor"] = R.mat_planks((0.24, 0.14, 0.08), 0.12, 408)
    rm.mats["ceiling"] = R.mat_plaster((0.36, 0.33, 0.28), 409, stain=0.6)
    rm.ambient = np.array([0.05, 0.045, 0.04], np.float32)
    rm.fog = (np.array([0.01, 0.008, 0.006], np.float32), 30.0)
    rm.haze = 0.006
    # window with blinds behind the desk
    S.window(rm, "back", -0.9, 0.9, 1.1, 2.4, sky=(0.08, 0.11, 0.16), bars=0, name="window")
    for k in range(12):
        y = 1.12 + k * 0.108
        S.quad_on(rm, "back", -0.88, 0.88, y, y + 0.06, (0.35, 0.33, 0.28), inset=0.03, tex=0.2)
    # desk with a green-shaded lamp
    rm.box(-1.2, 1.2, 0.72, 0.78, 3.2, 4.0, (0.3, 0.16, 0.08), tex=0.45, name="desk")
    rm.box(-1.15, -0.55, 0.0, 0.72, 3.25, 3.95, (0.26, 0.14, 0.07), tex=0.4)
    rm.box(0.55, 1.15, 0.0, 0.72, 3.25, 3.95, (0.26, 0.14, 0.07), tex=0.4)
    rm.poly([(0.6, 0.6, 3.24), (1.1, 0.6, 3.24), (1.1, 0.4, 3.24), (0.6, 0.4, 3.24)], (0.22, 0.12, 0.06), tex=0.3)
    rm.box(0.8, 0.9, 0.64, 0.67, 3.2, 3.23, (0.6, 0.5, 0.3), tex=0)
    rm.note_box("desk drawer (gun)", [(x, y, 3.24) for x in (0.6, 1.1) for y in (0.4, 0.6)])
    rm.box(-0.85, -0.55, 0.78, 0.8, 3.3, 3.5, (0.2, 0.2, 0.2), tex=0)
    rm.box(-0.72, -0.68, 0.8, 1.15, 3.38, 3.42, (0.25, 0.25, 0.2), tex=0)
    rm.poly([(-0.9, 1.25, 3.3), (-0.5, 1.25, 3.3), (-0.58, 1.12, 3.4), (-0.82, 1.12, 3.4)], (0.05, 0.25, 0.1),
            tex=0.1, cull=False)
    rm.light((-0.7, 1.0, 3.4), (1.0, 0.72, 0.4), 0.9)
    # papers on the desk (the keypad code lies here)
    rm.poly([(-0.3, 0.785, 3.35), (0.2, 0.785, 3.3), (0.25, 0.785, 3.65), (-0.25, 0.785, 3.7)], (0.75, 0.7, 0.58),
            tex=0.2, cull=False)
    rm.note_box("papers on the desk (code note)", [(-0.3, 0.78, 3.3), (0.25, 0.78, 3.7), (0.25, 0.85, 3.3)])
    # chair
    rm.box(1.3, 1.8, 0.45, 0.5, 2.7, 3.15, (0.2, 0.1, 0.06))
    rm.box(1.75, 1.8, 0.5, 1.05, 2.7, 3.15, (0.22, 0.11, 0.06))
    for lx in (1.3, 1.76):
        for lz in (2.7, 3.11):
            rm.box(lx, lx + 0.04, 0.0, 0.45, lz, lz + 0.04, (0.15, 0.08, 0.05), tex=0)
    # filing cabinets on the right
    S.cabinet(rm, 1.9, 2.55, 1.6, 2.2, 1.35, color=(0.3, 0.32, 0.3), drawers=4, name="filing cabinet")
    S.cabinet(rm, 1.9, 2.55, 2.3, 2.9, 1.35, color=(0.3, 0.32, 0.3), drawers=4)
    # bookshelf on the left
    rm.box(-2.6, -2.55, 0.0, 2.2, 1.5, 3.2, (0.18, 0.1, 0.06), tex=0.3, name="bookshelf")
    for zz in (1.5, 3.15):
        rm.box(-2.6, -2.22, 0.0, 2.2, zz, zz + 0.05, (0.2, 0.12, 0.07), tex=0.3)
    for shelf in range(6):
        rm.box(-2.6, -2.22, 0.06 + shelf * 0.42, 0.1 + shelf * 0.42, 1.5, 3.2, (0.22, 0.13, 0.07), tex=0.3)
    r = C.rng(9)
    for shelf in range(5):
        y0 = 0.1 + shelf * 0.42
        z = 1.55
        while z < 3.1:
            wdt = 0.04 + 0.05 * r.random()
            hh = 0.25 + 0.1 * r.random()
            col = np.array([0.3, 0.08, 0.06]) * (0.5 + r.random()) if r.random() < 0.5 else \
                np.array([0.15, 0.2, 0.15]) * (0.5 + r.random())
            rm.box(-2.55, -2.26, y0, y0 + min(hh, 0.36), z, z + wdt, col, tex=0.2)
            z += wdt + 0.01
    # a framed photograph on the right wall
    photo = np.ones((200, 160, 3), np.float32) * 0.5
    photo *= C.value_noise(200, 160, 30, 5, 3)[..., None] * 0.6 + 0.3
    photo[40:150, 50:110] *= 0.3
    S.quad_on(rm, "right", 3.4, 3.9, 1.4, 2.0, (0.15, 0.1, 0.05), tex=0.2)
    S.quad_on(rm, "right", 3.45, 3.85, 1.45, 1.95, (0, 0, 0), decal=photo, inset=0.01, tex=0.1)
    rm.note_box("photograph", S.wall_quad(rm, "right", 3.4, 3.9, 1.4, 2.0))
    img = R.finish(rm.render(), 4404, exposure=2.1, grade=(1.05, 0.95, 0.8))
    write("office", rm, img)


@room
def stairwell():
    rm = R.Room((-2.2, 2.0, 4.5, 2.4), eye=(0.0, 1.6, 0), f=950, seed=505)
    conc = R.mat_concrete((0.36, 0.36, 0.33), 506)
    rm.mats["left"] = R.mat_concrete((0.36, 0.36, 0.33), 507)
    rm.mats["right"] = R.mat_split(R.mat_concrete((0.25, 0.3, 0.28), 508), R.mat_concrete((0.36, 0.36, 0.33), 509), 1.0)
    rm.mats["back"] = conc
    rm.mats["floor"] = R.mat_concrete((0.26, 0.25, 0.22), 510)
    rm.mats["ceiling"] = R.mat_concrete((0.2, 0.2, 0.2), 511)
    rm.ambient = np.array([0.05, 0.05, 0.05], np.float32)
    rm.fog = (np.array([0.01, 0.01, 0.01], np.float32), 30.0)
    # steel security door straight ahead with hazard stripes
    S.quad_on(rm, "back", -1.5, -0.1, 0.0, 2.3, (0.06, 0.06, 0.06), tex=0.2)
    S.quad_on(rm, "back", -1.4, -0.2, 0.0, 2.2, (0.3, 0.32, 0.33), inset=0.01, tex=0.5, spec=1.0)
    stripes = np.zeros((60, 600, 3), np.float32)
    xx = np.arange(600)[None, :] + np.arange(60)[:, None]
    stripes[((xx // 40) % 2) == 0] = (0.75, 0.55, 0.05)
    stripes[((xx // 40) % 2) == 1] = (0.04, 0.04, 0.04)
    S.quad_on(rm, "back", -1.4, -0.2, 0.9, 1.05, (0, 0, 0), decal=stripes, inset=0.015, tex=0.3)
    S.quad_on(rm, "back", -1.1, -0.5, 1.6, 1.9, (0, 0, 0), decal=S.sign_decal("NO ENTRY", 300, 120,
              fg=(0.1, 0.1, 0.1), bg=(0.75, 0.7, 0.6), size=44), inset=0.015, tex=0.2)
    rm.note_box("security door (to the cellar)", S.wall_quad(rm, "back", -1.4, -0.2, 0.0, 2.2))
    # caged lamp above the door
    S.bulb(rm, -0.8, 2.6, 2.3, power=0.9, cord=False, r=0.06)
    # the keypad mount: a dark steel plate on the back wall to the right of the door
    S.quad_on(rm, "back", 0.15, 0.75, 1.15, 1.6, (0.1, 0.1, 0.1), tex=0.3, spec=0.8)
    rm.note_box("keypad plate (place the keypad here)", S.wall_quad(rm, "back", 0.15, 0.75, 1.15, 1.6))
    # red alarm bell on the right wall
    S.quad_on(rm, "right", 1.0, 1.3, 2.4, 2.7, (0.5, 0.04, 0.03), tex=0.3, spec=2.0)
    rm.note_box("alarm bell", S.wall_quad(rm, "right", 1.0, 1.3, 2.4, 2.7))
    # stairs up along the left wall with a rail
    for i in range(8):
        y = 0.18 * (i + 1)
        rm.box(-2.2, -1.65, 0.0, y, 0.9 + 0.18 * i, 1.08 + 0.18 * i, (0.32, 0.31, 0.28), tex=0.5,
               top=(0.38, 0.37, 0.33))
    rm.box(-1.68, -1.64, 0.9, 2.45, 2.3, 2.34, (0.35, 0.1, 0.05), tex=0.1)
    rm.note_box("stairs up (to the chapel)", [(x, y, z) for x in (-2.2, -1.65) for y in (0, 1.5) for z in (0.9, 2.4)])
    rm.light((-1.9, 3.6, 2.0), (0.6, 0.7, 0.75), 0.5)
    img = R.finish(rm.render(), 5505, exposure=1.5, grade=(0.95, 0.95, 0.9))
    write("stairwell", rm, img, "The digit keypad (`oKeypad`) goes on the steel plate right of the door; "
          "its housing sprite `spr_keypad` has its origin on key 1.")


@room
def cellar():
    rm = R.Room((-3.2, 3.2, 2.7, 13.0), eye=(0, 1.6, 0), f=950, seed=606)
    rm.mats["left"] = R.mat_split(R.mat_concrete((0.16, 0.18, 0.15), 607), R.mat_concrete((0.3, 0.3, 0.27), 608), 0.5)
    rm.mats["right"] = R.mat_split(R.mat_concrete((0.16, 0.18, 0.15), 609), R.mat_concrete((0.3, 0.3, 0.27), 610), 0.5)
    rm.mats["back"] = R.mat_concrete((0.3, 0.3, 0.27), 611)
    rm.mats["ceiling"] = R.mat_concrete((0.18, 0.18, 0.17), 612)

    def water(a, b):
        # black, silty water: it shows what it mirrors and little of its own
        n = R.fbm(a * 2.5, b * 0.8, 613, 3)
        return np.stack([0.02 + 0.015 * n, 0.03 + 0.02 * n, 0.032 + 0.02 * n], 1).astype(np.float32)
    rm.mats["floor"] = water
    rm.ambient = np.array([0.04, 0.05, 0.05], np.float32)
    rm.fog = (np.array([0.006, 0.01, 0.01], np.float32), 12.0)
    rm.haze = 0.014
    for z in (3.0, 8.0):
        S.bulb(rm, 0.0, 2.35, z, color=(1.0, 0.7, 0.4), power=1.1, r=0.05)
    for x in (-1.6, 1.6):
        for z in (4.5, 9.0):
            rm.box(x - 0.25, x + 0.25, 0.0, 2.7, z - 0.25, z + 0.25, (0.3, 0.3, 0.27), tex=0.5)
    rm.note_box("near right pillar (lever spot)", [(x, y, 4.25) for x in (1.35, 1.85) for y in (0.8, 1.8)])
    S.pipe(rm, [np.array([-2.9, 2.4, 0.5]), np.array([-2.9, 2.4, 12.9])], 0.09, (0.25, 0.16, 0.1))
    S.pipe(rm, [np.array([2.9, 2.2, 0.5]), np.array([2.9, 2.2, 12.9])], 0.12, (0.2, 0.18, 0.15))
    # the boiler room door at the far end, lit orange from inside
    S.door(rm, "back", -0.6, 0.6, 2.1, (0.2, 0.1, 0.05), open_dark=True, name="boiler room doorway")
    rm.light((0, 1.1, 13.6), (1.0, 0.45, 0.15), 2.5)
    S.quad_on(rm, "back", -0.55, 0.55, 0.0, 2.0, (0, 0, 0), inset=0.012, emissive=(0.35, 0.12, 0.03), tex=0)
    rm.note_rect("left wall (worms come out here)", 0, 250, 420, 900)
    rm.note_rect("right wall (worms come out here)", 1500, 250, 1920, 900)
    rm.note_rect("water (worms rise from the floor)", 600, 700, 1320, 1080)

    bulbs = [(0.0, 2.35, z) for z in (3.0, 8.0)]

    def flood(img):
        # the flooded floor mirrors the bulbs, the pillars and the boiler room's glow
        v, u = np.mgrid[0:R.H, 0:R.W].astype(np.float32)
        hgt = rm.eye[1] - (v - rm.cy) / rm.f * rm.depth
        surface = (np.abs(hgt) < 0.02) & (v > rm.cy)
        img *= np.where(surface, 0.3, 1.0)[..., None]
        R.mirror_water(rm, img, level=0.0, strength=0.9, seed=614, wet=0.35)
        # each bulb's light broken by the ripples into a path of glints running from its reflection
        # toward the camera (the near bulb's reflection itself lies under the bottom of the frame)
        dashes = R.smoothstep(0.6, 0.78, R.fbm(u * 0.035, v * 0.32, 615, 3))
        glints = np.zeros_like(u)
        for bx, by, bz in bulbs:
            x = rm.cx + rm.f * (bx - rm.eye[0]) / bz
            y = rm.cy + rm.f * (by + rm.eye[1]) / bz
            width = np.maximum(6 + (v - rm.cy) * 0.22, 6)
            across = np.exp(-((u - x) / width) ** 2)
            along = np.exp(-((v - y) / np.maximum(110 + (v - rm.cy) * 0.5, 40)) ** 2)
            glints += across * along * (1.6 / (1 + bz * 0.25))
        glints *= surface * (0.25 + 0.75 * dashes)
        amber = np.asarray((1.0, 0.68, 0.36), np.float32)
        img += (glints * 0.55)[..., None] * amber
        # a faint sheen of the bulbs' light on the surface along the middle, where it reflects toward us
        sheen = np.exp(-((u - rm.cx) / (140 + (v - rm.cy) * 0.9)) ** 2) * R.smoothstep(rm.cy, rm.cy + 160, v)
        sheen *= surface * (0.6 + 0.4 * R.fbm(u * 0.01, v * 0.06, 616, 3))
        img += (sheen * 0.025)[..., None] * amber
        # the thin bright line where the water meets the walls and the pillars
        contact = R.smoothstep(0.03, 0.005, hgt) * (hgt > 0.004) * (rm.depth < 12.0)
        img += (contact * 0.03)[..., None] * amber
        # rings spread where drops fall from the pipes and where something moves under the surface;
        # they catch the light they pass through
        r = C.rng(61)
        lum = img.mean(axis=2)
        for _ in range(28):
            x, y = r.uniform(200, 1700), r.uniform(640, 1060)
            s = (y - 560) / 500
            m = C.ellipse_mask(R.H, R.W, x, y, 60 * s + 6, 8 * s + 2, soft=2) - \
                C.ellipse_mask(R.H, R.W, x, y, 52 * s + 4, 6 * s + 1, soft=2)
            img += (np.clip(m, 0, 1) * (0.012 + 0.5 * lum) * surface)[..., None] * 0.5
    rm.overlays.append(flood)
    img = R.finish(rm.render(), 6606, exposure=1.6, grade=(0.9, 1.0, 1.0))
    write("cellar", rm, img)


@room
def boiler():
    rm = R.Room((-3.0, 3.0, 3.6, 5.5), eye=(0, 1.6, 0), f=950, seed=707)
    rm.mats["left"] = R.mat_plaster((0.3, 0.22, 0.16), 708, stain=0.7)
    rm.mats["right"] = R.mat_plaster((0.3, 0.22, 0.16), 709, stain=0.7)
    rm.mats["back"] = R.mat_tiles((0.3, 0.18, 0.12), (0.12, 0.08, 0.06), 0.25, 710, dirt=0.6, aspect=2.0)
    rm.mats["floor"] = R.mat_concrete((0.22, 0.2, 0.17), 711)
    rm.mats["ceiling"] = R.mat_concrete((0.15, 0.13, 0.12), 712)
    rm.ambient = np.array([0.05, 0.04, 0.035], np.float32)
    rm.fog = (np.array([0.012, 0.008, 0.005], np.float32), 20.0)
    rm.haze = 0.012
    # the boiler: a big riveted drum on the left with a glowing firebox
    S.cylinder(rm, -1.6, 3.9, 1.0, 0.0, 2.6, (0.3, 0.2, 0.14), sides=18, spec=0.6)
    rm.poly([(-1.9, 0.9, 2.88), (-1.3, 0.9, 2.88), (-1.3, 0.4, 2.88), (-1.9, 0.4, 2.88)], (0, 0, 0),
            emissive=(0.9, 0.28, 0.06), tex=0.4)
    for k in range(5):
        gx = -1.85 + k * 0.125
        rm.poly([(gx, 0.9, 2.87), (gx + 0.03, 0.9, 2.87), (gx + 0.03, 0.4, 2.87), (gx, 0.4, 2.87)], (0.05, 0.04, 0.03),
                tex=0)
    rm.light((-1.6, 0.7, 2.6), (1.0, 0.45, 0.15), 1.3)
    rm.note_box("boiler", [(x, y, 2.9) for x in (-2.6, -0.6) for y in (0, 2.6)])
    S.pipe(rm, [np.array([-1.6, 2.6, 3.9]), np.array([-1.6, 3.3, 3.9]), np.array([2.5, 3.3, 3.9])], 0.1)
    # the signal lamp on the back wall (oLight draws its glow over this housing)
    rm.box(0.35, 0.65, 2.35, 2.65, 5.4, 5.5, (0.1, 0.08, 0.07), tex=0.2)
    rm.note_box("signal lamp housing", [(x, y, 5.4) for x in (0.35, 0.65) for y in (2.35, 2.65)])
    # gauges on the back wall
    for i, x in enumerate((1.1, 1.5, 1.9)):
        S.cylinder(rm, x, 5.45, 0.13, 1.8, 1.81, (0.7, 0.66, 0.55), sides=14)
        rm.poly([(x - 0.1, 2.05, 5.44), (x + 0.1, 2.05, 5.44), (x + 0.1, 1.85, 5.44), (x - 0.1, 1.85, 5.44)],
                (0.75, 0.7, 0.58), tex=0.3)
    rm.note_box("gauges", [(x, y, 5.44) for x in (0.95, 2.05) for y in (1.8, 2.1)])
    # the signal console in the right foreground (spr_signalpanel is placed on its face)
    rm.box(0.5, 2.6, 0.0, 1.0, 2.2, 2.6, (0.18, 0.2, 0.18), tex=0.4, top=(0.22, 0.24, 0.22))
    rm.note_box("signal console", [(x, y, 2.2) for x in (0.5, 2.6) for y in (0.0, 1.0)])
    # the caretaker's cot and radio at the back right
    rm.box(1.6, 2.95, 0.3, 0.5, 3.8, 5.4, (0.3, 0.28, 0.2), tex=0.6)
    rm.box(2.3, 2.7, 0.5, 0.72, 4.9, 5.2, (0.25, 0.15, 0.08), tex=0.3)
    rm.note_box("caretaker's cot and radio", [(x, y, 3.8) for x in (1.6, 2.95) for y in (0.0, 0.72)])
    S.bulb(rm, 1.0, 2.9, 3.0, power=0.8, r=0.05)
    img = R.finish(rm.render(), 7707, exposure=1.55, grade=(1.1, 0.92, 0.75))
    write("boiler", rm, img, "The signal light (`oLight`) sits on the lamp housing; the panel sprite "
          "`spr_signalpanel` goes on the console's face (its origin is the panel's centre).")


@room
def chapel():
    rm = R.Room((-4.0, 4.0, 6.5, 13.0), eye=(0, 1.6, 0), f=900, cy=500, seed=808)
    stone = R.mat_tiles((0.34, 0.32, 0.29), (0.18, 0.17, 0.15), 0.45, 809, dirt=0.5, aspect=1.6)
    rm.mats["left"] = stone
    rm.mats["right"] = R.mat_tiles((0.34, 0.32, 0.29), (0.18, 0.17, 0.15), 0.45, 810, dirt=0.5, aspect=1.6)
    rm.mats["back"] = R.mat_tiles((0.34, 0.32, 0.29), (0.18, 0.17, 0.15), 0.45, 811, dirt=0.5, aspect=1.6)
    rm.mats["floor"] = R.mat_tiles((0.3, 0.26, 0.22), (0.1, 0.09, 0.08), 0.6, 812, dirt=0.6)
    rm.mats["ceiling"] = R.mat_planks((0.14, 0.09, 0.05), 0.3, 813)
    rm.ambient = np.array([0.04, 0.035, 0.05], np.float32)
    rm.fog = (np.array([0.008, 0.006, 0.012], np.float32), 22.0)
    rm.haze = 0.02
    # stained-glass window: a lancet of leaded glass, a rose over a cross, moonlight behind
    glass = S.stained_glass_decal(400, 240, 81)
    S.quad_on(rm, "back", -1.2, 1.2, 2.8, 6.0, (0.05, 0.05, 0.05), tex=0.2)
    S.quad_on(rm, "back", -1.0, 1.0, 3.0, 5.8, (0, 0, 0), decal=glass, inset=0.01, emissive=(0.0, 0.0, 0.0), tex=0.1)
    rm.light((0, 4.4, 12.0), (0.6, 0.25, 0.35), 3.0)
    rm.note_box("stained-glass window", S.wall_quad(rm, "back", -1.0, 1.0, 3.0, 5.8))
    # altar with candles, the reliquary panel on its front
    rm.box(-1.3, 1.3, 0.0, 1.05, 11.4, 12.2, (0.42, 0.4, 0.36), tex=0.4, name="altar (reliquary: click for the close-up)")
    rm.box(-1.4, 1.4, 1.05, 1.12, 11.3, 12.3, (0.5, 0.48, 0.42), tex=0.3)
    rm.poly([(-0.5, 0.9, 11.39), (0.5, 0.9, 11.39), (0.5, 0.2, 11.39), (-0.5, 0.2, 11.39)], (0.25, 0.22, 0.2), tex=0.4)
    for x in (-1.1, -0.8, 0.8, 1.1):
        S.candle(rm, x, 1.12, 11.7, power=0.35, h=0.25)
    rm.box(-0.04, 0.04, 1.12, 2.0, 11.95, 12.0, (0.45, 0.35, 0.15), tex=0)
    rm.box(-0.3, 0.3, 1.7, 1.76, 11.95, 12.0, (0.45, 0.35, 0.15), tex=0)
    # pews
    for i in range(5):
        z = 3.0 + i * 1.5
        for x0, x1 in ((-3.6, -0.8), (0.8, 3.6)):
            rm.box(x0, x1, 0.42, 0.48, z, z + 0.45, (0.22, 0.13, 0.07), tex=0.4)
            rm.box(x0, x1, 0.48, 1.0, z + 0.42, z + 0.5, (0.2, 0.12, 0.06), tex=0.4)
            rm.box(x0, x0 + 0.06, 0.0, 1.0, z, z + 0.5, (0.18, 0.1, 0.05), tex=0.2)
            rm.box(x1 - 0.06, x1, 0.0, 1.0, z, z + 0.5, (0.18, 0.1, 0.05), tex=0.2)
    # the low iron door to the crypt, right of the altar, under a candle bracket
    S.door(rm, "back", 2.3, 3.1, 1.9, (0.16, 0.15, 0.14), window=False, name="crypt door (right of the altar)")
    S.candle(rm, 2.7, 2.05, 12.9, power=0.5, h=0.2)
    rm.light((0, 2.2, 1.5), (0.5, 0.4, 0.45), 0.35, haze=0.2)
    img = R.finish(rm.render(), 8808, exposure=2.6, grade=(1.0, 0.88, 0.95))
    write("chapel", rm, img)


@room
def reliquary():
    """Close-up of the altar front: the stone panel with the nine carved symbols."""
    rm = R.Room((-1.2, 1.2, 2.0, 1.0), eye=(0, 1.0, 0), f=1000, seed=909)
    rm.mats["back"] = R.mat_tiles((0.38, 0.36, 0.32), (0.2, 0.19, 0.17), 0.5, 910, dirt=0.4, aspect=1.4)
    rm.mats["floor"] = R.mat_concrete((0.3, 0.28, 0.25), 911)
    rm.mats["left"] = R.mat_concrete((0.3, 0.28, 0.25), 912)
    rm.mats["right"] = R.mat_concrete((0.3, 0.28, 0.25), 913)
    rm.mats["ceiling"] = R.mat_concrete((0.3, 0.28, 0.25), 914)
    rm.ambient = np.array([0.07, 0.065, 0.06], np.float32)
    rm.light((-0.5, 1.6, 0.3), (1.0, 0.65, 0.35), 0.5)
    rm.light((0.6, 0.4, 0.4), (0.8, 0.55, 0.3), 0.25)
    img = rm.render()
    # keypad origin (x, y) = (kx, ky): symbol keys at columns kx-80, kx+54, kx+188 and rows ky, ky+145, ky+290;
    # the entered symbols show at (kx-420+200i, ky-210), i = 1..4
    kx, ky = 906, 470

    def carve(img):
        sz = 150
        for d in range(1, 10):
            r_, c_ = (d - 1) // 3, (d - 1) % 3
            x = kx + (-80, 54, 188)[c_]
            y = ky + (0, 145, 290)[r_]
            m = C.symbol_mask_cache(d - 1, sz) if hasattr(C, "symbol_mask_cache") else None
            from glyphs import symbol_mask
            m = symbol_mask(d - 1, sz, width_frac=0.06, seed=3)
            x0, y0 = int(x - sz / 2), int(y - sz / 2)
            sub = img[y0:y0 + sz, x0:x0 + sz]
            plate = C.ellipse_mask(sz, sz, sz / 2, sz / 2, 66, 66, soft=3)
            sub *= (1 - 0.25 * plate[..., None])
            sub *= (1 - 0.75 * m[..., None])
            sh = np.roll(np.roll(m, 2, 0), 2, 1)
            sub += 0.10 * np.clip(sh - m, 0, 1)[..., None]
        # the four sockets where entered symbols appear
        for i in range(1, 5):
            x, y = kx - 420 + 200 * i, ky - 210
            m = C.ellipse_mask(R.H, R.W, x, y, 78, 78, soft=3) - C.ellipse_mask(R.H, R.W, x, y, 70, 70, soft=3)
            img *= (1 - 0.6 * np.clip(m, 0, 1)[..., None])
            img *= (1 - 0.3 * C.ellipse_mask(R.H, R.W, x, y, 70, 70, soft=3)[..., None])
    carve(img)
    img = R.finish(img, 9909, exposure=1.6, grade=(1.0, 0.92, 0.85), vig=0.7)
    write("reliquary", rm, img, f"Symbol keypad (`oKeypad` with id \"symbol\") at x {kx}, y {ky}: the carved "
          "symbols sit exactly where its hidden keys spread to; the four round sockets above are where the "
          "entered symbols show.")



@room
def crypt():
    rm = R.Room((-3.0, 3.0, 3.4, 6.0), eye=(0, 1.6, 0), f=950, seed=1010)
    for k, side in enumerate(("left", "right", "back")):
        rm.mats[side] = R.mat_tiles((0.3, 0.27, 0.23), (0.14, 0.12, 0.1), 0.35, 1011 + k, dirt=0.6, aspect=1.8)
    rm.mats["floor"] = R.mat_concrete((0.24, 0.21, 0.18), 1014)
    rm.mats["ceiling"] = R.mat_concrete((0.16, 0.14, 0.12), 1015)
    rm.ambient = np.array([0.1, 0.085, 0.07], np.float32)
    rm.fog = (np.array([0.01, 0.008, 0.006], np.float32), 25.0)
    rm.light((0, 2.6, 1.5), (1.0, 0.85, 0.7), 1.2, haze=0)
    # two pillars with iron rings where the chains hang
    for x in (-1.2, 1.2):
        rm.box(x - 0.25, x + 0.25, 0, 3.4, 3.2, 3.7, (0.36, 0.33, 0.29), tex=0.5)
        rm.box(x - 0.05, x + 0.05, 2.15, 2.25, 3.15, 3.2, (0.12, 0.1, 0.08), tex=0)
    rm.note_box("left pillar ring (left chain anchor)", [(-1.2 + dx, 2.2 + dy, 3.2) for dx in (-0.05, 0.05) for dy in (-0.05, 0.05)])
    rm.note_box("right pillar (lever spot)", [(x, y, 3.2) for x in (0.95, 1.45) for y in (0.8, 1.6)])
    # a ring of candles on the floor and a dark stain where the girl hangs
    for k in range(9):
        a = k / 9 * 2 * np.pi
        S.candle(rm, 0.9 * np.cos(a), 0.0, 3.0 + 0.6 * np.sin(a), power=0.12, h=0.12)
    rm.poly([(-0.5, 0.005, 3.4), (0.6, 0.005, 3.3), (0.4, 0.005, 2.7), (-0.6, 0.005, 2.8)], (0.07, 0.012, 0.01),
            tex=1.0, cull=False)
    # burial niches on the side walls
    for side in ("left", "right"):
        for z in (1.8, 4.6):
            for y in (0.4, 1.5):
                S.quad_on(rm, side, z, z + 1.0, y, y + 0.6, (0.03, 0.025, 0.02), tex=0.3)
    rm.note_rect("where the chained girl stands (origin of spr_Quira_chained)", 960, 1047, 960, 1047)
    img = R.finish(rm.render(), 11010, exposure=1.6, grade=(1.05, 0.92, 0.8))
    write("crypt", rm, img, "Dark room: painted as the flashlight shows it. Place `oQuiraChained` with sprite "
          "`Quira_chained` at (960, 1047); the left chain `Chain_left` at (849, 492) and the right chain (scale -1) "
          "at (1071, 492) reach the pillar rings; the lever `handler` fits on the right pillar at about (1340, 690).")


def outdoor_sky(h, w, top, horizon, glow_x, glow_y, glow_col, seed):
    y = np.linspace(0, 1, h, dtype=np.float32)[:, None, None]
    sky = np.asarray(top, np.float32) * (1 - y) + np.asarray(horizon, np.float32) * y
    sky = np.broadcast_to(sky, (h, w, 3)).copy()
    sky += np.asarray(glow_col, np.float32) * C.radial(h, w, glow_x, glow_y, 900, 1.6)[..., None]
    clouds = C.value_noise(h, w, 260, seed, 5)
    sky *= (0.75 + 0.4 * clouds[..., None])
    return sky


def tree_mask(h, w, x, y, height, seed, spread=1.0):
    r = C.rng(seed)
    from PIL import Image, ImageDraw
    im = Image.new("L", (w, h), 0)
    d = ImageDraw.Draw(im)

    def branch(x0, y0, ang, ln, wd, depth):
        x1 = x0 + ln * np.cos(ang)
        y1 = y0 - ln * np.sin(ang)
        d.line([(x0, y0), (x1, y1)], fill=255, width=max(1, int(wd)))
        if depth > 0:
            for _ in range(2 + (r.random() < 0.4)):
                branch(x1, y1, ang + r.uniform(-0.7, 0.7) * spread, ln * r.uniform(0.6, 0.8), wd * 0.65, depth - 1)
    branch(x, y, np.pi / 2 + r.uniform(-0.1, 0.1), height * 0.35, height * 0.05, 7)
    return np.asarray(im, np.float32) / 255.0


@room
def gate():
    h, w = R.H, R.W
    img = outdoor_sky(h, w, (0.03, 0.05, 0.09), (0.45, 0.35, 0.32), 1250, 640, (0.5, 0.32, 0.2), 1201)
    # distant tree line and fog
    for k, (x, y, ht) in enumerate([(150, 700, 520), (420, 690, 600), (1600, 700, 560), (1820, 700, 500),
                                    (700, 690, 300), (1380, 690, 280)]):
        m = tree_mask(h, w, x, y, ht, 1210 + k, spread=1.1)
        C.over(img, (0.03, 0.035, 0.04), m * (0.9 if ht > 400 else 0.55))
    ground_y = 690
    g = np.linspace(0, 1, h - ground_y, dtype=np.float32)[:, None, None]
    img[ground_y:] = (np.asarray((0.1, 0.1, 0.09)) * (1 - g) + np.asarray((0.03, 0.03, 0.028)) * g)
    img[ground_y:] *= (0.7 + 0.5 * C.value_noise(h - ground_y, w, 40, 1220, 4))[..., None]
    # the road through the gate
    road = C.poly_mask(h, w, [(930, ground_y), (990, ground_y), (1500, h), (420, h)])
    C.over(img, (0.16, 0.15, 0.14), road * 0.8)
    fog = C.value_noise(h, w, 300, 1230, 4) * np.exp(-((np.arange(h)[:, None] - 700) / 140.0) ** 2)
    C.over(img, (0.55, 0.5, 0.5), np.clip(fog * 0.8, 0, 0.7))
    # stone gate posts and the iron gate, one leaf standing open
    for x0 in (560, 1240):
        C.over(img, (0.12, 0.115, 0.11), C.poly_mask(h, w, [(x0, 260), (x0 + 120, 260), (x0 + 120, 980), (x0, 980)]))
        C.over(img, (0.16, 0.15, 0.14), C.poly_mask(h, w, [(x0 - 15, 235), (x0 + 135, 235), (x0 + 135, 265), (x0 - 15, 265)]))
    iron = (0.02, 0.02, 0.022)
    for k in range(9):
        x = 690 + k * 30
        C.over(img, iron, C.line_mask(h, w, [(x, 330 + 15 * np.sin(k / 8 * np.pi)), (x, 960)], 6))
        C.over(img, iron, C.poly_mask(h, w, [(x - 8, 340 + 15 * np.sin(k / 8 * np.pi)), (x, 300 + 15 * np.sin(k / 8 * np.pi)), (x + 8, 340 + 15 * np.sin(k / 8 * np.pi))]))
    C.over(img, iron, C.line_mask(h, w, [(685, 420), (935, 420)], 7))
    C.over(img, iron, C.line_mask(h, w, [(685, 880), (935, 880)], 7))
    for k in range(7):  # the open leaf, swung toward the viewer on the right
        x = 1380 + k * 55
        C.over(img, iron, C.line_mask(h, w, [(x, 300 - k * 25), (x, 1000 + k * 14)], 8 + k))
    C.over(img, iron, C.line_mask(h, w, [(1370, 400), (1720, 280)], 9))
    C.over(img, iron, C.line_mask(h, w, [(1370, 900), (1720, 1080)], 9))
    img = C.grain(img * C.vignette_mask(h, w, 0.55)[..., None], 0.04, 1240)
    rm = R.Room((-1, 1, 1, 1))
    rm.note_rect("the open gate (the road out: ending)", 930, 300, 1240, 980)
    rm.note_rect("closed gate leaf", 680, 300, 940, 980)
    rm.note_rect("dawn glow over the road", 1000, 420, 1500, 700)
    write("gate", rm, np.clip(img, 0, 1))


# ---------------------------------------------------------------- the night porter's lodge (settings)

def lodge_lino(seed):
    """Linoleum tiles laid in two browns, oxblood and dull ochre, waxed and worn pale along the
    path from the door to the desk, the joints dark with old polish."""
    dark, light = np.array([0.17, 0.07, 0.045], np.float32), np.array([0.25, 0.165, 0.09], np.float32)

    def f(a, b):
        size = 0.3
        ta, tb = a / size, b / size
        ia, ib = np.floor(ta), np.floor(tb)
        fa, fb = ta - ia, tb - ib
        odd = ((ia + ib) % 2)[:, None]
        col = dark[None, :] * (1 - odd) + light[None, :] * odd
        var = 0.85 + 0.25 * R._hash(ia, ib, seed)
        mottle = 0.8 + 0.35 * R.fbm(a * 6.0, b * 6.0, seed + 1, 3)
        g = 0.035
        joint = np.maximum(1 - R.smoothstep(0, g, fa) * R.smoothstep(0, g, 1 - fa),
                           1 - R.smoothstep(0, g, fb) * R.smoothstep(0, g, 1 - fb))
        # the worn path: paler, the pattern half gone where feet have crossed for thirty years
        path = np.exp(-((a - 0.15 * b) / 0.9) ** 2) * R.smoothstep(0.5, 3.5, b)
        wear = path * (0.6 + 0.4 * R.fbm(a * 2.0, b * 2.0, seed + 2, 3))
        col = col * (var * mottle)[:, None]
        col = col * (1 - 0.35 * wear[:, None]) + np.array([0.22, 0.17, 0.11], np.float32)[None, :] * 0.35 * wear[:, None]
        grime = R.smoothstep(0.5, 0.8, R.fbm(a * 0.7, b * 0.7, seed + 3, 4))
        col = col * (1 - 0.4 * grime[:, None])
        return col * (1 - 0.65 * joint[:, None])
    return f


def lodge_sooted(mat, top, seed):
    """A wall darkened towards the ceiling by years of coal smoke and the stove, in streaks where the
    warm air rose, and scuffed along the dado where chairs have knocked it."""
    def f(a, b):
        col = mat(a, b)
        streak = R.fbm(a * 3.0, b * 0.35, seed, 3)
        soot = R.smoothstep(1.6, top, b) * (0.45 + 0.3 * streak)
        scuff = R.smoothstep(0.6, 0.85, R.fbm(a * 5.0, b * 9.0, seed + 1, 3)) * R.smoothstep(0.5, 0.9, b) * \
            R.smoothstep(1.2, 1.0, b)
        return col * ((1 - soot) * (1 - 0.35 * scuff))[:, None]
    return f


def lodge_front(rm, x0, x1, y0, y1, z, color, **kw):
    """An upright rectangle facing the camera at depth z (a panel, a dial's glass, a screen)."""
    rm.poly([(x0, y1, z), (x1, y1, z), (x1, y0, z), (x0, y0, z)], color, cull=False, **kw)


def lodge_bar(rm, cx, cy, z, ang, a, b, wd, color):
    """A thin bar along the direction `ang` from a to b away from (cx, cy): a clock's mark."""
    dx, dy = np.cos(ang), np.sin(ang)
    rm.poly([(cx + a * dx - wd * dy, cy + a * dy + wd * dx, z), (cx + b * dx - wd * dy, cy + b * dy + wd * dx, z),
             (cx + b * dx + wd * dy, cy + b * dy - wd * dx, z), (cx + a * dx + wd * dy, cy + a * dy - wd * dx, z)],
            color, tex=0, cull=False)


def lodge_disc(rm, cx, cy, z, r, color, n=24, **kw):
    """A flat round face toward the camera (a knob's cap, a clock's face)."""
    a = np.linspace(0, 2 * np.pi, n, endpoint=False)
    rm.poly([(cx + r * np.cos(t), cy + r * np.sin(t), z) for t in a], color, cull=False, **kw)


def lodge_rounded(x0, x1, y0, y1, r, top_only=False, n=6):
    """The outline of a rectangle with rounded corners (only the top ones for a cabinet's arch)."""
    pts = []
    for cx, cy, a0 in ((x1 - r, y1 - r, 0.0), (x0 + r, y1 - r, 0.5 * np.pi)):
        for k in range(n + 1):
            t = a0 + 0.5 * np.pi * k / n
            pts.append((cx + r * np.cos(t), cy + r * np.sin(t)))
    if top_only:
        return pts + [(x0, y0), (x1, y0)]
    for cx, cy, a0 in ((x0 + r, y0 + r, np.pi), (x1 - r, y0 + r, 1.5 * np.pi)):
        for k in range(n + 1):
            t = a0 + 0.5 * np.pi * k / n
            pts.append((cx + r * np.cos(t), cy + r * np.sin(t)))
    return pts


def lodge_extrude(rm, outline, z0, z1, color, tex=0.3, spec=0.0, shine=40):
    """A cabinet shaped like `outline` (x, y points) from its front at z0 back to z1: the front face and
    the strips round its edge."""
    rm.poly([(x, y, z0) for x, y in outline], color, tex=tex, cull=False, spec=spec, shine=shine)
    side = np.asarray(color, np.float32) * 0.8
    for (ax, ay), (bx, by) in zip(outline, outline[1:] + outline[:1]):
        rm.poly([(ax, ay, z0), (bx, by, z0), (bx, by, z1), (ax, ay, z1)], side, tex=tex, cull=False, spec=spec,
                shine=shine)


def lodge_knob(rm, cx, cy, z, r, turn):
    """A black bakelite knob: a fluted skirt, a domed cap catching the lamp, a cream pointer line."""
    lodge_disc(rm, cx, cy, z, r, (0.035, 0.028, 0.022), n=20, tex=0.1, spec=0.5, shine=30)
    for k in range(20):  # the flutes round the skirt, lit and dark in turn
        t0, t1 = 2 * np.pi * k / 20, 2 * np.pi * (k + 0.5) / 20
        ring = [(rr * np.cos(t), rr * np.sin(t)) for rr, t in ((r, t0), (r, t1), (0.8 * r, t1), (0.8 * r, t0))]
        rm.poly([(cx + u, cy + v, z - 0.002) for u, v in ring], (0.09, 0.075, 0.06), tex=0, cull=False, spec=0.8,
                shine=60)
    lodge_disc(rm, cx, cy, z - 0.012, 0.72 * r, (0.06, 0.05, 0.04), n=20, tex=0.05, spec=1.6, shine=90)
    lodge_disc(rm, cx - 0.25 * r, cy + 0.28 * r, z - 0.0125, 0.2 * r, (0.2, 0.18, 0.15), n=10, tex=0)
    lodge_bar(rm, cx, cy, z - 0.013, turn, 0.2 * r, 0.7 * r, 0.06 * r, (0.75, 0.7, 0.55))


def lodge_cloth_decal(h, w, seed, base=(0.46, 0.34, 0.16), bars=2):
    """A radio's speaker cloth: a loose gold-brown weave with a darker fleck, faded in the middle where
    the sound has pushed it for years, behind walnut fret bars."""
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    weave = 0.8 + 0.2 * (np.sin(x * 1.2) * np.sin(y * 1.2)) + 0.08 * np.sin((x + y) * 0.6)
    fleck = 0.8 + 0.35 * R.fbm(x * 0.3, y * 0.3, seed, 3)
    fade = 1 + 0.25 * np.exp(-(((x - w / 2) / (0.35 * w)) ** 2 + ((y - h / 2) / (0.45 * h)) ** 2))
    col = np.asarray(base, np.float32)[None, None, :] * (weave * fleck * fade)[..., None]
    # the fret: vertical walnut bars and a frame round the cloth, each bar lit on its left edge
    wood = np.array([0.2, 0.1, 0.05], np.float32)
    edge = max(2, w // 70)
    frame = (x < edge) | (x > w - 1 - edge) | (y < edge) | (y > h - 1 - edge)
    bar = np.zeros_like(frame)
    lit = np.zeros_like(frame)
    for k in range(1, bars + 1):
        bx = w * k / (bars + 1)
        bar |= np.abs(x - bx) < w / 110
        lit |= (x - bx > -w / 110) & (x - bx < -w / 110 + 1.5)
    col = np.where((frame | bar)[..., None], wood * (0.8 + 0.3 * R.fbm(x * 0.05, y * 0.5, seed + 2, 3))[..., None], col)
    col = np.where(lit[..., None], wood * 1.9, col)
    return col.astype(np.float32)


def lodge_veneer_decal(h, w, seed):
    """Book-matched walnut veneer: the grain mirrored about the middle, a darker heart, a French polish
    worn thin along the bottom edge."""
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    u = np.abs(x - w / 2)
    grain = R.fbm(u * 0.02, y * 0.02 + u * 0.004, seed, 4)
    figure = 0.5 + 0.5 * np.sin(grain * 40.0)
    k = (0.75 + 0.3 * figure) * (0.8 + 0.2 * R.smoothstep(0, w * 0.5, u))
    k = k * (1 + 0.25 * R.smoothstep(h * 0.75, h, y))
    return (np.array([0.27, 0.14, 0.065], np.float32)[None, None, :] * k[..., None]).astype(np.float32)


def lodge_dial_decal(h, w):
    """The tuning dial behind its glass: a lit cream scale, wave bands and figures in a thin black
    print, the red needle resting between two stations."""
    from PIL import Image, ImageDraw
    im = Image.new("RGB", (w, h), (236, 190, 112))
    d = ImageDraw.Draw(im)
    fnt = C.font_file(C.ROUTED, max(8, h // 5))
    d.rectangle([2, 2, w - 3, h - 3], outline=(60, 35, 15), width=2)
    for k in range(31):
        x = 10 + (w - 20) * k / 30
        d.line([(x, h * 0.55), (x, h * (0.42 if k % 5 == 0 else 0.5))], fill=(50, 30, 15), width=1)
    for k, lab in enumerate(("200", "300", "400", "500")):
        d.text((10 + (w - 20) * (k + 0.5) / 4, h * 0.3), lab, font=fnt, fill=(50, 30, 15), anchor="mm")
    d.text((w * 0.5, h * 0.78), "MEDIUM  WAVE", font=fnt, fill=(70, 40, 18), anchor="mm")
    d.line([(w * 0.62, 4), (w * 0.62, h - 4)], fill=(170, 25, 15), width=2)
    arr = R.decal_from_pil(im)
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    # the bulb behind the scale lights its middle most
    arr *= (0.55 + 0.6 * np.exp(-((x - w * 0.5) / (0.45 * w)) ** 2))[..., None]
    return arr.astype(np.float32)


def lodge_static_decal(h, w, seed):
    """A television tube showing nothing: grey-blue snow with a faint rolling bar, brightest in the middle
    of the rounded screen, dark round its curved edge."""
    r = C.rng(seed)
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    snow = r.random((h, w)).astype(np.float32)
    snow = 0.6 * snow + 0.4 * C.blur(snow, 0.8) * 2.0
    lines = 0.85 + 0.15 * np.sin(y * np.pi / 1.5)
    roll = 1 + 0.25 * np.exp(-((y - 0.3 * h) / (0.08 * h)) ** 2)
    u, v = (x - w / 2) / (w / 2), (y - h / 2) / (h / 2)
    bulge = np.clip(1 - 0.45 * (u * u + v * v), 0, 1)
    # the rounded face of the tube inside its mask
    rr = 0.22
    qx, qy = np.maximum(np.abs(u) - (1 - rr), 0) / rr, np.maximum(np.abs(v) - (1 - rr), 0) / rr
    inside = R.smoothstep(1.0, 0.85, np.hypot(qx, qy))
    k = snow * lines * roll * bulge * inside
    col = np.dstack([0.62 * k, 0.7 * k, 0.78 * k]) + np.dstack([0.02, 0.022, 0.02]) * (1 - inside)[..., None]
    return col.astype(np.float32)


def lodge_frosted_decal(h, w, seed):
    """The door's wired glass, frosted, lit from the corridor behind: the tube's sick teal-white brighter
    towards the top, the wire mesh a dark grid, and a darker blur low in the glass where something
    stands close on the other side."""
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    u, v = x / w, y / h
    frost = 0.8 + 0.3 * R.fbm(x * 0.15, y * 0.15, seed, 4)
    light = 0.55 + 0.55 * (1 - v) ** 1.5
    shape = np.exp(-(((u - 0.56) / 0.2) ** 2 + ((v - 0.72) / 0.32) ** 2)) + \
        0.8 * np.exp(-(((u - 0.55) / 0.085) ** 2 + ((v - 0.42) / 0.09) ** 2))
    k = frost * light * (1 - 0.45 * np.clip(shape, 0, 1))
    cell = w / 7.0
    mesh = (np.abs((x % cell) - cell / 2) > cell / 2 - 1.1) | \
        (np.abs((y % cell) - cell / 2) > cell / 2 - 1.1)
    k = np.where(mesh, k * 0.45, k)
    col = np.dstack([0.62 * k, 0.8 * k, 0.74 * k])
    return col.astype(np.float32)


def lodge_card_decal(label, h, w, seed, widest=None):
    """A typed card in its frame: cream stock gone yellow at the edges, the size in a bold sans,
    a red rule under it. All the cards of a row are typed at one size, the one that fits `widest`."""
    from PIL import Image, ImageDraw
    im = Image.new("RGB", (w, h), (214, 200, 164))
    d = ImageDraw.Draw(im)
    # a bold face whose 1 has its flag and foot and whose 0 is plain, so that no size reads as another,
    # set tall and narrow as on a typed label, so that it is as large as the card allows
    squeeze = 0.78
    wide = int(w / squeeze)
    fnt = C.font("DejaVuSansCondensed-Bold.ttf", int(h * 0.5))
    while fnt.getlength(widest or label) > wide * 0.92:
        fnt = C.font("DejaVuSansCondensed-Bold.ttf", fnt.size - 1)
    ink = Image.new("L", (wide, h), 0)
    ImageDraw.Draw(ink).text((wide / 2, h * 0.46), label, font=fnt, fill=255, anchor="mm")
    im.paste((16, 12, 10), (0, 0), ink.resize((w, h), Image.LANCZOS))
    d.line([(w * 0.1, h * 0.8), (w * 0.9, h * 0.8)], fill=(150, 40, 30), width=max(1, h // 60))
    arr = R.decal_from_pil(im)
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    edge = np.minimum(np.minimum(x, w - 1 - x) / w, np.minimum(y, h - 1 - y) / h)
    age = 1 - 0.3 * R.smoothstep(0.12, 0.0, edge)
    stain = 0.85 + 0.2 * R.fbm(x * 0.03, y * 0.03, seed, 3)
    arr = arr * (age * stain)[..., None] * np.array([1.0, 0.97, 0.9], np.float32)
    return C.blur(arr, 0.35).astype(np.float32)


def lodge_keyboard_decal(h, w, seed):
    """The porter's key board: a varnished board with two rows of brass cup hooks, keys on most of
    them with round card tags, two hooks empty."""
    r = C.rng(seed)
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    wood = np.dstack([0.24, 0.13, 0.06]) * (0.75 + 0.4 * R.fbm(x * 0.02, y * 0.3, seed, 3))[..., None]
    img = wood.astype(np.float32).copy()
    for row in range(2):
        for k in range(6):
            cx, cy = w * (k + 0.75) / 6.5, h * (0.18 + 0.48 * row)
            C.over(img, (0.55, 0.42, 0.2), C.ellipse_mask(h, w, cx, cy, w * 0.012, w * 0.012, soft=1))
            if (row, k) in ((0, 4), (1, 1)):
                continue
            ln = h * (0.22 + 0.06 * r.random())
            shadow = C.line_mask(h, w, [(cx + 3, cy + 3), (cx + 3, cy + ln + 3)], w * 0.012)
            C.over(img, (0.05, 0.03, 0.02), shadow * 0.6)
            C.over(img, (0.5, 0.4, 0.2), C.line_mask(h, w, [(cx, cy), (cx, cy + ln)], w * 0.01))
            C.over(img, (0.6, 0.48, 0.24), C.ellipse_mask(h, w, cx, cy + w * 0.018, w * 0.016, w * 0.016, soft=1))
            tag = C.ellipse_mask(h, w, cx + w * 0.03, cy + ln * 0.7, w * 0.028, w * 0.028, soft=1)
            C.over(img, (0.72, 0.68, 0.56), tag)
    return img


def lodge_clock(rm, cx, cy, z, r):
    """An electric wall clock: a dark wooden rim, a cream face with twelve marks, its hands at twenty
    past three."""
    lodge_disc(rm, cx, cy, z, r, (0.16, 0.09, 0.05), n=28, tex=0.3, spec=0.4)
    lodge_disc(rm, cx, cy, z - 0.004, 0.86 * r, (0.7, 0.66, 0.54), n=28, tex=0.2, glow=0.05)
    for k in range(12):
        t = np.pi / 2 - 2 * np.pi * k / 12
        a, b = 0.7 * r, (0.82 if k % 3 else 0.78) * r
        lodge_bar(rm, cx, cy, z - 0.006, t, a, b, 0.012 * r if k % 3 else 0.025 * r, (0.05, 0.04, 0.03))
    hour, minute = np.pi / 2 - 2 * np.pi * (3 + 20 / 60) / 12, np.pi / 2 - 2 * np.pi * 20 / 60
    for ang, ln, wd in ((hour, 0.45, 0.04), (minute, 0.68, 0.025)):
        dx, dy = np.cos(ang), np.sin(ang)
        rm.poly([(cx - 0.1 * r * dx - wd * r * dy, cy - 0.1 * r * dy + wd * r * dx, z - 0.008),
                 (cx + ln * r * dx, cy + ln * r * dy, z - 0.008),
                 (cx - 0.1 * r * dx + wd * r * dy, cy - 0.1 * r * dy - wd * r * dx, z - 0.008)],
                (0.03, 0.025, 0.02), tex=0, cull=False)


@room
def reality():
    """The settings room: the night porter's lodge by the front door, at night. The radio on the desk is
    the volume (its two knobs), the television in the corner the full screen, the six framed cards over
    the door the screen sizes, and the door with its frosted glass, lit from the corridor, the way back."""
    rm = R.Room((-3.0, 3.0, 3.4, 5.0), eye=(0, 1.6, 0), f=950, seed=1301)
    green, cream = (0.26, 0.36, 0.31), (0.62, 0.58, 0.47)
    for k, side in enumerate(("left", "right", "back")):
        rm.mats[side] = lodge_sooted(R.mat_split(R.mat_plaster(green, 1302 + 2 * k, stain=0.55),
                                                 R.mat_plaster(cream, 1303 + 2 * k, stain=0.7), 1.15), 3.4, 1308 + k)
    rm.mats["floor"] = lodge_lino(1310)
    rm.mats["ceiling"] = R.mat_plaster((0.36, 0.34, 0.29), 1311, stain=0.85)
    rm.ambient = np.array([0.022, 0.026, 0.03], np.float32)
    rm.fog = (np.array([0.008, 0.009, 0.011], np.float32), 25.0)
    rm.haze = 0.006

    # the trim round the walls: skirting, a dado rail, a picture rail; chipped paint on the rails
    rail = (0.2, 0.12, 0.07)
    for side, a0, a1 in (("left", 0.0, 5.0), ("right", 0.0, 5.0), ("back", -3.0, 3.0)):
        # the skirting and the dado rail stop at the door's architrave
        for b0, b1 in (((a0, -0.55), (0.55, a1)) if side == "back" else ((a0, a1),)):
            S.quad_on(rm, side, b0, b1, 0.0, 0.16, (0.1, 0.06, 0.04), inset=0.012, tex=0.5)
            S.quad_on(rm, side, b0, b1, 1.13, 1.18, rail, inset=0.012, tex=0.6, spec=0.3)
        S.quad_on(rm, side, a0, a1, 3.0, 3.04, rail, inset=0.012, tex=0.6)

    # the way back: a varnished door with wired, frosted glass, the corridor's tube light behind it
    S.quad_on(rm, "back", -0.55, 0.55, 0.0, 2.297, (0.13, 0.08, 0.05), inset=0.004, tex=0.4)
    S.quad_on(rm, "back", -0.45, 0.45, 0.0, 2.2, (0.24, 0.14, 0.07), inset=0.012, tex=0.45, spec=0.4)
    for y0, y1 in ((0.15, 0.55), (0.62, 1.02)):
        S.quad_on(rm, "back", -0.33, 0.33, y0, y1, (0.19, 0.11, 0.055), inset=0.016, tex=0.5)
    S.quad_on(rm, "back", -0.34, 0.34, 1.16, 2.06, (0.12, 0.07, 0.04), inset=0.014, tex=0.2)
    S.quad_on(rm, "back", -0.3, 0.3, 1.2, 2.02, (0, 0, 0), inset=0.016, decal=lodge_frosted_decal(270, 200, 1312),
              tex=0.05, glow=1.05)
    S.quad_on(rm, "back", 0.3, 0.38, 1.0, 1.06, (0.62, 0.5, 0.28), inset=0.03, spec=2.0, tex=0)
    S.quad_on(rm, "back", 0.32, 0.36, 0.95, 1.14, (0.5, 0.4, 0.22), inset=0.024, spec=1.2, tex=0.1)
    S.quad_on(rm, "back", -0.45, 0.45, 0.0, 0.008, (0, 0, 0), inset=0.018, emissive=(0.22, 0.3, 0.27), tex=0)
    rm.light((0.0, 1.7, 4.7), (0.7, 0.92, 0.86), 0.35, haze=0.6)
    rm.light((0.0, 0.03, 4.9), (0.7, 0.92, 0.86), 0.04, haze=0)
    rm.note_box("door with frosted glass (back)", S.wall_quad(rm, "back", -0.55, 0.55, 0.0, 2.297))

    # six framed typed cards hung from the picture rail over the door, one per screen size
    sizes = ["1920x1080", "1600x900", "1366x768", "1280x720", "1024x576", "854x480"]
    # placed from the frames' rectangles on screen (their hotspots), back through the camera onto the wall
    zw = rm.zb - 0.005
    y1, y0 = [rm.eye[1] + (rm.cy - py - 0.3) * zw / rm.f for py in (295, 377)]
    lefts, rights = (511, 663, 816, 968, 1120, 1272), (634, 786, 938, 1090, 1242, 1394)
    for i, label in enumerate(sizes):
        x0, x1 = [(px + 0.3 - rm.cx) * zw / rm.f for px in (lefts[i], rights[i])]
        xm = (x0 + x1) / 2
        for cx in (x0 + 0.08, x1 - 0.08):  # the cords up to a hook on the rail
            rm.poly([(cx - 0.004, y1, 4.99), (cx + 0.004, y1, 4.99), (xm + 0.004, 3.0, 4.99), (xm - 0.004, 3.0, 4.99)],
                    (0.06, 0.05, 0.04), tex=0, cull=False)
        S.quad_on(rm, "back", xm - 0.012, xm + 0.012, 2.99, 3.02, (0.55, 0.45, 0.25), inset=0.035, spec=1.5, tex=0)
        S.quad_on(rm, "back", x0, x1, y0, y1, (0.16, 0.09, 0.045), inset=0.012, tex=0.35, spec=0.5)
        S.quad_on(rm, "back", x0 + 0.026, x1 - 0.026, y0 + 0.026, y1 - 0.026, (0, 0, 0), inset=0.016,
                  decal=lodge_card_decal(label, 150, 236, 1320 + i, widest=max(sizes, key=len)), tex=0.04, glow=0.42,
                  spec=0.35, shine=200)
        rm.note_box(f"frame {i + 1}: {label}", S.wall_quad(rm, "back", x0, x1, y0, y1))

    # the wall clock left of the door and the porter's rounds typed on the right
    lodge_clock(rm, -1.45, 1.78, 4.985, 0.17)
    S.quad_on(rm, "back", 0.95, 1.42, 1.32, 1.92, (0, 0, 0), inset=0.012, tex=0.15,
              decal=S.paper_decal(["NIGHT PORTER", "", "Rounds at", "11, 2 and 5.", "Lock the", "chapel."], 240, 310,
                                  seed=1330, size=22))
    S.quad_on(rm, "back", 1.16, 1.2, 1.88, 1.91, (0.5, 0.42, 0.24), inset=0.02, tex=0)
    # the key board on the left wall
    S.quad_on(rm, "left", 3.5, 4.5, 1.4, 1.95, (0, 0, 0), inset=0.01, tex=0.1,
              decal=lodge_keyboard_decal(180, 330, 1331))
    # a water pipe down the back-right corner and a cast-iron radiator on the right wall
    rm.box(2.86, 2.94, 0.0, 3.4, 4.86, 4.94, (0.24, 0.25, 0.23), tex=0.4)
    for k in range(12):
        z0 = 3.45 + k * 0.085
        rm.box(2.8, 2.98, 0.14, 0.78, z0, z0 + 0.06, (0.27, 0.28, 0.26), tex=0.5)
    rm.box(2.84, 2.97, 0.18, 0.22, 3.45, 4.47, (0.2, 0.2, 0.19), tex=0.3)
    rm.box(2.84, 2.97, 0.7, 0.74, 3.45, 4.47, (0.2, 0.2, 0.19), tex=0.3)

    # the porter's chair left of the door
    wood = (0.2, 0.11, 0.06)
    rm.box(-1.25, -0.8, 0.44, 0.49, 4.05, 4.5, wood, tex=0.45)
    rm.box(-1.25, -0.8, 0.49, 1.0, 4.45, 4.5, (0.18, 0.1, 0.055), tex=0.45)
    for lx in (-1.25, -0.84):
        for lz in (4.05, 4.46):
            rm.box(lx, lx + 0.04, 0.0, 0.44, lz, lz + 0.04, (0.14, 0.075, 0.04), tex=0.2)
    rm.box(-1.2, -0.88, 0.49, 0.52, 4.1, 4.35, (0.5, 0.47, 0.4), tex=0.5)  # a folded newspaper on it

    # the porter's desk with the wireless set and a lamp
    S.table(rm, -2.55, -1.05, 2.62, 3.3, h=0.75, color=(0.19, 0.11, 0.065))
    # the wireless: a walnut cabinet with an arched top, gold cloth behind a fret, the dial between the knobs
    zf = 2.72
    body = lodge_rounded(-2.07, -1.35, 0.76, 1.19, 0.09, top_only=True)
    lodge_extrude(rm, body, zf, 2.98, (0.26, 0.13, 0.06), tex=0.35, spec=0.6, shine=50)
    rm.box(-2.1, -1.32, 0.75, 0.78, zf - 0.015, 2.99, (0.17, 0.085, 0.04), tex=0.3)
    lodge_front(rm, -2.01, -1.41, 0.925, 1.14, zf - 0.002, (0, 0, 0), decal=lodge_cloth_decal(110, 300, 1340), tex=0.1,
                spec=0.2)
    lodge_front(rm, -2.05, -1.37, 0.785, 0.92, zf - 0.001, (0, 0, 0), decal=lodge_veneer_decal(60, 300, 1341), tex=0.1,
                spec=0.6, shine=50)
    lodge_front(rm, -1.84, -1.58, 0.805, 0.89, zf - 0.003, (0.12, 0.07, 0.03), tex=0, spec=0.5)
    lodge_front(rm, -1.825, -1.595, 0.815, 0.88, zf - 0.005, (0, 0, 0), decal=lodge_dial_decal(60, 210), tex=0,
                glow=1.4, spec=1.5, shine=300)
    # the knobs sit in the middle of their hotspots' rectangles
    kz, ky = zf - 0.004, 0.8445
    for kx, turn, nm in ((-1.9105, 2.3, "volume down knob"), (-1.5075, 0.9, "volume up knob")):
        lodge_disc(rm, kx, ky, kz + 0.002, 0.056, (0.5, 0.42, 0.24), n=24, tex=0.1, spec=1.2, shine=60)
        lodge_knob(rm, kx, ky, kz, 0.042, turn)
        rm.note_box(nm, [(x, y, kz) for x in (kx - 0.08, kx + 0.08) for y in (ky - 0.07, ky + 0.07)])
    rm.light((-1.71, 0.86, 2.6), (1.0, 0.66, 0.3), 0.05, haze=0)
    rm.note_box("wireless", [(x, y, zf) for x in (-2.1, -1.32) for y in (0.75, 1.19)])
    # the lamp: a turned brass stem and a pleated parchment shade, the only light in the room, at the
    # desk's far end so that the volume's label over the wireless stays clear of its shade
    lx = -2.4
    S.cylinder(rm, lx, 3.0, 0.07, 0.75, 0.79, (0.35, 0.27, 0.14), sides=10, spec=1.0)
    S.cylinder(rm, lx, 3.0, 0.012, 0.79, 1.08, (0.5, 0.4, 0.2), sides=6, spec=1.5)
    for k in range(12):
        t0, t1 = 2 * np.pi * k / 12, 2 * np.pi * (k + 1) / 12
        rt, rb = 0.09, 0.16
        rm.poly([(lx + rt * np.cos(t0), 1.3, 3.0 + rt * np.sin(t0)),
                 (lx + rt * np.cos(t1), 1.3, 3.0 + rt * np.sin(t1)),
                 (lx + rb * np.cos(t1), 1.06, 3.0 + rb * np.sin(t1)),
                 (lx + rb * np.cos(t0), 1.06, 3.0 + rb * np.sin(t0))],
                (0.0, 0.0, 0.0), emissive=np.array([0.95, 0.62, 0.3]) * (0.7 + 0.3 * (k % 2)), tex=0.3, cull=False)
    rm.light((lx, 1.12, 3.0), (1.0, 0.66, 0.3), 1.1, haze=0.8)
    rm.light((lx, 0.95, 3.0), (1.0, 0.62, 0.28), 0.35, haze=0)

    # the television: a walnut console on splayed legs, a small rounded tube showing snow
    tz = 3.05
    rm.box(1.002, 1.85, 0.14, 1.12, tz, 3.55, (0.2, 0.1, 0.05), tex=0.35)
    rm.box(0.98, 1.87, 1.12, 1.145, tz - 0.02, 3.57, (0.24, 0.12, 0.06), tex=0.3)
    for lx in (1.06, 1.75):
        for lz in (tz + 0.05, 3.45):
            rm.box(lx, lx + 0.04, 0.0, 0.14, lz, lz + 0.04, (0.12, 0.06, 0.03), tex=0.2)
    mask = lodge_rounded(1.12, 1.62, 0.62, 1.04, 0.05)
    rm.poly([(x, y, tz - 0.003) for x, y in mask], (0.36, 0.3, 0.2), tex=0.2, cull=False, spec=0.4)
    lodge_front(rm, 1.16, 1.58, 0.66, 1.0, tz - 0.006, (0, 0, 0), decal=lodge_static_decal(120, 150, 1350), tex=0,
                glow=1.5, spec=0.4, shine=250)
    lodge_front(rm, 1.1, 1.75, 0.22, 0.54, tz - 0.003, (0, 0, 0),
                decal=lodge_cloth_decal(110, 220, 1351, base=(0.3, 0.21, 0.1), bars=3), tex=0.1)
    # reeded walnut pilasters either side of the front and a brass maker's plate under the tube
    for px in (1.02, 1.81):
        for k in range(3):
            rm.box(px + k * 0.0125, px + k * 0.0125 + 0.009, 0.16, 1.1, tz - 0.012, tz, (0.25, 0.13, 0.065), tex=0.3)
    lodge_front(rm, 1.31, 1.43, 0.57, 0.595, tz - 0.004, (0.55, 0.44, 0.22), tex=0.1, spec=1.5, shine=80)
    lodge_knob(rm, 1.735, 0.93, tz - 0.004, 0.035, 1.2)
    lodge_knob(rm, 1.735, 0.76, tz - 0.004, 0.035, 2.6)
    rm.light((1.37, 0.83, 2.75), (0.6, 0.7, 0.82), 0.45, haze=0.3)
    rm.note_box("television (full screen)", [(x, y, tz) for x in (1.002, 1.85) for y in (0.5, 1.12)])

    img = R.finish(rm.render(), 13013, exposure=1.75, grade=(1.02, 0.95, 0.85))
    write("reality", rm, img)


@room
def info():
    """Fallback room: a bare wall with an empty notice board under one lamp."""
    rm = R.Room((-2.5, 2.5, 3.0, 3.2), eye=(0, 1.6, 0), f=1000, seed=1401)
    rm.mats["back"] = R.mat_plaster((0.3, 0.3, 0.28), 1402)
    rm.mats["left"] = R.mat_plaster((0.3, 0.3, 0.28), 1403)
    rm.mats["right"] = R.mat_plaster((0.3, 0.3, 0.28), 1404)
    rm.mats["floor"] = R.mat_planks((0.2, 0.13, 0.08), 0.15, 1405)
    rm.mats["ceiling"] = R.mat_plaster((0.2, 0.2, 0.2), 1406)
    rm.ambient = np.array([0.04, 0.04, 0.045], np.float32)
    S.quad_on(rm, "back", -1.3, 1.3, 1.0, 2.4, (0.3, 0.2, 0.11), tex=0.5)
    S.quad_on(rm, "back", -1.2, 1.2, 1.08, 2.32, (0.38, 0.28, 0.16), inset=0.01, tex=0.6)
    rm.note_box("notice board", S.wall_quad(rm, "back", -1.3, 1.3, 1.0, 2.4))
    S.bulb(rm, 0, 2.7, 2.2, power=1.2, r=0.05)
    img = R.finish(rm.render(), 14014, exposure=1.6, grade=(1.0, 0.95, 0.88))
    write("info", rm, img)


def main(names):
    for n in names or ROOMS:
        print("room", n, flush=True)
        ROOMS[n]()


if __name__ == "__main__":
    main(sys.argv[1:])
