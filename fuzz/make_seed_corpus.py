#!/usr/bin/env python3
"""Writes the hand-made seeds of the fuzz corpora (run from the repository
root). The shipped levels are copied in as they are; crash reproducers that
the fuzzer finds are added beside these files by hand and kept."""
import os
import shutil
import struct

CORPUS = "fuzz/corpus"


def write(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# ---- level files -----------------------------------------------------------

def words(*values):
    return b"".join(struct.pack("<I", v & 0xFFFFFFFF) for v in values)


def level(width, height, rows, tileset=0, tiles=None, objects=(), count=None):
    """rows: lists of nine words; tiles: a function (column, row) -> code."""
    count = len(rows) + 1 if count is None else count
    body = words(width, height, count)
    for row in rows:
        body += words(*row)
    body += bytes([tileset])
    cells = bytearray()
    for column in range(width // 16):
        for row in range(height // 16):
            cells.append(tiles(column, row) if tiles else 0)
    body += bytes(cells)
    for kind, x, y in objects:
        body += words(kind, x, y)
    return body


SQUARE = [[0, 0, 100, 0, 0, 100, 2, 0, 0], [100, 0, 100, 100, 0, 100, 1, 0, 0]]


def grid_rows(columns, cells_down, cell):
    rows = []
    for c in range(columns):
        for r in range(cells_down):
            x0, y0, x1, y1 = c * cell, r * cell, (c + 1) * cell, (r + 1) * cell
            rows.append([x0, y0, x1, y0, x0, y1, 0, 0, 0])
            rows.append([x1, y0, x1, y1, x0, y1, 0, 0, 0])
    return rows


def level_seeds():
    seeds = {
        "empty_room": level(640, 480, []),
        "two_triangles_dog_exit": level(640, 480, SQUARE, objects=[(1, 50, 40), (2, 20, 60)]),
        "two_dogs_last_wins": level(640, 480, SQUARE, objects=[(1, 30, 30), (1, 60, 60)]),
        "odd_kinds_and_far_objects": level(
            656, 480, SQUARE, tileset=1,
            objects=[(0, 1, 1), (3, 5, 5), (0xFFFFFFFF, 0xFFFFFFFF, 0x80000000),
                     (1, 0xFFFFFFFF, 0xFFFFFFFF), (2, 0x7FFFFFFF, 0)]),
        "cut_inside_kind_word": level(640, 480, SQUARE, objects=[(1, 50, 40)]) + b"\x02\x00",
        "cut_inside_record": level(640, 480, SQUARE, objects=[(1, 50, 40)]) + words(2, 7),
        "cut_before_tiles_end": level(640, 480, SQUARE)[:-5],
        "cut_inside_rows": level(640, 480, SQUARE)[:40],
        "header_only": words(640, 480, 1),
        "count_zero": level(640, 480, [], count=0),
        "count_above_capacity": words(640, 480, 601) + bytes(64),
        "too_wide": level(1296, 480, []),
        "too_high": level(640, 976, []),
        "largest_room": level(1280, 960, [], tiles=lambda c, r: (c + r) % 64),
        "narrow_room": level(650, 100, [], tiles=lambda c, r: 1),
        "zero_size_room": level(0, 0, SQUARE),
        "tileset_two": level(640, 480, SQUARE, tileset=2),
        "neighbours_out_of_range": level(
            640, 480, [[0, 0, 100, 0, 0, 100, 2, 3, 0xFFFFFFFF],
                       [100, 0, 100, 100, 0, 100, 599, 1, 600]]),
        "huge_coordinates": level(
            640, 480, [[0xFFFFFFFF, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 2, 0, 0],
                       [0, 0, 0xFFFFFFFF, 0, 0, 0xFFFFFFFF, 1, 0, 0]],
            objects=[(1, 100, 100)]),
        # Regression: a dog or exit so far out that its box corners overflow int.
        "regression_objects_at_coordinate_limits": level(
            640, 480, SQUARE,
            objects=[(1, 0x80000002, 0x80000002), (1, 0x7FFFFFF0, 0x7FFFFFF0),
                     (2, 0x80000000, 0x7FFFFFFF), (1, 50, 40)]),
        "many_records": level(640, 480, SQUARE,
                              objects=[(1 + i % 2, i * 3, i * 2) for i in range(105)]),
        "grid_with_objects": level(1280, 480, grid_rows(20, 7, 64), tileset=1,
                                   tiles=lambda c, r: 1 + (c * 7 + r) % 55,
                                   objects=[(1, 300, 430), (2, 1240, 420)]),
        "full_terrain": level(640, 480, [[i % 640, 0, (i * 7) % 640, 479, 0, i % 480, 0, 0, 0]
                                         for i in range(599)]),
        # A row of one point holds every point for the game's point test:
        # refused. One on a line holds its line: kept.
        "point_row": level(640, 480, SQUARE + [[300, 200, 300, 200, 300, 200, 0, 0, 0]],
                           objects=[(1, 50, 40)]),
        "line_row": level(640, 480, SQUARE + [[300, 200, 320, 210, 340, 220, 0, 0, 0]],
                          objects=[(1, 50, 40)]),
        # A valid room followed by more records than the editor ever writes,
        # longer than any file it makes: refused from its size.
        "longer_than_written": level(640, 480, SQUARE, objects=[(1, 50, 40)] * 2200),
    }
    for target in ("editor_level", "game_level"):
        for name, data in seeds.items():
            write(target, name, data)
        for shipped in ("level0", "level1"):
            shutil.copy(os.path.join("resources", shipped),
                        os.path.join(CORPUS, target, "shipped_" + shipped))


# ---- TGA images ------------------------------------------------------------

def tga_header(image_type, width, height, bpp, descriptor=0, id_length=0, map_type=0,
               map_first=0, map_length=0, map_entry=0):
    return struct.pack("<BBBHHBHHHHBB", id_length, map_type, image_type, map_first,
                       map_length, map_entry, 0, 0, width, height, bpp, descriptor)


PALETTE = bytes(b for i in range(256) for b in (i, 255 - i, i // 2))


def pixels(count, size):
    return bytes((i * 37 + k * 11) % 256 for i in range(count) for k in range(size))


def rle(packets):
    out = b""
    for kind, values in packets:
        if kind == "run":
            count, pixel = values
            out += bytes([127 + count]) + pixel
        else:
            out += bytes([len(values) - 1]) + b"".join(values)
    return out


def tga_seeds():
    seeds = {
        "true_colour_24_bottom_first": tga_header(2, 3, 2, 24) + pixels(6, 3),
        "true_colour_24_top_first": tga_header(2, 3, 2, 24, descriptor=32) + pixels(6, 3),
        "true_colour_32_attribute_bits": tga_header(2, 2, 2, 32, descriptor=8) + pixels(4, 4),
        "true_colour_32_descriptor_40": tga_header(2, 2, 2, 32, descriptor=40) + pixels(4, 4),
        "true_colour_16_bits": tga_header(2, 4, 2, 16) + pixels(8, 2),
        "true_colour_one_byte_short": (tga_header(2, 3, 2, 24) + pixels(6, 3))[:-1],
        "true_colour_long_id": tga_header(2, 2, 2, 24, id_length=255) + bytes(255) + pixels(4, 3),
        "true_colour_with_map": tga_header(2, 2, 2, 24, map_type=1, map_length=256, map_entry=24)
        + PALETTE + pixels(4, 3),
        "colour_mapped": tga_header(1, 4, 2, 8, map_type=1, map_length=256, map_entry=24)
        + PALETTE + pixels(8, 1),
        "colour_mapped_without_map": tga_header(1, 4, 2, 8) + pixels(8, 1),
        "colour_mapped_16_bit_entries": tga_header(1, 4, 2, 8, map_type=1, map_length=256,
                                                   map_entry=16) + bytes(512) + pixels(8, 1),
        "colour_mapped_rle": tga_header(9, 4, 2, 8, map_type=1, map_length=256, map_entry=24)
        + PALETTE + rle([("run", (3, b"\x07")), ("raw", [b"\x01", b"\x02", b"\x03"]),
                         ("run", (2, b"\xff"))]),
        "rle_24_long_packets": tga_header(10, 16, 16, 24)
        + rle([("run", (128, b"\x10\x20\x30")), ("raw", [bytes([i, i, i]) for i in range(128)])]),
        "rle_32_top_first": tga_header(10, 3, 3, 32, descriptor=32)
        + rle([("raw", [b"\x01\x02\x03\x04"] * 4), ("run", (5, b"\x09\x08\x07\x06"))]),
        "rle_ends_early": tga_header(10, 8, 8, 24) + rle([("run", (10, b"\x01\x02\x03"))]),
        "rle_overruns_image": tga_header(10, 2, 2, 24) + rle([("run", (128, b"\x01\x02\x03"))]),
        "black_and_white": tga_header(3, 2, 2, 8) + pixels(4, 1),
        "black_and_white_zero_width": tga_header(11, 0, 2, 8),
        "shorter_than_header": tga_header(2, 2, 2, 24)[:10],
        "empty": b"",
    }
    for name, data in seeds.items():
        write("tga_image", name, data)


# ---- collision walk --------------------------------------------------------

def mesh(points, triangles, computed=True, neighbours=None):
    """points as (x byte, y byte): x = b * 5, y = b * 4; triangles as point indices."""
    out = bytes([len(points) - 3])
    for x, y in points:
        out += bytes([x, y])
    out += bytes([len(triangles) - 1])
    for t in triangles:
        out += bytes(t)
    if computed:
        out += b"\x00"
    else:
        out += b"\x01" + bytes(b for row in neighbours for b in row)
    return out


def query(start, target, row_choice=0, corner=0, w=24, h=46):
    """start/target: ('abs', x/10, y/4) or ('near', point, offset)."""
    def point(p):
        return bytes([128 + p[1], p[2]]) if p[0] == "abs" else bytes([p[1], p[2]])
    return point(start) + point(target) + bytes([row_choice, corner, w & 0xFF, h & 0xFF])


def walk_seeds():
    square = mesh([(0, 0), (20, 0), (0, 25), (20, 25)], [(0, 1, 2), (1, 3, 2)])
    centre = 8 + 17 * 7  # offset byte for (0, 0)
    seeds = {
        "square_across_diagonal": square + query(("abs", 1, 3), ("abs", 9, 22)),
        "square_into_floor": square + query(("abs", 1, 3), ("abs", 1, 37)),
        "square_from_vertex": square + query(("near", 0, centre), ("abs", 9, 22)),
        "square_truncated_crossing": square + query(("abs", 1, 3), ("abs", 9, 15), corner=2),
        "square_left_margin": square + query(("abs", 5, 5), ("abs", 0, 5), row_choice=1),
        "square_same_point": square + query(("abs", 5, 5), ("abs", 5, 5)),
        "square_raw_neighbours": mesh([(0, 0), (20, 0), (0, 25), (20, 25)],
                                      [(0, 1, 2), (1, 3, 2)], computed=False,
                                      neighbours=[(2, 2, 2), (1, 1, 1)])
        + query(("abs", 1, 3), ("abs", 9, 22)) + query(("abs", 9, 22), ("abs", 1, 3), 3),
        "fan_around_shared_vertex": mesh(
            [(50, 50), (60, 50), (57, 57), (50, 60), (43, 57), (40, 50), (43, 43), (50, 40),
             (57, 43)],
            [(0, 1, 2), (0, 2, 3), (0, 3, 4), (0, 4, 5), (0, 5, 6), (0, 6, 7), (0, 7, 8),
             (0, 8, 1)])
        + query(("near", 1, 3), ("near", 5, 140)) + query(("near", 0, centre), ("near", 4, 0)),
        "degenerate_triangles": mesh([(10, 10), (20, 10), (30, 10), (20, 20)],
                                     [(0, 1, 2), (0, 0, 0), (0, 2, 3), (1, 1, 3)])
        + query(("near", 1, centre), ("near", 3, centre), 1),
        "far_corrupt_start": square + query(("near", 0, 0), ("near", 3, 255), row_choice=3),
    }
    grid_points = [(c * 10, r * 12) for r in range(4) for c in range(6)]
    grid_triangles = []
    for r in range(3):
        for c in range(5):
            a, b, d, e = r * 6 + c, r * 6 + c + 1, (r + 1) * 6 + c, (r + 1) * 6 + c + 1
            grid_triangles += [(a, b, d), (b, e, d)]
    seeds["grid_long_walk"] = (mesh(grid_points, grid_triangles)
                               + query(("abs", 1, 5), ("abs", 24, 140), corner=3)
                               + query(("abs", 24, 140), ("abs", 1, 5), corner=1, w=-128, h=127))
    for name, data in seeds.items():
        write("collision_walk", name, data)


if __name__ == "__main__":
    level_seeds()
    tga_seeds()
    walk_seeds()
