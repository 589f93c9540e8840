#!/usr/bin/env python3
"""How far the effects stand above the music in a recording of the game.

    python3 tools/assets/mix_in_play.py RECORDING [--resources DIR] [--check]

RECORDING is what SDL's disk audio driver wrote while the game ran (signed
16-bit little-endian stereo at 22050 Hz, the format the game opens the mixer
with). The mixer copies the decoded music into each buffer and adds the
effects to it, so the music is found in the recording sample for sample and
subtracted; what is left is the effects alone. The mixer starts an effect
only at the start of one of its 1024-sample buffers, at a whole chunk volume
v (a sample s becomes s * v / 128, truncated), so every play is found
exactly: at each buffer, the fewest new plays that account for what is left
unexplained there.

Each play sounds over its clip's sounding windows (loudness.sounding_windows:
the 10 ms windows no more than 20 dB below the clip's loudest). Over the
windows in which only one play sounds, the effect's level (what is left
after the music is taken away) is set against the music's level in those
same windows, both channels, by kind: footsteps, jumps, and landings by
volume (full after the fall of a full jump, softer after shorter falls).
--check fails unless footsteps and jumps stand at least 6 dB above the music,
full landings at least 3 dB, each of the three was heard, every buffer is
accounted for and no sample of the mix reached full scale.
"""

import argparse
import math
import os
import struct
import sys
import wave

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import loudness  # noqa: E402

MIXER_BUFFER = 1024
FULL_VOLUME = 128
# Below this RMS (in sample units) a buffer holds nothing new.
QUIET = 2.0
# A fit must explain this share of what a buffer holds unexplained.
EXPLAINED = 0.3


def read_recording(path):
    data = open(path, "rb").read()
    values = struct.unpack("<%dh" % (len(data) // 4 * 2), data[:len(data) // 4 * 4])
    return list(values[0::2]), list(values[1::2])


def read_music_samples(path):
    left, right = loudness.read_music(path)
    return [round(v * 32768) for v in left], [round(v * 32768) for v in right]


def read_clip(path):
    with wave.open(path, "rb") as f:
        frames = f.readframes(f.getnframes())
    return list(struct.unpack("<%dh" % (len(frames) // 2), frames))


def first_sound(channel):
    return next((i for i, v in enumerate(channel) if v != 0), None)


def music_offset(recording, music):
    """Where the music's first sample lies in the recording: the music starts
    before any effect, so its first sound is the recording's."""
    start, lead = first_sound(recording), first_sound(music)
    if start is None or lead is None or start < lead:
        return None
    return start - lead


def scaled(sample, volume):
    """The mixer's chunk volume: the product divided by 128, truncated."""
    product = sample * volume
    return product // FULL_VOLUME if product >= 0 else -((-product) // FULL_VOLUME)


def buffer_sound(plays, clips, volumes, start, length):
    """What the plays already found add to the buffer at start, each clip at
    the volume the mixer now holds for it."""
    out = [0] * length
    for first, name, _ in plays:
        clip, at = clips[name], start - first
        if at >= len(clip):
            continue
        for i, sample in enumerate(clip[at:at + length]):
            out[i] += scaled(sample, volumes[name])
    return out


def combinations():
    """The new plays one buffer can hold, fewest first: the footstep starts
    only when none is playing, a jump at most once, and the landing, played
    once a frame at most, up to three times in one buffer's 2.8 frames."""
    found = []
    for footsteps in (0, 1):
        for jumps in (0, 1):
            for landings in range(4):
                if footsteps + jumps + landings:
                    found.append(["footstep.wav"] * footsteps + ["jump.wav"] * jumps +
                                 ["land.wav"] * landings)
    return sorted(found, key=len)


def fit(held, plays, clips, volumes, start, names):
    """The landing volume (1-128) at which new plays of names account best
    for held, the buffer's sound less that of the plays found, and the energy
    they leave. The footstep and the jump play at full volume; the landing's
    volume is the clip's own, so the landings still sounding take it too."""
    length = len(held)
    landings = [(first, "land.wav", 0) for first, name, _ in plays
                if name == "land.wav" and start - first < len(clips[name])]
    fixed = [(start, name, 0) for name in names if name != "land.wav"]
    landings += [(start, name, 0) for name in names if name == "land.wav"]
    target = [h - f for h, f in zip(held, buffer_sound(fixed, clips, volumes, start, length))]
    if "land.wav" not in names:
        return volumes["land.wav"], sum(t * t for t in target)
    # the landings already taken out of held at their old volume come back in
    target = [t + o for t, o in zip(target, buffer_sound(
        [play for play in landings if play[0] != start], clips, volumes, start, length))]
    shape = buffer_sound(landings, clips, {"land.wav": FULL_VOLUME}, start, length)
    energy = sum(v * v for v in shape)
    if energy == 0:
        return 0, float("inf")
    guess = int(round(FULL_VOLUME * sum(t * v for t, v in zip(target, shape)) / energy))
    best = (0, float("inf"))
    for volume in range(max(1, guess - 2), min(FULL_VOLUME, guess + 2) + 1):
        made = buffer_sound(landings, clips, {"land.wav": volume}, start, length)
        left = sum((t - m) ** 2 for t, m in zip(target, made))
        best = min(best, (volume, left), key=lambda found: found[1])
    return best


def find_plays(effects, clips):
    """Every play in the effects-only signal, as (start sample, clip name,
    volume), the buffers nothing accounts for and the energy the plays leave
    unexplained (none, when the music was taken out exactly). Buffer by
    buffer, the sound of the plays already found is taken away; what is left
    is new plays, the fewest that account for it exactly (or, should the mix
    have clipped, best)."""
    volumes = {name: FULL_VOLUME for name in clips}
    plays, unexplained = [], []
    leftover = 0
    choices = combinations()
    for start in range(0, len(effects), MIXER_BUFFER):
        length = min(MIXER_BUFFER, len(effects) - start)
        made = buffer_sound(plays, clips, volumes, start, length)
        held = [e - m for e, m in zip(effects[start:start + length], made)]
        energy = sum(v * v for v in held)
        if energy <= QUIET * QUIET * length:
            leftover += energy
            continue
        # Only an exact account will do while one exists: two landings at
        # half volume differ from one at full only by the truncation.
        best = None
        for names in choices:
            volume, left = fit(held, plays, clips, volumes, start, names)
            if best is None or left < best[2]:
                best = (names, volume, left)
            if left == 0:
                break
        names, volume, left = best
        if left > (1 - EXPLAINED) * energy:
            unexplained.append(start)
            leftover += energy
            continue
        leftover += left
        if "land.wav" in names:
            volumes["land.wav"] = volume
        plays += [(start, name, volumes[name]) for name in names]
    return plays, unexplained, leftover


def kind_of(name, volume):
    if name == "footstep.wav":
        return "footstep"
    if name == "jump.wav":
        return "jump"
    return "landing at volume %d" % volume


def sounding_spans(plays, clips):
    """Each play's sounding windows as sample ranges in the recording."""
    windows = {name: loudness.sounding_windows([v / 32768.0 for v in clip])
               for name, clip in clips.items()}
    return [[(start + first, start + first + loudness.WINDOW) for first in windows[name]]
            for start, name, _ in plays]


def alone(spans):
    """For each play, its windows in which no other play sounds."""
    owners = {}
    for index, windows in enumerate(spans):
        for first, end in windows:
            for sample in (first, end - 1):
                owners.setdefault(sample // loudness.WINDOW, set()).add(index)
    kept = []
    for index, windows in enumerate(spans):
        kept.append([(first, end) for first, end in windows
                     if owners[first // loudness.WINDOW] == {index}
                     and owners[(end - 1) // loudness.WINDOW] == {index}])
    return kept


def power(channels, spans):
    return sum(sum(v * v for v in channel[first:end]) for channel in channels
               for first, end in spans)


def measure(recording, music, clips):
    """The recording's figures: a dict of the music's offset, the plays, the
    unexplained buffers and, by kind, the rows (effect power, music power,
    windows) of each play that sounds alone somewhere."""
    left, right = recording
    music_left, music_right = music
    offset = music_offset(left, music_left)
    if offset is None:
        return None
    length = min(len(left), offset + len(music_left))
    under = [[0] * length, [0] * length]
    under[0][offset:length] = music_left[:length - offset]
    under[1][offset:length] = music_right[:length - offset]
    effects = [[left[i] - under[0][i] for i in range(length)],
               [right[i] - under[1][i] for i in range(length)]]
    plays, unexplained, leftover = find_plays(effects[0], clips)
    by_kind = {kind: [] for kind in FLOORS}
    for (start, name, volume), spans in zip(plays, alone(sounding_spans(plays, clips))):
        spans = [(first, end) for first, end in spans if end <= length]
        if spans:
            by_kind.setdefault(kind_of(name, volume), []).append(
                (power(effects, spans), power(under, spans), len(spans)))
    return {"offset": offset, "length": length, "plays": plays, "unexplained": unexplained,
            "leftover": leftover, "by_kind": by_kind,
            "channels_differ": sum(1 for a, b in zip(*effects) if a != b),
            "clipped": sum(1 for v in left[:length] + right[:length] if v in (-32768, 32767))}


def level(power, windows):
    return loudness.db(power / (2.0 * windows * loudness.WINDOW * 32768.0 ** 2))


def above(rows):
    """How far the effect stands above the music over all the rows' windows."""
    return loudness.db(sum(row[0] for row in rows)) - loudness.db(sum(row[1] for row in rows))


# The landing plays at full volume after the fall of a full jump.
FULL_LANDING = kind_of("land.wav", FULL_VOLUME)
FLOORS = {"footstep": loudness.FLOORS_DB["footstep.wav"], "jump": loudness.FLOORS_DB["jump.wav"],
          FULL_LANDING: loudness.FLOORS_DB["land.wav"]}


def softer_first(kind):
    """The table's order: the floors' kinds, then landings from the loudest."""
    if kind in FLOORS:
        return (0, list(FLOORS).index(kind))
    return (1, -int(kind.split()[-1]))


def report(found):
    seconds = float(loudness.RATE)
    print("music from %.3f s; %.2f s measured; %d plays found; %d buffers unexplained, "
          "RMS left over %.2f" % (found["offset"] / seconds, found["length"] / seconds,
                                  len(found["plays"]), len(found["unexplained"]),
                                  math.sqrt(found["leftover"] / found["length"])))
    print("samples where the channels' effects differ %d, samples at full scale %d"
          % (found["channels_differ"], found["clipped"]))
    print("| effect | plays | 10 ms windows | effect dBFS | music dBFS | above the music "
          "| quietest play | floor |")
    print("|---|---|---|---|---|---|---|---|")
    for kind in sorted(found["by_kind"], key=softer_first):
        rows = found["by_kind"][kind]
        floor = "%.0f dB" % FLOORS[kind] if kind in FLOORS else "none"
        if not rows:
            print("| %s | 0 | 0 | | | | | %s |" % (kind, floor))
            continue
        windows = sum(row[2] for row in rows)
        print("| %s | %d | %d | %.1f | %.1f | %.1f dB | %.1f dB | %s |"
              % (kind, len(rows), windows, level(sum(row[0] for row in rows), windows),
                 level(sum(row[1] for row in rows), windows), above(rows),
                 min(above([row]) for row in rows), floor))


def failures(found):
    problems = []
    for kind, floor in FLOORS.items():
        rows = found["by_kind"][kind]
        if not rows:
            problems.append("no %s sounded alone in the recording" % kind)
        elif above(rows) < floor:
            problems.append("the %s stands %.1f dB above the music, less than %.0f"
                            % (kind, above(rows), floor))
    if found["clipped"]:
        problems.append("%d samples of the mix reach full scale" % found["clipped"])
    if found["unexplained"]:
        problems.append("%d buffers hold sound that no effect accounts for (first at %.3f s):"
                        " the music is not what the recording holds"
                        % (len(found["unexplained"]), found["unexplained"][0] / float(loudness.RATE)))
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("recording")
    parser.add_argument("--resources", default="resources")
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    clips = {name: read_clip(os.path.join(args.resources, name)) for name in loudness.EFFECTS}
    music = read_music_samples(os.path.join(args.resources, loudness.MUSIC))
    found = measure(read_recording(args.recording), music, clips)
    if found is None:
        sys.exit("FAIL: the music is not in the recording")
    report(found)
    if args.check:
        problems = failures(found)
        for problem in problems:
            print("FAIL: " + problem)
        sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
