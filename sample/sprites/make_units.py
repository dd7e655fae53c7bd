#!/usr/bin/env python3
"""Makes the sample dungeon's unit figures: the party "kaede", "tsubaki" and
"chiaki" (races 10, 20 and 30: one girl in three kimonos) and the enemies
"spider" (110), "python" (130), "b_centipede" (boss 810) and the cocoons
"mayu" and "mayu2" (bosses 850 and 851), each a picture
of its frames (NAME.png) and a 3D sprite file over it (NAME.spr), written
into sample/archives/sprite.pak/sprite/, where they are committed.
It also writes the ground shadow the units stand on and the bad-status
icons shown over them, sample/archives/bmp.pak/bmp/battle/shadow.png and
bad-status.png.

Every figure is drawn from two sides, both turned to the left: seen from the
front (clips ending in 1, and 7 for the enemies) and from behind (3, and 5).
The game mirrors them for the other side. Clips follow the unit label
tables: the player has STAND, HUNGRY, RUN, THROW, DAMAGE and ATTACK0; an
enemy RUN (also its idle), DAMAGE, ATTACK0 and ATTACK1; a cocoon stands
still, so it has BASIC as well.

Figures are drawn on a coarse grid and stored four times larger, so that a
sprite pixel keeps the size the game gives it (a unit is 256 sprite pixels
at scale 1) while the picture stays about as fine as it shows on screen.

Run it again after changing a figure:
    python3 sample/sprites/make_units.py
It needs only the Python standard library.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_figure  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "archives", "sprite.pak", "sprite")
BATTLE_OUT = os.path.join(HERE, "..", "archives", "bmp.pak", "bmp", "battle")
ZOOM = 4  # sprite pixels per drawn pixel
OUTLINE = (25, 20, 30, 255)
COLUMNS = 8  # frames per row of the picture


# --- drawing -----------------------------------------------------------------

def blend(dst, src):
    return make_figure.blend(dst, src)


class Canvas:
    """One frame: shapes painted in order, each with a dark outline."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0, 0, 0, 0)] * w for _ in range(h)]

    def paint(self, inside, colour, outline=True):
        """inside(x, y) -> distance into the shape (> 0 inside) in pixels."""
        for y in range(self.h):
            row = self.px[y]
            for x in range(self.w):
                d = inside(x + 0.5, y + 0.5)
                if d > 0:
                    row[x] = blend(row[x], OUTLINE if outline and d < 1.0 else colour)

    def disc(self, cx, cy, rx, ry, colour, outline=True):
        r = min(rx, ry)
        self.paint(lambda x, y: (1 - math.hypot((x - cx) / rx, (y - cy) / ry)) * r, colour, outline)

    def limb(self, a, b, radius, colour, outline=True):
        self.paint(lambda x, y: radius - make_figure.segment_distance(x, y, a[0], a[1], b[0], b[1]), colour, outline)

    def dot(self, x, y, colour):
        if 0 <= int(x) < self.w and 0 <= int(y) < self.h:
            self.px[int(y)][int(x)] = colour


def shade(colour, factor):
    return tuple(max(0, min(255, int(c * factor))) for c in colour[:3]) + (255,)


# --- the party: a girl in a kimono with a wooden sword --------------------------

# Kimono, sash and ribbon of each party member.
KAEDE = ((225, 90, 135, 255), (120, 30, 60, 255), (220, 30, 40, 255))
TSUBAKI = ((70, 150, 110, 255), (30, 80, 50, 255), (240, 200, 60, 255))
CHIAKI = ((230, 150, 60, 255), (130, 70, 20, 255), (60, 110, 220, 255))
SKIN = (250, 215, 180, 255)
HAIR = (40, 30, 35, 255)
HAKAMA = (60, 60, 120, 255)
WOOD = (170, 120, 60, 255)


def girl(colours):
    """The drawing of a party member in her colours."""
    return lambda front, pose, phase: draw_girl(colours, front, pose, phase)


def draw_girl(colours, front, pose, phase):
    """A 40 x 100 frame; feet at the bottom centre. pose: stand, hungry,
    run, attack, throw, damage; phase: the frame of the pose."""
    kimono, sash, ribbon = colours
    c = Canvas(40, 100)
    lean = {"hungry": 4, "damage": -5, "attack": 3 if phase else 0}.get(pose, 0)
    bob = 1 if pose == "stand" and phase else 0
    head_y = 20 + bob + (6 if pose == "hungry" else 0)
    hip = (20 + lean / 2, 62 + bob)
    swing = math.sin(phase * math.pi / 2) * 9 if pose == "run" else 0
    # Legs (hakama) and feet.
    for side, s in ((-1, swing), (1, -swing)):
        foot = (20 + side * 5 + s, 97)
        c.limb((hip[0] + side * 4, hip[1]), foot, 5, HAKAMA)
        c.limb((foot[0] - 2, 97), (foot[0] + 1, 97), 2, OUTLINE, False)
    # Body: kimono, then the sash.
    chest = (20 + lean, head_y + 18)
    c.limb(chest, hip, 10, kimono)
    c.limb((chest[0] - 8, hip[1] - 12), (chest[0] + 7, hip[1] - 12), 3, sash)
    # Arms: the far arm behind the body is skipped; the near one moves.
    shoulder = (chest[0] - 6, chest[1] + 2)
    if pose in ("attack", "throw"):
        reach = [(-8, 0), (-14, -6), (-16, 6)][min(phase, 2)]
        hand = (shoulder[0] + reach[0], shoulder[1] + 14 + reach[1])
    elif pose == "damage":
        hand = (shoulder[0] - 6, shoulder[1] - 8)
    elif pose == "hungry":
        hand = (shoulder[0] + 6, shoulder[1] + 18)
    else:
        hand = (shoulder[0] - 2 - swing / 2, shoulder[1] + 20)
    c.limb(shoulder, hand, 3.5, kimono)
    c.disc(hand[0], hand[1], 3, 3, SKIN)
    if pose == "attack" or (pose == "stand" and front is False):
        tip = [(hand[0] - 4, hand[1] - 22), (hand[0] - 18, hand[1] - 12), (hand[0] - 18, hand[1] + 6)][min(phase, 2)]
        c.limb(hand, tip, 1.6, WOOD)
    if pose == "throw" and phase == 2:
        c.disc(hand[0] - 6, hand[1] - 8, 3, 3, (240, 220, 120, 255))
    # Head: face to the left in front, all hair from behind; a ribbon.
    hx = 20 + lean
    c.disc(hx, head_y, 10, 11, HAIR if not front else SKIN)
    if front:
        c.paint(lambda x, y: min(10 - math.hypot(x - hx, y - head_y), (head_y - 3 - y) + (x - hx) * 0.6) , HAIR, False)
        c.disc(hx + 7, head_y + 2, 4, 9, HAIR, False)
        eye = OUTLINE if pose != "damage" else (200, 0, 0, 255)
        for ex in (hx - 6, hx - 1):
            if pose == "hungry":
                c.limb((ex - 1, head_y + 1), (ex + 1, head_y + 1), 0.8, OUTLINE, False)
            else:
                c.disc(ex, head_y + 1, 1.2, 1.8, eye, False)
        c.limb((hx - 5, head_y + 6), (hx - 3, head_y + 6), 0.7, (180, 60, 60, 255), False)
    else:
        c.limb((hx + 3, head_y + 4), (hx + 7, head_y + 18), 3, HAIR)  # ponytail
    c.disc(hx + 6, head_y - 8, 3.5, 2.5, ribbon)
    if pose == "damage":
        for k in range(3):
            c.limb((4 + k * 3, 10 + k * 5), (8 + k * 3, 12 + k * 5), 0.8, (255, 240, 120, 255), False)
    return c


# --- the enemies -------------------------------------------------------------

def eyes(c, points, colour=(230, 30, 30, 255)):
    for x, y in points:
        c.disc(x, y, 1.6, 1.6, colour, False)


def draw_spider(front, pose, phase):
    """A 72 x 48 frame: a brown spider, eight legs, red eyes in front."""
    c = Canvas(72, 48)
    body, dark = (130, 95, 60, 255), (80, 55, 35, 255)
    lift = -4 if pose == "attack" and phase == 1 else 0
    lunge = -6 if pose in ("attack", "attack1") and phase == 1 else 0
    wiggle = (1 if phase % 2 else -1) * (3 if pose == "run" else 1)
    cx, cy = 36 + lunge, 30 + lift
    for k in range(4):
        for side in (-1, 1):
            knee = (cx + side * (12 + k * 5), cy - 12 - (k % 2) * 3 + (wiggle if (k + side) % 2 else -wiggle))
            foot = (cx + side * (16 + k * 6), 45)
            c.limb((cx + side * 4, cy - 2), knee, 1.8, dark)
            c.limb(knee, foot, 1.6, dark)
    abdomen = (cx + 9, cy - 6) if front else (cx - 7, cy - 4)
    head = (cx - 10, cy) if front else (cx + 8, cy - 9)
    c.disc(abdomen[0], abdomen[1], 14, 11, body)
    if not front:
        for k in range(3):
            c.limb((abdomen[0] - 8, abdomen[1] - 6 + k * 5), (abdomen[0] + 8, abdomen[1] - 6 + k * 5), 1.2, dark, False)
    c.disc(head[0], head[1], 9, 7, shade(body, 0.85))
    if front:
        eye = (255, 255, 120, 255) if pose == "damage" else (230, 30, 30, 255)
        eyes(c, [(head[0] - 5, head[1] - 2), (head[0] - 1, head[1] - 3), (head[0] - 3, head[1] + 1)], eye)
        c.limb((head[0] - 6, head[1] + 5), (head[0] - 8, head[1] + 9), 1.2, OUTLINE, False)
    if pose == "damage":
        c.paint(lambda x, y: 3 - abs(x - y * 1.5 - 6), (255, 255, 255, 120), False)
    return c


def draw_python(front, pose, phase):
    """A 64 x 60 frame: a green snake coiled low, its head raised."""
    c = Canvas(64, 60)
    scales, belly = (70, 150, 70, 255), (200, 210, 120, 255)
    sway = math.sin(phase * math.pi / 2) * (3 if pose == "run" else 1)
    strike = -10 if pose in ("attack", "attack1") and phase == 1 else 0
    # The coil: overlapping rings along an ellipse.
    for k in range(14):
        a = k / 14 * 2 * math.pi
        x, y = 34 + math.cos(a) * 16, 48 + math.sin(a) * 6
        c.disc(x, y, 6, 5, shade(scales, 0.8 + 0.2 * math.sin(a)))
    neck = [(34 - 4 + strike * t + sway * t, 44 - 30 * t) for t in (0.0, 0.35, 0.7, 1.0)]
    for a, b in zip(neck, neck[1:]):
        c.limb(a, b, 5, scales)
    hx, hy = neck[-1]
    if front:
        c.limb((hx - 2, hy + 2), (hx + 2, hy + 9), 3, belly, False)
        c.disc(hx - 3, hy, 8, 6, scales)
        eyes(c, [(hx - 7, hy - 2), (hx - 1, hy - 3)], (250, 220, 40, 255) if pose != "damage" else (255, 255, 255, 255))
        if phase % 2 == 0 or pose == "attack":
            c.limb((hx - 10, hy + 3), (hx - 15, hy + 5), 0.8, (220, 30, 30, 255), False)
    else:
        c.disc(hx + 2, hy, 8, 6, shade(scales, 0.75))
        for k in range(3):
            c.dot(hx - 2 + k * 3, hy - 1, OUTLINE)
    if pose == "damage":
        c.paint(lambda x, y: 3 - abs(x + y * 0.8 - 50), (255, 255, 255, 120), False)
    return c


def draw_centipede(front, pose, phase):
    """A 96 x 64 frame: a long red centipede, the boss, mandibles in front."""
    c = Canvas(96, 64)
    shell, legs = (180, 45, 30, 255), (240, 180, 60, 255)
    rear = (80, 56) if front else (20, 48)
    head = (18, 44) if front else (76, 34)
    rise = -14 if pose in ("attack", "attack1") and phase == 1 else 0
    segments = 9
    points = []
    for k in range(segments):
        t = k / (segments - 1)
        wave = math.sin(t * math.pi * 2 + phase * math.pi / 2) * (3 if pose == "run" else 1.5)
        x = rear[0] + (head[0] - rear[0]) * t
        y = rear[1] + (head[1] - rear[1]) * t + wave + rise * t * t
        points.append((x, y))
    for k, (x, y) in enumerate(points):
        step = 2 if (k + phase) % 2 else -2
        for side in (-1, 1):
            c.limb((x, y), (x + step, y + 10 * side if side > 0 else y + 8), 1.3, legs)
    for k, (x, y) in enumerate(points):
        size = 7 + 2 * k / segments
        c.disc(x, y, size, size * 0.8, shade(shell, 0.75 if k % 2 else 1.0))
    hx, hy = points[-1]
    c.disc(hx, hy, 10, 8, shade(shell, 0.9))
    if front:
        c.limb((hx - 6, hy + 4), (hx - 14, hy + 2), 1.8, (60, 30, 20, 255))
        c.limb((hx - 5, hy + 7), (hx - 13, hy + 10), 1.8, (60, 30, 20, 255))
        eyes(c, [(hx - 5, hy - 3), (hx + 1, hy - 4)], (255, 240, 80, 255))
    for side in (-1, 1):
        c.limb((hx, hy - 5), (hx + (8 if front else -8), hy - 16 + side * 3), 1.0, legs, False)  # antennae
    if pose == "damage":
        c.paint(lambda x, y: 4 - abs(x - y * 1.2 - 20), (255, 255, 255, 120), False)
    return c


def cocoon(shell, bands, glow):
    """A 64 x 80 frame: an upright silk cocoon that swells as it strikes."""
    def draw(front, pose, phase):
        c = Canvas(64, 80)
        swell = 3 if pose in ("attack", "attack1") and phase == 1 else 0
        sway = (phase % 2) * (1 if pose == "run" else 0)
        cx, cy, rx, ry = 32 + sway, 44, 17 + swell, 30 + swell
        c.disc(cx, cy, rx, ry, shell)
        for k in range(-2, 3):
            y = cy + k * 10
            c.paint(lambda x, yy, y=y: 1.2 - abs(yy - y - (x - cx) * 0.25)
                    if ((x - cx) / rx) ** 2 + ((yy - cy) / ry) ** 2 < 0.9 else 0, bands, False)
        if front:
            c.disc(cx - 4, cy - 8, 5 + swell, 7 + swell, glow, False)
            eyes(c, [(cx - 7, cy - 10), (cx - 1, cy - 10)], (255, 255, 255, 255))
        c.limb((cx, cy - ry), (cx + 2, 2), 1.0, bands, False)  # the thread it hangs by
        if pose == "damage":
            c.paint(lambda x, y: 4 - abs(x - y * 0.8 - 4), (255, 255, 255, 120), False)
        return c
    return draw


# --- clips and the sprite file -------------------------------------------------

# (clip, drawing pose, frame phases, milliseconds per frame)
PLAYER_CLIPS = [
    ("STAND", "stand", [0, 1], 500),
    ("HUNGRY", "hungry", [0], 500),
    ("RUN", "run", [0, 1, 2, 3], 110),
    ("THROW", "throw", [0, 1, 2], 100),
    ("DAMAGE", "damage", [0], 100),
    ("ATTACK0", "attack", [0, 1, 2], 90),
]
ENEMY_CLIPS = [
    ("RUN", "run", [0, 1, 2, 3], 150),
    ("DAMAGE", "damage", [0], 100),
    ("ATTACK0", "attack", [0, 1, 0], 120),
    ("ATTACK1", "attack1", [0, 1, 1, 0], 150),
]
COCOON_CLIPS = [("BASIC", "stand", [0], 500)] + ENEMY_CLIPS

# name: (drawing, clips, digits seen from the front, digits from behind)
FIGURES = {
    "kaede": (girl(KAEDE), PLAYER_CLIPS, [1], [3]),
    "tsubaki": (girl(TSUBAKI), PLAYER_CLIPS, [1], [3]),
    "chiaki": (girl(CHIAKI), PLAYER_CLIPS, [1], [3]),
    "spider": (draw_spider, ENEMY_CLIPS, [1, 7], [3, 5]),
    "python": (draw_python, ENEMY_CLIPS, [1, 7], [3, 5]),
    "b_centipede": (draw_centipede, ENEMY_CLIPS, [1, 7], [3, 5]),
    "mayu": (cocoon((235, 225, 200, 255), (200, 70, 40, 255), (255, 140, 40, 200)), COCOON_CLIPS, [1, 7], [3, 5]),
    "mayu2": (cocoon((225, 235, 245, 255), (90, 150, 210, 255), (140, 220, 255, 200)), COCOON_CLIPS, [1, 7], [3, 5]),
}


def build(name):
    draw, clips, front_digits, back_digits = FIGURES[name]
    frames, animations = [], []
    for front, digits in ((True, front_digits), (False, back_digits)):
        for clip, pose, phases, ms in clips:
            numbers = []
            for phase in phases:
                key = (front, pose, phase)
                if key not in [f[0] for f in frames]:
                    frames.append((key, draw(front, pose, phase)))
                numbers.append([f[0] for f in frames].index(key))
            for digit in digits:
                animations.append(("%s_%d" % (clip, digit), "s%d p%s" % (ms, ",".join(map(str, numbers)))))
    return [f[1] for f in frames], animations


def picture(frames):
    return picture_of(frames, COLUMNS)


def picture_of(frames, columns):
    """The frames side by side in rows of `columns`, each pixel ZOOM times."""
    fw, fh = frames[0].w, frames[0].h
    rows = (len(frames) + columns - 1) // columns
    width, height = fw * columns * ZOOM, fh * rows * ZOOM
    out = [[(0, 0, 0, 0)] * width for _ in range(height)]
    for n, frame in enumerate(frames):
        ox, oy = (n % columns) * fw, (n // columns) * fh
        for y in range(fh):
            line = [p for p in frame.px[y] for _ in range(ZOOM)]
            for k in range(ZOOM):
                row = out[(oy + y) * ZOOM + k]
                row[ox * ZOOM:(ox + fw) * ZOOM] = line
    return width, height, out


def sprite_file(texture, frames, animations):
    """An "SPX4" file over the picture: frames in rows of COLUMNS."""
    fw, fh = frames[0].w * ZOOM, frames[0].h * ZOOM
    parts = [((i % COLUMNS) * fw, (i // COLUMNS) * fh, fw, fh) for i in range(len(frames))]
    return make_figure.sprite_bytes(b"SPX4", texture, parts, animations)


def shadow():
    """A soft round blob, 64 x 64: the floor scene subtracts its colour (and
    the game scales it by the unit's fade), so it is bright in the middle,
    where the ground darkens most, and black at the rim."""
    size = 64
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            r = math.hypot((x + 0.5) / size * 2 - 1, (y + 0.5) / size * 2 - 1)
            v = int(round(150 * max(0.0, 1 - r) ** 0.8))
            row.append((v, v, v, v))
        rows.append(row)
    return make_figure.png(size, size, rows)


# The bad-status icons by counter 1-10: poison, sleep, confusion, paralysis,
# silence, slow, haste, mind reading, attack up, defence up. Each is a disc
# of its colour with a mark of white strokes ((x0, y0, x1, y1) on 0-16).
STATUS_ICONS = [
    ((130, 50, 170), [(8, 3, 5, 9), (8, 3, 11, 9), (5, 9, 8, 13), (11, 9, 8, 13)]),
    ((50, 80, 170), [(5, 4, 11, 4), (11, 4, 5, 12), (5, 12, 11, 12)]),
    ((200, 170, 30), [(4, 8, 8, 4), (8, 4, 12, 8), (12, 8, 8, 12), (8, 12, 6, 8)]),
    ((220, 130, 20), [(9, 2, 5, 9), (5, 9, 11, 8), (11, 8, 7, 14)]),
    ((110, 110, 120), [(4, 8, 12, 8), (4, 4, 12, 12), (12, 4, 4, 12)]),
    ((120, 80, 40), [(8, 3, 8, 13), (4, 9, 8, 13), (12, 9, 8, 13)]),
    ((30, 170, 190), [(8, 3, 8, 13), (4, 7, 8, 3), (12, 7, 8, 3)]),
    ((210, 90, 150), [(3, 8, 8, 5), (8, 5, 13, 8), (13, 8, 8, 11), (8, 11, 3, 8), (7.5, 8, 8.5, 8)]),
    ((200, 40, 40), [(8, 13, 8, 5), (5, 8, 8, 4), (11, 8, 8, 4), (5, 13, 11, 13)]),
    ((40, 90, 200), [(4, 4, 12, 4), (4, 4, 5, 10), (12, 4, 11, 10), (5, 10, 8, 13), (11, 10, 8, 13)]),
]


def status_icons():
    """The icons in a 4 x 4 grid of 64-pixel cells (counter n in cell n - 1,
    row by row), drawn at 16 pixels and stored four times larger."""
    cell = 16
    sheet = Canvas(4 * cell, 4 * cell)
    for n, (colour, strokes) in enumerate(STATUS_ICONS):
        ox, oy = (n % 4) * cell, (n // 4) * cell
        sheet.disc(ox + 8, oy + 8, 7.5, 7.5, colour + (255,))
        for x0, y0, x1, y1 in strokes:
            sheet.limb((ox + x0, oy + y0), (ox + x1, oy + y1), 1.1, (255, 255, 255, 255), False)
    width, height, pixels = picture_of([sheet], 1)
    return make_figure.png(width, height, pixels)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name in FIGURES:
        frames, animations = build(name)
        width, height, pixels = picture(frames)
        with open(os.path.join(OUT, name + ".png"), "wb") as out:
            out.write(make_figure.png(width, height, pixels))
        with open(os.path.join(OUT, name + ".spr"), "wb") as out:
            out.write(sprite_file(name + ".png", frames, animations))
    with open(os.path.join(BATTLE_OUT, "shadow.png"), "wb") as out:
        out.write(shadow())
    with open(os.path.join(BATTLE_OUT, "bad-status.png"), "wb") as out:
        out.write(status_icons())


if __name__ == "__main__":
    main()
