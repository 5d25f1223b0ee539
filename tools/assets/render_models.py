# Renders .glb models the way the statistics previews frame them (turned, fitted to 80 % of a square,
# lit from the upper left and the front) plus a second, spun view, for looking at them.
#   blender -b --factory-startup -P tools/assets/render_models.py -- <out dir> <size> <model.glb> ...
# Writes <out dir>/<name>.png and <out dir>/<name>_spin.png with a transparent background.
import math
import os
import sys

import bpy
import numpy
from mathutils import Euler, Matrix, Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import blender_kit as kit  # noqa: E402

# glTF (y up, z toward the viewer) to Blender (z up, -y toward the viewer)
TO_BLENDER = Matrix(((1, 0, 0, 0), (0, 0, -1, 0), (0, 1, 0, 0), (0, 0, 0, 1)))


def game_rotation(x_deg, y_deg, z_deg):
    """Euler angles composed as the game does it (z first, then x, then y), carried into Blender."""
    rx = Matrix.Rotation(math.radians(x_deg), 4, "X")
    ry = Matrix.Rotation(math.radians(y_deg), 4, "Y")
    rz = Matrix.Rotation(math.radians(z_deg), 4, "Z")
    return TO_BLENDER @ (ry @ rx @ rz) @ TO_BLENDER.inverted()


def setup(size):
    scene = bpy.context.scene
    scene.render.engine = "CYCLES"
    scene.cycles.samples = 48
    scene.cycles.use_denoising = False
    scene.render.resolution_x = scene.render.resolution_y = size
    scene.render.film_transparent = True
    scene.view_settings.view_transform = "Filmic"
    scene.view_settings.look = "Medium High Contrast"
    world = bpy.data.worlds.new("Ambient")
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs["Color"].default_value = (0.55, 0.6, 0.68, 1.0)
    world.node_tree.nodes["Background"].inputs["Strength"].default_value = 0.9
    scene.world = world
    sun = bpy.data.objects.new("Key", bpy.data.lights.new("Key", "SUN"))
    sun.data.energy = 3.2
    sun.data.color = (1.0, 0.95, 0.88)
    sun.data.angle = math.radians(8)
    # light travelling (0.52, -0.42, -0.74) in game space: from the upper left and the front
    d = (TO_BLENDER.to_3x3() @ Vector((0.52, -0.42, -0.74))).normalized()
    sun.rotation_euler = d.to_track_quat("-Z", "Y").to_euler()
    scene.collection.objects.link(sun)
    cam = bpy.data.objects.new("Camera", bpy.data.cameras.new("Camera"))
    cam.data.type = "ORTHO"
    cam.data.ortho_scale = 2.0
    cam.location = (0.0, -3.0, 0.0)  # game (0, 0, 3) looking along -z
    cam.rotation_euler = Euler((math.pi / 2, 0.0, 0.0))
    scene.collection.objects.link(cam)
    scene.camera = cam


def fit(objs, rot):
    """Turns the model, then scales and centres it so its larger side spans 1.6 of the 2 units shown."""
    holder = bpy.data.objects.new("Holder", None)
    bpy.context.scene.collection.objects.link(holder)
    for o in objs:
        if o.parent is None:
            o.parent = holder
    holder.matrix_world = rot
    bpy.context.view_layer.update()
    lo = Vector((1e9,) * 3)
    hi = Vector((-1e9,) * 3)
    for o in objs:
        if o.type == "MESH":
            for c in o.bound_box:
                w = o.matrix_world @ Vector(c)
                lo = Vector(map(min, lo, w))
                hi = Vector(map(max, hi, w))
    factor = 1.6 / max(hi.x - lo.x, hi.z - lo.z)
    centre = (lo + hi) * 0.5
    holder.matrix_world = Matrix.Translation(-centre * factor) @ Matrix.Scale(factor, 4) @ rot
    return holder


def render_model(path, out_dir):
    name = os.path.splitext(os.path.basename(path))[0]
    views = [("", (70, -15, -10) if name == "coin" else (-12, 22, -12)), ("_spin", (40, 130, 25))]
    for suffix, angles in views:
        for o in list(bpy.data.objects):
            if o.type not in ("CAMERA", "LIGHT"):
                bpy.data.objects.remove(o, do_unlink=True)
        bpy.ops.import_scene.gltf(filepath=path)
        objs = [o for o in bpy.context.scene.objects if o.type not in ("CAMERA", "LIGHT")]
        fit(objs, game_rotation(*angles))
        bpy.context.scene.render.filepath = os.path.join(out_dir, name + suffix + ".png")
        bpy.ops.render.render(write_still=True)


def main():
    # Blender 3.4's glTF importer still spells numpy's bool the old way
    if not hasattr(numpy, "bool"):
        numpy.bool = bool
    args = kit.script_args()
    out_dir, size, models = args[0], int(args[1]), args[2:]
    os.makedirs(out_dir, exist_ok=True)
    kit.reset_scene()
    setup(size)
    for m in models:
        render_model(m, out_dir)


main()
