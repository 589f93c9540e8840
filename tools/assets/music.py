"""The music: a 64-second jungle loop (32 bars of 4/4 at 120 beats a minute).

Four sections of eight bars: A, the marimba tune over congas, kick and
shaker; A', the tune again with a flute and the clave; B, a clearing in C
major where the drums thin out to a heartbeat, the bass holds long notes and
the flute leads over a soft marimba arpeggio; C, a driving return in D minor
with a new marimba figure, the flute answering, and a conga roll that turns
back to A. Sounds that ring past the loop's end carry on at its start, so
the loop is one continuous signal and joins without a click. Rendered at
22050 Hz stereo, scaled so that its loudest bar leaves every effect its
floor above the music and a margin (tools/assets/loudness.py defines both),
and encoded with oggenc using a fixed stream serial.
"""

import math
import os
import subprocess
import tempfile

from rng import Rng
from sounds import LowPass, write_wav

RATE = 22050
BPM = 120
BARS = 32
STEPS = 16  # sixteenth notes per bar
BEAT = RATE * 60 // BPM  # 11025 samples
BAR = 4 * BEAT
LENGTH = BARS * BAR  # 1411200 samples = 64 s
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
        """pan -1 left .. 1 right; whatever rings past the loop's end goes on
        at its start."""
        start = int(round(start))
        gain_l = level * math.cos((pan + 1) * math.pi / 4)
        gain_r = level * math.sin((pan + 1) * math.pi / 4)
        for i, s in enumerate(samples):
            at = (start + i) % LENGTH
            self.left[at] += s * gain_l
            self.right[at] += s * gain_r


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
    "G": (43, [55, 59, 62]), "E": (40, [56, 59, 64]), "Em": (40, [55, 59, 64]),
    "Dm": (38, [57, 62, 65]),
}
PROGRESSION = ["Am", "C", "F", "G", "Am", "C", "F", "E",      # A
               "F", "G", "Am", "Am", "F", "G", "E", "E",      # A'
               "F", "G", "Em", "Am", "Dm", "G", "C", "E",     # B
               "Dm", "Am", "Dm", "E", "F", "G", "E", "E"]     # C
SECTION_B = range(16, 24)
SECTION_C = range(24, 32)

# (step, interval above the root in semitones, length in steps)
BASS_PATTERN = [(0, 0, 3), (3, 0, 2), (6, 7, 2), (8, 12, 3), (11, 7, 1), (12, 0, 2), (14, 7, 2)]
BASS_HELD = [(0, 0, 7), (8, 7, 4), (12, 12, 4)]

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
    # B: the marimba only ripples through the chords (ARPEGGIO below)
    [], [], [], [], [], [], [], [],
    # C: a running figure, rising to the top of the loop and falling back to A
    [(0, 74, 2), (2, 77, 2), (4, 81, 2), (6, 77, 2), (8, 74, 2), (10, 77, 2), (12, 79, 2), (14, 77, 2)],
    [(0, 76, 4), (4, 72, 2), (6, 69, 2), (8, 72, 4), (12, 76, 4)],
    [(0, 74, 2), (2, 77, 2), (4, 81, 2), (6, 84, 2), (8, 81, 4), (12, 77, 4)],
    [(0, 80, 4), (4, 76, 2), (6, 80, 2), (8, 83, 4), (12, 80, 4)],
    [(0, 81, 3), (3, 79, 1), (4, 77, 2), (6, 76, 2), (8, 77, 4), (12, 72, 4)],
    [(0, 79, 3), (3, 77, 1), (4, 74, 2), (6, 71, 2), (8, 74, 4), (12, 79, 4)],
    [(0, 76, 2), (2, 80, 2), (4, 83, 2), (6, 80, 2), (8, 76, 2), (10, 74, 2), (12, 71, 2), (14, 68, 2)],
    [(0, 71, 4), (4, 74, 2), (6, 76, 2), (8, 80, 4), (12, 76, 2), (14, 74, 2)],
]

# The flute joins in A' with long chord tones, leads in B and answers in C.
FLUTE = {8: [(0, 69, 8), (8, 72, 8)], 9: [(0, 71, 8), (8, 74, 8)], 10: [(0, 72, 8), (8, 76, 8)],
         11: [(0, 76, 8), (8, 72, 8)], 12: [(0, 69, 8), (8, 72, 8)], 13: [(0, 74, 8), (8, 71, 8)],
         14: [(0, 68, 8), (8, 71, 8)], 15: [(0, 71, 14)],
         16: [(0, 72, 6), (6, 74, 2), (8, 77, 8)], 17: [(0, 79, 6), (6, 77, 2), (8, 74, 8)],
         18: [(0, 76, 8), (8, 71, 4), (12, 74, 4)], 19: [(0, 72, 12), (12, 69, 4)],
         20: [(0, 74, 6), (6, 77, 2), (8, 81, 8)], 21: [(0, 79, 4), (4, 77, 4), (8, 74, 4), (12, 71, 4)],
         22: [(0, 72, 6), (6, 76, 2), (8, 79, 8)], 23: [(0, 80, 8), (8, 76, 4), (12, 74, 4)],
         24: [(8, 69, 8)], 25: [(8, 72, 8)], 26: [(8, 74, 8)], 27: [(8, 71, 8)]}
FLUTE_LEAD = 0.3
FLUTE_BACKING = 0.16


def percussion(track):
    kick = drum(110, 48, 0.12, 0.4, seed=1)
    conga_low = drum(230, 190, 0.12, 0.35, noise=0.3, noise_cut=2500, seed=2)
    conga_high = drum(360, 320, 0.07, 0.25, noise=0.4, noise_cut=3500, seed=3)
    slap = drum(420, 380, 0.03, 0.12, noise=1.0, noise_cut=5000, seed=4)
    clave = drum(2400, 2400, 0.018, 0.08, seed=5)
    shakes = [shaker(10 + i) for i in range(4)]
    for bar in range(BARS):
        if bar in SECTION_B:
            # the clearing: a heartbeat kick, a soft low conga and an eighth-note shaker
            track.add(step_time(bar, 0), kick, 0.7, 0.0)
            for step in (6, 14):
                track.add(step_time(bar, step), conga_low, 0.35, -0.3)
            for step in range(0, STEPS, 2):
                track.add(step_time(bar, step), shakes[step % 4], 0.55, 0.55)
            if bar == SECTION_B[-1]:
                for step in (8, 10, 12, 13, 14, 15):
                    track.add(step_time(bar, step), conga_high, 0.3 + 0.03 * step, 0.35)
            continue
        for step in (0, 8):
            track.add(step_time(bar, step), kick, 0.9, 0.0)
        if bar % 2:
            track.add(step_time(bar, 14), kick, 0.5, 0.0)
        for step in (6, 14):
            track.add(step_time(bar, step), conga_low, 0.55, -0.3)
        roll = bar == BARS - 1
        for step in range(8, STEPS) if roll else (3, 4, 11, 12):
            track.add(step_time(bar, step), conga_high, 0.45 if step % 4 else 0.3, 0.35)
        if roll:
            for step in (3, 4):
                track.add(step_time(bar, step), conga_high, 0.45, 0.35)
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
        pattern = BASS_HELD if bar in SECTION_B else BASS_PATTERN
        for (step, interval, length) in pattern:
            track.add(step_time(bar, step), bass(root + interval, length), 0.45, -0.05)
        track.add(step_time(bar, 0), pad(notes, STEPS), 0.2 if bar in SECTION_B else 0.16, 0.0)


def arpeggio(track):
    """In B the marimba ripples up and down the chord an octave up, softly."""
    for bar in SECTION_B:
        notes = [n + 12 for n in CHORDS[PROGRESSION[bar]][1]]
        order = notes + notes[::-1][1:-1]  # up and down: low, middle, high, middle
        for i, step in enumerate(range(0, STEPS, 2)):
            track.add(step_time(bar, step), marimba(order[i % len(order)], 2), 0.22, 0.4 - 0.1 * (i % 3))


def melody(track):
    for bar, notes in enumerate(MELODY):
        for (step, midi, length) in notes:
            track.add(step_time(bar, step), marimba(midi, length), 0.5, 0.15)
        level = FLUTE_LEAD if bar in SECTION_B else FLUTE_BACKING
        for (step, midi, length) in FLUTE.get(bar, []):
            track.add(step_time(bar, step), flute(midi, length), level, -0.25)


def render(target_db):
    """The whole loop as interleaved 16-bit stereo samples, the level of its
    loudest bar (RMS over both channels) at target_db relative to full
    scale."""
    import loudness
    track = Track()
    percussion(track)
    harmony(track)
    arpeggio(track)
    melody(track)
    loudest = max(loudness.bar_levels(track.left, track.right))
    gain = 10 ** ((target_db - loudest) / 20.0) * 32767
    samples = []
    for l, r in zip(track.left, track.right):
        samples.append(max(-32768, min(32767, int(round(l * gain)))))
        samples.append(max(-32768, min(32767, int(round(r * gain)))))
    return samples


def write_music(path, effects):
    """effects: the effects' samples by file name, whose loudness sets the music's."""
    import loudness
    scale = 1.0 / 32768
    samples = render(loudness.music_target({name: [v * scale for v in samples]
                                            for name, samples in effects.items()}))
    with tempfile.TemporaryDirectory() as folder:
        wav = os.path.join(folder, "music.wav")
        write_wav(wav, samples, channels=2)
        subprocess.run(["oggenc", "--quiet", "-q", str(OGG_QUALITY), "-s", str(OGG_SERIAL),
                        "-o", path, wav], check=True)
