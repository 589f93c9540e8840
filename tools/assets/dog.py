"""The enemy dog: idle and running strips, facing right.

The game draws a frame's top left at (x - 16, y - 9) for a dog centred at
(x, y) with a 32 x 26 box, so the paws rest on row 21 and their outline on
row 22, the box's bottom row. Running frames are 35 pixels wide; the dog is
kept centred on column 17 so that mirroring does not shift it off its box.
"""

import math

from canvas import Canvas, Figure, capsule_mask, ellipse_mask, polygon_mask, shade

OUTLINE = (20, 12, 14)
COAT = ((46, 30, 26), (78, 50, 38), (112, 74, 52))
COAT_FAR = tuple(shade(c, 0.7) for c in COAT)
TAN = ((140, 88, 50), (184, 128, 76), (220, 170, 108))
TAN_FAR = tuple(shade(c, 0.72) for c in TAN)
NOSE = (24, 18, 20)
EYE = (236, 60, 40)
TOOTH = (240, 236, 222)
TONGUE = (214, 84, 96)
COLLAR = ((120, 20, 24), (176, 36, 36), (214, 80, 70))
STUD = (210, 210, 200)
PAW_ROW = 20.4  # paw centres, so the lowest paw pixels fall on row 21


def toward(origin, degrees, length):
    a = math.radians(degrees)
    return (origin[0] + math.cos(a) * length, origin[1] + math.sin(a) * length)


def leg_mask(points, radius):
    mask = set()
    for a, b in zip(points, points[1:]):
        mask |= capsule_mask(a[0], a[1], b[0], b[1], radius)
    return mask


def draw_leg(fig, points, far):
    upper = leg_mask(points[:2], 1.7)
    lower = leg_mask(points[1:], 1.1)
    paw = ellipse_mask(points[-1][0] + 0.8, points[-1][1] + 0.3, 1.7, 1.1)
    fig.shaded(upper, COAT_FAR if far else COAT)
    fig.shaded((lower | paw) - upper, TAN_FAR if far else TAN, separate=False)


def render(pose, width):
    fig = Figure(width, 32, OUTLINE)
    rear, chest = pose["rear"], pose["chest"]
    draw_leg(fig, pose["far_hind"], True)
    draw_leg(fig, pose["far_front"], True)
    # tail
    tail = pose["tail"]
    fig.shaded(leg_mask(tail, 1.2), COAT)
    # body: rump, barrel and deep chest
    body = capsule_mask(rear[0], rear[1], chest[0], chest[1], 3.0)
    body |= ellipse_mask(chest[0] + 0.5, chest[1] + 0.8, 4.2, 4.2)
    body |= ellipse_mask(rear[0], rear[1] - 0.3, 3.6, 3.6)
    fig.shaded(body, COAT)
    belly = {p for p in body if p[1] + 0.5 > (rear[1] + chest[1]) / 2 + 2.2 and
             rear[0] + 3 < p[0] < chest[0] + 2}
    for p in belly:
        fig.canvas.set(p[0], p[1], TAN[0])
    chest_patch = ellipse_mask(chest[0] + 2.5, chest[1] + 2.0, 2.2, 2.6) & body
    for p in chest_patch:
        fig.canvas.set(p[0], p[1], TAN[1])
    # near legs over the body
    draw_leg(fig, pose["near_hind"], False)
    draw_leg(fig, pose["near_front"], False)
    # neck and head
    head = pose["head"]
    neck = capsule_mask(chest[0] + 1.5, chest[1] - 1.5, head[0] - 1.0, head[1] + 1.0, 2.8)
    fig.shaded(neck, COAT, separate=False)
    skull = ellipse_mask(head[0], head[1], 3.4, 3.0)
    mouth_open = pose.get("mouth", 0.0)
    snout_top = [(head[0] + 1.5, head[1] - 2.0), (head[0] + 7.2, head[1] - 0.4),
                 (head[0] + 7.4, head[1] + 1.0), (head[0] + 1.0, head[1] + 1.6)]
    jaw = [(head[0] + 0.5, head[1] + 1.6), (head[0] + 6.2, head[1] + 1.2 + mouth_open),
           (head[0] + 5.8, head[1] + 2.4 + mouth_open), (head[0] + 0.5, head[1] + 3.0)]
    snout = polygon_mask(snout_top)
    lower = polygon_mask(jaw)
    fig.shaded(skull | snout, COAT)
    fig.shaded(lower - skull - snout, TAN, separate=mouth_open > 0.5)
    muzzle = {p for p in snout if p[0] + 0.5 > head[0] + 3.0 and p[1] + 0.5 > head[1] - 0.2}
    for p in muzzle:
        fig.canvas.set(p[0], p[1], TAN[1])
    # ear: a pointed flap laid back
    ear = polygon_mask([(head[0] - 2.4, head[1] - 1.0), (head[0] - 3.4 + pose.get("ear", 0.0), head[1] - 6.0),
                        (head[0] + 0.4, head[1] - 2.0)])
    fig.shaded(ear, COAT)
    canvas = fig.finish()
    # details over the outline pass: nose, eye, teeth, tongue, collar studs
    nose = (int(round(head[0] + 7.0)), int(math.floor(head[1] - 0.6)))
    canvas.set(nose[0], nose[1], NOSE)
    canvas.set(nose[0] + 1, nose[1], NOSE)
    eye = (int(round(head[0] + 1.5)), int(math.floor(head[1] - 1.2)))
    canvas.set(eye[0], eye[1], EYE)
    if mouth_open > 0.5:
        gum_row = int(math.floor(head[1] + 1.6))
        for dx in (3, 5):
            canvas.set(int(round(head[0])) + dx, gum_row, TOOTH)
        if pose.get("tongue"):
            tx = int(round(head[0] + 3.0))
            ty = int(math.floor(head[1] + 2.5 + mouth_open))
            for p in ((tx, ty), (tx + 1, ty), (tx + 1, ty + 1)):
                canvas.set(p[0], p[1], TONGUE)
    # the collar rings the neck just behind the head
    ax, ay = chest[0] + 1.5, chest[1] - 1.5
    bx, by = head[0] - 1.0, head[1] + 1.0
    length = math.hypot(bx - ax, by - ay)
    for p in neck:
        t = ((p[0] + 0.5 - ax) * (bx - ax) + (p[1] + 0.5 - ay) * (by - ay)) / (length * length)
        if 0.45 <= t <= 0.45 + 1.6 / length and canvas.opaque(*p) and canvas.get(*p) != OUTLINE:
            canvas.set(p[0], p[1], COLLAR[1] if (p[0] + p[1]) % 3 else STUD)
    return canvas


def front_leg(shoulder, reach, lift=0.0):
    """Shoulder, elbow, paw: reach > 0 stretches the leg forward."""
    paw = (shoulder[0] + reach, PAW_ROW - lift)
    elbow = (shoulder[0] + reach * 0.35 - 0.5, (shoulder[1] + paw[1]) / 2 + 0.5 - lift * 0.3)
    return [shoulder, elbow, paw]


def hind_leg(hip, reach, lift=0.0):
    """Hip, stifle, hock, paw: the hock bends backwards, as a dog's does."""
    paw = (hip[0] + reach, PAW_ROW - lift)
    stifle = (hip[0] + 1.8 + reach * 0.4, hip[1] + 3.2)
    hock = (hip[0] - 1.5 + reach * 0.7, paw[1] - 2.8)
    return [hip, stifle, hock, paw]


def idle_pose(frame):
    breath = (0.0, 0.5, 1.0, 0.5)[frame]
    wag = (0.0, 30.0, 55.0, 30.0)[frame]
    rear = (10.5, 12.5)
    chest = (20.5, 12.0 - breath * 0.5)
    head = (24.5, 7.0 - breath * 0.5)
    tail_base = (7.5, 11.0)
    tail_mid = toward(tail_base, 215 + wag * 0.4, 3.5)
    tail_tip = toward(tail_mid, 240 + wag * 0.8, 3.0)
    return {
        "rear": rear, "chest": chest, "head": head,
        "tail": [tail_base, tail_mid, tail_tip],
        "mouth": 1.2 if frame in (1, 2) else 0.0,
        "tongue": frame in (1, 2),
        "near_front": front_leg((21.5, 14.0), 1.0),
        "far_front": front_leg((19.5, 14.0), -1.0),
        "near_hind": hind_leg((10.5, 14.0), 0.0),
        "far_hind": hind_leg((12.0, 14.0), 1.5),
    }


# Gallop: (front reach near, far, front lift near, far, hind reach near, far,
# hind lift near, far, body stretch, body lift, head bob)
GALLOP = [
    (6.0, 4.0, 2.0, 0.5, -6.0, -4.5, 1.5, 0.0, 1.5, 0.5, 0.0),
    (3.0, 5.5, 0.0, 1.5, -3.5, -6.0, 0.0, 2.5, 0.5, 0.0, 0.5),
    (-2.0, 1.0, 1.5, 0.0, 1.5, -1.0, 3.5, 0.5, -1.5, -0.5, 1.0),
    (-4.5, -2.5, 3.0, 2.0, 4.5, 3.0, 0.0, 1.5, -2.0, 0.0, 0.5),
    (1.5, -1.0, 4.5, 3.5, 1.0, 4.0, 2.0, 0.0, 0.0, 1.0, 0.0),
]


def run_pose(frame):
    (fn, ff, fln, flf, hn, hf, hln, hlf, stretch, lift, bob) = GALLOP[frame]
    rear = (10.5 - stretch * 0.5, 12.0 - lift)
    chest = (22.0 + stretch * 0.5, 12.0 - lift)
    head = (27.0 + stretch * 0.5, 8.5 - lift + bob)
    tail_base = (rear[0] - 3.0, rear[1] - 1.0)
    tail_mid = toward(tail_base, 205 - 6 * frame, 3.5)
    tail_tip = toward(tail_mid, 215 - 8 * frame, 3.0)
    return {
        "rear": rear, "chest": chest, "head": head, "ear": 1.5,
        "tail": [tail_base, tail_mid, tail_tip],
        "mouth": 1.8, "tongue": True,
        "near_front": front_leg((chest[0] + 1.0, chest[1] + 2.0), fn, fln),
        "far_front": front_leg((chest[0] - 1.0, chest[1] + 2.0), ff, flf),
        "near_hind": hind_leg((rear[0], rear[1] + 1.5), hn, hln),
        "far_hind": hind_leg((rear[0] + 1.5, rear[1] + 1.5), hf, hlf),
    }


IDLE_FRAMES = 4
RUN_FRAMES = 5
RUN_WIDTH = 35


def make_images():
    idle = Canvas(128, 32)
    for i in range(IDLE_FRAMES):
        idle.blit(render(idle_pose(i), 32), 32 * i, 0)
    run = Canvas(256, 32)
    for i in range(RUN_FRAMES):
        run.blit(render(run_pose(i), RUN_WIDTH), RUN_WIDTH * i, 0)
    return {"dog_idle.tga": idle, "dog_run.tga": run}


def idle_frame_zero():
    return render(idle_pose(0), 32)
