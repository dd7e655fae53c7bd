#!/usr/bin/env python3
"""Draws the sample game's battle-effect pictures:
  sample/archives/bmp.pak/bmp/effect/  ball_02, ball_03 (soft balls), shine_00 (a four-pointed glow),
                                       cross_00 (a thin cross), cross_01 (a four-pointed
                                       star with a bright core), smoke_00 (a grey puff),
                                       ice_00 (frosted facets that tile both ways),
                                       effect06 (the ground wave's band), miss, lvup (words),
                                       effect01 (the hit bands' streaks), wind_00 (a broken ring of wind),
                                       explo_00 (a flame puff), effect09 (a streaked band),
                                       circle_01, circle_11, circle_18 (rings: thin, soft, cracked),
                                       ball_05 (a ball with a hard core), spark_ball (four streaks
                                       side by side), recite_0 (a slash top right, a star bottom
                                       right, a wide glow bottom left),
                                       firefly (a green-gold glow), thunder_00, thunder_04 (bolt
                                       strips: four across, each bright along its middle),
                                       s_ring0 (a thin ring), circle_04 (a soft-edged circle),
                                       B_gui_mg01 (512 x 512: four rows of digits 0-9, each 16 x 24
                                       at left 184 + 20 d, top 244 + 28 row, beside the status
                                       panel's pieces: its HP and spirit panels, gauge, large digits,
                                       slash, pips, fullness label and percent sign)
  sample/archives/bmp.pak/bmp/battle/  B_gui_mg01 (the status panel's copy of the same sheet),
                                       kaede_s, tsubaki_s, chiaki_s (16 x 16 equipment marks) and
                                       NAME_s for each item of sample/tables/btUnit.txt with a picture
                                       name (16 x 16 row pictures of the menus), hole (the passage
                                       view's shade: clear in the middle, opaque from near its edge
                                       outwards), waku01 (a marked floor cell: a frame over a faint
                                       fill), waku02 (a marked unit's cell: a square with soft edges)
where they are committed. Run it again after changing a picture:
    python3 sample/effects/make_effect_pictures.py
It needs only the Python standard library (and the title's PNG writer and the story's file writer).
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "title"))
sys.path.insert(0, os.path.join(HERE, "..", "story"))
from make_story_pictures import write  # noqa: E402
from make_title import GLYPHS, Picture  # noqa: E402

# The letters and digits the title's font lacks.
GLYPHS.update({
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "/": ["00001", "00010", "00010", "00100", "01000", "01000", "10000"],
    "%": ["11001", "11010", "00010", "00100", "01000", "01011", "10011"],
})

TABLES = os.path.join(HERE, "..", "tables")

# Digit rows of the sheet: damage, heal, plain, status.
DIGIT_ROWS = ((255, 240, 200, 255), (150, 230, 255, 255), (255, 255, 255, 255), (255, 200, 80, 255))


def radial(size, shape):
    """White, with the alpha shape(distance from the centre, 0 at the centre and 1 at the edge, dx, dy)."""
    picture = Picture(size, size)
    for y in range(size):
        for x in range(size):
            dx = (x + 0.5) / size * 2 - 1
            dy = (y + 0.5) / size * 2 - 1
            alpha = max(0.0, min(1.0, shape(math.hypot(dx, dy), dx, dy)))
            picture.pixels[(y * size + x) * 4:(y * size + x) * 4 + 4] = bytes((255, 255, 255, int(alpha * 255)))
    return picture


def smoke():
    picture = radial(64, lambda r, dx, dy: (1 - r) * (0.75 + 0.25 * math.sin(dx * 9) * math.sin(dy * 7)))
    for i in range(0, len(picture.pixels), 4):
        picture.pixels[i:i + 3] = bytes((200, 200, 200))
    return picture


def band():
    """A vertical fade, brightest along the bottom, with a light stripe: repeated round the wave."""
    picture = Picture(32, 32)
    for y in range(32):
        for x in range(32):
            alpha = (1 - y / 31) * (0.7 + 0.3 * math.cos(x / 32 * 2 * math.pi))
            picture.pixels[(y * 32 + x) * 4:(y * 32 + x) * 4 + 4] = bytes((255, 255, 255, int(alpha * 255)))
    return picture


def bolt(tint):
    """Four strips across, each transparent at its edges and white-hot along its middle, flickering down v."""
    size = 64
    picture = Picture(size, size)
    for y in range(size):
        flicker = 0.8 + 0.2 * math.sin(y / size * 2 * math.pi * 3)
        for x in range(size):
            across = abs(((x + 0.5) / size * 4) % 1.0 * 2 - 1)
            alpha = max(0.0, 1 - across) ** 1.5 * flicker
            core = max(0.0, 1 - 3 * across)
            rgb = tuple(int(c + (255 - c) * core) for c in tint)
            picture.pixels[(y * size + x) * 4:(y * size + x) * 4 + 4] = bytes(rgb + (int(alpha * 255),))
    return picture


def tinted(picture, rgb):
    for i in range(0, len(picture.pixels), 4):
        picture.pixels[i:i + 3] = bytes(rgb)
    return picture


def word(words, color):
    picture = Picture(128, 128)
    picture.centred_text(0, 0, 128, 128, words, 4, (0, 0, 0, 200))
    picture.centred_text(-3, -3, 125, 125, words, 4, color)
    return picture


def outlined_text(picture, x, y, words, scale, color):
    """Text with a one-pixel dark rim, readable over the field."""
    for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1)):
        picture.text(x + dx, y + dy, words, scale, (0, 0, 0, 220))
    picture.text(x, y, words, scale, color)


def panel(picture, left, top, label):
    """A dark box with a light rim and a label: the HP and spirit panels (144 x 40)."""
    picture.fill(left, top, left + 144, top + 40, (200, 190, 160, 230))
    picture.fill(left + 2, top + 2, left + 142, top + 38, (20, 24, 40, 200))
    outlined_text(picture, left + 8, top + 13, label, 2, (255, 230, 150, 255))


def status_panel(picture):
    """The status panel's pieces at the places the panel reads them from."""
    panel(picture, 4, 0, "HP")
    panel(picture, 4, 44, "SP")
    picture.fill(7, 91, 93, 97, (230, 230, 230, 255))      # gauge frame
    picture.fill(8, 92, 92, 96, (10, 10, 10, 255))
    for x in range(8, 92):                                  # gauge fill: green, lighter at the top
        picture.fill(x, 104, x + 1, 106, (140, 255, 140, 255))
        picture.fill(x, 106, x + 1, 108, (40, 200, 60, 255))
    for digit in range(10):                                 # large digits, 24 x 36
        outlined_text(picture, 152 + 28 * digit + 2, 4, str(digit), 4, (255, 255, 255, 255))
    outlined_text(picture, 103, 91, "/", 2, (255, 255, 255, 255))
    outlined_text(picture, 119, 94, "%", 2, (255, 255, 255, 255))
    for top, inner in ((116, (40, 40, 60, 255)), (136, (120, 200, 255, 255))):  # empty and full pip
        picture.fill(117, top + 1, 131, top + 15, (220, 220, 240, 255))
        picture.fill(119, top + 3, 129, top + 13, inner)
    picture.fill(4, 132, 64, 156, (20, 24, 40, 160))        # fullness label
    outlined_text(picture, 11, 137, "FULL", 2, (255, 230, 150, 255))


def digit_sheet():
    picture = Picture(512, 512)
    status_panel(picture)
    for row, color in enumerate(DIGIT_ROWS):
        for digit in range(10):
            left, top = 184 + 20 * digit, 244 + 28 * row
            picture.fill(left, top, left + 16, top + 24, (0, 0, 0, 90))
            picture.text(left + 1, top + 2, str(digit), 3, color)
    return picture


def image(width, height, shape):
    """White, with the alpha shape(u, v), u and v from 0 to 1 across the picture."""
    picture = Picture(width, height)
    for y in range(height):
        for x in range(width):
            alpha = max(0.0, min(1.0, shape((x + 0.5) / width, (y + 0.5) / height)))
            picture.pixels[(y * width + x) * 4:(y * width + x) * 4 + 4] = bytes((255, 255, 255, int(alpha * 255)))
    return picture


def flame(r, dx, dy):
    angle = math.atan2(dy, dx)
    edge = 0.8 + 0.2 * math.sin(angle * 5) * math.cos(angle * 3)
    return (1 - r / edge) * 1.6


def ice(u, v):
    """Frost over slanted facets with bright edges; whole periods across, so it tiles both ways."""
    facets = abs(math.sin(2 * math.pi * (2 * u + v))) * abs(math.sin(2 * math.pi * (u - 2 * v)))
    edges = max(0.0, 1 - 8 * abs(math.sin(math.pi * (3 * u + 2 * v))))
    return 0.45 + 0.35 * facets + 0.2 * edges


def ring(radius, width):
    return lambda r, dx, dy: max(0.0, 1 - abs(r - radius) / width)


def hit_streaks():
    """Slanted streaks fading towards the top: repeated round a turning band."""
    picture = Picture(64, 32)
    for y in range(32):
        for x in range(64):
            stripe = 0.5 + 0.5 * math.cos((x + y * 0.5) / 64 * 4 * 2 * math.pi)
            alpha = (1 - y / 31) ** 0.7 * (0.35 + 0.65 * stripe ** 3)
            picture.pixels[(y * 64 + x) * 4:(y * 64 + x) * 4 + 4] = bytes((255, 255, 255, int(alpha * 255)))
    return picture


def broken_ring(radius, width, arcs):
    """A soft ring broken into that many arcs."""
    return lambda r, dx, dy: ring(radius, width)(r, dx, dy) * (0.55 + 0.45 * math.cos(arcs * math.atan2(dy, dx)))


def cracked_ring(r, dx, dy):
    angle = math.atan2(dy, dx)
    return ring(0.8, 0.12)(r, dx, dy) * (0.4 + 0.6 * abs(math.cos(angle * 6)))


def streaks(u, v):
    """Four vertical streaks, one per quarter of the width, each narrower than the last."""
    quarter = int(u * 4)
    across = (u * 4 - quarter) * 2 - 1
    along = v * 2 - 1
    return (1 - abs(across) * (1.5 + quarter)) * (1 - along * along)


def recite(u, v):
    """The slash fills (0.6, 0.1)-(0.9, 0.4), the star (0.5, 0.5)-(1, 1), the glow (0, 0.5)-(0.5, 1)."""
    if 0.6 <= u < 0.9 and 0.1 <= v < 0.4:
        x, y = (u - 0.75) / 0.15, (v - 0.25) / 0.15
        return max(0.0, 1 - abs(x + y) * 4) * (1 - abs(x - y) / 2)
    if u >= 0.5 and v >= 0.5:
        x, y = (u - 0.75) * 4, (v - 0.75) * 4
        r = math.hypot(x, y)
        return (1 - r) ** 2 + max(0.0, 1 - 8 * min(abs(x), abs(y))) * (1 - r)
    if u < 0.5 and v >= 0.5:
        x, y = (u - 0.25) * 4, (v - 0.75) * 4
        return (1 - abs(y)) * (1 - x * x) * 0.8
    return 0.0


def mark(letter, color):
    """An equipment mark: the wearer's initial on a disc of the character's colour."""
    picture = radial(16, lambda r, dx, dy: 1.0 if r < 0.95 else 0.0)
    for i in range(0, len(picture.pixels), 4):
        if picture.pixels[i + 3]:
            picture.pixels[i:i + 3] = bytes(color)
    picture.text(3, 1, letter, 2, (255, 255, 255, 255))
    return picture


def item_picture(item_id):
    """A 16 x 16 row picture by item group: blade, spear, robe, ring, food, drink, card."""
    picture = Picture(16, 16)
    group = item_id // 1000
    if group in (1, 2):
        for i in range(12):
            picture.fill(2 + i, 13 - i, 4 + i, 15 - i, (220, 220, 235, 255))
        picture.fill(2, 11, 6, 15, (150, 90, 40, 255))
    elif group == 3:
        picture.fill(3, 2, 13, 15, (90, 120, 200, 255))
        picture.fill(7, 2, 9, 10, (240, 240, 255, 255))
    elif group == 4:
        picture = radial(16, lambda r, dx, dy: 1.0 if 0.45 < r < 0.85 else 0.0)
        for i in range(0, len(picture.pixels), 4):
            picture.pixels[i:i + 3] = bytes((255, 210, 80))
    elif group == 5:
        picture = radial(16, lambda r, dx, dy: 1.0 if r < 0.8 else 0.0)
        for i in range(0, len(picture.pixels), 4):
            picture.pixels[i:i + 3] = bytes((230, 70, 60))
        picture.fill(7, 1, 9, 4, (80, 160, 60, 255))
    elif group == 6:
        picture.fill(6, 1, 10, 5, (200, 200, 200, 255))
        picture.fill(4, 5, 12, 15, (120, 200, 255, 255))
    else:
        picture.fill(3, 1, 13, 15, (245, 235, 200, 255))
        picture.fill(5, 4, 11, 12, (200, 60, 60, 255))
    return picture


def sample_item_pictures():
    """(id, picture name) of every item row of the sample's map-object table that names a picture."""
    with open(os.path.join(TABLES, "btUnit.txt"), encoding="utf-8") as table:
        rows = [line.rstrip("\n").split("\t") for line in table][1:]
    return [(int(row[0]), row[5]) for row in rows if 1000 <= int(row[0]) < 8000 and row[5]]


def cell_frame(u, v):
    """A bright frame a little inside the edge over a faint fill."""
    edge = min(u, v, 1 - u, 1 - v)
    return max(0.2, 1 - abs(edge - 0.09) / 0.05) if edge > 0.02 else 0.0


def main():
    write("effect", "ball_02", radial(32, lambda r, dx, dy: 1.4 * (1 - r)))
    write("effect", "ball_03", radial(64, lambda r, dx, dy: (1 - r) ** 2))
    write("effect", "shine_00",
          radial(64, lambda r, dx, dy: (1 - r) ** 3 + 0.8 * (1 - r) * max(0, 1 - 12 * min(abs(dx), abs(dy)))))
    write("effect", "cross_00", radial(32, lambda r, dx, dy: (1 - r) * max(0, 1 - 6 * min(abs(dx), abs(dy)))))
    write("effect", "cross_01",
          radial(64, lambda r, dx, dy: min(1.0, (1 - r) * max(0, 1 - 4 * min(abs(dx), abs(dy))) + (1 - r) ** 6)))
    write("effect", "smoke_00", smoke())
    write("effect", "ice_00", image(32, 32, ice))
    write("effect", "effect06", band())
    write("effect", "effect01", hit_streaks())
    write("effect", "wind_00", radial(64, broken_ring(0.8, 0.18, 3)))
    write("effect", "explo_00", radial(64, flame))
    write("effect", "effect09", image(32, 32, lambda u, v: (1 - v) * (0.5 + 0.5 * abs(math.sin(u * 3 * math.pi)))))
    write("effect", "circle_01", radial(64, ring(0.85, 0.1)))
    write("effect", "circle_11", radial(64, ring(0.7, 0.3)))
    write("effect", "circle_18", radial(64, cracked_ring))
    write("effect", "ball_05", radial(32, lambda r, dx, dy: (1 - r) * 0.6 + (0.5 if r < 0.3 else 0.0)))
    write("effect", "spark_ball", image(64, 32, streaks))
    write("effect", "recite_0", image(128, 128, recite))
    write("effect", "miss", word("MISS", (200, 220, 255, 255)))
    write("effect", "lvup", word("LV UP", (255, 230, 120, 255)))
    write("effect", "firefly", tinted(radial(32, lambda r, dx, dy: max(0.0, 1 - r) ** 1.5 * 1.3), (220, 255, 150)))
    write("effect", "thunder_00", bolt((200, 170, 255)))
    write("effect", "thunder_04", bolt((150, 200, 255)))
    write("effect", "s_ring0", radial(64, lambda r, dx, dy: max(0, 1 - abs(r - 0.85) * 10)))
    write("effect", "circle_04", radial(64, lambda r, dx, dy: 0.6 * min(1, (1 - r) * 6) * (0.4 + 0.6 * r)))
    sheet = digit_sheet()
    write("effect", "B_gui_mg01", sheet)
    write("battle", "B_gui_mg01", sheet)
    write("battle", "kaede_s", mark("K", (200, 60, 60)))
    write("battle", "tsubaki_s", mark("T", (220, 90, 160)))
    write("battle", "chiaki_s", mark("C", (60, 120, 220)))
    for item_id, name in sample_item_pictures():
        write("battle", name + "_s", item_picture(item_id))
    write("battle", "hole", radial(128, lambda r, dx, dy: (r - 0.45) / 0.45))
    write("battle", "waku01", image(32, 32, cell_frame))
    write("battle", "waku02", image(32, 32, lambda u, v: min(u, v, 1 - u, 1 - v) / 0.15))


if __name__ == "__main__":
    main()
