"""The three sound effects: 22050 Hz, 16-bit, mono WAV.

Each is synthesised from decaying tones and filtered noise, starts and ends
on silence, and has a fixed seed.
"""

import math
import struct
import wave

from rng import Rng

RATE = 22050


def seconds(n):
    return int(round(n * RATE))


class LowPass:
    """One-pole low-pass filter."""

    def __init__(self, cutoff):
        self.set(cutoff)
        self.value = 0.0

    def set(self, cutoff):
        x = math.exp(-2.0 * math.pi * cutoff / RATE)
        self.a, self.b = 1.0 - x, x

    def __call__(self, sample):
        self.value = self.a * sample + self.b * self.value
        return self.value


def envelope(t, attack, decay):
    """A quick rise to 1, then an exponential fall with time constant decay."""
    if t < attack:
        return t / attack
    return math.exp(-(t - attack) / decay)


def thump(length, start_hz, end_hz, decay, level):
    """A pitched drum body whose pitch falls from start_hz to end_hz."""
    out = [0.0] * seconds(length)
    phase = 0.0
    for i in range(len(out)):
        t = i / RATE
        hz = end_hz + (start_hz - end_hz) * math.exp(-t / (decay * 0.6))
        phase += 2 * math.pi * hz / RATE
        out[i] = level * math.sin(phase) * envelope(t, 0.002, decay)
    return out


def noise_burst(length, cutoff, decay, level, seed, attack=0.002, high_pass=0.0, sweep=None):
    rng = Rng(seed)
    low = LowPass(cutoff)
    slow = LowPass(high_pass) if high_pass else None
    out = [0.0] * seconds(length)
    for i in range(len(out)):
        t = i / RATE
        if sweep:
            low.set(sweep(t))
        x = low(rng.uniform(-1.0, 1.0))
        if slow:
            x -= slow(x)
        out[i] = level * x * envelope(t, attack, decay)
    return out


def mix(*tracks, length=None):
    length = length or max(len(t) for t in tracks)
    out = [0.0] * length
    for track in tracks:
        for i in range(min(len(track), length)):
            out[i] += track[i]
    return out


def delayed(track, start):
    return [0.0] * seconds(start) + track


def finish(samples, peak):
    """Scales to the peak (0-1 of full scale) and fades the last 5 ms to silence."""
    top = max(abs(s) for s in samples) or 1.0
    fade = seconds(0.005)
    out = []
    for i, s in enumerate(samples):
        gain = peak / top
        remaining = len(samples) - 1 - i
        if remaining < fade:
            gain *= remaining / fade
        out.append(int(round(s * gain * 32767)))
    out[0] = 0
    return out


# The running animation puts a foot down every 22.5 game frames (9 frames
# at 0.2 a game frame, two footfalls a cycle), 0.375 s at 60 frames a second.
# The game replays the footstep whenever it has ended, and the mixer starts
# a sound only at the start of one of its 1024-sample buffers, so the clip is
# exactly 16 buffers long: two steps, left and right, 8192 samples (0.3715 s)
# apart, repeating every 0.743 s, within 1 % of the animation's cadence.
MIXER_BUFFER = 1024
FOOTSTEP_LENGTH = 16 * MIXER_BUFFER
FOOTSTEP_STRIDE = FOOTSTEP_LENGTH // 2


def one_step(pitch, weight, seed):
    """A boot on packed earth: the heel's dull knock, the sole's slap, the
    toe rolling off a few hundredths later, and loose grit settling after."""
    length = 0.34
    heel = thump(0.2, 130 * pitch, 58 * pitch, 0.035, 1.0)
    slap = noise_burst(0.12, 2200 * pitch, 0.02, 1.5, seed=seed, high_pass=300)
    roll = delayed(noise_burst(0.1, 1500 * pitch, 0.03, 0.7, seed=seed + 1, attack=0.006,
                               high_pass=250), 0.045)
    settle = delayed(noise_burst(0.25, 900, 0.07, 0.35, seed=seed + 2, attack=0.01,
                                 high_pass=120), 0.03)
    grit = [0.0] * seconds(length)
    rng = Rng(seed + 3)
    for _ in range(5):
        at = rng.uniform(0.01, 0.12)
        grain = noise_burst(0.015, rng.uniform(3000, 5500), 0.003, rng.uniform(0.2, 0.45),
                            seed=rng.below(1000), attack=0.0005, high_pass=1500)
        grit = mix(grit, delayed(grain, at), length=len(grit))
    step = mix(heel, slap, roll, settle, grit, length=seconds(length))
    return [weight * v for v in step]


def footstep():
    """Two steps, the second foot a little lower and lighter, with their tails."""
    right = one_step(1.0, 1.0, seed=5)
    left = one_step(0.9, 0.85, seed=15)
    out = [0.0] * FOOTSTEP_LENGTH
    for start, step in ((0, right), (FOOTSTEP_STRIDE, left)):
        for i, v in enumerate(step[:FOOTSTEP_LENGTH - start]):
            out[start + i] += v
    return finish(out, 0.5)


def jump():
    """The push-off: a breathy rising whoosh over a quick springy tone, 0.26 s."""
    length = 0.26
    whoosh = noise_burst(length, 800, 0.09, 2.2, seed=11, attack=0.03, high_pass=300,
                         sweep=lambda t: 700 + 9000 * t)
    tone = [0.0] * seconds(length)
    phase = 0.0
    for i in range(len(tone)):
        t = i / RATE
        hz = 260 + 520 * (1 - math.exp(-t / 0.06))
        phase += 2 * math.pi * hz / RATE
        tone[i] = 0.35 * (math.sin(phase) + 0.3 * math.sin(2 * phase)) * envelope(t, 0.004, 0.05)
    kick = thump(0.08, 180, 90, 0.02, 0.5)
    return finish(mix(whoosh, tone, kick, length=seconds(length)), 0.5)


def land():
    """Boots hitting the ground: a low thud with a spray of gravel, 0.24 s."""
    length = 0.24
    thud = thump(length, 120, 48, 0.06, 1.0)
    impact = noise_burst(length, 1200, 0.03, 1.8, seed=21, high_pass=80)
    gravel = [0.0] * seconds(length)
    rng = Rng(22)
    for _ in range(9):
        at = rng.uniform(0.01, 0.14)
        grain = noise_burst(0.02, rng.uniform(2500, 5000), 0.004, rng.uniform(0.3, 0.8),
                            seed=rng.below(1000), attack=0.0005, high_pass=1200)
        gravel = mix(gravel, delayed(grain, at), length=len(gravel))
    return finish(mix(thud, impact, gravel, length=seconds(length)), 0.7)


def make_effects():
    return {"land.wav": land(), "jump.wav": jump(), "footstep.wav": footstep()}


def write_wav(path, samples, channels=1):
    with wave.open(path, "wb") as f:
        f.setnchannels(channels)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(struct.pack("<%dh" % len(samples), *samples))
