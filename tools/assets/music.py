"""The music: a 32-second jungle loop (16 bars of 4/4 at 120 beats a minute).

Marimba melody, plucked bass, a soft pad and a flute in the second half,
over congas, a kick, a shaker and a clave. Every note's envelope ends before
the loop does, so the last sample is silent like the first and the loop
joins without a click. Rendered at 22050 Hz stereo, scaled to a -10 dBFS
peak, and encoded with oggenc using a fixed stream serial.
"""

import math
import os
import subprocess
import tempfile

from rng import Rng
from sounds import LowPass, write_wav

RATE = 22050
BPM = 120
BARS = 16
STEPS = 16  # sixteenth notes per bar
BEAT = RATE * 60 // BPM  # 11025 samples
BAR = 4 * BEAT
LENGTH = BARS * BAR  # 705600 samples = 32 s
PEAK = 10 ** (-10 / 20.0)
END_GUARD = int(0.012 * RATE)  # every sound has faded out this long before the loop ends
OGG_SERIAL = 20240601
OGG_QUALITY = 4


def step_time(bar, step):
    return bar * BAR + step * BAR / STEPS


def hz(midi):
    return 440.0 * 2 ** ((midi - 69) / 12.0)


class Track:
    def __init__(self):
        self.left = [0.0] * LENGTH
        self.right = [0.0] * LENGTH

    def add(self, start, samples, level, pan):
        """pan -1 left .. 1 right; the sound is cut with a short fade so that
        it has ended by the loop's end."""
        start = int(round(start))
        gain_l = level * math.cos((pan + 1) * math.pi / 4)
        gain_r = level * math.sin((pan + 1) * math.pi / 4)
        limit = LENGTH - END_GUARD
        fade = int(0.02 * RATE)
        n = min(len(samples), limit - start)
        for i in range(max(n, 0)):
            s = samples[i]
            if n < len(samples) and n - i < fade:
                s *= (n - i) / fade
            self.left[start + i] += s * gain_l
            self.right[start + i] += s * gain_r


def decaying(duration, partials, attack=0.002, release=0.03):
    """Sum of sine partials (ratio, amplitude, time constant), held for duration
    seconds and then released."""
    total = int((duration + release) * RATE)
    out = [0.0] * total
    for (ratio, amplitude, tau) in partials:
        step = math.exp(-1.0 / (tau * RATE))
        env = amplitude
        phase_step = 2 * math.pi * ratio / RATE
        for i in range(total):
            out[i] += env * math.sin(phase_step * i)
            env *= step
    attack_n = max(int(attack * RATE), 1)
    hold_n = int(duration * RATE)
    release_n = total - hold_n
    for i in range(total):
        if i < attack_n:
            out[i] *= i / attack_n
        if i >= hold_n:
            out[i] *= 1.0 - (i - hold_n) / release_n
    return out


_cache = {}


def cached(key, make):
    if key not in _cache:
        _cache[key] = make()
    return _cache[key]


def marimba(midi, steps):
    f = hz(midi)
    duration = steps * BAR / STEPS / RATE + 0.25
    return cached(("marimba", midi, steps), lambda: decaying(
        duration, [(f, 1.0, 0.45), (f * 3.93, 0.22, 0.07), (f * 9.2, 0.06, 0.02), (f * 2.0, 0.08, 0.2)]))


def bass(midi, steps):
    f = hz(midi)
    duration = steps * BAR / STEPS / RATE * 0.9
    return cached(("bass", midi, steps), lambda: decaying(
        duration, [(f, 1.0, 0.5), (f * 2, 0.45, 0.25), (f * 3, 0.2, 0.12), (f * 4, 0.08, 0.06)],
        attack=0.004, release=0.05))


def flute(midi, steps):
    def make():
        f = hz(midi)
        duration = steps * BAR / STEPS / RATE
        n = int(duration * RATE)
        out = [0.0] * n
        rng = Rng(midi)
        breath = LowPass(2500)
        phase = 0.0
        attack, release = int(0.08 * RATE), int(0.12 * RATE)
        for i in range(n):
            t = i / RATE
            vibrato = 1.0 + 0.004 * math.sin(2 * math.pi * 5.0 * t) * min(t / 0.3, 1.0)
            phase += 2 * math.pi * f * vibrato / RATE
            env = min(i / attack, 1.0, (n - i) / release)
            out[i] = env * (math.sin(phase) + 0.12 * math.sin(2 * phase) +
                            0.25 * breath(rng.uniform(-1, 1)))
        return out
    return cached(("flute", midi, steps), make)


def pad(midis, steps):
    def make():
        duration = steps * BAR / STEPS / RATE
        n = int(duration * RATE)
        out = [0.0] * n
        attack, release = int(0.35 * RATE), int(0.35 * RATE)
        for midi in midis:
            f = hz(midi)
            for detune in (0.997, 1.003):
                w = 2 * math.pi * f * detune / RATE
                for i in range(n):
                    out[i] += math.sin(w * i) + 0.25 * math.sin(2 * w * i)
        for i in range(n):
            out[i] *= min(i / attack, 1.0, (n - i) / release) / (2 * len(midis))
        return out
    return cached(("pad", tuple(midis), steps), make)


def drum(start_hz, end_hz, tau, length, noise=0.0, noise_cut=3000, seed=1):
    n = int(length * RATE)
    out = [0.0] * n
    rng = Rng(seed)
    low = LowPass(noise_cut)
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = end_hz + (start_hz - end_hz) * math.exp(-t / (tau * 0.5))
        phase += 2 * math.pi * f / RATE
        env = math.exp(-t / tau) * min(i / 20.0, 1.0)
        out[i] = env * math.sin(phase)
        if noise:
            out[i] += noise * low(rng.uniform(-1, 1)) * math.exp(-t / 0.012)
    for i in range(64):
        out[n - 1 - i] *= i / 64.0
    return out


def shaker(seed):
    n = int(0.09 * RATE)
    out = [0.0] * n
    rng = Rng(seed)
    low = LowPass(9000)
    high = LowPass(3500)
    for i in range(n):
        t = i / RATE
        x = low(rng.uniform(-1, 1))
        x -= high(x)
        env = min(t / 0.012, 1.0) * math.exp(-max(t - 0.012, 0) / 0.025)
        out[i] = 2.5 * x * env
    return out


# The harmony, one chord per bar: (bass root, pad notes).
CHORDS = {
    "Am": (45, [57, 60, 64]), "C": (48, [55, 60, 64]), "F": (41, [57, 60, 65]),
    "G": (43, [55, 59, 62]), "E": (40, [56, 59, 64]),
}
PROGRESSION = ["Am", "C", "F", "G", "Am", "C", "F", "E",
               "F", "G", "Am", "Am", "F", "G", "E", "E"]

# (step, interval above the root in semitones, length in steps)
BASS_PATTERN = [(0, 0, 3), (3, 0, 2), (6, 7, 2), (8, 12, 3), (11, 7, 1), (12, 0, 2), (14, 7, 2)]

# Melody per bar: (step, midi note, length in steps).
MELODY = [
    [(0, 76, 2), (2, 81, 2), (4, 79, 1), (5, 76, 1), (6, 74, 2), (8, 76, 4), (12, 72, 2), (14, 74, 2)],
    [(0, 76, 3), (3, 79, 1), (4, 76, 2), (6, 72, 2), (8, 74, 2), (10, 72, 2), (12, 69, 4)],
    [(0, 69, 2), (2, 72, 2), (4, 77, 2), (6, 76, 2), (8, 72, 4), (12, 69, 2), (14, 72, 2)],
    [(0, 74, 3), (3, 71, 1), (4, 74, 2), (6, 79, 2), (8, 74, 6)],
    [(0, 76, 2), (2, 81, 2), (4, 79, 1), (5, 76, 1), (6, 74, 2), (8, 76, 4), (12, 72, 2), (14, 74, 2)],
    [(0, 76, 3), (3, 79, 1), (4, 76, 2), (6, 72, 2), (8, 74, 2), (10, 72, 2), (12, 67, 2), (14, 69, 2)],
    [(0, 69, 2), (2, 72, 2), (4, 77, 2), (6, 81, 2), (8, 79, 2), (10, 77, 2), (12, 76, 4)],
    [(0, 76, 3), (3, 74, 1), (4, 71, 2), (6, 68, 2), (8, 71, 2), (10, 74, 2), (12, 76, 4)],
    [(0, 81, 4), (4, 79, 2), (6, 77, 2), (8, 76, 4), (12, 72, 2), (14, 74, 2)],
    [(0, 74, 4), (4, 71, 2), (6, 74, 2), (8, 79, 6), (14, 81, 2)],
    [(0, 76, 6), (6, 72, 2), (8, 74, 2), (10, 76, 2), (12, 69, 4)],
    [(0, 72, 2), (2, 74, 2), (4, 76, 2), (6, 79, 2), (8, 81, 4), (12, 79, 2), (14, 76, 2)],
    [(0, 77, 4), (4, 76, 2), (6, 72, 2), (8, 69, 4), (12, 72, 4)],
    [(0, 74, 4), (4, 79, 4), (8, 71, 4), (12, 74, 4)],
    [(0, 76, 4), (4, 71, 2), (6, 74, 2), (8, 76, 6), (14, 74, 2)],
    [(0, 71, 4), (4, 68, 4), (8, 71, 2), (10, 74, 2), (12, 76, 3)],
]

# The flute joins in the second half with long chord tones.
FLUTE = {8: [(0, 69, 8), (8, 72, 8)], 9: [(0, 71, 8), (8, 74, 8)], 10: [(0, 72, 8), (8, 76, 8)],
         11: [(0, 76, 8), (8, 72, 8)], 12: [(0, 69, 8), (8, 72, 8)], 13: [(0, 74, 8), (8, 71, 8)],
         14: [(0, 68, 8), (8, 71, 8)], 15: [(0, 71, 14)]}


def percussion(track):
    kick = drum(110, 48, 0.12, 0.4, seed=1)
    conga_low = drum(230, 190, 0.12, 0.35, noise=0.3, noise_cut=2500, seed=2)
    conga_high = drum(360, 320, 0.07, 0.25, noise=0.4, noise_cut=3500, seed=3)
    slap = drum(420, 380, 0.03, 0.12, noise=1.0, noise_cut=5000, seed=4)
    clave = drum(2400, 2400, 0.018, 0.08, seed=5)
    shakes = [shaker(10 + i) for i in range(4)]
    for bar in range(BARS):
        for step in (0, 8):
            track.add(step_time(bar, step), kick, 0.9, 0.0)
        if bar % 2:
            track.add(step_time(bar, 14), kick, 0.5, 0.0)
        for step in (6, 14):
            track.add(step_time(bar, step), conga_low, 0.55, -0.3)
        for step in (3, 4, 11, 12):
            track.add(step_time(bar, step), conga_high, 0.45 if step % 4 else 0.3, 0.35)
        for step in (2, 10):
            track.add(step_time(bar, step), slap, 0.3, 0.3)
        for step in range(STEPS):
            level = 0.85 if step % 2 == 0 else 0.45
            track.add(step_time(bar, step), shakes[step % 4], level, 0.55)
        if bar >= 8:
            son = (0, 6, 12) if bar % 2 == 0 else (4, 8)
            for step in son:
                track.add(step_time(bar, step), clave, 0.22, -0.5)


def harmony(track):
    for bar, name in enumerate(PROGRESSION):
        root, notes = CHORDS[name]
        for (step, interval, length) in BASS_PATTERN:
            track.add(step_time(bar, step), bass(root + interval, length), 0.45, -0.05)
        track.add(step_time(bar, 0), pad(notes, STEPS), 0.16, 0.0)


def melody(track):
    for bar, notes in enumerate(MELODY):
        for (step, midi, length) in notes:
            track.add(step_time(bar, step), marimba(midi, length), 0.5, 0.15)
        for (step, midi, length) in FLUTE.get(bar, []):
            track.add(step_time(bar, step), flute(midi, length), 0.16, -0.25)


def render():
    """The whole loop as interleaved 16-bit stereo samples."""
    track = Track()
    percussion(track)
    harmony(track)
    melody(track)
    top = max(max(abs(s) for s in track.left), max(abs(s) for s in track.right))
    gain = PEAK / top * 32767
    samples = []
    for l, r in zip(track.left, track.right):
        samples.append(int(round(l * gain)))
        samples.append(int(round(r * gain)))
    return samples


def write_music(path):
    samples = render()
    with tempfile.TemporaryDirectory() as folder:
        wav = os.path.join(folder, "music.wav")
        write_wav(wav, samples, channels=2)
        subprocess.run(["oggenc", "--quiet", "-q", str(OGG_QUALITY), "-s", str(OGG_SERIAL),
                        "-o", path, wav], check=True)
