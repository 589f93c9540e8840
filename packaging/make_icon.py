"""Makes the desktop icon from a committed sprite: the first frame's opaque
pixels, centred on a transparent square and enlarged by a whole number so the
pixel art stays sharp. The same sprite always gives the same bytes.

    make_icon.py SPRITE.tga OUT_DIR SIZE...   writes OUT_DIR/SIZExSIZE/ledgefall.png
"""

import os
import struct
import sys
import zlib

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "assets"))
from image_files import read_tga  # noqa: E402

# Transparent pixels kept around the figure at the smallest scale, so it does
# not touch the icon's edge.
MARGIN = 2


def opaque_box(rows, frame_width):
    """(left, top, right, bottom), exclusive, of the frame's visible pixels."""
    points = [(x, y) for y, row in enumerate(rows) for x, p in enumerate(row[:frame_width]) if p[3] > 0]
    if not points:
        raise ValueError("the sprite's first frame is empty")
    xs = [x for x, _ in points]
    ys = [y for _, y in points]
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


def icon_rows(rows, box, size):
    left, top, right, bottom = box
    width, height = right - left, bottom - top
    scale = size // (max(width, height) + 2 * MARGIN)
    if scale < 1:
        raise ValueError("the figure (%d x %d) does not fit a %d-pixel icon" % (width, height, size))
    x0 = (size - width * scale) // 2
    y0 = (size - height * scale) // 2
    out = [[(0, 0, 0, 0)] * size for _ in range(size)]
    for y in range(height * scale):
        source = rows[top + y // scale]
        line = out[y0 + y]
        for x in range(width * scale):
            line[x0 + x] = source[left + x // scale]
    return out


def write_rgba_png(path, rows):
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for pixel in row:
            raw += bytes(pixel)

    def chunk(kind, payload):
        body = kind + payload
        return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
                chunk(b"IEND", b""))


def main(argv):
    if len(argv) < 4:
        sys.exit(__doc__)
    sprite, out_dir, sizes = argv[1], argv[2], [int(s) for s in argv[3:]]
    _, height, rows = read_tga(sprite)
    # A strip of frames: the first cell is as wide as the strip is high.
    box = opaque_box(rows, height)
    for size in sizes:
        folder = os.path.join(out_dir, "%dx%d" % (size, size))
        os.makedirs(folder, exist_ok=True)
        write_rgba_png(os.path.join(folder, "ledgefall.png"), icon_rows(rows, box, size))


if __name__ == "__main__":
    main(sys.argv)
