"""The explorer: body strips, the separate head and the pistol arm.

All bodies are 64 x 64 frames facing right. The game places a frame's top
left at (x - 30, y - 23) for a player centred at (x, y), so the 24 x 46
collision box covers frame columns 18-42 and rows 0-46; the soles rest on
row 45 with their outline on row 46. Facing left the same frame is drawn
mirrored, which puts the box on stored columns 22-45, so the boots of the
standing, running and landing poses reach across most of both (a player
standing with part of the box past an edge keeps a boot on the ground).
Poses are joint positions in frame pixels; limbs are shaded capsules.
"""

import math

from canvas import Canvas, Figure, capsule_mask, ellipse_mask, polygon_mask, shade
from pixel_art import from_rows

FRAME = 64
GROUND_ROW = 45  # lowest row of the sole pixels; the outline lands on row 46
OUTLINE = (22, 16, 24)

SHIRT = ((128, 110, 68), (180, 160, 104), (214, 198, 142))
SHIRT_BACK = tuple(shade(c, 0.72) for c in SHIRT)
TROUSERS = ((78, 58, 44), (116, 88, 62), (150, 118, 84))
TROUSERS_BACK = tuple(shade(c, 0.58) for c in TROUSERS)
BOOTS = ((28, 20, 18), (48, 34, 28), (78, 56, 42))
BOOTS_BACK = tuple(shade(c, 0.7) for c in BOOTS)
SKIN = ((176, 112, 80), (222, 162, 118), (244, 198, 152))
SKIN_BACK = tuple(shade(c, 0.75) for c in SKIN)
BELT = (58, 38, 26)
BUCKLE = (222, 190, 92)
STRAP = (92, 64, 40)
COAT = ((86, 70, 44), (122, 102, 64), (152, 130, 86))
PACK = ((52, 58, 36), (78, 88, 54), (108, 120, 76))
PACK_FLAP = (62, 44, 30)
STEEL = ((104, 110, 124), (168, 176, 190), (232, 238, 244))
HANDLE = ((40, 26, 20), (70, 46, 32), (100, 68, 46))

HEAD_KEY = {
    "o": OUTLINE,
    "L": (188, 146, 96), "H": (150, 110, 68), "h": (104, 72, 44),
    "b": (70, 40, 30),
    "r": (74, 46, 30), "R": (104, 68, 44),
    "S": SKIN[1], "s": SKIN[0], "K": SKIN[2],
    "e": (30, 22, 26), "m": (150, 84, 70),
}

# The head faces right; its top-left lands on body-frame pixel (26, 10) when
# standing, so the chin meets the collar at row 23.
HEAD_ROWS = [
    "......oooo......",
    ".....oLLLHo.....",
    "....oLHHHHHo....",
    "....oHHHHHHHo...",
    "...obbbbbbbbbo..",
    ".ooLLLHHHHHHHHo.",
    "ohhhhhhhhhhhhhho",
    ".oorrRhsssssoooo",
    "..orrRSSSSeSo...",
    "..orrsSSSSSKSo..",
    "..orrsSSSSSmo...",
    "...orssSSSSSo...",
    "....ossssSoo....",
    ".....osSSo......",
    ".....osSso......",
    "................",
]

HEAD_AT_STAND = (26, 10)
HEAD_AT_RUN = (25, 9)  # the game draws the head one pixel higher and further back while running


def head_image():
    return from_rows(HEAD_ROWS, HEAD_KEY)


ARM_KEY = {
    "o": OUTLINE,
    "L": SHIRT[2], "H": SHIRT[1], "h": SHIRT[0],
    "K": SKIN[2], "S": SKIN[1], "s": SKIN[0],
    "G": (150, 156, 170), "g": (84, 88, 100), "d": (44, 46, 56),
}

# The pistol arm: shoulder at the top-left corner, pointing along +x.
ARM_ROWS = [
    "ooooooooo....ooooooo",
    "LLLLLLLoKKKooGGGGGGo",
    "HHHHHHHoSSSSSgggggdo",
    "hhhhhhhosssSSggdddoo",
    "oooooooooooosSdgo...",
    "............oodgo...",
]


def pistol_arm_image():
    canvas = Canvas(32, 32)
    canvas.blit(from_rows(ARM_ROWS, ARM_KEY), 0, 0)
    return canvas


def toward(origin, degrees, length):
    a = math.radians(degrees)
    return (origin[0] + math.cos(a) * length, origin[1] + math.sin(a) * length)


def knee_for(hip, ankle, thigh, shin, bend_forward=True):
    """Two-bone solution: the knee between hip and ankle, bent forward (+x)."""
    dx, dy = ankle[0] - hip[0], ankle[1] - hip[1]
    dist = math.hypot(dx, dy)
    dist = max(min(dist, thigh + shin - 0.01), abs(thigh - shin) + 0.01)
    a = (thigh * thigh - shin * shin + dist * dist) / (2 * dist)
    h = math.sqrt(max(thigh * thigh - a * a, 0.0))
    ux, uy = dx / dist, dy / dist
    mx, my = hip[0] + ux * a, hip[1] + uy * a
    # the perpendicular that points forward for a leg hanging downwards
    px, py = -uy, ux
    if bend_forward:
        px, py = -px, -py
    return (mx + px * h, my + py * h)


def torso_mask(neck, hip, shoulder_half=4.2, waist_half=3.6):
    dx, dy = hip[0] - neck[0], hip[1] - neck[1]
    length = math.hypot(dx, dy)
    ux, uy = dx / length, dy / length
    px, py = -uy, ux
    top = (neck[0] - ux * 0.5, neck[1] - uy * 0.5)
    points = [
        (top[0] + px * (shoulder_half - 1.2), top[1] + py * (shoulder_half - 1.2)),
        (top[0] + px * shoulder_half + ux * 1.5, top[1] + py * shoulder_half + uy * 1.5),
        (hip[0] + px * waist_half, hip[1] + py * waist_half),
        (hip[0] - px * waist_half, hip[1] - py * waist_half),
        (top[0] - px * shoulder_half + ux * 1.5, top[1] - py * shoulder_half + uy * 1.5),
        (top[0] - px * (shoulder_half - 1.2), top[1] - py * (shoulder_half - 1.2)),
    ]
    return polygon_mask(points)


def draw_leg(fig, leg, back):
    hip, knee, ankle, toe = leg["hip"], leg["knee"], leg["ankle"], leg["toe"]
    trousers = TROUSERS_BACK if back else TROUSERS
    boots = BOOTS_BACK if back else BOOTS
    thigh = capsule_mask(hip[0], hip[1], knee[0], knee[1], 2.05)
    shin = capsule_mask(knee[0], knee[1], ankle[0], ankle[1], 1.75)
    fig.shaded(thigh | shin, trousers)
    # boot: the lower shin and the foot
    ux, uy = knee[0] - ankle[0], knee[1] - ankle[1]
    n = math.hypot(ux, uy) or 1.0
    cuff = (ankle[0] + ux / n * 2.5, ankle[1] + uy / n * 2.5)
    boot = capsule_mask(cuff[0], cuff[1], ankle[0], ankle[1], 2.2)
    fx, fy = toe[0] - ankle[0], toe[1] - ankle[1]
    f = math.hypot(fx, fy) or 1.0
    heel = (ankle[0] - fx / f * 1.3, ankle[1] - fy / f * 1.3)
    boot |= capsule_mask(heel[0], heel[1], toe[0], toe[1], 1.9)
    fig.shaded(boot, boots, separate=False)


def draw_arm(fig, arm, back):
    shoulder, elbow, hand = arm["shoulder"], arm["elbow"], arm["hand"]
    sleeve = capsule_mask(shoulder[0], shoulder[1], elbow[0], elbow[1], 1.8)
    fig.shaded(sleeve, SHIRT_BACK if back else SHIRT)
    fore = capsule_mask(elbow[0], elbow[1], hand[0], hand[1], 1.45)
    fore |= ellipse_mask(hand[0] + 0.3, hand[1] + 0.3, 1.7, 1.7)
    fore -= sleeve
    fig.shaded(fore, SKIN_BACK if back else SKIN, separate=False)


def draw_fist(fig, at, back):
    """A hand closed round a ledge's edge, four pixels square."""
    fig.shaded(ellipse_mask(at[0], at[1], 2.0, 1.9), SKIN_BACK if back else SKIN)


BLADE_REACH = 12.0


def machete_parts(hand, degrees):
    handle = capsule_mask(*toward(hand, degrees, -2.5), *toward(hand, degrees, 1.0), 1.15)
    base = toward(hand, degrees, 2.0)
    belly = toward(hand, degrees, 8.0)
    tip = toward(hand, degrees, BLADE_REACH)
    a = math.radians(degrees)
    px, py = -math.sin(a), math.cos(a)  # towards the cutting edge
    blade = polygon_mask([
        (base[0] - px * 1.0, base[1] - py * 1.0),
        (belly[0] - px * 1.2, belly[1] - py * 1.2),
        tip,
        (belly[0] + px * 1.9, belly[1] + py * 1.9),
        (base[0] + px * 1.3, base[1] + py * 1.3),
    ])
    return handle, blade, (px, py)


def draw_machete(fig, hand, degrees):
    handle, blade, edge = machete_parts(hand, degrees)
    colors = {}
    for (x, y) in blade:
        outward = (x + 0.5 + edge[0] * 1.2, y + 0.5 + edge[1] * 1.2)
        on_edge = (int(math.floor(outward[0])), int(math.floor(outward[1]))) not in blade
        colors[(x, y)] = STEEL[2] if on_edge else STEEL[1]
    spine = {p for p in blade
             if (int(math.floor(p[0] + 0.5 - edge[0] * 1.2)), int(math.floor(p[1] + 0.5 - edge[1] * 1.2)))
             not in blade}
    for p in spine:
        if colors[p] != STEEL[2]:
            colors[p] = STEEL[0]
    fig.part(blade, colors)
    fig.shaded(handle - blade, HANDLE, separate=False)


def draw_torso(fig, pose):
    neck, hip = pose["neck"], pose["hip"]
    mask = torso_mask(neck, hip)
    fig.shaded(mask, SHIRT)
    # belt across the waist and a satchel strap over the chest
    for (x, y) in mask:
        if hip[1] - 1.5 <= y + 0.5 <= hip[1] + 0.5:
            fig.canvas.set(x, y, BELT)
    buckle = (int(round(hip[0] + 2.0)), int(math.floor(hip[1] - 1.0)))
    if buckle in mask:
        fig.canvas.set(buckle[0], buckle[1], BUCKLE)
    for i in range(9):
        x = int(math.floor(neck[0] + 2.5 - i * 0.6))
        y = int(math.floor(neck[1] + 1 + i))
        if (x, y) in mask and y < hip[1] - 2:
            fig.canvas.set(x, y, STRAP)


def draw_pack(fig, pose):
    """A canvas pack on the back, between the shoulder blades and the belt."""
    neck, hip = pose["neck"], pose["hip"]
    dx, dy = hip[0] - neck[0], hip[1] - neck[1]
    length = math.hypot(dx, dy)
    ux, uy = dx / length, dy / length
    bx, by = -uy, ux  # towards the back
    top = (neck[0] + ux * 2.0 + bx * 5.2, neck[1] + uy * 2.0 + by * 5.2)
    bottom = (neck[0] + ux * (length - 2.0) + bx * 5.0, neck[1] + uy * (length - 2.0) + by * 5.0)
    mask = capsule_mask(top[0], top[1], bottom[0], bottom[1], 2.4)
    fig.shaded(mask, PACK)
    # the flap over its top
    for (x, y) in mask:
        if y + 0.5 <= top[1] + 0.8:
            fig.canvas.set(x, y, PACK_FLAP)


def draw_coat_tails(fig, pose):
    """The coat's skirt below the belt, flaring out over the thighs."""
    neck, hip = pose["neck"], pose["hip"]
    flare = pose.get("coat_flare", 0.0)
    dx, dy = hip[0] - neck[0], hip[1] - neck[1]
    length = math.hypot(dx, dy)
    ux, uy = dx / length, dy / length
    px, py = -uy, ux  # towards the front
    hem = 4.5
    points = [
        (hip[0] - px * 3.8 - ux * 1.0, hip[1] - py * 3.8 - uy * 1.0),
        (hip[0] + px * 3.8 - ux * 1.0, hip[1] + py * 3.8 - uy * 1.0),
        (hip[0] + px * 4.4 + ux * hem, hip[1] + py * 4.4 + uy * hem),
        (hip[0] - px * (4.8 + flare) + ux * (hem - 0.5), hip[1] - py * (4.8 + flare) + uy * (hem - 0.5)),
    ]
    fig.shaded(polygon_mask(points), COAT)


def render_body(pose, front_arm, effects=None):
    fig = Figure(FRAME, FRAME, OUTLINE)
    if "back_arm" in pose:
        draw_arm(fig, pose["back_arm"], back=True)
    if "fists" in pose:
        draw_fist(fig, pose["fists"][0], back=True)
    draw_pack(fig, pose)
    draw_leg(fig, pose["back_leg"], back=True)
    draw_coat_tails(fig, pose)
    draw_torso(fig, pose)
    draw_leg(fig, pose["front_leg"], back=False)
    # shoulder of the pistol arm, so the _no_arm bodies show where it attaches
    shoulder = pose["front_arm"]["shoulder"]
    fig.shaded(ellipse_mask(shoulder[0], shoulder[1] + 0.5, 2.2, 2.2), SHIRT)
    if pose.get("arm_over_head"):
        fig.sprite(head_image(), *pose["head"])
    if front_arm:
        draw_arm(fig, pose["front_arm"], back=False)
        if "fists" in pose:
            draw_fist(fig, pose["fists"][1], back=False)
        if "machete" in pose:
            draw_machete(fig, pose["front_arm"]["hand"], pose["machete"])
    canvas = fig.finish()
    if not pose.get("arm_over_head"):
        canvas.blit(head_image(), *pose["head"])
    for effect in effects or ():
        effect(canvas)
    return canvas


def leg(hip, ankle, toe_degrees=0.0, bend_forward=True, thigh=6.0, shin=6.0):
    knee = knee_for(hip, ankle, thigh, shin, bend_forward)
    return {"hip": hip, "knee": knee, "ankle": ankle, "toe": toward(ankle, toe_degrees, 3.2)}


def arm(shoulder, elbow, hand):
    return {"shoulder": shoulder, "elbow": elbow, "hand": hand}


def standing_pose():
    # a wide stance: the boots reach from near one side of the box to the other
    neck, hip = (32.0, 23.0), (31.0, 34.0)
    return {
        "head": HEAD_AT_STAND,
        "neck": neck, "hip": hip,
        "back_arm": arm((30.0, 25.0), (28.5, 29.5), (29.0, 33.5)),
        "front_arm": arm((31.5, 25.0), (32.5, 29.5), (35.0, 32.5)),
        "machete": 70.0,
        "back_leg": leg((29.5, 35.0), (23.0, 43.5), 0.0, thigh=5.7, shin=5.7),
        "front_leg": leg((32.5, 35.0), (37.0, 43.5), 0.0, thigh=5.4, shin=5.4),
    }


RUN_FRAMES = 9
STANCE = 0.4
RUN_REACH = 9.0


def run_foot(phase, hip_x):
    """Foot path of the run cycle: pushed back along the ground, then kicked
    up behind and carried forward with the knee high."""
    if phase < STANCE:
        t = phase / STANCE
        return (hip_x + RUN_REACH - 2 * RUN_REACH * t, 43.5), 0.0
    t = (phase - STANCE) / (1.0 - STANCE)
    x = hip_x - RUN_REACH + 2 * RUN_REACH * t - 2.5 * math.sin(math.pi * t)
    lift = 6.0 * math.sin(math.pi * t) ** 0.8
    return (x, 43.5 - lift), 45.0 * math.sin(math.pi * (1 - t) ** 1.5)


def running_pose(frame):
    # the torso leans into the run; the neck stays under the separately drawn head
    neck, hip = (31.5, 22.5), (29.5, 33.0)
    phase = frame / RUN_FRAMES
    legs = {}
    for name, offset in (("front_leg", 0.0), ("back_leg", 0.5)):
        p = (phase + offset) % 1.0
        hip_joint = (hip[0] + (0.8 if name == "front_leg" else -0.3), hip[1] + 1.0)
        ankle, toe = run_foot(p, hip_joint[0] + 1.0)
        legs[name] = leg(hip_joint, ankle, toe, thigh=7.0, shin=7.0)
    # arms pump against the legs, elbows bent
    swing = math.cos(2 * math.pi * phase)
    back_shoulder, front_shoulder = (29.5, 24.5), (31.0, 24.5)
    back_elbow = toward(back_shoulder, 95 - 50 * swing, 4.5)
    back_hand = toward(back_elbow, 20 - 55 * swing, 4.0)
    front_elbow = toward(front_shoulder, 95 + 50 * swing, 4.5)
    front_hand = toward(front_elbow, 20 + 55 * swing, 4.0)
    pose = {
        "head": HEAD_AT_RUN,
        "neck": neck, "hip": hip,
        "back_arm": arm(back_shoulder, back_elbow, back_hand),
        "front_arm": arm(front_shoulder, front_elbow, front_hand),
        # the blade is held up, across the forearm
        "machete": 20 + 55 * swing - 95.0,
    }
    pose.update(legs)
    return pose


def jump_pose(falling):
    neck, hip = (32.0, 23.0), (31.0, 34.0)
    if not falling:
        return {
            "head": HEAD_AT_STAND, "neck": neck, "hip": hip, "arm_over_head": True,
            "back_arm": arm((30.0, 24.5), (26.5, 27.0), (24.5, 30.5)),
            "front_arm": arm((31.5, 24.5), (35.5, 22.5), (38.5, 19.5)),
            "machete": -75.0,
            "back_leg": leg((30.0, 35.0), (27.0, 42.5), 30.0),
            "front_leg": {"hip": (32.5, 35.0), "knee": (37.0, 37.5), "ankle": (34.5, 42.0),
                          "toe": toward((34.5, 42.0), 10.0, 3.2)},
        }
    return {
        "head": HEAD_AT_STAND, "neck": neck, "hip": hip,
        "back_arm": arm((30.0, 24.5), (26.0, 22.0), (23.0, 18.5)),
        "front_arm": arm((31.5, 24.5), (35.5, 25.5), (39.5, 24.0)),
        "machete": -30.0,
        "back_leg": {"hip": (30.0, 35.0), "knee": (27.0, 40.0), "ankle": (22.5, 42.5),
                     "toe": toward((22.5, 42.5), 30.0, 3.2)},
        "front_leg": leg((32.5, 35.0), (38.0, 43.5), -10.0, thigh=6.8, shin=6.8),
    }


# The swing: wind-up over the shoulder, the blow lands on frame 7 with the
# blade level in front of the player, then follow-through and recovery.
ATTACK_KEYS = [
    # (elbow, hand, machete angle, lean)
    ((33.5, 29.0), (36.5, 29.0), -40.0, 0.0),
    ((33.0, 27.5), (35.5, 26.0), -70.0, -0.5),
    ((30.5, 22.5), (32.0, 19.0), -105.0, -1.0),
    ((29.0, 21.0), (29.5, 17.0), -140.0, -1.5),
    ((28.5, 20.5), (28.0, 16.0), -165.0, -1.5),
    ((31.0, 19.5), (33.0, 15.5), -100.0, -0.5),
    ((34.5, 20.5), (38.5, 19.5), -40.0, 1.0),
    ((35.5, 24.0), (40.0, 24.5), 0.0, 2.0),
    ((35.5, 27.0), (39.0, 29.5), 40.0, 2.0),
    ((34.0, 29.0), (37.0, 32.0), 65.0, 1.5),
    ((33.5, 29.0), (36.5, 31.5), 50.0, 1.0),
    ((33.5, 29.0), (36.5, 30.5), 20.0, 0.5),
    ((33.5, 29.0), (36.5, 29.0), -40.0, 0.0),
]
ATTACK_FRAMES = len(ATTACK_KEYS)
BLOW_FRAME = 7


def attack_pose(frame):
    elbow, hand, angle, lean = ATTACK_KEYS[frame]
    drop = 1.0 if 6 <= frame <= 9 else 0.0
    neck = (32.0 + lean, 23.0 + drop)
    hip = (31.0, 34.0 + drop)
    shoulder = (31.5 + lean, 25.0 + drop)
    head = (int(round(HEAD_AT_STAND[0] + lean)), int(HEAD_AT_STAND[1] + drop))
    stride = 1.0 if frame in (0, 12) else 2.0
    return {
        "head": head, "neck": neck, "hip": hip,
        "arm_over_head": 1 <= frame <= 6,
        "back_arm": arm((29.5 + lean, 25.0 + drop), (27.0 + lean, 29.0 + drop), (27.5, 33.0 + drop)),
        "front_arm": arm(shoulder, (elbow[0], elbow[1] + drop), (hand[0], hand[1] + drop)),
        "machete": angle,
        "back_leg": leg((29.5, 35.0 + drop), (24.5 - stride, 43.5), -5.0, thigh=5.8, shin=5.8),
        "front_leg": leg((32.5, 35.0 + drop), (36.0 + stride, 43.5), 0.0, thigh=5.6, shin=5.6),
    }


def blade_tip(frame):
    pose = attack_pose(frame)
    return pose["front_arm"]["shoulder"], toward(pose["front_arm"]["hand"], pose["machete"], BLADE_REACH)


def swoosh(first, last):
    """A pale arc along the blade tip's path, swept clockwise about the
    shoulder from frame first to frame last and brightest at the blade."""
    shoulder, start = blade_tip(first)
    _, end = blade_tip(last)
    a0 = math.atan2(start[1] - shoulder[1], start[0] - shoulder[0])
    a1 = math.atan2(end[1] - shoulder[1], end[0] - shoulder[0])
    while a1 < a0:
        a1 += 2 * math.pi
    r0 = math.hypot(start[0] - shoulder[0], start[1] - shoulder[1])
    r1 = math.hypot(end[0] - shoulder[0], end[1] - shoulder[1])
    steps = 24

    def effect(canvas):
        for i in range(steps + 1):
            t = i / steps
            a = a0 + (a1 - a0) * t
            r = r0 + (r1 - r0) * t
            for k in range(3):
                rr = r - 1.0 - k * 1.3
                x = shoulder[0] + math.cos(a) * rr
                y = shoulder[1] + math.sin(a) * rr
                px, py = int(math.floor(x)), int(math.floor(y))
                if not canvas.opaque(px, py) or canvas.get(px, py)[3] < 255:
                    alpha = int((30 + 150 * t) * (1.0 - 0.3 * k))
                    canvas.blend(px, py, (220, 236, 255, alpha))
    return effect


def attack_frame(frame):
    effects = []
    if frame == 6:
        effects.append(swoosh(5, 6))
    elif frame == 7:
        effects.append(swoosh(5, 7))
    elif frame == 8:
        effects.append(swoosh(6, 8))
    return render_body(attack_pose(frame), True, effects)


HANG_FRAMES = 10

# Where the ledge's edge falls in a hang frame. Hanging on the right, the
# frame's top left is at (x - 30, y - 19) and the box's top right corner
# (x + 12, y - 23) rests on the first rock column, so the rock starts at
# frame column 42 and its top lies up to four rows above the frame. Hanging
# on the left the frame is drawn at (x - 26, y - 19) and mirrored, the corner
# (x - 12) rests on the first open column, so the rock starts at stored column
# 50. One hand closes on each: the near one against column 42, the far one
# against column 50, both whole inside rows 0-5.
HANG_EDGE_RIGHT = 42
HANG_EDGE_LEFT = 50
FIST_ROW = 3.0
NEAR_FIST = (HANG_EDGE_RIGHT - 2.0, FIST_ROW)
FAR_FIST = (HANG_EDGE_LEFT - 2.0, FIST_ROW)


def hang_pose(frame):
    """Frame 0 hangs from the ledge at the upper right; 1-9 pull up.

    The hands stay closed on the edge while the body rises until the hat
    reaches the frame's top; then a knee comes up and the body leans in over
    the hands.
    """
    pull = min(frame, 4) / 4.0
    rise = 5.0 * math.sin(pull * math.pi / 2)
    climb = max(0, frame - 4) / 5.0
    lean = 3.0 * climb
    neck = (36.0 + lean, 16.5 - rise)
    hip = (35.0 + lean * 0.6, 28.5 - rise - 2.0 * climb)
    head = (int(round(27 + lean)), int(round(5 - rise)))
    shoulder_back = (36.5 + lean, 18.0 - rise)
    shoulder_front = (37.5 + lean, 18.0 - rise)

    def elbow_for(shoulder, fist):
        # folding arms push the elbows out behind the body
        return knee_for(shoulder, fist, 8.6, 8.6, bend_forward=False)

    hand_back = (FAR_FIST[0] - 0.6, FAR_FIST[1] + 0.6)
    hand_front = (NEAR_FIST[0] - 0.6, NEAR_FIST[1] + 0.6)
    front_knee_lift = 10.0 * climb
    front_ankle = (40.0 + 4.0 * climb, 41.0 - rise - front_knee_lift)
    back_ankle = (34.0 - 0.8 * math.sin(frame * 1.3), 42.5 - rise - 2.0 * climb)
    return {
        "head": head, "neck": neck, "hip": hip, "arm_over_head": True,
        "fists": (FAR_FIST, NEAR_FIST),
        "back_arm": arm(shoulder_back, elbow_for(shoulder_back, hand_back), hand_back),
        "front_arm": arm(shoulder_front, elbow_for(shoulder_front, hand_front), hand_front),
        "back_leg": leg((hip[0] - 1.0, hip[1] + 1.0), back_ankle, 75.0),
        "front_leg": leg((hip[0] + 1.5, hip[1] + 1.0), front_ankle, 60.0 - 60.0 * climb),
    }


def strip(frames, width):
    canvas = Canvas(width, FRAME)
    for i, frame in enumerate(frames):
        canvas.blit(frame, i * FRAME, 0)
    return canvas


def make_images():
    """All player pictures, by file name."""
    run = [running_pose(i) for i in range(RUN_FRAMES)]
    jumps = [jump_pose(False), jump_pose(True)]
    return {
        "arch_stand_sw.tga": strip([render_body(standing_pose(), True)], 64),
        "arch_stand_no_arm.tga": strip([render_body(standing_pose(), False)], 64),
        "arch_run_sw.tga": strip([render_body(p, True) for p in run], 1024),
        "arch_run_no_arm.tga": strip([render_body(p, False) for p in run], 1024),
        "arch_jump_sw.tga": strip([render_body(p, True) for p in jumps], 128),
        "arch_jump_no_arm.tga": strip([render_body(p, False) for p in jumps], 128),
        "arch_at_sw.tga": strip([attack_frame(i) for i in range(ATTACK_FRAMES)], 1024),
        "arch_hang.tga": strip([render_body(hang_pose(i), True) for i in range(HANG_FRAMES)], 1024),
        "arch_arm_pistol.tga": pistol_arm_image(),
        "arch_head.tga": head_image(),
    }
