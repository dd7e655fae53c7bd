#!/usr/bin/env python3
"""Draws the sample game's battle-effect pictures:
  sample/archives/bmp.pak/bmp/effect/  ball_02, ball_03 (soft balls), shine_00 (a four-pointed glow),
                                       cross_00 (a thin cross), smoke_00 (a grey puff),
                                       effect06 (the ground wave's band), miss, lvup (words),
                                       B_gui_mg01 (512 x 512: four rows of digits 0-9, each 16 x 24
                                       at left 184 + 20 d, top 244 + 28 row, beside the status
                                       panel's pieces: its HP and spirit panels, gauge, large digits,
                                       slash, pips, fullness label and percent sign)
  sample/archives/bmp.pak/bmp/battle/  B_gui_mg01 (the status panel's copy of the same sheet),
                                       kaede_s, tsubaki_s, chiaki_s (16 x 16 equipment marks) and
                                       NAME_s for each item of sample/tables/btUnit.txt with a picture
                                       name (16 x 16 row pictures of the menus)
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


def main():
    write("effect", "ball_02", radial(32, lambda r, dx, dy: 1.4 * (1 - r)))
    write("effect", "ball_03", radial(64, lambda r, dx, dy: (1 - r) ** 2))
    write("effect", "shine_00",
          radial(64, lambda r, dx, dy: (1 - r) ** 3 + 0.8 * (1 - r) * max(0, 1 - 12 * min(abs(dx), abs(dy)))))
    write("effect", "cross_00", radial(32, lambda r, dx, dy: (1 - r) * max(0, 1 - 6 * min(abs(dx), abs(dy)))))
    write("effect", "smoke_00", smoke())
    write("effect", "effect06", band())
    write("effect", "miss", word("MISS", (200, 220, 255, 255)))
    write("effect", "lvup", word("LV UP", (255, 230, 120, 255)))
    sheet = digit_sheet()
    write("effect", "B_gui_mg01", sheet)
    write("battle", "B_gui_mg01", sheet)
    write("battle", "kaede_s", mark("K", (200, 60, 60)))
    write("battle", "tsubaki_s", mark("T", (220, 90, 160)))
    write("battle", "chiaki_s", mark("C", (60, 120, 220)))
    for item_id, name in sample_item_pictures():
        write("battle", name + "_s", item_picture(item_id))


if __name__ == "__main__":
    main()
