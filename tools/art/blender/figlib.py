"""Shared pieces of the Blender figure scripts: an empty scene, the room camera, lights, materials
and mesh building from vertex functions.

Units are metres. Blender's axes: x right, y away from the camera, z up. A room of the numpy renderer
(x right, y up, z away) maps to Blender as (x, z, y). Renders are Cycles on the CPU with a fixed seed
and sample count, transparent film, written as 8-bit RGBA PNG frames for the sprite assembler.
"""
import math
import os
import sys

import bpy
import bmesh
from mathutils import Vector

ROOM_W = 1920  # the width of the room pictures, in pixels; a room's focal length f is in these pixels


def args():
    """The script's own arguments: everything after `--` on Blender's command line."""
    argv = sys.argv
    return argv[argv.index("--") + 1:] if "--" in argv else []


def reset(samples=24, seed=7):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    s = bpy.context.scene
    s.render.engine = "CYCLES"
    s.cycles.device = "CPU"
    s.cycles.samples = samples
    s.cycles.use_adaptive_sampling = False
    s.cycles.seed = seed
    s.cycles.use_animated_seed = False
    s.cycles.use_denoising = False
    s.cycles.max_bounces = 3
    s.cycles.diffuse_bounces = 1
    s.cycles.glossy_bounces = 1
    s.cycles.transmission_bounces = 1
    s.cycles.transparent_max_bounces = 4
    s.cycles.sample_clamp_indirect = 1.0
    s.cycles.sample_clamp_direct = 4.0
    s.cycles.blur_glossy = 1.0
    s.cycles.pixel_filter_type = "BLACKMAN_HARRIS"
    s.cycles.filter_width = 1.6
    s.render.film_transparent = True
    s.render.resolution_percentage = 100
    s.render.image_settings.file_format = "PNG"
    s.render.image_settings.color_mode = "RGBA"
    s.render.image_settings.color_depth = "8"
    s.render.image_settings.compression = 15
    s.render.use_stamp = False
    # no render time, date or file name in the frames' PNG text chunks: the frames compare byte for byte
    s.render.use_stamp_date = s.render.use_stamp_time = s.render.use_stamp_render_time = False
    s.render.use_stamp_frame = s.render.use_stamp_scene = s.render.use_stamp_camera = False
    s.render.use_stamp_filename = s.render.use_stamp_memory = s.render.use_stamp_hostname = False
    s.render.use_stamp_lens = s.render.use_stamp_marker = s.render.use_stamp_frame_range = False
    s.render.use_stamp_sequencer_strip = s.render.use_stamp_note = False
    s.render.threads_mode = "FIXED"
    s.render.threads = 4
    s.view_settings.view_transform = "Filmic"
    s.view_settings.look = "Medium High Contrast"
    world = bpy.data.worlds.new("night")
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs[0].default_value = (0.004, 0.005, 0.007, 1)
    world.node_tree.nodes["Background"].inputs[1].default_value = 1.0
    s.world = world
    return s


def room_camera(eye, f_px, width, height, centre_px=None):
    """A camera at the room's eye (room coordinates) looking straight down the room, with the room's
    focal length f (pixels of a 1920-wide picture). The frame is width x height pixels; centre_px is
    the room-picture pixel (x, y) that the frame's centre shows (default: the picture's centre)."""
    s = bpy.context.scene
    s.render.resolution_x, s.render.resolution_y = width, height
    cam_data = bpy.data.cameras.new("cam")
    cam_data.sensor_fit = "HORIZONTAL"
    cam_data.sensor_width = 36.0 * width / ROOM_W
    cam_data.lens = f_px * 36.0 / ROOM_W
    cam_data.clip_start = 0.05
    cam_data.clip_end = 50
    cx, cy = centre_px if centre_px else (ROOM_W / 2, 540)
    # with a horizontal sensor fit Blender measures the lens shift in frame widths
    cam_data.shift_x = (cx - ROOM_W / 2) / width
    cam_data.shift_y = -(cy - 540) / width
    cam = bpy.data.objects.new("cam", cam_data)
    cam.location = Vector(room(eye))
    cam.rotation_euler = (math.pi / 2, 0, 0)
    s.collection.objects.link(cam)
    s.camera = cam
    return cam


def room(p):
    """Room coordinates (x right, y up, z away) to Blender's (x right, y away, z up)."""
    return (p[0], p[2], p[1])


def point_light(name, pos, color, watts, radius=0.05):
    d = bpy.data.lights.new(name, "POINT")
    d.color = color
    d.energy = watts
    d.shadow_soft_size = radius
    o = bpy.data.objects.new(name, d)
    o.location = Vector(room(pos))
    bpy.context.scene.collection.objects.link(o)
    return o


def area_light(name, pos, target, color, watts, size=1.0):
    d = bpy.data.lights.new(name, "AREA")
    d.color = color
    d.energy = watts
    d.size = size
    o = bpy.data.objects.new(name, d)
    o.location = Vector(room(pos))
    direction = Vector(room(target)) - o.location
    o.rotation_euler = direction.to_track_quat("-Z", "Y").to_euler()
    bpy.context.scene.collection.objects.link(o)
    return o


# ---------------------------------------------------------------- materials

def material(name, color, rough=0.6, spec=0.3, coat=0.0, noise=None, bump=None, emission=None, sss=0.0):
    """A principled material; noise = (scale, amount, dark colour) mottles the colour, bump = (scale,
    strength) roughens the surface; both from object coordinates so a mesh's look does not move."""
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    nt = m.node_tree
    p = nt.nodes["Principled BSDF"]
    p.inputs["Base Color"].default_value = (*color, 1)
    p.inputs["Roughness"].default_value = rough
    p.inputs["Specular"].default_value = spec
    p.inputs["Clearcoat"].default_value = coat
    p.inputs["Clearcoat Roughness"].default_value = 0.15
    if sss > 0:
        p.inputs["Subsurface"].default_value = sss
        p.inputs["Subsurface Color"].default_value = (*color, 1)
        p.inputs["Subsurface Radius"].default_value = (0.01, 0.004, 0.002)
    tc = nt.nodes.new("ShaderNodeTexCoord")
    if noise:
        scale, amount, dark = noise
        n = nt.nodes.new("ShaderNodeTexNoise")
        n.inputs["Scale"].default_value = scale
        n.inputs["Detail"].default_value = 6
        nt.links.new(tc.outputs["Object"], n.inputs["Vector"])
        mix = nt.nodes.new("ShaderNodeMixRGB")
        mix.inputs["Color1"].default_value = (*color, 1)
        mix.inputs["Color2"].default_value = (*dark, 1)
        ramp = nt.nodes.new("ShaderNodeMath")
        ramp.operation = "MULTIPLY"
        ramp.inputs[1].default_value = amount
        nt.links.new(n.outputs["Fac"], ramp.inputs[0])
        nt.links.new(ramp.outputs[0], mix.inputs["Fac"])
        nt.links.new(mix.outputs["Color"], p.inputs["Base Color"])
    if bump:
        scale, strength = bump
        n2 = nt.nodes.new("ShaderNodeTexNoise")
        n2.inputs["Scale"].default_value = scale
        n2.inputs["Detail"].default_value = 8
        nt.links.new(tc.outputs["Object"], n2.inputs["Vector"])
        b = nt.nodes.new("ShaderNodeBump")
        b.inputs["Strength"].default_value = strength
        b.inputs["Distance"].default_value = 0.002
        nt.links.new(n2.outputs["Fac"], b.inputs["Height"])
        nt.links.new(b.outputs["Normal"], p.inputs["Normal"])
    if emission:
        p.inputs["Emission"].default_value = (*emission[0], 1)
        p.inputs["Emission Strength"].default_value = emission[1]
    return m


def eye_material(name, iris=(0.25, 0.2, 0.14), sclera=(0.62, 0.56, 0.5), iris_cos=0.86, pupil_cos=0.955,
                 limbus=0.5):
    """An eyeball looking down -y of its object: sclera, iris and pupil by the angle from the axis, wet.
    `limbus` is how bright the ring round the iris is against the iris (lower: a darker ring, which
    makes an eye read as alive at a distance)."""
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    nt = m.node_tree
    p = nt.nodes["Principled BSDF"]
    p.inputs["Roughness"].default_value = 0.12
    p.inputs["Specular"].default_value = 0.6
    p.inputs["Clearcoat"].default_value = 1.0
    p.inputs["Clearcoat Roughness"].default_value = 0.03
    tc = nt.nodes.new("ShaderNodeTexCoord")
    norm = nt.nodes.new("ShaderNodeVectorMath")
    norm.operation = "NORMALIZE"
    nt.links.new(tc.outputs["Object"], norm.inputs[0])
    sep = nt.nodes.new("ShaderNodeSeparateXYZ")
    nt.links.new(norm.outputs["Vector"], sep.inputs[0])
    neg = nt.nodes.new("ShaderNodeMath")
    neg.operation = "MULTIPLY"
    neg.inputs[1].default_value = -1.0
    nt.links.new(sep.outputs["Y"], neg.inputs[0])
    ramp = nt.nodes.new("ShaderNodeValToRGB")
    cr = ramp.color_ramp
    cr.interpolation = "EASE"
    cr.elements[0].position = 0.0
    cr.elements[0].color = (*sclera, 1)
    cr.elements[1].position = iris_cos - 0.01
    cr.elements[1].color = (*[c * 0.8 for c in sclera], 1)
    e = cr.elements.new(iris_cos)
    e.color = (*[c * limbus for c in iris], 1)
    e = cr.elements.new((iris_cos + pupil_cos) / 2)
    e.color = (*iris, 1)
    e = cr.elements.new(pupil_cos)
    e.color = (0.01, 0.008, 0.006, 1)
    nt.links.new(neg.outputs[0], ramp.inputs["Fac"])
    nt.links.new(ramp.outputs["Color"], p.inputs["Base Color"])
    return m


# ---------------------------------------------------------------- meshes

def grid_mesh(name, rows, cols, point, closed_u=True, mat=None, smooth=True, subsurf=1, faces_mat=None):
    """A mesh from a parametric surface: point(i, j) gives the vertex of row i (0..rows-1) and column
    j (0..cols-1); columns wrap around when closed_u. faces_mat(i, j) may give a material slot index."""
    me = bpy.data.meshes.new(name)
    bm = bmesh.new()
    verts = [[bm.verts.new(point(i, j)) for j in range(cols)] for i in range(rows)]
    jmax = cols if closed_u else cols - 1
    for i in range(rows - 1):
        for j in range(jmax):
            j2 = (j + 1) % cols
            f = bm.faces.new((verts[i][j], verts[i][j2], verts[i + 1][j2], verts[i + 1][j]))
            if faces_mat:
                f.material_index = faces_mat(i, j)
            f.smooth = smooth
    bm.normal_update()
    bm.to_mesh(me)
    bm.free()
    ob = bpy.data.objects.new(name, me)
    bpy.context.scene.collection.objects.link(ob)
    if isinstance(mat, (list, tuple)):
        for mm in mat:
            ob.data.materials.append(mm)
    elif mat is not None:
        ob.data.materials.append(mat)
    if subsurf:
        mod = ob.modifiers.new("sub", "SUBSURF")
        mod.levels = subsurf
        mod.render_levels = subsurf
    return ob


def sphere_mesh(name, fn, rings=48, segs=64, mat=None, subsurf=1, faces_mat=None):
    """A closed surface from a function of the direction: fn(theta, phi) -> (x, y, z), theta 0 at the
    top (+z) to pi at the bottom, phi around from -y (the front) toward +x."""
    def point(i, j):
        th = math.pi * (i + 0.5) / rings
        ph = 2 * math.pi * j / segs
        return fn(th, ph)
    ob = grid_mesh(name, rings, segs, point, True, mat, True, subsurf, faces_mat)
    # close the poles with fans
    bm = bmesh.new()
    bm.from_mesh(ob.data)
    bm.verts.ensure_lookup_table()
    top = bm.verts.new(fn(0.0, 0.0))
    bot = bm.verts.new(fn(math.pi, 0.0))
    bm.verts.ensure_lookup_table()
    for j in range(segs):
        j2 = (j + 1) % segs
        f = bm.faces.new((top, bm.verts[j2], bm.verts[j]))
        f.smooth = True
        f.material_index = faces_mat(0, j) if faces_mat else 0
        base = (rings - 1) * segs
        f = bm.faces.new((bot, bm.verts[base + j], bm.verts[base + j2]))
        f.smooth = True
        f.material_index = faces_mat(rings - 2, j) if faces_mat else 0
    bm.normal_update()
    bm.to_mesh(ob.data)
    bm.free()
    return ob


def ellipsoid(name, centre, radii, mat, rot=(0, 0, 0), subsurf=1, rings=16, segs=24):
    """An ellipsoid built about its own origin and placed at centre, so that object coordinates (the
    eye's iris, the noise of a material) are its own."""
    rx, ry, rz = radii

    def fn(th, ph):
        return (rx * math.sin(th) * math.sin(ph), -ry * math.sin(th) * math.cos(ph), rz * math.cos(th))
    ob = sphere_mesh(name, fn, rings, segs, mat, subsurf)
    ob.location = Vector(centre)
    ob.rotation_euler = rot
    return ob


def gauss(d2, s):
    return math.exp(-d2 / (2 * s * s))


def settle_normals():
    """Gives every mesh corner (split) normals, smooth across every edge, so that Cycles shades with
    them rather than with Blender's vertex normals. Blender 3.4 sums the vertex normals from its
    threads in whatever order they finish, so they change in the last bit from run to run and the
    odd path, and a pixel, with them; the corner normals are summed one fan at a time, in order."""
    for me in bpy.data.meshes:
        me.use_auto_smooth = True
        me.auto_smooth_angle = math.pi


def render_to(path):
    s = bpy.context.scene
    settle_normals()
    s.render.filepath = path
    os.makedirs(os.path.dirname(path), exist_ok=True)
    bpy.ops.render.render(write_still=True)


# ---------------------------------------------------------------- skin, cloth and hair
#
# All patterns are in object coordinates (metres), so a figure's surface does not swim between its
# frames, and every texture is procedural: nothing is read from disk and nothing depends on timing.

def _node(nt, kind, **settings):
    n = nt.nodes.new(kind)
    for k, v in settings.items():
        if k in n.inputs:
            n.inputs[k].default_value = v
        else:
            setattr(n, k, v)
    return n


def _mix(nt, fac, a, b):
    """A colour mix node: a where fac is 0, b where it is 1; a and b are colours or sockets."""
    m = nt.nodes.new("ShaderNodeMixRGB")
    for sock, v in ((m.inputs["Color1"], a), (m.inputs["Color2"], b)):
        if isinstance(v, tuple):
            sock.default_value = (*v, 1) if len(v) == 3 else v
        else:
            nt.links.new(v, sock)
    if isinstance(fac, (int, float)):
        m.inputs["Fac"].default_value = fac
    else:
        nt.links.new(fac, m.inputs["Fac"])
    return m.outputs["Color"]


def _scaled(nt, socket, k):
    n = nt.nodes.new("ShaderNodeMath")
    n.operation = "MULTIPLY"
    n.use_clamp = True
    nt.links.new(socket, n.inputs[0])
    n.inputs[1].default_value = k
    return n.outputs[0]


def _bumps(nt, p, layers):
    """Chains bump nodes: layers is a list of (height socket, strength, distance); the last one feeds
    the principled node's normal."""
    normal = None
    for height, strength, distance in layers:
        b = _node(nt, "ShaderNodeBump", Strength=strength, Distance=distance)
        nt.links.new(height, b.inputs["Height"])
        if normal is not None:
            nt.links.new(normal, b.inputs["Normal"])
        normal = b.outputs["Normal"]
    if normal is not None:
        nt.links.new(normal, p.inputs["Normal"])


def skin_material(name, color, age=0.0, pale=0.0):
    """Skin: a warm, redder edge where it turns from the eye (light scattered out of it), a soft oily
    sheen, a faint uneven flush and a fine, even grain. age (0..1) roughens it; pale (0..1) cools and thins the flush."""
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    nt = m.node_tree
    p = nt.nodes["Principled BSDF"]
    flush = (color[0] * 1.03, color[1] * (0.9 + 0.06 * pale), color[2] * (0.88 + 0.08 * pale))
    under = (min(1.0, color[0] * 1.15), color[1] * 0.8, color[2] * 0.72)
    tc = nt.nodes.new("ShaderNodeTexCoord")
    big = _node(nt, "ShaderNodeTexNoise", Scale=28.0, Detail=3.0, Roughness=0.5)
    fine = _node(nt, "ShaderNodeTexNoise", Scale=420.0, Detail=2.0, Roughness=0.6)
    for n in (big, fine):
        nt.links.new(tc.outputs["Object"], n.inputs["Vector"])
    col = _mix(nt, _scaled(nt, big.outputs["Fac"], 0.55 - 0.25 * pale), color, flush)
    col = _mix(nt, _scaled(nt, fine.outputs["Fac"], 0.18), col, tuple(c * 0.86 for c in color))
    # the warm edge where light scatters out of the skin toward the eye, in the colour of the blood
    # under it; Cycles' subsurface scattering speckles at our sample counts, so it is a shading term
    edge = _node(nt, "ShaderNodeLayerWeight", Blend=0.35)
    col = _mix(nt, _scaled(nt, edge.outputs["Facing"], 0.45 - 0.15 * pale), col, under)
    nt.links.new(col, p.inputs["Base Color"])
    p.inputs["Roughness"].default_value = 0.44 + 0.1 * age
    p.inputs["Specular"].default_value = 0.36
    p.inputs["Clearcoat"].default_value = 0.06
    p.inputs["Clearcoat Roughness"].default_value = 0.35
    _bumps(nt, p, [(fine.outputs["Fac"], 0.05 + 0.05 * age, 0.0008)])
    return m


def cloth_material(name, color, weave=2.6, twill=False, sheen=0.8, rough=0.88, creases=0.3, fleck=0.35, fuzz=0.0):
    """Woven cloth: threads of `weave` millimetres (a plain weave, or a diagonal twill), the soft
    sheen of fibres at grazing angles, washed-out flecks and the large soft creases of cloth that has
    been worn and sat in. `fuzz` (0..1) is the nap of a milled wool: loose fibres that fleck its
    colour finely, roughen its surface and catch the light where it turns away, a pale halo round
    its folds and edges."""
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    nt = m.node_tree
    p = nt.nodes["Principled BSDF"]
    tc = nt.nodes.new("ShaderNodeTexCoord")
    # a wave band's period is 2 pi / (20 scale) along an axis, 2 pi / (10 scale) diagonally
    if twill:
        w1 = _node(nt, "ShaderNodeTexWave", wave_type="BANDS", bands_direction="DIAGONAL",
                   Scale=2 * math.pi / (10 * weave * 0.001), Distortion=0.6, Detail=1.0)
        w2 = _node(nt, "ShaderNodeTexWave", wave_type="BANDS", bands_direction="Z",
                   Scale=2 * math.pi / (20 * weave * 0.0005), Distortion=0.3, Detail=0.0)
    else:
        w1 = _node(nt, "ShaderNodeTexWave", wave_type="BANDS", bands_direction="X",
                   Scale=2 * math.pi / (20 * weave * 0.001), Distortion=0.4, Detail=0.0)
        w2 = _node(nt, "ShaderNodeTexWave", wave_type="BANDS", bands_direction="Z",
                   Scale=2 * math.pi / (20 * weave * 0.001), Distortion=0.4, Detail=0.0)
    mottle = _node(nt, "ShaderNodeTexNoise", Scale=16.0, Detail=5.0, Roughness=0.55)
    crease = _node(nt, "ShaderNodeTexNoise", Scale=5.0, Detail=2.0, Distortion=1.2)
    for n in (w1, w2, mottle, crease):
        nt.links.new(tc.outputs["Object"], n.inputs["Vector"])
    threads = nt.nodes.new("ShaderNodeMath")
    threads.operation = "MULTIPLY"
    nt.links.new(w1.outputs["Fac"], threads.inputs[0])
    nt.links.new(w2.outputs["Fac"], threads.inputs[1])
    col = _mix(nt, _scaled(nt, mottle.outputs["Fac"], fleck), color, tuple(c * 0.55 for c in color))
    col = _mix(nt, _scaled(nt, threads.outputs[0], 0.35), tuple(c * 0.8 for c in color), col)
    layers = [(crease.outputs["Fac"], creases, 0.03), (threads.outputs[0], 0.35, 0.0006)]
    if fuzz > 0:
        # the nap: fibres a few tenths of a millimetre long lying every way, lighter than the cloth
        # where they stand up, and the fibres at the edge of a fold seen against the light
        fibres = _node(nt, "ShaderNodeTexNoise", Scale=2600.0, Detail=2.0, Roughness=0.7, Distortion=2.0)
        tufts = _node(nt, "ShaderNodeTexNoise", Scale=260.0, Detail=3.0, Roughness=0.6)
        for n in (fibres, tufts):
            nt.links.new(tc.outputs["Object"], n.inputs["Vector"])
        nap = _node(nt, "ShaderNodeMapRange", **{"From Min": 0.4, "From Max": 0.75, "To Min": 0.0, "To Max": 1.0})
        nt.links.new(fibres.outputs["Fac"], nap.inputs["Value"])
        pale = tuple(min(1.0, c * 1.35 + 0.006) for c in color)
        col = _mix(nt, _scaled(nt, nap.outputs["Result"], 0.3 * fuzz), col, pale)
        col = _mix(nt, _scaled(nt, tufts.outputs["Fac"], 0.3 * fuzz), col, tuple(c * 0.7 for c in color))
        rim = _node(nt, "ShaderNodeLayerWeight", Blend=0.45)
        halo = _node(nt, "ShaderNodeMath", operation="POWER")
        nt.links.new(rim.outputs["Facing"], halo.inputs[0])
        halo.inputs[1].default_value = 2.0
        col = _mix(nt, _scaled(nt, halo.outputs[0], 0.25 * fuzz), col, pale)
        layers.append((fibres.outputs["Fac"], 0.4 * fuzz, 0.0004))
    nt.links.new(col, p.inputs["Base Color"])
    p.inputs["Roughness"].default_value = rough
    p.inputs["Specular"].default_value = 0.18
    p.inputs["Sheen"].default_value = sheen
    p.inputs["Sheen Tint"].default_value = 0.6
    _bumps(nt, p, layers)
    return m


def hair_material(name, color, shine=0.5, strand=900.0, along="Z"):
    """Hair as strands: fine streaks that run along the hair (`along`, an object axis), darker
    between the locks, and an anisotropic highlight that lies across the strands like the sheen
    round a head of real hair."""
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    nt = m.node_tree
    p = nt.nodes["Principled BSDF"]
    tc = nt.nodes.new("ShaderNodeTexCoord")
    mp = nt.nodes.new("ShaderNodeMapping")
    stretch = {"X": (0.03, 1.0, 1.0), "Y": (1.0, 0.03, 1.0), "Z": (1.0, 1.0, 0.03)}[along]
    mp.inputs["Scale"].default_value = stretch
    nt.links.new(tc.outputs["Object"], mp.inputs["Vector"])
    strands = _node(nt, "ShaderNodeTexNoise", Scale=strand, Detail=3.0, Roughness=0.6)
    locks = _node(nt, "ShaderNodeTexNoise", Scale=strand / 12, Detail=2.0, Roughness=0.5)
    for n in (strands, locks):
        nt.links.new(mp.outputs["Vector"], n.inputs["Vector"])
    col = _mix(nt, _scaled(nt, strands.outputs["Fac"], 0.8), color, tuple(c * 0.35 for c in color))
    col = _mix(nt, _scaled(nt, locks.outputs["Fac"], 0.6), col, tuple(min(1.0, c * 1.35 + 0.01) for c in color))
    nt.links.new(col, p.inputs["Base Color"])
    tan = nt.nodes.new("ShaderNodeTangent")
    tan.direction_type = "RADIAL"
    tan.axis = along
    nt.links.new(tan.outputs["Tangent"], p.inputs["Tangent"])
    # the tangents circle the axis, so they have no direction where the axis leaves the surface (the
    # crown): there the highlight goes round and soft instead of gathering into a bright spot
    geo = nt.nodes.new("ShaderNodeNewGeometry")
    to_obj = nt.nodes.new("ShaderNodeVectorTransform")
    to_obj.vector_type = "NORMAL"
    to_obj.convert_from = "WORLD"
    to_obj.convert_to = "OBJECT"
    nt.links.new(geo.outputs["Normal"], to_obj.inputs["Vector"])
    sep = nt.nodes.new("ShaderNodeSeparateXYZ")
    nt.links.new(to_obj.outputs["Vector"], sep.inputs["Vector"])
    axis = nt.nodes.new("ShaderNodeMath")
    axis.operation = "ABSOLUTE"
    nt.links.new(sep.outputs[along], axis.inputs[0])
    fade = nt.nodes.new("ShaderNodeMapRange")
    fade.inputs["From Min"].default_value = 0.55
    fade.inputs["From Max"].default_value = 0.95
    fade.inputs["To Min"].default_value = 0.85
    fade.inputs["To Max"].default_value = 0.0
    nt.links.new(axis.outputs[0], fade.inputs["Value"])
    nt.links.new(fade.outputs["Result"], p.inputs["Anisotropic"])
    p.inputs["Roughness"].default_value = 0.38
    p.inputs["Specular"].default_value = shine
    p.inputs["Specular Tint"].default_value = 0.4
    _bumps(nt, p, [(strands.outputs["Fac"], 0.5, 0.0007)])
    return m


def flesh_material(name, color, age=0.0, pale=0.0, radius=(0.003, 0.0011, 0.0005)):
    """Skin that reads as flesh in the room's light: light scattered under the surface (`radius`,
    metres, red going deepest, so a shadow's edge turns warm and thin parts glow; a little of the
    surface stays plain diffuse so that the form keeps its edges), blotches of a faint flush and of
    brown, a mottle of colour a few millimetres across, pores and the fine cross-hatch of the skin
    that break the sheen up at the scale the stage draws a face, and a roughness that the head's own
    zones can drive (the oily middle of the face against dry cheeks). The pores and the mottle vary
    the roughness too, so the sheen is never one even film. An old face (`age` near 1) carries
    liver spots. The principled node's roughness and colour are left for the head to feed; the
    colour it feeds goes to the surface, and a redder one to the light scattered under it."""
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    nt = m.node_tree
    p = nt.nodes["Principled BSDF"]
    # a random walk through the volume: at the sample counts the people are rendered with it settles
    # to an even grain, where the disk-sampled kind left dark specks at every fold
    p.subsurface_method = "RANDOM_WALK"
    tc = nt.nodes.new("ShaderNodeTexCoord")
    blotch = _node(nt, "ShaderNodeTexNoise", Scale=24.0, Detail=4.0, Roughness=0.55)
    mottle = _node(nt, "ShaderNodeTexNoise", Scale=190.0, Detail=3.0, Roughness=0.65)
    freckle = _node(nt, "ShaderNodeTexNoise", Scale=160.0, Detail=2.0, Roughness=0.6)
    pores = _node(nt, "ShaderNodeTexVoronoi", Scale=1900.0, feature="F1")
    peel = _node(nt, "ShaderNodeTexVoronoi", Scale=620.0, feature="F1", Randomness=0.9)
    fine = _node(nt, "ShaderNodeTexNoise", Scale=700.0, Detail=2.0, Roughness=0.6)
    spots = _node(nt, "ShaderNodeTexVoronoi", Scale=50.0, feature="F1", Randomness=1.0)
    for n in (blotch, mottle, freckle, pores, peel, fine, spots):
        nt.links.new(tc.outputs["Object"], n.inputs["Vector"])
    flush = (min(1.0, color[0] * 1.14), color[1] * (0.8 + 0.08 * pale), color[2] * (0.82 + 0.08 * pale))
    brown = (color[0] * 0.8, color[1] * 0.72, color[2] * 0.6)
    # the blotches: a flush where the noise is high, a brown mark where it is low
    hi = _node(nt, "ShaderNodeMapRange", **{"From Min": 0.46, "From Max": 0.72, "To Min": 0.0, "To Max": 1.0})
    nt.links.new(blotch.outputs["Fac"], hi.inputs["Value"])
    col = _mix(nt, _scaled(nt, hi.outputs["Result"], 0.75 - 0.35 * pale), color, flush)
    # a mottle a few millimetres across: skin is never one colour even where it is clear
    mo = _node(nt, "ShaderNodeMapRange", **{"From Min": 0.35, "From Max": 0.65, "To Min": -1.0, "To Max": 1.0})
    nt.links.new(mottle.outputs["Fac"], mo.inputs["Value"])
    light = _node(nt, "ShaderNodeMath", operation="MAXIMUM", use_clamp=True)
    nt.links.new(mo.outputs["Result"], light.inputs[0])
    light.inputs[1].default_value = 0.0
    col = _mix(nt, _scaled(nt, light.outputs[0], 0.5), col, tuple(c * 0.8 for c in flush))
    patches = _node(nt, "ShaderNodeTexNoise", Scale=80.0, Detail=2.0, Roughness=0.5)
    nt.links.new(tc.outputs["Object"], patches.inputs["Vector"])
    pa = _node(nt, "ShaderNodeMapRange", **{"From Min": 0.42, "From Max": 0.62, "To Min": 0.0, "To Max": 1.0})
    nt.links.new(patches.outputs["Fac"], pa.inputs["Value"])
    col = _mix(nt, _scaled(nt, pa.outputs["Result"], 0.3), col, (min(1.0, color[0] * 1.08), color[1] * 0.92, color[2] * 0.9))
    lo = _node(nt, "ShaderNodeMapRange", **{"From Min": 0.56, "From Max": 0.7, "To Min": 0.0, "To Max": 1.0})
    nt.links.new(freckle.outputs["Fac"], lo.inputs["Value"])
    col = _mix(nt, _scaled(nt, lo.outputs["Result"], 0.3 + 0.35 * age), col, brown)
    if age > 0.7:
        # liver spots: a few flat brown marks a few millimetres wide, with soft edges
        sp = _node(nt, "ShaderNodeMapRange", **{"From Min": 0.3, "From Max": 0.17, "To Min": 0.0, "To Max": 1.0})
        nt.links.new(spots.outputs["Distance"], sp.inputs["Value"])
        keep = _node(nt, "ShaderNodeMapRange", **{"From Min": 0.42, "From Max": 0.58, "To Min": 0.0, "To Max": 1.0})
        nt.links.new(spots.outputs["Color"], keep.inputs["Value"])
        few = _node(nt, "ShaderNodeMath", operation="MULTIPLY", use_clamp=True)
        nt.links.new(sp.outputs["Result"], few.inputs[0])
        nt.links.new(keep.outputs["Result"], few.inputs[1])
        col = _mix(nt, _scaled(nt, few.outputs[0], 0.8 * age), col, (color[0] * 0.56, color[1] * 0.44, color[2] * 0.3))
    # pores, and the pits of the coarser grain, are a touch darker than the skin between them
    pit = _node(nt, "ShaderNodeMapRange", **{"From Min": 0.0, "From Max": 0.35, "To Min": 1.0, "To Max": 0.0})
    nt.links.new(pores.outputs["Distance"], pit.inputs["Value"])
    col = _mix(nt, _scaled(nt, pit.outputs["Result"], 0.14 + 0.1 * age), col, tuple(c * 0.76 for c in color))
    pit2 = _node(nt, "ShaderNodeMapRange", **{"From Min": 0.0, "From Max": 0.3, "To Min": 1.0, "To Max": 0.0})
    nt.links.new(peel.outputs["Distance"], pit2.inputs["Value"])
    col = _mix(nt, _scaled(nt, pit2.outputs["Result"], 0.1 + 0.08 * age), col, tuple(c * 0.8 for c in color))
    nt.links.new(col, p.inputs["Base Color"])
    # what scatters under the skin comes back redder than its surface: the blood in it
    deep = _mix(nt, 0.35, col, (min(1.0, color[0] * 1.3), color[1] * 0.55, color[2] * 0.45))
    nt.links.new(deep, p.inputs["Subsurface Color"])
    p.inputs["Subsurface"].default_value = 0.6
    p.inputs["Subsurface Radius"].default_value = radius
    p.inputs["Subsurface IOR"].default_value = 1.4
    p.inputs["Roughness"].default_value = 0.52 + 0.08 * age
    p.inputs["Specular"].default_value = 0.42
    p.inputs["Clearcoat"].default_value = 0.0
    # the pores pit the surface; the coarser grain, the fine cross-hatch and the slack of older skin
    # ripple it
    inv = _node(nt, "ShaderNodeMath", operation="POWER")
    nt.links.new(pores.outputs["Distance"], inv.inputs[0])
    inv.inputs[1].default_value = 0.5
    inv2 = _node(nt, "ShaderNodeMath", operation="POWER")
    nt.links.new(peel.outputs["Distance"], inv2.inputs[0])
    inv2.inputs[1].default_value = 0.5
    _bumps(nt, p, [(inv2.outputs[0], 0.3 + 0.15 * age, 0.0004), (inv.outputs[0], 0.25 + 0.12 * age, 0.00025),
                   (fine.outputs["Fac"], 0.14 + 0.14 * age, 0.0005)])
    # a material the head feeds its roughness into reads this: the grain's pits and the mottle hold
    # less oil than the skin round them
    mvar = _node(nt, "ShaderNodeMath", operation="MULTIPLY_ADD")
    nt.links.new(mottle.outputs["Fac"], mvar.inputs[0])
    mvar.inputs[1].default_value = 0.2
    mvar.inputs[2].default_value = -0.1
    rvar = _node(nt, "ShaderNodeMath", operation="MULTIPLY_ADD")
    nt.links.new(pit2.outputs["Result"], rvar.inputs[0])
    rvar.inputs[1].default_value = 0.1
    nt.links.new(mvar.outputs[0], rvar.inputs[2])
    rvar.label = "roughness variation"
    return m
