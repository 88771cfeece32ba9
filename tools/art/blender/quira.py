"""Quira, the girl, posed: chained between the crypt's pillars, and as the phantom of the corridor
and the washroom (five animations). The body is the stage figure's head and hair on a posable
child's body: a nightgown, arms and legs as tubes through shoulder, elbow and wrist, hip, knee and
ankle, the head tilting about the neck.

blender -b -P quira.py -- OUT_DIR chained|idle|headsup|armsup|turnleft|run|front|side|close [preview]
Writes OUT_DIR/<anim>_<k>.png.
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bpy  # noqa: E402
from mathutils import Matrix, Vector  # noqa: E402

import numpy as np  # noqa: E402

import figlib as F  # noqa: E402
import girlhead as G  # noqa: E402
import people as P  # noqa: E402
import strands as S  # noqa: E402

# her proportions and the set of her eyes and brows (her face itself is blender/girlhead.py): eyes a
# little wide under lids arched toward the nose, brows lifted at their inner ends
Q = dict(P.PEOPLE["Quira"])
Q.update(eye_in=0.0062, tilt=0.02, open_up=0.52, open_down=0.4, arch=0.9, lash=0.0005, worry=0.75, brow_arch=0.35,
         brow_r=0.0019)
HZ = Q["height"] - Q["rz"] - 0.02  # the head's centre above her feet
NECK = HZ - 0.1
SHOULDER_Z = 1.1
STORED = 0.35  # the phantom's strips hold her at the largest scale a room draws her at (the washroom)
HIP_Z = 0.72


def limb(name, pts, radii, mat):
    return P.tube(name, pts, radii, mat, segs=14, subsurf=1)


def bend(a, b, length1, length2, out):
    """The middle joint (elbow or knee) of a two-bone limb from a to b, pushed toward `out`."""
    a, b = Vector(a), Vector(b)
    d = (b - a).length
    d = min(d, length1 + length2 - 1e-4)
    x = (length1 ** 2 - length2 ** 2 + d * d) / (2 * d)
    hgt = math.sqrt(max(0.0, length1 ** 2 - x * x))
    axis = (b - a).normalized()
    o = Vector(out)
    o = (o - axis * o.dot(axis))
    o = o.normalized() if o.length > 1e-6 else Vector((0, -1, 0))
    return a + axis * x + o * hgt


def materials(ghost):
    if ghost:
        # drawn additively: pale glows, dark is clear; the light is her own, strongest at her edges
        def glow(name, strength):
            m = bpy.data.materials.new(name)
            m.use_nodes = True
            nt = m.node_tree
            nt.nodes.remove(nt.nodes["Principled BSDF"])
            em = nt.nodes.new("ShaderNodeEmission")
            em.inputs["Color"].default_value = (0.55, 0.68, 0.85, 1)
            lw = nt.nodes.new("ShaderNodeLayerWeight")
            lw.inputs["Blend"].default_value = 0.45
            mul = nt.nodes.new("ShaderNodeMath")
            mul.operation = "MULTIPLY_ADD"
            mul.inputs[1].default_value = strength * 1.6
            mul.inputs[2].default_value = strength * 0.35
            nt.links.new(lw.outputs["Facing"], mul.inputs[0])
            # her light is uneven, brighter along the gown's folds and fainter in its hollows, like
            # breath on glass
            folds = nt.nodes.new("ShaderNodeTexNoise")
            folds.inputs["Scale"].default_value = 7.0
            folds.inputs["Detail"].default_value = 3.0
            folds.inputs["Distortion"].default_value = 1.0
            nt.links.new(nt.nodes.new("ShaderNodeTexCoord").outputs["Object"], folds.inputs["Vector"])
            uneven = nt.nodes.new("ShaderNodeMath")
            uneven.operation = "MULTIPLY_ADD"
            uneven.inputs[1].default_value = 1.1
            uneven.inputs[2].default_value = 0.45
            nt.links.new(folds.outputs["Fac"], uneven.inputs[0])
            lit = nt.nodes.new("ShaderNodeMath")
            lit.operation = "MULTIPLY"
            nt.links.new(mul.outputs[0], lit.inputs[0])
            nt.links.new(uneven.outputs[0], lit.inputs[1])
            nt.links.new(lit.outputs[0], em.inputs["Strength"])
            nt.links.new(em.outputs[0], nt.nodes["Material Output"].inputs["Surface"])
            return m
        skin, gown = glow("skin", 1.0), glow("gown", 0.8)
        dark = F.material("dark", (0, 0, 0), rough=1.0, spec=0.0)
        # her hair glows only faintly, so that the head keeps its shape round the pale face
        hair = glow("hair", 0.16)
        return dict(skin=skin, gown=gown, hair=hair, scalp=glow("scalp", 0.1), eye=dark, mouth=dark, lip=skin, brows=dark, button=gown,
                    iron=dark)
    look = P.LOOKS["Quira"]
    skin = G.skin("skin")
    # the nightgown worn for weeks in the crypt: greyer, creased, flecked with grime
    gown = F.cloth_material("gown", (0.5, 0.49, 0.45), weave=1.0, sheen=0.7, rough=0.9, creases=0.5, fleck=0.55)
    hair = S.hair_shader("hair")
    scalp = F.material("scalp", (0.012, 0.011, 0.01), rough=0.9, spec=0.1)
    return dict(skin=skin, gown=gown, hair=hair, scalp=scalp, eye=F.eye_material("eye", iris=(0.15, 0.11, 0.075), sclera=(0.5, 0.45, 0.43)),
                mouth=F.material("mouth", (0.03, 0.0, 0.0), rough=0.5), lip=skin,
                brows=F.hair_material("brows", Q["brows"], shine=0.3, strand=2600.0, along="X"),
                button=F.material("button", (0.62, 0.6, 0.55), rough=0.35, spec=0.5),
                iron=F.material("iron", (0.06, 0.055, 0.05), rough=0.55, spec=0.5,
                                noise=(60, 0.5, (0.11, 0.06, 0.035)), bump=(120, 0.4)))



def gown_section(z):
    """Half width and half depth of the nightgown at the heights z (an array), as the hair meets it:
    the neck's base widening to the shoulders, the yoke, the gathered skirt."""
    neck_z, yoke_z, hem_z = SHOULDER_Z + 0.035, SHOULDER_Z - 0.16, 0.33

    def sm(a, b, x):
        t = np.clip((x - a) / (b - a), 0.0, 1.0)
        return t * t * (3 - 2 * t)
    t1 = sm(neck_z, SHOULDER_Z - 0.02, z)
    t2 = sm(SHOULDER_Z - 0.02, yoke_z, z)
    t3 = np.clip((yoke_z - z) / (yoke_z - hem_z), 0.0, 1.0)
    w = np.where(z >= SHOULDER_Z - 0.02, 0.04 + 0.088 * t1 ** 0.5,
                 np.where(z >= yoke_z, 0.128 - 0.004 * t2, 0.126 + 0.085 * t3 ** 1.3))
    d = np.where(z >= SHOULDER_Z - 0.02, 0.038 + 0.032 * t1 ** 0.6,
                 np.where(z >= yoke_z, 0.07 + 0.012 * t2, 0.082 + 0.07 * t3 ** 1.2))
    # the sleeves and the gathers stand off the gown's mean surface
    return w * 1.12 + 0.012, d * 1.08 + 0.01


def hair(m, tilt, turn, flow, coarse, seed=23):
    """Her long black hair as strands: grown from a parting over the crown, sliding round the skull
    and falling under its weight past the ears, over the shoulders and down the back, matted into
    clumps with flyaways, a few thin locks fallen across the face. The head hangs and turns about the
    neck and the hair falls from it as it lies then, so a bowed head is curtained by its hair."""
    rnd = np.random.default_rng(seed)
    rx, ry, rz = Q["rx"], Q["ry"], Q["rz"]
    rot = np.asarray(Matrix.Rotation(turn, 3, "Z") @ Matrix.Rotation(tilt, 3, "X"))
    pivot = (0.0, 0.01, NECK)
    skull_c, skull_r = (0.0, 0.006, HZ + 0.006), (rx * 1.08, ry * 1.07, rz * 1.06)
    col = S.Collider(skull_c, skull_r, rot, pivot, gown_section, SHOULDER_Z + 0.035, 0.05, 0.075)
    # guide roots spread evenly over the scalp inside the hairline: high over the brow, down to the
    # temples and the nape
    cand = 320
    k = np.arange(cand) + 0.5
    zc = 1 - 2 * k / cand
    ph = math.pi * (1 + 5 ** 0.5) * k
    rr = np.sqrt(1 - zc * zc)
    X, Y, Z = rr * np.sin(ph), -rr * np.cos(ph), zc
    a = np.abs(np.arctan2(X, -Y))  # 0 at the face, pi at the back
    t = np.clip((a - 0.4) / 2.0, 0, 1)
    line = 0.5 - 1.05 * t * t * (3 - 2 * t)
    keep = Z > line
    X, Y, Z = X[keep], Y[keep], Z[keep]
    unit = np.stack([X, Y, Z], axis=1)
    roots_h = np.asarray(skull_c) + unit * np.asarray(skull_r) * 1.001
    # first away from the parting and down the skull, standing a little off it
    side = np.where(np.abs(X) < 0.03, rnd.choice([-1.0, 1.0], len(X)), np.sign(X))
    part = np.clip(Z, 0, 1) * np.exp(-(X / 0.35) ** 2)
    d0 = unit * 0.3 + np.stack([side * (0.4 + 0.8 * part), Y * 0.5, -np.ones_like(X)], axis=1)
    roots = col.to_body(roots_h)
    d0 = d0 @ rot.T
    g = len(roots)
    length = 0.44 + rnd.uniform(-0.05, 0.05, g) + 0.04 * np.clip(-Y, 0, 1)
    length -= 0.12 * np.clip(Z, 0, 1) * np.clip(-Y, 0, 1)  # the front hair, over the brow, is shorter
    n = 18
    stiff = np.full(g, 0.72) + rnd.uniform(-0.05, 0.05, g)
    # the hair is parted and lies toward the side, in front of the ears for the front hair and
    # down the back of the head for the rest
    combed = np.stack([np.where(Y < 0, side * rx * 1.1, X * rx * 1.1), np.where(Y < 0, -ry * 0.12, Y * ry * 1.1),
                       np.where(Y < 0, HZ + rz * 0.05, HZ - rz * 0.7)], axis=1)
    guides = S.fall(roots, d0, length, n, col, stiff, flow, col.to_body(combed), 0.3)
    # a few thin locks fallen forward across the brow and the cheek
    front = np.asarray([(-0.17, 0.6, -0.82), (0.3, 0.5, -0.84)])
    fu = front / np.linalg.norm(front, axis=1, keepdims=True)
    froots = col.to_body(np.asarray(skull_c) + fu * np.asarray(skull_r))
    fd = (np.stack([fu[:, 0] * 0.3, -np.ones(2) * 0.9, -np.ones(2) * 0.4], axis=1)) @ rot.T
    fguides = S.fall(froots, fd, np.asarray([0.28, 0.32]), n, col, np.full(2, 0.6), flow)
    if coarse:
        # where she is drawn small (the phantom, the girl in chains across the crypt) a strand is a
        # fraction of a pixel: fewer, thicker ones keep her head's shape without speckling
        kids = S.clumps(guides, 10, 0.007, 0.6, rnd, col, fly=0.08, kink=0.003)
        kids += S.clumps(fguides, 6, 0.003, 0.5, rnd, col, fly=0.1, kink=0.002)
        radius = (0.0014, 0.0007)
    else:
        kids = S.clumps(guides, 36, 0.009, 0.72, rnd, col, fly=0.035, kink=0.0012)
        kids += S.clumps(fguides, 5, 0.003, 0.55, rnd, col, fly=0.1, kink=0.003)
        radius = (0.00042, 0.00022)
    ob, src = S.hair_object("hair", kids, radius, m["hair"])
    return [ob, src]

def head_group(m, tilt, turn, eyes_open=True, mouth=0.0, flow=(0.0, 0.0, -1.0), coarse=False):
    """The head, eyes and hair about a pivot at the neck's top, tilted forward by `tilt` radians and
    turned by `turn` (toward her left, the screen's left, when positive)."""
    pivot = bpy.data.objects.new("neck", None)
    bpy.context.scene.collection.objects.link(pivot)
    pivot.location = (0, 0.01, NECK)
    centre = (0.0, 0.0, HZ)
    head, ob = G.build(Q, mouth, centre, m["skin"])
    parts = [ob]
    for s in (-1, 1):
        # the eyeball deep in its socket between real lids; the brows lift at their inner ends and
        # the upper lids arch toward the nose: fear, and a plea
        c = G.surface_at(head, centre, s * 0.3, G.EYE_Z, Q["eye_in"])
        parts.append(F.ellipsoid(f"eye{s}", tuple(c), (0.0115, 0.0115, 0.0115), m["eye"], rot=(0.06, 0, 0)))
        parts += P.eyelids(f"lid{s}", c, 0.0115, s, Q, m["skin"], m["brows"])
        parts.append(P.eyebrow(f"brow{s}", head, centre, s, Q, m["brows"]))
    rx, ry, rz = Q["rx"], Q["ry"], Q["rz"]
    # the scalp under the strands: dark, so that the roots never show skin through a parting
    parts.append(P.shell("scalp", (0, 0.006, HZ + 0.004), (rx * 1.03, ry * 1.03, rz * 1.02), m["scalp"], 0.19, 0.7, 1.9))
    inv = Matrix.Translation(-pivot.location)
    for o in parts:
        o.parent = pivot
        o.matrix_parent_inverse = inv
    pivot.rotation_euler = (tilt, 0, turn)
    return [pivot] + hair(m, tilt, turn, flow, coarse)


def smooth(a, b, x):
    t = min(1.0, max(0.0, (x - a) / (b - a)))
    return t * t * (3 - 2 * t)


def frame_along(d):
    """Two unit vectors across the direction d (side, up), stable for any direction."""
    d = Vector(d).normalized()
    side = d.cross(Vector((0, 1, 0)))
    if side.length < 1e-3:
        side = d.cross(Vector((1, 0, 0)))
    side.normalize()
    return side, side.cross(d).normalized()


def sleeve_tube(name, pts, radius, mat, segs=20, folds=0.0, seed=0.0):
    """A tube along a polyline whose radius is radius(t, angle): a sleeve with its soft folds or a
    bare limb (folds 0)."""
    pts = [Vector(p) for p in pts]
    n = len(pts)

    def point(i, j):
        a, b = pts[max(0, i - 1)], pts[min(n - 1, i + 1)]
        side, up = frame_along(b - a)
        ang = 2 * math.pi * j / segs
        t = i / (n - 1)
        r = radius(t)
        if folds:
            # the cloth gathers in rings round the elbow and slides in ridges along the arm
            r *= 1 + folds * (0.5 * math.sin(ang * 3 + t * 9 + seed) + 0.5 * math.sin(t * 23 + ang + seed) ** 2)
        return tuple(pts[i] + side * math.cos(ang) * r + up * math.sin(ang) * r)
    return F.grid_mesh(name, n, segs, point, True, mat, True, 1)


def polyline(pts, per=6):
    """Points along a Catmull-Rom curve through pts, `per` to a span."""
    pts = [Vector(p) for p in pts]
    out = []
    for i in range(len(pts) - 1):
        p0, p1, p2, p3 = pts[max(0, i - 1)], pts[i], pts[i + 1], pts[min(len(pts) - 1, i + 2)]
        for k in range(per):
            t = k / per
            t2, t3 = t * t, t * t * t
            out.append(0.5 * ((2 * p1) + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 +
                              (-p0 + 3 * p1 - 3 * p2 + p3) * t3))
    out.append(pts[-1])
    return out


def hand(name, wrist, direction, inward, mat, curl=0.6, spread=0.25):
    """A child's hand from the wrist along `direction`, its palm toward `inward`: a palm, four
    fingers and a thumb, curled by `curl` (0 straight, 1 a loose fist)."""
    d = Vector(direction).normalized()
    n = Vector(inward)
    n = (n - d * n.dot(d))
    n = n.normalized() if n.length > 1e-4 else frame_along(d)[1]
    w = d.cross(n).normalized()
    parts = []
    # the palm: a flattened tube from the wrist to the knuckles, broad across and thin through
    def palm(i, j):
        t = i / 7
        ang = 2 * math.pi * j / 20
        c = Vector(wrist) + d * (0.004 + t * 0.058)
        wide = 0.016 + 0.009 * smooth(0.0, 0.5, t) - 0.003 * smooth(0.8, 1.0, t)
        thick = 0.009 + 0.002 * math.sin(t * math.pi)
        return tuple(c + w * math.cos(ang) * wide + n * math.sin(ang) * thick * (1.0 if math.sin(ang) < 0 else 0.8))
    parts.append(F.grid_mesh(name + "palm", 8, 20, palm, True, mat, True, 1))
    lengths = (0.036, 0.042, 0.039, 0.031)
    for k, ln in enumerate(lengths):
        off = (k - 1.5) / 1.5
        base = Vector(wrist) + d * 0.058 + w * off * 0.0175 * 1.0
        fd = (d + w * off * spread * 0.35).normalized()
        pts = [base]
        dirc = fd
        seg = ln / 3
        c = curl * (0.9 + 0.15 * k / 3)
        for _ in range(3):
            dirc = (dirc + n * c * 0.55).normalized()
            pts.append(pts[-1] + dirc * seg)
        rad = 0.0062 - 0.0004 * abs(off)
        parts.append(sleeve_tube(f"{name}finger{k}", polyline(pts, 3), lambda t, r=rad: r * (1 - 0.3 * t ** 2),
                                 mat, segs=10))
    # the thumb from the palm's heel, across toward the palm
    tb = Vector(wrist) + d * 0.02 - w * 0.019 + n * 0.004
    td = (d * 0.7 - w * 0.45 + n * 0.35).normalized()
    pts = [tb, tb + td * 0.018, tb + (td + n * curl * 0.6).normalized() * 0.036]
    parts.append(sleeve_tube(name + "thumb", polyline(pts, 3), lambda t: 0.0068 * (1 - 0.25 * t ** 2), mat, segs=10))
    return parts


def body(m, arms, legs, lean=0.0, sway=0.0, trail=0.0, curl=0.55, cuffs=(False, False), wind=0.0,
         elbows=(0.25, 0.4, -0.3)):
    """The nightgown, arms, hands and legs. arms: (left wrist, right wrist) targets or None for
    hanging; legs: (left ankle, right ankle) in her frame. Her left is +x (she faces -y, the
    camera). trail blows the skirt back (+y) as she runs; wind moves its folds."""
    parts = []
    neck_z = SHOULDER_Z + 0.035
    yoke_z = SHOULDER_Z - 0.16
    hem_z = 0.33
    nfold = 13

    def section(z):
        """Half width and half depth of the gown at z."""
        if z >= SHOULDER_Z - 0.02:
            t = smooth(neck_z, SHOULDER_Z - 0.02, z)
            return 0.04 + (0.128 - 0.04) * t ** 0.5, 0.038 + (0.07 - 0.038) * t ** 0.6
        if z >= yoke_z:
            t = smooth(SHOULDER_Z - 0.02, yoke_z, z)
            return 0.128 - 0.004 * t, 0.07 + 0.012 * t
        t = (yoke_z - z) / (yoke_z - hem_z)
        return 0.126 + 0.085 * t ** 1.3, 0.082 + 0.07 * t ** 1.2

    rows, cols = 60, 96

    def gown_pt(i, j):
        u = i / (rows - 1)
        a = 2 * math.pi * j / cols
        z = neck_z - u * (neck_z - hem_z)
        # the hem dips where the folds hang and lifts a little at the back
        z += (0.012 * math.sin(nfold * a + 0.7 + wind) - 0.008 * math.cos(a)) * smooth(0.9, 1.0, u)
        w, dpt = section(z)
        # the gathered skirt: folds from the yoke's seam that deepen toward the hem
        t = max(0.0, (yoke_z - z) / (yoke_z - hem_z))
        fold = 1 + (0.035 + 0.075 * t) * math.sin(nfold * a + 1.3 * t + wind) * smooth(0.0, 0.12, t)
        fold *= 1 + 0.03 * math.sin(5 * a - 2.1 * t + 0.5 * wind) * t
        # the shoulders slope down to the arms
        z2 = z - 0.075 * abs(math.sin(a)) ** 2 * smooth(SHOULDER_Z - 0.1, neck_z, z)
        x = math.sin(a) * w * fold + sway * t ** 2
        y = -math.cos(a) * dpt * fold + lean * (z - HIP_Z) * 0.3 + trail * t ** 1.6 * 0.22
        return (x, y, z2)
    parts.append(F.grid_mesh("gown", rows, cols, gown_pt, True, m["gown"], True, 1))
    # the yoke's seam, a piped ridge round the chest where the gathers start
    seam = []
    for k in range(49):
        a = 2 * math.pi * k / 48
        w, dpt = section(yoke_z)
        seam.append((math.sin(a) * w * 1.02, -math.cos(a) * dpt * 1.02 + lean * (yoke_z - HIP_Z) * 0.3, yoke_z))
    parts.append(P.tube("seam", seam, [0.0045] * 49, m["gown"], segs=8))
    # a round collar lying on the shoulders, parted at the throat
    def collar(i, j):
        t = i / 5
        a = math.pi * (0.06 + 1.88 * j / 40) - math.pi  # from just right of the throat round the back
        r_in, r_out = 1.0, 1.0 + 0.9 * (0.75 + 0.25 * math.cos(a))
        r = r_in + (r_out - r_in) * t
        z = neck_z - 0.006 - t * 0.028 - 0.01 * t * math.cos(a)
        return (math.sin(a) * 0.041 * r, math.cos(a) * 0.039 * r + 0.004, z)
    parts.append(F.grid_mesh("collar", 6, 41, collar, False, m["gown"], True, 1))
    # the placket down the yoke with four small bone buttons
    for k in range(4):
        z = neck_z - 0.05 - k * 0.032
        w, dpt = section(z)
        parts.append(F.ellipsoid(f"button{k}", (0.0, -dpt - 0.004 + lean * (z - HIP_Z) * 0.3, z), (0.0065, 0.003, 0.0065),
                                 m["button"]))
    parts.append(P.tube("neck", [(0, 0.01, SHOULDER_Z - 0.04), (0, 0.01, NECK + 0.02)], [0.036, 0.032], m["skin"], segs=14))
    for i, s in enumerate((1, -1)):
        sh = Vector((s * 0.095, 0.006, SHOULDER_Z - 0.05))
        # a hanging arm falls outside the gown, its hand by her thigh
        target = arms[i] if arms and arms[i] is not None else (s * 0.175, -0.01, SHOULDER_Z - 0.51)
        wrist = Vector(target)
        elbow = bend(sh, wrist, 0.25, 0.23, (s * elbows[0], elbows[1], elbows[2]))
        # long flannel sleeves, full at the shoulder, gathered into a cuff at the wrist
        path = polyline([sh + Vector((0, 0, 0.012)), sh.lerp(elbow, 0.5), elbow, elbow.lerp(wrist, 0.55),
                         wrist.lerp(elbow, 0.08)], 5)
        parts.append(sleeve_tube(f"sleeve{s}", path, lambda t: (0.047 - 0.012 * t - 0.004 * smooth(0.85, 1.0, t))
                                 * (0.7 + 0.3 * smooth(0.0, 0.12, t)),
                                 m["gown"], segs=22, folds=0.09, seed=1.7 * i))
        cuff_c = wrist.lerp(elbow, 0.07)
        parts.append(sleeve_tube(f"cuff{s}", [cuff_c + (wrist - elbow).normalized() * -0.012,
                                               cuff_c + (wrist - elbow).normalized() * 0.008],
                                 lambda t: 0.031, m["gown"], segs=22, folds=0.05, seed=0.4))
        parts.append(sleeve_tube(f"wrist{s}", [wrist.lerp(elbow, 0.1), wrist], lambda t: 0.02 - 0.003 * t, m["skin"],
                                 segs=14))
        hand_dir = (wrist - elbow).normalized()
        # a hand hanging from its manacle shows its palm, the fingers fallen forward over it
        palm = (0.0, -1.0, 0.0) if cuffs[i] else (-s, 0.25, 0.0)
        parts += hand(f"hand{s}", wrist, hand_dir, palm, m["skin"], curl=curl)
        if cuffs[i]:
            # the iron manacle round the wrist that the chain hangs from
            c = wrist.lerp(elbow, 0.03)
            side, up = frame_along(hand_dir)
            ring = [tuple(c + side * math.cos(2 * math.pi * k / 24) * 0.03 + up * math.sin(2 * math.pi * k / 24) * 0.03)
                    for k in range(25)]
            parts.append(P.tube(f"manacle{s}", ring, [0.011] * 25, m["iron"], segs=10))
    for i, s in enumerate((1, -1)):
        hip = Vector((s * 0.055, 0.0, HIP_Z))
        ankle = Vector(legs[i]) if legs else Vector((s * 0.058, 0.0, 0.075))
        knee = bend(hip, ankle, 0.34, 0.33, (0, -1, 0))
        path = polyline([hip, hip.lerp(knee, 0.5), knee, knee.lerp(ankle, 0.35), ankle], 5)
        # a child's thin leg: the calf's swell below the knee, a narrow ankle
        parts.append(sleeve_tube(f"leg{s}", path, lambda t: 0.043 - 0.02 * t + 0.006 * math.sin(
            min(1.0, max(0.0, (t - 0.5) / 0.4)) * math.pi) - 0.006 * smooth(0.85, 1.0, t), m["skin"], segs=18))
        # the foot: heel, a narrowing instep and the ball of the foot, toes a rounded end
        fwd = Vector((0, -1, 0))
        def foot(i2, j2, ankle=ankle):
            t = i2 / 9
            ang = 2 * math.pi * j2 / 18
            c = ankle + Vector((0, 0.03, -0.05)) + fwd * (t * 0.15) + Vector((0, 0, 0.028 * (1 - t) ** 1.5))
            wide = 0.022 + 0.01 * smooth(0.2, 0.7, t) - 0.02 * smooth(0.85, 1.0, t)
            high = 0.022 * (1 - 0.5 * t) - 0.012 * smooth(0.85, 1.0, t)
            return (c.x + math.cos(ang) * wide, c.y, c.z + math.sin(ang) * high + (0.004 if math.sin(ang) < 0 else 0))
        parts.append(F.grid_mesh(f"foot{s}", 10, 18, foot, True, m["skin"], True, 1))
    return parts


def pose(anim, k, n):
    """Head tilt and turn, arm targets, leg targets, yaw and pitch of the whole girl, lean, gown sway,
    the skirt's trail and the slow stir of its folds, how far the hands curl."""
    ph = 2 * math.pi * k / n
    breathe = math.sin(ph)
    # her gown stirs in a wind that is not there, in every animation
    p = dict(tilt=0.55 + 0.03 * breathe, turn=0.0, arms=None, legs=None, yaw=0.0, pitch=0.0, lean=0.0,
             sway=0.012 * breathe, trail=0.0, wind=0.9 * math.sin(ph) + 0.4 * math.sin(2 * ph + 1), curl=0.55,
             cuffs=(False, False), lift=0.0, eyes=True)
    if anim == "headsup":
        t = k / (n - 1)
        e = t * t * (3 - 2 * t)
        p.update(tilt=0.55 - 0.62 * e, wind=0.9 * math.sin(t * 2.4), sway=0.01 * math.sin(t * 3))
    elif anim == "armsup":
        t = k / (n - 1)
        e = t * t * (3 - 2 * t)
        # the arms rise from her sides toward you, the hands opening as they come
        p.update(tilt=-0.07 - 0.05 * e, curl=0.55 - 0.4 * e, wind=0.9 * math.sin(2.4 + t * 2.2), pitch=0.05 * e)
        p["arms"] = [(s * (0.175 + 0.06 * e), -0.01 - 0.36 * e, SHOULDER_Z - 0.51 + 0.45 * e) for s in (1, -1)]
    elif anim == "turnleft":
        t = k / (n - 1)
        e = t * t * (3 - 2 * t)
        p.update(tilt=-0.05 + 0.2 * t, yaw=-math.pi / 2 * e, pitch=0.08 * e, trail=0.3 * e, curl=0.15 + 0.4 * t,
                 wind=0.9 * math.sin(4.6 + t * 2))
        # the arms come down from where the reaching left them
        d = max(0.0, 1 - t * 2)
        p["arms"] = [(s * (0.175 + 0.06 * d), -0.01 - 0.36 * d, SHOULDER_Z - 0.51 + 0.45 * d) for s in (1, -1)]
    elif anim == "run":
        # a child's run: the leading foot reaches out, the trailing one kicks up behind, the arms swing
        # against the legs, the body bobs at every step and the skirt streams back
        legs, arms = [], []
        for i, s in enumerate((1, -1)):
            q = ph + math.pi * i
            legs.append((s * 0.06, -0.19 * math.sin(q), 0.075 + 0.17 * max(0.0, -math.cos(q)) ** 1.5 * (math.sin(q) < 0.3)
                         + 0.03 * max(0.0, math.cos(q))))
            # the elbows bent, swinging back behind her and the fists forward to her chest
            arms.append((s * 0.14, 0.17 * math.sin(q) - 0.1, SHOULDER_Z - 0.3 + 0.08 * max(0.0, -math.sin(q))))
        p.update(tilt=0.15, yaw=-math.pi / 2, pitch=0.12, sway=0.0, trail=0.5, curl=0.75, legs=legs, arms=arms,
                 elbows=(0.1, 0.6, -0.5),
                 lift=0.03 * abs(math.cos(ph)), wind=2 * ph)
    elif anim == "chained":
        # pairs of breathing frames: both chains hold, left broken, right broken, free
        state, breath = divmod(k, 2)
        up_l, up_r = state in (0, 2), state in (0, 1)
        p.update(tilt=(0.6 if state < 3 else 0.05) + 0.03 * breath, sway=0.0, wind=0.0, curl=0.8)
        b = 0.012 * breath
        # the left chain is the one on the screen's left (her right wrist, -x)
        p["arms"] = [(0.35, 0.0, 1.75 - b) if up_r else None, (-0.35, 0.0, 1.75 - b) if up_l else None]
        p["cuffs"] = (up_r, up_l)
    return p


def build(anim, k, n, ghost):
    m = materials(ghost)
    p = pose(anim, k, n)
    root = bpy.data.objects.new("quira", None)
    bpy.context.scene.collection.objects.link(root)
    parts = body(m, p["arms"], p["legs"], p["lean"], p["sway"], p["trail"], p["curl"], p["cuffs"], p["wind"],
                 p.get("elbows", (0.25, 0.4, -0.3)))
    parts += head_group(m, p["tilt"], p["turn"], p["eyes"], flow=(0.0, 1.6 * p["trail"], -1.0), coarse=True)
    for o in parts:
        if o.parent is None:
            o.parent = root
            o.matrix_parent_inverse.identity()
    return root, p


def close_lights():
    """The crypt as it lights her face in the dialog box: the flashlight held low at the right, not
    from the eye, so that her features hold shadow; the candles on the floor warm from below; the
    lamp over the door behind her a rim on her hair."""
    F.area_light("flashlight", (0.3, 1.3, -0.2), (0.0, 1.3, P.DIST), (1.0, 0.9, 0.75), 7, size=0.2)
    F.area_light("candles", (-0.15, 0.2, P.DIST - 0.35), (0.0, 1.3, P.DIST), (1.0, 0.58, 0.28), 9, size=1.0)
    F.point_light("lamp", (-0.2, 2.6, 1.5 + P.DIST), (1.0, 0.85, 0.7), 90, radius=0.1)


def crypt_lights():
    # the flashlight from the camera, the lamp above the door, the candles ringed round her feet
    F.area_light("flashlight", (0.2, 1.5, 0.0), (0.0, 1.2, 3.0), (1.0, 0.9, 0.75), 260, size=0.2)
    F.point_light("lamp", (0.0, 2.6, 1.5), (1.0, 0.85, 0.7), 120, radius=0.1)
    for j in range(9):
        a = j / 9 * 2 * math.pi
        F.point_light(f"candle{j}", (0.9 * math.cos(a), 0.15, 3.0 + 0.6 * math.sin(a)), (1.0, 0.6, 0.28), 2.5,
                      radius=0.02)


def stage(out, view, preview):
    """Quira on the dialog stage (front, three-quarter side) and in the dialog box's close-up, with
    the cameras and the crypt's lights of the other speakers (blender/people.py), three mouths each."""
    w, h = {"close": (300, 290), "study": (700, 700)}.get(view, (700, 1300))
    for mouth in (0, 1, 2):
        F.reset(samples=8 if preview else 32, seed=11)
        m = materials(False)
        root = bpy.data.objects.new("quira", None)
        bpy.context.scene.collection.objects.link(root)
        # free of her chains, her hands at her sides, her head a little bowed
        parts = body(m, None, None, curl=0.5, wind=0.4)
        parts += head_group(m, 0.02, 0.0, True, mouth / 2)
        for o in parts:
            if o.parent is None:
                o.parent = root
                o.matrix_parent_inverse.identity()
        root.location = Vector(F.room((0.0, 0.0, P.DIST)))
        if view == "side":
            root.rotation_euler = (0, 0, math.radians(-28))
        # the stage stands in the boiler room's talk (firebox low at the left, the bulb behind); the
        # close-up shows in the crypt's dialog box, in its flashlight and candles
        if view == "close":
            close_lights()
        else:
            P.room_lights("boiler")
        bpy.context.scene.render.resolution_percentage = 50 if preview else 100
        head_y = 540 - (Q["height"] - Q["rz"] - 0.02 - 1.6) * 950 / P.DIST
        if view == "study":  # while modelling: the face alone, large
            F.room_camera((0.0, 1.6, 0.0), 1300, w, h, centre_px=(960, 640 + (head_y - 557) * 1300 / 950))
        elif view == "close":
            F.room_camera((0.0, 1.6, 0.0), 1100, w, h, centre_px=(960, 600 + (head_y - 557) * 1100 / 950))
        else:
            F.room_camera((0.0, 1.6, 0.0), 950, w, h, centre_px=(960, 1000 + (head_y - 557)))
        if mouth > 0:
            sc = bpy.context.scene.render
            x0, y0, x1, y1 = P.MOUTH_BOX[view]
            sc.use_border, sc.use_crop_to_border = True, False
            sc.border_min_x, sc.border_max_x = x0 / w, x1 / w
            sc.border_min_y, sc.border_max_y = 1 - y1 / h, 1 - y0 / h
        F.render_to(os.path.join(out, f"Quira_{view}_{mouth}.png"))
        if preview or view == "study":
            break


def main():
    a = F.args()
    out, anim = a[0], a[1]
    preview = "preview" in a
    if anim in ("front", "side", "close", "study"):
        stage(out, anim, preview)
        return
    n = {"chained": 8, "idle": 12, "headsup": 16, "armsup": 16, "turnleft": 10, "run": 10}[anim]
    ghost = anim != "chained"
    # "frames=0,5" renders only those frames (while looking at a pose)
    pick = [x for x in a if x.startswith("frames=")]
    wanted = [int(v) for v in pick[0][7:].split(",")] if pick else range(n)
    for k in wanted:
        F.reset(samples=8 if ghost else (8 if preview else 24), seed=31)
        root, p = build(anim, k, n, ghost)
        if anim == "chained":
            # she stands 3 m into the crypt with her feet at (960, 1047) of the room's picture
            root.location = Vector(F.room((0.0, 0.0, 3.0)))
            crypt_lights()
            F.room_camera((0.0, 1.6, 0.0), 950, 480, 620, centre_px=(960, 1047 - 600 + 310))
        else:
            root.location = Vector(F.room((0.0, p["lift"], 2.5)))
            root.rotation_euler = (p["pitch"], 0, p["yaw"])
            # the phantom's own frame: her feet at (130, 550), 380 px to the metre
            F.room_camera((0.0, 0.75, 0.0), 950, 260, 560, centre_px=(960, 540 + 0.75 * 380 - 550 + 280))
        # the phantom is stored at the size the rooms draw her (STORED of her frame) and rendered at
        # twice that, to be reduced with clean edges
        pct = 100 if not ghost else int(round(STORED * 200))
        bpy.context.scene.render.resolution_percentage = pct // 2 if preview else pct
        F.render_to(os.path.join(out, f"{anim}_{k}.png"))
        if preview and k >= 1 and not pick:
            break


if __name__ == "__main__":
    main()
