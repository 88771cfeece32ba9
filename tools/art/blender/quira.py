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

import figlib as F  # noqa: E402
import people as P  # noqa: E402

# her face: a child's soft features, but with the brow, sockets, cheekbones, nose, lips and chin
# modelled deep enough to hold light on the stage and in the close-up
Q = dict(P.PEOPLE["Quira"])
Q.update(socket=0.0145, brow=0.0035, cheek=0.0065, hollow=0.005, nose=0.02, lips=0.0055, chin=0.0055,
         lid=0.0075)  # how far her own upper lids drop over the eyes she is given below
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
        return dict(skin=skin, gown=gown, hair=hair, eye=dark, mouth=dark, lip=skin, brows=dark, button=gown,
                    iron=dark)
    look = P.LOOKS["Quira"]
    skin = F.skin_material("skin", (0.52, 0.44, 0.42), age=look["age"], pale=look["pale"])
    # the nightgown worn for weeks in the crypt: greyer, creased, flecked with grime
    gown = F.cloth_material("gown", (0.5, 0.49, 0.45), weave=1.0, sheen=0.7, rough=0.9, creases=0.5, fleck=0.55)
    hair = F.hair_material("hair", Q["hair"], shine=0.35, strand=look["strand"])
    return dict(skin=skin, gown=gown, hair=hair, eye=F.eye_material("eye", iris=Q["iris"], sclera=(0.5, 0.46, 0.44)),
                mouth=F.material("mouth", (0.03, 0.0, 0.0), rough=0.5), lip=skin,
                brows=F.hair_material("brows", Q["brows"], shine=0.3, strand=2600.0, along="X"),
                button=F.material("button", (0.62, 0.6, 0.55), rough=0.35, spec=0.5),
                iron=F.material("iron", (0.06, 0.055, 0.05), rough=0.55, spec=0.5,
                                noise=(60, 0.5, (0.11, 0.06, 0.035)), bump=(120, 0.4)))


def locks(mat, rx, ry, rz, seed=17):
    """Her long hair as locks over the curtain: from the parting at the crown they fall round the
    back and the sides, swelling out over the ears and thinning to wisps below the shoulders; two
    hang forward by the cheeks, so that the hanging head is framed by them."""
    rnd = random.Random(seed)
    parts = []
    n = 26
    for k in range(n):
        # round the head from the left temple over the back to the right temple (a = 0 is the face)
        a = math.pi * (0.3 + 1.4 * (k + rnd.uniform(-0.3, 0.3)) / (n - 1))
        sa, ca = math.sin(a), math.cos(a)
        length = 0.36 + rnd.uniform(-0.05, 0.06) + 0.05 * abs(ca)
        out = 1.18 + rnd.uniform(0.0, 0.1)
        pts = [(sa * rx * 0.55, -ca * ry * 0.55 + 0.01, HZ + rz * 0.97),
               (sa * rx * 1.02, -ca * ry * 1.0, HZ + rz * 0.45),
               (sa * rx * out, -ca * ry * 1.08, HZ - rz * 0.2),
               (sa * rx * (out + 0.1), -ca * ry * 1.05 + 0.01, HZ - rz * 0.2 - length * 0.45),
               (sa * rx * (out + 0.06) + rnd.uniform(-0.01, 0.01), -ca * ry * 0.95 + 0.02, HZ - rz * 0.2 - length)]
        thick = 0.019 + rnd.uniform(-0.004, 0.004)
        parts.append(sleeve_tube(f"lock{k}", polyline(pts, 4),
                                 lambda t, th=thick: th * (0.55 + 0.6 * math.sin(min(1.0, t * 3.0) * math.pi / 2))
                                 * (1 - 0.8 * smooth(0.55, 1.0, t)), mat, segs=10))
    for s in (-1, 1):
        for j in range(2):
            x0 = s * rx * (0.62 + 0.2 * j)
            pts = [(x0 * 0.6, -ry * 0.7, HZ + rz * 0.85), (x0, -ry * 0.92, HZ + rz * 0.4),
                   (s * rx * (1.06 + 0.1 * j), -ry * 0.8, HZ - rz * 0.2),
                   (s * rx * (1.12 + 0.1 * j), -ry * 0.85, HZ - rz * 0.9),
                   (s * rx * (1.0 + 0.15 * j), -ry * 0.95 - 0.01, HZ - rz * 1.1 - 0.2)]
            parts.append(sleeve_tube(f"front{s}{j}", polyline(pts, 4),
                                     lambda t: 0.016 * (0.6 + 0.4 * min(1.0, t * 4)) * (1 - 0.8 * smooth(0.6, 1.0, t)),
                                     mat, segs=10))
    return parts


def head_group(m, tilt, turn, eyes_open=True, mouth=0.0):
    """The head, eyes and hair about a pivot at the neck's top, tilted forward by `tilt` radians and
    turned by `turn` (toward her left, the screen's left, when positive)."""
    pivot = bpy.data.objects.new("neck", None)
    bpy.context.scene.collection.objects.link(pivot)
    pivot.location = (0, 0.01, NECK)
    centre = (0.0, 0.0, HZ)
    head, ob = P.build_head(Q, mouth, centre, m["skin"], m["mouth"], m["lip"])
    parts = [ob]
    for s in (-1, 1):
        c = P.surface_at(head, centre, s * 0.33, 0.12, 0.006)
        parts.append(F.ellipsoid(f"eye{s}", tuple(c), (0.0125, 0.0125, 0.0125), m["eye"]))
        lid = Q["lid"] if eyes_open else 0.002
        parts.append(F.ellipsoid(f"lid{s}", (c.x, c.y - 0.0008, c.z + lid), (0.0142, 0.0128, 0.0092), m["skin"]))
        # the lower lid and the soft shadowed fold under it: a tired, frightened child
        parts.append(F.ellipsoid(f"under{s}", (c.x, c.y + 0.0012, c.z - 0.0118), (0.0136, 0.0108, 0.0046), m["skin"]))
        # the brows lift at their inner ends: fear, and a plea
        parts.append(F.ellipsoid(f"brow{s}", (c.x + s * 0.001, c.y - 0.005, c.z + 0.0172), (0.017, 0.005, 0.0028),
                                 m["brows"], rot=(0, s * 0.32, 0)))
    rx, ry, rz = Q["rx"], Q["ry"], Q["rz"]
    parts.append(P.shell("hair", (0, 0.006, HZ + 0.008), (rx * 1.06, ry * 1.05, rz * 1.04), m["hair"], 0.2, 0.72, 1.0))

    def curtain(i, j):
        t = i / 15
        a = math.pi * (0.3 + 1.4 * j / 27)
        r = 1.04 + 0.3 * t ** 0.8
        return (math.sin(a) * rx * r, -math.cos(a) * ry * r * 0.95 + 0.012, HZ + rz * 0.35 - t * 0.4)
    parts.append(F.grid_mesh("curtain", 16, 28, curtain, False, m["hair"], True, 1))
    parts += locks(m["hair"], rx, ry, rz)
    inv = Matrix.Translation(-pivot.location)
    for o in parts:
        o.parent = pivot
        o.matrix_parent_inverse = inv
    pivot.rotation_euler = (tilt, 0, turn)
    return pivot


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
    parts.append(head_group(m, p["tilt"], p["turn"], p["eyes"]))
    for o in parts:
        if o.parent is None:
            o.parent = root
            o.matrix_parent_inverse.identity()
    return root, p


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
    w, h = (300, 290) if view == "close" else (700, 1300)
    for mouth in (0, 1, 2):
        F.reset(samples=8 if preview else (32 if view == "close" else 20), seed=11)
        m = materials(False)
        root = bpy.data.objects.new("quira", None)
        bpy.context.scene.collection.objects.link(root)
        # free of her chains, her hands at her sides, her head a little bowed
        parts = body(m, None, None, curl=0.5, wind=0.4)
        parts.append(head_group(m, 0.02, 0.0, True, mouth / 2))
        for o in parts:
            if o.parent is None:
                o.parent = root
                o.matrix_parent_inverse.identity()
        root.location = Vector(F.room((0.0, 0.0, P.DIST)))
        if view == "side":
            root.rotation_euler = (0, 0, math.radians(-28))
        P.room_lights("crypt")
        bpy.context.scene.render.resolution_percentage = 50 if preview else 100
        head_y = 540 - (Q["height"] - Q["rz"] - 0.02 - 1.6) * 950 / P.DIST
        if view == "close":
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
        if preview:
            break


def main():
    a = F.args()
    out, anim = a[0], a[1]
    preview = "preview" in a
    if anim in ("front", "side", "close"):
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
