#!/usr/bin/env python3
"""tools/assets/mix_in_play.py on recordings made here the way the mixer
makes them: a music track copied into every 1024-sample buffer and the
shipped effects added at their chunk volume (the product divided by 128,
truncated), the landing's volume the clip's own, so that a landing played
while another still sounds changes both. The analysis must find every play
exactly, take nothing else for one, and hold the floors only when the music
leaves the effects room.
    python3 tests/assets_mix_in_play.py   (from the repository root)
"""
import os
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "assets"))

import loudness  # noqa: E402
import mix_in_play  # noqa: E402
from rng import Rng  # noqa: E402

BUFFER = mix_in_play.MIXER_BUFFER
CLIPS = {name: mix_in_play.read_clip(os.path.join("resources", name)) for name in loudness.EFFECTS}


def music(seconds, level, seed=1):
    """Stereo noise at a steady level (full scale 1), as sample lists."""
    rng = Rng(seed)
    count = int(seconds * loudness.RATE)
    amplitude = level * 32767 * 3 ** 0.5  # a uniform draw's RMS is 1 / sqrt(3)
    return ([int(amplitude * rng.uniform(-1, 1)) for _ in range(count)],
            [int(amplitude * rng.uniform(-1, 1)) for _ in range(count)])


def record(track, lead_buffers, plays, seconds):
    """What the disk driver writes: silence for lead_buffers, then the track,
    with plays (buffer index, clip name, volume) mixed in; a play sets its
    clip's volume from its buffer on."""
    count = int(seconds * loudness.RATE) // BUFFER * BUFFER
    left, right = [0] * count, [0] * count
    start = lead_buffers * BUFFER
    for channel, samples in ((left, track[0]), (right, track[1])):
        for i in range(min(len(samples), count - start)):
            channel[start + i] = samples[i]
    volumes = {name: mix_in_play.FULL_VOLUME for name in CLIPS}
    for buffer in range(count // BUFFER):
        for _, name, volume in [play for play in plays if play[0] == buffer]:
            volumes[name] = volume
        for first, name, _ in plays:
            clip, at = CLIPS[name], (buffer - first) * BUFFER
            if first > buffer or at >= len(clip):
                continue
            for i, sample in enumerate(clip[at:at + BUFFER]):
                added = mix_in_play.scaled(sample, volumes[name])
                for channel in (left, right):
                    channel[buffer * BUFFER + i] = max(-32768, min(32767,
                                                               channel[buffer * BUFFER + i] + added))
    return left, right


# A run as the game plays it: a full jump and its landing, a footstep, a
# landing while the footstep sounds, two landings of one fall's frames in
# one buffer, and a soft landing that turns the one still sounding down.
PLAYS = [(10, "jump.wav", 128), (22, "land.wav", 128), (40, "footstep.wav", 128),
         (48, "land.wav", 42), (70, "land.wav", 64), (70, "land.wav", 64),
         (74, "land.wav", 16), (90, "footstep.wav", 128), (90, "jump.wav", 128),
         (106, "land.wav", 128)]
# The same kinds, each play sounding alone.
APART = [(10, "jump.wav", 128), (22, "land.wav", 128), (40, "footstep.wav", 128),
         (60, "footstep.wav", 128), (80, "jump.wav", 128), (100, "land.wav", 128)]
SECONDS = 6.0


class FindsThePlays(unittest.TestCase):
    def test_every_play_is_found_at_its_buffer_and_volume_and_nothing_is_left(self):
        track = music(SECONDS, 0.01)
        found = mix_in_play.measure(record(track, 3, PLAYS, SECONDS), track, CLIPS)
        self.assertEqual(found["offset"], 3 * BUFFER)
        self.assertEqual(sorted(found["plays"]),
                         sorted((buffer * BUFFER, name, volume) for buffer, name, volume in PLAYS))
        self.assertEqual(found["unexplained"], [])
        self.assertEqual(found["leftover"], 0)
        self.assertEqual(found["channels_differ"], 0)

    def test_a_recording_of_other_music_is_not_taken_for_plays(self):
        track = music(SECONDS, 0.01)
        other = music(SECONDS, 0.01, seed=2)
        found = mix_in_play.measure(record(other, 3, PLAYS, SECONDS), track, CLIPS)
        self.assertGreater(len(found["unexplained"]), 100)
        self.assertTrue(any("no effect accounts for" in problem
                            for problem in mix_in_play.failures(found)))

    def test_no_music_in_the_recording_is_reported(self):
        silent = ([0] * BUFFER * 8, [0] * BUFFER * 8)
        self.assertIsNone(mix_in_play.measure(silent, music(1.0, 0.01), CLIPS))


class HoldsTheFloors(unittest.TestCase):
    def figures(self, music_level):
        track = music(SECONDS, music_level)
        return mix_in_play.measure(record(track, 3, APART, SECONDS), track, CLIPS)

    def test_levels_are_those_of_the_clips_against_the_music(self):
        # steady music: each kind stands above it by the clip's own level
        # (at its volume) less the music's, within what the noise varies
        found = self.figures(10 ** (-40 / 20.0))
        for kind, name in (("footstep", "footstep.wav"), ("jump", "jump.wav"),
                           (mix_in_play.FULL_LANDING, "land.wav")):
            expected = loudness.active_level([v / 32768.0 for v in CLIPS[name]]) + 40
            self.assertAlmostEqual(mix_in_play.above(found["by_kind"][kind]), expected, delta=0.5,
                                   msg=kind)
        self.assertEqual(mix_in_play.failures(found), [])

    def test_music_that_leaves_no_room_fails_each_floor_it_breaks(self):
        # the music 5 dB under the footstep and the jump, 8 dB under the landing
        found = self.figures(10 ** ((loudness.active_level(
            [v / 32768.0 for v in CLIPS["footstep.wav"]]) - 5) / 20.0))
        problems = mix_in_play.failures(found)
        self.assertTrue(any(problem.startswith("the footstep stands") for problem in problems))
        self.assertFalse(any(mix_in_play.FULL_LANDING in problem for problem in problems))

    def test_a_mix_that_clips_fails(self):
        found = self.figures(0.4)
        self.assertGreater(found["clipped"], 0)
        self.assertIn("%d samples of the mix reach full scale" % found["clipped"],
                      mix_in_play.failures(found))

    def test_a_run_without_a_full_landing_fails(self):
        track = music(SECONDS, 0.001)
        soft = [play for play in PLAYS if play[1] != "land.wav" or play[2] != 128]
        found = mix_in_play.measure(record(track, 3, soft, SECONDS), track, CLIPS)
        self.assertIn("no %s sounded alone in the recording" % mix_in_play.FULL_LANDING,
                      mix_in_play.failures(found))


if __name__ == "__main__":
    unittest.main()
