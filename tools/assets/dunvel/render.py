# Renders the exported character as the game's camera sees him (orthographic, from behind and 11.3 degrees
# above, 501 x 924 pixels showing model heights 1.9 .. 5.05) at a few collar poses, to look at.
#
#   blender -b --factory-startup -P tools/assets/dunvel/render.py -- assets/dunvel.glb /tmp/dunvel_shots
import math
import os
import sys

import bpy
import numpy
from mathutils import Vector

# Blender 3.4's glTF importer still spells numpy.bool, which numpy 1.24 dropped.
if not hasattr(numpy, "bool"):
    numpy.bool = bool

args = sys.argv[sys.argv.index("--") + 1:]
GLB, OUT = args[0], args[1]
POSES = [(0.0, 0.0), (1.45, 1.45), (-1.45, 1.45), (0.0, 1.0), (0.0, 1.45)] if len(args) < 3 else \
    [tuple(float(v) for v in p.split(",")) for p in args[2:]]


def game_to_blender(x, y, z):
    return Vector((x, -z, y))


def setup():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    bpy.ops.import_scene.gltf(filepath=GLB)
    scene = bpy.context.scene
    scene.render.engine = "CYCLES"
    scene.cycles.samples = 64
    scene.cycles.use_denoising = False
    scene.render.resolution_x, scene.render.resolution_y = 501, 924
    scene.view_settings.view_transform = "Filmic"
    scene.view_settings.look = "Medium Contrast"
    world = bpy.data.worlds.new("World")
    scene.world = world
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs["Color"].default_value = (0.55, 0.64, 0.74, 1.0)
    world.node_tree.nodes["Background"].inputs["Strength"].default_value = 0.35

    # The game's camera, in the model's frame (the model stands at y = -1.22 in the world).
    cam_data = bpy.data.cameras.new("Camera")
    cam_data.type = "ORTHO"
    cam_data.ortho_scale = 1.67
    cam_data.sensor_fit = "HORIZONTAL"
    cam = bpy.data.objects.new("Camera", cam_data)
    scene.collection.objects.link(cam)
    up = Vector((0.0, 9.0, 1.8)).normalized()
    pos = Vector((0.0, 4.4 + 1.22, -9.0)) - up * 0.33
    cam.location = game_to_blender(*pos)
    look = game_to_blender(0.0, -1.8, 9.0).normalized()
    cam.rotation_euler = look.to_track_quat("-Z", "Y").to_euler()
    scene.camera = cam

    for name, p, energy, color in (("Window_Left", (4, 5, -3), 3.3, (1.0, 0.87, 0.7)),
                                   ("Ceiling_Lamps", (0, 7, 0.1), 0.9, (0.94, 0.97, 1.0))):
        light = bpy.data.lights.new(name, "SUN")
        light.energy = energy
        light.color = color
        light.angle = math.radians(8.0)
        obj = bpy.data.objects.new(name, light)
        scene.collection.objects.link(obj)
        src = game_to_blender(p[0], p[1] + 1.22, p[2])
        target = game_to_blender(0.0, 1.5 + 1.22, 0.0)
        obj.location = src
        obj.rotation_euler = (target - src).to_track_quat("-Z", "Y").to_euler()


def cull_back_faces():
    """The game draws single-sided materials without their back faces; Cycles would shade them, so they
    turn see-through here and the pictures show what the game shows."""
    for m in bpy.data.materials:
        if not m.use_backface_culling or not m.use_nodes:
            continue
        nt = m.node_tree
        out = next(n for n in nt.nodes if n.type == "OUTPUT_MATERIAL")
        link = next((l for l in nt.links if l.to_socket == out.inputs["Surface"]), None)
        if link is None:
            continue
        surface = link.from_socket
        geo = nt.nodes.new("ShaderNodeNewGeometry")
        clear = nt.nodes.new("ShaderNodeBsdfTransparent")
        mix = nt.nodes.new("ShaderNodeMixShader")
        nt.links.new(geo.outputs["Backfacing"], mix.inputs["Fac"])
        nt.links.new(surface, mix.inputs[1])
        nt.links.new(clear.outputs[0], mix.inputs[2])
        nt.links.new(mix.outputs[0], out.inputs["Surface"])


def set_pose(lateral, pull):
    for obj in bpy.data.objects:
        keys = obj.data.shape_keys if obj.type == "MESH" else None
        if not keys:
            continue
        for kb in keys.key_blocks:
            kb.slider_max = 2.0
            kb.slider_min = -1.0
        values = {"Pull_Left": max(-lateral, 0.0), "Pull_Right": max(lateral, 0.0), "Pull_Back_Down": pull}
        for name, v in values.items():
            if name in keys.key_blocks:
                keys.key_blocks[name].value = v


setup()
cull_back_faces()
# DUNVEL_HIDE=Name,Name leaves those nodes out, to see what lies behind them.
for name in filter(None, os.environ.get("DUNVEL_HIDE", "").split(",")):
    if name in bpy.data.objects:
        bpy.data.objects[name].hide_render = True
os.makedirs(OUT, exist_ok=True)
for lateral, pull in POSES:
    set_pose(lateral, pull)
    bpy.context.scene.render.filepath = os.path.join(OUT, "dunvel_%+.2f_%+.2f.png" % (lateral, pull))
    bpy.ops.render.render(write_still=True)
    print("RENDERED", bpy.context.scene.render.filepath)
