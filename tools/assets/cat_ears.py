# Cat ears on a headband that sits on Dunvel's head. The model lives in the character's own frame
# (it is attached to him unmoved): the head's top is near height 3.6, his face looks along +z (Blender -y)
# and the camera sees the ears from behind, so the backs carry the colour.
#   blender -b --factory-startup -P tools/assets/cat_ears.py -- assets/cat_ears.glb
import math
import os
import sys

import bmesh
import bpy
from mathutils import Matrix, Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import blender_kit as kit  # noqa: E402

HEAD_TOP = 3.60          # height of the crown in the character's frame
BAND_HALF_WIDTH = 0.345  # where the band meets the sides of the head, tucked into the hair
BAND_DROP = 0.24         # how far down the sides the band reaches
BAND_Z = 0.02            # a little toward the face from the crown


def band_point(s):
    """A point on the band's centre line, s in -1..1 from one side of the head to the other."""
    a = s * math.radians(78)
    return Vector((BAND_HALF_WIDTH * math.sin(a) / math.sin(math.radians(78)), BAND_Z,
                   HEAD_TOP + 0.012 - BAND_DROP * (1.0 - math.cos(a)) / (1.0 - math.cos(math.radians(78)))))


def headband(mat):
    bm = bmesh.new()
    n, half_w, thick = 28, 0.032, 0.018
    rows = []
    for k in range(n + 1):
        s = -1.0 + 2.0 * k / n
        c = band_point(s)
        t = (band_point(min(1, s + 0.01)) - band_point(max(-1, s - 0.01))).normalized()
        out = Vector((t.z, 0.0, -t.x)).normalized()  # away from the head, in the band's plane
        if out.z < 0 and abs(s) < 0.5:
            out = -out
        taper = 1.0 - 0.35 * abs(s) ** 3
        rows.append([bm.verts.new(c + Vector((0, -half_w * taper, 0)) + out * (thick * 0.5 * taper * sgn))
                     for sgn in (1, -1)] +
                    [bm.verts.new(c + Vector((0, half_w * taper, 0)) + out * (thick * 0.5 * taper * sgn))
                     for sgn in (-1, 1)])
    for k in range(n):
        for i in range(4):
            bm.faces.new([rows[k][i], rows[k][(i + 1) % 4], rows[k + 1][(i + 1) % 4], rows[k + 1][i]])
    bm.faces.new(rows[0])
    bm.faces.new(rows[-1][::-1])
    obj = kit.mesh_object("Cat_Ears_Headband", bm, [mat], smooth_angle=80)
    kit.fix_normals(obj)
    kit.add_modifier(obj, "SUBSURF", levels=1, render_levels=1)
    return obj


def ear(name, mat, width, height, depth, lean, levels):
    """A soft, slightly cupped triangular ear standing on the band, tip leaning outward."""
    bpy.ops.mesh.primitive_cube_add(size=1.0)
    obj = bpy.context.active_object
    obj.name = name
    obj.data.materials.append(mat)
    kit.add_modifier(obj, "SUBSURF", levels=levels, render_levels=levels)
    kit.apply_all(obj)
    for v in obj.data.vertices:
        x, y, z = v.co  # cube -0.5..0.5
        t = z + 0.5  # 0 at the base, 1 at the tip
        w = min(1.0, 1.25 * (1.0 - t)) ** 1.1 + 0.03  # full width low down, a soft point
        cup = 0.35 * (1.0 - (2 * x) ** 2) * (1.0 - t) if y < 0 else 0.0  # hollow on the face side
        v.co = Vector((x * width * w, (y + cup) * depth * (0.5 + 0.5 * w), t * height))
    obj.data.transform(Matrix.Rotation(lean, 4, "Y"))
    for p in obj.data.polygons:
        p.use_smooth = True
    return obj


def main():
    args = kit.script_args()
    out = args[0] if args else "assets/cat_ears.glb"
    kit.reset_scene()
    fur = kit.material("Cat ear ginger fur", "#d9823b", roughness=0.78)
    inner = kit.material("Cat ear inner pink", "#eaa0a8", roughness=0.7)
    band_m = kit.material("Headband plum", "#6d3a64", roughness=0.4)
    parts = [headband(band_m)]
    for side in (-1, 1):
        s = side * 0.42
        base = band_point(s)
        tilt = side * math.radians(20)
        outer = ear("Cat_Ear_%s" % ("Left" if side > 0 else "Right"), fur, 0.25, 0.32, 0.095, tilt, 3)
        outer.location = base + Vector((0, 0.0, -0.06))  # the rounded foot sinks into the band
        tuft = ear("Cat_Ear_Inner_%s" % ("Left" if side > 0 else "Right"), inner, 0.16, 0.22, 0.035, tilt, 2)
        # the pink inside shows on the face side; from behind only its rim peeks out
        tuft.location = base + Vector((0, -0.034, -0.035))
        parts += [outer, tuft]
    mesh = kit.join(parts, "Cat_Ears_Mesh")
    root = kit.make_root("Cat_Ears", [mesh])
    kit.export_glb(out, root)
    print("MODEL cat_ears triangles %d bytes %d" % (kit.triangle_count(root), os.path.getsize(out)))


main()
