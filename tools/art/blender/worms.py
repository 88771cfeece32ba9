"""The cellar's worms: blind, wet, sick-fleshed things that rise out of the flooded floor and the
rotten walls. The body is not a tube: it tapers and swells unevenly, carries lumps and folds rather
than even rings, and ends in a swollen hood that opens into a flared, lobed maw with rows of
inward hooks. Rendered in the cellar's light (the bulbs above and behind, the water's cold bounce
from below, a hard rim from the far bulb) standing in the water: the surface is a holdout plane, so
what is under it is not drawn and the body enters the water exactly at the base, with a dark wet
meniscus round it.

blender -b -P worms.py -- OUT_DIR [ANIM] [preview]
Writes OUT_DIR/worm_<anim>_<k>.png for the animations out (8), move (6), attack (6), death (8) (all
of them, or only ANIM):
frames of 320 x 460 with the worm's base at (160, 450), pointing up; the water's surface crosses its
centre line at (160, 444).
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bpy  # noqa: E402
from mathutils import Vector  # noqa: E402

import figlib as F  # noqa: E402

LENGTH = 0.74  # metres from the surface to the lip, fully out
RADIUS = 0.105
ROOT = 0.12  # how far the body runs on under the surface
DIST = 2.1  # metres from the camera to the worm
EYE_Y = 0.5  # the camera's height above the worm's base
# The water's surface is drawn a few pixels above the frame's origin, so that the near edge of the
# body where it enters, and the lip of water round it, still fall inside the frame's last rows.
WATERLINE_PX = 444

# ---------------------------------------------------------------- the body's own irregularities
# Fixed to the flesh (in body length t and the angle round it), so that a fold or a lump stays where
# it is from frame to frame while the body bends and the waves run through it.

_RND = random.Random(41)


def _folds():
    """The segment folds: uneven spacing, each its own depth, deepest on one side of the body and
    fading round the other, so they read as folds of flesh, not the rings of a hose."""
    out, t = [], 0.04
    while t < 0.8:
        out.append((t, _RND.uniform(0.05, 0.15), _RND.uniform(0, 2 * math.pi), _RND.uniform(0.008, 0.014)))
        t += _RND.uniform(0.04, 0.085)
    return out


FOLDS = _folds()
# lumps under the skin: (t, angle, height in radii, width in t, width in radians)
LUMPS = [(_RND.uniform(0.08, 0.78), _RND.uniform(0, 2 * math.pi), _RND.uniform(0.06, 0.2), _RND.uniform(0.025, 0.06),
          _RND.uniform(0.45, 1.0)) for _ in range(13)]


def _adiff(a, b):
    d = (a - b) % (2 * math.pi)
    return min(d, 2 * math.pi - d)


def profile(t, ang, wave):
    """The body's radius at t and angle ang, in units of RADIUS (without the lip's flare)."""
    # thick where it comes out of the water, thinner through the middle, a swallowed swelling, a
    # narrow neck, then the swollen hood behind the lip
    r = 0.98 - 0.26 * t + 0.14 * math.exp(-((t - 0.4) / 0.1) ** 2) - 0.08 * math.exp(-((t - 0.22) / 0.06) ** 2)
    r -= 0.1 * math.exp(-((t - 0.72) / 0.05) ** 2)
    r += 0.34 * math.exp(-((t - 0.86) / 0.055) ** 2)
    # a wave of muscle runs up the body as it crawls
    r *= 1 + 0.11 * math.sin(2 * math.pi * (t * 2.2 - wave))
    # the belly (toward the camera's left) is flatter than the back
    r *= 1 - 0.08 * max(0.0, math.cos(ang - 2.6)) ** 2
    for ft, depth, side, width in FOLDS:
        if abs(t - ft) < 4 * width:
            around = 0.3 + 0.7 * (0.5 + 0.5 * math.cos(ang - side)) ** 1.5
            r -= depth * around * math.exp(-((t - ft) / width) ** 2)
    for lt, la, h, wt, wa in LUMPS:
        if abs(t - lt) < 3 * wt:
            r += h * math.exp(-((t - lt) / wt) ** 2 - (_adiff(ang, la) / wa) ** 2)
    # fine wrinkles across the body between the folds
    r += 0.012 * math.sin(t * 190 + 2.5 * math.sin(ang * 3 + t * 9))
    return r


def fold_at(t, ang):
    """0..1: how deep in a fold this point of the skin lies (the folds are darker, wetter)."""
    g = 0.0
    for ft, depth, side, width in FOLDS:
        if abs(t - ft) < 3 * width:
            around = 0.3 + 0.7 * (0.5 + 0.5 * math.cos(ang - side)) ** 1.5
            g = max(g, around * depth / 0.15 * math.exp(-((t - ft) / (width * 1.3)) ** 2))
    return min(1.0, g)


# ---------------------------------------------------------------- the pose

def spine(t, p):
    """The body's centre line at t (0 root .. 1 lip) in the worm's frame: x right, y away, z up."""
    ln = LENGTH + ROOT
    z = t * ln - ROOT
    # rising out of the water: the whole body comes up through the surface, the head first
    z -= (1 - p["emerge"]) * ln
    sway, lunge, droop = p["sway"], p["lunge"], p["droop"]
    # a travelling S of the body, larger toward the head, and the head weaving on its own
    x = math.sin(t * math.pi * 1.3 + sway) * 0.13 * t
    x += math.sin(sway * 2 + 1.0) * 0.035 * max(0, t - 0.6) ** 1.5 / 0.4 ** 1.5
    # the head bends toward the camera, so the maw shows
    y = -0.3 * max(0, t - 0.5) ** 2 / 0.25
    # lunge > 0 throws the head at the camera; < 0 rears back and up, coiled to strike
    if lunge >= 0:
        y -= lunge * 0.26 * t ** 2
        z -= lunge * 0.2 * t ** 2
    else:
        y -= lunge * 0.25 * t ** 2
        z -= lunge * 0.07 * t ** 3
        x += lunge * 0.18 * math.sin(t * math.pi)
    # dying: the body folds over to the right, then sinks
    if droop > 0:
        ang = droop * 2.1 * t ** 1.6
        x += math.sin(ang) * ln * t * 0.22
        z = z * (1 - droop * 0.55 * t) - (1 - math.cos(ang)) * ln * 0.25 * t
    z -= p["sink"]
    return Vector((x - p["x0"], y - p["y0"], z))


def frame_at(t, p):
    a, b = spine(max(0, t - 0.01), p), spine(min(1, t + 0.01), p)
    tan = (b - a).normalized()
    side = tan.cross(Vector((0, 1, 0)))
    if side.length < 1e-4:
        side = Vector((1, 0, 0))
    side.normalize()
    up = side.cross(tan).normalized()
    return tan, side, up


def lobes(ang, mouth):
    """The lip's rim in five uneven fleshy lobes that spread as the maw opens."""
    return (1 + (0.05 + 0.06 * mouth) * math.cos(5 * ang + 0.5) + 0.06 * math.cos(3 * ang + 1.7)
            + 0.04 * math.sin(11 * ang))


def build(p, mats):
    flesh, throat, bone, slime = mats["flesh"], mats["throat"], mats["bone"], mats["slime"]
    rows, cols = 190, 56
    lip_rows = 16
    mouth = p["mouth"]
    lip_r = RADIUS * (0.85 + 0.55 * mouth) * (1 + 0.04 * max(0, p["lunge"]))
    attrs = []

    def point(i, j):
        ang = 2 * math.pi * j / cols
        if i < rows:
            t = i / (rows - 1)
            c = spine(t, p)
            tan, side, up = frame_at(t, p)
            r = RADIUS * profile(t, ang, p["wave"]) * (1 + 0.12 * max(0, p["lunge"]) * t * t)
            # the hood opens into the lip over the body's last tenth
            s = max(0, (t - 0.9) / 0.1) ** 2
            r = r + (lip_r * lobes(ang, mouth) - r) * s
            attrs.append((t, 0.5 + 0.5 * math.cos(ang), 0.5 + 0.5 * math.sin(ang), fold_at(t, ang)))
            return tuple(c + side * math.cos(ang) * r + up * math.sin(ang) * r)
        # past the lip the skin rolls over and runs down the throat
        k = (i - rows + 1) / lip_rows
        c = spine(1.0, p)
        tan, side, up = frame_at(1.0, p)
        curl = k * math.pi * 0.9
        r = lip_r * lobes(ang, mouth) * (1 - math.sin(min(curl, math.pi / 2)) * 0.12) - max(0, k - 0.4) * lip_r * 0.9
        # the open lobes curl back outward at their rims
        off = math.sin(curl) * lip_r * (0.18 + 0.1 * mouth) - max(0, k - 0.5) * lip_r * 2.2
        attrs.append((1.0 + k * 0.1, 0.5 + 0.5 * math.cos(ang), 0.5 + 0.5 * math.sin(ang), 1.0))
        return tuple(c + tan * off + side * math.cos(ang) * r + up * math.sin(ang) * r)

    def fmat(i, j):
        return 1 if i - rows + 1 > lip_rows * 0.3 else 0
    body = F.grid_mesh("worm", rows + lip_rows, cols, point, True, [flesh, throat], True, 1, fmat)
    skin_attribute(body, attrs)
    c = spine(1.0, p)
    tan, side, up = frame_at(1.0, p)
    parts = [body]
    # the teeth: three rows of hooks inside the lip, pointing down the throat
    for row, (n, rr, size) in enumerate(((15, 0.86, 1.0), (11, 0.64, 0.8), (8, 0.44, 0.65))):
        for k in range(n):
            a = 2 * math.pi * (k + 0.5 * row) / n
            radial = side * math.cos(a) + up * math.sin(a)
            base = c + radial * lip_r * rr * lobes(a, mouth) ** 0.5 + tan * (lip_r * (0.08 - 0.25 * row))
            ln = RADIUS * 0.5 * size * (0.6 + 0.4 * mouth)
            tip = base - radial * ln * 0.75 - tan * ln * (0.6 - 0.5 * mouth)
            parts.append(cone(f"tooth{row}_{k}", base, tip, RADIUS * 0.12 * size, bone))
    parts += slime_parts(c, tan, side, up, lip_r, mouth, slime)
    parts += meniscus(p, mats["water"])
    return parts


def skin_attribute(ob, attrs):
    """Stores each vertex's place on the body (t, the angle as cos and sin, the fold depth) as a
    colour attribute, so the skin's colour and sheen stick to the flesh as it bends."""
    me = ob.data
    ca = me.color_attributes.new("skin", "FLOAT_COLOR", "CORNER")
    for loop in me.loops:
        ca.data[loop.index].color = attrs[loop.vertex_index]


def crossing(p):
    """The t where the body's centre line passes through the water's surface (0 if it is all out)."""
    if spine(0.0, p).z >= 0:
        return 0.0
    lo, hi = 0.0, 1.0
    if spine(1.0, p).z < 0:
        return None
    for _ in range(30):
        mid = (lo + hi) / 2
        if spine(mid, p).z < 0:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


def meniscus(p, water):
    """A lip of dark water drawn up round the body where it breaks the surface: a flat ring at the
    waterline, half under the holdout surface, that takes the bulbs' light as a thin highlight."""
    t0 = crossing(p)
    if t0 is None:
        return []
    c = spine(t0, p)
    c.z = 0.0
    rows, cols = 10, 56

    def point(i, j):
        ang = 2 * math.pi * j / cols
        r = RADIUS * profile(t0, ang, p["wave"]) + 0.003
        u = math.pi * i / (rows - 1)
        rr = r + 0.016 * (1 - math.cos(u)) * 1.2
        z = 0.014 * math.sin(u) * (1 - i / (rows - 1)) ** 1.5 - 0.004
        return (c.x + math.cos(ang) * rr, c.y + math.sin(ang) * rr, z)
    return [F.grid_mesh("meniscus", rows, cols, point, True, water, True, 1)]


def surface():
    """The water's surface: a holdout, so the body under it is not drawn; it casts nothing and is not
    seen by the light bouncing about."""
    m = bpy.data.materials.new("surface")
    m.use_nodes = True
    nt = m.node_tree
    out = nt.nodes["Material Output"]
    hold = nt.nodes.new("ShaderNodeHoldout")
    nt.links.new(hold.outputs[0], out.inputs["Surface"])
    me = bpy.data.meshes.new("surface")
    s = 3.0
    me.from_pydata([(-s, -s, 0), (s, -s, 0), (s, s, 0), (-s, s, 0)], [], [(0, 1, 2, 3)])
    ob = bpy.data.objects.new("surface", me)
    ob.data.materials.append(m)
    bpy.context.scene.collection.objects.link(ob)
    ob.visible_shadow = False
    ob.visible_diffuse = False
    ob.visible_glossy = False
    ob.visible_transmission = False
    return ob


def slime_parts(c, tan, side, up, lip_r, mouth, slime, seed=9):
    """Mucus: strings across the open maw, sagging into the throat, and drops hanging from the lip."""
    rnd = random.Random(seed)
    parts = []
    if mouth > 0.25:
        for k in range(3):
            a = rnd.uniform(0, math.pi)
            radial = side * math.cos(a) + up * math.sin(a)
            p0 = c + radial * lip_r * 0.8 - tan * lip_r * 0.05
            p1 = c - radial * lip_r * 0.8 - tan * lip_r * 0.05
            mid = (p0 + p1) * 0.5 - tan * lip_r * (0.45 + 0.4 * mouth) + up * rnd.uniform(-0.3, 0.3) * lip_r
            pts = [p0, p0.lerp(mid, 0.6) - tan * lip_r * 0.05, mid, p1.lerp(mid, 0.6) - tan * lip_r * 0.05, p1]
            w = 0.8 + 0.5 * mouth
            parts.append(strand(f"string{k}", pts, [0.007 * w, 0.004 * w, 0.003 * w, 0.004 * w, 0.007 * w], slime))
    down = Vector((0, 0, -1))
    for k in range(4):
        a = math.pi * (1.1 + 0.27 * k) + rnd.uniform(-0.2, 0.2)
        radial = side * math.cos(a) + up * math.sin(a)
        rim = c + radial * lip_r * 1.05 - tan * lip_r * 0.05
        ln = rnd.uniform(0.03, 0.09) * (0.6 + 0.6 * mouth)
        pts = [rim, rim + down * ln * 0.5 + radial * 0.004, rim + down * ln]
        parts.append(strand(f"drip{k}", pts, [0.006, 0.003, 0.0025], slime))
        parts.append(F.ellipsoid(f"drop{k}", tuple(rim + down * (ln + 0.006)), (0.005, 0.005, 0.008), slime))
    return parts


def strand(name, pts, radii, mat):
    """A thin string through the points, its radius per point."""
    pts = [Vector(p) for p in pts]
    n = len(pts)

    def point(i, j):
        a, b = pts[max(0, i - 1)], pts[min(n - 1, i + 1)]
        d = (b - a).normalized()
        sd = d.cross(Vector((0.3, 0.5, 0.8)).normalized()).normalized()
        u = sd.cross(d).normalized()
        ang = 2 * math.pi * j / 8
        return tuple(pts[i] + sd * math.cos(ang) * radii[i] + u * math.sin(ang) * radii[i])
    return F.grid_mesh(name, n, 8, point, True, mat, True, 1)


def cone(name, base, tip, r, mat):
    """A curved tooth: a cone from base to tip built as rings about its own axis."""
    axis = (tip - base).normalized()
    side = axis.cross(Vector((0, 0, 1)))
    if side.length < 1e-4:
        side = Vector((1, 0, 0))
    side.normalize()
    up = side.cross(axis).normalized()

    def point(i, j):
        t = i / 4
        ang = 2 * math.pi * j / 8
        rr = r * (1 - t) + 0.0005
        c = base + (tip - base) * t
        return tuple(c + side * math.cos(ang) * rr + up * math.sin(ang) * rr)
    return F.grid_mesh(name, 5, 8, point, True, mat, True, 0)


# ---------------------------------------------------------------- surfaces

def _ramp(nt, fac, lo, hi):
    """fac mapped from lo..hi to 0..1, clamped."""
    r = F._node(nt, "ShaderNodeMapRange", clamp=True)
    r.inputs["From Min"].default_value = lo
    r.inputs["From Max"].default_value = hi
    nt.links.new(fac, r.inputs["Value"])
    return r.outputs["Result"]


def flesh_material():
    """Sick flesh under a film of mucus: pale pinkish-grey, bruised purple in blotches, yellowed in
    others, darker and redder in the folds, wet-dark near the water; the film's gloss is uneven, so
    the highlights break up along the body instead of running as one stripe."""
    m = bpy.data.materials.new("flesh")
    m.use_nodes = True
    nt = m.node_tree
    p = nt.nodes["Principled BSDF"]
    attr = F._node(nt, "ShaderNodeAttribute", attribute_name="skin")
    sep = nt.nodes.new("ShaderNodeSeparateXYZ")
    nt.links.new(attr.outputs["Vector"], sep.inputs[0])
    # the flesh's own coordinates: along the body, and round it
    comb = nt.nodes.new("ShaderNodeCombineXYZ")
    along = F._node(nt, "ShaderNodeMath", operation="MULTIPLY")
    nt.links.new(sep.outputs["X"], along.inputs[0])
    along.inputs[1].default_value = 4.0
    nt.links.new(along.outputs[0], comb.inputs["X"])
    nt.links.new(sep.outputs["Y"], comb.inputs["Y"])
    nt.links.new(sep.outputs["Z"], comb.inputs["Z"])
    v = comb.outputs["Vector"]
    bruise = F._node(nt, "ShaderNodeTexNoise", Scale=1.6, Detail=3.0, Roughness=0.55)
    yellow = F._node(nt, "ShaderNodeTexNoise", Scale=2.3, Detail=2.0, Roughness=0.5, Distortion=0.6)
    mottle = F._node(nt, "ShaderNodeTexNoise", Scale=14.0, Detail=4.0, Roughness=0.6)
    gloss = F._node(nt, "ShaderNodeTexNoise", Scale=7.0, Detail=3.0, Roughness=0.6)
    veins = F._node(nt, "ShaderNodeTexWave", wave_type="RINGS", Scale=3.0, Distortion=9.0, Detail=3.0,
               **{"Detail Scale": 2.0})
    for n in (bruise, yellow, mottle, gloss, veins):
        nt.links.new(v, n.inputs["Vector"])
    pale = (0.68, 0.5, 0.48)
    col = F._mix(nt, _ramp(nt, mottle.outputs["Fac"], 0.35, 0.75), pale, (0.56, 0.34, 0.37))
    col = F._mix(nt, _ramp(nt, yellow.outputs["Fac"], 0.5, 0.64), col, (0.6, 0.52, 0.26))
    col = F._mix(nt, _ramp(nt, bruise.outputs["Fac"], 0.5, 0.64), col, (0.3, 0.09, 0.26))
    # thin dark veins under the skin
    vein = _ramp(nt, veins.outputs["Fac"], 0.9, 1.0)
    vein_k = F._node(nt, "ShaderNodeMath", operation="MULTIPLY")
    nt.links.new(vein, vein_k.inputs[0])
    vein_k.inputs[1].default_value = 0.55
    col = F._mix(nt, vein_k.outputs[0], col, (0.22, 0.08, 0.16))
    # the folds: darker, redder
    fold = F._node(nt, "ShaderNodeMath", operation="MULTIPLY", use_clamp=True)
    nt.links.new(attr.outputs["Alpha"], fold.inputs[0])
    fold.inputs[1].default_value = 0.85
    col = F._mix(nt, fold.outputs[0], col, (0.2, 0.06, 0.07))
    # the hood behind the lip is engorged, redder and bruised; the root, fresh from the water, dark
    hood = _ramp(nt, sep.outputs["X"], 0.76, 0.95)
    col = F._mix(nt, F._scaled(nt, hood, 0.55), col, (0.42, 0.14, 0.16))
    root = F._node(nt, "ShaderNodeMapRange", clamp=True)
    root.inputs["From Min"].default_value = 0.0
    root.inputs["From Max"].default_value = 0.14
    root.inputs["To Min"].default_value = 0.6
    root.inputs["To Max"].default_value = 0.0
    nt.links.new(sep.outputs["X"], root.inputs["Value"])
    col = F._mix(nt, root.outputs["Result"], col, (0.08, 0.07, 0.07))
    # light scattered back out of the flesh at its turning edge, in the colour of the blood in it
    edge = F._node(nt, "ShaderNodeLayerWeight", Blend=0.4)
    col = F._mix(nt, F._scaled(nt, edge.outputs["Facing"], 0.35), col, (0.7, 0.28, 0.26))
    nt.links.new(col, p.inputs["Base Color"])
    # the mucus: glossy, but unevenly, in patches
    rough = F._node(nt, "ShaderNodeMapRange", clamp=True)
    rough.inputs["From Min"].default_value = 0.4
    rough.inputs["From Max"].default_value = 0.62
    rough.inputs["To Min"].default_value = 0.08
    rough.inputs["To Max"].default_value = 0.42
    nt.links.new(gloss.outputs["Fac"], rough.inputs["Value"])
    nt.links.new(rough.outputs["Result"], p.inputs["Roughness"])
    coat = F._node(nt, "ShaderNodeMapRange", clamp=True)
    coat.inputs["From Min"].default_value = 0.4
    coat.inputs["From Max"].default_value = 0.6
    coat.inputs["To Min"].default_value = 1.0
    coat.inputs["To Max"].default_value = 0.15
    nt.links.new(gloss.outputs["Fac"], coat.inputs["Value"])
    nt.links.new(coat.outputs["Result"], p.inputs["Clearcoat"])
    p.inputs["Clearcoat Roughness"].default_value = 0.035
    p.inputs["Specular"].default_value = 0.55
    # wrinkles running round the body and the pitted film over it
    wr = F._node(nt, "ShaderNodeTexWave", wave_type="BANDS", bands_direction="X", Scale=7.0, Distortion=4.0, Detail=2.0)
    nt.links.new(v, wr.inputs["Vector"])
    pits = F._node(nt, "ShaderNodeTexNoise", Scale=60.0, Detail=2.0)
    nt.links.new(v, pits.inputs["Vector"])
    F._bumps(nt, p, [(wr.outputs["Fac"], 0.1, 0.003), (pits.outputs["Fac"], 0.08, 0.001)])
    return m


def materials():
    return {
        "flesh": flesh_material(),
        "throat": F.material("throat", (0.09, 0.01, 0.015), rough=0.2, spec=0.6, coat=1.0,
                             noise=(30, 0.6, (0.02, 0.0, 0.0))),
        "bone": F.material("teeth", (0.52, 0.46, 0.33), rough=0.25, spec=0.6),
        "slime": F.material("slime", (0.2, 0.2, 0.16), rough=0.02, spec=1.0, coat=1.0),
        "water": F.material("water", (0.004, 0.006, 0.007), rough=0.06, spec=0.7, coat=0.6),
    }


def cellar_lights():
    F.point_light("bulb near", (0.0, 2.35, 3.0), (1.0, 0.7, 0.4), 240, radius=0.05)
    F.point_light("bulb far", (0.0, 2.35, 8.0), (1.0, 0.7, 0.4), 200, radius=0.05)
    # the flooded floor throws the bulbs' light back up at it, cold and rippled
    F.area_light("water", (0.0, -0.6, 1.6), (0.0, 0.6, DIST), (0.3, 0.45, 0.45), 4.5, size=0.7)
    F.area_light("bounce", (-0.8, 1.2, 0.4), (0.0, 0.5, DIST), (1.0, 0.72, 0.5), 2, size=1.5)
    # a hard rim from the far bulb along its wet back
    F.point_light("rim", (0.55, 1.6, DIST + 0.7), (1.0, 0.78, 0.55), 180, radius=0.02)
    F.point_light("rim low", (-0.6, 0.3, DIST + 0.6), (0.5, 0.62, 0.62), 40, radius=0.02)
    # the bulb's light off the water ahead of it, a small cold glint on whatever faces the camera
    F.point_light("glint", (0.35, 0.9, 0.6), (0.8, 0.85, 0.85), 8, radius=0.12)


def _pose(**kw):
    p = dict(emerge=1.0, sway=0.0, mouth=0.3, lunge=0.0, droop=0.0, sink=0.0, wave=0.0, x0=0.0, y0=0.0)
    p.update(kw)
    # the body passes through one place in the water: where it crosses the surface is the frame's base
    t0 = crossing(p)
    if t0 is not None:
        c = spine(t0, p)
        p["x0"], p["y0"] = c.x, c.y
    return p


ANIMS = {
    # out of the water: the closed hood breaks the surface, then the body comes up through it
    "out": [_pose(emerge=0.1 + 0.9 * (k / 7) ** 0.85, sway=k * 0.4, mouth=0.05 + 0.3 * (k / 7), wave=k / 4)
            for k in range(8)],
    # crawling: the S of the body travels, a swelling runs up it, the maw pulses
    "move": [_pose(sway=k / 6 * 2 * math.pi, mouth=0.28 + 0.14 * math.sin(k / 6 * 2 * math.pi), wave=k / 6)
             for k in range(6)],
    # rearing back and up, the maw opening, then thrown at the player with the lobes spread
    "attack": [_pose(sway=0.1, mouth=m, lunge=ln, wave=k / 3)
               for k, (m, ln) in enumerate(((0.3, -0.4), (0.55, -0.75), (0.8, -0.3), (1.0, 0.35), (1.0, 0.75),
                                            (1.0, 1.0)))],
    # shot: it jerks, gapes, folds over and sinks back into the water
    "death": [_pose(sway=0.3 + s, mouth=m, droop=d, sink=sk, wave=k / 5)
              for k, (s, m, d, sk) in enumerate(((0.0, 0.9, 0.0, 0.0), (0.9, 1.0, 0.08, 0.0), (-0.4, 0.85, 0.2, 0.0),
                                                 (0.5, 0.7, 0.38, 0.02), (0.7, 0.55, 0.58, 0.07),
                                                 (0.8, 0.4, 0.76, 0.15), (0.85, 0.3, 0.9, 0.25),
                                                 (0.9, 0.2, 1.0, 0.36)))],
}


def main():
    a = F.args()
    out = a[0]
    preview = "preview" in a
    only = [x for x in a[1:] if x in ANIMS]
    for anim, frames in ANIMS.items():
        if only and anim not in only:
            continue
        for k, prm in enumerate(frames):
            F.reset(samples=6 if preview else 24, seed=23)
            mats = materials()
            parts = build(prm, mats)
            parts.append(surface())
            root = bpy.data.objects.new("worm", None)
            bpy.context.scene.collection.objects.link(root)
            for o in parts:
                o.parent = root
                o.matrix_parent_inverse.identity()
            f = 950.0
            root.location = Vector(F.room((0.0, (450 - WATERLINE_PX) * DIST / f, DIST)))
            cellar_lights()
            base_px = 540 + EYE_Y * f / DIST
            F.room_camera((0.0, EYE_Y, 0.0), f, 320, 460, centre_px=(960, base_px - 450 + 230))
            bpy.context.scene.render.resolution_percentage = 100
            F.render_to(os.path.join(out, f"worm_{anim}_{k}.png"))
            if preview and k > 0:
                break


if __name__ == "__main__":
    main()
