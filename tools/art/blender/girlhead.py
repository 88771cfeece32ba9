"""The girl's head: a frightened, hungry child of ten, not a doll. A child's proportions (a high, round
forehead, the eyes near the middle of the head, a short nose with a low bridge, a small chin), a
face thinned by weeks in the dark (hollows under the cheekbones, sunken sockets, dark under the
eyes), real features (a bridge with a tip, wings and nostrils, lips with their coloured edge) and
skin that is skin: light scattered under it, blotched, fine-grained, grimed.

The head is a displaced ellipsoid like the other people's (blender/people.py) but with her own
features and her own skin shader, which reads the vertex attributes written here.
"""
import math

import bpy

import figlib as F


def smooth(a, b, x):
    t = min(1.0, max(0.0, (x - a) / (b - a)))
    return t * t * (3 - 2 * t)


g = F.gauss
EYE_Z = 0.08  # the eyes' height on the unit head: a child's eyes sit near its middle
MOUTH_Z = -0.43


class GirlHead:
    """Local unit coordinates: X right, Y toward the back (front is -Y), Z up; features are
    displacements (metres, toward the viewer) over the front in (X, Z)."""

    def __init__(self, p, mouth):
        self.p = p
        self.mouth = mouth

    def features(self, X, Z):
        ax = abs(X)
        d = 0.0
        for s in (-1, 1):
            u = X - s * 0.31
            # the sockets sunk by hunger, the soft brow over them
            d -= 0.0105 * g((u * 1.05) ** 2 + ((Z - EYE_Z) * 1.35) ** 2, 0.13)
            d += 0.0022 * g((u / 1.6) ** 2 + (Z - EYE_Z - 0.19) ** 2, 0.05)
            # the cheekbone, and the hollow under it where the round cheeks of a child have gone
            d += 0.006 * g(((X - s * 0.5) * 0.9) ** 2 + ((Z + 0.06) * 1.6) ** 2, 0.1)
            d -= 0.0075 * g(((X - s * 0.45) * 1.1) ** 2 + ((Z + 0.3) * 1.0) ** 2, 0.09)
            # a soft fold from the nose's wing toward the mouth's corner
            d -= 0.0012 * g(((ax - 0.17 - 0.25 * (-0.2 - Z)) * 3.0) ** 2 + ((Z + 0.3) * 1.6) ** 2, 0.08) * (X * s > 0)
        # the nose: a low, soft bridge between the eyes rising to a small, rounded, slightly upturned
        # tip, the wings either side of it and the nostrils under them
        bridge = smooth(0.12, -0.02, Z) * smooth(-0.24, -0.12, Z)
        d += 0.0125 * bridge * (0.3 + 0.7 * smooth(0.1, -0.17, Z)) * g(X ** 2, 0.045 + 0.02 * smooth(0.0, -0.2, Z))
        d += 0.0065 * g(X ** 2 * 1.3 + ((Z + 0.17) * 1.2) ** 2, 0.036)
        for s in (-1, 1):
            d += 0.0045 * g(((X - s * 0.095) * 1.15) ** 2 + ((Z + 0.2) * 1.2) ** 2, 0.038)
            d -= 0.0042 * g(((X - s * 0.055) * 1.6) ** 2 + ((Z + 0.235) * 2.2) ** 2, 0.02)
        d -= 0.0035 * g(X ** 2 * 2.0 + ((Z + 0.255) * 2.0) ** 2, 0.03)  # under the nose, into the lip
        # the philtrum's groove and ridges, a bowed upper lip, a fuller lower one, the line between
        # and the corners pressed in; the groove under the lower lip and a small, round chin
        d -= 0.0012 * g(X ** 2 * 12 + (Z + 0.32) ** 2, 0.04)
        mz = MOUTH_Z
        d += 0.0028 * g((ax / 2.6) ** 2 + (Z - mz - 0.035 + 0.03 * g(ax, 0.05)) ** 2, 0.026)
        d += 0.0038 * g((X / 2.4) ** 2 + (Z - mz + 0.045) ** 2, 0.03)
        d -= 0.0035 * g((X / 5.0) ** 2 + (Z - mz) ** 2, 0.007)
        for s in (-1, 1):
            d -= 0.0025 * g((X - s * 0.25) ** 2 + (Z - mz + 0.01) ** 2, 0.03)
        d -= 0.0025 * g((X / 2.0) ** 2 + (Z + 0.56) ** 2, 0.035)
        d += 0.0045 * g((X / 1.3) ** 2 + (Z + 0.71) ** 2, 0.09)
        return d

    def mouth_open(self, X, Z):
        """How far (0..1) the point lies inside the open mouth."""
        if self.mouth <= 0:
            return 0.0
        h = 0.05 * self.mouth
        w = 0.17 + 0.03 * self.mouth
        u = X / w
        v = (Z - MOUTH_Z + h * 0.3) / h
        return max(0.0, 1 - (u * u + v * v))

    def point(self, th, ph):
        p = self.p
        X, Y, Z = math.sin(th) * math.sin(ph), -math.sin(th) * math.cos(ph), math.cos(th)
        rx, ry, rz = p["rx"], p["ry"], p["rz"]
        # a child's small jaw under a round cranium that swells at the back
        w = 1 - 0.2 * smooth(-0.2, -0.95, Z) * (0.6 + 0.4 * (1 if Y < 0 else 0.5))
        back = 1 + 0.08 * smooth(0.0, 0.7, Y) * smooth(-0.4, 0.3, Z)
        front = max(0.0, -Y) ** 1.5
        x = X * rx * w * back
        y = Y * ry * back * (1 - 0.12 * front * smooth(-0.6, 0.2, Z))
        z = Z * rz
        y -= self.features(X, Z) * front
        y += self.mouth_open(X, Z) * front * 0.02
        z -= 0.011 * self.mouth * smooth(-0.44, -0.58, Z) * front
        return (x, y, z)


def surface_at(head, centre, X, Z, inset):
    """The point of the head's surface in front of (X, Z), moved `inset` metres back into it."""
    from mathutils import Vector
    th = math.acos(max(-1, min(1, Z)))
    sph = max(1e-6, math.sin(th))
    ph = math.asin(max(-1, min(1, X / sph)))
    x, y, z = head.point(th, ph)
    return Vector((centre[0] + x, centre[1] + y + inset, centre[2] + z))


ATTRS = ("mouth", "lip", "lipedge", "socket", "flush", "grime")


def build(p, mouth, centre, skin):
    """The head mesh, with the vertex attributes her skin shader reads: "mouth" (inside the open mouth),
    "lip" (the lips) and "lipedge" (their rim, paler), "socket" (dark round the eyes), "flush" (the
    eyelids, the nose's tip and wings, reddened) and "grime" (where dirty hands have wiped a face)."""
    head = GirlHead(p, mouth)
    rings, segs = 100, 136

    def fn(th, ph):
        x, y, z = head.point(th, ph)
        return (centre[0] + x, centre[1] + y, centre[2] + z)
    ob = F.sphere_mesh("head", fn, rings, segs, skin, subsurf=1)
    me = ob.data
    vals = {a: [0.0] * len(me.vertices) for a in ATTRS}
    for i in range(rings):
        th = math.pi * (i + 0.5) / rings
        for j in range(segs):
            ph = 2 * math.pi * j / segs
            X, Y, Z = math.sin(th) * math.sin(ph), -math.sin(th) * math.cos(ph), math.cos(th)
            if Y >= 0:
                continue
            k = i * segs + j
            ax = abs(X)
            vals["mouth"][k] = max(head.mouth_open(X, Z),
                                   0.14 * max(0.0, 1 - (X / 0.2) ** 2) * g((Z - MOUTH_Z) ** 2, 0.008))
            lip = max(0.0, 1 - (X / 0.2) ** 2 - ((Z - MOUTH_Z + 0.005) / 0.058) ** 2)
            vals["lip"][k] = min(1.0, lip * 2.5) ** 0.8
            vals["lipedge"][k] = g((lip - 0.08) ** 2, 0.05) * (lip > 0.0)
            vals["socket"][k] = g(((ax - 0.3) * 1.1) ** 2 + ((Z - EYE_Z + 0.05) * 1.4) ** 2, 0.1) \
                + 0.6 * g(((ax - 0.17) * 1.6) ** 2 + ((Z - EYE_Z + 0.02) * 1.6) ** 2, 0.05)
            vals["flush"][k] = max(g(X ** 2 * 1.4 + (Z + 0.18) ** 2, 0.06),
                                   0.7 * g(((ax - 0.31) * 1.2) ** 2 + ((Z - EYE_Z - 0.06) * 2.2) ** 2, 0.06))
            # a smear across the cheek from the nose to the ear, more on her right; the chin; the brow
            vals["grime"][k] = max(g(((X + 0.45) * 0.9) ** 2 + ((Z + 0.2 + 0.2 * X) * 1.8) ** 2, 0.16),
                                   0.6 * g(((X - 0.5) * 1.2) ** 2 + ((Z + 0.28) * 2.0) ** 2, 0.12),
                                   0.7 * g(X ** 2 * 0.6 + (Z + 0.72) ** 2, 0.1),
                                   0.45 * g((X + 0.2) ** 2 + (Z - 0.55) ** 2, 0.12))
    for a in ATTRS:
        me.attributes.new(a, "FLOAT", "POINT").data.foreach_set("value", vals[a])
    return head, ob


def _attr(nt, name):
    n = nt.nodes.new("ShaderNodeAttribute")
    n.attribute_name = name
    return n.outputs["Fac"]


def skin(name, color=(0.6, 0.49, 0.45)):
    """Her skin: pale and sallow, blotched with a faint uneven colour, the blood showing red at the
    lids, the nose and the lips' edge, bruise-dark round the eyes, grimed where dirty hands wiped it,
    light scattered under it (a short subsurface, with a warm edge where it turns from the light),
    and a fine grain of pores. The same material colours the lids and the rest of her skin, which
    carry none of the attributes and so are plain skin."""
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    nt = m.node_tree
    p = nt.nodes["Principled BSDF"]
    out = nt.nodes["Material Output"]
    tc = nt.nodes.new("ShaderNodeTexCoord")
    blotch = F._node(nt, "ShaderNodeTexNoise", Scale=45.0, Detail=4.0, Roughness=0.55)
    pores = F._node(nt, "ShaderNodeTexNoise", Scale=1600.0, Detail=2.0, Roughness=0.5)
    smear = F._node(nt, "ShaderNodeTexNoise", Scale=110.0, Detail=6.0, Roughness=0.7, Distortion=0.6)
    for n in (blotch, pores, smear):
        nt.links.new(tc.outputs["Object"], n.inputs["Vector"])
    sallow = (color[0] * 0.96, color[1] * 0.97, color[2] * 0.86)
    col = F._mix(nt, F._scaled(nt, blotch.outputs["Fac"], 0.6), color, sallow)
    col = F._mix(nt, F._scaled(nt, _attr(nt, "flush"), 0.55), col, (color[0] * 1.05, color[1] * 0.72, color[2] * 0.72))
    col = F._mix(nt, F._scaled(nt, _attr(nt, "socket"), 0.5), col, (color[0] * 0.55, color[1] * 0.42, color[2] * 0.47))
    # grime in streaks and specks, not an even tint
    dirt = nt.nodes.new("ShaderNodeMath")
    dirt.operation = "MULTIPLY"
    dirt.use_clamp = True
    nt.links.new(_attr(nt, "grime"), dirt.inputs[0])
    ramp = F._node(nt, "ShaderNodeMapRange", **{"From Min": 0.38, "From Max": 0.62, "To Min": 0.0, "To Max": 0.75})
    nt.links.new(smear.outputs["Fac"], ramp.inputs["Value"])
    nt.links.new(ramp.outputs["Result"], dirt.inputs[1])
    col = F._mix(nt, dirt.outputs[0], col, (0.16, 0.12, 0.09))
    lip_col = (color[0] * 0.85, color[1] * 0.5, color[2] * 0.52)
    col = F._mix(nt, F._scaled(nt, _attr(nt, "lip"), 0.85), col, lip_col)
    col = F._mix(nt, F._scaled(nt, _attr(nt, "lipedge"), 0.45), col, (color[0] * 1.02, color[1] * 0.86, color[2] * 0.84))
    edge = F._node(nt, "ShaderNodeLayerWeight", Blend=0.3)
    col = F._mix(nt, F._scaled(nt, edge.outputs["Facing"], 0.3), col,
                 (min(1.0, color[0] * 1.1), color[1] * 0.75, color[2] * 0.7))
    nt.links.new(col, p.inputs["Base Color"])
    p.inputs["Roughness"].default_value = 0.5
    p.inputs["Specular"].default_value = 0.35
    # the lips are smoother and a little wet
    rough = nt.nodes.new("ShaderNodeMath")
    rough.operation = "MULTIPLY_ADD"
    rough.inputs[1].default_value = -0.22
    rough.inputs[2].default_value = 0.5
    nt.links.new(_attr(nt, "lip"), rough.inputs[0])
    nt.links.new(rough.outputs[0], p.inputs["Roughness"])
    F._bumps(nt, p, [(blotch.outputs["Fac"], 0.04, 0.002), (pores.outputs["Fac"], 0.06, 0.0003)])
    # inside the open mouth: dark
    dark = nt.nodes.new("ShaderNodeBsdfPrincipled")
    dark.inputs["Base Color"].default_value = (0.035, 0.006, 0.006, 1)
    dark.inputs["Roughness"].default_value = 0.45
    mk = nt.nodes.new("ShaderNodeMath")
    mk.operation = "MULTIPLY_ADD"
    mk.inputs[1].default_value = 10.0
    mk.inputs[2].default_value = -0.6
    mk.use_clamp = True
    nt.links.new(_attr(nt, "mouth"), mk.inputs[0])
    mix = nt.nodes.new("ShaderNodeMixShader")
    nt.links.new(mk.outputs[0], mix.inputs[0])
    nt.links.new(p.outputs[0], mix.inputs[1])
    nt.links.new(dark.outputs[0], mix.inputs[2])
    nt.links.new(mix.outputs[0], out.inputs["Surface"])
    return m
