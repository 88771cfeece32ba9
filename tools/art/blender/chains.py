"""The crypt's chains: forged iron links, rusted and handled smooth where they rub, hanging in a sag
from the ring in the pillar to the manacle at the girl's wrist; and the same chain shot through,
hanging from its ring with the broken link open at its end. Lit like the crypt: the flashlight from
the camera, the candles on the floor below.

blender -b -P chains.py -- OUT_DIR [preview]
Writes OUT_DIR/chain_whole.png and OUT_DIR/chain_broken.png, 304 x 180: the ring at pixel (16, 16),
the wrist end at (286, 160).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bpy  # noqa: E402
from mathutils import Vector  # noqa: E402

import figlib as F  # noqa: E402

W, H = 304, 180
ANCHOR, WRIST = (16, 16), (286, 160)
MM = 0.001  # one pixel of the sprite is a millimetre of the scene
LINK_A, LINK_B, WIRE = 0.0125, 0.0075, 0.0032  # a link's half length and half width, its wire radius
PITCH = 2 * (LINK_A - WIRE) * 0.96  # the distance from one link's centre to the next


def px(x, y, depth=0.0):
    """A sprite pixel to the scene: x right, z up, y into the picture."""
    return Vector(((x - W / 2) * MM, depth, (H / 2 - y) * MM))


def curve(broken):
    """The chain's centre line as a list of points, fine enough to walk along."""
    pts = []
    a, b = px(*ANCHOR), px(*WRIST)
    for i in range(401):
        t = i / 400
        if broken:
            # hanging from the ring, swinging a little out of plumb, the free end curling
            p = a + Vector((0.024 * math.sin(t * 1.3), 0.0, -t * 0.165))
        else:
            # a catenary-like sag between the ring and the wrist
            p = a.lerp(b, t) + Vector((0, 0, -0.032 * math.sin(t * math.pi)))
        pts.append(p)
    return pts


def walk(pts, step):
    """Points at equal arc length along the polyline, with their tangents."""
    out, acc, i = [], 0.0, 0
    target = step * 0.5
    while i < len(pts) - 1:
        seg = (pts[i + 1] - pts[i]).length
        if acc + seg >= target:
            f = (target - acc) / seg
            out.append((pts[i].lerp(pts[i + 1], f), (pts[i + 1] - pts[i]).normalized()))
            target += step
        else:
            acc += seg
            i += 1
    return out


def link(name, c, tan, flat, mat, gap=0.0):
    """One oval link about c along tan; flat links lie in the picture's plane, the others stand
    across it. gap opens the link (the one the shot broke)."""
    m = Vector((0, 1, 0)) if flat else tan.cross(Vector((0, 1, 0))).normalized()
    b = m.cross(tan).normalized()
    rows, cols = 40, 10

    def point(i, j):
        u = gap + (2 * math.pi - 2 * gap) * i / (rows - 1)
        v = 2 * math.pi * j / cols
        loop = c + tan * math.cos(u) * LINK_A + b * math.sin(u) * LINK_B
        outward = (tan * math.cos(u) / LINK_A + b * math.sin(u) / LINK_B).normalized()
        return tuple(loop + outward * math.cos(v) * WIRE + m * math.sin(v) * WIRE)
    return F.grid_mesh(name, rows, cols, point, True, mat, True, 1)


def iron(name):
    """Forged iron gone to rust: dark grey metal where hands and the manacle's rubbing keep it bare,
    blotches of flaking orange-brown rust elsewhere (matt, not metal), pitted all over."""
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    nt = m.node_tree
    p = nt.nodes["Principled BSDF"]
    tc = nt.nodes.new("ShaderNodeTexCoord")
    blotch = nt.nodes.new("ShaderNodeTexNoise")
    blotch.inputs["Scale"].default_value = 70.0
    blotch.inputs["Detail"].default_value = 6.0
    blotch.inputs["Roughness"].default_value = 0.6
    pits = nt.nodes.new("ShaderNodeTexNoise")
    pits.inputs["Scale"].default_value = 500.0
    pits.inputs["Detail"].default_value = 2.0
    for n in (blotch, pits):
        nt.links.new(tc.outputs["Object"], n.inputs["Vector"])
    rust = nt.nodes.new("ShaderNodeMapRange")
    rust.clamp = True
    rust.inputs["From Min"].default_value = 0.5
    rust.inputs["From Max"].default_value = 0.64
    nt.links.new(blotch.outputs["Fac"], rust.inputs["Value"])
    col = nt.nodes.new("ShaderNodeMixRGB")
    col.inputs["Color1"].default_value = (0.07, 0.068, 0.065, 1)
    col.inputs["Color2"].default_value = (0.15, 0.058, 0.024, 1)
    nt.links.new(rust.outputs["Result"], col.inputs["Fac"])
    nt.links.new(col.outputs["Color"], p.inputs["Base Color"])
    metal = nt.nodes.new("ShaderNodeMath")
    metal.operation = "SUBTRACT"
    metal.inputs[0].default_value = 0.9
    nt.links.new(rust.outputs["Result"], metal.inputs[1])
    nt.links.new(metal.outputs[0], p.inputs["Metallic"])
    rough = nt.nodes.new("ShaderNodeMapRange")
    rough.inputs["To Min"].default_value = 0.3
    rough.inputs["To Max"].default_value = 0.85
    nt.links.new(rust.outputs["Result"], rough.inputs["Value"])
    nt.links.new(rough.outputs["Result"], p.inputs["Roughness"])
    p.inputs["Specular"].default_value = 0.5
    bump = nt.nodes.new("ShaderNodeBump")
    bump.inputs["Strength"].default_value = 0.45
    bump.inputs["Distance"].default_value = 0.0004
    nt.links.new(pits.outputs["Fac"], bump.inputs["Height"])
    nt.links.new(bump.outputs["Normal"], p.inputs["Normal"])
    return m


def ring(mat):
    """The ring the chain hangs from, through an iron boss let into the pillar."""
    c = px(*ANCHOR)
    parts = [F.ellipsoid("boss", tuple(c + Vector((0, 0.01, 0))), (0.013, 0.006, 0.013), mat)]

    def point(i, j):
        u = 2 * math.pi * i / 32
        v = 2 * math.pi * j / 10
        r = 0.0095 + 0.0032 * math.cos(v)
        return (c.x + math.cos(u) * r, c.y + math.sin(v) * 0.0032, c.z - 0.006 + math.sin(u) * r)
    parts.append(F.grid_mesh("ring", 32, 10, point, True, mat, True, 1))
    return parts


def build(broken):
    mat = iron("iron")
    parts = ring(mat)
    links = walk(curve(broken), PITCH)
    if broken:
        links = links[:9]
    else:
        # the last link stops at the manacle
        links = [(c, t) for c, t in links if (c - px(*WRIST)).length > LINK_A * 0.6]
    for k, (c, t) in enumerate(links):
        end = broken and k == len(links) - 1
        parts.append(link(f"link{k}", c, t, k % 2 == 0, mat, gap=0.5 if end else 0.0))
    return parts


def main():
    a = F.args()
    out = a[0]
    preview = "preview" in a
    for broken in (False, True):
        F.reset(samples=8 if preview else 48, seed=13)
        build(broken)
        s = bpy.context.scene
        s.render.resolution_x, s.render.resolution_y = W * 2, H * 2
        s.render.resolution_percentage = 50 if preview else 100
        cam_data = bpy.data.cameras.new("cam")
        cam_data.type = "ORTHO"
        cam_data.ortho_scale = W * MM
        cam = bpy.data.objects.new("cam", cam_data)
        cam.location = (0, -1.0, 0)
        cam.rotation_euler = (math.pi / 2, 0, 0)
        s.collection.objects.link(cam)
        s.camera = cam
        # the flashlight from the camera and a little above, the candles low in front
        F.point_light("flashlight", (0.05, 0.12, -0.6), (1.0, 0.9, 0.75), 26, radius=0.02)
        F.point_light("candles", (0.0, -0.35, -0.3), (1.0, 0.6, 0.28), 8, radius=0.1)
        F.render_to(os.path.join(out, f"chain_{'broken' if broken else 'whole'}.png"))


if __name__ == "__main__":
    main()
