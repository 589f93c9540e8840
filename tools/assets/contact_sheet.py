#!/usr/bin/env python3
"""Review sheets for the generated pictures.

Writes one enlarged PNG per picture (frames laid out in rows, frame borders,
the collision box of the characters) and a mock scene per tileset that puts
the player and the dog on a tile floor at the offsets the game draws them.

    python3 tools/assets/contact_sheet.py [OUT_DIR] [--resources DIR]
    python3 tools/assets/contact_sheet.py --tile-codes docs/tilesets.png

--tile-codes writes only a labelled picture of both tilesets, laid out as
the editor's palette shows them (3 rows of 26, codes 1-63), each tile with
its code under it.
"""

import argparse
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import catalogue  # noqa: E402
import image_files  # noqa: E402

BACKGROUND = (0, 0, 51)  # the game clears to (0, 0, 0.2)
BORDER = (200, 60, 200)
BOX = (80, 255, 120)
CHECKER = ((90, 90, 96), (120, 120, 128))

# Collision boxes in frame pixels, as (left, top, right, bottom) inclusive.
BOXES = {
    "arch_": (18, 0, 42, 46),
    "dog_": (0, 0, 31, 22),
}
COLUMNS = {64: 5, 35: 5, 32: 4, 20: 1, 16: 16, 8: 16}


def over(background, p):
    a = p[3] / 255.0
    return tuple(int(round(p[i] * a + background[i] * (1 - a))) for i in range(3))


class Sheet:
    def __init__(self, width, height, color):
        self.width, self.height = width, height
        self.rows = [[color] * width for _ in range(height)]

    def put(self, x, y, color):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.rows[y][x] = color

    def get(self, x, y):
        return self.rows[y][x]

    def rect(self, x0, y0, x1, y1, color):
        for x in range(x0, x1 + 1):
            self.put(x, y0, color)
            self.put(x, y1, color)
        for y in range(y0, y1 + 1):
            self.put(x0, y, color)
            self.put(x1, y, color)

    def save(self, path):
        image_files.write_png(path, self.width, self.height, self.rows)


def frame_sheet(name, rows, frame_w, frame_h, count, scale, checker):
    columns = min(count, COLUMNS.get(frame_w, 8))
    lines = (count + columns - 1) // columns
    cell_w, cell_h = frame_w * scale + 2, frame_h * scale + 2
    sheet = Sheet(columns * cell_w + 1, lines * cell_h + 1, (30, 30, 30))
    box = next((b for prefix, b in BOXES.items() if name.startswith(prefix)), None)
    if frame_w not in (64, 32, 35) or name.endswith("_tiles.tga"):
        box = None
    for index in range(count):
        ox = (index % columns) * cell_w + 1
        oy = (index // columns) * cell_h + 1
        for y in range(frame_h):
            for x in range(frame_w):
                p = rows[y][index * frame_w + x]
                for sy in range(scale):
                    for sx in range(scale):
                        if checker:
                            bg = CHECKER[((x * scale + sx) // 8 + (y * scale + sy) // 8) % 2]
                        else:
                            bg = BACKGROUND
                        sheet.put(ox + x * scale + sx, oy + y * scale + sy, over(bg, p))
        sheet.rect(ox - 1, oy - 1, ox + frame_w * scale, oy + frame_h * scale, BORDER)
        if box:
            left, top, right, bottom = box
            for x in range(left * scale, (right + 1) * scale):
                sheet.put(ox + x, oy + (bottom + 1) * scale - 1, BOX)
            for y in range(top * scale, (bottom + 1) * scale, 2):
                sheet.put(ox + left * scale, oy + y, BOX)
                sheet.put(ox + (right + 1) * scale - 1, oy + y, BOX)
    return sheet


def load(resources, name):
    return image_files.read_tga(os.path.join(resources, name))


class Scene:
    """Composites pictures the way the game's Draw_Texture does."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.rows = [[BACKGROUND] * width for _ in range(height)]

    def draw(self, image, x, y, frame_w, frame_h, frame=0, unmirrored=True, rotation=0):
        _, _, rows = image
        a = math.radians(rotation)
        cos_a, sin_a = math.cos(a), math.sin(a)
        # inverse-map every covered screen pixel into the cell
        reach = frame_w + frame_h
        for sy in range(y - reach, y + reach + 1):
            for sx in range(x - reach, x + reach + 1):
                if not (0 <= sx < self.width and 0 <= sy < self.height):
                    continue
                dx, dy = sx + 0.5 - x, sy + 0.5 - y
                u = dx * cos_a + dy * sin_a
                v = -dx * sin_a + dy * cos_a
                if not (0 <= u < frame_w and 0 <= v < frame_h):
                    continue
                cu, cv = int(u), int(v)
                if not unmirrored:
                    if rotation == 0:
                        cu = frame_w - 1 - cu
                    else:
                        cv = frame_h - 1 - cv
                p = rows[cv][frame * frame_w + cu]
                self.rows[sy][sx] = over(self.rows[sy][sx], p)

    def save(self, path, scale):
        rows = []
        for row in self.rows:
            wide = [p for p in row for _ in range(scale)]
            rows.extend([wide] * scale)
        image_files.write_png(path, self.width * scale, self.height * scale, rows)


# A little room, one character per 16 x 16 cell; TILE_KEY gives the codes.
SCENE_ROWS = [
    "SSSSSSSSSSSSSSSSSSSSSSSSSSSSSS",
    "SSSSSxSSSSSSSSSSSSSSSSSSySSSSS",
    "S]kcccvccckcccccvcccckcccccc[S",
    "S]....V.........E...........[S",
    "S]....E.....................[S",
    "S<..........................>S",
    "S]................lFF3FFr...[S",
    "S]..........................[S",
    "S]..........................[S",
    "S]..........pm..............[S",
    "S]ff1f2fabSSSdeff2fff\\......[S",
    "SSSSSSSSSSSSSSSSSSSSSS\\ffffSSS",
    "SSSSSSSSSSSSSSSSSSSSSSSSSSSSSS",
]

TILE_KEY = {
    "f": (1, 4), "F": (6, 5), "S": (12, 7), "c": (24, 4), "/": (47, 1), "\\": (39, 1),
    "a": (52, 3), "b": (48, 3), "d": (40, 3), "e": (44, 2), "l": (22, 1), "r": (23, 1),
    "]": (20, 1), "[": (21, 1), "<": (62, 1), ">": (63, 1), "v": (33, 1), "V": (35, 1),
    "E": (36, 1), "k": (34, 1), "1": (29, 1), "2": (30, 1), "3": (31, 1), "4": (32, 1),
    "p": (37, 1), "g": (38, 1), "m": (56, 1), "w": (57, 1), "h": (58, 1), "o": (59, 1),
    "x": (60, 1), "y": (61, 1),
}


def tile_code(ch, column):
    """The code for a scene character, varied by column like the fill's random pick."""
    if ch not in TILE_KEY:
        return 0
    first, count = TILE_KEY[ch]
    return first + column % count


def mock_scene(resources, tileset, path, scale):
    tiles = load(resources, tileset)
    images = {entry[0]: load(resources, entry[0]) for entry in catalogue.PICTURES}
    scene = Scene(len(SCENE_ROWS[0]) * 16, len(SCENE_ROWS) * 16)
    ground = 10 * 16 + 12  # the first solid row of the 1-4 floors in row 10
    # the game puts a body frame's top left at (x - 30, y - 23); the box's
    # bottom row y + 23 is the last open row above the ground
    px, py = 56, ground - 24
    scene.draw(images["arch_stand_sw.tga"], px - 30, py - 23, 64, 64)
    # running with the pistol, facing left, aiming up and left
    px2, py2 = 100, ground - 24
    scene.draw(images["arch_run_no_arm.tga"], px2 - 30, py2 - 23, 64, 64, 3, False)
    scene.draw(images["arch_head.tga"], px2 - 12 + 4 + 1, py2 - 23 + 10 - 1, 16, 16, 0, False)
    scene.draw(images["arch_arm_pistol.tga"], px2 - 12 + 18, py2 - 23 + 22, 20, 6, 0, False, 200)
    # the swing's blow on the slope top, facing right
    scene.draw(images["arch_at_sw.tga"], 180 - 30, 9 * 16 + 15 - 23 - 23 + 1, 64, 64, 7)
    # standing with the pistol, facing right, aiming right and a little up
    px3, py3 = 290, ground - 24
    scene.draw(images["arch_stand_no_arm.tga"], px3 - 30, py3 - 23, 64, 64)
    scene.draw(images["arch_head.tga"], px3 - 12 + 8, py3 - 23 + 10, 16, 16)
    scene.draw(images["arch_arm_pistol.tga"], px3 - 12 + 10, py3 - 23 + 22, 20, 6, 0, True, 345)
    scene.draw(images["pistol_bullet.tga"], px3 + 40, py3 - 14, 8, 8, 0, True, 345)
    # the dogs: the frame's top left at (x - 16, y - 9), box bottom y + 13
    dx, dy = 236, ground - 14
    scene.draw(images["dog_idle.tga"], dx - 16, dy - 9, 32, 32, 0, False)
    scene.draw(images["dog_run.tga"], 370 - 16, ground - 14 - 9, 35, 32, 2, True)
    # hanging from both ends of the platform in row 6 (tiles 18-24), placed
    # by the game's rules: the box's top corner rests on the surface, on the
    # first rock column at a right-hand ledge and on the first open column
    # at a left-hand one; the frame goes 4 pixels lower, and 4 further right
    # on the left
    top = 6 * 16
    hx, hy = 18 * 16 - 12, top + 23
    scene.draw(images["arch_hang.tga"], hx - 30, hy - 23 + 4, 64, 64, 0, True)
    hx, hy = 25 * 16 + 12, top + 23
    scene.draw(images["arch_hang.tga"], hx - 30 + 4, hy - 23 + 4, 64, 64, 6, False)
    # tiles last, over everything, as in the game
    for row, line in enumerate(SCENE_ROWS):
        for column, ch in enumerate(line):
            scene.draw(tiles, column * 16, row * 16, 16, 16, tile_code(ch, column))
    scene.save(path, scale)


# The editor's palette: 26 tiles a row, code 26 * row + column + 1.
PALETTE_COLUMNS = 26
PALETTE_ROWS = 3
LAST_CODE = 63
FAMILIES = [
    "fill: 12-19 solid, 1-5 and 6-11 floors, 24-28 ceilings,",
    "39-55 slopes; the others are for painting by hand",
]


class Text:
    """The editor's bitmap font: cell g holds character g + 33, 6 pixels a character."""

    def __init__(self, resources):
        _, _, self.rows = load(resources, "bitmap_font.tga")

    def draw(self, sheet, x, y, text, scale, color):
        for i, ch in enumerate(text):
            cell = ord(ch) - 33
            if cell < 0 or cell >= 94:
                continue
            for gy in range(8):
                for gx in range(6):
                    if self.rows[gy][cell * 8 + gx][3] > 0:
                        for sy in range(scale):
                            for sx in range(scale):
                                sheet.put(x + (i * 6 + gx) * scale + sx, y + gy * scale + sy, color)

    @staticmethod
    def width(text, scale):
        return len(text) * 6 * scale


def tile_codes(resources, path, scale=2):
    text = Text(resources)
    tile = 16 * scale
    pitch = 24 * scale
    label = 8 * 2
    row_height = tile + 4 + label + 8
    title_height = 28
    block = title_height + PALETTE_ROWS * row_height + 12
    legend = len(FAMILIES) * 20 + 8
    margin = 12
    sheet = Sheet(2 * margin + PALETTE_COLUMNS * pitch, margin + 2 * block + legend, (20, 20, 24))
    for index, (name, caption) in enumerate((("cave_tiles.tga", "tileset 0: cave"),
                                             ("jungle_tiles.tga", "tileset 1: jungle"))):
        _, _, rows = load(resources, name)
        top = margin + index * block
        text.draw(sheet, margin, top, caption + "  (" + name + ")", 2, (255, 255, 255))
        for code in range(1, LAST_CODE + 1):
            row, column = divmod(code - 1, PALETTE_COLUMNS)
            x0 = margin + column * pitch
            y0 = top + title_height + row * row_height
            for y in range(16):
                for x in range(16):
                    p = rows[y][code * 16 + x]
                    color = over(BACKGROUND, p)
                    for sy in range(scale):
                        for sx in range(scale):
                            sheet.put(x0 + x * scale + sx, y0 + y * scale + sy, color)
            number = str(code)
            text.draw(sheet, x0 + (tile - Text.width(number, 2)) // 2, y0 + tile + 4, number, 2,
                      (255, 230, 120))
    for i, line in enumerate(FAMILIES):
        text.draw(sheet, margin, margin + 2 * block + i * 20, line, 2, (190, 190, 200))
    sheet.save(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out", nargs="?", default="build/contact_sheets")
    parser.add_argument("--resources", default="resources")
    parser.add_argument("--scale", type=int, default=4)
    parser.add_argument("--checker", action="store_true", help="checkerboard instead of the game's background")
    parser.add_argument("--only", help="only pictures whose name contains this")
    parser.add_argument("--tile-codes", metavar="PNG",
                        help="write only the labelled picture of both tilesets to PNG")
    args = parser.parse_args()
    if args.tile_codes:
        tile_codes(args.resources, args.tile_codes)
        return
    os.makedirs(args.out, exist_ok=True)
    for (name, frame_w, frame_h, count, _, _) in catalogue.PICTURES:
        if args.only and args.only not in name:
            continue
        _, _, rows = load(args.resources, name)
        scale = args.scale * (2 if frame_w <= 20 and count == 1 else 1)
        sheet = frame_sheet(name, rows, frame_w, frame_h, count, scale, args.checker)
        sheet.save(os.path.join(args.out, name.replace(".tga", ".png")))
    if not args.only or "scene" in args.only:
        for tileset in ("cave_tiles.tga", "jungle_tiles.tga"):
            mock_scene(args.resources, tileset,
                       os.path.join(args.out, "scene_" + tileset.replace(".tga", ".png")), 2)


if __name__ == "__main__":
    main()
