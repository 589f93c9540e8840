"""The pistol bullet and the editor's object markers.

The editor draws a marker's 32 x 32 image centred on the object; the game
draws the dog's frame with its top left at (x - 16, y - 9), so the marker's
dog sits 7 rows lower than in its own frame and shows where the dog will
stand.
"""

from canvas import Canvas, Figure, ellipse_mask, polygon_mask, shade
import dog

DOG_MARKER_DROP = 7  # marker rows (y - 16) versus game frame rows (y - 9)


def bullet():
    """8 x 8, flying along +x: a hot core with a fading tail."""
    canvas = Canvas(8, 8)
    for y in range(8):
        for x in range(8):
            px, py = x + 0.5, y + 0.5
            t = max(0.0, min(1.0, (px - 0.5) / 6.5))  # 0 at the tail, 1 at the head
            dy = abs(py - 4.0)
            width = 0.6 + 1.3 * t
            if dy > width + 0.9 or px > 7.6:
                continue
            if dy <= width * 0.45 and t > 0.55:
                color = (255, 252, 226, 255)
            elif dy <= width:
                color = (255, int(170 + 70 * t), int(60 + 60 * t), int(90 + 165 * t))
            else:
                color = (255, 120, 40, int(40 + 80 * t))
            canvas.set(x, y, color)
    return canvas


def disc(canvas, fill, ring):
    inner = ellipse_mask(16, 16, 15.2, 15.2)
    for (x, y) in inner:
        canvas.set(x, y, fill)
    outer = ellipse_mask(16, 16, 16.0, 16.0)
    for (x, y) in outer - inner:
        canvas.set(x, y, ring)


def dog_marker():
    canvas = Canvas(32, 32)
    disc(canvas, (150, 20, 20, 90), (230, 60, 50, 255))
    canvas.blit(dog.idle_frame_zero(), 0, DOG_MARKER_DROP)
    return canvas


def exit_marker():
    canvas = Canvas(32, 32)
    disc(canvas, (20, 130, 60, 90), (70, 220, 110, 255))
    fig = Figure(32, 32, (20, 16, 14))
    arch = [(9.5, 27.5), (9.5, 11.0), (11.5, 7.0), (16.0, 5.0), (20.5, 7.0), (22.5, 11.0), (22.5, 27.5)]
    frame = polygon_mask(arch)
    fig.shaded(frame, ((70, 62, 58), (112, 100, 90), (150, 138, 124)))
    opening = polygon_mask([(12.0, 27.5), (12.0, 12.0), (13.5, 9.5), (16.0, 8.2), (18.5, 9.5),
                            (20.0, 12.0), (20.0, 27.5)])
    fig.part(opening, (14, 10, 22), separate=False)
    door = polygon_mask([(12.0, 27.5), (12.0, 12.0), (14.0, 10.0), (15.0, 27.5)])
    fig.shaded(door, ((84, 50, 28), (126, 80, 44), (164, 112, 64)), separate=False)
    canvas.blit(fig.finish(), 0, 0)
    # the way through: an arrow across the doorway
    arrow = polygon_mask([(13.5, 17.0), (21.0, 17.0), (21.0, 14.0), (26.5, 18.5), (21.0, 23.0),
                          (21.0, 20.0), (13.5, 20.0)])
    for (x, y) in arrow:
        canvas.set(x, y, (250, 236, 120))
    for (x, y) in arrow:
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            q = (x + dx, y + dy)
            if q not in arrow:
                canvas.set(q[0], q[1], shade((250, 236, 120), 0.35))
    return canvas


def make_images():
    return {
        "pistol_bullet.tga": bullet(),
        "enemy_dog.tga": dog_marker(),
        "gotoroom.tga": exit_marker(),
    }
