#!/usr/bin/env python3
"""Regenerates every picture, sound and the music under resources/.

Run from the repository root:  python3 tools/assets/generate.py [--out DIR]
Everything is computed from fixed seeds, so two runs write identical files.
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import catalogue  # noqa: E402
import image_files  # noqa: E402


def picture_makers():
    import player
    import dog
    import tiles
    import font
    import markers
    return [player.make_images, dog.make_images, tiles.make_images, font.make_images,
            markers.make_images]


def check_layout(name, canvas):
    for entry in catalogue.PICTURES:
        if entry[0] == name:
            if (canvas.width, canvas.height) != (entry[4], entry[5]):
                raise SystemExit("%s is %dx%d, expected %dx%d" %
                                 (name, canvas.width, canvas.height, entry[4], entry[5]))
            return
    raise SystemExit("%s is not in the catalogue" % name)


def write_pictures(out):
    written = set()
    for make in picture_makers():
        for name, canvas in make().items():
            check_layout(name, canvas)
            image_files.write_tga(os.path.join(out, name), canvas)
            written.add(name)
    missing = {entry[0] for entry in catalogue.PICTURES} - written
    if missing:
        raise SystemExit("not generated: %s" % ", ".join(sorted(missing)))


def write_sounds(out, with_music):
    import sounds
    effects = sounds.make_effects()
    for name, samples in effects.items():
        sounds.write_wav(os.path.join(out, name), samples)
    if with_music:
        import music
        music.write_music(os.path.join(out, catalogue.MUSIC), effects)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default="resources", help="folder to write into (default resources)")
    parser.add_argument("--no-music", action="store_true", help="skip making and encoding the music")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    write_pictures(args.out)
    write_sounds(args.out, not args.no_music)


if __name__ == "__main__":
    main()
