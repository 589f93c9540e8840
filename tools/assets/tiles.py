"""The two tilesets: 64 tiles of 16 x 16 in a 1024 x 16 strip.

The tile codes mean what the editor's automatic fill expects of them:
  12-19  solid ground seen from inside
  1-5    floor whose surface crosses the lower half (first solid row 12)
  6-11   floor whose surface crosses the upper half (first solid row 5)
  24-28  ceiling: solid on top down to row 4, open below
  39     steep slope down to the right (0 -> 12), 47 its mirror
  40-43  gentle slope down to the right in the top part (0 -> 5), 48-51 mirror
  44-46  slope down to the right (5 -> 12), 52-55 its mirror
The fill's random pick can, once in 32768 draws, land one past each range
(5, 11, 19, 28, 43, 46, 51, 55), so those codes repeat their family's look.
The other codes are pieces for painting by hand: wall faces, outer corners,
plants, crystals, vines and the like. Open space is transparent, since the
tile layer is drawn over the characters. All solid pixels come from one
pattern that wraps around at the tile edges, and the variants differ only
away from the edges, so solid tiles join seamlessly in any order.
"""

import math

from canvas import Canvas, capsule_mask, ellipse_mask, polygon_mask, shade
from rng import Rng, hash2

TILE = 16
COUNT = 64

FLOOR_LOW = 12    # first solid row of codes 1-5
FLOOR_HIGH = 5    # first solid row of codes 6-11
CEILING = 5       # first open row of codes 24-28
WALL = 8          # first open column of a wall that faces right


def variant_inside(variant, x, y):
    """The variant number inside the tile and 0 on its two-pixel border, so
    whatever depends on it leaves the edges alike in every variant."""
    return variant if 2 <= x <= TILE - 3 and 2 <= y <= TILE - 3 else 0


def blank():
    return Canvas(TILE, TILE)


def linear(a, b):
    """A surface that goes from row a at the left edge to row b at the right edge."""
    return lambda x: a + (b - a) * (x + 0.5) / TILE


def flat(row):
    return lambda x: row


def surface_rows(profile):
    return [int(round(profile(x))) for x in range(TILE)]


class Style:
    """What a tileset looks like; subclasses paint the two looks."""

    seed = 0

    def __init__(self):
        self.base = [self.solid_pixels(v) for v in range(8)]

    # -- the solid pattern -------------------------------------------------
    def solid_pixels(self, variant):
        raise NotImplementedError

    def solid(self, variant=0):
        tile = blank()
        for y in range(TILE):
            for x in range(TILE):
                tile.set(x, y, self.base[variant][y][x])
        return tile

    # -- pieces ------------------------------------------------------------
    def floor(self, profile, variant=0):
        tile = blank()
        rows = surface_rows(profile)
        for x in range(TILE):
            for y in range(max(rows[x], 0), TILE):
                tile.set(x, y, self.base[variant][y][x])
        self.top_edge(tile, rows, variant)
        return tile

    def ceiling(self, profile, variant=0):
        tile = blank()
        rows = surface_rows(profile)
        for x in range(TILE):
            for y in range(0, min(rows[x], TILE)):
                tile.set(x, y, self.base[variant][y][x])
        self.bottom_edge(tile, rows, variant)
        return tile

    def wall(self, faces_right, variant=0):
        tile = blank()
        for y in range(TILE):
            for x in range(TILE):
                if (x < WALL) == faces_right:
                    tile.set(x, y, self.base[variant][y][x])
        self.side_edge(tile, WALL - 1 if faces_right else WALL, faces_right)
        return tile

    def corner(self, open_left, variant=0):
        """An outer corner: a floor at the upper height ending in a wall face."""
        tile = blank()
        edge = 5
        rows = [TILE] * TILE
        for x in range(TILE):
            column_in = x >= edge if open_left else x < TILE - edge
            if column_in:
                rows[x] = FLOOR_HIGH
        # round the corner off
        if open_left:
            rows[edge] = FLOOR_HIGH + 1
        else:
            rows[TILE - edge - 1] = FLOOR_HIGH + 1
        for x in range(TILE):
            for y in range(rows[x], TILE):
                tile.set(x, y, self.base[variant][y][x])
        self.side_edge(tile, edge if open_left else TILE - edge - 1, not open_left, start=FLOOR_HIGH + 2)
        self.top_edge(tile, rows, variant)
        return tile

    def top_edge(self, tile, rows, variant):
        raise NotImplementedError

    def bottom_edge(self, tile, rows, variant):
        raise NotImplementedError

    def side_edge(self, tile, column, faces_right, start=0):
        raise NotImplementedError


# ---------------------------------------------------------------------------
# Cave: grey-brown rock in irregular blocks, crystals, stalactites.

ROCK_TONES = [(88, 76, 72), (100, 88, 80), (80, 70, 68), (108, 94, 84), (94, 84, 80)]
CRACK = (38, 30, 34)
RIM = ((126, 112, 100), (164, 150, 132))
AMETHYST = ((70, 40, 120), (132, 88, 204), (196, 164, 255), (244, 236, 255))
AQUA = ((28, 96, 124), (60, 170, 200), (150, 232, 246), (230, 255, 255))
GOLD = ((150, 110, 30), (226, 184, 60), (255, 236, 140))
MOSS = ((44, 70, 40), (72, 104, 54), (110, 140, 70))
GLOW = ((40, 120, 110), (110, 230, 200), (220, 255, 240))

# Rock centres on the 16 x 16 torus; y distances count 1.5 times, so the
# blocks lie flat like strata.
ROCK_SEEDS = [(2.5, 2.0), (10.5, 1.0), (6.5, 7.0), (14.0, 8.0), (1.5, 11.5), (9.5, 13.0)]

# Hairline cracks inside the tile, different in every variant; they keep two
# pixels away from the edges so the variants still join seamlessly.
CRACKS = [
    [],
    [[(4, 6), (5, 6), (6, 7), (7, 7), (8, 8)]],
    [[(9, 3), (10, 4), (10, 5), (11, 6)]],
    [],
    [[(3, 11), (4, 11), (5, 10), (6, 10), (7, 10)], [(11, 4), (12, 5)]],
    [[(7, 2), (7, 3), (8, 4), (8, 5)]],
    [[(10, 10), (11, 10), (12, 11), (13, 11)]],
    [[(5, 4), (6, 5), (6, 6)]],
]


def torus_delta(a, b):
    d = abs(a - b) % TILE
    return min(d, TILE - d)


class Cave(Style):
    seed = 11

    def rock_cells(self):
        """Which rock each pixel belongs to (-1 for the joints between rocks)."""
        cells = []
        for y in range(TILE):
            row = []
            for x in range(TILE):
                px, py = x + 0.5, y + 0.5
                dists = sorted(
                    (math.hypot(torus_delta(px, sx), 1.5 * torus_delta(py, sy)), i)
                    for i, (sx, sy) in enumerate(ROCK_SEEDS))
                row.append(-1 if dists[1][0] - dists[0][0] < 1.1 else dists[0][1])
            cells.append(row)
        return cells

    def solid_pixels(self, variant):
        cells = self.rock_cells()
        pixels = []
        for y in range(TILE):
            row = []
            for x in range(TILE):
                label = cells[y][x]
                if label < 0:
                    row.append(CRACK)
                    continue
                tone = ROCK_TONES[label % len(ROCK_TONES)]
                above = cells[(y - 1) % TILE][x]
                below = cells[(y + 1) % TILE][x]
                left = cells[y][(x - 1) % TILE]
                right = cells[y][(x + 1) % TILE]
                if above != label or left != label:
                    color = shade(tone, 1.22)
                elif below != label or right != label:
                    color = shade(tone, 0.74)
                else:
                    color = tone
                grain = hash2(x, y, self.seed + variant_inside(variant, x, y) * 7)
                if grain < 0.1:
                    color = shade(color, 0.86)
                elif grain > 0.93:
                    color = shade(color, 1.1)
                row.append(color)
            pixels.append(row)
        for crack in CRACKS[variant]:
            for (x, y) in crack:
                pixels[y][x] = CRACK
                pixels[y + 1][x] = shade(pixels[y + 1][x], 1.2)
        return pixels

    def top_edge(self, tile, rows, variant):
        for x in range(TILE):
            y = rows[x]
            if 0 <= y < TILE:
                tile.set(x, y, RIM[1])
            if 0 <= y + 1 < TILE and tile.opaque(x, y + 1):
                tile.set(x, y + 1, shade(tile.get(x, y + 1), 1.12))
            # a step in the surface shows its side as a lit edge
            for nx in (x - 1, x + 1):
                if 0 <= nx < TILE and rows[nx] > y:
                    for yy in range(y + 1, min(rows[nx], TILE)):
                        tile.set(x, yy, RIM[0])

    def bottom_edge(self, tile, rows, variant):
        for x in range(TILE):
            y = rows[x] - 1
            if 0 <= y < TILE:
                tile.set(x, y, shade(CRACK, 1.1))
            if 0 <= y - 1 < TILE:
                tile.set(x, y - 1, shade(tile.get(x, y - 1), 0.7))

    def side_edge(self, tile, column, faces_right, start=0):
        for y in range(start, TILE):
            if faces_right:
                tile.set(column, y, shade(CRACK, 1.2))
                tile.set(column - 1, y, shade(tile.get(column - 1, y), 0.75))
            else:
                tile.set(column, y, RIM[0])


# ---------------------------------------------------------------------------
# Jungle: dark earth with pebbles and roots, grass on every top.

SOIL = ((50, 32, 24), (68, 44, 30), (88, 58, 38))
PEBBLE = ((70, 62, 56), (96, 88, 78), (124, 114, 100))
ROOT = ((86, 60, 38), (120, 86, 54))
GRASS = ((26, 86, 34), (50, 134, 42), (98, 184, 56), (160, 220, 90))
LEAF = ((28, 96, 40), (56, 146, 56), (110, 196, 76))
PETALS = [((180, 40, 50), (236, 80, 80)), ((210, 160, 30), (250, 214, 80)),
          ((170, 70, 160), (230, 120, 210))]
MUSHROOM = ((150, 30, 30), (214, 58, 48), (240, 230, 220))

# Pebbles that cross the tile edges are shared by every variant, so they
# continue into the neighbouring tile; the variants add their own inside.
SHARED_PEBBLES = [(15.5, 6.0, 1.6, 1.2), (7.0, 15.6, 1.8, 1.2)]
VARIANT_PEBBLES = [
    [],
    [(9.5, 4.5, 1.6, 1.2)],
    [(11.0, 10.0, 1.3, 1.0), (6.0, 3.5, 1.0, 0.9)],
    [(8.5, 8.0, 2.2, 1.6)],
    [(5.5, 12.0, 1.2, 1.0), (12.0, 4.0, 1.2, 1.0)],
    [(10.0, 11.5, 1.5, 1.1)],
    [(7.0, 5.5, 1.2, 0.9), (12.5, 12.0, 1.0, 0.8)],
    [],
]


def lattice_noise(x, y, seed):
    """Smooth value noise on a 4-pixel lattice that wraps every 16 pixels."""
    gx, gy = x / 4.0, y / 4.0
    x0, y0 = int(math.floor(gx)), int(math.floor(gy))
    fx, fy = gx - x0, gy - y0
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)

    def at(i, j):
        return hash2(i % 4, j % 4, seed)

    top = at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx
    bottom = at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx
    return top * (1 - fy) + bottom * fy


def wrapped_ellipse(cx, cy, rx, ry):
    mask = set()
    for ox in (-TILE, 0, TILE):
        for oy in (-TILE, 0, TILE):
            for (x, y) in ellipse_mask(cx + ox, cy + oy, rx, ry):
                if 0 <= x < TILE and 0 <= y < TILE:
                    mask.add((x, y))
    return mask


class Jungle(Style):
    seed = 23

    def solid_pixels(self, variant):
        pixels = []
        for y in range(TILE):
            row = []
            for x in range(TILE):
                n = lattice_noise(x + 0.5, y + 0.5, self.seed)
                speck = hash2(x, y, self.seed + 101 + variant_inside(variant, x, y) * 13)
                if speck < 0.08:
                    color = SOIL[0]
                elif speck > 0.93:
                    color = SOIL[2]
                else:
                    color = SOIL[1] if n > 0.35 else SOIL[0]
                    if n > 0.75:
                        color = shade(SOIL[1], 1.08)
                row.append(color)
            pixels.append(row)
        pebbles = [wrapped_ellipse(*p) for p in SHARED_PEBBLES]
        pebbles += [ellipse_mask(*p) for p in VARIANT_PEBBLES[variant]]
        for mask in pebbles:
            for (x, y) in mask:
                if (x, y - 1) not in mask and ((x - 1) % TILE, y) not in mask:
                    color = PEBBLE[2]
                elif (x, (y + 1) % TILE) not in mask:
                    color = PEBBLE[0]
                else:
                    color = PEBBLE[1]
                pixels[y][x] = color
            for (x, y) in mask:
                below = (y + 1) % TILE
                if (x, below) not in mask and (x, below) not in [q for m in pebbles for q in m]:
                    pixels[below][x] = SOIL[0]
        if variant in (2, 5):
            # a thin root running across the inside
            rng = Rng(self.seed + variant)
            y = 5.0 + rng.uniform(0, 5)
            for x in range(3, 13):
                y += rng.uniform(-0.7, 0.7)
                pixels[int(y)][x] = ROOT[1] if x % 3 else ROOT[0]
        return pixels

    def top_edge(self, tile, rows, variant):
        for x in range(TILE):
            y = rows[x]
            if y >= TILE:
                continue
            depth = 3 + (1 if hash2(x, 0, self.seed + 5) < 0.4 else 0)
            for k in range(depth):
                if 0 <= y + k < TILE and tile.opaque(x, y + k):
                    color = (GRASS[2], GRASS[1], GRASS[0], GRASS[0])[k]
                    tile.set(x, y + k, color)
            if 0 <= y + depth < TILE and tile.opaque(x, y + depth):
                tile.set(x, y + depth, SOIL[0])
            # blades over the surface
            h = hash2(x, 1, self.seed + variant)
            if h < 0.55 and y - 1 >= 0:
                tile.set(x, y - 1, GRASS[2] if h < 0.3 else GRASS[1])
            if h < 0.18 and y - 2 >= 0:
                tile.set(x, y - 2, GRASS[3])
            # a step up on either side shows a grassy lip
            for nx in (x - 1, x + 1):
                if 0 <= nx < TILE and rows[nx] > y + 1:
                    for yy in range(y + 1, min(rows[nx], TILE, y + 4)):
                        tile.set(x, yy, GRASS[1])

    def bottom_edge(self, tile, rows, variant):
        for x in range(TILE):
            y = rows[x] - 1
            if 0 <= y < TILE:
                tile.set(x, y, shade(SOIL[0], 0.7))
            if 0 <= y - 1 < TILE:
                tile.set(x, y - 1, shade(tile.get(x, y - 1), 0.8))
            # hair roots hanging from the underside
            h = hash2(x, 2, self.seed + variant)
            if h < 0.22:
                for k in range(1 + int(h * 12)):
                    if 0 <= y + 1 + k < TILE:
                        tile.set(x, y + 1 + k, ROOT[0] if k else ROOT[1])

    def side_edge(self, tile, column, faces_right, start=0):
        for y in range(start, TILE):
            if faces_right:
                tile.set(column, y, shade(SOIL[0], 0.7))
            else:
                tile.set(column, y, SOIL[2])
            if hash2(column, y, self.seed + 9) < 0.25:
                tile.set(column + (1 if faces_right else -1), y, GRASS[0])


# ---------------------------------------------------------------------------
# Decorations, drawn over a tile.

def crystal(tile, x, base, height, width, lean, ramp):
    """A pointed crystal standing on row base at column x."""
    top = (x + lean, base - height)
    left = [(x - width, base), (x - width, base - height + width + 1), top, (x, base)]
    right = [(x, base), top, (x + width, base - height + width + 1), (x + width, base)]
    for (px, py) in polygon_mask(left):
        tile.set(px, py, ramp[2])
    for (px, py) in polygon_mask(right):
        tile.set(px, py, ramp[1])
    for (px, py) in polygon_mask(left + right):
        if not any((px + dx, py + dy) in polygon_mask(left + right)
                   for dx, dy in ((1, 0), (-1, 0), (0, -1))):
            tile.set(px, py, ramp[0])
    tile.set(int(round(top[0])), int(round(top[1])) + 1, ramp[3])


def outline_new(tile, before, color):
    """Outlines the pixels drawn since the copy 'before', in open space only."""
    added = {(x, y) for y in range(TILE) for x in range(TILE)
             if tile.opaque(x, y) and not before.opaque(x, y)}
    for (x, y) in added:
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            p = (x + dx, y + dy)
            if 0 <= p[0] < TILE and 0 <= p[1] < TILE and not tile.opaque(*p):
                tile.set(p[0], p[1], color)


def crystals(tile, base, placements, ramp):
    before = tile.copy()
    for (x, height, width, lean) in placements:
        crystal(tile, x, base, height, width, lean, ramp)
    outline_new(tile, before, (24, 16, 36))


def stalactite(tile, x, top, length, width):
    mask = polygon_mask([(x - width, top), (x + width, top), (x + 0.3, top + length)])
    for (px, py) in mask:
        lit = px < x
        tile.set(px, py, shade(ROCK_TONES[1], 1.15 if lit else 0.8))
    tip = (int(math.floor(x)), int(math.floor(top + length - 0.5)))
    tile.set(tip[0], tip[1], AQUA[2])


def stones(tile, base, placements, ramp):
    before = tile.copy()
    for (x, rx, ry) in placements:
        mask = ellipse_mask(x, base - ry, rx, ry)
        for (px, py) in mask:
            if (px, py - 1) not in mask:
                tile.set(px, py, ramp[2])
            elif (px, py + 1) not in mask:
                tile.set(px, py, ramp[0])
            else:
                tile.set(px, py, ramp[1])
    outline_new(tile, before, (24, 18, 20))


def mushrooms(tile, base, placements, cap, stem, dots):
    before = tile.copy()
    for (x, height, radius) in placements:
        for y in range(base - height, base):
            tile.set(x, y, stem)
        mask = ellipse_mask(x + 0.5, base - height, radius, radius * 0.7)
        mask = {p for p in mask if p[1] <= base - height}
        for (px, py) in mask:
            tile.set(px, py, cap[1] if (px, py - 1) in mask else cap[2])
        tile.set(x, base - height - 1, dots)
    outline_new(tile, before, (26, 14, 18))


def glowworm_thread(tile, x, top, bottom, lights):
    for y in range(top, bottom):
        tile.blend(x, y, (200, 220, 220, 110))
    for y in lights:
        tile.set(x, y, GLOW[2])
        tile.blend(x - 1, y, GLOW[1][:3] + (150,))
        tile.blend(x + 1, y, GLOW[1][:3] + (150,))


def cobweb(tile, corner_right):
    color = (210, 214, 224, 120)
    origin = (15, 0) if corner_right else (0, 0)
    for angle in (100, 125, 150, 170) if corner_right else (10, 30, 55, 80):
        a = math.radians(angle)
        for r in range(1, 12):
            x = int(round(origin[0] + math.cos(a) * r))
            y = int(round(origin[1] + math.sin(a) * r))
            tile.blend(x, y, color)
    for r in (4, 8):
        for t in range(0, 91, 8):
            a = math.radians(t + (90 if corner_right else 0))
            x = int(round(origin[0] + math.cos(a) * r))
            y = int(round(origin[1] + math.sin(a) * r))
            tile.blend(x, y, color)


def vine(tile, x0, top, bottom, seed, leaves=True, end=False):
    before = tile.copy()
    for y in range(top, bottom):
        x = int(round(x0 + 1.2 * math.sin((y + seed) * 0.7)))
        tile.set(x, y, LEAF[0])
        tile.set(x + 1, y, LEAF[1])
        if leaves and (y + seed) % 4 == 0:
            side = -1 if (y // 4) % 2 else 2
            tile.set(x + side, y, LEAF[2])
            tile.set(x + side + (1 if side > 0 else -1), y + 1, LEAF[1])
            tile.set(x + side, y + 1, LEAF[1])
    if end:
        x = int(round(x0 + 1.2 * math.sin((bottom + seed) * 0.7)))
        for (dx, dy, c) in ((0, 0, 1), (1, 0, 2), (-1, 1, 1), (2, 1, 2), (0, 1, 2), (1, 2, 1), (0, 2, 0)):
            tile.set(x + dx, bottom + dy, LEAF[c])
    outline_new(tile, before, (14, 40, 20))


def fern(tile, base, x, size, seed):
    before = tile.copy()
    for k, angle in enumerate((-150, -120, -90, -60, -30)):
        length = size * (0.75 if k in (0, 4) else 1.0)
        for i in range(int(length)):
            t = i / max(length - 1, 1)
            a = math.radians(angle + 40 * t * (1 if angle > -90 else -1 if angle < -90 else 0))
            px = x + math.cos(a) * i
            py = base - 1 + math.sin(a) * i + 0.15 * i * i / size
            color = LEAF[2] if i > length * 0.6 else LEAF[1] if i > 1 else LEAF[0]
            tile.set(int(round(px)), int(round(py)), color)
            if 1 < i < length - 1 and i % 2 == 0:
                tile.set(int(round(px)), int(round(py)) - 1, LEAF[1])
    outline_new(tile, before, (14, 40, 20))


def grass_tuft(tile, base, x, height):
    before = tile.copy()
    for dx, h in ((-2, height - 2), (-1, height), (0, height - 1), (1, height + 1), (2, height - 2)):
        for k in range(max(h, 1)):
            tile.set(x + dx + (k // 3) * (1 if dx > 0 else -1 if dx < 0 else 0), base - 1 - k,
                     GRASS[3] if k >= h - 1 else GRASS[2] if k > 0 else GRASS[1])
    outline_new(tile, before, (14, 40, 20))


def flower(tile, base, x, height, petals):
    before = tile.copy()
    for y in range(base - height, base):
        tile.set(x, y, GRASS[1])
    tile.set(x - 1, base - 2, LEAF[2])
    tile.set(x + 1, base - 3, LEAF[2])
    top = base - height - 1
    for (dx, dy) in ((0, -1), (-1, 0), (1, 0), (0, 1)):
        tile.set(x + dx, top + dy, petals[1])
    tile.set(x, top, (250, 230, 120))
    outline_new(tile, before, (30, 16, 20))


def bone(tile, x0, y0, x1, y1):
    for (px, py) in capsule_mask(x0, y0, x1, y1, 0.8):
        tile.set(px, py, (222, 214, 190))
    for (cx, cy) in ((x0, y0), (x1, y1)):
        for (px, py) in ellipse_mask(cx, cy, 1.3, 1.3):
            tile.set(px, py, (236, 230, 210) if py < cy else (190, 180, 156))


def hanging_leaves(tile, seed):
    rng = Rng(seed)
    before = tile.copy()
    for _ in range(5):
        x = rng.uniform(2, 14)
        length = rng.uniform(3, 8)
        for i in range(int(length)):
            tile.set(int(x + 0.5 * math.sin(i)), i, LEAF[0] if i < 2 else LEAF[1])
        tip = int(length)
        for (dx, dy, c) in ((0, 0, 2), (-1, 0, 1), (1, 0, 1), (0, 1, 2)):
            tile.set(int(x) + dx, tip + dy, LEAF[c])
    outline_new(tile, before, (14, 40, 20))


def roots(tile, top, seed, count, longest):
    rng = Rng(seed)
    for _ in range(count):
        x = rng.uniform(1, 15)
        length = rng.uniform(2, longest)
        for i in range(int(length)):
            px = int(x + 0.8 * math.sin(i * 0.9 + x))
            tile.set(px, top + i, ROOT[1] if i % 3 else ROOT[0])


# ---------------------------------------------------------------------------

def build(style, kind):
    tiles = [blank() for _ in range(COUNT)]
    low, high = FLOOR_LOW, FLOOR_HIGH
    for i, code in enumerate(range(12, 20)):
        tiles[code] = style.solid(i % 7)
    bumps_low = [flat(low), lambda x: low - (1 if 5 <= x <= 9 else 0),
                 lambda x: low + (1 if 3 <= x <= 6 else 0), flat(low)]
    for i, code in enumerate(range(1, 6)):
        tiles[code] = style.floor(bumps_low[i % 4], i % 4 + 1)
    bumps_high = [flat(high), lambda x: high - (1 if 9 <= x <= 12 else 0), flat(high),
                  lambda x: high + (1 if 6 <= x <= 9 else 0), flat(high)]
    for i, code in enumerate(range(6, 12)):
        tiles[code] = style.floor(bumps_high[i % 5], (i + 2) % 7)
    for i, code in enumerate(range(24, 29)):
        tiles[code] = style.ceiling(flat(CEILING), i % 4 + 3)
    tiles[39] = style.floor(linear(0, low), 1)
    tiles[47] = style.floor(linear(low, 0), 2)
    for i, code in enumerate(range(40, 44)):
        tiles[code] = style.floor(linear(0, high), i % 3)
    for i, code in enumerate(range(48, 52)):
        tiles[code] = style.floor(linear(high, 0), i % 3 + 3)
    for i, code in enumerate(range(44, 47)):
        tiles[code] = style.floor(linear(high, low), i % 2 + 4)
    for i, code in enumerate(range(52, 56)):
        tiles[code] = style.floor(linear(low, high), i % 3 + 1)
    tiles[20] = style.wall(True)
    tiles[21] = style.wall(False, 2)
    tiles[22] = style.corner(True, 3)
    tiles[23] = style.corner(False, 4)
    decorate(style, kind, tiles)
    strip = Canvas(TILE * COUNT, TILE)
    for code, tile in enumerate(tiles):
        strip.blit(tile, code * TILE, 0)
    return strip


def decorate(style, kind, tiles):
    low, high = FLOOR_LOW, FLOOR_HIGH
    t = {}
    for code in (29, 30):
        t[code] = style.floor(flat(low), code % 4)
    for code in (31, 32):
        t[code] = style.floor(flat(high), code % 5)
    for code in (33, 34):
        t[code] = style.ceiling(flat(CEILING), code % 4)
    for code in (35, 36, 37, 38, 56, 57, 58, 59):
        t[code] = blank()
    t[60] = style.solid(5)
    t[61] = style.solid(6)
    t[62] = style.wall(True, 1)
    t[63] = style.wall(False, 3)
    if kind == "cave":
        crystals(t[29], low + 1, [(8, 6, 1.5, 0.5)], AMETHYST)
        crystals(t[30], low + 1, [(5, 5, 1.3, -0.8), (9, 9, 1.8, 0.3), (12, 4, 1.2, 1.0)], AMETHYST)
        crystals(t[31], high + 1, [(10, 4, 1.2, 0.5), (6, 3, 1.0, -0.5)], AQUA)
        stones(t[32], high, [(4.5, 2.0, 1.3), (8.5, 1.4, 1.0), (12.0, 2.4, 1.8)],
               ((70, 62, 60), (104, 94, 88), (140, 128, 116)))
        stalactite(t[33], 7.5, CEILING, 10.5, 2.4)
        stalactite(t[33], 12.0, CEILING, 5.0, 1.4)
        stalactite(t[34], 4.0, CEILING, 4.0, 1.2)
        stalactite(t[34], 10.5, CEILING, 6.5, 1.6)
        glowworm_thread(t[35], 8, 0, 16, (3, 9, 14))
        glowworm_thread(t[36], 8, 0, 9, (2, 8))
        crystals(t[37], 16, [(4, 7, 1.5, -1.0), (8, 12, 2.2, 0.2), (12, 8, 1.6, 1.2)], AMETHYST)
        stones(t[38], 16, [(3.5, 2.2, 1.6), (7.5, 1.4, 1.0), (11.5, 2.8, 2.0)],
               ((70, 62, 60), (104, 94, 88), (140, 128, 116)))
        mushrooms(t[56], 16, [(5, 4, 2.2), (10, 6, 2.8), (13, 3, 1.6)], GLOW, (170, 190, 180), GLOW[2])
        crystals(t[57], 16, [(7, 6, 1.6, 0.4), (10, 4, 1.2, 1.0)], AQUA)
        stalactite(t[58], 5.0, 0, 9.0, 2.0)
        stalactite(t[58], 11.0, 0, 13.0, 2.6)
        cobweb(t[59], False)
        for (x0, y0, x1, y1) in ((4, 5, 11, 9), (9, 3, 12, 6)):
            for (px, py) in capsule_mask(x0, y0, x1, y1, 0.9):
                t[60].set(px, py, AMETHYST[1 if (px + py) % 3 else 2])
        for (x, y) in ((5, 6), (9, 4), (11, 10), (7, 11), (12, 7)):
            t[61].set(x, y, GOLD[1])
            t[61].set(x + 1, y, GOLD[2])
            t[61].set(x, y + 1, GOLD[0])
        for y in range(0, 16):
            if hash2(7, y, 3) < 0.7:
                t[62].set(8, y, MOSS[1])
                t[62].set(7, y, MOSS[2] if y % 3 else MOSS[0])
            if hash2(8, y, 4) < 0.7:
                t[63].set(7, y, MOSS[1])
                t[63].set(8, y, MOSS[2] if y % 3 else MOSS[0])
    else:
        flower(t[29], low, 8, 4, PETALS[0])
        flower(t[29], low, 12, 2, PETALS[1])
        fern(t[30], low, 8, 7, 3)
        grass_tuft(t[31], high, 8, 4)
        mushrooms(t[32], high, [(6, 3, 2.0), (10, 2, 1.4)], MUSHROOM, (230, 220, 200), MUSHROOM[2])
        vine(t[33], 7, CEILING, 16, 1)
        roots(t[34], CEILING, 7, 6, 8)
        vine(t[35], 7, 0, 16, 1)
        vine(t[36], 7, 0, 10, 1, end=True)
        fern(t[37], 16, 8, 9, 5)
        grass_tuft(t[38], 16, 5, 3)
        grass_tuft(t[38], 16, 11, 4)
        mushrooms(t[56], 16, [(5, 4, 2.2), (10, 3, 1.8)], MUSHROOM, (230, 220, 200), MUSHROOM[2])
        flower(t[57], 16, 5, 5, PETALS[2])
        flower(t[57], 16, 10, 3, PETALS[0])
        hanging_leaves(t[58], 9)
        roots(t[59], 0, 4, 7, 12)
        bone(t[60], 4, 8, 11, 6)
        stones(t[61], 12, [(8.0, 4.5, 3.2)], PEBBLE)
        vine(t[62], 8, 0, 16, 2)
        vine(t[63], 6, 0, 16, 3)
    for code, tile in t.items():
        tiles[code] = tile


def make_images():
    return {
        "cave_tiles.tga": build(Cave(), "cave"),
        "jungle_tiles.tga": build(Jungle(), "jungle"),
    }
