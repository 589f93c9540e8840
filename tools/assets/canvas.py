"""A small RGBA pixel canvas with the drawing operations the art needs.

Pixels are (r, g, b, a) tuples; None is a fully transparent pixel. Shapes are
rasterised by testing pixel centres, so the same call always gives the same
pixels.
"""

import math


def shade(color, factor):
    """The colour scaled towards black (factor < 1) or white (factor > 1)."""
    r, g, b = color[0], color[1], color[2]
    alpha = color[3] if len(color) > 3 else 255
    if factor <= 1.0:
        return (int(r * factor), int(g * factor), int(b * factor), alpha)
    t = factor - 1.0
    return (int(r + (255 - r) * t), int(g + (255 - g) * t), int(b + (255 - b) * t), alpha)


def rgba(color):
    return color if len(color) == 4 else (color[0], color[1], color[2], 255)


class Canvas:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.pixels = [[None] * width for _ in range(height)]

    def inside(self, x, y):
        return 0 <= x < self.width and 0 <= y < self.height

    def get(self, x, y):
        if not self.inside(x, y):
            return None
        return self.pixels[y][x]

    def set(self, x, y, color):
        if self.inside(x, y):
            self.pixels[y][x] = None if color is None else rgba(color)

    def blend(self, x, y, color):
        """Alpha-composites color over the pixel."""
        if not self.inside(x, y) or color is None:
            return
        color = rgba(color)
        a = color[3] / 255.0
        if a <= 0.0:
            return
        below = self.pixels[y][x]
        if below is None or a >= 1.0:
            self.pixels[y][x] = color
            return
        ba = below[3] / 255.0
        out_a = a + ba * (1 - a)
        mix = [int(round((color[i] * a + below[i] * ba * (1 - a)) / out_a)) for i in range(3)]
        self.pixels[y][x] = (mix[0], mix[1], mix[2], int(round(out_a * 255)))

    def opaque(self, x, y):
        p = self.get(x, y)
        return p is not None and p[3] > 0

    def copy(self):
        other = Canvas(self.width, self.height)
        other.pixels = [row[:] for row in self.pixels]
        return other

    def blit(self, source, dx, dy, mirror=False):
        """Draws source over this canvas with its top-left at (dx, dy)."""
        for y in range(source.height):
            for x in range(source.width):
                p = source.pixels[y][source.width - 1 - x if mirror else x]
                if p is not None:
                    self.blend(dx + x, dy + y, p)


# Shape masks: sets of integer pixel positions whose centres lie in the shape.

def capsule_mask(x0, y0, x1, y1, radius):
    """A thick line with round ends: pixels within radius of the segment."""
    pixels = set()
    lo_x = int(math.floor(min(x0, x1) - radius - 1))
    hi_x = int(math.ceil(max(x0, x1) + radius + 1))
    lo_y = int(math.floor(min(y0, y1) - radius - 1))
    hi_y = int(math.ceil(max(y0, y1) + radius + 1))
    dx, dy = x1 - x0, y1 - y0
    length_sq = dx * dx + dy * dy
    for y in range(lo_y, hi_y + 1):
        for x in range(lo_x, hi_x + 1):
            px, py = x + 0.5, y + 0.5
            t = 0.0 if length_sq == 0 else ((px - x0) * dx + (py - y0) * dy) / length_sq
            t = max(0.0, min(1.0, t))
            cx, cy = x0 + t * dx, y0 + t * dy
            if (px - cx) ** 2 + (py - cy) ** 2 <= radius * radius:
                pixels.add((x, y))
    return pixels


def ellipse_mask(cx, cy, rx, ry):
    pixels = set()
    for y in range(int(math.floor(cy - ry - 1)), int(math.ceil(cy + ry + 1)) + 1):
        for x in range(int(math.floor(cx - rx - 1)), int(math.ceil(cx + rx + 1)) + 1):
            px, py = x + 0.5, y + 0.5
            if ((px - cx) / rx) ** 2 + ((py - cy) / ry) ** 2 <= 1.0:
                pixels.add((x, y))
    return pixels


def polygon_mask(points):
    """Pixels whose centres lie inside the polygon (even-odd rule)."""
    pixels = set()
    ys = [p[1] for p in points]
    xs = [p[0] for p in points]
    for y in range(int(math.floor(min(ys))) - 1, int(math.ceil(max(ys))) + 1):
        py = y + 0.5
        crossings = []
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            if (ay <= py < by) or (by <= py < ay):
                crossings.append(ax + (py - ay) * (bx - ax) / (by - ay))
        crossings.sort()
        for i in range(0, len(crossings) - 1, 2):
            for x in range(int(math.floor(min(xs))) - 1, int(math.ceil(max(xs))) + 1):
                if crossings[i] <= x + 0.5 < crossings[i + 1]:
                    pixels.add((x, y))
    return pixels


NEIGHBOURS_4 = ((1, 0), (-1, 0), (0, 1), (0, -1))


def border_of(mask):
    """Pixels just outside the mask (4-connected)."""
    ring = set()
    for (x, y) in mask:
        for dx, dy in NEIGHBOURS_4:
            p = (x + dx, y + dy)
            if p not in mask:
                ring.add(p)
    return ring


def shaded_colors(mask, ramp):
    """Colours for a part lit from the upper left.

    ramp is (dark, mid, light): pixels on the lower/right rim take the dark
    shade, pixels on the upper/left rim the light one, the rest the mid one.
    """
    dark, mid, light = ramp
    colors = {}
    for (x, y) in mask:
        if (x, y + 1) not in mask or (x + 1, y + 1) not in mask:
            colors[(x, y)] = dark
        elif (x, y - 1) not in mask or (x - 1, y - 1) not in mask:
            colors[(x, y)] = light
        else:
            colors[(x, y)] = mid
    return colors


class Figure:
    """Builds a sprite from shaded parts painted back to front.

    Each part gets a thin darker line where it overlaps earlier parts, so a
    front arm stays readable over the torso; the parts get a dark outline at
    the end. Pre-drawn sprites (with outlines of their own) can be placed in
    between and are not outlined again.
    """

    def __init__(self, width, height, outline):
        self.canvas = Canvas(width, height)
        self.outline_color = outline
        self.outlined = set()

    def part(self, mask, colors, separate=True):
        if separate:
            for p in border_of(mask):
                below = self.canvas.get(*p)
                if below is not None and below[3] == 255:
                    self.canvas.set(p[0], p[1], shade(below, 0.55))
        for p in mask:
            color = colors[p] if isinstance(colors, dict) else colors
            self.canvas.set(p[0], p[1], color)
        self.outlined |= {p for p in mask if self.canvas.inside(*p)}

    def shaded(self, mask, ramp, separate=True):
        self.part(mask, shaded_colors(mask, ramp), separate)

    def sprite(self, image, dx, dy):
        self.canvas.blit(image, dx, dy)

    def finish(self):
        for p in border_of(self.outlined):
            if self.canvas.inside(*p) and not self.canvas.opaque(*p):
                self.canvas.set(p[0], p[1], self.outline_color)
        return self.canvas

