# The grenade's explosion clip: a cartoon blast drawn frame by frame with numpy and encoded with
# ffmpeg as Ogg Theora (432 x 756, portrait) with a Vorbis boom.
#   python3 tools/assets/explosion.py <assets dir>
# A white flash, a cel-shaded fireball that swells past the frame's edges, a shock ring, tumbling
# debris and sparks; the fire cools into smoke that rolls upward and thins out, ending on dark.
import os
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sounds  # noqa: E402

W, H, FPS, SECONDS = 432, 756, 30, 3.2
CX, CY = W * 0.5, H * 0.56  # the blast centre, a little below the middle
DARK = np.array([14, 10, 9], float)

yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)


def ease_out(t):
    t = np.clip(t, 0.0, 1.0)
    return 1.0 - (1.0 - t) ** 3


def smooth(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


def mix(a, b, t):
    return a + (b - a) * t


class Blast:
    def __init__(self, seed=21):
        rng = np.random.default_rng(seed)
        n = 26
        self.ang = rng.uniform(0, 2 * np.pi, n)
        self.dist = rng.uniform(0.15, 1.0, n) ** 0.7
        self.size = rng.uniform(0.45, 1.0, n)
        self.rise = rng.uniform(0.6, 1.4, n)
        self.delay = rng.uniform(0.0, 0.12, n)
        m = 34
        self.d_ang = rng.uniform(0, 2 * np.pi, m)
        self.d_speed = rng.uniform(380, 900, m)
        self.d_size = rng.uniform(5, 15, m)
        self.d_spin = rng.uniform(-14, 14, m)
        self.d_shape = rng.uniform(0.35, 0.8, m)
        k = 60
        self.s_ang = rng.uniform(0, 2 * np.pi, k)
        self.s_speed = rng.uniform(300, 1100, k)
        self.s_life = rng.uniform(0.35, 0.9, k)

    def puff_field(self, t):
        """Smooth union of the fireball's puffs (> 0 inside, rising toward the hot core), the ripple
        that makes its edges lick, and the puffs as a height map of domes."""
        field = np.full((H, W), -1.0, np.float32)
        height = np.zeros((H, W), np.float32)  # the billows as domes, in pixels, for shading
        grow = ease_out((t - 0.03) / 0.75)
        for a, d, s, r, dl in zip(self.ang, self.dist, self.size, self.rise, self.delay):
            g = ease_out((t - 0.03 - dl) / 0.7)
            if g <= 0:
                continue
            reach = 330 * d * g
            px = CX + np.cos(a) * reach
            py = CY + np.sin(a) * reach * 0.9 - r * 140 * max(0.0, t - 0.5) ** 1.3
            rad = (60 + 190 * s) * g * (1.0 + 0.25 * max(0.0, t - 0.9))
            dd = np.sqrt((xx - px) ** 2 + (yy - py) ** 2) / max(rad, 1.0)
            field = np.maximum(field, 1.0 - dd)
            height = np.maximum(height, np.sqrt(np.clip(1.0 - dd * dd, 0.0, 1.0)) * rad)
        core = 1.0 - np.sqrt((xx - CX) ** 2 + ((yy - CY) * 0.95) ** 2) / max(1.0, 300 * grow)
        field = np.maximum(field, core)
        # rolling flame edges: a slow interference of waves makes the bands lick in and out
        wobble = np.sin(xx / 23.0 + t * 4.0) * np.sin(yy / 19.0 - t * 3.0) + 0.6 * np.sin((xx + yy) / 11.0 - t * 6.0)
        # fire licks; smoke rolls in rounder billows
        return field, (0.045 - 0.025 * smooth(0.6, 1.6, t)) * wobble, height

    def frame(self, t):
        img = np.empty((H, W, 3), np.float32)
        # the sky behind: a hot glow that fades to dark
        glow = np.exp(-((xx - CX) ** 2 + (yy - CY) ** 2) / (2 * 260.0 ** 2))
        heat_bg = 1.0 - smooth(0.4, 2.6, t)
        bg = DARK + np.array([120, 42, 18], float) * heat_bg
        img[:] = bg + (np.array([90, 40, 12], float) * heat_bg)[None, None, :] * glow[..., None]
        # the fireball cools from yellow to orange to smoke, and thins out at the end
        base, ripple, height = self.puff_field(t)
        f = base + ripple
        cool = smooth(0.55, 1.9, t)
        thin = smooth(1.6, 3.0, t) * 1.05
        inside = f > thin
        hot_y = np.array([255, 236, 150], float)
        hot_o = np.array([255, 150, 40], float)
        hot_r = np.array([214, 62, 26], float)
        smoke_l = np.array([126, 114, 108], float)
        smoke_d = np.array([66, 58, 56], float)
        band = f - thin
        colour = np.where((band > 0.62)[..., None], mix(hot_y, smoke_l, cool),
                          np.where((band > 0.3)[..., None], mix(hot_o, smoke_l * 0.92, cool),
                                   mix(hot_r, smoke_d, cool)))
        # cel shading: each billow lit from the top left, one step lighter or darker
        gy, gx = np.gradient(height)
        lit = (-gx * -0.5 + -gy * -0.6 + 0.62) / np.sqrt(gx * gx + gy * gy + 1.0)
        shade = 1.0 + np.where(lit > 0.8, 0.12, 0.0) - np.where(lit < 0.3, 0.14, 0.0)
        shade = (shade * (1.0 + 0.18 * cool * np.clip((CY - yy) / H, -1, 1)))[..., None]
        fade = 1.0 - smooth(2.5, 3.1, t)
        colour = colour * shade * fade + DARK * (1 - fade)
        edge = inside & (band < 0.035)
        outline = mix(np.array([90, 24, 10], float), np.array([30, 24, 22], float), cool)
        img = np.where(inside[..., None], colour, img)
        img = np.where(edge[..., None], outline * fade + DARK * (1 - fade), img)
        # the shock ring
        if t < 0.55:
            rr = 40 + 900 * ease_out(t / 0.55)
            ring = np.abs(np.sqrt((xx - CX) ** 2 + (yy - CY) ** 2) - rr)
            a = np.clip(1.0 - ring / 14.0, 0, 1) * (1.0 - t / 0.55)
            img = mix(img, np.array([255, 246, 220], float), a[..., None] * 0.8)
        self.debris(img, t)
        self.sparks(img, t)
        # the flash: white, then yellow, gone after a fifth of a second
        flash = 1.0 - smooth(0.0, 0.2, t)
        if flash > 0:
            img = mix(img, np.array([255, 252, 235], float), flash)
        return np.clip(img, 0, 255).astype(np.uint8)

    def debris(self, img, t):
        if t < 0.06:
            return
        tt = t - 0.06
        fade = 1.0 - smooth(2.5, 3.1, t)
        for a, sp, sz, spin, shp in zip(self.d_ang, self.d_speed, self.d_size, self.d_spin, self.d_shape):
            px = CX + np.cos(a) * sp * tt
            py = CY + np.sin(a) * sp * tt * 0.8 + 420 * tt * tt
            if not (-40 < px < W + 40 and -40 < py < H + 40):
                continue
            x0, x1 = int(max(0, px - sz * 2)), int(min(W, px + sz * 2))
            y0, y1 = int(max(0, py - sz * 2)), int(min(H, py + sz * 2))
            if x0 >= x1 or y0 >= y1:
                continue
            lx, ly = xx[y0:y1, x0:x1] - px, yy[y0:y1, x0:x1] - py
            c, s = np.cos(spin * tt), np.sin(spin * tt)
            u, v = c * lx + s * ly, -s * lx + c * ly
            shard = (np.abs(u) / sz + np.abs(v) / (sz * shp)) < 1.0  # a tumbling diamond chip
            rim = (np.abs(u) / sz + np.abs(v) / (sz * shp)) < 1.35
            hot = 1.0 - smooth(0.3, 1.2, tt)
            patch = img[y0:y1, x0:x1]
            patch[rim] = mix(patch[rim], np.array([255, 140, 40], float) * hot + DARK * (1 - hot), 0.85 * fade)
            patch[shard] = mix(patch[shard], np.array([34, 26, 24], float), fade)

    def sparks(self, img, t):
        if t < 0.04:
            return
        tt = t - 0.04
        for a, sp, life in zip(self.s_ang, self.s_speed, self.s_life):
            if tt > life:
                continue
            k = 1.0 - tt / life
            px = CX + np.cos(a) * sp * tt
            py = CY + np.sin(a) * sp * tt + 300 * tt * tt
            x0, x1 = int(max(0, px - 5)), int(min(W, px + 6))
            y0, y1 = int(max(0, py - 5)), int(min(H, py + 6))
            if x0 >= x1 or y0 >= y1:
                continue
            d = np.sqrt((xx[y0:y1, x0:x1] - px) ** 2 + (yy[y0:y1, x0:x1] - py) ** 2)
            a_ = np.clip(1.0 - d / (2.5 + 2 * k), 0, 1)[..., None] * k
            img[y0:y1, x0:x1] = mix(img[y0:y1, x0:x1], np.array([255, 230, 150], float), a_)


def shake(frame, t):
    """The camera jolts for the first moments of the blast."""
    amp = 10.0 * (1.0 - smooth(0.0, 0.45, t))
    dx, dy = int(round(amp * np.sin(t * 91.0))), int(round(amp * np.cos(t * 73.0)))
    return np.roll(np.roll(frame, dy, axis=0), dx, axis=1)


def make(out_path):
    blast = Blast()
    n = int(round(SECONDS * FPS))
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "boom.wav")
        sounds.write_wav(wav, sounds.boom(SECONDS))
        enc = subprocess.Popen(
            ["ffmpeg", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgb24",
             "-s", "%dx%d" % (W, H), "-r", str(FPS), "-i", "-", "-i", wav,
             "-c:v", "libtheora", "-q:v", "6", "-pix_fmt", "yuv420p", "-g", "30",
             "-c:a", "libvorbis", "-q:a", "3", "-ar", "44100", "-ac", "2",
             "-fflags", "+bitexact", "-flags:v", "+bitexact", "-flags:a", "+bitexact",
             "-t", "%.3f" % SECONDS, out_path], stdin=subprocess.PIPE)
        for i in range(n):
            t = i / FPS
            frame = shake(blast.frame(t), t)
            enc.stdin.write(frame.tobytes())
        enc.stdin.close()
        if enc.wait() != 0:
            raise SystemExit("ffmpeg failed to encode the explosion")


if __name__ == "__main__":
    out_dir = sys.argv[1] if len(sys.argv) > 1 else "assets"
    os.makedirs(os.path.join(out_dir, "video"), exist_ok=True)
    make(os.path.join(out_dir, "video", "explosion.ogv"))
