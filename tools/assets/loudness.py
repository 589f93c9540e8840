#!/usr/bin/env python3
"""How loud the music sits under the effects, as the game plays them.

The mixer plays the effects and the music at its full volume (128), so the
files' own levels are what is heard. Loudness here is an RMS level in dB
relative to full scale:

- an effect's: over the part of it that sounds, the 10 ms windows no more
  than 20 dB below its loudest one (its silent ends and faint tail left out);
  the effects' loudness is the mean of the three in dB (the landing taken at
  full volume, the fall that plays it loudest);
- the music's: over the whole loop, both channels.

    python3 tools/assets/loudness.py [--resources DIR] [--check]

prints both figures, their difference and the loop's join (the step from
the last sample to the first against the steps next to it); --check
also fails unless the music sits 6 +- 1.5 dB under the effects, lasts at
least 64 s and joins without a click. The music is decoded with sox.
"""

import argparse
import math
import os
import struct
import subprocess
import sys
import wave

RATE = 22050
WINDOW = RATE // 100
ACTIVE_RANGE_DB = 20.0
EFFECTS = ["land.wav", "jump.wav", "footstep.wav"]
MUSIC = "jungle1.ogg"
TARGET_BELOW_DB = 6.0
TOLERANCE_DB = 1.5
SHORTEST_MUSIC = 64.0


def db(power):
    return 10 * math.log10(max(power, 1e-20))


def active_level(samples):
    """RMS in dB of the windows within ACTIVE_RANGE_DB of the loudest."""
    powers = []
    for start in range(0, len(samples) - WINDOW + 1, WINDOW):
        part = samples[start:start + WINDOW]
        powers.append(sum(v * v for v in part) / WINDOW)
    floor = max(powers) * 10 ** (-ACTIVE_RANGE_DB / 10)
    kept = [p for p in powers if p >= floor]
    return db(sum(kept) / len(kept))


def read_wav(path):
    with wave.open(path, "rb") as f:
        frames = f.readframes(f.getnframes())
        channels = f.getnchannels()
    values = struct.unpack("<%dh" % (len(frames) // 2), frames)
    return [v / 32768.0 for v in values[0::channels]]


def read_music(path):
    """Both channels of the decoded loop, as two lists."""
    raw = subprocess.run(["sox", path, "-t", "raw", "-e", "signed", "-b", "16", "-c", "2", "-"],
                         check=True, capture_output=True).stdout
    values = struct.unpack("<%dh" % (len(raw) // 2), raw)
    return [v / 32768.0 for v in values[0::2]], [v / 32768.0 for v in values[1::2]]


def effects_level(samples_by_name):
    return sum(active_level(s) for s in samples_by_name.values()) / len(samples_by_name)


def music_level(left, right):
    return db((sum(v * v for v in left) + sum(v * v for v in right)) / (len(left) + len(right)))


JOIN_NEIGHBOURHOOD = RATE // 100


def join_step(channel):
    """The step from the loop's last sample to its first, and the largest step
    between neighbouring samples in the 10 ms on either side of the join, both
    in full-scale units: a click is a join step out of line with its
    neighbourhood."""
    around = channel[-JOIN_NEIGHBOURHOOD:] + channel[:JOIN_NEIGHBOURHOOD]
    steps = [abs(around[i + 1] - around[i]) for i in range(len(around) - 1)
             if i != JOIN_NEIGHBOURHOOD - 1]
    return abs(channel[0] - channel[-1]), max(steps)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--resources", default="resources")
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    effects = {name: read_wav(os.path.join(args.resources, name)) for name in EFFECTS}
    for name, samples in effects.items():
        print("%-13s %6.1f dB over its sounding part" % (name, active_level(samples)))
    effects_db = effects_level(effects)
    left, right = read_music(os.path.join(args.resources, MUSIC))
    seconds = len(left) / float(RATE)
    music_db = music_level(left, right)
    print("effects       %6.1f dB (mean of the three)" % effects_db)
    print("music         %6.1f dB over %.2f s" % (music_db, seconds))
    below = effects_db - music_db
    print("music under the effects by %.1f dB" % below)
    clicks = []
    for name, channel in (("left", left), ("right", right)):
        step, usual = join_step(channel)
        print("loop join, %s: step %.5f, largest step within 10 ms of it %.5f" % (name, step, usual))
        if step > usual:
            clicks.append(name)
    if args.check:
        failures = []
        if abs(below - TARGET_BELOW_DB) > TOLERANCE_DB:
            failures.append("the music sits %.1f dB under the effects, not %.0f +- %.1f" %
                            (below, TARGET_BELOW_DB, TOLERANCE_DB))
        if seconds < SHORTEST_MUSIC:
            failures.append("the music lasts %.2f s, less than %.0f" % (seconds, SHORTEST_MUSIC))
        if clicks:
            failures.append("the loop's join clicks (%s)" % ", ".join(clicks))
        for failure in failures:
            print("FAIL: " + failure)
        sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
