"""Hair as real strands: thousands of thin curves grown from a scalp, falling under their own weight
round the head and over the shoulders, gathered into matted clumps with a few flyaways, rendered by
Cycles as hair with the principled hair shader.

The strands are worked out here in numpy (a fixed seed: the same hair every run) and handed to
Blender as a mesh of edge chains, which a geometry-node tree on a hair-curves object turns into
curves of the given radius; Cycles draws a hair-curves object as real hair (a mesh's own curves it
does not draw).
"""
import math

import bpy
import bmesh
import numpy as np


class Collider:
    """What the hair rests on: the skull as an ellipsoid (in the head's own frame, which may be
    tilted and turned about the neck) and the body below it as stacked ellipses (half width and half
    depth at each height, the shoulders sloping down from the neck)."""

    def __init__(self, centre, radii, rot, pivot, section, neck_z, neck_r, slope):
        self.c = np.asarray(centre, float)
        self.r = np.asarray(radii, float)
        self.rot = np.asarray(rot, float)  # head frame -> body frame
        self.pivot = np.asarray(pivot, float)
        self.section = section
        self.neck_z, self.neck_r, self.slope = neck_z, neck_r, slope

    def to_body(self, p):
        return (p - self.pivot) @ self.rot.T + self.pivot

    def to_head(self, p):
        return (p - self.pivot) @ self.rot + self.pivot

    def push_out(self, p):
        # off the skull: points inside the ellipsoid move out along its radius
        q = self.to_head(p)
        d = (q - self.c) / self.r
        k = np.sqrt((d * d).sum(axis=1))
        inside = k < 1.0
        if inside.any():
            q[inside] = self.c + (q[inside] - self.c) / k[inside, None]
            p = p.copy()
            p[inside] = self.to_body(q[inside])
        # off the neck, a round column up from the shoulders
        rxy = np.hypot(p[:, 0], p[:, 1] - 0.01)
        inside = (rxy < self.neck_r) & (p[:, 2] < self.neck_z + 0.12) & (p[:, 2] > self.neck_z - 0.2)
        if inside.any():
            s = self.neck_r / np.maximum(rxy[inside], 1e-6)
            p[inside, 0] *= s
            p[inside, 1] = 0.01 + (p[inside, 1] - 0.01) * s
        # off the shoulders and the gown: below the shoulder line a point inside the ellipse of that
        # height moves forward or back out of it, so that hair falls over the shoulder down the
        # chest or the back, never off the shoulder's point
        a = np.arctan2(p[:, 0], -p[:, 1])
        top = self.neck_z - self.slope * np.sin(a) ** 2
        below = p[:, 2] < top
        if below.any():
            w, dpt = self.section(np.minimum(p[:, 2], top))
            e = np.hypot(p[:, 0] / w, p[:, 1] / dpt)
            inside = below & (e < 1.0)
            if inside.any():
                half = dpt[inside] * np.sqrt(np.clip(1 - (p[inside, 0] / w[inside]) ** 2, 0.0, 1.0))
                p[inside, 1] = np.where(p[inside, 1] < 0.0, -half, half)
        return p


def fall(roots, first_dir, length, n, collider, stiff, flow=(0.0, 0.0, -1.0), combed=None, comb=0.3):
    """Grows strands of n points from their roots: each segment keeps part of the last one's
    direction (`stiff`, near the root stiffer) and bends toward `flow` (gravity, and the rush of air
    when she runs), then is pushed out of the head and body, so that hair slides round the skull and
    over the shoulders as real hair does. Over the first `comb` of its length a strand with a point
    in `combed` bends toward it instead: hair parted and lying toward the temples and the ears."""
    m = len(roots)
    pts = np.zeros((m, n, 3))
    pts[:, 0] = roots
    d = first_dir / np.linalg.norm(first_dir, axis=1, keepdims=True)
    g = np.asarray(flow, float)
    g /= np.linalg.norm(g)
    seg = (length / (n - 1))[:, None]
    for i in range(1, n):
        t = i / (n - 1)
        k = (stiff * (1 - 0.5 * t))[:, None]
        pull = np.broadcast_to(g, d.shape)
        if combed is not None and t < comb:
            pull = combed - pts[:, i - 1]
            pull = pull / np.maximum(np.linalg.norm(pull, axis=1, keepdims=True), 1e-9)
        d = d * k + pull * (1 - k)
        d /= np.linalg.norm(d, axis=1, keepdims=True)
        p = collider.push_out(pts[:, i - 1] + d * seg)
        step = p - pts[:, i - 1]
        ln = np.linalg.norm(step, axis=1, keepdims=True)
        d = step / np.maximum(ln, 1e-9)
        pts[:, i] = pts[:, i - 1] + d * seg
        pts[:, i] = collider.push_out(pts[:, i])
    return pts


def clumps(guides, per, spread, gather, rnd, collider, fly=0.06, kink=0.002):
    """Children round each guide strand: spread over the scalp at the root (`spread` metres) and
    drawn together toward the tips (`gather`, 0 loose to 1 a rope), as unwashed hair mats into
    clumps; a share `fly` of them stray from their clump, more toward the tips (flyaways)."""
    m, n, _ = guides.shape
    t = np.linspace(0.0, 1.0, n)
    tan = np.gradient(guides, axis=1)
    tan /= np.maximum(np.linalg.norm(tan, axis=2, keepdims=True), 1e-9)
    out = []
    for g in range(m):
        off = rnd.normal(size=(per, 3)) * spread
        stray = rnd.random(per) < fly
        # how far a child keeps from its guide along its length
        keep = 1 - gather * t[None, :] ** 0.6
        keep = np.where(stray[:, None], 1 + 1.2 * t[None, :] ** 1.5, keep)
        wob = rnd.normal(size=(per, n, 3)) * kink * t[None, :, None]
        wob = np.cumsum(wob, axis=1) * 0.5
        wob[stray] *= 3.0
        o = off[:, None, :] * keep[:, :, None] + wob
        # across the guide only, so that children neither run ahead of it nor lag behind
        o -= (o * tan[g][None]).sum(axis=2, keepdims=True) * tan[g][None]
        kids = guides[g][None] + o
        # each child a little shorter or longer than its guide: the ends are ragged
        cut = (n - 1 - rnd.integers(0, max(1, n // 4), per)).clip(2, n - 1)
        for c in range(per):
            kid = kids[c, :cut[c] + 1]
            out.append(kid)
    flat = np.concatenate(out)
    flat = collider.push_out(flat)
    res, k = [], 0
    for s in out:
        res.append(flat[k:k + len(s)])
        k += len(s)
    return res


def hair_object(name, strands, radius, mat, parent=None):
    """A hair-curves object drawing `strands` (lists of points) as curves from radius[0] at the root
    to radius[1] at the tip, in `mat` (a hair shader)."""
    me = bpy.data.meshes.new(name + "_src")
    bm = bmesh.new()
    rad = bm.verts.layers.float.new("r")
    for s in strands:
        prev = None
        n = len(s)
        for i, p in enumerate(s):
            v = bm.verts.new(tuple(float(x) for x in p))
            v[rad] = radius[0] + (radius[1] - radius[0]) * (i / (n - 1)) ** 1.5
            if prev is not None:
                bm.edges.new((prev, v))
            prev = v
    bm.to_mesh(me)
    bm.free()
    src = bpy.data.objects.new(name + "_src", me)
    bpy.context.scene.collection.objects.link(src)
    src.hide_render = True
    cu = bpy.data.hair_curves.new(name)
    cu.materials.append(mat)
    ob = bpy.data.objects.new(name, cu)
    bpy.context.scene.collection.objects.link(ob)
    for o in (src, ob):
        if parent is not None:
            o.parent = parent
            o.matrix_parent_inverse.identity()
    ng = bpy.data.node_groups.new(name + "_gn", "GeometryNodeTree")
    ng.inputs.new("NodeSocketGeometry", "Geometry")
    ng.outputs.new("NodeSocketGeometry", "Geometry")
    go = ng.nodes.new("NodeGroupOutput")
    info = ng.nodes.new("GeometryNodeObjectInfo")
    info.inputs["Object"].default_value = src
    info.transform_space = "ORIGINAL"
    to_curve = ng.nodes.new("GeometryNodeMeshToCurve")
    attr = ng.nodes.new("GeometryNodeInputNamedAttribute")
    attr.data_type = "FLOAT"
    attr.inputs["Name"].default_value = "r"
    set_r = ng.nodes.new("GeometryNodeSetCurveRadius")
    set_m = ng.nodes.new("GeometryNodeSetMaterial")
    set_m.inputs["Material"].default_value = mat
    ng.links.new(info.outputs["Geometry"], to_curve.inputs["Mesh"])
    ng.links.new(to_curve.outputs["Curve"], set_r.inputs["Curve"])
    # the node has one output per data type; the float one is the one enabled
    ng.links.new([o for o in attr.outputs if o.enabled][0], set_r.inputs["Radius"])
    ng.links.new(set_r.outputs["Curve"], set_m.inputs["Geometry"])
    ng.links.new(set_m.outputs["Geometry"], go.inputs[0])
    ob.modifiers.new("strands", "NODES").node_group = ng
    return ob, src


def hair_shader(name, melanin=1.0, tips=0.97, redness=0.1, rough=0.3, dust=0.45):
    """Unwashed dark hair: the principled hair shader, its melanin falling off from the roots to
    the paler, dusty tips, dull (rough, with a rougher cuticle from strand to strand) and with a matt
    film of dust and grease over part of it."""
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    nt = m.node_tree
    nt.nodes.remove(nt.nodes["Principled BSDF"])
    out = nt.nodes["Material Output"]
    h = nt.nodes.new("ShaderNodeBsdfHairPrincipled")
    h.parametrization = "MELANIN"
    h.inputs["Melanin Redness"].default_value = redness
    h.inputs["Roughness"].default_value = rough
    h.inputs["Radial Roughness"].default_value = 0.65
    h.inputs["Coat"].default_value = 0.0
    h.inputs["IOR"].default_value = 1.45
    h.inputs["Random Roughness"].default_value = 0.35
    h.inputs["Random Color"].default_value = 0.05
    info = nt.nodes.new("ShaderNodeHairInfo")
    mel = nt.nodes.new("ShaderNodeMapRange")
    mel.inputs["To Min"].default_value = melanin
    mel.inputs["To Max"].default_value = tips
    nt.links.new(info.outputs["Intercept"], mel.inputs["Value"])
    nt.links.new(mel.outputs["Result"], h.inputs["Melanin"])
    nt.links.new(info.outputs["Random"], h.inputs["Random"])
    matt = nt.nodes.new("ShaderNodeBsdfDiffuse")
    matt.inputs["Color"].default_value = (0.035, 0.03, 0.027, 1)
    mix = nt.nodes.new("ShaderNodeMixShader")
    film = nt.nodes.new("ShaderNodeMath")
    film.operation = "MULTIPLY"
    film.inputs[1].default_value = dust
    nt.links.new(info.outputs["Intercept"], film.inputs[0])
    nt.links.new(film.outputs[0], mix.inputs[0])
    nt.links.new(h.outputs[0], mix.inputs[1])
    nt.links.new(matt.outputs[0], mix.inputs[2])
    nt.links.new(mix.outputs[0], out.inputs["Surface"])
    return m
