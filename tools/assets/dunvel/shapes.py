# Dunvel's body, clothes and the collar's stretch, as plain numpy geometry in the game's frame
# (x to his left, y up, z toward his face). dunvel.py turns these into Blender meshes.
#
# Everything round the torso is built in "columns": vertical half-planes through the neck axis (x = 0,
# z = 0) at an angle phi measured from his back (-z) toward +x. A column's profile is found by casting
# rays in that half-plane against a smooth signed-distance body, so every vertex of a column lies in its
# half-plane. The bake tool relies on that for the shirt: the highest vertex of each column is the
# collar's fold (the outer edge the player grabs) and the one nearest the neck axis is the body side
# of the opening.
import math

import numpy as np

TAU = 2.0 * math.pi


def smoothstep(e0, e1, x):
    t = np.clip((np.asarray(x, dtype=float) - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


# ---- the body as a signed distance field ----------------------------------------------------------
def sd_ellipsoid(p, c, r):
    q = (p - np.asarray(c)) / np.asarray(r)
    k0 = np.linalg.norm(q, axis=-1)
    k1 = np.linalg.norm(q / np.asarray(r), axis=-1)
    return k0 * (k0 - 1.0) / np.maximum(k1, 1e-9)


def sd_capsule(p, a, b, r, scale=(1.0, 1.0, 1.0)):
    s = np.asarray(scale)
    p = p / s
    a = np.asarray(a) / s
    b = np.asarray(b) / s
    pa = p - a
    ba = b - a
    h = np.clip((pa @ ba) / (ba @ ba), 0.0, 1.0)
    return np.linalg.norm(pa - h[..., None] * ba, axis=-1) * s.min() - r


def smin(a, b, k):
    h = np.clip(0.5 + 0.5 * (b - a) / k, 0.0, 1.0)
    return b * (1.0 - h) + a * h - k * h * (1.0 - h)


NECK_SCALE = (1.16, 1.0, 1.0)   # the neck is wider than deep: about 0.18 x 0.155


def body_sdf(p):
    d = sd_ellipsoid(p, (0.0, 1.72, 0.0), (0.385, 0.56, 0.235))
    d = smin(d, sd_ellipsoid(p, (0.0, 2.16, 0.005), (0.425, 0.34, 0.25)), 0.10)
    d = smin(d, sd_capsule(p, (-0.33, 2.355, -0.01), (0.33, 2.355, -0.01), 0.12), 0.10)
    d = smin(d, sd_capsule(p, (0.0, 2.30, 0.0), (0.0, 3.05, 0.025), 0.155, NECK_SCALE), 0.085)
    return d


# ---- columns ----------------------------------------------------------------------------------
COLUMNS = 64                      # round the torso; column 0 is the middle of his back
RAY_ORIGIN_Y = 2.15
HEM_Y = 1.42


def column_angles():
    return np.arange(COLUMNS) * TAU / COLUMNS


def to_world(phi, rho, y):
    """Column coordinates (angle, distance from the neck axis, height) to model space."""
    phi = np.asarray(phi, dtype=float)
    return np.stack([rho * np.sin(phi), np.broadcast_to(y, np.shape(rho)), -rho * np.cos(phi)], axis=-1)


def cast_profiles(levels, rays=320, steps=420, reach=1.6):
    """For every column, the surface at each SDF level as a dense (rho, y) polyline ordered bottom to top."""
    phis = column_angles()
    psi = np.radians(np.linspace(-80.0, 86.0, rays))
    s = np.linspace(0.0, reach, steps)
    dirs = np.stack([np.cos(psi), np.sin(psi)], axis=-1)                       # (rays, 2) in (rho, y)
    out = {lv: [] for lv in levels}
    for phi in phis:
        rho_y = dirs[None, :, :] * s[:, None, None] + np.array([0.0, RAY_ORIGIN_Y])
        pts = to_world(phi, rho_y[..., 0], rho_y[..., 1])
        d = body_sdf(pts.reshape(-1, 3)).reshape(steps, rays)
        for lv in levels:
            inside = d < lv
            # First step along each ray that leaves the level set.
            first = np.argmax(~inside, axis=0)
            lo = s[np.maximum(first - 1, 0)]
            hi = s[first]
            for _ in range(24):
                mid = 0.5 * (lo + hi)
                q = dirs * mid[:, None] + np.array([0.0, RAY_ORIGIN_Y])
                dm = body_sdf(to_world(phi, q[:, 0], q[:, 1]))
                lo = np.where(dm < lv, mid, lo)
                hi = np.where(dm < lv, hi, mid)
            r = 0.5 * (lo + hi)
            out[lv].append(dirs * r[:, None] + np.array([0.0, RAY_ORIGIN_Y]))
    return out


def clip_profile(prof, y_lo, y_hi):
    """The part of a bottom-to-top polyline from its first point above y_lo to its first point at y_hi."""
    pts = []
    for k in range(len(prof) - 1):
        a, b = prof[k], prof[k + 1]
        if b[1] < y_lo:
            continue
        if not pts:
            if a[1] < y_lo:
                t = (y_lo - a[1]) / (b[1] - a[1])
                pts.append(a + (b - a) * t)
            else:
                pts.append(a)
        if b[1] >= y_hi:
            t = (y_hi - a[1]) / (b[1] - a[1])
            pts.append(a + (b - a) * t)
            return np.array(pts)
        pts.append(b)
    return np.array(pts)


def resample(poly, count, bias=1.0):
    """`count` points along a polyline by arc length; bias > 1 packs them toward its end."""
    seg = np.linalg.norm(np.diff(poly, axis=0), axis=1)
    acc = np.concatenate([[0.0], np.cumsum(seg)])
    u = np.linspace(0.0, 1.0, count)
    f = 1.0 - (1.0 - u) ** bias
    target = f * acc[-1]
    return np.stack([np.interp(target, acc, poly[:, 0]), np.interp(target, acc, poly[:, 1])], axis=-1), acc[-1]


def offset_polyline(poly, amount):
    """Moves a (rho, y) polyline along its normal (tangent turned clockwise: outward for a profile going up)."""
    t = np.gradient(poly, axis=0)
    t /= np.linalg.norm(t, axis=1, keepdims=True)
    n = np.stack([t[:, 1], -t[:, 0]], axis=-1)
    return poly + n * amount


def onto_body(p, iterations=4):
    """Each point carried along the body's distance gradient onto the skin. The stretch is worked out
    there, so every layer of cloth over one spot of skin moves alike and the layers never cross."""
    p = np.array(p, dtype=float)
    h = 1e-4
    for _ in range(iterations):
        d = body_sdf(p)
        g = np.stack([(body_sdf(p + e) - body_sdf(p - e)) / (2 * h) for e in np.eye(3) * h], axis=-1)
        g /= np.maximum(np.linalg.norm(g, axis=1, keepdims=True), 1e-9)
        p -= g * d[:, None]
    return p


# ---- the collar's stretch ---------------------------------------------------------------------
# Offsets per unit of blend weight, as functions of the rest position (taken on the skin below it).
# Pull_Back_Down takes the back of the collar back through the fall plane and down and balloons it into
# a wide loop; the vest's back cloth follows, less and less toward his waist. Pull_Right slides the
# loop toward +x (screen left).
# Every ramp is gentle enough that at the full 1.45 no cloth is pushed past its neighbour: the sideways
# spread rises over the same height as the pull, and the edge of the moving panel fades over a wide band.
PULL_BACK = 0.68
PULL_DOWN = 0.27
PULL_SPREAD = 0.70
SIDE_SHIFT = 0.30
REACH_ANGLE = math.radians(110.0)


def _column_coords(p):
    phi = np.arctan2(p[:, 0], -p[:, 2])
    return phi, p[:, 1]


def _angular(phi):
    return 0.5 * (1.0 + np.cos(np.pi * np.clip(np.abs(phi) / REACH_ANGLE, 0.0, 1.0)))


def _side_falloff(p):
    # The shoulders and arm holes stay where they are; only the back panel and the collar move.
    return 1.0 - smoothstep(0.25, 0.62, np.abs(p[:, 0]))


def pull_back_down(p):
    phi, y = _column_coords(p)
    a = _angular(phi) * _side_falloff(p)
    vz = smoothstep(1.55, 2.64, y)
    spread = np.sin(phi) * _angular(phi)
    d = np.zeros_like(p)
    d[:, 2] = -PULL_BACK * a * vz
    d[:, 1] = -PULL_DOWN * a * vz
    d[:, 0] = PULL_SPREAD * spread * vz * _side_falloff(p)
    return d


def pull_right(p):
    phi, y = _column_coords(p)
    # The slide is held to the back: toward the shoulders it would push the neck's cloth over theirs.
    a = _angular(phi) ** 2 * _side_falloff(p)
    d = np.zeros_like(p)
    d[:, 0] = SIDE_SHIFT * a * smoothstep(1.55, 2.62, y)
    return d


def pull_left(p):
    mirrored = p * np.array([-1.0, 1.0, 1.0])
    return pull_right(mirrored) * np.array([-1.0, 1.0, 1.0])


# ---- the shape keys ---------------------------------------------------------------------------
FULL_STRETCH = 1.45   # the furthest the game ever drives a shape: the elastic limit of the collar


def _skin_normal(s):
    h = 1e-4
    g = np.stack([(body_sdf(s + e) - body_sdf(s - e)) / (2 * h) for e in np.eye(3) * h], axis=-1)
    return g / np.maximum(np.linalg.norm(g, axis=1, keepdims=True), 1e-9)


def _turned_normal(field, s, n, weight):
    """The skin's normal at s once `field` has moved the skin by `weight` times its offsets."""
    helper = np.where(np.abs(n[:, 1:2]) < 0.9, [[0.0, 1.0, 0.0]], [[1.0, 0.0, 0.0]])
    t1 = np.cross(helper, n)
    t1 /= np.linalg.norm(t1, axis=1, keepdims=True)
    t2 = np.cross(n, t1)
    h = 1e-3
    moved = [(t + weight * (field(s + t * h) - field(s - t * h)) / (2 * h)) for t in (t1, t2)]
    m = np.cross(moved[0], moved[1])
    return m / np.maximum(np.linalg.norm(m, axis=1, keepdims=True), 1e-12)


def shape_deltas(p):
    """The offsets of the three shape keys for cloth vertices p (rest positions, game frame).

    The skin under each vertex moves by the stretch fields; the vertex keeps its height over the skin
    but along the skin's turned normal, so the lining, the knit and the shirt under it stay stacked in
    their order however steeply the stretched cloth tilts. Shape keys blend linearly, so the turn is
    set for the full stretch and is a little short of it in between, which the thin layers never show."""
    p = np.asarray(p, dtype=float)
    s = onto_body(p)
    n = _skin_normal(s)
    height = np.sum((p - s) * n, axis=1)[:, None]
    w = FULL_STRETCH
    pulled = _turned_normal(pull_back_down, s, n, w)
    out = {"Pull_Back_Down": pull_back_down(s) + height * (pulled - n) / w}
    for name, side in (("Pull_Right", pull_right), ("Pull_Left", pull_left)):
        both = _turned_normal(lambda q, side=side: pull_back_down(q) + side(q), s, n, w)
        # The sideways shapes only ever come on top of at least as much pull.
        out[name] = side(s) + height * (both - pulled) / w
    return out
