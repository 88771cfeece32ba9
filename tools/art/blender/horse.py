"""The ward's rocking horse, carved, painted and worn, rendered with the ward's camera and lights so
that the room picture can take it in as if the numpy renderer had drawn it.

A carved and painted wooden horse on a pair of bow rockers: the body, neck, head and legs are tubes
of oval section lofted along their centre lines (a carver's rounded blocks, smoothed); glass eyes,
open nostrils painted red inside, pricked ears; a red leather bridle with brass rosettes and bit
rings, red reins; a red leather saddle with a row of brass studs round its flaps and brass stirrups
over a dark saddle cloth; a mane and a tail of real hair (strands, Cycles' hair shader). The paint
is dapple-grey — pale rings of grey round darker grey — yellowed under old varnish, darker down the
legs and over the muzzle, chipped at the ears, the muzzle, the knees and the hooves to the white
gesso and the wood under it. The rockers are varnished pine, worn pale where the floor rubs them,
held apart by three turned stretchers.

The render is scene-linear, in the numpy renderer's own units (a light of power p there is a point
light of 4 pi^2 p watts here, which gives the same radiance off a white wall), with transparent film,
and the floor a shadow catcher: the room picture multiplies its floor by the caught shadow and lays
the horse over it.

Run: blender -b -P horse.py -- JOB.json   (JOB: out, eye, f, frame [w, h, cx, cy], at [x, z], yaw,
lights [[pos, colour, power], ...], ambient, samples)
"""
import json
import math
import os
import sys

import bpy
import numpy as np
from mathutils import Matrix, Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import figlib as F  # noqa: E402
import strands as S  # noqa: E402

LAT = np.array([0.0, 1.0, 0.0])  # the horse's own side axis (its left, away from the camera)


# ---------------------------------------------------------------- shapes

def frame_at(path, i):
    """The tangent, side and up directions of a centre line in the horse's side plane at point i."""
    n = len(path)
    a, b = np.asarray(path[max(0, i - 1)]), np.asarray(path[min(n - 1, i + 1)])
    t = b - a
    t /= np.linalg.norm(t)
    side = LAT - t * (LAT @ t)
    if np.linalg.norm(side) < 1e-6:  # a piece across the horse (a stretcher): its side is forward
        side = np.array([1.0, 0.0, 0.0]) - t * t[0]
    side /= np.linalg.norm(side)
    up = np.cross(t, side)
    if up[2] < 0 and abs(t[2]) < 0.9:
        up = -up
    return t, side, up


def loft(name, path, half, mat, segs=16, subsurf=2, squash=None):
    """A closed tube of oval sections along a centre line: half[i] = (half width, half depth) of
    section i; squash(i, angle) may flatten a section (a carved plane). The ends are closed by a
    point just beyond the last section, so the smoothed tube ends round."""
    path = [np.asarray(p, float) for p in path]
    n = len(path)
    rings = []
    for i in range(n):
        t, side, up = frame_at(path, i)
        ring = []
        for j in range(segs):
            a = 2 * math.pi * j / segs
            k = squash(i, a) if squash else 1.0
            ring.append(path[i] + side * math.cos(a) * half[i][0] * k + up * math.sin(a) * half[i][1] * k)
        rings.append(ring)
    t0 = frame_at(path, 0)[0]
    t1 = frame_at(path, n - 1)[0]
    cap0 = path[0] - t0 * 0.35 * min(half[0])
    cap1 = path[-1] + t1 * 0.35 * min(half[-1])
    me = bpy.data.meshes.new(name)
    verts = [tuple(v) for ring in rings for v in ring] + [tuple(cap0), tuple(cap1)]
    faces = []
    for i in range(n - 1):
        for j in range(segs):
            j2 = (j + 1) % segs
            faces.append((i * segs + j, i * segs + j2, (i + 1) * segs + j2, (i + 1) * segs + j))
    c0, c1 = n * segs, n * segs + 1
    for j in range(segs):
        j2 = (j + 1) % segs
        faces.append((c0, j2, j))
        faces.append((c1, (n - 1) * segs + j, (n - 1) * segs + j2))
    me.from_pydata(verts, [], faces)
    me.validate()
    for p in me.polygons:
        p.use_smooth = True
    ob = bpy.data.objects.new(name, me)
    bpy.context.scene.collection.objects.link(ob)
    ob.data.materials.append(mat)
    if subsurf:
        m = ob.modifiers.new("sub", "SUBSURF")
        m.levels = m.render_levels = subsurf
    return ob


def lerp_path(ctrl, n):
    """n points along a polyline of control points, evenly by length, smoothed (Catmull-Rom)."""
    c = [np.asarray(p, float) for p in ctrl]
    pts = []
    for k in range(len(c) - 1):
        p0, p1, p2, p3 = c[max(0, k - 1)], c[k], c[k + 1], c[min(len(c) - 1, k + 2)]
        for s in np.linspace(0, 1, 12, endpoint=False):
            pts.append(0.5 * ((2 * p1) + (-p0 + p2) * s + (2 * p0 - 5 * p1 + 4 * p2 - p3) * s * s +
                              (-p0 + 3 * p1 - 3 * p2 + p3) * s ** 3))
    pts.append(c[-1])
    pts = np.array(pts)
    d = np.concatenate([[0], np.cumsum(np.linalg.norm(np.diff(pts, axis=0), axis=1))])
    u = np.linspace(0, d[-1], n)
    return [np.array([np.interp(x, d, pts[:, k]) for k in range(3)]) for x in u]


def strap(name, pts, mat, width=0.006, thick=0.0016, closed=False):
    """A flat leather strap (or a round cord when width == thick) along points: a curve with a
    bevelled profile."""
    cu = bpy.data.curves.new(name, "CURVE")
    cu.dimensions = "3D"
    cu.resolution_u = 4
    cu.bevel_mode = "ROUND"
    cu.bevel_depth = thick
    cu.bevel_resolution = 1
    cu.extrude = max(0.0, width - thick) / 2
    sp = cu.splines.new("POLY")
    sp.points.add(len(pts) - 1)
    for p, q in zip(sp.points, pts):
        p.co = (float(q[0]), float(q[1]), float(q[2]), 1.0)
    sp.use_cyclic_u = closed
    ob = bpy.data.objects.new(name, cu)
    bpy.context.scene.collection.objects.link(ob)
    cu.materials.append(mat)
    return ob


def ball(name, centre, radii, mat, rot=(0, 0, 0)):
    return F.ellipsoid(name, tuple(centre), radii, mat, rot=rot, subsurf=1, rings=10, segs=14)


def ring_on(path, half, i, grow, a0=0.0, a1=2 * math.pi, n=24):
    """Points round section i of a loft, `grow` metres outside its surface (a strap round it)."""
    t, side, up = frame_at(path, i)
    out = []
    for a in np.linspace(a0, a1, n):
        out.append(path[i] + side * math.cos(a) * (half[i][0] + grow) + up * math.sin(a) * (half[i][1] + grow))
    return out


# ---------------------------------------------------------------- materials

def _n(nt, kind, **kw):
    return F._node(nt, kind, **kw)


def painted_wood(name, seed):
    """Dapple-grey paint over gesso over wood, under yellowed varnish: pale rings of grey in a darker
    grey net, darker down the legs and over the muzzle, chipped where hands, feet and the floor have
    worn it, grime in the hollows."""
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    nt = m.node_tree
    p = nt.nodes["Principled BSDF"]
    tc = nt.nodes.new("ShaderNodeTexCoord")
    obj = tc.outputs["Object"]
    # the dapples: cells of a Voronoi pattern, pale in the middle and grey at their rims
    mp = _n(nt, "ShaderNodeMapping")
    mp.inputs["Location"].default_value = (seed * 1.7, seed * 0.3, 0.0)
    nt.links.new(obj, mp.inputs["Vector"])
    vor = _n(nt, "ShaderNodeTexVoronoi", feature="F1", Scale=24.0, Randomness=0.85)
    nt.links.new(mp.outputs["Vector"], vor.inputs["Vector"])
    warp = _n(nt, "ShaderNodeTexNoise", Scale=9.0, Detail=3.0)
    nt.links.new(mp.outputs["Vector"], warp.inputs["Vector"])
    rim = _n(nt, "ShaderNodeMath", operation="MULTIPLY_ADD")
    nt.links.new(warp.outputs["Fac"], rim.inputs[0])
    rim.inputs[1].default_value = 0.35
    nt.links.new(vor.outputs["Distance"], rim.inputs[2])
    shift = _n(nt, "ShaderNodeMath", operation="SUBTRACT")
    nt.links.new(rim.outputs[0], shift.inputs[0])
    shift.inputs[1].default_value = 0.17
    ramp = _n(nt, "ShaderNodeValToRGB")
    cr = ramp.color_ramp
    cr.interpolation = "EASE"
    cr.elements[0].position = 0.0
    cr.elements[0].color = (0.82, 0.81, 0.78, 1)
    cr.elements[1].position = 0.62
    cr.elements[1].color = (0.42, 0.42, 0.41, 1)
    e = cr.elements.new(0.3)
    e.color = (0.72, 0.71, 0.68, 1)
    nt.links.new(shift.outputs[0], ramp.inputs["Fac"])
    col = ramp.outputs["Color"]
    # darker grey down the legs (below the belly) and over the muzzle
    sep = _n(nt, "ShaderNodeSeparateXYZ")
    nt.links.new(obj, sep.inputs["Vector"])
    legs = _n(nt, "ShaderNodeMapRange", **{"From Min": 0.5, "From Max": 0.28, "To Min": 0.0, "To Max": 0.8})
    nt.links.new(sep.outputs["Z"], legs.inputs["Value"])
    dist = _n(nt, "ShaderNodeVectorMath", operation="DISTANCE")
    nt.links.new(obj, dist.inputs[0])
    dist.inputs[1].default_value = tuple(MUZZLE)
    nose = _n(nt, "ShaderNodeMapRange", **{"From Min": 0.1, "From Max": 0.03, "To Min": 0.0, "To Max": 0.75})
    nt.links.new(dist.outputs["Value"], nose.inputs["Value"])
    dark = _n(nt, "ShaderNodeMath", operation="MAXIMUM")
    nt.links.new(legs.outputs["Result"], dark.inputs[0])
    nt.links.new(nose.outputs["Result"], dark.inputs[1])
    col = F._mix(nt, dark.outputs[0], col, (0.14, 0.14, 0.14))
    # old varnish yellows the whole of it
    tint = _n(nt, "ShaderNodeMixRGB", blend_type="MULTIPLY")
    tint.inputs["Fac"].default_value = 1.0
    nt.links.new(col, tint.inputs["Color1"])
    tint.inputs["Color2"].default_value = (1.0, 0.93, 0.8, 1)
    col = tint.outputs["Color"]
    # chips: where a mottled noise passes a threshold that the wear (attribute "wear") lowers, the
    # paint is off to the gesso, and at the middle of a chip to the wood
    chipn = _n(nt, "ShaderNodeTexNoise", Scale=55.0, Detail=6.0, Roughness=0.62)
    nt.links.new(obj, chipn.inputs["Vector"])
    wear = _n(nt, "ShaderNodeAttribute", attribute_name="wear")
    lvl = _n(nt, "ShaderNodeMath", operation="MULTIPLY_ADD")
    nt.links.new(wear.outputs["Fac"], lvl.inputs[0])
    lvl.inputs[1].default_value = 0.2
    nt.links.new(chipn.outputs["Fac"], lvl.inputs[2])
    gesso = _n(nt, "ShaderNodeMapRange", **{"From Min": 0.69, "From Max": 0.71})
    nt.links.new(lvl.outputs[0], gesso.inputs["Value"])
    wood = _n(nt, "ShaderNodeMapRange", **{"From Min": 0.75, "From Max": 0.77})
    nt.links.new(lvl.outputs[0], wood.inputs["Value"])
    col = F._mix(nt, gesso.outputs["Result"], col, (0.62, 0.58, 0.48))
    col = F._mix(nt, wood.outputs["Result"], col, (0.30, 0.17, 0.08))
    # grime settles in the hollows
    ao = _n(nt, "ShaderNodeAmbientOcclusion", Distance=0.05, samples=8)
    grime = _n(nt, "ShaderNodeMapRange", **{"From Min": 0.2, "From Max": 1.0, "To Min": 0.45, "To Max": 1.0})
    nt.links.new(ao.outputs["AO"], grime.inputs["Value"])
    g = _n(nt, "ShaderNodeMixRGB", blend_type="MULTIPLY")
    g.inputs["Fac"].default_value = 1.0
    nt.links.new(col, g.inputs["Color1"])
    gcol = _n(nt, "ShaderNodeCombineRGB")
    for k in ("R", "G", "B"):
        nt.links.new(grime.outputs["Result"], gcol.inputs[k])
    nt.links.new(gcol.outputs["Image"], g.inputs["Color2"])
    nt.links.new(g.outputs["Color"], p.inputs["Base Color"])
    # the varnish is glossy where the paint is, the chips are matt and sunk
    rough = _n(nt, "ShaderNodeMapRange", **{"To Min": 0.38, "To Max": 0.8})
    nt.links.new(gesso.outputs["Result"], rough.inputs["Value"])
    nt.links.new(rough.outputs["Result"], p.inputs["Roughness"])
    p.inputs["Specular"].default_value = 0.45
    p.inputs["Clearcoat"].default_value = 0.25
    p.inputs["Clearcoat Roughness"].default_value = 0.3
    depth = _n(nt, "ShaderNodeMath", operation="MULTIPLY")
    nt.links.new(gesso.outputs["Result"], depth.inputs[0])
    depth.inputs[1].default_value = -1.0
    F._bumps(nt, p, [(depth.outputs[0], 0.6, 0.0015), (chipn.outputs["Fac"], 0.04, 0.001)])
    return m


def pine(name, base=(0.36, 0.2, 0.09)):
    """Varnished pine, its grain running along x (the rockers' length), worn pale along the bottom."""
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    nt = m.node_tree
    p = nt.nodes["Principled BSDF"]
    tc = nt.nodes.new("ShaderNodeTexCoord")
    mp = _n(nt, "ShaderNodeMapping")
    mp.inputs["Scale"].default_value = (0.08, 1.0, 1.0)
    nt.links.new(tc.outputs["Object"], mp.inputs["Vector"])
    grain = _n(nt, "ShaderNodeTexWave", wave_type="BANDS", bands_direction="Z", Scale=18.0, Distortion=6.0,
               Detail=3.0)
    nt.links.new(mp.outputs["Vector"], grain.inputs["Vector"])
    col = F._mix(nt, F._scaled(nt, grain.outputs["Fac"], 0.55), base, tuple(c * 1.6 for c in base))
    wear = _n(nt, "ShaderNodeAttribute", attribute_name="wear")
    col = F._mix(nt, wear.outputs["Fac"], col, (0.55, 0.42, 0.27))
    nt.links.new(col, p.inputs["Base Color"])
    p.inputs["Roughness"].default_value = 0.42
    p.inputs["Clearcoat"].default_value = 0.35
    p.inputs["Clearcoat Roughness"].default_value = 0.25
    return m


def leather(name, color):
    return F.material(name, color, rough=0.5, spec=0.35, coat=0.15, noise=(90.0, 0.35, tuple(c * 0.55 for c in color)),
                      bump=(260.0, 0.12))


def brass(name):
    m = F.material(name, (0.62, 0.45, 0.2), rough=0.32, spec=0.5, noise=(60.0, 0.5, (0.25, 0.2, 0.1)))
    m.node_tree.nodes["Principled BSDF"].inputs["Metallic"].default_value = 1.0
    return m


def glass_eye(name):
    """A glass eye: a dark brown iris under a clear glossy dome."""
    m = F.eye_material(name, iris=(0.16, 0.07, 0.02), sclera=(0.06, 0.035, 0.02), iris_cos=0.5, pupil_cos=0.85,
                       limbus=0.3)
    return m


def paint_attrs(ob, wear_fn):
    """The vertex attribute "wear" (0..1) from a function of the horse-frame position."""
    me = ob.data
    for nm, fn in (("wear", wear_fn),):
        at = me.attributes.new(nm, "FLOAT", "POINT")
        for k, v in enumerate(me.vertices):
            at.data[k].value = float(np.clip(fn(np.array(v.co)), 0, 1))


# ---------------------------------------------------------------- the horse

def smooth(a, b, x):
    t = min(1.0, max(0.0, (x - a) / (b - a)))
    return t * t * (3 - 2 * t)


MUZZLE = np.array([0.515, 0.0, 0.85])


def wear_of(p):
    """How worn a place is: the muzzle, the ears' tips, the knees and hocks, the hooves, the belly's
    edge where a child's heels knock it, and the top of the neck where hands hold it."""
    w = 0.1
    w = max(w, 0.7 * smooth(0.05, 0.0, np.linalg.norm(p - MUZZLE)))
    w = max(w, smooth(1.0, 1.04, p[2]))
    for k in ((0.31, 0.37), (-0.33, 0.36)):
        w = max(w, 0.8 * smooth(0.05, 0.0, math.hypot(p[0] - k[0], p[2] - k[1])))
    w = max(w, 0.8 * smooth(0.19, 0.13, p[2]))
    w = max(w, 0.6 * smooth(0.035, 0.0, abs(p[2] - 0.555)) * smooth(0.2, 0.05, abs(p[0] - 0.0)))
    w = max(w, 0.55 * smooth(0.05, 0.0, abs(p[2] - 0.86)) * smooth(0.08, 0.0, abs(p[0] - 0.26)))
    return w


def build_horse(parent, seed=11):
    rnd = np.random.default_rng(seed)
    paint = painted_wood("paint", 3)
    hoof_paint = F.material("hooves", (0.025, 0.022, 0.02), rough=0.4, coat=0.3, noise=(70.0, 0.4, (0.2, 0.15, 0.1)))
    red = leather("red leather", (0.42, 0.035, 0.025))
    rein = leather("reins", (0.24, 0.025, 0.015))
    bridle = leather("bridle", (0.26, 0.028, 0.018))
    cloth = F.cloth_material("saddle cloth", (0.05, 0.09, 0.07), weave=1.6, creases=0.1)
    gilt = brass("brass")
    nostril = F.material("nostril", (0.09, 0.006, 0.005), rough=0.6)
    wood = pine("pine")
    obs = []

    def own(o):
        o.parent = parent
        obs.append(o)
        return o

    # the body: a barrel from the rump to the chest, deepest under the saddle
    body_path = lerp_path([(-0.31, 0, 0.6), (-0.2, 0, 0.61), (0.0, 0, 0.595), (0.18, 0, 0.61), (0.28, 0, 0.64)], 14)
    bh = []
    for i in range(14):
        u = i / 13
        w = 0.06 + 0.05 * math.sin(math.pi * min(1.0, u * 1.12)) ** 0.5
        d = 0.075 + 0.07 * math.sin(math.pi * min(1.0, u * 1.08)) ** 0.45
        bh.append((w, d))
    body = own(loft("body", body_path, bh, paint, segs=18))
    # the neck, rising from the withers, deep and thin like a carved board rounded off
    neck_path = lerp_path([(0.14, 0, 0.68), (0.23, 0, 0.77), (0.29, 0, 0.87), (0.315, 0, 0.94)], 9)
    nh = [(0.075 - 0.03 * i / 8, 0.13 - 0.065 * i / 8) for i in range(9)]
    own(loft("neck", neck_path, nh, paint, segs=16))
    # the head, hung forward and down from the poll to the muzzle, a broad jowl behind the cheek
    head_path = lerp_path([(0.3, 0, 0.975), (0.36, 0, 0.955), (0.44, 0, 0.895), (0.505, 0, 0.84)], 10)
    hh = []
    for i in range(10):
        u = i / 9
        w = 0.05 - 0.014 * u + 0.007 * math.sin(math.pi * u) - 0.004 * smooth(0.7, 1.0, u) + 0.007 * smooth(0.8, 1.0, u)
        d = 0.058 + 0.022 * math.exp(-((u - 0.25) / 0.2) ** 2) - 0.02 * u
        hh.append((w, d))
    own(loft("head", head_path, hh, paint, segs=16))
    # ears, pricked forward
    for y in (-1, 1):
        ear_path = [np.array([0.305, 0.026 * y, 0.995]), np.array([0.303, 0.031 * y, 1.025]),
                    np.array([0.311, 0.034 * y, 1.05])]
        own(loft(f"ear{y}", ear_path, [(0.012, 0.017), (0.01, 0.013), (0.002, 0.003)], paint, segs=10))
    # glass eyes set into the sides of the head, nostrils flared and red inside, a red mouth
    eye_i = 3
    t, side, up = frame_at(head_path, eye_i)
    for y in (-1, 1):
        c = head_path[eye_i] + up * hh[eye_i][1] * 0.35 + side * y * (hh[eye_i][0] - 0.002)
        e = own(ball(f"eye{y}", c, (0.0125, 0.0125, 0.0125), glass_eye(f"eye{y}")))
        # the eye material looks down its own -y: turn it to look out of the head's side
        e.rotation_euler = (0, 0, 0 if y < 0 else math.pi)
    t, side, up = frame_at(head_path, 9)
    for y in (-1, 1):
        # sunk into the smoothed muzzle so that only an open oval of it shows
        c = head_path[9] - t * 0.004 + side * y * (hh[9][0] - 0.014) + up * 0.006
        own(ball(f"nostril{y}", c, (0.0105, 0.0085, 0.009), nostril))
    mouth = own(ball("mouth", head_path[8] + t * 0.012 - up * hh[8][1] * 0.55, (0.032, hh[8][0] + 0.002, 0.0035),
                     nostril))
    mouth.rotation_euler = (0, math.atan2(t[2], t[0]) * -1, 0)
    # legs in the flying gallop of a bow rocker: the fore legs reaching forward, the hind legs back,
    # each onto a black hoof screwed to its rocker
    R = 1.9

    def rocker_z(x):
        return R - math.sqrt(R * R - x * x)
    hooves = []
    for y in (-1, 1):
        for fore in (True, False):
            if fore:
                ctrl = [(0.16, 0.06 * y, 0.6), (0.22, 0.066 * y, 0.48), (0.29, 0.078 * y, 0.36),
                        (0.36, 0.092 * y, 0.24), (0.41, 0.105 * y, 0.13)]
            else:
                ctrl = [(-0.19, 0.06 * y, 0.6), (-0.24, 0.068 * y, 0.47), (-0.31, 0.078 * y, 0.35),
                        (-0.37, 0.092 * y, 0.24), (-0.415, 0.105 * y, 0.13)]
            path = lerp_path(ctrl, 10)
            half = []
            for i in range(10):
                u = i / 9
                thick = 0.033 - 0.015 * u + 0.03 * (1 - u) ** 2.5
                knee = 0.005 * math.exp(-((u - 0.55) / 0.08) ** 2)
                half.append((thick * 0.8 + knee, thick + knee))
            own(loft(f"leg{y}{fore}", path, half, paint, segs=12))
            hx = ctrl[-1][0]
            hz = rocker_z(hx) + 0.058
            hooves.append((hx, y))
            own(ball(f"hoof{y}{fore}", (hx + (0.006 if fore else -0.006), 0.105 * y, hz + 0.015),
                     (0.026, 0.018, 0.02), hoof_paint))
    # the bow rockers: two arcs of pine, a platform under each pair of hooves, three stretchers
    for y in (-1, 1):
        pts = []
        for x in np.linspace(-0.56, 0.56, 25):
            pts.append((x, 0.11 * y, rocker_z(x) + 0.028))
        r = own(loft(f"rocker{y}", pts, [(0.016, 0.028)] * len(pts), wood, segs=12, subsurf=1))
        me = r.data
        at = me.attributes.new("wear", "FLOAT", "POINT")
        for k, v in enumerate(me.vertices):
            at.data[k].value = float(smooth(rocker_z(v.co[0]) + 0.012, rocker_z(v.co[0]), v.co[2]))
    for x in (-0.52, 0.0, 0.52):
        z = rocker_z(x) + 0.03
        path = [np.array([x, -0.12, z]), np.array([x, 0.0, z]), np.array([x, 0.12, z])]
        half = [(0.012, 0.012), (0.009, 0.009), (0.012, 0.012)]
        own(loft(f"stretcher{x}", path, half, wood, segs=10, subsurf=1))
    for fore, x in ((True, 0.41), (False, -0.415)):
        z = rocker_z(x) + 0.058
        own(loft(f"platform{fore}", [np.array([x, -0.12, z]), np.array([x, 0.12, z])],
                 [(0.02, 0.006)] * 2, wood, segs=8, subsurf=1))
    # paint: darker legs and muzzle, worn at the edges
    for o in obs:
        if o.type == "MESH" and o.data.materials and o.data.materials[0] == paint:
            paint_attrs(o, wear_of)
    # the saddle cloth and the red saddle over the middle of the back, brass studs round the flaps
    si = [i for i in range(14) if -0.11 <= body_path[i][0] <= 0.1]

    def shell(name, i0, i1, a_lo, grow, mat, thick):
        pts = []
        idx = list(range(i0, i1 + 1))
        for i in idx:
            ring = ring_on(body_path, bh, i, grow, math.pi / 2 - a_lo, math.pi / 2 + a_lo, 16)
            pts.append(ring)
        rows, cols = len(pts), len(pts[0])
        o = F.grid_mesh(name, rows, cols, lambda i, j: tuple(pts[i][j]), closed_u=False, mat=mat, subsurf=0)
        sol = o.modifiers.new("thick", "SOLIDIFY")
        sol.thickness = thick
        sol.offset = 1.0
        sub = o.modifiers.new("sub", "SUBSURF")
        sub.levels = sub.render_levels = 1
        return own(o), pts
    i0, i1 = si[0], si[-1]
    shell("saddle cloth", max(0, i0 - 1), min(13, i1 + 1), 2.05, 0.004, cloth, 0.003)
    _, edge = shell("saddle", i0, i1, 1.75, 0.009, red, 0.006)
    # the seat's cantle and pommel, rolled leather at either end of the seat
    for i, h in ((i0, 0.02), (i1, 0.016)):
        t, side, up = frame_at(body_path, i)
        c = body_path[i] + up * (bh[i][1] + 0.012)
        own(ball(f"roll{i}", c, (0.014, 0.05, h), red))
    # studs round the flap's edge on the camera's side and across its ends
    studs = []
    for row in (edge[0], edge[-1]):
        studs += row[:7]
    for i in range(len(edge)):
        studs.append(edge[i][0])
        studs.append(edge[i][-1])
    for k, sp in enumerate(studs):
        q = np.asarray(sp)
        n = q - np.array([q[0], 0.0, 0.6])
        n /= np.linalg.norm(n)
        own(ball(f"stud{k}", q + n * 0.007, (0.0042, 0.0042, 0.0042), gilt))
    # stirrups on leathers from the saddle's flaps
    for y in (-1, 1):
        top = np.array([-0.005, y * (bh[7][0] + 0.012), 0.59])
        bot = top + np.array([0.0, y * 0.012, -0.15])
        own(strap(f"leather{y}", [top, (top + bot) / 2 + np.array([0, y * 0.008, 0]), bot], red, 0.008, 0.0015))
        loop = [bot + np.array([0.024 * math.sin(a), y * 0.004, -0.02 + 0.022 * math.cos(a)])
                for a in np.linspace(0, 2 * math.pi, 17)]
        own(strap(f"stirrup{y}", loop, gilt, 0.003, 0.003, closed=True))
    # the bridle: a noseband, a headpiece behind the ears, a browband, cheek straps between them,
    # brass rosettes where they meet and a bit ring at each corner of the mouth; reins back to the
    # saddle's pommel
    nb = ring_on(head_path, hh, 7, 0.0025, n=28)
    own(strap("noseband", nb, bridle, 0.009, 0.0016, closed=True))
    hp = ring_on(head_path, hh, 1, 0.0025, n=28)
    own(strap("headpiece", hp, bridle, 0.009, 0.0016, closed=True))
    t, side, up = frame_at(head_path, 1)
    brow = [head_path[1] + t * 0.012 + side * s * (hh[1][0] + 0.003) + up * (0.02 * (1 - s * s) - 0.005)
            for s in np.linspace(-1, 1, 9)]
    brow = [b + t * (0.03 - 0.03 * abs(k - 4) / 4) for k, b in enumerate(brow)]
    own(strap("browband", brow, bridle, 0.008, 0.0015))
    for y in (-1, 1):
        cheek = []
        for i in range(1, 8):
            tt, sd, uu = frame_at(head_path, i)
            cheek.append(head_path[i] + sd * y * (hh[i][0] + 0.0028) - uu * hh[i][1] * 0.15)
        own(strap(f"cheek{y}", cheek, bridle, 0.009, 0.0016))
        tt, sd, uu = frame_at(head_path, 1)
        own(ball(f"rosette{y}", head_path[1] + sd * y * (hh[1][0] + 0.006) - uu * hh[1][1] * 0.15,
                 (0.011, 0.004, 0.011), gilt))
        tt, sd, uu = frame_at(head_path, 8)
        bit = head_path[8] + sd * y * (hh[8][0] + 0.004) - uu * hh[8][1] * 0.45
        loop = [bit + sd * y * 0.002 + tt * 0.011 * math.cos(a) + uu * 0.011 * math.sin(a)
                for a in np.linspace(0, 2 * math.pi, 15)]
        own(strap(f"bit{y}", loop, gilt, 0.0025, 0.0025, closed=True))
        # the rein hangs in a shallow curve from the bit to the pommel
        end = body_path[i1] + np.array([0.0, y * 0.035, bh[i1][1] + 0.02])
        rein_pts = []
        for s in np.linspace(0, 1, 14):
            q = bit * (1 - s) + end * s
            q = q + np.array([0.0, y * 0.03 * math.sin(math.pi * s), -0.09 * math.sin(math.pi * s)])
            rein_pts.append(q)
        own(strap(f"rein{y}", rein_pts, rein, 0.008, 0.0015))
    # mane and tail of real horsehair
    hair = S.hair_shader("horsehair", melanin=0.82, tips=0.55, redness=0.25, rough=0.34, dust=0.3)
    mane = []
    roots = []
    for k in range(600):
        u = rnd.random()
        i = u * (len(neck_path) - 1)
        a, b = int(math.floor(i)), min(len(neck_path) - 1, int(math.floor(i)) + 1)
        f = i - a
        c = neck_path[a] * (1 - f) + neck_path[b] * f
        hw = nh[a][0] * (1 - f) + nh[b][0] * f
        hd = nh[a][1] * (1 - f) + nh[b][1] * f
        t, side, up = frame_at(neck_path, a)
        roots.append((c, side, up, hw, hd, u))
    # the forelock: from the poll forward over the brow
    for k in range(140):
        t, side, up = frame_at(head_path, 1)
        c = head_path[1] - t * 0.01 + side * rnd.normal() * 0.01 + up * hh[1][1] * 0.9
        roots.append((c, side, up, None, None, -1))
    for c, side, up, hw, hd, u in roots:
        npt = 9
        if u < 0:
            # falls forward and down over the forehead
            L = 0.05 + 0.02 * rnd.random()
            d0 = frame_at(head_path, 1)[0]
            strand = [c + (d0 * 0.6 + up * 0.3 * (1 - s)) * L * s - up * 0.02 * s * s + side * rnd.normal() * 0.004 * s
                      for s in np.linspace(0, 1, npt)]
            mane.append(np.array(strand))
            continue
        # hugs the neck's section outward over the camera's side (most) or the far side, then hangs
        sgn = -1 if rnd.random() < 0.5 else 1
        L = 0.06 + 0.05 * math.sin(math.pi * min(1, u * 1.1)) + 0.025 * rnd.random()
        lift = 0.006 + 0.01 * rnd.random()
        strand = []
        for s in np.linspace(0, 1, npt):
            phi = min(s * L / max(hw, 0.02) * 0.9, 1.9)
            grow = lift + 0.012 * s
            q = c + side * sgn * math.sin(phi) * (hw + grow) + up * (math.cos(phi) * (hd + grow) - hd)
            over = max(0.0, s * L - 1.9 * max(hw, 0.02) / 0.9)
            q = q - np.array([0, 0, 1.0]) * over * 0.9 + side * sgn * over * 0.2
            q = q + rnd.normal(size=3) * 0.0015 * s
            strand.append(q)
        mane.append(np.array(strand))
    # children round every strand give it the body of a lock
    kids = []
    for s in mane:
        for _ in range(3):
            off = rnd.normal(size=3) * 0.0025
            kids.append(s + off[None, :] * np.linspace(0.2, 1.0, len(s))[:, None])
    mo, _ = S.hair_object("mane", mane + kids, (0.00055, 0.0003), hair, parent=parent)
    tail = []
    root = body_path[0] + np.array([-0.01, 0.0, 0.035])
    for k in range(900):
        off = rnd.normal(size=3) * np.array([0.006, 0.012, 0.008])
        L = 0.3 + 0.08 * rnd.random()
        spread = rnd.normal(size=3) * np.array([0.03, 0.04, 0.0])
        strand = []
        for s in np.linspace(0, 1, 10):
            q = root + off + np.array([-0.11 * s - 0.04 * math.sin(s * 2.2), 0.0, 0.05 * s - 0.34 * s * s]) * (L / 0.33)
            q = q + spread * s ** 1.4 + rnd.normal(size=3) * 0.002 * s
            strand.append(q)
        tail.append(np.array(strand))
    to, _ = S.hair_object("tail", tail, (0.0007, 0.00035), hair, parent=parent)
    return obs


# ---------------------------------------------------------------- the stage

def main():
    job = json.load(open(F.args()[0]))
    F.reset(samples=job.get("samples", 96), seed=17)
    s = bpy.context.scene
    s.view_settings.view_transform = "Standard"
    s.view_settings.look = "None"
    s.cycles.max_bounces = 4
    s.cycles.diffuse_bounces = 2
    s.world.node_tree.nodes["Background"].inputs[0].default_value = (*job["ambient"], 1)
    w, h, cx, cy = job["frame"]
    F.room_camera(job["eye"], job["f"], w, h, (cx, cy))
    x, z = job["at"]
    fill = job.get("fill", 0.0)
    for k, (pos, col, pw, radius) in enumerate(job["lights"]):
        F.point_light(f"light{k}", pos, col, pw * 4 * math.pi ** 2, radius=radius)
        # the room renderer lights a surface from either side, so the walls, beds and boards round
        # the horse are as bright on their near sides as on their far ones; what they throw back
        # onto its near side comes from a soft copy of each light behind it mirrored in front of it
        if fill > 0 and pos[2] > z:
            F.point_light(f"fill{k}", (pos[0], pos[1], 2 * z - pos[2]), col, fill * pw * 4 * math.pi ** 2, radius=1.0)
    root = bpy.data.objects.new("horse", None)
    root.location = Vector(F.room((x, 0.0, z)))
    root.rotation_euler = (0, 0, math.radians(job.get("yaw", 0.0)))
    s.collection.objects.link(root)
    build_horse(root)
    # the ward's floorboards as a shadow catcher under it
    bpy.ops.mesh.primitive_plane_add(size=6, location=F.room((x, 0.0, z)))
    floor = bpy.context.object
    floor.is_shadow_catcher = True
    floor.data.materials.append(F.material("boards", (0.3, 0.2, 0.12), rough=0.6))
    s.view_layers[0].cycles.use_pass_shadow_catcher = True
    # the combined image and the caught shadow written as float pictures by the compositor
    s.use_nodes = True
    nt = s.node_tree
    for n in list(nt.nodes):
        nt.nodes.remove(n)
    rl = nt.nodes.new("CompositorNodeRLayers")
    comp = nt.nodes.new("CompositorNodeComposite")
    nt.links.new(rl.outputs["Image"], comp.inputs["Image"])
    fo = nt.nodes.new("CompositorNodeOutputFile")
    fo.base_path = job["out"]
    fo.format.file_format = "OPEN_EXR"
    fo.format.color_depth = "32"
    fo.format.exr_codec = "ZIP"
    fo.file_slots.clear()
    fo.file_slots.new("horse")
    fo.file_slots.new("shadow")
    nt.links.new(rl.outputs["Image"], fo.inputs["horse"])
    nt.links.new(rl.outputs["Shadow Catcher"], fo.inputs["shadow"])
    s.frame_set(1)
    F.settle_normals()
    s.render.filepath = os.path.join(job["out"], "preview.png")
    bpy.ops.render.render(write_still=True)
    layers = []
    for nm in ("horse", "shadow"):
        im = bpy.data.images.load(os.path.join(job["out"], f"{nm}0001.exr"))
        a = np.array(im.pixels[:], np.float32).reshape(h, w, 4)[::-1]
        layers.append(a)
    # rgb (premultiplied by the alpha), alpha, the shadow's factor on the floor
    out = np.dstack([layers[0], layers[1][..., :3].mean(axis=2, keepdims=True)])
    np.save(os.path.join(job["out"], "horse.npy"), out)


if __name__ == "__main__":
    main()
