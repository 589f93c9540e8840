#!/usr/bin/env python3
"""How loud the music sits under the effects, as the game plays them.

The mixer plays the music and the jump and footstep at its full volume
(128), and the landing at full volume after the fall of a full jump, so the
files' own levels are what is heard. Loudness here is an RMS level in dB
relative to full scale:

- an effect's: over the part of it that sounds, the 10 ms windows no more
  than 20 dB below its loudest one (its silent ends and faint tail left out);
- the music's: over each of its 2-second bars, both channels; the loudest
  bar is the one an effect has to carry over.

Each effect has a floor, how far it must stand above the music wherever it
sounds: 6 dB for the footstep and the jump, 3 dB for the landing. The
music's loudest bar is set MARGIN_DB under the effect that leaves the
least room, so that the floors hold over whichever bar an effect meets.

    python3 tools/assets/loudness.py [--resources DIR] [--check]

prints the figures and the loop's join (the step from the last sample to
the first against the steps next to it); --check also fails unless every
effect stands at least its floor and MARGIN_DB (less TOLERANCE_DB) above the
loudest bar, the tightest no more than MARGIN_DB + TOLERANCE_DB, the loudest
effect over the music's peak stays short of full scale (the mixer would
clip it), the loop lasts at least 64 s and joins without a click. The music is decoded with
sox. tools/assets/mix_in_play.sh measures the same in a recording of the
game.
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
BAR = 2 * RATE
ACTIVE_RANGE_DB = 20.0
EFFECTS = ["land.wav", "jump.wav", "footstep.wav"]
MUSIC = "jungle1.ogg"
FLOORS_DB = {"land.wav": 3.0, "jump.wav": 6.0, "footstep.wav": 6.0}
MARGIN_DB = 3.0
# what the Vorbis encoding may move a bar's level by, and more
TOLERANCE_DB = 0.5
SHORTEST_MUSIC = 64.0


def db(power):
    return 10 * math.log10(max(power, 1e-20))


def window_powers(samples):
    """The mean power of each whole 10 ms window, from the first sample."""
    return [sum(v * v for v in samples[start:start + WINDOW]) / WINDOW
            for start in range(0, len(samples) - WINDOW + 1, WINDOW)]


def sounding_windows(samples):
    """The first sample of every window within ACTIVE_RANGE_DB of the loudest."""
    powers = window_powers(samples)
    floor = max(powers) * 10 ** (-ACTIVE_RANGE_DB / 10)
    return [i * WINDOW for i, p in enumerate(powers) if p >= floor]


def active_level(samples):
    """RMS in dB over the sounding windows."""
    powers = window_powers(samples)
    kept = [powers[start // WINDOW] for start in sounding_windows(samples)]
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


def bar_levels(left, right):
    """The level of each whole bar, both channels."""
    return [db((sum(v * v for v in left[start:start + BAR]) +
                sum(v * v for v in right[start:start + BAR])) / (2 * BAR))
            for start in range(0, len(left) - BAR + 1, BAR)]


def music_target(samples_by_name):
    """The level for the music's loudest bar: MARGIN_DB under the effect
    that leaves the least room over its floor."""
    return min(active_level(samples) - FLOORS_DB[name]
               for name, samples in samples_by_name.items()) - MARGIN_DB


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
    left, right = read_music(os.path.join(args.resources, MUSIC))
    seconds = len(left) / float(RATE)
    bars = bar_levels(left, right)
    loudest = max(bars)
    print("music %6.1f dB over %.2f s; its bars %.1f to %.1f dB"
          % (db((sum(v * v for v in left) + sum(v * v for v in right)) / (2 * len(left))),
             seconds, min(bars), loudest))
    failures = []
    rooms = []
    effect_peak = 0.0
    for name in EFFECTS:
        samples = read_wav(os.path.join(args.resources, name))
        effect_peak = max(effect_peak, max(abs(v) for v in samples))
        level = active_level(samples)
        room = level - loudest - FLOORS_DB[name]
        rooms.append(room)
        print("%-13s %6.1f dB over its sounding part, %4.1f dB over the loudest bar "
              "(floor %.0f, room %.1f)" % (name, level, level - loudest, FLOORS_DB[name], room))
        if room < MARGIN_DB - TOLERANCE_DB:
            failures.append("%s stands %.1f dB over the music's loudest bar, less than its "
                            "floor %.0f and %.1f" % (name, level - loudest, FLOORS_DB[name],
                                                     MARGIN_DB - TOLERANCE_DB))
    if min(rooms) > MARGIN_DB + TOLERANCE_DB:
        failures.append("the music is %.1f dB quieter than the floors need" % (min(rooms) - MARGIN_DB))
    music_peak = max(max(abs(v) for v in left), max(abs(v) for v in right))
    print("peaks: music %.3f, the loudest effect %.3f" % (music_peak, effect_peak))
    if music_peak + effect_peak >= 1.0:
        failures.append("the loudest effect over the music's peak reaches full scale")
    for side, channel in (("left", left), ("right", right)):
        step, usual = join_step(channel)
        print("loop join, %s: step %.5f, largest step within 10 ms of it %.5f" % (side, step, usual))
        if step > usual:
            failures.append("the loop's join clicks (%s)" % side)
    if seconds < SHORTEST_MUSIC:
        failures.append("the music lasts %.2f s, less than %.0f" % (seconds, SHORTEST_MUSIC))
    if args.check:
        for failure in failures:
            print("FAIL: " + failure)
        sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
