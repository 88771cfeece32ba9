"""The people of the dialog stage, modelled as parametric surfaces and rendered in the light of the
room they talk in: stage figures (front and three-quarter, three mouth frames each) and the box
close-ups.

blender -b -P people.py -- OUT_DIR NAME VIEW [preview]
  NAME: Hollis; VIEW: front, side or close. Writes OUT_DIR/NAME_VIEW_<mouth>.png for mouths 0, 1, 2.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bpy  # noqa: E402
from mathutils import Vector  # noqa: E402

import figlib as F  # noqa: E402


def smooth(a, b, x):
    t = min(1.0, max(0.0, (x - a) / (b - a)))
    return t * t * (3 - 2 * t)


def seg_dist(x, z, x0, z0, x1, z1):
    """The distance from (x, z) to the segment (x0, z0)-(x1, z1), and which side of it the point lies
    (positive: to the segment's right, seen from its start)."""
    dx, dz = x1 - x0, z1 - z0
    t = max(0.0, min(1.0, ((x - x0) * dx + (z - z0) * dz) / (dx * dx + dz * dz)))
    px, pz = x0 + t * dx - x, z0 + t * dz - z
    return math.hypot(px, pz), (x - x0) * dz - (z - z0) * dx


# ---------------------------------------------------------------- the head

class Head:
    """A head modelled on the skull under it. Local unit coordinates: X right, Y toward the back
    (front is -Y), Z up. The base form is a sphere pushed toward a rounded box where a head is flat
    (the face's plane, the back of the skull), its cranium widened behind the temples, its jaw kept
    wide down to the angle under the ear and narrowed from there to the chin, the back of its base
    tucked into the neck and the underside of the jaw lifted into a plane. Features are then
    displaced toward the viewer over the front in (X, Z), in metres. `p` holds the proportions."""

    def __init__(self, p, mouth):
        self.p = p
        self.mouth = mouth

    def nose(self, X, Z):
        """The nose: a bridge from the root between the eyes, narrow and flat-topped, widening and
        rising to a rounded ball at the tip, the wings either side of the ball and a clean underside
        back to the lip (the edge the key light's shadow falls from)."""
        p = self.p
        n = p["nose"]
        ax = abs(X)
        # a shorter nose: the same form drawn up toward its root
        Z = p["nose_root"] + (Z - p["nose_root"]) / p.get("nose_len", 1.0)
        root = smooth(p["nose_root"] + 0.08, p["nose_root"] - 0.08, Z)
        under = smooth(-0.29, -0.16, Z)
        rise = 0.22 + 0.78 * smooth(0.16, -0.19, Z)
        w = p["nose_w"] * (1 + 0.9 * smooth(-0.02, -0.18, Z))
        d = n * root * under * rise * math.exp(-0.5 * (ax / w) ** 4)
        d += n * p["hump"] * 0.12 * F.gauss(X ** 2 / 0.4 + (Z - 0.03) ** 2, 0.035)
        d += n * 0.24 * F.gauss((X * 0.95) ** 2 + ((Z + 0.165) * 1.15) ** 2, 0.045) * under
        for s in (-1, 1):
            # the wings, and the crease that parts them from the cheek
            d += n * 0.34 * F.gauss(((X - s * 0.13) * 0.95) ** 2 + ((Z + 0.215) * 1.25) ** 2, 0.045)
            d -= n * 0.1 * F.gauss(((X - s * 0.205) * 1.6) ** 2 + ((Z + 0.2) * 0.9) ** 2, 0.03)
        return d

    def features(self, X, Z):
        p = self.p
        g = F.gauss
        d = 0.0
        ax = abs(X)
        for s in (-1, 1):
            u = X - s * 0.33
            # the orbit: a deep socket under the brow that the eyeball and its lids sit in, its roof
            # deepest under the brow, its floor shallower over the cheek
            d -= p["socket"] * g((u * 1.0) ** 2 + ((Z - 0.12) * 1.25) ** 2, 0.14)
            d -= p["socket"] * 0.35 * g((u * 1.3) ** 2 + ((Z - 0.2) * 2.2) ** 2, 0.1)
            # the brow ridge arching over it, heaviest above the outer half of the eye
            d += p["brow"] * g((u / 1.5) ** 2 + ((Z - 0.3 + 0.08 * (ax - 0.3)) * 1.1) ** 2, 0.06)
            # the cheekbone sweeping out and back toward the ear, the hollow under it
            d += p["cheek"] * g(((X - s * 0.55) * 0.85) ** 2 + ((Z + 0.04 + 0.15 * (ax - 0.55)) * 1.8) ** 2, 0.11)
            d -= p["hollow"] * g((X - s * 0.5) ** 2 + ((Z + 0.33) * 0.9) ** 2, 0.1)
            d -= p["temple"] * g(((X - s * 0.76) * 1.2) ** 2 + (Z - 0.24) ** 2, 0.1)
            # the bag under the eye, and the jowl of a face that has let go
            d += p["bags"] * g(((X - s * 0.33) * 1.15) ** 2 + ((Z + 0.04) * 2.6) ** 2, 0.06)
            d += p["jowl"] * g(((X - s * 0.42) * 1.1) ** 2 + ((Z + 0.66) * 1.3) ** 2, 0.08)
            # the fold from the nose's wing past the mouth's corner: a groove with the cheek over it
            dist, side = min(seg_dist(X * s, Z, 0.21, -0.21, 0.33, -0.38), seg_dist(X * s, Z, 0.33, -0.38, 0.37, -0.54))
            d -= p["folds"] * 0.7 * g(dist ** 2, 0.035)
            d += p["folds"] * 1.0 * g((dist - 0.075) ** 2, 0.05) * (1 if side < 0 else 0.2)
        # the glabella between the brows, then the root of the nose dipping under it
        d += p["brow"] * 0.55 * g(X ** 2 / 0.6 + (Z - 0.29) ** 2, 0.05)
        d -= p["brow"] * 0.5 * g(X ** 2 + (Z - 0.19) ** 2, 0.04)
        d += self.nose(X, Z)
        # the teeth's arch carries the mouth forward of the cheeks
        d += p["muzzle"] * g((X / 1.25) ** 2 + ((Z + 0.44) * 0.9) ** 2, 0.16)
        # the philtrum, the lips (a bowed upper lip, a fuller lower one), the corners pressed in, and
        # the chin below the groove under the lower lip
        mz = -0.46
        d -= p["lips"] * 0.5 * g(X ** 2 * 5 + (Z + 0.34) ** 2, 0.04)
        for s in (-1, 1):  # the philtrum's two ridges
            d += p["lips"] * 0.22 * g(((X - s * 0.05) * 3.0) ** 2 + (Z + 0.34) ** 2, 0.04)
        mw = p["mouth_w"]
        wide = math.exp(-0.5 * (ax / mw) ** 4)  # the lips run the mouth's width and end at its corners
        d += p["lips"] * 0.8 * wide * g((Z - mz - 0.032 + 0.03 * g(ax, 0.05)) ** 2, 0.022 * p["lip_h"])
        d += p["lips"] * 1.0 * wide * g((Z - mz + 0.04) ** 2, 0.026 * p["lip_h"])
        d -= p["lips"] * 1.3 * wide * g((Z - mz) ** 2, 0.008)
        for s in (-1, 1):
            d -= p["lips"] * 0.55 * g((X - s * mw * 1.08) ** 2 + (Z - mz - p["corners"]) ** 2, 0.03)
        d -= p["chin"] * 0.5 * g((X / 2.0) ** 2 + (Z + 0.6) ** 2, 0.035)
        d += p["chin"] * g((X / 1.1) ** 2 + (Z + 0.77) ** 2, 0.09)
        # the forehead's lines, bunched over the middle where a worried face lifts its brows
        if p.get("wrinkles"):
            m = smooth(0.4, 0.47, Z) * smooth(0.74, 0.62, Z) * g(X ** 2, 0.3)
            d -= p["wrinkles"] * m * (0.5 + 0.5 * math.cos((Z - 0.03 * X * X) * 2 * math.pi * 9))
            for s in (-1, 1):  # and the crow's feet at the eyes' outer corners
                c = g((X - s * 0.6) ** 2 + (Z - 0.1) ** 2, 0.06)
                d -= p["wrinkles"] * 0.6 * c * (0.5 + 0.5 * math.cos(math.atan2(Z - 0.1, (X - s * 0.6) * s) * 14))
        return d

    def mouth_open(self, X, Z):
        """How far (0..1) the point lies inside the open mouth."""
        if self.mouth <= 0:
            return 0.0
        h = 0.05 * self.mouth
        w = 0.2 + 0.035 * self.mouth
        u = X / w
        v = (Z + 0.46 + h * 0.3) / h
        return max(0.0, 1 - (u * u + v * v))

    def point(self, th, ph, bare=False):
        """The head's surface in the direction (th, ph); `bare` leaves the face's features off (the
        skull alone, which a hat's band follows without taking the forehead's lines)."""
        p = self.p
        X, Y, Z = math.sin(th) * math.sin(ph), -math.sin(th) * math.cos(ph), math.cos(th)
        rx, ry, rz = p["rx"], p["ry"], p["rz"]
        fr = smooth(0.05, -0.7, Y)  # 1 over the face
        bk = smooth(-0.05, 0.7, Y)  # 1 over the back of the skull
        # a head is flat where an egg is round: across the face and over the back of the skull
        n = 2.0 + p["flat_face"] * fr * smooth(-0.95, -0.45, Z) * smooth(0.8, 0.4, Z) + p["flat_back"] * bk * smooth(-0.35, 0.05, Z)
        k = (abs(X) ** n + abs(Y) ** n + abs(Z) ** n) ** (-1.0 / n)
        x0, y0, z0 = X * k, Y * k, Z * k
        # the cranium swells behind the temples; the forehead is narrower than the skull behind it
        w = 1 + p["parietal"] * smooth(-0.5, 0.35, Y) * smooth(-0.35, 0.25, Z)
        w *= 1 - 0.05 * fr * smooth(0.0, 0.3, Z) * smooth(0.9, 0.55, Z)
        # the jaw: the sides fall straight to the angle under the ear, then run in to the chin
        w *= 1 - p["jaw"] * smooth(-0.25, -0.95, Z) * (0.3 + 0.7 * fr)
        x = x0 * rx * w
        # the back of the skull is shorter than the face is deep; below it the head tucks into the neck
        y = y0 * ry * (1 - 0.06 * bk)
        y *= 1 - 0.42 * bk * smooth(-0.2, -0.85, Z)
        x *= 1 - 0.25 * bk * smooth(-0.3, -0.9, Z)
        z = z0 * rz * (1 - p["short_jaw"] * smooth(-0.45, -1.0, Z))
        # the underside of the jaw is a plane rising from the chin back to the neck
        z += rz * 0.32 * smooth(-0.55, -1.0, Z) * smooth(-0.55, 0.3, Y)
        # the forehead leans back above the brows
        y += 0.016 * fr * smooth(0.3, 0.95, Z) * (1 - 0.4 * abs(X))
        if p["style"] == "cap":
            # under a cap the crown is never seen: it is kept low so that the cap can lie flat on it
            zt = rz * 0.55
            z = z if z < zt else zt + (z - zt) * 0.3
        front = 0.0 if bare else max(0.0, -Y) ** 1.5
        d = self.features(X, Z) * front
        open_ = self.mouth_open(X, Z) * front
        y -= d
        # the open mouth is a cavity behind the lips: its walls fall steeply from the lips' inner
        # edges (the lips roll in onto the teeth) to a back wall deep enough to hold the teeth and
        # the tongue in front of it
        y += open_ ** 0.45 * 0.03
        # the jaw drops with the mouth
        drop = 0.012 * self.mouth * smooth(-0.47, -0.6, Z) * front
        z -= drop
        return (x, y, z)


RINGS, SEGS = 150, 200


def head_dir(i, j):
    """The direction (theta, phi) of the head mesh's vertex in ring i and segment j: the segments
    crowd toward the front, where the face needs them."""
    th = math.pi * (i + 0.5) / RINGS
    u = 2 * math.pi * j / SEGS
    return th, u - 0.45 * math.sin(u)


def build_head(p, mouth, centre, skin, mouth_mat, lip_mat):
    """The head mesh, with two vertex attributes that the skin material reads: "mouth" (inside the
    open mouth, drawn dark) and "lip" (the lips' colour), so both have smooth edges."""
    head = Head(p, mouth)
    rings, segs = RINGS, SEGS

    def fn(th, ph):
        x, y, z = head.point(th, ph - 0.45 * math.sin(ph))
        return (centre[0] + x, centre[1] + y, centre[2] + z)
    ob = F.sphere_mesh("head", fn, rings, segs, skin_with_mouth(skin, lip_mat, p), subsurf=1)
    me = ob.data
    m_attr = me.attributes.new("mouth", "FLOAT", "POINT")
    l_attr = me.attributes.new("lip", "FLOAT", "POINT")
    s_attr = me.attributes.new("socket", "FLOAT", "POINT")
    b_attr = me.attributes.new("beard", "FLOAT", "POINT")
    r_attr = me.attributes.new("ruddy", "FLOAT", "POINT")
    mv, lv = [0.0] * len(me.vertices), [0.0] * len(me.vertices)
    sv, bv, rv = [0.0] * len(me.vertices), [0.0] * len(me.vertices), [0.0] * len(me.vertices)
    fv, tv, wv = [0.0] * len(me.vertices), [0.0] * len(me.vertices), [0.0] * len(me.vertices)
    for i in range(rings):
        for j in range(segs):
            th, ph = head_dir(i, j)
            X, Y, Z = math.sin(th) * math.sin(ph), -math.sin(th) * math.cos(ph), math.cos(th)
            if Y >= 0:
                continue
            k = i * segs + j
            # the line between closed lips is dark too
            mv[k] = max(head.mouth_open(X, Z), 0.14 * max(0.0, 1 - (X / 0.24) ** 2) * F.gauss((Z + 0.46) ** 2, 0.009))
            lv[k] = max(0.0, 1 - (X / 0.23) ** 2 - ((Z + 0.46) / 0.06) ** 2) ** 0.7
            # the lower lip is wet along its upper half, where it meets the upper one
            wv[k] = math.exp(-0.5 * (X / (p["mouth_w"] * 0.8)) ** 4) * F.gauss((Z + 0.483) ** 2, 0.012)
            # the darker, thinner skin round the eyes, deepest in the inner corners
            sv[k] = F.gauss(((abs(X) - 0.31) * 1.1) ** 2 + ((Z - 0.1) * 1.5) ** 2, 0.1)
            # where a man's beard grows: the jaw, the chin and over the lip, not the lips themselves
            b = smooth(-0.12, -0.3, Z) * smooth(0.95, 0.7, abs(X)) * (1 - 0.9 * F.gauss((X / 3.2) ** 2 + (Z + 0.46) ** 2, 0.05))
            b *= 1 - F.gauss((abs(X) - 0.1) ** 2 + (Z + 0.24) ** 2, 0.08)  # not on the nose's wings
            bv[k] = b
            rv[k] = max(F.gauss(X ** 2 + (Z + 0.17) ** 2, 0.06),
                        F.gauss((abs(X) - 0.45) ** 2 + (Z + 0.12) ** 2, 0.09))
            # the forehead between the brows and the hairline; the oily band down the middle of the
            # face: forehead, nose and chin
            fv[k] = smooth(0.3, 0.45, Z) * smooth(0.75, 0.4, abs(X))
            tv[k] = max(smooth(0.3, 0.42, Z) * smooth(0.42, 0.18, abs(X)),
                        smooth(0.14, 0.04, abs(X)) * smooth(0.3, 0.2, Z) * smooth(-0.3, -0.2, Z),
                        F.gauss((X / 1.5) ** 2 + (Z + 0.74) ** 2, 0.06))
    me.attributes["mouth"].data.foreach_set("value", mv)
    me.attributes["lip"].data.foreach_set("value", lv)
    me.attributes["socket"].data.foreach_set("value", sv)
    me.attributes["beard"].data.foreach_set("value", bv)
    me.attributes["ruddy"].data.foreach_set("value", rv)
    if p.get("flesh"):
        for attr, values in (("forehead", fv), ("tzone", tv), ("wet", wv)):
            me.attributes.new(attr, "FLOAT", "POINT").data.foreach_set("value", values)
    return head, ob


def skin_with_mouth(skin, lip_mat, p):
    """The skin material tinted toward the lip colour by the "lip" attribute, turned into the
    mouth's dark by the "mouth" attribute, shaded round the eyes by "socket" and, for a man who has
    not shaved, greyed with stubble by "beard"."""
    nt = skin.node_tree
    if "Principled BSDF" not in nt.nodes or "Principled BSDF" not in lip_mat.node_tree.nodes:
        return skin  # the phantom glows and has no lips to colour
    pr = nt.nodes["Principled BSDF"]
    out = nt.nodes["Material Output"]
    lip_col = lip_mat.node_tree.nodes["Principled BSDF"].inputs["Base Color"].default_value
    base_link = [l for l in nt.links if l.to_socket == pr.inputs["Base Color"]]
    base = base_link[0].from_socket if base_link else tuple(pr.inputs["Base Color"].default_value)
    sk = p["skin"]
    s_attr = nt.nodes.new("ShaderNodeAttribute")
    s_attr.attribute_name = "socket"
    flesh = p.get("flesh", False)
    # round the eyes thin skin over veins: bluish-violet on living skin, a plain brown shade otherwise
    under_eye = (sk[0] * 0.6, sk[1] * 0.5, sk[2] * 0.68) if flesh else (sk[0] * 0.55, sk[1] * 0.42, sk[2] * 0.45)
    base = F._mix(nt, F._scaled(nt, s_attr.outputs["Fac"], p["shadow"]), base, under_eye)
    if flesh:
        # the forehead over bone is paler and a little yellower, with less blood near its surface; a
        # shaved jaw blue-grey where the beard lies under it
        f_attr = nt.nodes.new("ShaderNodeAttribute")
        f_attr.attribute_name = "forehead"
        base = F._mix(nt, F._scaled(nt, f_attr.outputs["Fac"], 0.5), base,
                      (min(1.0, sk[0] * 1.1), sk[1] * 1.14, sk[2] * 1.02))
        if p.get("wrinkles"):
            # the fine lines across an old forehead, between the deep ones of the head's form
            tcw = nt.nodes.new("ShaderNodeTexCoord")
            lines = F._node(nt, "ShaderNodeTexWave", wave_type="BANDS", bands_direction="Z", Scale=70.0,
                            Distortion=3.0, Detail=2.0, **{"Detail Scale": 3.0})
            nt.links.new(tcw.outputs["Object"], lines.inputs["Vector"])
            crease = F._node(nt, "ShaderNodeMath", operation="MULTIPLY", use_clamp=True)
            nt.links.new(lines.outputs["Fac"], crease.inputs[0])
            nt.links.new(f_attr.outputs["Fac"], crease.inputs[1])
            base = F._mix(nt, F._scaled(nt, crease.outputs[0], 120 * p["wrinkles"]), base,
                          (sk[0] * 0.72, sk[1] * 0.6, sk[2] * 0.56))
            under = pr.inputs["Normal"].links[0].from_socket if pr.inputs["Normal"].links else None
            bump = F._node(nt, "ShaderNodeBump", Strength=0.25, Distance=0.0006)
            nt.links.new(crease.outputs[0], bump.inputs["Height"])
            if under is not None:
                nt.links.new(under, bump.inputs["Normal"])
            nt.links.new(bump.outputs["Normal"], pr.inputs["Normal"])
        if p.get("stubble"):
            g_attr = nt.nodes.new("ShaderNodeAttribute")
            g_attr.attribute_name = "beard"
            base = F._mix(nt, F._scaled(nt, g_attr.outputs["Fac"], 0.7), base, (sk[0] * 0.62, sk[1] * 0.66, sk[2] * 0.9))
    if p.get("ruddy"):
        r_attr = nt.nodes.new("ShaderNodeAttribute")
        r_attr.attribute_name = "ruddy"
        ruddy = (min(1.0, sk[0] * 1.35), sk[1] * 0.6, sk[2] * 0.62) if flesh else (min(1.0, sk[0] * 1.25), sk[1] * 0.7, sk[2] * 0.7)
        base = F._mix(nt, F._scaled(nt, r_attr.outputs["Fac"], p["ruddy"]), base, ruddy)
        if p.get("veins"):
            # broken veins over the nose and the cheeks: a web of thin red threads in the flush, in
            # patches, not everywhere it could be
            tcv = nt.nodes.new("ShaderNodeTexCoord")
            warp = F._node(nt, "ShaderNodeTexNoise", Scale=300.0, Detail=2.0)
            nt.links.new(tcv.outputs["Object"], warp.inputs["Vector"])
            bent = F._node(nt, "ShaderNodeVectorMath", operation="SCALE")
            nt.links.new(warp.outputs["Color"], bent.inputs[0])
            bent.inputs["Scale"].default_value = 0.004
            at = F._node(nt, "ShaderNodeVectorMath", operation="ADD")
            nt.links.new(tcv.outputs["Object"], at.inputs[0])
            nt.links.new(bent.outputs["Vector"], at.inputs[1])
            web = F._node(nt, "ShaderNodeTexVoronoi", Scale=95.0, feature="DISTANCE_TO_EDGE")
            nt.links.new(at.outputs["Vector"], web.inputs["Vector"])
            thread = F._node(nt, "ShaderNodeMapRange", **{"From Min": 0.1, "From Max": 0.02, "To Min": 0.0, "To Max": 1.0})
            nt.links.new(web.outputs["Distance"], thread.inputs["Value"])
            patch = F._node(nt, "ShaderNodeTexNoise", Scale=45.0, Detail=2.0)
            nt.links.new(tcv.outputs["Object"], patch.inputs["Vector"])
            some = F._node(nt, "ShaderNodeMapRange", **{"From Min": 0.45, "From Max": 0.62, "To Min": 0.0, "To Max": 1.0})
            nt.links.new(patch.outputs["Fac"], some.inputs["Value"])
            v = F._node(nt, "ShaderNodeMath", operation="MULTIPLY", use_clamp=True)
            nt.links.new(thread.outputs["Result"], v.inputs[0])
            nt.links.new(some.outputs["Result"], v.inputs[1])
            v2 = F._node(nt, "ShaderNodeMath", operation="MULTIPLY", use_clamp=True)
            nt.links.new(v.outputs[0], v2.inputs[0])
            nt.links.new(r_attr.outputs["Fac"], v2.inputs[1])
            base = F._mix(nt, F._scaled(nt, v2.outputs[0], p["veins"]), base,
                          (min(1.0, sk[0] * 1.5), sk[1] * 0.42, sk[2] * 0.48))
    if flesh:
        # where the face folds (the lids' creases, beside the nose, the corners of the mouth) less
        # light reaches and what does comes out redder
        ao = nt.nodes.new("ShaderNodeAmbientOcclusion")
        ao.samples = 6
        ao.inputs["Distance"].default_value = 0.012
        fold = nt.nodes.new("ShaderNodeMath")
        fold.operation = "SUBTRACT"
        fold.use_clamp = True
        fold.inputs[0].default_value = 1.0
        nt.links.new(ao.outputs["AO"], fold.inputs[1])
        deep = 0.35 + 160 * p["wrinkles"]  # the more lined a face, the deeper its folds
        base = F._mix(nt, F._scaled(nt, fold.outputs[0], deep), base, (sk[0] * 0.5, sk[1] * 0.26, sk[2] * 0.24))
        # the middle of the face is oily and catches the light; the cheeks are dry and matt
        t_attr = nt.nodes.new("ShaderNodeAttribute")
        t_attr.attribute_name = "tzone"
        tc0 = nt.nodes.new("ShaderNodeTexCoord")
        blot = F._node(nt, "ShaderNodeTexNoise", Scale=90.0, Detail=3.0, Roughness=0.6)
        nt.links.new(tc0.outputs["Object"], blot.inputs["Vector"])
        rough = F._node(nt, "ShaderNodeMapRange", **{"To Min": pr.inputs["Roughness"].default_value + 0.1,
                                                      "To Max": 0.27})
        nt.links.new(t_attr.outputs["Fac"], rough.inputs["Value"])
        wob = nt.nodes.new("ShaderNodeMath")
        wob.operation = "MULTIPLY_ADD"
        wob.use_clamp = True
        nt.links.new(blot.outputs["Fac"], wob.inputs[0])
        wob.inputs[1].default_value = 0.16
        rvar = [n for n in nt.nodes if n.label == "roughness variation"]
        if rvar:
            with_var = F._node(nt, "ShaderNodeMath", operation="ADD")
            nt.links.new(rough.outputs["Result"], with_var.inputs[0])
            nt.links.new(rvar[0].outputs[0], with_var.inputs[1])
            nt.links.new(with_var.outputs[0], wob.inputs[2])
        else:
            nt.links.new(rough.outputs["Result"], wob.inputs[2])
        # the wet line along the lower lip: a sharp, glossy highlight
        w_attr = nt.nodes.new("ShaderNodeAttribute")
        w_attr.attribute_name = "wet"
        diff = F._node(nt, "ShaderNodeMath", operation="SUBTRACT")
        diff.inputs[0].default_value = 0.1
        nt.links.new(wob.outputs[0], diff.inputs[1])
        wet = F._node(nt, "ShaderNodeMath", operation="MULTIPLY_ADD")
        nt.links.new(w_attr.outputs["Fac"], wet.inputs[0])
        nt.links.new(diff.outputs[0], wet.inputs[1])
        nt.links.new(wob.outputs[0], wet.inputs[2])
        nt.links.new(wet.outputs[0], pr.inputs["Roughness"])
    if p.get("stubble"):
        b_attr = nt.nodes.new("ShaderNodeAttribute")
        b_attr.attribute_name = "beard"
        tc = nt.nodes.new("ShaderNodeTexCoord")
        dots = F._node(nt, "ShaderNodeTexNoise", Scale=900.0, Detail=1.0, Roughness=0.5)
        nt.links.new(tc.outputs["Object"], dots.inputs["Vector"])
        grow = nt.nodes.new("ShaderNodeMath")
        grow.operation = "MULTIPLY"
        grow.use_clamp = True
        nt.links.new(b_attr.outputs["Fac"], grow.inputs[0])
        spots = F._node(nt, "ShaderNodeMapRange", **{"From Min": 0.35, "From Max": 0.62, "To Min": 0.45, "To Max": 1.0})
        nt.links.new(dots.outputs["Fac"], spots.inputs["Value"])
        nt.links.new(spots.outputs["Result"], grow.inputs[1])
        base = F._mix(nt, F._scaled(nt, grow.outputs[0], p["stubble"]), base, (0.13, 0.12, 0.12))
    tint = nt.nodes.new("ShaderNodeMixRGB")
    lip_attr = nt.nodes.new("ShaderNodeAttribute")
    lip_attr.attribute_name = "lip"
    lk = nt.nodes.new("ShaderNodeMath")
    lk.operation = "MULTIPLY"
    lk.inputs[1].default_value = 0.9
    lk.use_clamp = True
    nt.links.new(lip_attr.outputs["Fac"], lk.inputs[0])
    nt.links.new(lk.outputs[0], tint.inputs["Fac"])
    if isinstance(base, tuple):
        tint.inputs["Color1"].default_value = base
    else:
        nt.links.new(base, tint.inputs["Color1"])
    tint.inputs["Color2"].default_value = lip_col
    nt.links.new(tint.outputs["Color"], pr.inputs["Base Color"])
    if flesh:
        nt.links.new(tint.outputs["Color"], pr.inputs["Subsurface Color"])
    # the inside of the mouth: wet, dark red-brown flesh in the shadow of the lips
    dark = nt.nodes.new("ShaderNodeBsdfPrincipled")
    dark.inputs["Base Color"].default_value = (0.22, 0.06, 0.045, 1)
    dark.inputs["Roughness"].default_value = 0.3
    dark.inputs["Specular"].default_value = 0.5
    m_attr = nt.nodes.new("ShaderNodeAttribute")
    m_attr.attribute_name = "mouth"
    mk = nt.nodes.new("ShaderNodeMath")
    mk.operation = "MULTIPLY_ADD"
    mk.inputs[1].default_value = 10.0
    mk.inputs[2].default_value = -0.6
    mk.use_clamp = True
    nt.links.new(m_attr.outputs["Fac"], mk.inputs[0])
    mix = nt.nodes.new("ShaderNodeMixShader")
    nt.links.new(mk.outputs[0], mix.inputs[0])
    nt.links.new(pr.outputs[0], mix.inputs[1])
    nt.links.new(dark.outputs[0], mix.inputs[2])
    nt.links.new(mix.outputs[0], out.inputs["Surface"])
    return skin


def surface_at(head, centre, X, Z, inset):
    """The point of the head's surface in front of (X, Z), moved `inset` metres back into the head."""
    th = math.acos(max(-1, min(1, Z)))
    sph = max(1e-6, math.sin(th))
    ph = math.asin(max(-1, min(1, X / sph)))
    x, y, z = head.point(th, ph)
    return Vector((centre[0] + x, centre[1] + y + inset, centre[2] + z))


# ---------------------------------------------------------------- inside the mouth

# The teeth of one side of a row, from the middle out: the centre's distance from the middle, the
# crown's width and its height (metres, for a head as wide as Hollis's). Only the front ones ever
# show; the row ends where the cheeks hide it.
UPPER_TEETH = ((0.0044, 0.0085, 0.0105), (0.0118, 0.0066, 0.0092), (0.0178, 0.0074, 0.0102),
               (0.0222, 0.0068, 0.0082), (0.0252, 0.0066, 0.0078))
LOWER_TEETH = ((0.0028, 0.0053, 0.0062), (0.0081, 0.0058, 0.0062), (0.0139, 0.0068, 0.0068),
               (0.0188, 0.0068, 0.006), (0.0226, 0.0068, 0.0058))


def tooth(name, base, width, height, depth, up, turn, lean, mat):
    """One crown: a rounded block, broad across the row and thin front to back, thinning to its
    biting edge; `base` is the middle of its biting edge, `up` +1 for a tooth that grows downward
    from the upper jaw (its crown rises from the edge into the gum), -1 for a lower one."""
    a, c = width / 2, height / 2

    def fn(th, ph):
        sx, sy, sz = math.sin(th) * math.sin(ph), -math.sin(th) * math.cos(ph), math.cos(th)
        x = a * math.copysign(abs(sx) ** 0.45, sx)
        z = c * math.copysign(abs(sz) ** 0.4, sz)
        t = (z / c * up + 1) / 2  # 0 at the biting edge, 1 at the gum
        y = depth / 2 * sy * (0.45 + 0.55 * t)
        return (x * (0.9 + 0.1 * t), y, z)
    ob = F.sphere_mesh(name, fn, 10, 16, mat, subsurf=1)
    ob.location = Vector(base) + Vector((0, 0, up * c))
    ob.rotation_euler = (lean, 0, turn)
    return ob


def mouth_inside(head, centre, p, mouth, mats):
    """What an open mouth shows behind the lips: the upper row of teeth just behind the upper lip,
    its edge a little below the line of the closed lips (so it shows a little when the mouth is half
    open and more when it is open), the lower row behind the lower lip and dropping with the jaw, and
    the tongue lying low behind it. They are placed from the closed face, far enough behind its lips
    never to show through them; with the mouth closed they are hidden inside the head. An old man's
    are yellowed, worn and uneven (`p["teeth_wear"]`)."""
    import random
    rnd = random.Random(23)
    closed = Head(p, 0.0)
    k = p["rx"] / 0.081  # the teeth follow the head's size
    drop = 0.012 * mouth  # as far as the chin drops (see Head.point)
    lip = surface_at(closed, centre, 0.0, -0.44, 0.0)
    front_y = lip.y + 0.0055 * k
    edge_z = surface_at(closed, centre, 0.0, -0.463, 0.0).z
    wear = p.get("teeth_wear", 0.0)
    parts = []
    for row, teeth, z0, y0, up in (("upper", UPPER_TEETH, edge_z, front_y, 1),
                                   ("lower", LOWER_TEETH, edge_z - 0.0008 - 0.85 * drop, front_y + 0.0028 * k, -1)):
        for s in (-1, 1):
            for n, (cx, w, h) in enumerate(teeth):
                x = s * cx * k
                # the arch: the row curves back from the front teeth, more steeply past the canines
                back = 0.0105 * k * (cx * k / (0.018 * k)) ** 2
                slope = 2 * 0.0105 * cx / 0.018 ** 2
                # never in front of the closed face's skin at that place, less a lip's thickness
                X = x / (p["rx"] * 0.93)
                skin_y = surface_at(closed, centre, X, -0.455, 0.0).y
                if up < 0:  # the lower row stands over the groove under the lower lip and the chin
                    skin_y = max(skin_y, *(surface_at(head, centre, X, Z, 0.0).y for Z in (-0.52, -0.56, -0.6)))
                y = max(y0 + back, skin_y + 0.0045 * k)
                dz = 0.0
                turn, lean = -s * math.atan(slope), 0.0
                mat = mats["teeth"]
                if wear:
                    # worn down and crowded: edges at odd heights, teeth turned in their sockets
                    dz = wear * rnd.uniform(-0.0008, 0.0006) * up
                    turn += wear * rnd.uniform(-0.12, 0.12)
                    lean = wear * rnd.uniform(-0.08, 0.08)
                    if rnd.random() < 0.3 * wear:
                        mat = mats["teeth_dark"]
                parts.append(tooth(f"{row}{s}_{n}", (x, y, z0 + dz), w * k, h * k, 0.006 * k, up, turn, lean, mat))
    # the tongue, low in the mouth behind the lower teeth
    parts.append(F.ellipsoid("tongue", (0.0, front_y + 0.027 * k, edge_z - 0.003 * k - 0.7 * drop),
                             (0.017 * k, 0.022 * k, 0.0062 * k), mats["tongue"], rot=(-0.15, 0, 0)))
    return parts


def mouth_materials(p):
    """The teeth (an old man's yellowed, one in three darker with age), the wet tongue."""
    col = p.get("teeth", (0.62, 0.58, 0.5))
    teeth = F.material("teeth", col, rough=0.28, spec=0.5, coat=0.4, sss=0.25,
                       noise=(900, 0.35, tuple(c * 0.75 for c in col)))
    dark = F.material("teeth dark", (col[0] * 0.7, col[1] * 0.62, col[2] * 0.5), rough=0.35, spec=0.45, coat=0.3,
                      sss=0.2)
    tongue = F.material("tongue", (0.3, 0.075, 0.065), rough=0.32, spec=0.5, coat=0.3,
                        noise=(400, 0.4, (0.18, 0.04, 0.035)), bump=(1200, 0.15))
    return {"teeth": teeth, "teeth_dark": dark, "tongue": tongue}


# ---------------------------------------------------------------- eyes, brows, ears

def eyelids(name, c, r, s, p, skin, lash_mat):
    """The two lids round an eyeball of radius r at c (looking down -y; s = -1 the figure's right eye,
    +1 its left): shells a little larger than the ball, from under the brow and the cheek to the
    lids' rims, which roll in onto the ball. The opening is an almond: `open_up` and `open_down`
    (radians of the ball above and below its centre) at the middle, meeting at the corners, the
    outer corner `tilt` radians higher (negative: a tired, drooping eye). A dark lash line runs
    along the upper rim."""
    R = r * 1.1
    half = 1.08  # the opening's half width, radians round the ball

    def margin(u, upper):
        k = max(0.0, 1 - u * u) ** 0.55
        # u runs from the nose (-1) to the temple (+1)
        corner = p["tilt"] * u + 0.04
        if upper:
            # the upper lid's arch peaks toward the nose in a worried face, toward the temple otherwise
            return corner + p["open_up"] * k * (1 + 0.18 * u * p["arch"])
        return corner - p["open_down"] * k * (1 - 0.12 * u)

    def point(u, alpha, rad):
        ph = u * half * s  # toward the temple is +x for the left eye, -x for the right
        return (c.x + rad * math.cos(alpha) * math.sin(ph), c.y - rad * math.cos(alpha) * math.cos(ph),
                c.z + rad * math.sin(alpha))

    cols = 33
    us = [-1.45 + 2.9 * j / (cols - 1) for j in range(cols)]
    parts = []
    for upper in (True, False):
        far = 1.15 if upper else -0.95
        rows = []
        for i in range(9):
            v = i / 8
            rows.append([(margin(u, upper) * v + far * (1 - v), R) for u in us])
        # the rim: a rounded edge that rolls in onto the ball
        sign = -1 if upper else 1
        rows.append([(margin(u, upper) + sign * 0.05, R * 0.995) for u in us])
        rows.append([(margin(u, upper) + sign * 0.075, r * 1.015) for u in us])
        pts = [[point(u, a, rad) for u, (a, rad) in zip(us, row)] for row in rows]
        parts.append(F.grid_mesh(f"{name}_{'up' if upper else 'low'}", len(pts), cols,
                                 lambda i, j, pts=pts: pts[i][j], False, skin, True, 1))
    if p["lash"] > 0:
        lash = p["lash"]
        path = [point(u, margin(u, True) - 0.035, R * 1.0) for u in [-0.95 + 1.9 * k / 12 for k in range(13)]]
        radius = [lash * (0.5 + 0.5 * math.sin(math.pi * (k + 1) / 14)) for k in range(13)]
        parts.append(tube(f"{name}_lash", path, radius, lash_mat, segs=6, subsurf=0))
    return parts


def eyebrow(name, head, centre, s, p, mat):
    """A brow of hair laid along the brow ridge, thick at the nose and thinning to the temple; its
    inner end rises with `worry` (a frightened or grieving face) and falls when it is negative."""
    path, radius = [], []
    for k in range(9):
        t = k / 8
        X = s * (0.13 + 0.38 * t)
        Z = 0.235 + 0.07 * math.sin(math.pi * min(1.0, t * 1.25)) * p["brow_arch"] + p["worry"] * 0.12 * (1 - t) ** 1.6 \
            - 0.04 * t * t
        path.append(tuple(surface_at(head, centre, X, Z, -0.0012)))
        radius.append(p["brow_r"] * (1.0 - 0.55 * t))
    return tube(name, path, radius, mat, segs=8, subsurf=1)


def bushy_brow(name, head, centre, s, p, mat):
    """A grown man's or woman's brow: a few thin locks laid side by side along the line `eyebrow`
    follows, each a little off it, so that the brow reads as hair with a ragged edge and not as one
    smooth rope."""
    out = []
    n = p["brow_locks"]
    for k in range(n):
        off = (k - (n - 1) / 2) / max(1, n - 1)  # -0.5 below .. 0.5 above the line
        path, radius = [], []
        for m in range(9):
            t = m / 8
            wob = p["brow_wild"] * (0.6 * math.sin(7.3 * t + 2.1 * k) + 0.4 * math.sin(13.1 * t + 1.3 * k * k))
            X = s * (0.12 + 0.4 * t + 0.02 * off)
            Z = 0.235 + 0.07 * math.sin(math.pi * min(1.0, t * 1.25)) * p["brow_arch"] \
                + p["worry"] * 0.12 * (1 - t) ** 1.6 - 0.04 * t * t + off * p["brow_h"] * (1 - 0.5 * t) + wob
            path.append(tuple(surface_at(head, centre, X, Z, -0.0009 - 0.0006 * (1 - abs(off)))))
            radius.append(p["brow_r"] * p["lock_r"] * (1.0 - 0.5 * t) * (1 - 0.4 * abs(off)))
        out.append(tube(f"{name}_{k}", path, radius, mat, segs=6, subsurf=1))
    return out


def ear(name, head, centre, s, p, skin):
    """An ear on the side of the head: a flat dish standing off the skull, its rim rolled over into a
    helix, a hollow in the middle and a soft lobe below."""
    a, b = 0.017, 0.031  # half width (front to back) and half height
    ox, oy, oz = s * p["rx"] * p["ear_out"], 0.012, centre[2] + 0.002
    stand = math.radians(22)

    def shape(i, j):
        rr = i / 11
        th = 2 * math.pi * j / 32
        # the outline: narrower at the lobe (bottom, th near pi) than at the top
        w = a * (1 - 0.25 * max(0.0, -math.cos(th)))
        u, v = math.sin(th) * w * rr, math.cos(th) * b * rr
        rim = F.gauss((rr - 0.86) ** 2, 0.07) * 0.0042 * (0.3 if math.cos(th) < -0.6 else 1.0)
        dish = -0.0045 * F.gauss(rr ** 2 + ((v / b) + 0.1) ** 2 * 0.5, 0.35)
        edge = -0.003 * smooth(0.92, 1.0, rr)
        h = rim + dish + edge + 0.004
        # lay it on the head: u toward the back, h out from the skull, the back edge standing off
        back = u + a
        x = ox + s * (h + back * math.sin(stand) * 0.6)
        y = oy + u * math.cos(stand)
        return (x, y, oz + v - 0.004 * (u / a))
    return F.grid_mesh(name, 12, 32, shape, True, skin, True, 1)


# ---------------------------------------------------------------- the body

def tube(name, path, radius, mat, segs=20, subsurf=1):
    """A tube along a list of points with a radius per point (a limb)."""
    n = len(path)

    def point(i, j):
        a = path[max(0, i - 1)]
        b = path[min(n - 1, i + 1)]
        t = (Vector(b) - Vector(a)).normalized()
        side = t.cross(Vector((0, 1, 0)))
        if side.length < 1e-3:
            side = t.cross(Vector((1, 0, 0)))
        side.normalize()
        up = side.cross(t).normalized()
        ang = 2 * math.pi * j / segs
        r = radius[i]
        return tuple(Vector(path[i]) + side * math.cos(ang) * r + up * math.sin(ang) * r)
    return F.grid_mesh(name, n, segs, point, True, mat, True, subsurf)


def torso(name, p, cloth, inner, base_z, top_z):
    """The coat from the hem to the neck: an elliptic section whose width follows the shoulders;
    faces inside the V of the open front take the inner material (the pullover)."""
    rows, cols = 120, 160

    def section(z):
        return torso_section(p, base_z, top_z, z)

    def point(i, j):
        z = base_z + (top_z - base_z) * i / (rows - 1)
        w, dpt = section(z)
        a = 2 * math.pi * j / cols
        t = (z - base_z) / (top_z - base_z)
        # the cloth hangs from the chest in long soft folds that deepen toward the hem, away from the
        # buttoned front, and the hem stands a little out
        hang = smooth(0.62, 0.05, t) * smooth(0.05, 0.35, abs(math.sin(a / 2)))
        fold = 1 + hang * (0.02 * math.sin(a * 9 + 1.3) + 0.012 * math.sin(a * 5 - 0.4)) + 0.04 * smooth(0.12, 0.0, t)
        x = math.sin(a) * w * fold
        y = -math.cos(a) * dpt * fold
        # shoulders slope down toward the arms
        z2 = z - abs(math.sin(a)) ** 2 * 0.095 * smooth(0.78, 1.0, t)
        return (x, y, z2)

    return F.grid_mesh(name, rows, cols, point, True, v_front(cloth, inner, p["v_bottom"], top_z), True, 1)


def v_front(cloth, inner, bottom, top):
    """One material of two: `inner` inside the V of an open coat front (in object coordinates, from
    `bottom` up to `top`), `cloth` elsewhere, with a clean edge whatever the mesh."""
    m = bpy.data.materials.new(cloth.name + "_v")
    m.use_nodes = True
    nt = m.node_tree
    nt.nodes.remove(nt.nodes["Principled BSDF"])
    out = nt.nodes["Material Output"]
    g1 = nt.nodes.new("ShaderNodeGroup")
    # copy the two materials' trees in as groups
    groups = []
    for src in (cloth, inner):
        g = bpy.data.node_groups.new(src.name + "_grp", "ShaderNodeTree")
        g.outputs.new("NodeSocketShader", "Shader")
        go = g.nodes.new("NodeGroupOutput")
        mapping = {}
        for n in src.node_tree.nodes:
            if n.bl_idname == "ShaderNodeOutputMaterial":
                continue
            c = g.nodes.new(n.bl_idname)
            for attr in ("operation", "blend_type", "use_clamp", "wave_type", "bands_direction", "direction_type",
                         "axis", "vector_type", "subsurface_method", "distribution", "feature", "distance",
                         "voronoi_dimensions", "noise_dimensions"):
                if hasattr(n, attr):
                    setattr(c, attr, getattr(n, attr))
            for i, inp in enumerate(n.inputs):
                if hasattr(inp, "default_value"):
                    try:
                        c.inputs[i].default_value = inp.default_value
                    except (TypeError, AttributeError):
                        pass
            mapping[n.name] = c
        def index(sockets, sock):  # sockets by place: a math node's two inputs share one name
            return [x.identifier for x in sockets].index(sock.identifier)
        for l in src.node_tree.links:
            out_sock = mapping[l.from_node.name].outputs[index(l.from_node.outputs, l.from_socket)]
            if l.to_node.bl_idname == "ShaderNodeOutputMaterial":
                g.links.new(out_sock, go.inputs[0])
                continue
            g.links.new(out_sock, mapping[l.to_node.name].inputs[index(l.to_node.inputs, l.to_socket)])
        groups.append(g)
    g1.node_tree = groups[0]
    g2 = nt.nodes.new("ShaderNodeGroup")
    g2.node_tree = groups[1]
    tc = nt.nodes.new("ShaderNodeTexCoord")
    sep = nt.nodes.new("ShaderNodeSeparateXYZ")
    nt.links.new(tc.outputs["Object"], sep.inputs[0])

    def math_node(op, a, b=None):
        n = nt.nodes.new("ShaderNodeMath")
        n.operation = op
        for i, v in enumerate((a, b)):
            if v is None:
                continue
            if isinstance(v, (int, float)):
                n.inputs[i].default_value = v
            else:
                nt.links.new(v, n.inputs[i])
        return n.outputs[0]
    v = math_node("MULTIPLY", math_node("SUBTRACT", sep.outputs["Z"], bottom), 1.0 / (top - bottom))
    half = math_node("ADD", math_node("MULTIPLY", v, 0.1), 0.008)
    edge = math_node("SUBTRACT", half, math_node("ABSOLUTE", sep.outputs["X"]))
    inside = math_node("MULTIPLY", math_node("MULTIPLY", edge, 400.0), 1.0)
    inside = math_node("MINIMUM", math_node("MAXIMUM", inside, 0.0), 1.0)
    front = math_node("LESS_THAN", sep.outputs["Y"], 0.0)
    above = math_node("GREATER_THAN", v, 0.0)
    fac = math_node("MULTIPLY", math_node("MULTIPLY", inside, front), above)
    mix = nt.nodes.new("ShaderNodeMixShader")
    nt.links.new(fac, mix.inputs[0])
    nt.links.new(g1.outputs[0], mix.inputs[1])
    nt.links.new(g2.outputs[0], mix.inputs[2])
    nt.links.new(mix.outputs[0], out.inputs["Surface"])
    return m


# ---------------------------------------------------------------- the characters

BASE = dict(jaw=0.22, socket=0.011, brow=0.006, cheek=0.005, hollow=0.008, folds=0.005, nose=0.034, lips=0.006,
            chin=0.007, wrinkles=0.0, shoulder=0.225, chest=0.19, waist=0.18, depth=0.125, v_bottom=1.16,
            worry=0.3, temple=0.004, bags=0.0, jowl=0.0, nose_w=0.05, hump=0.0, corners=0.0,
            # the eyes: the lids' opening (radians of the ball above and below its centre), the outer
            # corner's lift, where the upper lid peaks, how deep the ball sits, where it looks
            tilt=0.0, open_up=0.45, open_down=0.38, arch=0.0, eye_in=0.0075, look_down=0.0, lash=0.0006,
            brow_arch=0.5, brow_r=0.003, shadow=0.35, stubble=0.0, neck=0.05,
            flat_face=0.45, flat_back=0.5, ear_out=0.93, short_jaw=0.0, mouth_w=0.26, lip_h=1.0, tendons=0.003, larynx=0.0, brow_locks=0, nose_root=0.22, brow_wild=0.002, brow_h=0.035, lock_r=0.65, parietal=0.07, muzzle=0.004)

PEOPLE = {
    # the night caretaker: sixty, tired and kind, flat cap, a brown work coat over a pullover
    "Hollis": dict(BASE, flesh=True, veins=0.9, teeth=(0.5, 0.41, 0.25), teeth_wear=1.0, rx=0.081, ry=0.104, rz=0.124, jaw=0.42, wrinkles=0.0022, skin=(0.31, 0.165, 0.115), iris=(0.22, 0.24, 0.22),
                   socket=0.017, brow=0.009, cheek=0.007, hollow=0.011, temple=0.007, bags=0.0045, jowl=0.008,
                   folds=0.0025, nose=0.024, nose_w=0.075, hump=0.25, lips=0.0062, chin=0.008, corners=-0.025, tilt=-0.1,
                   open_up=0.32, open_down=0.36, arch=-1.0, eye_in=0.0075, worry=0.6, brow_r=0.0046,
                   shadow=0.55, stubble=0.9, neck=0.058, ruddy=0.75, ear_out=1.0, short_jaw=0.16, lip_h=0.75, tendons=0.005, larynx=0.006, brow_locks=6, brow_wild=0.02, brow_h=0.075, lock_r=0.45,
                   height=1.74, coat=(0.11, 0.075, 0.045), inner=(0.07, 0.08, 0.075), hair=(0.33, 0.32, 0.3),
                   brows=(0.16, 0.15, 0.14), style="cap", room="boiler"),
    # the player: a young woman in a dark duffel coat, its hood up, brown hair escaping it
    "Ada": dict(BASE, flesh=True, ruddy=0.35, rx=0.076, ry=0.098, rz=0.116, jaw=0.4, socket=0.012, brow=0.004, cheek=0.006, hollow=0.004,
                eye_in=0.0072, open_up=0.4, open_down=0.38, short_jaw=0.2, mouth_w=0.24, lip_h=1.1, brow_locks=4, nose_root=0.1,
                brow_wild=0.0015, tilt=0.04, arch=0.4, lash=0.0008, brow_r=0.0026,
                shadow=0.3, neck=0.043, nose_w=0.058, temple=0.002,
                folds=0.001, nose=0.0145, nose_len=0.9, lips=0.0068, chin=0.005, worry=0.25, skin=(0.55, 0.35, 0.26),
                iris=(0.2, 0.26, 0.22), height=1.66, shoulder=0.2, chest=0.18, waist=0.16, depth=0.115,
                coat=(0.06, 0.075, 0.08), inner=(0.35, 0.33, 0.3), hair=(0.14, 0.08, 0.05), brows=(0.12, 0.07, 0.05),
                v_bottom=1.3, style="hood", room="boiler"),
    # the girl: ten, pale, long black hair, a sanatorium nightgown
    "Quira": dict(BASE, rx=0.078, ry=0.096, rz=0.112, jaw=0.32, socket=0.012, brow=0.002, cheek=0.004, hollow=0.006,
                  folds=0.0, nose=0.018, lips=0.005, chin=0.004, worry=0.1, eye_in=0.007, open_up=0.48, lash=0.0005,
                  neck=0.036, brow_r=0.002, shadow=0.45, nose_w=0.035, temple=0.001, skin=(0.6, 0.52, 0.5),
                  iris=(0.04, 0.04, 0.04), height=1.4, shoulder=0.15, chest=0.13, waist=0.13, depth=0.085,
                  coat=(0.55, 0.54, 0.5), inner=(0.55, 0.54, 0.5), hair=(0.02, 0.02, 0.025), brows=(0.03, 0.03, 0.03),
                  v_bottom=1.5, style="long", room="crypt"),
    # the matron: starched veil, white collar, navy dress, a face that does not move
    "Edda": dict(BASE, flesh=True, ruddy=0.18, rx=0.078, ry=0.1, rz=0.122, jaw=0.38, socket=0.019, brow=0.006, cheek=0.008, hollow=0.01,
                 eye_in=0.0092, shadow=0.85, open_up=0.3, open_down=0.3, short_jaw=0.1, mouth_w=0.25, lip_h=0.7,
                 brow_locks=4, tendons=0.004, tilt=0.03, lash=0.0006, brow_r=0.0024,
                 neck=0.045, look_down=0.06, nose_w=0.062,
                 folds=0.003, nose=0.021, lips=0.0035, chin=0.006, wrinkles=0.001, worry=-0.2,
                 skin=(0.5, 0.44, 0.4), iris=(0.46, 0.49, 0.5), height=1.7, shoulder=0.19, chest=0.17, waist=0.15,
                 depth=0.11, coat=(0.05, 0.06, 0.1), inner=(0.05, 0.06, 0.1), hair=(0.8, 0.79, 0.75),
                 brows=(0.35, 0.33, 0.3), v_bottom=1.6, style="veil", room="reliquary"),
}


# What each one's skin, clothes and hair are made of (see figlib's skin, cloth and hair materials).
LOOKS = {
    # weathered skin; a cotton-drill work coat (a tight twill) over a hand-knitted pullover
    "Hollis": dict(age=1.0, pale=0.0, shine=0.35, strand=1400.0,
                   coat=dict(weave=1.6, twill=True, sheen=0.5, rough=0.9, creases=0.35, fleck=0.45),
                   inner=dict(weave=3.2, sheen=0.9, rough=0.95, creases=0.2, fleck=0.4)),
    # a felted duffel coat and hood, a grey-brown jumper under it
    "Ada": dict(age=0.0, pale=0.1, shine=0.5, strand=900.0,
                coat=dict(weave=1.8, sheen=1.0, rough=0.94, creases=0.35, fleck=0.3, fuzz=0.8),
                inner=dict(weave=3.0, sheen=0.9, rough=0.95, creases=0.2, fleck=0.35)),
    # pale, thin-skinned; a washed cotton-flannel nightgown
    "Quira": dict(age=0.0, pale=1.0, shine=0.6, strand=900.0,
                  coat=dict(weave=1.0, sheen=0.7, rough=0.9, creases=0.4, fleck=0.25),
                  inner=dict(weave=1.0, sheen=0.7, rough=0.9, creases=0.4, fleck=0.25)),
    # powdered, still; a navy wool-crepe dress
    "Edda": dict(age=0.5, pale=0.6, shine=0.4, strand=1200.0,
                 coat=dict(weave=1.2, twill=True, sheen=0.6, rough=0.85, creases=0.15, fleck=0.2),
                 inner=dict(weave=1.2, twill=True, sheen=0.6, rough=0.85, creases=0.15, fleck=0.2)),
}


def shell(name, centre, radii, mat, front, back, width=1.2, clear=0.0):
    """A cap of an ellipsoid from its crown down to a smooth edge: the edge lies `front` (a fraction of
    pi down from the crown) over the face and falls to `back` behind, easing between them over
    `width` radians either side of the face. Hair, a hood, a veil's band."""
    rows, segs = 40, 96

    def edge(ph):
        a = abs((ph + math.pi) % (2 * math.pi) - math.pi)
        return math.pi * (front + (back - front) * smooth(clear, width, a))

    def point(i, j):
        ph = 2 * math.pi * j / segs
        th = 0.02 + (edge(ph) - 0.02) * i / (rows - 1)
        return (centre[0] + radii[0] * math.sin(th) * math.sin(ph), centre[1] - radii[1] * math.sin(th) * math.cos(ph),
                centre[2] + radii[2] * math.cos(th))
    return F.grid_mesh(name, rows, segs, point, True, mat, True, 1)


def hood(p, hz, wool, lining):
    """A duffel coat's hood, up: a bag of heavy wool that rests on the crown and falls loose round
    the back of the head and the neck in soft folds, pulled back so that the hair over the brow and
    at the temples shows. Its opening has the cloth's thickness, the outer wool rolled over onto the
    lining, and a seam runs down its middle from the opening over the crown to the neck, where the
    hood's back comes to a soft point."""
    rx, ry, rz = p["rx"], p["ry"], p["rz"]
    c = (0.0, 0.016, hz + 0.004)
    thick = 0.0065  # the cloth's thickness at the opening

    def edge(ph):
        """How far down from the crown (radians) the opening's edge lies in the direction ph."""
        a = abs((ph + math.pi) % (2 * math.pi) - math.pi)
        return math.pi * (0.13 + 0.7 * smooth(0.15, 1.35, a) ** 1.3)

    def radius(th, ph):
        """The hood's distance from the head's centre, as a scale of the head: close on the crown,
        loose below, pointed at the back, with folds that deepen toward its hem."""
        a = (ph + math.pi) % (2 * math.pi) - math.pi
        r = 1.14 + 0.26 * smooth(0.2 * math.pi, 0.75 * math.pi, th)
        r += 0.1 * F.gauss((abs(a) - math.pi) ** 2, 0.45) * F.gauss((th - 0.5 * math.pi) ** 2, 0.35)
        hang = smooth(0.22 * math.pi, 0.8 * math.pi, th)
        r += hang * (0.045 * math.sin(7 * a + 0.6 + 1.5 * th) + 0.025 * math.sin(12 * a - 0.4 * th + 1.1))
        # the folds gather into the opening at the sides, where the hood is pulled round the face
        r += 0.03 * math.sin(th * 9 + 0.7) * F.gauss(abs(a) - 0.95, 0.35) * hang
        return r

    def at(th, ph, inset=0.0):
        r = radius(th, ph)
        d = (math.sin(th) * math.sin(ph), -math.sin(th) * math.cos(ph), math.cos(th))
        return (c[0] + d[0] * (rx * r - inset), c[1] + d[1] * (ry * r - inset), c[2] + d[2] * (rz * r - inset))

    n_out, n_roll, n_in, segs = 44, 7, 12, 144

    def point(i, j):
        ph = 2 * math.pi * j / segs
        e = edge(ph)
        if i < n_out:  # the outer wool, from the crown to the opening
            return at(0.03 + (e - 0.03) * i / (n_out - 1), ph)
        if i < n_out + n_roll:  # rolled over the edge
            t = (i - n_out + 1) / (n_roll + 1)
            a = math.pi * t
            step = thick / (rz * 1.2)
            return at(e + step * 0.5 * math.sin(a), ph, thick * (1 - math.cos(a)))
        t = (i - n_out - n_roll) / (n_in - 1)  # the lining, back inside the opening
        return at(e - (e * 0.45) * t, ph, 2 * thick)

    def which(i, j):
        return 0 if i < n_out + n_roll // 2 else 1
    ob = F.grid_mesh("hood", n_out + n_roll + n_in, segs, point, True, [wool, lining], True, 1, faces_mat=which)
    # the seam down the middle: from the opening over the crown and down the back to the hem
    path = [at(edge(0.0) - 0.02 - (edge(0.0) - 0.06) * k / 7, 0.0, -0.0012) for k in range(8)]
    path += [at(0.05 + (edge(math.pi) - 0.12) * k / 15, math.pi, -0.0012) for k in range(16)]
    seam = tube("hood seam", path, [0.0022] * len(path), wool, segs=8)
    return [ob, seam]


def flat_cap(p, head, hz, mat):
    """A flat cap: a band that sits on the head and follows it just above the ears, a crown cut flat
    and low that rises toward the back, puffs out over the band at the sides and is pulled forward
    over a short, stiff peak, stitched down onto it."""
    rx, ry, rz = p["rx"], p["ry"], p["rz"]
    zb = 0.4  # the band's height on the unit head, level with the top of the forehead
    th_b = math.acos(zb)

    def band(ph):
        """The point of the head at the band's height in the direction ph, a little out from it."""
        x, y, z = head.point(th_b, ph, bare=True)
        return x * 1.035, y * 1.035 + 0.002 - 0.002 * max(0.0, math.cos(ph)), hz + z

    def crown(u, ph):
        bx, by, bz = band(ph)
        fwd = max(0.0, math.cos(ph))  # 1 at the front
        # the crown's outline: out over the band at the sides and drawn forward over the peak
        ox = bx * (1.09 + 0.03 * fwd)
        oy = by * (1.05 - 0.02 * fwd) - 0.03 * fwd ** 2
        # the top: a flat panel falling from the back to the peak's edge, a little domed
        def top(y):  # one plane whatever the direction: the band's height varies round the head
            return hz + zb * rz + 0.022 + 0.034 * smooth(-ry * 1.4, ry * 0.9, y)
        if u < 0.6:  # the top panel, from its middle out to its edge
            t = u / 0.6
            dome = 0.01 * (1 - t * t)
            return (ox * t, oy * t, top(oy * t) + dome - 0.004 * t ** 4)
        if u < 0.86:  # the rolled edge down to the band
            t = (u - 0.6) / 0.26
            a = t * math.pi / 2
            edge_h = top(oy) - 0.004 - bz
            return (bx + (ox - bx) * math.cos(a) ** 0.6, by + (oy - by) * math.cos(a) ** 0.6, bz + edge_h * (1 - math.sin(a)))
        t = (u - 0.86) / 0.14  # inside the band, hidden in the head
        return (bx * (1 - 0.6 * t), by * (1 - 0.6 * t), bz - 0.004 * t)

    rows, segs = 36, 96
    # the first row is a small ring rather than a point, so that no fan of slivers shades the top
    cap = F.grid_mesh("cap", rows, segs, lambda i, j: crown(0.015 + 0.985 * i / (rows - 1), 2 * math.pi * j / segs),
                      True, mat, True, 1)

    def peak(i, j):
        v = i / 7
        ph = math.radians(-76 + 152 * j / 24)
        bx, by, bz = band(ph)
        reach = 0.058 * v * math.cos(ph) ** 0.7
        nx, ny = math.sin(ph), -math.cos(ph)
        return (bx + nx * reach * 0.5, by + ny * reach, bz + 0.002 - 0.01 * v * v - 0.006 * v)
    brim = F.grid_mesh("peak", 8, 25, peak, False, mat, True, 1)
    rim = tube("peak rim", [peak(7, j) for j in range(1, 24)], [0.0026] * 23, mat, segs=8)
    return [cap, brim, rim]


def cape(p, neck_top, nr, wool, lining):
    """A nurse's cape of navy wool over the shoulders, falling to the elbows in heavy folds, open at
    the front where its red lining shows along the edges."""
    sh, dpt = p["shoulder"], p["depth"]
    rows, cols = 16, 72

    def layer(gap, inset):
        def point(i, j):
            v = i / (rows - 1)
            a = gap + (2 * math.pi - 2 * gap) * j / (cols - 1)
            fold = 1 + 0.035 * v * math.sin(a * 11 + 0.7) + 0.02 * v * math.sin(a * 5)
            rx_ = (nr + 0.055) + (sh + 0.045 - nr - 0.055) * smooth(0.0, 0.45, v) + 0.02 * v
            ry_ = (nr + 0.05) + (dpt + 0.035 - nr - 0.05) * smooth(0.0, 0.45, v) + 0.015 * v
            z = neck_top - 0.085 - 0.32 * v - 0.05 * smooth(0.0, 0.3, v) * abs(math.sin(a))
            return (math.sin(a) * rx_ * fold * inset, 0.01 - math.cos(a) * ry_ * fold * inset, z)
        return point
    outer = F.grid_mesh("cape", rows, cols, layer(0.32, 1.0), False, wool, True, 1)
    inner = F.grid_mesh("cape lining", rows, cols, layer(0.26, 0.985), False, lining, True, 1)
    return [outer, inner]


def torso_section(p, base_z, top_z, z):
    """The coat's half width and depth at height z."""
    t = (z - base_z) / (top_z - base_z)
    sh = p["shoulder"]
    w = p["waist"] + (p["chest"] - p["waist"]) * smooth(0.0, 0.7, t)
    w = w + (sh - w) * smooth(0.6, 0.86, t)
    w = w * (1 - smooth(0.9, 1.0, t) * 0.7)
    dpt = p["depth"] * (1 - 0.5 * smooth(0.9, 1.0, t))
    return w, dpt


def on_front(p, base_z, top_z, x, z, lift):
    """The point of the coat's front at (x, z), `lift` metres out from it."""
    w, dpt = torso_section(p, base_z, top_z, z)
    u = max(-0.99, min(0.99, x / w))
    t = (z - base_z) / (top_z - base_z)
    return (x, -dpt * math.sqrt(1 - u * u) - lift, z - u * u * 0.095 * smooth(0.78, 1.0, t))


def neck(name, p, neck_top, nr, mat):
    """The neck from under the collar up into the head: a column a little deeper than wide, the two
    tendons that run from behind the ears down to the notch between the collarbones standing out of
    it (more on a thin, old neck), the hollow between them at the bottom and, on a man, the larynx."""
    rows, cols = 24, 64
    z0, z1 = neck_top - 0.12, neck_top + 0.05

    def point(i, j):
        t = i / (rows - 1)
        z = z0 + (z1 - z0) * t
        a = 2 * math.pi * j / cols - math.pi  # 0 at the throat
        r = nr * (1.12 - 0.2 * smooth(0.0, 0.6, t))
        bump = 0.0
        for s in (-1, 1):
            # each tendon's line turns from the front at the bottom toward the ear at the top
            da = a - s * (0.3 + 1.25 * t)
            bump += p["tendons"] * F.gauss(da * da, 0.2) * smooth(0.0, 0.25, t)
        bump -= p["tendons"] * 0.8 * F.gauss(a * a, 0.25) * smooth(0.35, 0.0, t)
        bump += p["larynx"] * F.gauss(a * a / 0.5 + ((t - 0.55) * 3.5) ** 2, 0.3)
        r += bump
        return (math.sin(a) * r * 0.98, 0.012 - math.cos(a) * r, z)
    return F.grid_mesh(name, rows, cols, point, True, mat, True, 1)


def turned_collar(name, p, neck_top, nr, mat, gap, drop, spread):
    """A collar turned down round the neck: a band that stands up from the shoulders and folds over
    onto them, open at the front by `gap` radians either side, its points falling `drop` lower."""
    rows, cols = 7, 48

    def point(i, j):
        v = i / (rows - 1)
        a = gap + (2 * math.pi - 2 * gap) * j / (cols - 1)
        front = max(0.0, math.cos(a))  # 1 at the opening, 0 at the back
        r = nr + 0.006 + spread * v ** 1.4
        z = neck_top - 0.045 - drop * v - drop * 0.7 * v * front ** 4 + 0.012 * (1 - front)
        return (math.sin(a) * r * 1.05, 0.012 - math.cos(a) * r, z)
    return F.grid_mesh(name, rows, cols, point, False, mat, True, 1)


def lapels(p, base_z, top_z, neck_top, mat):
    """The open coat's lapels: two flat revers lying on the chest along the edges of its V, wide at
    the collar and narrowing to the top button, their outer edge notched under the collar."""
    out = []
    v_top = top_z - 0.05
    for s in (-1, 1):
        def point(i, j, s=s):
            t = i / 11  # 0 at the collar, 1 at the V's bottom
            z = v_top + (p["v_bottom"] - v_top) * t
            v = (z - p["v_bottom"]) / (top_z - p["v_bottom"])
            edge = 0.1 * v + 0.008
            width = 0.055 * (1 - t) ** 0.8 + 0.004
            x = s * (edge + width * j / 4)
            return on_front(p, base_z, top_z, x, z, 0.006 + 0.004 * (1 - j / 4))
        out.append(F.grid_mesh(f"lapel{s}", 12, 5, point, False, mat, True, 1))
    return out


def button(name, p, base_z, top_z, z, mat):
    x, y, z = on_front(p, base_z, top_z, 0.0, z, 0.002)
    return F.ellipsoid(name, (x, y, z), (0.011, 0.004, 0.011), mat)


def duffel_toggle(name, p, base_z, top_z, z, wood, rope, patch):
    """A duffel coat's fastening: a wooden peg, its middle bound with a twisted wool cord sewn
    down to a patch on one side of the opening, passed through a loop of the same cord sewn to a
    patch on the other side."""
    x, y, z = on_front(p, base_z, top_z, 0.0, z, 0.007)
    peg = F.ellipsoid(name, (x, y, z), (0.027, 0.0072, 0.0072), wood)
    parts = [peg]
    for s in (-1, 1):
        parts.append(F.ellipsoid(f"{name}_patch{s}", on_front(p, base_z, top_z, s * 0.062, z, 0.0025),
                                 (0.017, 0.0022, 0.012), patch))
    # the cord: from the left patch to the peg's middle, and the loop from the right patch round it
    path = [on_front(p, base_z, top_z, xx, z + dz, lift) for xx, dz, lift in
            ((-0.062, 0.003, 0.004), (-0.04, 0.002, 0.005), (-0.02, 0.0005, 0.007), (-0.004, 0.0, 0.0095))]
    parts.append(tube(name + "_cord", path, [0.0032] * len(path), rope, segs=8))
    for dz in (-0.0045, 0.0045):
        path = [on_front(p, base_z, top_z, xx, z + dz * k, lift) for xx, k, lift in
                ((0.062, 0.4, 0.004), (0.04, 0.8, 0.005), (0.02, 1.0, 0.0065), (0.006, 1.0, 0.0085))]
        parts.append(tube(f"{name}_loop{dz > 0}", path, [0.003] * len(path), rope, segs=8))
    return parts


def person(name, mouth, view):
    p = PEOPLE[name]
    look = LOOKS[name]
    if p.get("flesh"):
        skin = F.flesh_material("skin", p["skin"], age=look["age"], pale=look["pale"])
    else:
        skin = F.skin_material("skin", p["skin"], age=look["age"], pale=look["pale"])
    mouth_mat = F.material("mouth", (0.05, 0.01, 0.01), rough=0.4)
    lip = F.material("lip", (p["skin"][0] * 0.95, p["skin"][1] * 0.62, p["skin"][2] * 0.64), rough=0.32, coat=0.25,
                     noise=(80, 0.3, (0.3, 0.12, 0.1)), bump=(500, 0.1), sss=0.3)
    coat = F.cloth_material("coat", p["coat"], **look["coat"])
    inner = F.cloth_material("inner", p["inner"], **look["inner"])
    hair = F.hair_material("hair", p["hair"], shine=look["shine"], strand=look["strand"])
    brows = F.hair_material("brows", p["brows"], shine=0.3, strand=2600.0, along="X")
    brass = F.material("button", (0.25, 0.2, 0.12), rough=0.35, spec=0.5)
    eye = F.eye_material("eye", iris=p["iris"], sclera=(0.55, 0.47, 0.4) if name == "Hollis" else (0.6, 0.56, 0.52),
                         limbus=0.2 if p.get("flesh") else 0.5)

    hz = p["height"] - p["rz"] - 0.02
    centre = (0.0, 0.0, hz)
    head, head_ob = build_head(p, mouth, centre, skin, mouth_mat, lip)
    parts = [head_ob] + mouth_inside(head, centre, p, mouth, mouth_materials(p))
    lash = F.material("lash", (0.03, 0.025, 0.022), rough=0.6, spec=0.2)
    for s in (-1, 1):
        # the ball sits deep in its socket, only its front showing between the lids
        c = surface_at(head, centre, s * 0.33, 0.11, p["eye_in"])
        gaze = math.radians(28) if view == "side" else 0.0  # a turned head still looks at you
        parts.append(F.ellipsoid(f"eye{s}", tuple(c), (0.012, 0.012, 0.012), eye, rot=(p["look_down"], 0, gaze)))
        parts += eyelids(f"lid{s}", c, 0.012, s, p, skin, lash)
        if p["brow_locks"]:
            parts += bushy_brow(f"brow{s}", head, centre, s, p, brows)
        else:
            parts.append(eyebrow(f"brow{s}", head, centre, s, p, brows))
        if p["style"] == "cap":  # hair, a hood or a veil covers the others' ears
            parts.append(ear(f"ear{s}", head, centre, s, p, skin))
            if p.get("flesh"):  # the light comes through an ear red
                ruddy = parts[-1].data.attributes.new("ruddy", "FLOAT", "POINT")
                ruddy.data.foreach_set("value", [0.8] * len(parts[-1].data.vertices))
    rx, ry, rz = p["rx"], p["ry"], p["rz"]
    style = p["style"]
    if style == "cap":
        # grey hair cropped short round the sides and the back, under a tweed flat cap
        parts.append(shell("hair", (0, 0.006, hz + 0.004), (rx * 1.075, ry * 1.03, rz * 0.7), hair, 0.3, 0.6, 2.2, 1.15))
        tweed = F.cloth_material("tweed", (0.15, 0.14, 0.11), weave=2.0, twill=True, sheen=0.6, rough=0.92,
                                 creases=0.25, fleck=0.8)
        parts += flat_cap(p, head, hz, tweed)
    elif style == "hood":
        # hair parted over the brow and drawn back under the hood, which frames the face
        parts.append(shell("hair", (0, 0.004, hz + 0.006), (rx * 1.08, ry * 1.06, rz * 1.05), hair, 0.2, 0.68, 1.3))
        hood_lining = F.cloth_material("hood lining", tuple(c * 0.7 for c in p["coat"]), weave=1.4, sheen=0.8,
                                       rough=0.92, creases=0.2, fleck=0.3, fuzz=0.6)
        parts += hood(p, hz, coat, hood_lining)
    elif style == "long":
        parts.append(shell("hair", (0, 0.006, hz + 0.008), (rx * 1.06, ry * 1.05, rz * 1.04), hair, 0.2, 0.72, 1.0))
        # a curtain of hair from the crown down the back and over the shoulders, parted in front
        def curtain(i, j):
            t = i / 23
            a = math.pi * (0.3 + 1.4 * j / 39)
            r = 1.04 + 0.32 * t ** 0.8
            z = hz + rz * 0.35 - t * 0.42
            return (math.sin(a) * rx * r, -math.cos(a) * ry * r * 0.95 + 0.012, z)
        parts.append(F.grid_mesh("curtain", 24, 40, curtain, False, hair, True, 1))
        for s in (-1, 1):
            # a lock fallen forward over each shoulder: a flat ribbon of hair lying close to the face
            def lock(i, j, s=s):
                t = i / 15
                u = (j / 5 - 0.5) * (1 - 0.6 * t)
                x = s * rx * (0.62 + 0.42 * smooth(0.0, 0.35, t) + 0.05 * t) + u * 0.035
                y = -ry * (0.74 + 0.06 * smooth(0.0, 0.3, t)) + 0.012 * t + 0.004 * abs(u) * 10
                return (x, y, hz + rz * 0.72 - t * 0.4)
            parts.append(F.grid_mesh(f"lock{s}", 16, 6, lock, False, hair, True, 1))
    elif style == "veil":
        white = F.cloth_material("starch", (0.84, 0.85, 0.83), weave=0.8, sheen=0.4, rough=0.6, creases=0.12,
                                 fleck=0.15)
        # grey hair drawn back tight under the band, a strip of it over the forehead
        parts.append(shell("hair", (0, 0.002, hz + 0.004), (rx * 1.03, ry * 1.03, rz * 1.02), hair, 0.25, 0.6, 1.3))
        band_r = (rx * 1.06, ry * 1.05, rz * 1.04)
        parts.append(shell("band", (0, 0.0, hz + 0.008), band_r, white, 0.2, 0.7, 1.2))
        # the band's starched front edge, folded back on itself over the hair
        rim = []
        for k in range(25):
            ph = -1.25 + 2.5 * k / 24
            th = math.pi * (0.2 + 0.5 * smooth(0.0, 1.2, abs(ph)))
            rim.append((band_r[0] * math.sin(th) * math.sin(ph), -band_r[1] * math.sin(th) * math.cos(ph),
                        hz + 0.008 + band_r[2] * math.cos(th)))
        parts.append(tube("band rim", rim, [0.0045] * 25, white, segs=8))

        def veil(i, j):
            t = i / 23
            u = j / 39
            a = math.pi * (0.56 - 0.12 * t + (0.88 + 0.24 * t) * u)
            # starched, it stands off the head and falls in a few stiff, wide folds; its front edges
            # turn in toward the face
            edge = max(smooth(0.12, 0.0, u), smooth(0.88, 1.0, u))
            r = (1.1 + 0.45 * t) * (1 + 0.06 * t * math.sin(a * 7 + 0.5)) * (1 - 0.08 * edge)
            z = hz + rz * (0.85 - 0.25 * edge) - t * 0.4 + 0.012 * t * math.sin(a * 7 + 0.5)
            return (math.sin(a) * rx * r, -math.cos(a) * ry * r * 0.9 + 0.01, z)
        parts.append(F.grid_mesh("veil", 24, 40, veil, False, white, True, 1))
    # neck and body
    neck_top = hz - 0.09 * rz / 0.132
    nr = p["neck"]
    parts.append(neck("neck", p, neck_top, nr, skin))
    base_z, top_z = p["height"] * 0.32, neck_top - 0.045  # the neck stands clear of the collar
    parts.append(torso("coat", p, coat, inner, base_z, top_z))
    if style == "veil":
        starch = F.cloth_material("collar", (0.8, 0.79, 0.74), weave=0.8, sheen=0.3, rough=0.62, creases=0.04, fleck=0.15)
        parts.append(turned_collar("collar", p, neck_top, nr, starch, gap=0.0, drop=0.05, spread=0.05))
        lining = F.cloth_material("lining", (0.3, 0.025, 0.025), weave=1.0, sheen=0.6, rough=0.8, creases=0.1, fleck=0.2)
        parts += cape(p, neck_top, nr, coat, lining)
    elif style == "long":
        parts.append(turned_collar("collar", p, neck_top, nr, coat, gap=0.15, drop=0.025, spread=0.035))
    else:
        parts.append(turned_collar("collar", p, neck_top, nr, coat, gap=0.5, drop=0.06, spread=0.045))
        parts += lapels(p, base_z, top_z, neck_top, coat)
    if style == "cap":
        shirt = F.cloth_material("shirt", (0.32, 0.33, 0.36), weave=1.2, sheen=0.5, rough=0.85, creases=0.2, fleck=0.3)
        parts.append(turned_collar("shirt collar", p, neck_top + 0.012, nr * 0.98, shirt, gap=0.18, drop=0.03,
                                   spread=0.016))
    sh = p["shoulder"]
    top = neck_top - 0.075
    k = sh / 0.225
    for s in (-1, 1):
        # a sleeve hanging from the shoulder's point, the elbow a little back, the cuff turned forward
        parts.append(tube(f"arm{s}", [(s * (sh - 0.09), 0.004, top - 0.08), (s * (sh - 0.045), 0.006, top - 0.06),
                                     (s * (sh - 0.012), 0.008, top - 0.16), (s * (sh + 0.0), 0.014, top - 0.32),
                                     (s * (sh - 0.005), -0.01, top - 0.5), (s * (sh - 0.015), -0.035, top - 0.6)],
                          [0.03 * k, 0.05 * k, 0.057 * k, 0.052 * k, 0.047 * k, 0.049 * k], coat))
    if style == "cap":
        for j in range(3):
            parts.append(button(f"button{j}", p, base_z, top_z, p["v_bottom"] - 0.035 - j * 0.16, brass))
    elif style == "hood":
        toggle = F.material("toggle", (0.2, 0.14, 0.08), rough=0.4, spec=0.35, coat=0.15,
                            noise=(60, 0.5, (0.1, 0.06, 0.03)), bump=(300, 0.15))
        rope = F.cloth_material("rope", (0.4, 0.36, 0.28), weave=1.8, twill=True, sheen=0.6, rough=0.92,
                                creases=0.0, fleck=0.3, fuzz=0.8)
        patch = F.material("patch", (0.09, 0.055, 0.035), rough=0.6, spec=0.25, noise=(120, 0.4, (0.05, 0.03, 0.02)),
                           bump=(400, 0.2))
        for j in range(3):
            parts += duffel_toggle(f"toggle{j}", p, base_z, top_z, p["v_bottom"] - 0.05 - j * 0.15, toggle, rope, patch)
    root = bpy.data.objects.new(name, None)
    bpy.context.scene.collection.objects.link(root)
    for o in parts:
        o.parent = root
        o.matrix_parent_inverse.identity()
    root.location = Vector(F.room((0.0, 0.0, DIST)))
    if view == "side":
        root.rotation_euler = (0, 0, math.radians(-28))
    return root


DIST = 0.72  # metres from the camera to the speaker on the stage


def room_lights(room, bounce=False):
    """The lights of the room a speaker stands in. `bounce` adds what the room's walls throw back onto
    a face (the speakers whose skin scatters light show their form by it; the girl's stage is lit
    without it)."""
    if room == "boiler":
        # the firebox low at the left behind the speaker, the bulb over the cot at the back right, the
        # firelight off the floor and a cold spill from the door
        F.point_light("firebox", (-1.6, 0.7, 2.6), (1.0, 0.45, 0.15), 420, radius=0.35)
        F.area_light("floor glow", (-0.7, 0.6, 0.0), (0.0, 1.55, DIST), (1.0, 0.55, 0.28), 50, size=0.8)
        F.area_light("wall glow", (-1.3, 1.7, 0.2), (0.0, 1.6, DIST), (1.0, 0.62, 0.36), 8, size=0.6)
        F.point_light("bulb", (1.0, 2.9, 3.0), (1.0, 0.8, 0.55), 160, radius=0.05)
        F.area_light("door", (1.2, 1.9, -0.6), (0.0, 1.5, DIST), (0.45, 0.6, 0.8), 10, size=1.5)
        # the fire's light thrown back off the brick on the right: the shadow side of a face stays
        # warm and shows its form instead of going black
        if bounce:
            F.area_light("brick bounce", (1.3, 1.2, 0.2), (0.0, 1.5, DIST), (0.9, 0.48, 0.28), 2.5, size=1.6)
    elif room == "crypt":
        # the flashlight from the camera, the ring of candles on the floor, the lamp behind
        F.area_light("flashlight", (0.15, 1.45, -0.3), (0.0, 1.3, DIST), (1.0, 0.9, 0.75), 24, size=0.25)
        F.area_light("candles", (0.0, 0.1, DIST - 0.4), (0.0, 1.3, DIST), (1.0, 0.6, 0.3), 12, size=1.2)
        F.point_light("lamp", (0.0, 2.6, 1.5 + DIST), (1.0, 0.85, 0.7), 90, radius=0.1)
    else:
        # the reliquary: two warm lamps, high left and low right
        F.point_light("lamp high", (-0.5, 1.6, 0.3), (1.0, 0.65, 0.35), 30, radius=0.08)
        F.point_light("lamp low", (0.6, 0.4, 0.4), (0.8, 0.55, 0.3), 14, radius=0.08)
        F.point_light("rim", (0.6, 2.2, DIST + 1.2), (0.5, 0.6, 0.9), 60, radius=0.1)


def close_lights(room, hz):
    """What the close-up adds to the room's lights: the face is near, so the key comes from the side
    the room's warm light lies on (the firebox, the high lamp), low and raking across it, so the brow
    and the nose throw their shadows into the sockets and over the cheek, and a small lamp by the
    camera puts a glint in each eye and little else."""
    face = (0.0, hz - 0.02, DIST - 0.1)
    if room == "boiler":
        F.area_light("close key", (-0.6, hz + 0.08, DIST - 0.02), face, (1.0, 0.5, 0.22), 24.0, size=0.2)
    else:
        F.area_light("close key", (-0.7, hz + 0.22, DIST - 0.15), face, (1.0, 0.66, 0.38), 14.0, size=0.22)
    F.point_light("glint", (0.12, hz + 0.1, 0.05), (1.0, 0.88, 0.7), 0.35, radius=0.01)
    # the light from the front and below is the key's now: what the room throws there is dimmed
    for name in ("floor glow", "door", "candles", "lamp low", "brick bounce"):
        if name in bpy.data.lights:
            bpy.data.lights[name].energy *= 0.35


# The frame rectangle (x0, y0, x1, y1) that holds the mouth and the jaw in each view, for every
# speaker (their heads sit at the same place in the frame).
MOUTH_BOX = {"front": (230, 220, 470, 420), "side": (150, 220, 450, 420), "close": (40, 120, 260, 290)}


def main():
    out, name, view = F.args()[:3]
    preview = "preview" in F.args()
    w, h = {"close": (300, 290), "study": (700, 700)}.get(view, (700, 1300))
    # while modelling: "mouth=N" renders that mouth frame alone, "samples=N" overrides the count
    opts = dict(a.split("=", 1) for a in F.args()[3:] if "=" in a)
    mouths = (int(opts["mouth"]),) if "mouth" in opts else (0, 1, 2)
    for mouth in mouths:
        # light scattered under living skin needs more paths to settle than the clay of the others
        flesh = PEOPLE[name].get("flesh")
        samples = (96 if view == "close" else 64) if flesh else (32 if view == "close" else 20)
        F.reset(samples=8 if preview else int(opts.get("samples", samples)), seed=11)
        person(name, mouth / 2, view)
        room_lights(PEOPLE[name]["room"], bounce=bool(PEOPLE[name].get("flesh")))
        if view == "close" and PEOPLE[name].get("flesh"):
            close_lights(PEOPLE[name]["room"], PEOPLE[name]["height"] - PEOPLE[name]["rz"] - 0.02)
        bpy.context.scene.render.resolution_percentage = 50 if preview else 100
        p = PEOPLE[name]
        head_y = 540 - (p["height"] - p["rz"] - 0.02 - 1.6) * 950 / DIST  # the head's centre in the room picture
        if view == "study":  # while modelling: the face alone, large
            F.room_camera((0.0, 1.6, 0.0), 2200, w, h, centre_px=(960, 590 + (head_y - 557) * 2200 / 950))
        elif view == "close":
            # the close-up: a long lens from the camera's place, tight on the eyes, the mouth low in the
            # frame and the chin cut (the stage never shows the face this near)
            hz = p["height"] - p["rz"] - 0.02
            F.room_camera((0.0, 1.6, 0.0), 1400, w, h, centre_px=(960, 540 - (hz - 0.024 - 1.6) * 1400 / DIST))
        else:
            # the whole figure, its head at the frame's top; the answer buttons cover the chest
            F.room_camera((0.0, 1.6, 0.0), 950, w, h, centre_px=(960, 1000 + (head_y - 557)))
        if mouth > 0 and "mouth" not in opts:
            # only the mouth moves: render the box around it (the assembler lays it over frame 0)
            sc = bpy.context.scene.render
            x0, y0, x1, y1 = MOUTH_BOX[view]
            sc.use_border, sc.use_crop_to_border = True, False
            sc.border_min_x, sc.border_max_x = x0 / w, x1 / w
            sc.border_min_y, sc.border_max_y = 1 - y1 / h, 1 - y0 / h
        F.render_to(os.path.join(out, f"{name}_{view}_{mouth}.png"))
        if preview or "one" in F.args():
            break


if __name__ == "__main__":
    main()
