# The classroom behind Dunvel, modelled and rendered with EEVEE (run under Xvfb for a GL context):
#   xvfb-run -a blender -b --factory-startup -P tools/assets/classroom.py -- <assets dir> [scale]
# Renders "classroom_screen.png" (501 x 924, the desktop window's own size) and
# "classroom_android_extended.png" (1080 x 2440). The camera looks straight at the front wall, so the
# board's writing surface is an upright rectangle in the picture: each camera is solved so that
# the surface covers exactly the picture's tap rectangle.
import math
import os
import subprocess
import sys
import tempfile

import bpy
from mathutils import Matrix, Vector

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import blender_kit as kit  # noqa: E402

FONT = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"
FONT_ITALIC = "/usr/share/fonts/truetype/noto/NotoSans-Italic.ttf"

WALL_Y = 6.0           # the front wall, straight ahead of the camera
BOARD_Y = WALL_Y - 0.035
BOARD_W = 3.6          # writing surface width in metres
BOARD_X0 = -0.75       # its left edge
EYE_Z = 0.85           # camera height
ROOM_X = (-3.4, 3.6)
ROOM_H = 3.6

# (file, width, height, board rectangle x, y, w, h in picture pixels, clock beside the board)
# The desktop picture is drawn as a nine-patch whose rows 240 .. 284 stretch with a taller window:
# there the camera sees only plain wall, so the clock hangs beside the board instead of above it.
PICTURES = [
    ("classroom_screen.png", 501, 924, (180 * 501 / 540, 924 - 608, 335 * 501 / 540, 68), True),
    ("classroom_android_extended.png", 1080, 2440, (350, 955, 675, 165), False),
]


def chalk_texture(path):
    """Faint chalk: a heading, a sum, a right triangle and wiped smudges."""
    subprocess.run([
        "convert", "-size", "1024x256", "xc:#2e5a47",
        "(", "-size", "1024x256", "xc:none", "-fill", "#dfe8dc", "-stroke", "none",
        "-font", FONT_ITALIC, "-pointsize", "34", "-annotate", "+330+52", "Классная работа",
        "-font", FONT, "-pointsize", "30", "-annotate", "+60+120", "a² + b² = c²",
        "-annotate", "+60+178", "3² + 4² = 25", "-annotate", "+720+140", "x = 7",
        "-fill", "none", "-stroke", "#dfe8dc", "-strokewidth", "3",
        "-draw", "polyline 470,210 470,100 620,210 470,210",
        "-draw", "bezier 720,180 780,200 840,160 900,190",
        "-channel", "A", "-evaluate", "multiply", "0.55", "+channel", "-blur", "0x0.8", ")",
        "-composite",
        "(", "-size", "1024x256", "xc:none", "-fill", "#9fc0ae40",
        "-draw", "ellipse 250,150 180,50 0,360", "-draw", "ellipse 800,90 150,40 0,360",
        "-blur", "0x25", ")", "-composite",
        "-attenuate", "0.25", "+noise", "Gaussian", "-blur", "0x0.6", "-depth", "8", path], check=True)


def sky_texture(path):
    subprocess.run([
        "convert", "-size", "256x512", "gradient:#bcd9ef-#eef3ea",
        "-fill", "#8fb08a", "-draw", "ellipse 40,470 90,70 0,360", "-draw", "ellipse 200,500 110,90 0,360",
        "-fill", "#a7c29b", "-draw", "ellipse 130,500 80,55 0,360",
        "-blur", "0x2", "-depth", "8", path], check=True)


def poster_texture(path):
    """An alphabet chart: a title band and a grid of coloured letters."""
    cells = []
    colours = ["#a8382c", "#2f5f96", "#3d7a3b", "#b3701c"]
    for i, letter in enumerate("АБВГДЕЖЗИКЛМ"):
        x, y = 14 + (i % 3) * 76, 70 + (i // 3) * 76
        cells += ["-fill", "#f4efe2", "-draw", "roundrectangle %d,%d %d,%d 8,8" % (x, y, x + 64, y + 64),
                  "-fill", colours[i % 4], "-annotate", "+%d+%d" % (x + 14, y + 52), letter]
    subprocess.run(["convert", "-size", "256x384", "xc:#caa968", "-fill", "#5e3f86",
                    "-draw", "rectangle 0,0 256,52", "-font", FONT, "-pointsize", "30", "-fill", "#fbf4e6",
                    "-annotate", "+40+38", "АЛФАВИТ", "-pointsize", "46", *cells, "-depth", "8", path],
                   check=True)


def box(name, mat, size, loc, bevel=0.01):
    obj = kit.primitive("cube", name, [mat], size=1.0)
    obj.data.transform(Matrix.Diagonal(Vector(size).to_4d()))
    obj.location = loc
    if bevel:
        kit.add_modifier(obj, "BEVEL", width=bevel, segments=2)
    return obj


def panel(name, mat, w, h, loc):
    """An upright textured quad facing the camera, its picture the right way up."""
    obj = kit.primitive("plane", name, [mat], size=1.0)
    obj.scale = (w, h, 1.0)
    obj.rotation_euler = (math.radians(90), 0.0, 0.0)
    obj.location = loc
    return obj


def panel_side(name, mat, w, h, loc):
    """An upright textured quad on the left wall, facing into the room."""
    obj = kit.primitive("plane", name, [mat], size=1.0)
    obj.scale = (w, h, 1.0)
    obj.rotation_euler = (math.radians(90), 0.0, math.radians(-90))
    obj.location = loc
    return obj


def wood_material(name, base, dark, scale=6.0):
    m = kit.material(name, base, roughness=0.55)
    nt = m.node_tree
    wave = nt.nodes.new("ShaderNodeTexWave")
    wave.wave_type = "BANDS"
    wave.inputs["Scale"].default_value = scale
    wave.inputs["Distortion"].default_value = 4.0
    wave.inputs["Detail"].default_value = 2.0
    ramp = nt.nodes.new("ShaderNodeValToRGB")
    ramp.color_ramp.elements[0].color = kit.hex_color(dark)
    ramp.color_ramp.elements[1].color = kit.hex_color(base)
    nt.links.new(wave.outputs["Fac"], ramp.inputs["Fac"])
    nt.links.new(ramp.outputs["Color"], nt.nodes["Principled BSDF"].inputs["Base Color"])
    return m


def floor_material():
    m = kit.material("Floor planks", "#a77b52", roughness=0.5)
    nt = m.node_tree
    brick = nt.nodes.new("ShaderNodeTexBrick")
    brick.inputs["Color1"].default_value = kit.hex_color("#a9794f")
    brick.inputs["Color2"].default_value = kit.hex_color("#96693f")
    brick.inputs["Mortar"].default_value = kit.hex_color("#6e4b2e")
    brick.inputs["Scale"].default_value = 1.0
    brick.inputs["Mortar Size"].default_value = 0.006
    brick.inputs["Brick Width"].default_value = 1.6
    brick.inputs["Row Height"].default_value = 0.16
    mapping = nt.nodes.new("ShaderNodeMapping")
    coord = nt.nodes.new("ShaderNodeTexCoord")
    nt.links.new(coord.outputs["Object"], mapping.inputs["Vector"])
    mapping.inputs["Rotation"].default_value = (0, 0, math.pi / 2)
    nt.links.new(mapping.outputs["Vector"], brick.inputs["Vector"])
    nt.links.new(brick.outputs["Color"], nt.nodes["Principled BSDF"].inputs["Base Color"])
    return m


def build_room(tmp):
    wall_hi = kit.material("Wall cream", "#ddd3bd", roughness=0.9)
    wall_lo = kit.material("Wall sage", "#a8bda2", roughness=0.8)
    trim = kit.material("Trim", "#7d8f78", roughness=0.6)
    ceiling = kit.material("Ceiling", "#efe9dc", roughness=0.95)
    frame = kit.material("Window frame", "#f0ede4", roughness=0.5)
    alu = kit.material("Board frame", "#b8bcc0", roughness=0.35, metallic=0.6)
    lamp = kit.material("Lamp", "#fffaf0", roughness=0.5, emission="#fff6e4")
    desk_top = wood_material("Desk top", "#c89a68", "#b5875a", 9.0)
    desk_frame = kit.material("Desk frame", "#4f6b7d", roughness=0.45, metallic=0.3)
    chair = kit.material("Chair seat", "#b88a5c", roughness=0.55)
    chalk_png, sky_png = os.path.join(tmp, "chalk.png"), os.path.join(tmp, "sky.png")
    chalk_texture(chalk_png)
    sky_texture(sky_png)
    board = kit.material("Board", "#ffffff", roughness=0.8, image=chalk_png)
    sky = kit.material("Sky", "#ffffff", roughness=1.0, image=sky_png)
    # the sky glows so the window reads as daylight
    nt = sky.node_tree
    nt.links.new(nt.nodes["Image Texture"].outputs["Color"], nt.nodes["Principled BSDF"].inputs["Emission"])
    for link in list(nt.links):
        if link.to_socket == nt.nodes["Principled BSDF"].inputs["Base Color"]:
            nt.links.remove(link)
    nt.nodes["Principled BSDF"].inputs["Base Color"].default_value = (0.0, 0.0, 0.0, 1.0)
    nt.nodes["Principled BSDF"].inputs["Emission Strength"].default_value = 0.85
    sky.shadow_method = "NONE"  # the sun shines in through the window

    x0, x1 = ROOM_X
    w = x1 - x0
    cxr = (x0 + x1) / 2
    box("Floor", floor_material(), (w, WALL_Y + 1, 0.1), (cxr, (WALL_Y - 1) / 2, -0.05), 0)
    box("Ceiling", ceiling, (w, WALL_Y + 1, 0.1), (cxr, (WALL_Y - 1) / 2, ROOM_H + 0.05), 0)
    # the front wall in two tones with a trim line, the window cut in by building around it
    win_x0, win_x1, win_z0, win_z1 = BOARD_X0 - 2.35, BOARD_X0 - 0.55, 0.95, 2.85
    box("Wall_Low", wall_lo, (w, 0.1, 1.25), (cxr, WALL_Y + 0.05, 0.625), 0)
    box("Wall_Trim", trim, (w, 0.12, 0.05), (cxr, WALL_Y + 0.02, 1.25), 0)
    hi = ROOM_H - 1.25
    box("Wall_High_L", wall_hi, (win_x0 - x0, 0.1, hi), ((x0 + win_x0) / 2, WALL_Y + 0.05, 1.25 + hi / 2), 0)
    box("Wall_High_R", wall_hi, (x1 - win_x1, 0.1, hi), ((x1 + win_x1) / 2, WALL_Y + 0.05, 1.25 + hi / 2), 0)
    box("Wall_Above_Window", wall_hi, (win_x1 - win_x0, 0.1, ROOM_H - win_z1),
        ((win_x0 + win_x1) / 2, WALL_Y + 0.05, (win_z1 + ROOM_H) / 2), 0)
    box("Wall_Below_Window", wall_lo, (win_x1 - win_x0, 0.1, win_z0),
        ((win_x0 + win_x1) / 2, WALL_Y + 0.05, win_z0 / 2), 0)
    box("Wall_Side_R_Low", wall_lo, (0.1, WALL_Y + 1, 1.25), (x1 + 0.05, (WALL_Y - 1) / 2, 0.625), 0)
    box("Wall_Side_R_High", wall_hi, (0.1, WALL_Y + 1, hi), (x1 + 0.05, (WALL_Y - 1) / 2, 1.25 + hi / 2), 0)
    # the left wall has two tall windows; the sun comes in through them
    xl = x0 - 0.05
    box("Wall_Side_L_Low", wall_lo, (0.1, WALL_Y + 1, 0.9), (xl, (WALL_Y - 1) / 2, 0.45), 0)
    box("Wall_Side_L_Top", wall_hi, (0.1, WALL_Y + 1, ROOM_H - 2.9), (xl, (WALL_Y - 1) / 2, (2.9 + ROOM_H) / 2), 0)
    edges = [-1.0, 0.6, 2.0, 3.4, 4.8, WALL_Y]
    for i in range(0, len(edges) - 1, 2):
        a, b = edges[i], edges[i + 1]
        box("Wall_Side_L_Pier", wall_hi, (0.1, b - a, 2.0), (xl, (a + b) / 2, 1.9), 0)
    for a, b in ((0.6, 2.0), (3.4, 4.8)):
        panel_side("Sky_Side", sky, b - a + 0.6, 2.6, (x0 - 0.6, (a + b) / 2, 1.9))
    for by in (1.6, 3.9):
        box("Ceiling_Beam", ceiling, (w, 0.3, 0.22), (cxr, by, ROOM_H - 0.11), 0.02)
    box("Cornice", trim, (w, 0.08, 0.08), (cxr, WALL_Y - 0.04, ROOM_H - 0.04), 0.01)
    # the window: sky behind, a deep white frame with glazing bars, a sill
    panel("Sky", sky, win_x1 - win_x0 + 0.8, win_z1 - win_z0 + 0.8,
          ((win_x0 + win_x1) / 2, WALL_Y + 0.6, (win_z0 + win_z1) / 2))
    fw = 0.07
    wx, wz = (win_x0 + win_x1) / 2, (win_z0 + win_z1) / 2
    box("Window_Frame_L", frame, (fw, 0.16, win_z1 - win_z0), (win_x0 + fw / 2, WALL_Y + 0.02, wz))
    box("Window_Frame_R", frame, (fw, 0.16, win_z1 - win_z0), (win_x1 - fw / 2, WALL_Y + 0.02, wz))
    box("Window_Frame_T", frame, (win_x1 - win_x0, 0.16, fw), (wx, WALL_Y + 0.02, win_z1 - fw / 2))
    box("Window_Mullion", frame, (0.05, 0.1, win_z1 - win_z0), (wx, WALL_Y + 0.05, wz))
    box("Window_Transom", frame, (win_x1 - win_x0, 0.1, 0.05), (wx, WALL_Y + 0.05, win_z1 - 0.55))
    box("Window_Sill", frame, (win_x1 - win_x0 + 0.2, 0.3, 0.06), (wx, WALL_Y - 0.08, win_z0))
    # a radiator under the window
    rad = kit.material("Radiator", "#e4e1d8", roughness=0.5)
    for i in range(12):
        box("Radiator_Fin_%d" % i, rad, (0.05, 0.08, 0.55),
            (win_x0 + 0.35 + i * 0.1, WALL_Y - 0.08, 0.5), 0.015)
    # the lamps along the ceiling
    for lx in (-1.6, 1.6):
        for ly in (2.9, 4.9):
            box("Lamp", lamp, (0.22, 1.4, 0.06), (lx, ly, ROOM_H - 0.04), 0.01)
    # the clock, a wall poster and the teacher's desk
    clock_face = kit.material("Clock face", "#f3efe4", roughness=0.6)
    clock_rim = kit.material("Clock rim", "#3b4650", roughness=0.4, metallic=0.3)
    hands = kit.material("Clock hands", "#2b2f33", roughness=0.5)
    poster_png = os.path.join(tmp, "poster.png")
    poster_texture(poster_png)
    poster = kit.material("Poster", "#ffffff", roughness=0.8, image=poster_png)
    teacher = wood_material("Teacher desk", "#9b6e45", "#8a5f3a", 5.0)
    return dict(desk_top=desk_top, desk_frame=desk_frame, chair=chair, board=board, alu=alu,
                clock_face=clock_face, clock_rim=clock_rim, hands=hands, poster=poster,
                teacher=teacher, win=(win_x0, win_x1, win_z0, win_z1))


def build_board(m, top, height, clock_beside):
    x0, x1 = BOARD_X0, BOARD_X0 + BOARD_W
    zc = top - height / 2
    panel("Board", m["board"], BOARD_W, height, ((x0 + x1) / 2, BOARD_Y, zc))
    f = 0.045
    box("Board_Frame_T", m["alu"], (BOARD_W + 2 * f, 0.05, f), ((x0 + x1) / 2, BOARD_Y - 0.01, top + f / 2), 0.008)
    box("Board_Frame_B", m["alu"], (BOARD_W + 2 * f, 0.05, f), ((x0 + x1) / 2, BOARD_Y - 0.01, top - height - f / 2), 0.008)
    box("Board_Frame_L", m["alu"], (f, 0.05, height + 2 * f), (x0 - f / 2, BOARD_Y - 0.01, zc), 0.008)
    box("Board_Frame_R", m["alu"], (f, 0.05, height + 2 * f), (x1 + f / 2, BOARD_Y - 0.01, zc), 0.008)
    box("Chalk_Tray", m["alu"], (BOARD_W, 0.12, 0.025), ((x0 + x1) / 2, BOARD_Y - 0.07, top - height - f - 0.01), 0.006)
    chalk = kit.material("Chalk", "#f1efe6", roughness=0.9)
    box("Chalk_1", chalk, (0.08, 0.02, 0.02), (x0 + 0.6, BOARD_Y - 0.08, top - height - f + 0.012), 0.006)
    box("Chalk_2", chalk, (0.06, 0.02, 0.02), (x0 + 0.75, BOARD_Y - 0.09, top - height - f + 0.012), 0.006)
    # the clock above the board's left half, or on the wall between the window and the board
    cx, cz = (x0 - 0.3, top - 0.35) if clock_beside else (x0 + 0.9, min(ROOM_H - 0.3, top + 0.45))
    rim = kit.primitive("cylinder", "Clock_Rim", [m["clock_rim"]], vertices=48, radius=0.2, depth=0.05)
    rim.rotation_euler = (math.pi / 2, 0, 0)
    rim.location = (cx, WALL_Y - 0.03, cz)
    face = kit.primitive("cylinder", "Clock_Face", [m["clock_face"]], vertices=48, radius=0.175, depth=0.02)
    face.rotation_euler = (math.pi / 2, 0, 0)
    face.location = (cx, WALL_Y - 0.06, cz)
    for ang, length in ((math.radians(-60), 0.1), (math.radians(20), 0.14)):
        hand = box("Clock_Hand", m["hands"], (0.012, 0.01, length), (0, 0, 0), 0)
        hand.rotation_euler = (0, ang, 0)
        hand.location = (cx + math.sin(ang) * length / 2, WALL_Y - 0.075, cz + math.cos(ang) * length / 2)
    for i in range(12):
        a = i * math.pi / 6
        box("Clock_Tick", m["hands"], (0.012, 0.01, 0.03), (cx + 0.15 * math.sin(a), WALL_Y - 0.075,
                                                              cz + 0.15 * math.cos(a)), 0).rotation_euler = (0, a, 0)


def build_furniture(m, poster):
    # the teacher's desk in front of the board, then two columns of pupils' desks with chairs
    box("Teacher_Desk_Top", m["teacher"], (1.5, 0.7, 0.05), (1.3, WALL_Y - 1.1, 0.78), 0.01)
    box("Teacher_Desk_Front", m["teacher"], (1.5, 0.04, 0.7), (1.3, WALL_Y - 1.43, 0.42), 0.01)
    box("Teacher_Desk_Side", m["teacher"], (0.04, 0.7, 0.72), (0.57, WALL_Y - 1.1, 0.38), 0.01)
    box("Teacher_Desk_Side", m["teacher"], (0.04, 0.7, 0.72), (2.03, WALL_Y - 1.1, 0.38), 0.01)
    book = kit.material("Book", "#b9574a", roughness=0.6)
    box("Books", book, (0.3, 0.22, 0.06), (1.7, WALL_Y - 1.0, 0.84), 0.01)
    box("Books", kit.material("Book 2", "#4f7aa0", roughness=0.6), (0.26, 0.2, 0.05), (1.72, WALL_Y - 1.02, 0.895), 0.01)
    globe_m = kit.material("Globe", "#5b93b8", roughness=0.5)
    globe = kit.primitive("uv_sphere", "Globe", [globe_m], segments=24, ring_count=12, radius=0.14)
    globe.location = (0.85, WALL_Y - 1.1, 1.02)
    box("Globe_Stand", m["alu"], (0.03, 0.03, 0.12), (0.85, WALL_Y - 1.1, 0.86), 0.005)
    for row, y in enumerate((1.5, 2.75, 4.0)):
        for col, x in enumerate((-1.35, 1.75)):
            box("Desk_Top", m["desk_top"], (1.25, 0.55, 0.035), (x, y, 0.74), 0.008)
            box("Desk_Panel", m["desk_frame"], (1.2, 0.02, 0.3), (x, y + 0.26, 0.56), 0.005)
            for lx in (-0.56, 0.56):
                box("Desk_Leg", m["desk_frame"], (0.04, 0.45, 0.04), (x + lx, y, 0.03), 0.005)
                box("Desk_Leg", m["desk_frame"], (0.04, 0.04, 0.72), (x + lx, y, 0.37), 0.005)
            for sx in (-0.3, 0.3):
                box("Chair_Seat", m["chair"], (0.4, 0.38, 0.03), (x + sx, y - 0.45, 0.45), 0.01)
                box("Chair_Back", m["chair"], (0.4, 0.03, 0.22), (x + sx, y - 0.66, 0.72), 0.01)
                for dx in (-0.17, 0.17):
                    for dy in (-0.16, 0.16):
                        box("Chair_Leg", m["desk_frame"], (0.025, 0.025, 0.45),
                            (x + sx + dx, y - 0.45 + dy, 0.225), 0.004)
    # a chart between the window and the board, unless the clock hangs there
    if poster:
        panel("Poster", m["poster"], 0.46, 0.69, (BOARD_X0 - 0.3, WALL_Y - 0.012, 2.7))


def light_scene(scale_px):
    scene = bpy.context.scene
    scene.render.engine = "BLENDER_EEVEE"
    ee = scene.eevee
    ee.taa_render_samples = 48
    ee.use_gtao = True
    ee.gtao_distance = 0.8
    ee.use_soft_shadows = True
    ee.shadow_cube_size = "1024"
    ee.shadow_cascade_size = "2048"
    ee.use_bloom = True
    ee.bloom_intensity = 0.03
    scene.view_settings.view_transform = "Filmic"
    scene.view_settings.look = "Medium Low Contrast"
    world = bpy.data.worlds.new("Room")
    world.use_nodes = True
    world.node_tree.nodes["Background"].inputs["Color"].default_value = (0.62, 0.66, 0.72, 1.0)
    world.node_tree.nodes["Background"].inputs["Strength"].default_value = 0.45
    scene.world = world
    # daylight through the window (front left), a warm fill from behind the camera, the ceiling glow
    sun = bpy.data.objects.new("Sun", bpy.data.lights.new("Sun", "SUN"))
    sun.data.energy = 6.0
    sun.data.color = (1.0, 0.93, 0.82)
    sun.data.angle = math.radians(6)
    sun.rotation_euler = Vector((0.78, 0.42, -0.46)).to_track_quat("-Z", "Y").to_euler()
    scene.collection.objects.link(sun)
    for i, (loc, energy) in enumerate((((0.0, 1.0, 3.0), 260.0), ((0.0, 4.5, 3.0), 230.0))):
        area = bpy.data.objects.new("Fill%d" % i, bpy.data.lights.new("Fill%d" % i, "AREA"))
        area.data.energy = energy
        area.data.size = 3.5
        area.data.color = (1.0, 0.97, 0.92)
        area.location = loc
        scene.collection.objects.link(area)
    bounce = bpy.data.objects.new("Bounce", bpy.data.lights.new("Bounce", "AREA"))
    bounce.data.energy = 160.0
    bounce.data.size = 5.0
    bounce.data.color = (1.0, 0.93, 0.85)
    bounce.location = (0.0, 3.0, 0.3)
    bounce.rotation_euler = (math.pi, 0, 0)  # facing up: light thrown back off the floor
    scene.collection.objects.link(bounce)
    win = bpy.data.objects.new("WindowGlow", bpy.data.lights.new("WindowGlow", "AREA"))
    win.data.energy = 110.0
    win.data.size = 1.8
    win.data.color = (0.85, 0.92, 1.0)
    win.location = (BOARD_X0 - 1.45, WALL_Y - 0.7, 1.95)
    win.rotation_euler = (math.radians(90), 0, 0)
    scene.collection.objects.link(win)


def solve_camera(width, height, rect):
    """Camera straight along +y at EYE_Z; returns it with the board's top height for this picture."""
    rx, ry, rw, rh = rect
    depth = BOARD_Y  # the camera sits at y = 0
    k = rw / BOARD_W * depth  # pixels per unit of (offset / depth)
    cam = bpy.data.objects.new("Camera", bpy.data.cameras.new("Camera"))
    cam.data.sensor_fit = "HORIZONTAL"
    cam.data.sensor_width = 36.0
    cam.data.lens = 36.0 * k / width
    cam.data.clip_start = 0.1
    cam.location = (BOARD_X0 + (width / 2 - rx) * depth / k, 0.0, EYE_Z)
    cam.rotation_euler = (math.radians(90), 0.0, 0.0)
    bpy.context.scene.collection.objects.link(cam)
    top = EYE_Z + (height / 2 - ry) * depth / k
    return cam, top, rh * depth / k


def main():
    args = kit.script_args()
    out_dir = args[0] if args else "assets"
    scale = float(args[1]) if len(args) > 1 else 1.0
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for name, width, height, rect, clock_beside in PICTURES:
            kit.reset_scene()
            mats = build_room(tmp)
            build_furniture(mats, poster=not clock_beside)
            cam, top, board_h = solve_camera(width, height, rect)
            build_board(mats, top, board_h, clock_beside)
            light_scene(scale)
            scene = bpy.context.scene
            scene.camera = cam
            scene.render.resolution_x = width
            scene.render.resolution_y = height
            scene.render.resolution_percentage = int(scale * 100)
            raw = os.path.join(tmp, name)
            scene.render.filepath = raw
            scene.render.image_settings.color_mode = "RGB"
            bpy.ops.render.render(write_still=True)
            # soften: a touch less saturation so the character and the litter stand out
            out = os.path.join(out_dir, name)
            subprocess.run(["convert", raw, "-modulate", "100,82,100", "-depth", "8",
                            "-define", "png:compression-level=9",
                            "-define", "png:exclude-chunks=date,time", out], check=True)
            print("PICTURE %s board top %.3f m, height %.3f m" % (out, top, board_h))


main()
