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


def footstep():
    """A short soft step on earth: a dull knock and a little grit, 0.12 s."""
    length = 0.12
    body = thump(length, 150, 70, 0.022, 0.9)
    grit = noise_burst(length, 2600, 0.018, 1.6, seed=5, high_pass=400)
    scuff = delayed(noise_burst(0.05, 1800, 0.012, 0.8, seed=6, high_pass=600), 0.03)
    return finish(mix(body, grit, scuff, length=seconds(length)), 0.45)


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
