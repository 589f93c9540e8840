"""Hand-drawn pixel art given as rows of characters and a colour key."""

from canvas import Canvas


def from_rows(rows, key, width=None, height=None):
    """A canvas from text rows; '.' and ' ' are transparent."""
    width = width or max(len(r) for r in rows)
    height = height or len(rows)
    canvas = Canvas(width, height)
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch in ". ":
                continue
            if ch not in key:
                raise KeyError("no colour for %r in row %d" % (ch, y))
            canvas.set(x, y, key[ch])
    return canvas
