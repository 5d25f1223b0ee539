# Shared helpers for the Blender scripts that model the props: a clean scene, materials, lathed and
# deformed meshes, the export to .glb and the collision radius the game will derive from the result.
# Blender works Z-up; the glTF exporter turns that into Y-up, so "up" here is +z and the model's front
# (+z in the game) is Blender's -y.
import math
import os
import subprocess
import sys

import bmesh
import bpy
from mathutils import Matrix, Vector

HERE = os.path.dirname(os.path.abspath(__file__))


def script_args():
    """The arguments given after `--` on the Blender command line."""
    return sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []


def reset_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)


def srgb_to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def hex_color(h):
    """An sRGB hex colour as the linear RGBA Blender's colour sockets expect."""
    h = h.lstrip("#")
    return tuple(srgb_to_linear(int(h[i:i + 2], 16) / 255.0) for i in (0, 2, 4)) + (1.0,)


def material(name, color, roughness=0.5, metallic=0.0, image=None, emission=None):
    """A metallic-roughness material; `image` (a file path) becomes the base colour texture."""
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    bsdf = m.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = hex_color(color) if isinstance(color, str) else color
    bsdf.inputs["Roughness"].default_value = roughness
    bsdf.inputs["Metallic"].default_value = metallic
    if emission is not None:
        bsdf.inputs["Emission"].default_value = hex_color(emission)
        bsdf.inputs["Emission Strength"].default_value = 1.0
    if image is not None:
        tex = m.node_tree.nodes.new("ShaderNodeTexImage")
        tex.image = bpy.data.images.load(image)
        tex.interpolation = "Linear"
        m.node_tree.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    return m


def mesh_object(name, bm, materials, smooth_angle=None, flat=False):
    """Turns a bmesh into a linked object with the given material slots."""
    me = bpy.data.meshes.new(name)
    bm.to_mesh(me)
    bm.free()
    for m in materials:
        me.materials.append(m)
    obj = bpy.data.objects.new(name, me)
    bpy.context.scene.collection.objects.link(obj)
    for p in me.polygons:
        p.use_smooth = not flat
    if smooth_angle is not None:
        me.use_auto_smooth = True
        me.auto_smooth_angle = math.radians(smooth_angle)
    return obj


def lathe(name, profile, segments, materials, radius_fn=None, material_fn=None, smooth_angle=35.0,
          uv_v=None):
    """Spins a profile of (radius, height) points about the z axis.

    A point with radius 0 becomes a single pole vertex, so a profile that starts and ends on the axis
    gives a closed solid. `radius_fn(theta, z, r)` may reshape every ring (ridges, bites, reeding);
    `material_fn(z)` picks a material slot per band; `uv_v(k)` gives the texture v of profile point k.
    """
    bm = bmesh.new()
    uv_layer = bm.loops.layers.uv.new("UVMap")
    rings = []
    for k, (r, z) in enumerate(profile):
        if r <= 1e-9:
            rings.append([bm.verts.new((0.0, 0.0, z))])
            continue
        ring = []
        for i in range(segments):
            t = 2.0 * math.pi * i / segments
            rr = radius_fn(t, z, r) if radius_fn else r
            ring.append(bm.verts.new((rr * math.cos(t), rr * math.sin(t), z)))
        rings.append(ring)
    vs = [uv_v(k) if uv_v else k / (len(profile) - 1) for k in range(len(profile))]

    def add_face(verts, uvs, zmid):
        f = bm.faces.new(verts)
        if material_fn:
            f.material_index = material_fn(zmid)
        for loop, uv in zip(f.loops, uvs):
            loop[uv_layer].uv = uv

    for k in range(len(rings) - 1):
        a, b = rings[k], rings[k + 1]
        zmid = 0.5 * (profile[k][1] + profile[k + 1][1])
        va, vb = vs[k], vs[k + 1]
        for i in range(segments):
            j = (i + 1) % segments
            ua, ub = i / segments, (i + 1) / segments
            if len(a) == 1 and len(b) == 1:
                continue
            if len(a) == 1:
                add_face([a[0], b[j], b[i]], [(ua, va), (ub, vb), (ua, vb)], zmid)
            elif len(b) == 1:
                add_face([a[i], a[j], b[0]], [(ua, va), (ub, va), (ua, vb)], zmid)
            else:
                add_face([a[i], a[j], b[j], b[i]], [(ua, va), (ub, va), (ub, vb), (ua, vb)], zmid)
    bm.normal_update()
    obj = mesh_object(name, bm, materials, smooth_angle=smooth_angle)
    fix_normals(obj)
    return obj


def fix_normals(obj):
    """Makes the faces of a closed or open shell point outward."""
    bm = bmesh.new()
    bm.from_mesh(obj.data)
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    bm.to_mesh(obj.data)
    bm.free()


def primitive(kind, name, materials, smooth_angle=35.0, **kw):
    """A Blender primitive (uv_sphere, cylinder, torus, cube, ico_sphere) as a named object."""
    getattr(bpy.ops.mesh, "primitive_%s_add" % kind)(**kw)
    obj = bpy.context.active_object
    obj.name = name
    obj.data.name = name
    for m in materials:
        obj.data.materials.append(m)
    for p in obj.data.polygons:
        p.use_smooth = True
    if smooth_angle is not None:
        obj.data.use_auto_smooth = True
        obj.data.auto_smooth_angle = math.radians(smooth_angle)
    return obj


def add_modifier(obj, kind, **settings):
    mod = obj.modifiers.new(kind.lower(), kind)
    for k, v in settings.items():
        setattr(mod, k, v)
    return mod


def apply_all(obj):
    """Bakes the object's modifiers and transform into its mesh."""
    bpy.ops.object.select_all(action="DESELECT")
    bpy.context.view_layer.objects.active = obj
    obj.select_set(True)
    for mod in list(obj.modifiers):
        bpy.ops.object.modifier_apply(modifier=mod.name)
    bpy.ops.object.transform_apply(location=True, rotation=True, scale=True)


def join(objs, name):
    """Joins objects (modifiers and transforms applied) into one mesh object, keeping material slots."""
    for o in objs:
        apply_all(o)
    bpy.ops.object.select_all(action="DESELECT")
    for o in objs:
        o.select_set(True)
    bpy.context.view_layer.objects.active = objs[0]
    if len(objs) > 1:
        bpy.ops.object.join()
    obj = bpy.context.active_object
    obj.name = name
    obj.data.name = name
    return obj


def make_root(name, mesh_objs):
    """An empty at the origin (the item's centre) holding the model's meshes."""
    root = bpy.data.objects.new(name, None)
    bpy.context.scene.collection.objects.link(root)
    for o in mesh_objs:
        o.parent = root
    return root


def centre_on_bounds(objs):
    """Moves the meshes so the centre of their joint bounding box sits at the origin."""
    lo = Vector((1e9, 1e9, 1e9))
    hi = Vector((-1e9, -1e9, -1e9))
    for o in objs:
        for c in o.bound_box:
            w = o.matrix_world @ Vector(c)
            lo = Vector(map(min, lo, w))
            hi = Vector(map(max, hi, w))
    mid = (lo + hi) * 0.5
    for o in objs:
        o.data.transform(Matrix.Translation(-(o.matrix_world.inverted().to_3x3() @ mid)))
    return hi - lo


def game_radius(root, scale):
    """The collision radius the game derives: farthest mesh-box corner from the root, x scale x 0.6."""
    r = 0.0
    inv = root.matrix_world.inverted()
    for o in root.children_recursive:
        if o.type != "MESH":
            continue
        rel = inv @ o.matrix_world
        for c in o.bound_box:
            r = max(r, (rel @ Vector(c)).length)
    return r * scale * 0.6


def triangle_count(root):
    n = 0
    for o in root.children_recursive:
        if o.type == "MESH":
            o.data.calc_loop_triangles()
            n += len(o.data.loop_triangles)
    return n


def export_glb(path, root):
    """Writes only `root` and its children as a binary glTF, Y up, with modifiers applied."""
    bpy.ops.object.select_all(action="DESELECT")
    root.select_set(True)
    for o in root.children_recursive:
        o.select_set(True)
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    bpy.ops.export_scene.gltf(
        filepath=path, export_format="GLB", use_selection=True, export_apply=True, export_yup=True,
        export_texcoords=True, export_normals=True, export_materials="EXPORT", export_colors=False,
        export_cameras=False, export_lights=False, export_animations=False, export_extras=False,
        export_image_format="AUTO")


def run(cmd):
    subprocess.run(cmd, check=True)
