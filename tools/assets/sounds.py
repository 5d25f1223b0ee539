# The game's sounds, synthesised with numpy and finished with sox, lame and oggenc.
#   python3 tools/assets/sounds.py <assets dir>
# writes <assets dir>/audio/catch.mp3 and <assets dir>/audio/mogged.ogg. `boom()` also gives the
# explosion clip its sound track.
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

RATE = 44100


def write_wav(path, samples):
    """Mono (n,) or stereo (n, 2) floats in -1..1 as 16-bit PCM."""
    data = np.clip(samples, -1.0, 1.0)
    if data.ndim == 1:
        data = data[:, None]
    pcm = (data * 32767.0).round().astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(pcm.shape[1])
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def run(*cmd):
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def times(seconds):
    return np.arange(int(seconds * RATE)) / RATE


def sweep(t, f_of_t):
    """A sine whose frequency follows f_of_t (phase integrated sample by sample)."""
    return np.sin(2 * np.pi * np.cumsum(f_of_t) / RATE)


def normalise(x, peak_db):
    return x * (10 ** (peak_db / 20.0) / max(1e-9, np.abs(x).max()))


def fade_edges(x, fade_in=0.002, fade_out=0.03):
    n_in, n_out = int(fade_in * RATE), int(fade_out * RATE)
    env = np.ones(len(x))
    env[:n_in] = np.linspace(0, 1, n_in)
    env[-n_out:] = np.linspace(1, 0, n_out) ** 2
    return x * (env if x.ndim == 1 else env[:, None])


def catch_sound():
    """A soft plop with a bright, consonant tail. Its peak stays low so eight overlapping plays do not
    clip, and the tail is a plain fifth, so overlaps sound like a chime rather than a clash."""
    t = times(0.30)
    plop_f = 230 + 650 * np.exp(-t / 0.014)
    plop = sweep(t, plop_f) * np.exp(-t / 0.035) * (1 - np.exp(-t / 0.0015))
    thunk = np.sin(2 * np.pi * 150 * t) * np.exp(-t / 0.025) * 0.5
    tail_t = np.maximum(0, t - 0.018)
    gate = (t >= 0.018) * (1 - np.exp(-tail_t / 0.003))
    tail = (np.sin(2 * np.pi * 1318.5 * tail_t) + 0.6 * np.sin(2 * np.pi * 1975.5 * tail_t)
            + 0.15 * np.sin(2 * np.pi * 2637.0 * tail_t)) * np.exp(-tail_t / 0.075) * gate * 0.22
    return fade_edges(normalise(plop + thunk + tail, -9.0), 0.001, 0.04)


def saw(t, f, harmonics=12):
    out = np.zeros_like(t)
    for k in range(1, harmonics + 1):
        out += np.sin(2 * np.pi * f * k * t) / k
    return out


def mogg_sting():
    """A deep hit the instant the eye bar appears: a sub drop, a dark brass stab and a ringing
    tail, about three seconds, closing to silence."""
    dur = 3.0
    t = times(dur)
    rng = np.random.default_rng(11)
    # the impact: a pitched-down kick and a short burst of noise
    kick = sweep(t, 40 + 110 * np.exp(-t / 0.05)) * np.exp(-t / 0.35)
    noise = rng.standard_normal(len(t)) * np.exp(-t / 0.045) * 0.35
    # the bass drop: an 808-style glide from 70 Hz down to 31 Hz over two seconds
    drop = sweep(t, 31 + 39 * np.exp(-t / 0.7)) * np.exp(-t / 1.3) * 0.8
    drop = np.tanh(drop * 1.6) / 1.2
    # the stab: D minor in low brass, slightly detuned voices, swelling off the hit and dying away
    env = (1 - np.exp(-t / 0.012)) * np.exp(-t / 0.9)
    chord = sum(saw(t, f) + saw(t, f * 1.004) for f in (73.42, 110.0, 146.83, 174.61)) * env * 0.09
    # a high metallic ring to make it feel final
    ring = (np.sin(2 * np.pi * 587.3 * t) + 0.5 * np.sin(2 * np.pi * 880.0 * t)) * np.exp(-t / 0.6) * 0.05
    mono = kick + noise + drop + chord + ring
    left = mono + 0.02 * np.roll(chord, 300)
    right = mono + 0.02 * np.roll(chord, 520)
    return fade_edges(normalise(np.stack([left, right], axis=1), -1.5), 0.001, 0.35)


def boom(duration):
    """The explosion: a crack, a deep rumbling boom and debris patter, fading out by the end."""
    t = times(duration)
    rng = np.random.default_rng(5)
    white = rng.standard_normal(len(t))
    # low-passed noise for the rumble (running means make a cheap filter)
    k = 120
    rumble = np.convolve(white, np.ones(k) / k, mode="same") * 9.0
    rumble *= (1 - np.exp(-t / 0.01)) * np.exp(-t / 0.9)
    crack = white * np.exp(-t / 0.03) * 0.8
    thump = sweep(t, 35 + 90 * np.exp(-t / 0.08)) * np.exp(-t / 0.5)
    patter = np.zeros(len(t))
    for _ in range(40):
        start = int(rng.uniform(0.3, duration * 0.8) * RATE)
        n = int(0.03 * RATE)
        seg = rng.standard_normal(n) * np.exp(-np.arange(n) / (0.006 * RATE)) * rng.uniform(0.05, 0.18)
        patter[start:start + n] += seg[:len(patter) - start]
    mono = np.tanh((rumble + crack + thump + patter) * 1.3)
    stereo = np.stack([mono, np.roll(mono, 90)], axis=1)
    return fade_edges(normalise(stereo, -1.0), 0.001, 0.6)


def make_all(assets_dir):
    audio = os.path.join(assets_dir, "audio")
    os.makedirs(audio, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "catch.wav")
        write_wav(raw, catch_sound())
        run("lame", "--quiet", "-b", "96", "-m", "m", raw, os.path.join(audio, "catch.mp3"))
        raw = os.path.join(tmp, "mogged.wav")
        wet = os.path.join(tmp, "mogged_wet.wav")
        write_wav(raw, mogg_sting())
        # a short hall tail; sox adds length, which the trim takes back so the sting ends on time
        run("sox", "-R", raw, wet, "reverb", "35", "40", "70", "100", "0", "0", "trim", "0", "3.0",
            "fade", "q", "0", "3.0", "0.3", "gain", "-n", "-1.5")
        run("oggenc", "--quiet", "--serial", "7", "-q", "5", "-o", os.path.join(audio, "mogged.ogg"), wet)


if __name__ == "__main__":
    make_all(sys.argv[1] if len(sys.argv) > 1 else "assets")
