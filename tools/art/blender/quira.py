"""Quira, the girl, posed: chained between the crypt's pillars, and as the phantom of the corridor
and the washroom (five animations). The body is the stage figure's head and hair on a posable
child's body: a nightgown, arms and legs as tubes through shoulder, elbow and wrist, hip, knee and
ankle, the head tilting about the neck.

blender -b -P quira.py -- OUT_DIR chained|idle|headsup|armsup|turnleft|run [preview]
Writes OUT_DIR/<anim>_<k>.png.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bpy  # noqa: E402
from mathutils import Matrix, Vector  # noqa: E402

import figlib as F  # noqa: E402
import people as P  # noqa: E402

Q = P.PEOPLE["Quira"]
HZ = Q["height"] - Q["rz"] - 0.02  # the head's centre above her feet
NECK = HZ - 0.1
SHOULDER_Z = 1.1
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
        return dict(skin=skin, gown=gown, hair=dark, eye=dark, mouth=dark, lip=skin, brows=dark)
    look = P.LOOKS["Quira"]
    skin = F.skin_material("skin", Q["skin"], age=look["age"], pale=look["pale"])
    # the nightgown worn for weeks in the crypt: greyer, creased, flecked with grime
    gown = F.cloth_material("gown", (0.5, 0.49, 0.45), weave=1.0, sheen=0.7, rough=0.9, creases=0.5, fleck=0.55)
    hair = F.hair_material("hair", Q["hair"], shine=look["shine"], strand=look["strand"])
    return dict(skin=skin, gown=gown, hair=hair, eye=F.eye_material("eye", iris=Q["iris"], sclera=(0.5, 0.46, 0.44)),
                mouth=F.material("mouth", (0.03, 0.0, 0.0), rough=0.5), lip=skin,
                brows=F.hair_material("brows", Q["brows"], shine=0.3, strand=2600.0, along="X"))


def head_group(m, tilt, turn, eyes_open=True):
    """The head, eyes and hair about a pivot at the neck's top, tilted forward by `tilt` radians and
    turned by `turn` (toward her left, the screen's left, when positive)."""
    pivot = bpy.data.objects.new("neck", None)
    bpy.context.scene.collection.objects.link(pivot)
    pivot.location = (0, 0.01, NECK)
    centre = (0.0, 0.0, HZ)
    head, ob = P.build_head(Q, 0.0, centre, m["skin"], m["mouth"], m["lip"])
    parts = [ob]
    for s in (-1, 1):
        c = P.surface_at(head, centre, s * 0.33, 0.12, 0.006)
        parts.append(F.ellipsoid(f"eye{s}", tuple(c), (0.0125, 0.0125, 0.0125), m["eye"]))
        lid = Q["lid"] if eyes_open else 0.002
        parts.append(F.ellipsoid(f"lid{s}", (c.x, c.y - 0.0008, c.z + lid), (0.0142, 0.0128, 0.0092), m["skin"]))
        parts.append(F.ellipsoid(f"brow{s}", (c.x, c.y - 0.005, c.z + 0.0165), (0.017, 0.005, 0.003), m["brows"]))
    rx, ry, rz = Q["rx"], Q["ry"], Q["rz"]
    parts.append(P.shell("hair", (0, 0.006, HZ + 0.008), (rx * 1.06, ry * 1.05, rz * 1.04), m["hair"], 0.2, 0.72, 1.0))

    def curtain(i, j):
        t = i / 15
        a = math.pi * (0.3 + 1.4 * j / 27)
        r = 1.04 + 0.3 * t ** 0.8
        return (math.sin(a) * rx * r, -math.cos(a) * ry * r * 0.95 + 0.012, HZ + rz * 0.35 - t * 0.4)
    parts.append(F.grid_mesh("curtain", 16, 28, curtain, False, m["hair"], True, 1))
    for s in (-1, 1):
        parts.append(P.tube(f"strand{s}", [(s * rx * 0.55, -ry * 0.82, HZ + rz * 0.6), (s * rx * 0.86, -ry * 0.8, HZ),
                                          (s * rx * 0.92, -ry * 0.74, HZ - 0.12), (s * rx * 0.98, -ry * 0.8, HZ - 0.3)],
                            [0.02, 0.022, 0.02, 0.012], m["hair"], segs=10))
    inv = Matrix.Translation(-pivot.location)
    for o in parts:
        o.parent = pivot
        o.matrix_parent_inverse = inv
    pivot.rotation_euler = (tilt, 0, turn)
    return pivot


def body(m, arms, legs, lean=0.0, sway=0.0):
    """The gown, arms and legs. arms: (left wrist, right wrist) targets or None for hanging;
    legs: (left ankle, right ankle) in her frame. Her left is +x (she faces -y, the camera)."""
    parts = []

    def gown_pt(i, j):
        t = i / 29
        z = SHOULDER_Z + 0.04 - t * (SHOULDER_Z + 0.04 - 0.36)
        w = 0.05 + 0.085 * min(1, t * 5) ** 0.7 + 0.1 * t ** 1.4
        dpt = 0.045 + 0.045 * min(1, t * 6) + 0.07 * t ** 1.4
        a = 2 * math.pi * j / 40
        fold = 1 + 0.05 * math.sin(a * 7 + t * 3) * t
        x = math.sin(a) * w * fold + sway * t ** 2
        y = -math.cos(a) * dpt * fold + lean * (z - HIP_Z) * 0.3
        return (x, y, z)
    parts.append(F.grid_mesh("gown", 30, 40, gown_pt, True, m["gown"], True, 1))
    parts.append(P.tube("neck", [(0, 0.01, SHOULDER_Z), (0, 0.01, NECK + 0.02)], [0.036, 0.033], m["skin"], segs=12))
    for i, s in enumerate((1, -1)):
        sh = Vector((s * 0.125, 0.0, SHOULDER_Z - 0.03))
        # a hanging arm falls outside the gown, its hand by her thigh
        target = arms[i] if arms and arms[i] is not None else (s * 0.2, -0.04, SHOULDER_Z - 0.47)
        wrist = Vector(target)
        elbow = bend(sh, wrist, 0.24, 0.22, (s * 0.6, 0.2, -0.3))
        parts.append(limb(f"sleeve{s}", [sh + Vector((0, 0, 0.01)), sh.lerp(elbow, 0.5)], [0.045, 0.04], m["gown"]))
        parts.append(limb(f"arm{s}", [sh.lerp(elbow, 0.4), elbow, wrist], [0.03, 0.027, 0.022], m["skin"]))
        hand_dir = (wrist - elbow).normalized()
        parts.append(F.ellipsoid(f"hand{s}", tuple(wrist + hand_dir * 0.05), (0.026, 0.014, 0.045), m["skin"],
                                 rot=(0, -math.atan2(hand_dir.x, hand_dir.z) if abs(hand_dir.z) > 0.1 else 0, 0)))
    for i, s in enumerate((1, -1)):
        hip = Vector((s * 0.07, 0.0, HIP_Z))
        ankle = Vector(legs[i]) if legs else Vector((s * 0.07, 0.0, 0.07))
        knee = bend(hip, ankle, 0.35, 0.34, (0, -1, 0))
        parts.append(limb(f"leg{s}", [hip, knee, ankle], [0.045, 0.036, 0.028], m["skin"]))
        parts.append(F.ellipsoid(f"foot{s}", tuple(ankle + Vector((0, -0.05, -0.04))), (0.03, 0.08, 0.03), m["skin"]))
    return parts


def pose(anim, k, n):
    """Head tilt and turn, arm targets, leg targets, yaw of the whole girl, lean, gown sway."""
    ph = 2 * math.pi * k / n
    breathe = math.sin(ph)
    p = dict(tilt=0.55 + 0.03 * breathe, turn=0.0, arms=None, legs=None, yaw=0.0, lean=0.0, sway=0.01 * breathe,
             eyes=True)
    if anim == "headsup":
        t = k / (n - 1)
        e = t * t * (3 - 2 * t)
        p.update(tilt=0.55 - 0.62 * e)
    elif anim == "armsup":
        t = k / (n - 1)
        e = t * t * (3 - 2 * t)
        p.update(tilt=-0.05)
        p["arms"] = [(s * (0.15 - 0.03 * e), -0.02 - 0.42 * e, SHOULDER_Z - 0.5 + 0.55 * e) for s in (1, -1)]
    elif anim == "turnleft":
        t = k / (n - 1)
        p.update(tilt=-0.05 + 0.2 * t, yaw=-math.pi / 2 * (t * t * (3 - 2 * t)), lean=0.3 * t)
        # the arms come down from where the reaching left them
        e = max(0.0, 1 - t * 2)
        p["arms"] = [(s * (0.15 - 0.03 * e), -0.02 - 0.42 * e, SHOULDER_Z - 0.5 + 0.55 * e) for s in (1, -1)]
    elif anim == "run":
        stride = math.sin(ph)
        p.update(tilt=0.1, yaw=-math.pi / 2, lean=0.5, sway=0.0)
        p["legs"] = [(0.07, -0.22 * stride, 0.07 + 0.1 * max(0, stride)), (-0.07, 0.22 * stride, 0.07 + 0.1 * max(0, -stride))]
        p["arms"] = [(0.15, 0.18 * stride, SHOULDER_Z - 0.42), (-0.15, -0.18 * stride, SHOULDER_Z - 0.42)]
    elif anim == "chained":
        # pairs of breathing frames: both chains hold, left broken, right broken, free
        state, breath = divmod(k, 2)
        up_l, up_r = state in (0, 2), state in (0, 1)
        p.update(tilt=0.6 if state < 3 else 0.05, sway=0.0)
        b = 0.01 * breath
        # the left chain is the one on the screen's left (her right wrist, -x)
        p["arms"] = [(0.35, 0.0, 1.75 - b) if up_r else None, (-0.35, 0.0, 1.75 - b) if up_l else None]
    return p


def build(anim, k, n, ghost):
    m = materials(ghost)
    p = pose(anim, k, n)
    root = bpy.data.objects.new("quira", None)
    bpy.context.scene.collection.objects.link(root)
    parts = body(m, p["arms"], p["legs"], p["lean"], p["sway"])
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


def main():
    a = F.args()
    out, anim = a[0], a[1]
    preview = "preview" in a
    n = {"chained": 8, "idle": 12, "headsup": 16, "armsup": 16, "turnleft": 10, "run": 10}[anim]
    ghost = anim != "chained"
    for k in range(n):
        F.reset(samples=4 if ghost else (8 if preview else 24), seed=31)
        root, p = build(anim, k, n, ghost)
        if anim == "chained":
            # she stands 3 m into the crypt with her feet at (960, 1047) of the room's picture
            root.location = Vector(F.room((0.0, 0.0, 3.0)))
            crypt_lights()
            F.room_camera((0.0, 1.6, 0.0), 950, 480, 620, centre_px=(960, 1047 - 600 + 310))
        else:
            root.location = Vector(F.room((0.0, 0.0, 2.5)))
            root.rotation_euler = (0, 0, p["yaw"])
            # the phantom's own frame: her feet at (130, 550), 380 px to the metre
            F.room_camera((0.0, 0.75, 0.0), 950, 260, 560, centre_px=(960, 540 + 0.75 * 380 - 550 + 280))
        bpy.context.scene.render.resolution_percentage = 50 if preview else 100
        F.render_to(os.path.join(out, f"{anim}_{k}.png"))
        if preview and k >= 1:
            break


if __name__ == "__main__":
    main()
