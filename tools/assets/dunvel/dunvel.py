# Dunvel, the schoolboy the player sees from behind: cropped hair, ears, neck, shirt with a turned-down
# collar and short sleeves, a knitted sweater vest, upper arms. Modelled in code and written as glTF.
#
#   blender -b --factory-startup -P tools/assets/dunvel/dunvel.py -- out.glb
#
# The shirt and the vest carry the shape keys "Pull_Left", "Pull_Right" and "Pull_Back_Down" that the
# game drives when the player stretches the collar (see shapes.py for how the cloth moves).
import math
import os
import sys

import bmesh
import bpy
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import shapes as S  # noqa: E402

OUT = sys.argv[sys.argv.index("--") + 1] if "--" in sys.argv else "/tmp/dunvel.glb"


# ---- Blender plumbing ---------------------------------------------------------------------------
def to_blender(p):
    """Game frame (y up, face toward +z) to Blender's (z up, face toward -y); glTF export turns it back."""
    p = np.asarray(p, dtype=float)
    return np.stack([p[..., 0], -p[..., 2], p[..., 1]], axis=-1)


def material(name, color, roughness=0.6, metallic=0.0, image=None):
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    # Single-sided: every surface of his is a closed shell or faces out, even inside the stretched
    # collar, so no back face is ever seen, and a software rasteriser pays for each one it draws.
    m.use_backface_culling = True
    bsdf = m.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (*color, 1.0)
    bsdf.inputs["Roughness"].default_value = roughness
    bsdf.inputs["Metallic"].default_value = metallic
    bsdf.inputs["Specular"].default_value = 0.35
    if image is not None:
        # The picture carries the colour itself, so the exported base colour factor stays white.
        tex = m.node_tree.nodes.new("ShaderNodeTexImage")
        tex.image = image
        m.node_tree.links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    return m


def make_object(name, verts, faces, mats, mat_index=None, uvs=None, smooth=True):
    """verts in the game frame; faces as vertex index lists; uvs one (u, v) per face corner."""
    mesh = bpy.data.meshes.new(name)
    mesh.from_pydata([tuple(v) for v in to_blender(verts)], [], [list(map(int, f)) for f in faces])
    for m in mats:
        mesh.materials.append(m)
    if mat_index is not None:
        mesh.polygons.foreach_set("material_index", [int(i) for i in mat_index])
    if uvs is not None:
        layer = mesh.uv_layers.new(name="UVMap")
        flat = [c for face_uv in uvs for uv in face_uv for c in uv]
        layer.data.foreach_set("uv", flat)
    mesh.polygons.foreach_set("use_smooth", [smooth] * len(mesh.polygons))
    mesh.validate(clean_customdata=False)
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.scene.collection.objects.link(obj)
    return obj


def add_shape_keys(obj):
    """The three stretch shapes, computed from each vertex's rest position."""
    n = len(obj.data.vertices)
    co = np.empty(n * 3)
    obj.data.vertices.foreach_get("co", co)
    b = co.reshape(-1, 3)
    game = np.stack([b[:, 0], b[:, 2], -b[:, 1]], axis=-1)
    deltas = S.shape_deltas(game)
    obj.shape_key_add(name="Basis", from_mix=False)
    for name in ("Pull_Left", "Pull_Right", "Pull_Back_Down"):
        key = obj.shape_key_add(name=name, from_mix=False)
        key.slider_max = 2.0
        moved = to_blender(game + deltas[name])
        key.data.foreach_set("co", moved.reshape(-1))


# ---- mesh builders ------------------------------------------------------------------------------
def grid_faces(rows_first, cols, rows, periodic=True, flip=False):
    """Quads of a (cols x rows) vertex grid numbered rows_first + j * rows + i; outward for column profiles
    that run bottom to top and columns that turn from his back toward +x."""
    faces, corner = [], []
    jmax = cols if periodic else cols - 1
    for j in range(jmax):
        j1 = (j + 1) % cols
        for i in range(rows - 1):
            a = rows_first + j * rows + i
            b = rows_first + j * rows + i + 1
            c = rows_first + j1 * rows + i + 1
            d = rows_first + j1 * rows + i
            f = [a, b, c, d]
            if flip:
                f = f[::-1]
            faces.append(f)
            corner.append((j, i))
    return faces, corner


def column_shell(mid, thickness, vparam, tiles, region_mats):
    """A closed cloth sheet round the torso from per-column (rho, y) mid profiles (cols x rows x 2).
    region_mats(layer, row) gives the material index of a face; layer 0 faces away from the body side of
    the profile, layer 1 toward it."""
    cols, rows = mid.shape[0], mid.shape[1]
    phis = S.column_angles()
    verts, layers = [], []
    for side in (+1.0, -1.0):
        for j in range(cols):
            prof = S.offset_polyline(mid[j], side * thickness * 0.5)
            verts.append(S.to_world(phis[j], prof[:, 0], prof[:, 1]))
    verts = np.concatenate(verts)
    n = cols * rows
    faces, mats, uvs = [], [], []

    def uv(j, i, layer):
        return ((j / cols) * tiles, vparam[i])

    for layer, first in ((0, 0), (1, n)):
        f, corner = grid_faces(first, cols, rows, flip=(layer == 1))
        for face, (j, i) in zip(f, corner):
            faces.append(face)
            mats.append(region_mats(layer, i))
            quad = [(j, i), (j, i + 1), (j + 1, i + 1), (j + 1, i)]
            if layer == 1:
                quad = quad[::-1]
            uvs.append([uv(a, b, layer) for a, b in quad])
    # The two open edges of the sheet are closed by narrow strips.
    for i, flip in ((0, True), (rows - 1, False)):
        for j in range(cols):
            j1 = (j + 1) % cols
            a, b = j * rows + i, j1 * rows + i
            face = [a, b, n + b, n + a]
            if flip:
                face = face[::-1]
            faces.append(face)
            mats.append(region_mats(1, i))
            uvs.append([((j / cols) * tiles, vparam[i])] * 2 + [((j1 / cols) * tiles, vparam[i])] * 2)
    return verts, faces, mats, uvs


def tube(spine, radii, sides, cap_start=False, cap_end=False, ellipse=(1.0, 1.0), twist_ref=(0.0, 0.0, 1.0),
         loop=False):
    """A tube round a polyline spine (points x 3) with a radius per point; outward faces. A loop joins its
    last ring to its first, so a ring-shaped tube has no seam to see into."""
    spine = np.asarray(spine, dtype=float)
    if loop:
        t = np.roll(spine, -1, axis=0) - np.roll(spine, 1, axis=0)
    else:
        t = np.gradient(spine, axis=0)
    t /= np.linalg.norm(t, axis=1, keepdims=True)
    ref = np.asarray(twist_ref, dtype=float)
    verts = []
    for k in range(len(spine)):
        u = np.cross(t[k], ref)
        if np.linalg.norm(u) < 1e-6:
            u = np.cross(t[k], (1.0, 0.0, 0.0))
        u /= np.linalg.norm(u)
        v = np.cross(u, t[k])
        for s in range(sides):
            a = 2.0 * math.pi * s / sides
            verts.append(spine[k] + radii[k] * (math.cos(a) * u * ellipse[0] + math.sin(a) * v * ellipse[1]))
    verts = np.array(verts)
    faces = []
    for k in range(len(spine) if loop else len(spine) - 1):
        k1 = (k + 1) % len(spine)
        for s in range(sides):
            s1 = (s + 1) % sides
            faces.append([k * sides + s, k * sides + s1, k1 * sides + s1, k1 * sides + s])
    # Orientation: make the first face point away from the spine.
    f = faces[0]
    nrm = np.cross(verts[f[1]] - verts[f[0]], verts[f[3]] - verts[f[0]])
    if np.dot(nrm, verts[f[0]] - spine[0]) < 0:
        faces = [x[::-1] for x in faces]
    extra = []
    if cap_start or cap_end:
        for k, on, sign in ((0, cap_start, -1.0), (len(spine) - 1, cap_end, 1.0)):
            if not on:
                continue
            centre = len(verts) + len(extra)
            extra.append(spine[k] + t[k] * sign * radii[k] * 0.35)
            ring = [k * sides + s for s in range(sides)]
            for s in range(sides):
                tri = [ring[s], ring[(s + 1) % sides], centre]
                pa, pb, pc = (np.array(extra[-1]) if i == centre else verts[i] for i in tri)
                if np.dot(np.cross(pb - pa, pc - pa), t[k] * sign) < 0:
                    tri = tri[::-1]
                faces.append(tri)
    if extra:
        verts = np.concatenate([verts, np.array(extra)])
    return verts, faces


def sphere_grid(func, lon, lat):
    """A closed surface over directions from the top pole to the bottom one; func(dirs, theta, lambda)
    gives the points. Faces are oriented later by orient_outward."""
    th = np.linspace(0.0, math.pi, lat + 1)[1:-1]
    lam = np.arange(lon) * 2.0 * math.pi / lon
    T, L = np.meshgrid(th, lam)  # (lon, rings)
    dirs = np.stack([np.sin(T) * np.sin(L), np.cos(T), -np.sin(T) * np.cos(L)], axis=-1)
    rings = len(th)
    pts = func(dirs.reshape(-1, 3), T.reshape(-1), L.reshape(-1))
    poles = func(np.array([[0.0, 1.0, 0.0], [0.0, -1.0, 0.0]]), np.array([0.0, math.pi]), np.array([0.0, 0.0]))
    verts = np.concatenate([pts, poles])
    top, bottom = len(verts) - 2, len(verts) - 1
    faces = []
    for j in range(lon):
        j1 = (j + 1) % lon
        faces.append([top, j1 * rings, j * rings])
        faces.append([bottom, j * rings + rings - 1, j1 * rings + rings - 1])
        for i in range(rings - 1):
            faces.append([j * rings + i, j1 * rings + i, j1 * rings + i + 1, j * rings + i + 1])
    return verts, faces


def orient_outward(verts, faces, centre):
    """Turns every face to point away from `centre` (for shapes that are star-shaped round it)."""
    out = []
    for f in faces:
        p = verts[f]
        n = np.zeros(3)
        for k in range(len(f)):
            a, b = p[k], p[(k + 1) % len(f)]
            n += np.array([(a[1] - b[1]) * (a[2] + b[2]), (a[2] - b[2]) * (a[0] + b[0]), (a[0] - b[0]) * (a[1] + b[1])])
        out.append(f if np.dot(n, p.mean(axis=0) - centre) >= 0 else f[::-1])
    return out


def recalc_normals(obj):
    bm = bmesh.new()
    bm.from_mesh(obj.data)
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    bm.to_mesh(obj.data)
    bm.free()


# ---- textures -----------------------------------------------------------------------------------
def knit_image(color):
    """A tileable stockinette knit in `color`: columns of V stitches, light in the middle of each leg."""
    size = 128
    y, x = np.mgrid[0:size, 0:size] / size
    cols, rows = 4.0, 6.0
    cu = (x * cols) % 1.0
    cv = (y * rows) % 1.0
    side = np.where(cu < 0.5, 1.0, -1.0)
    lu = np.where(cu < 0.5, cu * 2.0, (cu - 0.5) * 2.0)          # 0..1 across one leg
    slant = (cv + side * (lu - 0.5) * 0.55) % 1.0
    leg = np.exp(-((lu - 0.5) / 0.36) ** 2) * np.exp(-((slant - 0.5) / 0.34) ** 2)
    shade = 0.72 + 0.28 * leg
    img = bpy.data.images.new("Vest_Knit", size, size)
    # The picture is stored as sRGB; `color` is linear like every other material colour.
    lin = np.asarray(color)[None, None, :] * shade[..., None]
    srgb = np.where(lin <= 0.0031308, lin * 12.92, 1.055 * np.power(lin, 1 / 2.4) - 0.055)
    rgba = np.concatenate([srgb, np.ones_like(shade)[..., None]], axis=-1)
    img.pixels.foreach_set(rgba[::-1].reshape(-1).astype(np.float32))
    img.pack()
    return img


def hair_image(color):
    """Fine streaks running from the crown to the nape, so the hair is not a plastic shell."""
    w, h = 256, 64
    rng = np.random.default_rng(11)
    cols = rng.random(w)
    for _ in range(3):
        cols = 0.25 * np.roll(cols, 1) + 0.5 * cols + 0.25 * np.roll(cols, -1)
    cols = (cols - cols.min()) / (cols.max() - cols.min())
    v = np.linspace(0.0, 1.0, h)[:, None]
    wave = 0.5 + 0.5 * np.sin((np.arange(w)[None, :] / w) * 2 * np.pi * 24 + v * 3.0)
    shade = 0.78 + 0.22 * (0.7 * cols[None, :] + 0.3 * wave)
    lin = np.asarray(color)[None, None, :] * shade[..., None]
    srgb = np.where(lin <= 0.0031308, lin * 12.92, 1.055 * np.power(lin, 1 / 2.4) - 0.055)
    img = bpy.data.images.new("Hair_Streaks", w, h)
    rgba = np.concatenate([srgb, np.ones_like(shade)[..., None]], axis=-1)
    img.pixels.foreach_set(rgba[::-1].reshape(-1).astype(np.float32))
    img.pack()
    return img


# ---- the character ------------------------------------------------------------------------------
def build():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    skin = material("Skin", (0.86, 0.60, 0.47), 0.55)
    skin_ear = material("Skin_Ear_Inner", (0.82, 0.50, 0.42), 0.6)
    shirt = material("Shirt", (0.86, 0.87, 0.89), 0.72)
    shirt_in = material("Shirt_Lining", (0.42, 0.44, 0.50), 0.8)
    collar_in = material("Collar_Lining", (0.27, 0.29, 0.35), 0.85)
    vest_mat = material("Vest_Knit_Navy", (1.0, 1.0, 1.0), 0.9, image=knit_image((0.040, 0.058, 0.150)))
    vest_in = material("Vest_Lining", (0.030, 0.040, 0.095), 0.95)
    rib = material("Vest_Rib", (0.032, 0.045, 0.118), 0.9)
    hair = material("Hair_Dark_Brown", (0.052, 0.029, 0.017), 0.45)
    hair_cap = material("Hair_Dark_Brown_Streaked", (1.0, 1.0, 1.0), 0.45, image=hair_image((0.06, 0.034, 0.02)))
    face_mats = dict(
        eye_white=material("Eye_White", (0.84, 0.83, 0.80), 0.3),
        iris=material("Eye_Iris", (0.20, 0.105, 0.045), 0.25),
        pupil=material("Eye_Pupil", (0.018, 0.012, 0.010), 0.2),
        glint=material("Eye_Glint", (0.90, 0.90, 0.88), 0.2),
        lash=material("Eye_Lash", (0.030, 0.017, 0.011), 0.6),
        lip=material("Mouth", (0.25, 0.07, 0.055), 0.5),
    )

    phis = S.column_angles()
    back = lambda phi: 0.5 * (1.0 + np.cos(phi))  # 1 at his back, 0 at his front

    profiles = S.cast_profiles([0.0, 0.014, 0.038])

    # Body skin: the torso under the clothes, up the neck into the head.
    body_rows = 20
    body = []
    for j in range(S.COLUMNS):
        prof = S.clip_profile(profiles[0.0][j], S.HEM_Y, 3.05)
        pts, _ = S.resample(prof, body_rows, 1.3)
        body.append(S.to_world(phis[j], pts[:, 0], pts[:, 1]))
    body = np.concatenate(body)
    faces, corner = grid_faces(0, S.COLUMNS, body_rows)
    # The torso under the shirt is never seen, even down inside the collar at full stretch (the skin
    # there shows down to about 2.13 across his back): only the skin above a line well below that stays.
    # In front the shirt's neckline hides everything under 2.545.
    def hidden(face, j):
        front = abs(math.remainder(phis[j], 2 * math.pi)) > math.radians(120.0)
        return body[face][:, 1].max() < (2.40 if front else 1.95)
    faces = [f for f, (j, _) in zip(faces, corner) if not hidden(f, j)]
    used = sorted({i for f in faces for i in f})
    index = {old: new for new, old in enumerate(used)}
    body = body[used]
    faces = [[index[i] for i in f] for f in faces]
    body_obj = make_object("Dunvel_Body", body, faces, [skin])
    # The back under the shirt is only ever seen down inside the opened collar: shade it as the
    # shadowed inside of a pocket, fading out up the neck.
    shade_by_height(body_obj, body, 2.40, 2.70, 0.42)

    # Shirt: torso up to the neckline, then the collar's stand, the rounded fold and the fall outside.
    torso_rows = 12
    mids, regions = [], None
    for j, phi in enumerate(phis):
        neck_y = 2.545 + 0.06 * back(phi)
        fold_y = 2.655 + 0.075 * back(phi)
        prof = S.clip_profile(profiles[0.014][j], S.HEM_Y, neck_y)
        torso, _ = S.resample(prof, torso_rows, 1.7)
        r0 = torso[-1, 0]
        stand = np.array([[r0 + 0.006 * k / 3.0, neck_y + (fold_y - 0.012 - neck_y) * k / 3.0] for k in (1, 2, 3)])
        centre = np.array([r0 + 0.018, fold_y - 0.012])
        fold = np.array([centre + 0.012 * np.array([math.cos(a), math.sin(a)])
                         for a in np.radians([135.0, 90.0, 45.0, 0.0])])
        fall_edge = np.array([r0 + 0.05, fold_y - 0.095 + 0.012 * (1 - back(phi))])
        start = fold[-1]
        fall = np.array([start + (fall_edge - start) * (k / 4.0) + np.array([0.006 * math.sin(math.pi * k / 4.0), 0.0])
                         for k in range(1, 5)])
        mids.append(np.concatenate([torso, stand, fold, fall]))
    mids = np.array(mids)
    rows = mids.shape[1]
    first_fold = torso_rows + 3
    vparam = np.linspace(0.0, 1.0, rows)

    def shirt_region(layer, i):
        if layer == 0:
            return 0                    # outside of torso and stand; the fold's inside is hidden
        if i < torso_rows - 1:
            return 1                    # inside of the shirt
        if i < first_fold - 1:
            return 2                    # inside of the collar stand, seen when the collar opens
        return 0                        # top of the fold and the outside of the fall

    verts, faces, mats, uvs = column_shell(mids, 0.008, vparam, 8.0, shirt_region)
    # Under the vest's back panel the shirt's outside is never seen, except where the stretched cloth
    # folds over inside the opening: there it takes the shade of the inside, so the fold reads as lining.
    for k, face in enumerate(faces):
        c = verts[face].mean(axis=0)
        if mats[k] == 0 and abs(c[0]) < 0.40 and c[2] < -0.05 and c[1] < 2.52:
            mats[k] = 1
    shirt_obj = make_object("Dunvel_Shirt", verts, faces, [shirt, shirt_in, collar_in], mats, uvs)
    recalc_normals(shirt_obj)

    # Vest: the knit body up to a round back neckline dipping to a V in front, with a ribbed edge.
    vest_rows = 17
    vmids = []
    for j, phi in enumerate(phis):
        top = 2.615 - 0.38 * S.smoothstep(math.radians(95.0), math.radians(180.0), abs(((phi + math.pi) % (2 * math.pi)) - math.pi))
        prof = S.clip_profile(profiles[0.038][j], S.HEM_Y, float(top))
        pts, length = S.resample(prof, vest_rows, 1.2)
        vmids.append(pts)
    vmids = np.array(vmids)
    vv = np.linspace(0.0, 1.0, vest_rows) * 18.0

    def vest_region(layer, i):
        return 0 if layer == 0 else 1

    verts, faces, mats, uvs = column_shell(vmids, 0.016, vv, 24.0, vest_region)
    vest = make_object("Dunvel_Vest", verts, faces, [vest_mat, vest_in, rib], mats, uvs)
    recalc_normals(vest)
    cut_arm_holes(vest, rib)
    # Neck rib: a soft roll along the top edge.
    ring = np.array([S.to_world(phis[j], vmids[j, -1, 0], vmids[j, -1, 1]) for j in range(S.COLUMNS)])
    rv, rf = tube(ring, np.full(len(ring), 0.013), 10, twist_ref=(0.0, 1.0, 0.0), loop=True)
    rib_obj = make_object("Vest_Neck_Rib", rv, rf, [rib])
    join(vest, [rib_obj], material_offset=2)

    # Shirt sleeves and the upper arms inside them.
    arms, sleeves = [], []
    for sx in (1.0, -1.0):
        a = np.array([0.445 * sx, 2.35, -0.005])
        b = np.array([0.575 * sx, 1.50, 0.03])
        spine = np.array([a + (b - a) * t for t in np.linspace(-0.05, 1.0, 20)])
        radii = np.linspace(0.098, 0.084, 20)
        v, f = tube(spine, radii, 22, cap_start=True, cap_end=True, ellipse=(1.0, 0.92))
        arms.append((v, f))
        # The sleeve's rounded cap sits over the shoulder; the layer inside shows at the open end.
        axis_dir = (b - a) / np.linalg.norm(b - a)
        top = a + (b - a) * -0.06
        cap_angles = np.radians([75.0, 60.0, 45.0, 30.0, 15.0])
        sp = np.array([top - axis_dir * 0.138 * 0.8 * math.sin(c) for c in cap_angles] +
                      [a + (b - a) * t for t in np.linspace(-0.06, 0.40, 10)])
        sr = np.concatenate([0.138 * np.cos(cap_angles), np.linspace(0.138, 0.132, 10)])
        v2, f2 = tube(sp, sr, 26, cap_start=True, ellipse=(1.0, 0.92))
        v3, f3 = tube(sp[5:], sr[5:] - 0.008, 26, ellipse=(1.0, 0.92))
        f3 = [x[::-1] for x in f3]
        sleeves.append((v2, f2, v3, f3, (b - a) / np.linalg.norm(b - a)))
    av = np.concatenate([arms[0][0], arms[1][0]])
    af = arms[0][1] + [[i + len(arms[0][0]) for i in f] for f in arms[1][1]]
    make_object("Dunvel_Arms", av, af, [skin])
    sv, sf, sm = [], [], []
    for v2, f2, v3, f3, axis in sleeves:
        base = sum(len(x) for x in sv)
        sv.append(v2)
        sf += [[i + base for i in f] for f in f2]
        sm += [0] * len(f2)
        base += len(v2)
        sv.append(v3)
        sf += [[i + base for i in f] for f in f3]
        sm += [1] * len(f3)
        # Hem of the sleeve: a strip between the two layers at its lower end.
        allv = np.concatenate(sv)
        for s in range(26):
            s1 = (s + 1) % 26
            outer_last, inner_last = 14 * 26, 9 * 26
            face = [base - len(v2) + outer_last + s, base - len(v2) + outer_last + s1, base + inner_last + s1,
                    base + inner_last + s]
            p = allv[face]
            if np.dot(np.cross(p[1] - p[0], p[3] - p[0]), axis) < 0:
                face = face[::-1]
            sf.append(face)
            sm.append(0)
    make_object("Dunvel_Shirt_Sleeves", np.concatenate(sv), sf, [shirt, shirt_in], sm)

    build_head(skin, skin_ear, hair, hair_cap, face_mats)
    return shirt_obj, vest


def shade_by_height(obj, verts, low, high, darkest):
    """Vertex colours that darken the mesh below `high`, down to `darkest` at `low` (linear factors).
    Per-vertex float colours: Blender 3.4's exporter scrambles per-corner byte colours."""
    mesh = obj.data
    layer = mesh.color_attributes.new("Col", "FLOAT_COLOR", "POINT")
    lin = darkest + (1.0 - darkest) * S.smoothstep(low, high, verts[:, 1])
    rgba = np.stack([lin, lin * 0.94, lin * 0.92, np.ones_like(lin)], axis=-1)
    layer.data.foreach_set("color", rgba.reshape(-1).astype(np.float32))


def join(target, others, material_offset=0):
    for o in others:
        for p in o.data.polygons:
            p.material_index += material_offset
    bpy.ops.object.select_all(action="DESELECT")
    for o in others:
        o.select_set(True)
    target.select_set(True)
    bpy.context.view_layer.objects.active = target
    bpy.ops.object.join()


def cut_arm_holes(vest, rib):
    for sx in (1.0, -1.0):
        bpy.ops.mesh.primitive_uv_sphere_add(segments=48, ring_count=32, radius=1.0)
        cutter = bpy.context.active_object
        cutter.data.materials.append(rib)
        c = to_blender(np.array([0.535 * sx, 2.30, -0.0]))
        cutter.location = tuple(c)
        cutter.scale = (0.165, 0.30, 0.235)  # Blender axes: x, depth, height
        for p in cutter.data.polygons:
            p.use_smooth = True
        mod = vest.modifiers.new("arm_hole", "BOOLEAN")
        mod.operation = "DIFFERENCE"
        mod.solver = "EXACT"
        mod.object = cutter
        mod.material_mode = "TRANSFER"
        bpy.context.view_layer.objects.active = vest
        bpy.ops.object.modifier_apply(modifier=mod.name)
        bpy.data.objects.remove(cutter, do_unlink=True)


def merge(parts):
    """One mesh from (verts, faces, material index or one per face) parts."""
    verts, faces, mats, base = [], [], [], 0
    for v, f, m in parts:
        verts.append(np.asarray(v, dtype=float))
        faces += [[i + base for i in face] for face in f]
        mats += list(m) if np.ndim(m) else [m] * len(f)
        base += len(v)
    return np.concatenate(verts), faces, mats


def face_point(head_surface, centre, radii, x, y):
    """The point of the face straight in front of (x, y), found on the head's own surface function."""
    d = np.array([(x - centre[0]) / radii[0], (y - centre[1]) / radii[1], 0.0])
    for _ in range(40):
        d[2] = math.sqrt(max(1e-6, 1.0 - d[0] ** 2 - d[1] ** 2))
        p = head_surface(d[None, :], None, None)[0]
        d[0] += (x - p[0]) / radii[0]
        d[1] += (y - p[1]) / radii[1]
    d[2] = math.sqrt(max(1e-6, 1.0 - d[0] ** 2 - d[1] ** 2))
    return head_surface(d[None, :], None, None)[0]


def face_frame(head_surface, centre, radii, x, y):
    """The face point at (x, y) with the surface's frame there: across (+x), up (+y) and out."""
    h = 0.004
    f = lambda a, b: face_point(head_surface, centre, radii, a, b)
    across = f(x + h, y) - f(x - h, y)
    up = f(x, y + h) - f(x, y - h)
    out = np.cross(across, up)
    out /= np.linalg.norm(out)
    across /= np.linalg.norm(across)
    up = np.cross(out, across)
    return f(x, y), across, up, out


def on_face(head_surface, centre, radii, xy, lift):
    """A stroke laid on the face through the (x, y) points, `lift` out from the skin (one per point)."""
    pts, outs = [], []
    for (x, y), l in zip(xy, lift):
        p, _, _, out = face_frame(head_surface, centre, radii, x, y)
        pts.append(p + out * l)
        outs.append(out)
    return np.array(pts), np.mean(outs, axis=0)


def face_features(head_surface, centre, radii):
    """Nose, mouth and eyebrows on the head: (verts, faces, material) parts; 0 skin, 1 hair, 2 mouth."""
    parts = []
    # A small rounded button of a nose, a touch fuller at the tip.
    p, across, up, out = face_frame(head_surface, centre, radii, 0.0, 3.168)
    nc = p - out * 0.012 + up * 0.004
    frame = np.stack([across, up, out], axis=1)

    def nose(d, th, lam):
        q = d * np.array([0.030, 0.041, 0.034])
        q[:, 2] += 0.010 * np.clip(-d[:, 1] + 0.2, 0.0, 1.0) * np.clip(d[:, 2], 0.0, 1.0)
        return q @ frame.T + nc

    v, f = sphere_grid(nose, 16, 12)
    parts.append((v, orient_outward(v, f, nc), 0))
    # A slight confident smile: the corners turn up, his left one a little more.
    xs = np.linspace(-0.068, 0.068, 15)
    t = xs / 0.068
    ys = 3.062 + 0.016 * t ** 2 + 0.005 * t * np.abs(t) - 0.003 * (1.0 - t ** 2)
    spine, out = on_face(head_surface, centre, radii, zip(xs, ys), np.full(len(xs), 0.001))
    rad = 0.0095 * (1.0 - 0.55 * np.abs(t) ** 2.2)
    v, f = tube(spine, rad, 10, cap_start=True, cap_end=True, ellipse=(1.0, 0.55), twist_ref=tuple(out))
    parts.append((v, f, 2))
    # Eyebrows: soft tapered arches, thick at the inner end and lifted a little at the outer one.
    for sx in (1.0, -1.0):
        s = np.linspace(0.0, 1.0, 12)
        xs = sx * (0.058 + 0.135 * s)
        ys = 3.352 + 0.030 * np.sin(math.pi * (0.15 + 0.7 * s)) - 0.010 * s
        spine, out = on_face(head_surface, centre, radii, zip(xs, ys), np.full(len(s), 0.002))
        rad = 0.0165 * (1.0 - 0.55 * s ** 1.4) + 0.002
        v, f = tube(spine, rad, 10, cap_start=True, cap_end=True, ellipse=(1.0, 0.5), twist_ref=tuple(out))
        parts.append((v, f, 1))
    return parts


def eyes(head_surface, centre, radii):
    """Both eyes: a white set into the face with an iris and pupil looking a little toward the viewer,
    a glint of the window light and a dark upper lash line. Materials 0 white, 1 iris, 2 pupil, 3 glint,
    4 lash."""
    parts = []
    size = np.array([0.046, 0.056, 0.024])       # across, up, out
    gaze = np.array([-0.20, 0.05, 1.0])
    gaze /= np.linalg.norm(gaze)
    # Rotation that takes the grid's pole (+y) onto the gaze, so iris and pupil are rings round it.
    axis = np.cross([0.0, 1.0, 0.0], gaze)
    ang = math.acos(float(np.clip(gaze[1], -1.0, 1.0)))
    axis /= np.linalg.norm(axis)
    K = np.array([[0, -axis[2], axis[1]], [axis[2], 0, -axis[0]], [-axis[1], axis[0], 0]])
    turn = np.eye(3) + math.sin(ang) * K + (1 - math.cos(ang)) * K @ K
    for sx in (1.0, -1.0):
        p, across, up, out = face_frame(head_surface, centre, radii, 0.118 * sx, 3.27)
        frame = np.stack([across, up, out], axis=1)
        ec = p - out * 0.009
        dirs = []

        def eyeball(d, th, lam, ec=ec, frame=frame):
            s = d @ turn.T
            dirs.append(d)
            return (s * size) @ frame.T + ec

        v, f = sphere_grid(eyeball, 24, 30)
        d = np.concatenate(dirs)
        f = orient_outward(v, f, ec)
        th = np.degrees(np.array([math.acos(float(np.clip(d[face, 1].mean(), -1, 1))) for face in f]))
        # The back of the eyeball lies deep in the head and is left out.
        keep = th < 115.0
        f = [face for face, k in zip(f, keep) if k]
        th = th[keep]
        parts.append((v, f, np.where(th < 19.0, 2, np.where(th < 41.0, 1, 0))))
        # A relaxed upper lid over the top of the iris: a cap of skin a little proud of the white.
        lid_size = size * np.array([1.05, 1.05, 1.28])
        rim_h = math.cos(math.radians(45.0))         # on a ring of the grid below

        def lid(d, th, lam, ec=ec, frame=frame):
            return (d * lid_size) @ frame.T + ec

        v, f = sphere_grid(lid, 24, 24)
        f = orient_outward(v, f, ec)
        rel = v - ec
        f = [face for face in f
             if (rel[face] @ up).min() > (rim_h - 0.02) * lid_size[1] and (rel[face] @ out).min() > -0.012]
        parts.append((v, f, 5))

        def local(s):
            return (s * size) @ frame.T + ec

        # The glint: the key light comes from the upper left of the picture.
        g_dir = turn @ (np.array([-0.35, 0.85, -0.35]) / np.linalg.norm([-0.35, 0.85, -0.35]))
        gp = local(g_dir) + out * 0.001
        v, f = sphere_grid(lambda d, th, lam, gp=gp: d * 0.0075 + gp, 10, 8)
        parts.append((v, orient_outward(v, f, gp), 3))
        # The lash line runs along the lid's edge, heavier toward the outer corner.
        phis = np.radians(np.linspace(8.0, 172.0, 16))
        r0 = math.sqrt(1.0 - rim_h ** 2)
        rim = np.stack([np.cos(phis) * r0, np.full(len(phis), rim_h), np.sin(phis) * r0], axis=1)
        spine = (rim * lid_size) @ frame.T + ec
        outer = (np.cos(phis) * sx + 1.0) * 0.5            # 1 at the outer corner
        rad = 0.0035 + 0.0045 * np.sin(np.linspace(0.12, 0.95, len(phis)) * math.pi) ** 0.6 * (0.6 + 0.4 * outer)
        v, f = tube(spine, rad, 8, cap_start=True, cap_end=True, twist_ref=tuple(out))
        parts.append((v, f, 4))
    return parts


def build_head(skin, skin_ear, hair, hair_cap, face_mats):
    centre = np.array([0.0, 3.245, -0.015])
    radii = np.array([0.335, 0.355, 0.28])

    def head_surface(d, th, lam):
        r = radii.copy()
        p = d * r
        down = np.clip(-d[:, 1], 0.0, 1.0)
        front = np.clip(d[:, 2], 0.0, 1.0)
        # A narrower jaw and a rounder back of the skull.
        p[:, 0] *= 1.0 - 0.16 * down ** 1.5
        p[:, 2] *= 1.0 + 0.06 * np.clip(-d[:, 2], 0, 1) * (1 - down) - 0.08 * down * (1 - front)
        p[:, 1] *= 1.0 + 0.05 * down * front
        # The back of the skull reaches down toward the nape.
        occ = np.clip(-d[:, 2], 0.0, 1.0) * np.clip(-d[:, 1] + 0.3, 0.0, 1.0)
        p[:, 1] -= 0.085 * occ ** 1.5
        p[:, 2] -= 0.02 * occ
        # Cheeks and a small nose.
        nose = np.exp(-((d[:, 0] / 0.09) ** 2 + ((d[:, 1] + 0.22) / 0.12) ** 2)) * front ** 4
        p += d * (0.035 * nose)[:, None]
        return p + centre

    v, f = sphere_grid(head_surface, 44, 28)
    head = [(v, orient_outward(v, f, centre), 0)]
    head += face_features(head_surface, centre, radii)
    hv, hf, hm = merge(head)
    make_object("Dunvel_Head", hv, hf, [skin, hair, face_mats["lip"]], hm)

    # Ears: small flattened shells on the sides, a darker hollow facing out and forward.
    ear_v, ear_f, ear_m = [], [], []
    for sx in (1.0, -1.0):
        ec = np.array([0.33 * sx, 3.2, -0.025])

        def ear(d, th, lam, sx=sx, ec=ec):
            p = d * np.array([0.034, 0.092, 0.066])
            p[:, 0] += 0.03 * (0.5 + 0.5 * p[:, 1] / 0.092) * sx + 0.012 * (p[:, 2] / 0.066) * sx
            out = d[:, 0] * sx
            p[:, 0] -= 0.018 * np.clip(out, 0, 1) ** 3 * sx * np.exp(-((d[:, 1]) / 0.6) ** 2)
            # Lean the ear back a little.
            a = math.radians(-12.0)
            y, z = p[:, 1].copy(), p[:, 2].copy()
            p[:, 1] = y * math.cos(a) - z * math.sin(a)
            p[:, 2] = y * math.sin(a) + z * math.cos(a)
            return p + ec

        v, f = sphere_grid(ear, 18, 12)
        f = orient_outward(v, f, ec)
        base = sum(len(x) for x in ear_v)
        ear_v.append(v)
        for face in f:
            c = v[face].mean(axis=0)
            ear_m.append(1 if (c[0] - ec[0]) * sx > 0.012 else 0)
            ear_f.append([i + base for i in face])
    make_object("Dunvel_Ears", np.concatenate(ear_v), ear_f, [skin, skin_ear], ear_m)

    # Eyes on the face side, at the height of the eye bar.
    ev, ef, em = merge(eyes(head_surface, centre, radii))
    make_object("Dunvel_Eyes", ev, ef, [face_mats[k] for k in ("eye_white", "iris", "pupil", "glint", "lash")] + [skin], em)

    # Hair: a cropped cap whose edge tucks into the skin along the hairline, and a few chunky strands.
    def hairline(lam):
        lam = (lam + math.pi) % (2 * math.pi) - math.pi          # 0 at his back
        rear = (0.5 * (1.0 + np.cos(lam))) ** 1.3
        th = math.radians(62.0) + math.radians(92.0) * rear
        th -= math.radians(14.0) * np.exp(-(((np.abs(lam) - math.pi / 2) / 0.40) ** 2))
        # A cropped nape ends in short soft points rather than a straight line.
        th += math.radians(5.0) * rear * np.cos(lam * 9.0) ** 2
        return th

    lon, lat = 48, 16
    lam = np.arange(lon) * 2 * math.pi / lon
    cap = []
    for j in range(lon):
        th_max = hairline(lam[j])
        for i in range(1, lat + 1):
            t = i / lat
            th = th_max * t
            d = np.array([[math.sin(th) * math.sin(lam[j]), math.cos(th), -math.sin(th) * math.cos(lam[j])]])
            base = head_surface(d, None, None)[0] - centre
            thick = 0.034 * (1.0 - S.smoothstep(0.80, 1.0, t) ** 0.8) - 0.005 * S.smoothstep(0.92, 1.0, t)
            # Soft clumps: a low ripple across the comb direction.
            clump = 0.006 * math.sin(lam[j] * 11.0 + t * 5.0) * math.sin(t * math.pi) ** 2
            cap.append(centre + base + d[0] * float(thick + clump))
    top_d = np.array([[0.0, 1.0, 0.0]])
    cap.append(head_surface(top_d, None, None)[0] + np.array([0.0, 0.036, 0.0]))
    cap = np.array(cap)
    pole = len(cap) - 1
    faces, uvs = [], []
    for j in range(lon):
        j1 = (j + 1) % lon
        u0, u1 = j / lon * 4.0, (j + 1) / lon * 4.0
        faces.append([pole, j1 * lat, j * lat])
        uvs.append([(0.5 * (u0 + u1), 0.0), (u1, 1.0 / lat), (u0, 1.0 / lat)])
        for i in range(lat - 1):
            faces.append([j * lat + i, j1 * lat + i, j1 * lat + i + 1, j * lat + i + 1])
            uvs.append([(u0, (i + 1) / lat), (u1, (i + 1) / lat), (u1, (i + 2) / lat), (u0, (i + 2) / lat)])
    oriented = orient_outward(cap, faces, centre)
    uvs = [uv if f is g else uv[::-1] for f, g, uv in zip(oriented, faces, uvs)]
    make_object("Dunvel_Hair_Cropped_Silhouette", cap, oriented, [hair_cap], uvs=uvs)

    # Chunky strands: flat clumps lying on the skull, combed back and down toward the nape, each
    # following the curve of the head and ending in a soft point.
    rng = np.random.default_rng(7)
    tufts = []
    spots = [(0, 10), (40, 18), (-40, 18), (110, 16), (-110, 16), (175, 14), (20, 36), (-25, 38), (70, 44),
             (-70, 44), (135, 40), (-135, 40)]
    for lam0, th0 in spots:
        la, th = math.radians(lam0), math.radians(th0)     # lam0 = 0: the middle of his back
        pts, rads = [], []
        length = math.radians(30.0 + 10.0 * rng.random())
        sway = math.radians(rng.uniform(-6.0, 6.0))
        for s in np.linspace(0.0, 1.0, 8):
            t_th = th + length * s
            t_la = la + sway * s + (0.25 * s * math.copysign(1.0, lam0) if abs(lam0) > 80 else 0.0)
            d = np.array([[math.sin(t_th) * math.sin(t_la), math.cos(t_th), -math.sin(t_th) * math.cos(t_la)]])
            surf = head_surface(d, None, None)[0]
            lift = 0.022 + 0.020 * math.sin(math.pi * min(s * 1.2, 1.0)) - 0.006 * s
            pts.append(surf + d[0] * lift)
            rads.append(0.085 * (1.0 - s) ** 0.7 + 0.004)
        centre_dir = np.array([math.sin(th) * math.sin(la), math.cos(th), -math.sin(th) * math.cos(la)])
        tufts.append(tube(np.array(pts), np.array(rads), 9, cap_start=True, cap_end=True,
                          ellipse=(1.0, 0.22), twist_ref=tuple(centre_dir)))
    tv, tf = [], []
    for v, f in tufts:
        base = sum(len(x) for x in tv)
        tv.append(v)
        tf += [[i + base for i in face] for face in f]
    make_object("Dunvel_Hair_Strands", np.concatenate(tv), tf, [hair])


def main():
    shirt, vest = build()
    for obj in (shirt, vest):
        add_shape_keys(obj)
    bpy.ops.export_scene.gltf(
        filepath=OUT, export_format="GLB", export_yup=True, export_apply=False, export_morph=True,
        export_morph_normal=True, export_animations=False, export_extras=False, export_cameras=False,
        export_lights=False, export_materials="EXPORT", export_texcoords=True, export_normals=True)
    tris = sum(sum(len(p.vertices) - 2 for p in o.data.polygons) for o in bpy.data.objects if o.type == "MESH")
    print("DUNVEL_TRIANGLES", tris)


main()
