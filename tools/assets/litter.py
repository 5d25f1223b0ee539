# The nine kinds of litter and the lighter pouch for phones, modelled in code.
#   blender -b --factory-startup -P tools/assets/litter.py -- <assets dir> [model name ...]
# Every model is one empty at the item's centre holding its meshes. Sizes are chosen so that the
# collision radius the game derives (farthest mesh-box corner x the kind's scale x 0.6) keeps the kinds
# apart: a coin is small, a pouch is big, and none of them needs the game's clamp.
import math
import os
import random
import sys
import tempfile

import bmesh
import bpy
from mathutils import Matrix, Vector, noise

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import blender_kit as kit  # noqa: E402
import litter_textures  # noqa: E402

SCALES = {"pen_cap": 0.7}  # every other kind falls at 1.3


def smoothstep(e0, e1, x):
    t = min(1.0, max(0.0, (x - e0) / (e1 - e0)))
    return t * t * (3.0 - 2.0 * t)


def blue_plastic():
    return kit.material("Pen cap blue plastic", "#2456c8", roughness=0.32)


# ---------------------------------------------------------------- pen cap
def pen_cap(tex):
    body_m = blue_plastic()
    dark_m = kit.material("Pen cap dark blue", "#183a8c", roughness=0.4)
    L, r_out, r_in = 0.19, 0.0175, 0.0122
    z0 = -L / 2
    # open end at the bottom with a real hollow, a domed top ending in a small finial
    profile = [
        (0.0, z0 + 0.150), (r_in * 0.7, z0 + 0.149), (r_in, z0 + 0.144), (r_in, z0 + 0.004),
        (r_in + 0.0015, z0), (r_out - 0.0015, z0), (r_out, z0 + 0.0015),
        (r_out, z0 + 0.012), (r_out * 0.97, z0 + 0.016),  # lip ring above the mouth
        (r_out * 0.97, z0 + 0.070), (r_out * 0.955, z0 + 0.110), (r_out * 0.93, z0 + 0.150),
        (r_out * 0.88, z0 + 0.163), (r_out * 0.74, z0 + 0.172), (r_out * 0.52, z0 + 0.178),
        (r_out * 0.46, z0 + 0.181), (r_out * 0.44, z0 + 0.186), (r_out * 0.34, z0 + 0.1895), (0.0, z0 + L),
    ]

    def ridges(t, z, r):
        # grip ridges over the lower half of the outside
        if r <= r_in + 1e-4:
            return r
        band = smoothstep(z0 + 0.018, z0 + 0.024, z) * (1.0 - smoothstep(z0 + 0.086, z0 + 0.094, z))
        return r * (1.0 + 0.055 * band * max(0.0, math.cos(10 * t)) ** 3)

    def mat_of(z):
        return 1 if z > z0 + 0.175 else 0

    body = kit.lathe("Pen_Cap_Body", profile, 40, [body_m, dark_m], radius_fn=ridges, material_fn=mat_of,
                     smooth_angle=40)
    # the clip: a bridge out of the dome, a long springy strip and a rounded tip touching the barrel
    clip_x = r_out + 0.0032
    bridge = kit.primitive("cube", "Pen_Cap_Clip_Bridge", [body_m], size=1.0)
    bridge.scale = (0.0085, 0.0075, 0.012)
    bridge.location = (r_out * 0.62 + 0.0032, 0.0, z0 + 0.158)
    kit.add_modifier(bridge, "BEVEL", width=0.0022, segments=3)
    strip = kit.primitive("cube", "Pen_Cap_Clip", [body_m], size=1.0)
    strip.scale = (0.0028, 0.0075, 0.118)
    strip.location = (clip_x, 0.0, z0 + 0.104)
    strip.rotation_euler = (0.0, math.radians(-1.2), 0.0)
    kit.add_modifier(strip, "BEVEL", width=0.0011, segments=2)
    tip = kit.primitive("uv_sphere", "Pen_Cap_Clip_Tip", [body_m], segments=16, ring_count=8, radius=1.0)
    tip.scale = (0.0034, 0.0046, 0.0062)
    tip.location = (r_out + 0.0016, 0.0, z0 + 0.047)
    cap = kit.join([body, bridge, strip, tip], "Pen_Cap_Mesh")
    kit.centre_on_bounds([cap])
    # lay it on its side so the long axis is horizontal in the game (it spins anyway)
    cap.data.transform(Matrix.Rotation(math.radians(90), 4, "Y"))
    return [cap]


# ---------------------------------------------------------------- coin
def relief(text_or_shape, name, mat, size, depth, z, flip=False, font=None):
    """A raised emblem for a coin face: a glyph string or a list of 2D outline points."""
    if isinstance(text_or_shape, str):
        curve = bpy.data.curves.new(name, "FONT")
        curve.body = text_or_shape
        if font:
            curve.font = bpy.data.fonts.load(font)
        curve.size = size
        curve.align_x = "CENTER"
        curve.align_y = "CENTER"
        curve.extrude = depth / 2
        curve.bevel_depth = depth * 0.35
        curve.bevel_resolution = 1
        curve.resolution_u = 3
        obj = bpy.data.objects.new(name, curve)
        bpy.context.scene.collection.objects.link(obj)
        bpy.context.view_layer.objects.active = obj
        bpy.ops.object.select_all(action="DESELECT")
        obj.select_set(True)
        bpy.ops.object.convert(target="MESH")
        obj = bpy.context.active_object
    else:
        bm = bmesh.new()
        verts = [bm.verts.new((x * size, y * size, 0.0)) for x, y in text_or_shape]
        face = bm.faces.new(verts)
        ext = bmesh.ops.extrude_face_region(bm, geom=[face])
        for v in [e for e in ext["geom"] if isinstance(e, bmesh.types.BMVert)]:
            v.co.z += depth
        bmesh.ops.triangulate(bm, faces=bm.faces)
        bm.normal_update()
        obj = kit.mesh_object(name, bm, [], smooth_angle=30)
        kit.fix_normals(obj)
        obj.data.transform(Matrix.Translation((0, 0, -depth / 2)))
    obj.data.materials.clear()
    obj.data.materials.append(mat)
    for p in obj.data.polygons:
        p.use_smooth = True
    obj.data.use_auto_smooth = True
    obj.data.auto_smooth_angle = math.radians(30)
    obj.location = (0.0, 0.0, z)
    if flip:
        obj.rotation_euler = (math.pi, 0.0, 0.0)
    return obj


def star(points, r_out, r_in):
    out = []
    for i in range(points * 2):
        a = math.pi / 2 + math.pi * i / points
        r = r_out if i % 2 == 0 else r_in
        out.append((r * math.cos(a), r * math.sin(a)))
    return out


def coin(tex):
    gold = kit.material("Coin gold", "#d9a93c", roughness=0.3, metallic=0.6)
    gold_face = kit.material("Coin gold face", "#c99a34", roughness=0.42, metallic=0.55)
    R, T = 0.037, 0.0038  # radius, half thickness at the rim
    face, rim_in = 0.0024, 0.0316
    profile = [
        (0.0, face), (rim_in - 0.0012, face), (rim_in, face + 0.0003), (rim_in + 0.0008, T),
        (R - 0.0016, T), (R - 0.0003, T - 0.0008), (R, T - 0.0018), (R, -T + 0.0018),
        (R - 0.0003, -T + 0.0008), (R - 0.0016, -T), (rim_in + 0.0008, -T), (rim_in, -face - 0.0003),
        (rim_in - 0.0012, -face), (0.0, -face),
    ]

    def reeding(t, z, r):
        return r - 0.00035 * (math.cos(t * 32) > 0) if r > R - 1e-4 else r

    disc = kit.lathe("Coin_Disc", profile, 64, [gold], radius_fn=reeding, smooth_angle=30)
    # heads: a big numeral inside a fine ring; tails: a star
    numeral = relief("5", "Coin_Numeral", gold_face, 0.036, 0.0012, face + 0.0005,
                     font=litter_textures.FONT_BOLD)
    inner_ring = kit.primitive("torus", "Coin_Ring", [gold_face], major_radius=0.0262, minor_radius=0.0007,
                               major_segments=48, minor_segments=4)
    inner_ring.scale = (1, 1, 0.6)
    inner_ring.location = (0, 0, face)
    back_ring = kit.primitive("torus", "Coin_Ring_Back", [gold_face], major_radius=0.0262,
                              minor_radius=0.0007, major_segments=48, minor_segments=4)
    back_ring.scale = (1, 1, 0.6)
    back_ring.location = (0, 0, -face)
    emblem = relief(star(5, 1.0, 0.42), "Coin_Star", gold_face, 0.019, 0.0013, -face - 0.0005, flip=True)
    mesh = kit.join([disc, numeral, inner_ring, back_ring, emblem], "Coin_Mesh")
    kit.centre_on_bounds([mesh])
    return [mesh]


# ---------------------------------------------------------------- apple core
def apple_core(tex):
    peel = kit.material("Apple peel red", "#c1272d", roughness=0.42)
    flesh = kit.material("Apple flesh", "#f1e3b4", roughness=0.62)
    brown = kit.material("Apple seed and stalk", "#5b3a22", roughness=0.55)
    leaf_m = kit.material("Apple leaf", "#5f9e35", roughness=0.5)
    profile = [
        (0.0, -0.041), (0.006, -0.0425), (0.016, -0.0455), (0.025, -0.0445), (0.031, -0.040),
        (0.0335, -0.033), (0.0330, -0.026), (0.0300, -0.0225), (0.024, -0.0185), (0.0175, -0.0115),
        (0.0148, -0.003), (0.0150, 0.005), (0.0180, 0.0125), (0.0245, 0.0190), (0.0305, 0.0235),
        (0.0336, 0.028), (0.0340, 0.034), (0.0305, 0.0405), (0.0215, 0.0445), (0.0110, 0.0440),
        (0.0045, 0.0405), (0.0, 0.0390),
    ]
    rng = random.Random(7)
    wob = [rng.uniform(0, math.tau) for _ in range(3)]

    def bitten(t, z, r):
        # the bites leave an uneven waist: two deep scoops and a ragged rim where the peel starts
        waist = 1.0 - smoothstep(0.010, 0.026, abs(z))
        scoop = 0.16 * math.cos(t) ** 2 + 0.05 * math.sin(3 * t + wob[0])
        rag = 0.035 * math.sin(7 * t + wob[1]) * math.exp(-((abs(z) - 0.023) / 0.004) ** 2)
        return r * (1.0 - waist * scoop + rag)

    def mat_of(z):
        return 0 if abs(z) > 0.0238 else 1

    core = kit.lathe("Apple_Core_Body", profile, 40, [peel, flesh], radius_fn=bitten, material_fn=mat_of,
                     smooth_angle=50)
    parts = [core]
    for i in range(4):
        a = math.pi / 4 + i * math.pi / 2
        seed = kit.primitive("uv_sphere", "Apple_Seed_%d" % i, [brown], segments=10, ring_count=6, radius=1.0)
        seed.scale = (0.0022, 0.0035, 0.0055)
        r = 0.0128 * (1.0 - 0.16 * math.cos(a) ** 2)
        seed.location = (r * math.cos(a), r * math.sin(a), 0.002 * (1 if i % 2 else -1))
        seed.rotation_euler = (0.0, 0.0, a + math.pi / 2)
        parts.append(seed)
    # a curved stalk and a small leaf at the top, the dried calyx at the bottom
    bm = bmesh.new()
    pts = [Vector((0.0012 * (k / 5) ** 2 * 4, 0.0, 0.0395 + 0.005 * k)) for k in range(6)]
    rings = []
    for k, c in enumerate(pts):
        rr = 0.0021 - 0.0002 * k
        rings.append([bm.verts.new(c + Vector((rr * math.cos(a), rr * math.sin(a), 0)))
                      for a in (i * math.tau / 8 for i in range(8))])
    for k in range(len(rings) - 1):
        for i in range(8):
            bm.faces.new([rings[k][i], rings[k][(i + 1) % 8], rings[k + 1][(i + 1) % 8], rings[k + 1][i]])
    bm.faces.new(rings[-1])
    stalk = kit.mesh_object("Apple_Stalk", bm, [brown], smooth_angle=60)
    kit.fix_normals(stalk)
    parts.append(stalk)
    leaf = kit.primitive("uv_sphere", "Apple_Leaf", [leaf_m], segments=12, ring_count=6, radius=1.0)
    leaf.scale = (0.0145, 0.0068, 0.0013)
    leaf.location = (-0.0125, 0.0, 0.0505)
    leaf.rotation_euler = (0.0, math.radians(-28), math.radians(8))
    parts.append(leaf)
    calyx = kit.primitive("uv_sphere", "Apple_Calyx", [brown], segments=10, ring_count=5, radius=1.0)
    calyx.scale = (0.0042, 0.0042, 0.0014)
    calyx.location = (0.0, 0.0, -0.0418)
    parts.append(calyx)
    mesh = kit.join(parts, "Apple_Core_Mesh")
    kit.centre_on_bounds([mesh])
    return [mesh]


# ---------------------------------------------------------------- grenade
def grenade(tex):
    olive = kit.material("Grenade olive", "#56652a", roughness=0.55)
    dark = kit.material("Grenade fuse dark", "#3c4226", roughness=0.5, metallic=0.3)
    steel = kit.material("Grenade lever steel", "#c3c8ce", roughness=0.28, metallic=0.7)
    H, R = 0.040, 0.0292
    profile = [(0.0, -H)]
    n = 22
    for k in range(1, n):
        phi = math.pi * k / n
        profile.append((R * math.sin(phi), -H * math.cos(phi)))
    profile.append((0.0, H))

    def segmented(t, z, r):
        # the pineapple pattern: eight columns and six rows of raised blocks with rounded grooves
        g_t = smoothstep(0.0, 0.45, abs(math.sin(4 * t)))
        g_z = smoothstep(0.0, 0.45, abs(math.sin(math.pi * (z + H) / (2 * H) * 6)))
        keep = smoothstep(0.0, 0.35, r / R)  # flat near the poles where the fuze and plug sit
        return r * (1.0 - keep * 0.13 * (1.0 - g_t * g_z))

    body = kit.lathe("Grenade_Body", profile, 40, [olive], radius_fn=segmented, smooth_angle=60)
    parts = [body]
    neck = kit.primitive("cylinder", "Grenade_Neck", [dark], vertices=20, radius=0.0105, depth=0.010)
    neck.location = (0, 0, H + 0.002)
    kit.add_modifier(neck, "BEVEL", width=0.0015, segments=2)
    head = kit.primitive("cylinder", "Grenade_Fuze", [steel], vertices=20, radius=0.0082, depth=0.009)
    head.location = (0, 0, H + 0.011)
    kit.add_modifier(head, "BEVEL", width=0.0015, segments=2)
    plug = kit.primitive("cylinder", "Grenade_Plug", [dark], vertices=16, radius=0.0075, depth=0.005)
    plug.location = (0, 0, -H)
    kit.add_modifier(plug, "BEVEL", width=0.0012, segments=2)
    parts += [neck, head, plug]
    # the lever (spoon) hugs the body on the +x side from the fuze down past the equator
    bm = bmesh.new()
    path = [(0.0086, H + 0.0145), (0.0125, H + 0.0150), (0.0170, H + 0.0110), (0.0210, H + 0.004)]
    for k in range(1, 9):
        phi = math.radians(38 + k * 9.5)
        path.append(((R + 0.0028) * math.sin(phi), (H + 0.0028) * math.cos(phi)))
    half_w, thick = 0.0045, 0.0011
    rows = []
    for k, (x, z) in enumerate(path):
        w = half_w * (1.0 if k < len(path) - 3 else 0.8 - 0.1 * (k - len(path) + 3))
        rows.append([bm.verts.new((x - thick, -w, z)), bm.verts.new((x - thick, w, z)),
                     bm.verts.new((x + thick, w, z + thick * 0.4)), bm.verts.new((x + thick, -w, z + thick * 0.4))])
    for k in range(len(rows) - 1):
        for i in range(4):
            bm.faces.new([rows[k][i], rows[k][(i + 1) % 4], rows[k + 1][(i + 1) % 4], rows[k + 1][i]])
    bm.faces.new(rows[0][::-1])
    bm.faces.new(rows[-1])
    lever = kit.mesh_object("Grenade_Lever", bm, [steel], smooth_angle=35)
    kit.fix_normals(lever)
    kit.add_modifier(lever, "BEVEL", width=0.0004, segments=1)
    parts.append(lever)
    # the pin through the fuze and its pull ring standing out on the -x side
    pin = kit.primitive("cylinder", "Grenade_Pin", [steel], vertices=8, radius=0.0012, depth=0.021)
    pin.rotation_euler = (0.0, math.pi / 2, 0.0)
    pin.location = (-0.004, 0.0, H + 0.011)
    ring = kit.primitive("torus", "Grenade_Ring", [steel], major_radius=0.0095, minor_radius=0.0015,
                         major_segments=24, minor_segments=6)
    ring.rotation_euler = (math.radians(90), 0.0, math.radians(12))
    ring.location = (-0.0225, -0.0015, H + 0.006)
    parts += [pin, ring]
    mesh = kit.join(parts, "Grenade_Mesh")
    kit.centre_on_bounds([mesh])
    return [mesh]


# ---------------------------------------------------------------- cola cans
def cola_can(tex, variant):
    label = kit.material("Cola label %d" % variant, "#ffffff", roughness=0.28, metallic=0.35,
                         image=tex["cola%d" % variant])
    alu = kit.material("Can aluminium", "#c4c8cd", roughness=0.3, metallic=0.7)
    alu_dark = kit.material("Can mouth", "#4a4d52", roughness=0.5, metallic=0.4)
    zb, zt = -0.049, 0.043  # the printed band
    profile = [
        (0.0, -0.0545), (0.012, -0.0560), (0.0205, -0.0592), (0.0245, -0.0610), (0.0275, -0.0600),
        (0.0310, -0.0570), (0.0328, -0.0525), (0.0330, zb), (0.0330, zt), (0.0322, 0.0480),
        (0.0292, 0.0540), (0.0268, 0.0580), (0.0272, 0.0602), (0.0264, 0.0612), (0.0250, 0.0604),
        (0.0244, 0.0578), (0.0, 0.0574),
    ]

    def band_v(k):
        z = profile[k][1]
        return min(1.0, max(0.0, (z - zb) / (zt - zb)))

    def mat_of(z):
        return 0 if zb - 1e-5 < z < zt + 1e-5 else 1

    body = kit.lathe("Cola_Can_Body", profile, 40, [label, alu], material_fn=mat_of, uv_v=band_v,
                     smooth_angle=40)
    # the ring-pull tab and the scored mouth on the lid
    mouth = kit.primitive("cylinder", "Cola_Can_Mouth", [alu_dark], vertices=16, radius=1.0, depth=1.0)
    mouth.scale = (0.0065, 0.0048, 0.0006)
    mouth.location = (0.0125, 0.0, 0.0578)
    tab = kit.primitive("cube", "Cola_Can_Tab", [alu], size=1.0)
    tab.scale = (0.0165, 0.0085, 0.0012)
    tab.location = (0.0020, 0.0, 0.0588)
    kit.add_modifier(tab, "BEVEL", width=0.0032, segments=3)
    rivet = kit.primitive("cylinder", "Cola_Can_Rivet", [alu], vertices=10, radius=0.0022, depth=0.0016)
    rivet.location = (0.0045, 0.0, 0.0584)
    mesh = kit.join([body, mouth, tab, rivet], "Cola_Can_Mesh")
    # turn the wordmark toward the viewer of the statistics preview
    mesh.data.transform(Matrix.Rotation(math.radians(-10), 4, "Z"))
    kit.centre_on_bounds([mesh])
    return [mesh]


# ---------------------------------------------------------------- paper ball
def paper_ball(tex):
    paper = kit.material("Ruled paper", "#ffffff", roughness=0.85, image=tex["paper"])
    obj = kit.primitive("ico_sphere", "Paper_Ball_Mesh", [paper], subdivisions=4, radius=0.036)
    me = obj.data
    rng = random.Random(3)
    seeds = [Vector((rng.uniform(-9, 9), rng.uniform(-9, 9), rng.uniform(-9, 9))) for _ in range(2)]
    for v in me.vertices:
        d = v.co.normalized()
        # crumpled sheets: flat facets meeting in sharp ridges where the cells of a cellular noise
        # meet (F2 - F1 is small there), with fine wrinkles on top
        dist, _ = noise.voronoi(d * 2.6 + seeds[0], distance_metric="DISTANCE", exponent=2.5)
        ridge = min(1.0, (dist[1] - dist[0]) * 2.2)
        crinkle = noise.noise(d * 8.0 + seeds[1])
        squash = 1.0 + 0.06 * d.x - 0.05 * d.z * d.z
        v.co = d * 0.036 * squash * (1.06 - 0.17 * ridge + 0.035 * crinkle)
    me.use_auto_smooth = True
    me.auto_smooth_angle = math.radians(20)
    bpy.ops.object.select_all(action="DESELECT")
    bpy.context.view_layer.objects.active = obj
    obj.select_set(True)
    bpy.ops.object.mode_set(mode="EDIT")
    bpy.ops.mesh.select_all(action="SELECT")
    bpy.ops.uv.cube_project(cube_size=0.06)
    bpy.ops.object.mode_set(mode="OBJECT")
    kit.centre_on_bounds([obj])
    return [obj]


# ---------------------------------------------------------------- cat-food pouch
def pouch(tex, nu, nv, image_key, name):
    print_m = kit.material(name + " print", "#ffffff", roughness=0.24, image=tex[image_key])
    W, Hh = 0.052, 0.072  # half width, half height
    seal = 0.86  # above this the pouch is the flat top seal

    def thickness(u, v):
        # full at the bottom gusset, thinning upward, flat along the side seals and the top seal
        side = max(0.0, 1.0 - u * u) ** 0.55
        lift = (1.0 - smoothstep(0.74, seal, v)) * (1.0 - 0.3 * v)
        return 0.0008 + 0.0215 * side * lift

    bm = bmesh.new()
    uvl = bm.loops.layers.uv.new("UVMap")
    grid = {}
    for sgn in (-1, 1):  # front faces -y (the game's +z), the back +y
        for j in range(nv + 1):
            v = j / nv
            for i in range(nu + 1):
                u = -1.0 + 2.0 * i / nu
                x = u * W * (1.0 + 0.05 * (1.0 - v))
                z = -Hh + 2 * Hh * v
                grid[(sgn, i, j)] = bm.verts.new((x, sgn * thickness(u, v), z))
    for sgn in (-1, 1):
        for j in range(nv):
            for i in range(nu):
                keys = [(i, j), (i + 1, j), (i + 1, j + 1), (i, j + 1)]
                if sgn > 0:
                    keys = [keys[1], keys[0], keys[3], keys[2]]
                f = bm.faces.new([grid[(sgn,) + k] for k in keys])
                for loop, (ki, kj) in zip(f.loops, keys):
                    uu = ki / nu if sgn < 0 else 1.0 - ki / nu  # the back reads the right way round
                    loop[uvl].uv = (uu * 0.5 + (0.0 if sgn < 0 else 0.5), kj / nv)
    # close the rim: the bottom gusset and the seams along the sides and the top
    rim = [(i, 0) for i in range(nu + 1)] + [(nu, j) for j in range(1, nv + 1)] + \
          [(i, nv) for i in range(nu - 1, -1, -1)] + [(0, j) for j in range(nv - 1, 0, -1)]
    for k in range(len(rim)):
        p, q = rim[k], rim[(k + 1) % len(rim)]
        f = bm.faces.new([grid[(-1,) + p], grid[(-1,) + q], grid[(1,) + q], grid[(1,) + p]])
        for loop in f.loops:
            loop[uvl].uv = (0.002, 0.01)  # the bottom of the print is a plain violet
    bm.normal_update()
    obj = kit.mesh_object(name + "_Mesh", bm, [print_m], smooth_angle=70)
    kit.fix_normals(obj)
    kit.centre_on_bounds([obj])
    return [obj]


MODELS = {
    "pen_cap": pen_cap,
    "coin": coin,
    "apple_core": apple_core,
    "grenade": grenade,
    "coke_can_1": lambda t: cola_can(t, 1),
    "coke_can_2": lambda t: cola_can(t, 2),
    "coke_can_3": lambda t: cola_can(t, 3),
    "paper_ball": paper_ball,
    "purina_one": lambda t: pouch(t, 14, 18, "pouch", "Purina_One"),
    "purina_one_android": lambda t: pouch(t, 8, 10, "pouch_small", "Purina_One_Android"),
}

ROOT_NAMES = {
    "pen_cap": "Pen_Cap", "coin": "Coin", "apple_core": "Apple_Core", "grenade": "Grenade",
    "coke_can_1": "Coke_Can_1", "coke_can_2": "Coke_Can_2", "coke_can_3": "Coke_Can_3",
    "paper_ball": "Paper_Ball", "purina_one": "Purina_One", "purina_one_android": "Purina_One_Android",
}


def main():
    args = kit.script_args()
    out_dir = args[0] if args else "assets"
    names = args[1:] or list(MODELS)
    with tempfile.TemporaryDirectory() as tmp:
        tex = litter_textures.make_all(tmp)
        for name in names:
            kit.reset_scene()
            meshes = MODELS[name](tex)
            root = kit.make_root(ROOT_NAMES[name], meshes)
            path = os.path.join(out_dir, name + ".glb")
            kit.export_glb(path, root)
            print("MODEL %s radius %.4f triangles %d bytes %d" % (
                name, kit.game_radius(root, SCALES.get(name, 1.3)), kit.triangle_count(root),
                os.path.getsize(path)))


main()
