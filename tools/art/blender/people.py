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


# ---------------------------------------------------------------- the head

class Head:
    """A head as a displaced ellipsoid. Local unit coordinates: X right, Y toward the back (front is
    -Y), Z up; features are bumps on the front in (X, Z). `p` holds the character's proportions."""

    def __init__(self, p, mouth):
        self.p = p
        self.mouth = mouth

    def features(self, X, Z):
        p = self.p
        g = F.gauss
        d = 0.0
        # eye sockets and the brow over them
        for s in (-1, 1):
            d -= p["socket"] * g((X - s * 0.33) ** 2 + ((Z - 0.13) * 1.3) ** 2, 0.13)
            d += p["brow"] * g(((X - s * 0.34) / 1.6) ** 2 + (Z - 0.33) ** 2, 0.07)
            d += p["cheek"] * g((X - s * 0.5) ** 2 + (Z + 0.05) ** 2, 0.12)
            d -= p["hollow"] * g((X - s * 0.42) ** 2 + ((Z + 0.32) * 0.8) ** 2, 0.11)
            # the folds from the nose's wings to the mouth's corners
            t = min(1, max(0, (-Z - 0.26) / 0.26))
            fx = s * (0.17 + 0.1 * t)
            d -= p["folds"] * g(((X - fx) * 3) ** 2, 0.12) * g((Z + 0.39) ** 2, 0.1)
        # the nose: a ridge from the brow down to a rounded tip, with wings
        ridge = smooth(0.22, 0.0, Z) * smooth(-0.34, -0.18, Z)
        d += p["nose"] * ridge * (0.55 + 0.45 * smooth(0.15, -0.2, Z)) * g(X ** 2, 0.075 + 0.04 * smooth(0, -0.25, Z))
        d += p["nose"] * 0.35 * g(X ** 2 + (Z + 0.2) ** 2, 0.06)
        for s in (-1, 1):
            d += p["nose"] * 0.25 * g((X - s * 0.11) ** 2 + (Z + 0.24) ** 2, 0.045)
        # lips, and the chin below them
        mz = -0.46
        d += p["lips"] * g((X / 4.5) ** 2 + (Z - mz - 0.035) ** 2, 0.03)
        d += p["lips"] * 1.1 * g((X / 4.0) ** 2 + (Z - mz + 0.045) ** 2, 0.035)
        d -= p["lips"] * 1.4 * g((X / 5.5) ** 2 + (Z - mz) ** 2, 0.01)
        for s in (-1, 1):
            d -= p["lips"] * 0.8 * g((X - s * 0.27) ** 2 + (Z - mz) ** 2, 0.03)
        d += p["chin"] * g((X / 1.2) ** 2 + (Z + 0.74) ** 2, 0.1)
        # the forehead's lines
        if p.get("wrinkles"):
            m = smooth(0.38, 0.46, Z) * smooth(0.72, 0.62, Z) * g(X ** 2, 0.3)
            d -= p["wrinkles"] * m * (0.5 + 0.5 * math.cos(Z * 2 * math.pi * 9))
        return d

    def mouth_open(self, X, Z):
        """How far (0..1) the point lies inside the open mouth."""
        if self.mouth <= 0:
            return 0.0
        h = 0.07 * self.mouth
        w = 0.2 + 0.02 * self.mouth
        u = X / w
        v = (Z + 0.46 + h * 0.3) / h
        return max(0.0, 1 - (u * u + v * v))

    def point(self, th, ph):
        p = self.p
        X, Y, Z = math.sin(th) * math.sin(ph), -math.sin(th) * math.cos(ph), math.cos(th)
        rx, ry, rz = p["rx"], p["ry"], p["rz"]
        # the jaw narrows and the cranium swells at the back
        w = 1 - p["jaw"] * smooth(-0.1, -0.9, Z) * (0.6 + 0.4 * (1 if Y < 0 else 0.5))
        back = 1 + 0.08 * smooth(0.0, 0.7, Y) * smooth(-0.4, 0.3, Z)
        front = max(0.0, -Y) ** 1.5
        x = X * rx * w * back
        y = Y * ry * back * (1 - 0.12 * front * smooth(-0.6, 0.2, Z))
        z = Z * rz
        d = self.features(X, Z) * front
        open_ = self.mouth_open(X, Z) * front
        y -= d
        y += open_ * 0.022
        # the jaw drops with the mouth
        drop = 0.012 * self.mouth * smooth(-0.47, -0.6, Z) * front
        z -= drop
        return (x, y, z)


def build_head(p, mouth, centre, skin, mouth_mat, lip_mat):
    """The head mesh, with two vertex attributes that the skin material reads: "mouth" (inside the
    open mouth, drawn dark) and "lip" (the lips' colour), so both have smooth edges."""
    head = Head(p, mouth)
    rings, segs = 100, 136

    def fn(th, ph):
        x, y, z = head.point(th, ph)
        return (centre[0] + x, centre[1] + y, centre[2] + z)
    ob = F.sphere_mesh("head", fn, rings, segs, skin_with_mouth(skin, lip_mat), subsurf=1)
    me = ob.data
    m_attr = me.attributes.new("mouth", "FLOAT", "POINT")
    l_attr = me.attributes.new("lip", "FLOAT", "POINT")
    mv, lv = [0.0] * len(me.vertices), [0.0] * len(me.vertices)
    for i in range(rings):
        th = math.pi * (i + 0.5) / rings
        for j in range(segs):
            ph = 2 * math.pi * j / segs
            X, Y, Z = math.sin(th) * math.sin(ph), -math.sin(th) * math.cos(ph), math.cos(th)
            if Y >= 0:
                continue
            k = i * segs + j
            mv[k] = head.mouth_open(X, Z)
            lv[k] = max(0.0, 1 - (X / 0.25) ** 2 - ((Z + 0.46) / 0.075) ** 2)
    m_attr.data.foreach_set("value", mv)
    l_attr.data.foreach_set("value", lv)
    return head, ob


def skin_with_mouth(skin, lip_mat):
    """The skin material tinted toward the lip colour by the "lip" attribute and turned into the
    mouth's dark by the "mouth" attribute."""
    nt = skin.node_tree
    if "Principled BSDF" not in nt.nodes or "Principled BSDF" not in lip_mat.node_tree.nodes:
        return skin  # the phantom glows and has no lips to colour
    pr = nt.nodes["Principled BSDF"]
    out = nt.nodes["Material Output"]
    lip_col = lip_mat.node_tree.nodes["Principled BSDF"].inputs["Base Color"].default_value
    base_link = [l for l in nt.links if l.to_socket == pr.inputs["Base Color"]]
    tint = nt.nodes.new("ShaderNodeMixRGB")
    lip_attr = nt.nodes.new("ShaderNodeAttribute")
    lip_attr.attribute_name = "lip"
    lk = nt.nodes.new("ShaderNodeMath")
    lk.operation = "MULTIPLY"
    lk.inputs[1].default_value = 0.7
    lk.use_clamp = True
    nt.links.new(lip_attr.outputs["Fac"], lk.inputs[0])
    nt.links.new(lk.outputs[0], tint.inputs["Fac"])
    if base_link:
        nt.links.new(base_link[0].from_socket, tint.inputs["Color1"])
    else:
        tint.inputs["Color1"].default_value = pr.inputs["Base Color"].default_value
    tint.inputs["Color2"].default_value = lip_col
    nt.links.new(tint.outputs["Color"], pr.inputs["Base Color"])
    dark = nt.nodes.new("ShaderNodeBsdfPrincipled")
    dark.inputs["Base Color"].default_value = (0.04, 0.006, 0.006, 1)
    dark.inputs["Roughness"].default_value = 0.45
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
        t = (z - base_z) / (top_z - base_z)
        sh = p["shoulder"]
        w = p["waist"] + (p["chest"] - p["waist"]) * smooth(0.0, 0.7, t)
        w = w + (sh - w) * smooth(0.6, 0.86, t)
        w = w * (1 - smooth(0.9, 1.0, t) * 0.7)
        dpt = p["depth"] * (1 - 0.5 * smooth(0.9, 1.0, t))
        return w, dpt

    def point(i, j):
        z = base_z + (top_z - base_z) * i / (rows - 1)
        w, dpt = section(z)
        a = 2 * math.pi * j / cols
        x = math.sin(a) * w
        y = -math.cos(a) * dpt
        # shoulders slope down toward the arms
        t = (z - base_z) / (top_z - base_z)
        z2 = z - abs(math.sin(a)) ** 2 * 0.07 * smooth(0.8, 1.0, t)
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
            worry=0.3, lid=0.0088)

PEOPLE = {
    # the night caretaker: sixty, tired and kind, flat cap, a brown work coat over a pullover
    "Hollis": dict(BASE, rx=0.09, ry=0.112, rz=0.132, wrinkles=0.002, skin=(0.42, 0.25, 0.19), iris=(0.22, 0.24, 0.22),
                   height=1.74, coat=(0.11, 0.075, 0.045), inner=(0.07, 0.08, 0.075), hair=(0.33, 0.32, 0.3),
                   brows=(0.26, 0.25, 0.23), style="cap", room="boiler"),
    # the player: a young woman in a dark duffel coat, its hood up, brown hair escaping it
    "Ada": dict(BASE, rx=0.082, ry=0.104, rz=0.122, jaw=0.3, socket=0.008, brow=0.003, cheek=0.006, hollow=0.003,
                folds=0.0015, nose=0.026, lips=0.007, chin=0.005, worry=0.12, skin=(0.56, 0.38, 0.3),
                iris=(0.2, 0.26, 0.22), height=1.66, shoulder=0.2, chest=0.18, waist=0.16, depth=0.115,
                coat=(0.06, 0.075, 0.08), inner=(0.35, 0.33, 0.3), hair=(0.14, 0.08, 0.05), brows=(0.12, 0.07, 0.05),
                v_bottom=1.3, style="hood", room="boiler"),
    # the girl: ten, pale, long black hair, a sanatorium nightgown
    "Quira": dict(BASE, rx=0.078, ry=0.096, rz=0.112, jaw=0.32, socket=0.012, brow=0.002, cheek=0.004, hollow=0.006,
                  folds=0.0, nose=0.018, lips=0.005, chin=0.004, worry=0.05, lid=0.0075, skin=(0.6, 0.52, 0.5),
                  iris=(0.04, 0.04, 0.04), height=1.4, shoulder=0.15, chest=0.13, waist=0.13, depth=0.085,
                  coat=(0.55, 0.54, 0.5), inner=(0.55, 0.54, 0.5), hair=(0.02, 0.02, 0.025), brows=(0.03, 0.03, 0.03),
                  v_bottom=1.5, style="long", room="crypt"),
    # the matron: starched veil, white collar, navy dress, a face that does not move
    "Edda": dict(BASE, rx=0.084, ry=0.106, rz=0.13, jaw=0.26, socket=0.013, brow=0.004, cheek=0.008, hollow=0.01,
                 folds=0.004, nose=0.03, lips=0.003, chin=0.006, wrinkles=0.001, worry=-0.15, lid=0.0075,
                 skin=(0.5, 0.44, 0.4), iris=(0.3, 0.33, 0.36), height=1.7, shoulder=0.19, chest=0.17, waist=0.15,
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
                coat=dict(weave=1.2, sheen=1.0, rough=0.92, creases=0.35, fleck=0.3),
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


def shell(name, centre, radii, mat, front, back, width=1.2):
    """A cap of an ellipsoid from its crown down to a smooth edge: the edge lies `front` (a fraction of
    pi down from the crown) over the face and falls to `back` behind, easing between them over
    `width` radians either side of the face. Hair, a hood, a veil's band."""
    rows, segs = 40, 96

    def edge(ph):
        a = abs((ph + math.pi) % (2 * math.pi) - math.pi)
        return math.pi * (front + (back - front) * smooth(0.0, width, a))

    def point(i, j):
        ph = 2 * math.pi * j / segs
        th = 0.02 + (edge(ph) - 0.02) * i / (rows - 1)
        return (centre[0] + radii[0] * math.sin(th) * math.sin(ph), centre[1] - radii[1] * math.sin(th) * math.cos(ph),
                centre[2] + radii[2] * math.cos(th))
    return F.grid_mesh(name, rows, segs, point, True, mat, True, 1)


def person(name, mouth, view):
    p = PEOPLE[name]
    look = LOOKS[name]
    skin = F.skin_material("skin", p["skin"], age=look["age"], pale=look["pale"])
    mouth_mat = F.material("mouth", (0.05, 0.01, 0.01), rough=0.4)
    lip = F.material("lip", (p["skin"][0] * 1.05, p["skin"][1] * 0.82, p["skin"][2] * 0.82), rough=0.32, coat=0.25,
                     noise=(80, 0.3, (0.3, 0.12, 0.1)), bump=(500, 0.1), sss=0.3)
    coat = F.cloth_material("coat", p["coat"], **look["coat"])
    inner = F.cloth_material("inner", p["inner"], **look["inner"])
    hair = F.hair_material("hair", p["hair"], shine=look["shine"], strand=look["strand"])
    brows = F.hair_material("brows", p["brows"], shine=0.3, strand=2600.0, along="X")
    brass = F.material("button", (0.25, 0.2, 0.12), rough=0.35, spec=0.5)
    eye = F.eye_material("eye", iris=p["iris"], sclera=(0.55, 0.47, 0.4) if name == "Hollis" else (0.6, 0.56, 0.52))

    hz = p["height"] - p["rz"] - 0.02
    centre = (0.0, 0.0, hz)
    head, head_ob = build_head(p, mouth, centre, skin, mouth_mat, lip)
    parts = [head_ob]
    for s in (-1, 1):
        c = surface_at(head, centre, s * 0.33, 0.12, 0.006)
        parts.append(F.ellipsoid(f"eye{s}", tuple(c), (0.0125, 0.0125, 0.0125), eye, subsurf=1))
        parts.append(F.ellipsoid(f"lid{s}", (c.x, c.y - 0.0008, c.z + p["lid"]), (0.0142, 0.0128, 0.0092), skin))
        parts.append(F.ellipsoid(f"bag{s}", (c.x, c.y + 0.001, c.z - 0.0128), (0.0135, 0.011, 0.0048), skin))
        parts.append(F.ellipsoid(f"brow{s}", (c.x + s * 0.002, c.y - 0.005, c.z + 0.0165), (0.019, 0.006, 0.004), brows,
                                 rot=(0, s * p["worry"], 0)))
        if p["style"] == "cap":  # hair, a hood or a veil covers the others' ears
            parts.append(F.ellipsoid(f"ear{s}", (s * p["rx"] * 0.98, 0.008, hz - 0.005), (0.012, 0.024, 0.034), skin))
    rx, ry, rz = p["rx"], p["ry"], p["rz"]
    style = p["style"]
    if style == "cap":
        for s in (-1, 1):
            parts.append(F.ellipsoid(f"temple{s}", (s * rx * 0.9, 0.03, hz + 0.03), (0.018, 0.06, 0.05), hair))
        parts.append(F.ellipsoid("nape", (0, 0.05, hz + 0.02), (0.07, 0.06, 0.07), hair))
        tweed = F.cloth_material("tweed", (0.16, 0.15, 0.12), weave=2.0, twill=True, sheen=0.6, rough=0.92,
                                 creases=0.15, fleck=0.8)
        parts.append(F.ellipsoid("cap", (0, 0.012, hz + 0.068), (0.094, 0.112, 0.052), tweed, rot=(-0.12, 0, 0)))
        parts.append(F.ellipsoid("peak", (0, -0.088, hz + 0.066), (0.082, 0.045, 0.009), tweed, rot=(0.18, 0, 0)))
    elif style == "hood":
        # hair parted over the brow, the hood's rim framing the face
        parts.append(shell("hair", (0, 0.004, hz + 0.006), (rx * 1.08, ry * 1.06, rz * 1.05), hair, 0.2, 0.68, 1.3))
        for s in (-1, 1):
            parts.append(tube(f"lock{s}", [(s * rx * 0.85, -0.05, hz + 0.06), (s * rx * 0.98, -0.04, hz - 0.03),
                                          (s * rx * 0.9, -0.03, hz - 0.1)], [0.016, 0.018, 0.012], hair))
        parts.append(shell("hood", (0, 0.012, hz + 0.004), (rx * 1.5, ry * 1.38, rz * 1.42), coat, 0.14, 0.8, 0.9))
        parts.append(shell("lining", (0, 0.014, hz + 0.004), (rx * 1.44, ry * 1.32, rz * 1.36), coat, 0.15, 0.8, 0.9))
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
            parts.append(tube(f"strand{s}", [(s * rx * 0.55, -ry * 0.82, hz + rz * 0.6), (s * rx * 0.86, -ry * 0.8, hz),
                                            (s * rx * 0.92, -ry * 0.72, hz - 0.12), (s * rx * 1.0, -ry * 0.8, hz - 0.3)],
                              [0.02, 0.022, 0.02, 0.012], hair))
    elif style == "veil":
        white = F.cloth_material("starch", (0.78, 0.77, 0.72), weave=0.8, sheen=0.3, rough=0.7, creases=0.12,
                                 fleck=0.2)
        parts.append(shell("band", (0, 0.0, hz + 0.012), (rx * 1.1, ry * 1.08, rz * 1.06), white, 0.22, 0.7, 1.2))

        def veil(i, j):
            t = i / 23
            a = math.pi * (0.42 + 1.16 * j / 39)
            r = 1.1 + 0.45 * t
            z = hz + rz * 0.85 - t * 0.4
            return (math.sin(a) * rx * r, -math.cos(a) * ry * r * 0.9 + 0.01, z)
        parts.append(F.grid_mesh("veil", 24, 40, veil, False, white, True, 1))
    # neck and body
    neck_top = hz - 0.09 * rz / 0.132
    parts.append(tube("neck", [(0, 0.012, neck_top - 0.12), (0, 0.01, neck_top), (0, 0.015, neck_top + 0.06)],
                      [0.05 * rx / 0.09 + 0.005, 0.046 * rx / 0.09 + 0.004, 0.045 * rx / 0.09], skin))
    parts.append(torso("coat", p, coat, inner, p["height"] * 0.32, neck_top - 0.015))
    ring = [(math.sin(a) * 0.066 * rx / 0.09, 0.012 - math.cos(a) * 0.062 * rx / 0.09, neck_top - 0.06 + 0.018 * math.cos(a))
            for a in [2 * math.pi * k / 24 for k in range(25)]]
    collar = F.cloth_material("collar", (0.78, 0.77, 0.72), weave=0.8, sheen=0.3, rough=0.7, creases=0.05,
                              fleck=0.2) if style == "veil" else coat
    parts.append(tube("collar", ring, [0.016] * 25, collar, segs=10))
    sh = p["shoulder"]
    top = neck_top - 0.1
    for s in (-1, 1):
        sx = s * (sh - 0.03)
        parts.append(tube(f"arm{s}", [(sx * 0.55, 0.0, top - 0.02), (sx * 0.85, 0.0, top + 0.01), (sx * 1.02, 0.0, top - 0.03),
                                     (s * (sh + 0.02), 0.01, top - 0.2), (s * (sh + 0.03), -0.02, top - 0.38),
                                     (s * (sh + 0.01), -0.05, top - 0.58)],
                          [0.03, 0.06 * sh / 0.225, 0.066 * sh / 0.225, 0.064 * sh / 0.225, 0.058 * sh / 0.225,
                           0.056 * sh / 0.225], coat))
    if style in ("cap", "hood"):
        for k in range(3):
            parts.append(F.ellipsoid(f"button{k}", (0.0, -p["depth"] - 0.004, p["v_bottom"] - 0.04 - k * 0.17),
                                     (0.011, 0.005, 0.011), brass))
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


def room_lights(room):
    if room == "boiler":
        # the firebox low at the left behind the speaker, the bulb over the cot at the back right, the
        # firelight off the floor and a cold spill from the door
        F.point_light("firebox", (-1.6, 0.7, 2.6), (1.0, 0.45, 0.15), 420, radius=0.35)
        F.area_light("floor glow", (-0.7, 0.6, 0.0), (0.0, 1.55, DIST), (1.0, 0.55, 0.28), 50, size=0.8)
        F.area_light("wall glow", (-1.3, 1.7, 0.2), (0.0, 1.6, DIST), (1.0, 0.62, 0.36), 8, size=0.6)
        F.point_light("bulb", (1.0, 2.9, 3.0), (1.0, 0.8, 0.55), 160, radius=0.05)
        F.area_light("door", (1.2, 1.9, -0.6), (0.0, 1.5, DIST), (0.45, 0.6, 0.8), 10, size=1.5)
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


# The frame rectangle (x0, y0, x1, y1) that holds the mouth and the jaw in each view, for every
# speaker (their heads sit at the same place in the frame).
MOUTH_BOX = {"front": (230, 220, 470, 420), "side": (150, 220, 450, 420), "close": (40, 120, 260, 290)}


def main():
    out, name, view = F.args()[:3]
    preview = "preview" in F.args()
    w, h = (300, 290) if view == "close" else (700, 1300)
    for mouth in (0, 1, 2):
        F.reset(samples=8 if preview else (32 if view == "close" else 20), seed=11)
        person(name, mouth / 2, view)
        room_lights(PEOPLE[name]["room"])
        bpy.context.scene.render.resolution_percentage = 50 if preview else 100
        p = PEOPLE[name]
        head_y = 540 - (p["height"] - p["rz"] - 0.02 - 1.6) * 950 / DIST  # the head's centre in the room picture
        if view == "close":
            # the close-up: a long lens from the camera's place, from the brow to the chin
            F.room_camera((0.0, 1.6, 0.0), 1100, w, h, centre_px=(960, 600 + (head_y - 557) * 1100 / 950))
        else:
            # the whole figure, its head at the frame's top; the answer buttons cover the chest
            F.room_camera((0.0, 1.6, 0.0), 950, w, h, centre_px=(960, 1000 + (head_y - 557)))
        if mouth > 0:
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
