# The main menu's pictures: the pixel-art logo "The Mervak", the pixel-art author credit, and the four
# rank portraits of Dunvel, rendered from the character model itself with EEVEE (run under Xvfb):
#   xvfb-run -a blender -b --factory-startup -P tools/assets/menu_pictures.py -- <assets dir> [model]
# The lettering is drawn at a small base size and scaled up with nearest-neighbour, so it stays
# crisp pixel art; the logo is 126 pixels high and the credit 30, the heights the menu shows them at.
import math
import os
import subprocess
import sys
import tempfile

import bpy
import numpy as np
from mathutils import Matrix, Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import blender_kit as kit  # noqa: E402
import pixel_font as pf  # noqa: E402

OUTLINE = (27, 15, 31, 255)


def rgb(h, a=255):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4)) + (a,)


def save_rgba(path, img):
    """An (h, w, 4) uint8 array as a PNG, through ImageMagick."""
    h, w = img.shape[:2]
    subprocess.run(["convert", "-size", "%dx%d" % (w, h), "-depth", "8", "rgba:-",
                    "-define", "png:color-type=6",
                    "-define", "png:exclude-chunks=date,time", path], input=np.ascontiguousarray(img).tobytes(), check=True)


def dilate(mask):
    out = mask.copy()
    out[1:, :] |= mask[:-1, :]
    out[:-1, :] |= mask[1:, :]
    out[:, 1:] |= mask[:, :-1]
    out[:, :-1] |= mask[:, 1:]
    return out


def stamp(canvas, mask, x, y, fill_rows, shadow=None):
    """Draws a lettering mask with a one-pixel outline (and a drop shadow) at base position (x, y).
    `fill_rows` gives the colour of each row of the mask, for a vertical gradient."""
    h, w = mask.shape
    ring = dilate(mask)
    if shadow is not None:
        sh = np.zeros_like(canvas[..., 0], bool)
        sh[y:y + h, x:x + w] = ring
        sh = np.roll(np.roll(sh, 1, 0), 1, 1)
        canvas[sh] = shadow
    region = canvas[y:y + h, x:x + w]
    region[ring] = OUTLINE
    for r in range(h):
        row = mask[r]
        region[r][row] = fill_rows[r]


def gradient(colors, n):
    """n colours stepping through the given stops (hard steps, as pixel art shades)."""
    stops = [np.array(rgb(c), float) for c in colors]
    out = []
    for i in range(n):
        t = i / max(1, n - 1) * (len(stops) - 1)
        k = min(int(t), len(stops) - 2)
        f = t - k
        out.append(tuple(int(round(v)) for v in stops[k] * (1 - f) + stops[k + 1] * f))
    return out


def sparkle(canvas, x, y, color):
    for dx, dy in ((0, 0), (1, 0), (-1, 0), (0, 1), (0, -1)):
        canvas[y + dy, x + dx] = color
    for dx, dy in ((2, 0), (-2, 0), (0, 2), (0, -2)):
        c = color[:3] + (150,)
        canvas[y + dy, x + dx] = c


def logo(path):
    big = pf.text_mask("MERVAK", pf.GLYPHS_5X7, spacing=1, scale=2)
    small = pf.text_mask("The", pf.GLYPHS_3X5, spacing=1, scale=1)
    bw, bh = 75, 25
    canvas = np.zeros((bh, bw, 4), np.uint8)
    fill = gradient(["#fff3a8", "#ffd24a", "#ffad36", "#f9782c", "#e5502a"], big.shape[0])
    fill[0] = rgb("#fffbe0")  # a bright lip along the tops of the strokes
    stamp(canvas, big, 2, 8, fill, shadow=rgb("#6b2457"))
    stamp(canvas, small, 3, 1, gradient(["#c9f2ff", "#7fd3f5"], small.shape[0]), shadow=rgb("#2a4a7a"))
    sparkle(canvas, 68, 4, rgb("#fff6c0"))
    sparkle(canvas, 20, 4, rgb("#bfeaff"))
    img = np.kron(canvas, np.ones((5, 5, 1), np.uint8))
    img = np.concatenate([img, np.zeros((1, img.shape[1], 4), np.uint8)], axis=0)  # 126 rows
    save_rgba(path, img)


def credit(path):
    mask = pf.text_mask("ОТ КОМАНДЫ MERVAK", pf.GLYPHS_5X7, spacing=1, scale=1)
    bw, bh = mask.shape[1] + 4, 10
    canvas = np.zeros((bh, bw, 4), np.uint8)
    stamp(canvas, mask, 1, 1, gradient(["#e4def7", "#a9a0cf"], mask.shape[0]), shadow=rgb("#3b2a55"))
    save_rgba(path, np.kron(canvas, np.ones((3, 3, 1), np.uint8)))


# ---------------------------------------------------------------- rank portraits
PORTRAIT_W, PORTRAIT_H = 400, 480

# from an everyday boy to a glowing legend: background, light, build and bearing
RANKS = {
    "mtn": dict(bg=("#3b4352", "#22262e"), rays=0.0, key=2.2, key_col="#f2eee6", rim=0.0,
                rim_col="#9fb4d0", shoulders=1.0, chin=-4, glasses=False, halo=False, sparkles=0),
    "htn": dict(bg=("#2f6f7a", "#173038"), rays=0.15, key=2.8, key_col="#fff1dc", rim=300.0,
                rim_col="#9fe4ff", shoulders=1.05, chin=0, glasses=False, halo=False, sparkles=0),
    "chad": dict(bg=("#c2562c", "#3a1410"), rays=0.45, key=3.4, key_col="#ffe2bc", rim=900.0,
                 rim_col="#ffb070", shoulders=1.14, chin=5, glasses=True, halo=False, sparkles=6),
    "true_adam": dict(bg=("#ffd66b", "#7a3c08"), rays=0.9, key=3.8, key_col="#fff0c8", rim=1600.0,
                      rim_col="#ffd27a", shoulders=1.22, chin=9, glasses=True, halo=True, sparkles=22),
}


def background_png(path, rank, seed):
    """A vertical gradient with sun rays from behind his head and a few sparkles."""
    top, bottom = (np.array(rgb(c)[:3], float) for c in rank["bg"])
    y, x = np.mgrid[0:PORTRAIT_H, 0:PORTRAIT_W].astype(float)
    t = (y / PORTRAIT_H)[..., None]
    img = top * (1 - t) + bottom * t
    cx, cy = PORTRAIT_W / 2, PORTRAIT_H * 0.36
    ang = np.arctan2(y - cy, x - cx)
    dist = np.hypot(x - cx, y - cy) / PORTRAIT_H
    rays = (np.sin(ang * 14) > 0.35) * np.clip(1.2 - dist, 0, 1) * rank["rays"]
    halo = np.exp(-(dist / 0.35) ** 2) * rank["rays"]
    img = img + (255 - img) * (0.25 * rays + 0.35 * halo)[..., None]
    rng = np.random.default_rng(seed)
    for _ in range(rank["sparkles"]):
        sx, sy = rng.uniform(20, PORTRAIT_W - 20), rng.uniform(20, PORTRAIT_H * 0.7)
        s = rng.uniform(3, 8)
        star = np.exp(-((x - sx) ** 2 + (y - sy) ** 2) / (2 * (s * 0.35) ** 2))
        star += np.exp(-((x - sx) ** 2) / 2.0 - ((y - sy) ** 2) / (2 * s * s)) * 0.8
        star += np.exp(-((y - sy) ** 2) / 2.0 - ((x - sx) ** 2) / (2 * s * s)) * 0.8
        img = img + (255 - img) * np.clip(star, 0, 1)[..., None]
    vignette = 1 - 0.35 * np.clip(dist - 0.25, 0, 1)
    img = np.clip(img * vignette[..., None], 0, 255).astype(np.uint8)
    alpha = np.full((PORTRAIT_H, PORTRAIT_W, 1), 255, np.uint8)
    save_rgba(path, np.concatenate([img, alpha], axis=2))


def sunglasses():
    black = kit.material("Shades", "#15161a", roughness=0.15, metallic=0.4)
    parts = []
    for side in (-1, 1):
        lens = kit.primitive("cube", "Shade_Lens", [black], size=1.0)
        lens.data.transform(Matrix.Diagonal(Vector((0.17, 0.02, 0.095, 1))))
        lens.location = (side * 0.1, -0.33, 3.27)
        kit.add_modifier(lens, "BEVEL", width=0.02, segments=3)
        parts.append(lens)
    bridge = kit.primitive("cube", "Shade_Bridge", [black], size=1.0)
    bridge.data.transform(Matrix.Diagonal(Vector((0.4, 0.015, 0.022, 1))))
    bridge.location = (0, -0.335, 3.305)
    parts.append(bridge)
    return parts


def portrait(model_path, name, rank, out_path, tmp):
    kit.reset_scene()
    scene = bpy.context.scene
    scene.render.engine = "BLENDER_EEVEE"
    scene.eevee.taa_render_samples = 48
    scene.eevee.use_gtao = True
    scene.eevee.use_soft_shadows = True
    scene.eevee.use_bloom = rank["halo"]
    scene.eevee.bloom_intensity = 0.12
    scene.view_settings.view_transform = "Filmic"
    scene.view_settings.look = "Medium High Contrast"
    scene.render.resolution_x, scene.render.resolution_y = PORTRAIT_W, PORTRAIT_H
    scene.render.film_transparent = False
    world = bpy.data.worlds.new("Ambient")
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs["Color"].default_value = (0.5, 0.55, 0.62, 1)
    world.node_tree.nodes["Background"].inputs["Strength"].default_value = 0.6
    scene.world = world
    bpy.ops.import_scene.gltf(filepath=model_path)
    meshes = [o for o in scene.objects if o.type == "MESH"]
    # a broader build for the higher ranks: the torso and arms widen, the head stays his own
    for o in meshes:
        if not any(k in o.name for k in ("Head", "Hair", "Ears", "Eyes")):
            o.data.transform(Matrix.Diagonal(Vector((rank["shoulders"], 1.0, 1.0, 1.0))))
    if rank["glasses"]:
        sunglasses()
    if rank["halo"]:
        # the legend's golden halo, floating behind his head
        gold = kit.material("Halo", "#ffd36a", roughness=0.3, emission="#ffcf60")
        gold.node_tree.nodes["Principled BSDF"].inputs["Emission Strength"].default_value = 6.0
        halo = kit.primitive("torus", "Halo", [gold], major_radius=0.42, minor_radius=0.028,
                             major_segments=64, minor_segments=12)
        halo.rotation_euler = (math.radians(90), 0, 0)
        halo.location = (0, 0.34, 3.45)
    # he lifts his chin as he rises: turn everything about the neck
    holder = bpy.data.objects.new("Bearing", None)
    scene.collection.objects.link(holder)
    for o in scene.objects:
        if o.parent is None and o is not holder and o.type in ("MESH", "EMPTY"):
            o.parent = holder
    holder.location = (0, 0, 2.8)
    for o in holder.children:
        o.location.z -= 2.8
    holder.rotation_euler = (math.radians(-rank["chin"]), 0, 0)
    # the backdrop
    bg_png = os.path.join(tmp, "bg_%s.png" % name)
    background_png(bg_png, rank, seed=len(name))
    bg_mat = kit.material("Backdrop", "#ffffff", image=bg_png)
    nt = bg_mat.node_tree
    emit = nt.nodes.new("ShaderNodeEmission")
    nt.links.new(nt.nodes["Image Texture"].outputs["Color"], emit.inputs["Color"])
    nt.links.new(emit.outputs["Emission"], nt.nodes["Material Output"].inputs["Surface"])
    plane = kit.primitive("plane", "Backdrop", [bg_mat], size=1.0)
    plane.scale = (2.0 * 1.25, 2.0 * 1.25 * PORTRAIT_H / PORTRAIT_W, 1)
    # the camera: a three-quarter front view of head and shoulders, the same for every rank
    cam = bpy.data.objects.new("Camera", bpy.data.cameras.new("Camera"))
    cam.data.type = "ORTHO"
    cam.data.ortho_scale = 1.62 * PORTRAIT_H / PORTRAIT_W
    yaw = math.radians(-24)
    d = Vector((math.sin(yaw), -math.cos(yaw), 0.08)).normalized()
    target = Vector((0, 0, 3.05))
    cam.location = target + d * 6.0
    cam.rotation_euler = (-d).to_track_quat("-Z", "Y").to_euler()
    scene.collection.objects.link(cam)
    scene.camera = cam
    plane.location = target - d * 2.5
    plane.rotation_euler = (-d).to_track_quat("Z", "Y").to_euler()
    bg_mat.shadow_method = "NONE"
    # key light from the upper left in front, rim lights behind for the higher ranks
    key = bpy.data.objects.new("Key", bpy.data.lights.new("Key", "SUN"))
    key.data.energy = rank["key"]
    key.data.color = kit.hex_color(rank["key_col"])[:3]
    key.rotation_euler = Vector((0.55, 0.75, -0.45)).to_track_quat("-Z", "Y").to_euler()
    scene.collection.objects.link(key)
    if rank["rim"] > 0:
        for side in (-1, 1):
            rim = bpy.data.objects.new("Rim", bpy.data.lights.new("Rim", "AREA"))
            rim.data.energy = rank["rim"]
            rim.data.size = 1.0
            rim.data.color = kit.hex_color(rank["rim_col"])[:3]
            rim.location = (side * 1.6, 1.6, 3.6)
            rim.rotation_euler = (Vector((0, 0, 3.1)) - rim.location).to_track_quat("-Z", "Y").to_euler()
            scene.collection.objects.link(rim)
    scene.render.filepath = out_path
    scene.render.image_settings.color_mode = "RGB"
    bpy.ops.render.render(write_still=True)


def main():
    args = kit.script_args()
    out_dir = args[0] if args else "assets"
    os.makedirs(os.path.join(out_dir, "menu"), exist_ok=True)
    logo(os.path.join(out_dir, "mervak_menu_logo.png"))
    credit(os.path.join(out_dir, "menu", "author_credit.png"))
    model = args[1] if len(args) > 1 else os.path.join(out_dir, "dunvel.glb")
    if not os.path.exists(model):
        raise SystemExit("menu_pictures: %s is missing; the portraits are rendered from it" % model)
    # Blender 3.4's glTF importer still spells numpy's bool the old way
    if not hasattr(np, "bool"):
        np.bool = bool
    with tempfile.TemporaryDirectory() as tmp:
        for name, rank in RANKS.items():
            portrait(model, name, rank, os.path.join(out_dir, "menu", "level_%s.png" % name), tmp)
            print("PICTURE level_%s" % name)


main()
