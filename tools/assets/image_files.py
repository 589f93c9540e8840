"""Writers and a reader for the two picture formats the tools use.

TGA: 32-bit true colour, uncompressed (type 2), rows stored top first
(descriptor 32: the top-first bit and no attribute count, since the game's
loader refuses descriptors above 32), pixels as B, G, R, A.
PNG: for the review sheets only.
"""

import struct
import zlib

TGA_DESCRIPTOR_TOP_FIRST = 32


def canvas_bytes_bgra(canvas):
    out = bytearray()
    for row in canvas.pixels:
        for p in row:
            if p is None:
                out += b"\x00\x00\x00\x00"
            else:
                out += bytes((p[2], p[1], p[0], p[3]))
    return bytes(out)


def write_tga(path, canvas):
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, canvas.width, canvas.height, 32,
                         TGA_DESCRIPTOR_TOP_FIRST)
    with open(path, "wb") as f:
        f.write(header)
        f.write(canvas_bytes_bgra(canvas))


def read_tga(path):
    """Reads a file written by write_tga; returns (width, height, rows of RGBA tuples)."""
    with open(path, "rb") as f:
        data = f.read()
    id_length, map_type, image_type = data[0], data[1], data[2]
    width, height = struct.unpack("<HH", data[12:16])
    depth, descriptor = data[16], data[17]
    if map_type != 0 or image_type != 2 or depth != 32:
        raise ValueError("%s: not an uncompressed 32-bit TGA" % path)
    start = 18 + id_length
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            i = start + 4 * (y * width + x)
            b, g, r, a = data[i:i + 4]
            row.append((r, g, b, a))
        rows.append(row)
    if not descriptor & TGA_DESCRIPTOR_TOP_FIRST:
        rows.reverse()
    return width, height, rows


def write_png(path, width, height, rows):
    """rows: height lists of width (r, g, b) tuples."""
    raw = bytearray()
    for row in rows:
        raw.append(0)
        for (r, g, b) in row:
            raw += bytes((r, g, b))

    def chunk(kind, payload):
        body = kind + payload
        return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))
