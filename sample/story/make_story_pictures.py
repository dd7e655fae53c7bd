#!/usr/bin/env python3
"""Draws the sample prologue's pictures:
  sample/archives/bmp.pak/bmp/visual/  village.png, forest.png (backgrounds, 800 x 600)
  sample/archives/bmp.pak/bmp/stand/   s_mina01.png, s_mina02.png, s_tetsu01.png, s_tetsu02.png
                                       (standing pictures, two of each character, clear around them)
  sample/archives/bmp.pak/bmp/face/    f_mina.png, f_tetsu.png
where they are committed. Run it again after changing a picture:
    python3 sample/story/make_story_pictures.py
It needs only the Python standard library (and the title's PNG writer).
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "title"))
from make_title import Picture  # noqa: E402

BMP = os.path.join(HERE, "..", "archives", "bmp.pak", "bmp")


def mix(a, b, t):
    t = min(max(t, 0.0), 1.0)
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(4))


def village():
    picture = Picture(800, 600)
    for y in range(600):
        sky = mix((90, 150, 220, 255), (250, 210, 160, 255), y / 380)
        picture.fill(0, y, 800, y + 1, sky)
    # Hills: two sine ridges, the nearer one darker.
    for x in range(800):
        far = int(360 + 30 * math.sin(x / 90))
        near = int(440 + 25 * math.sin(x / 60 + 1.3))
        picture.fill(x, far, x + 1, 600, (110, 160, 90, 255))
        picture.fill(x, near, x + 1, 600, (70, 120, 60, 255))
    for left, width, height, roof in ((120, 90, 70, (170, 60, 50, 255)), (300, 120, 90, (60, 80, 150, 255)),
                                      (560, 100, 80, (150, 100, 40, 255))):
        base = 470
        picture.fill(left, base - height, left + width, base, (235, 225, 200, 255))
        picture.fill(left + width // 2 - 10, base - 35, left + width // 2 + 10, base, (100, 70, 40, 255))
        for row in range(30):
            inset = (30 - row) * width // 60
            picture.fill(left - 8 + inset, base - height - 30 + row, left + width + 8 - inset,
                         base - height - 29 + row, roof)
    return picture


def forest():
    picture = Picture(800, 600)
    for y in range(600):
        picture.fill(0, y, 800, y + 1, mix((20, 40, 30, 255), (50, 80, 50, 255), y / 600))
    for i in range(14):
        x = 30 + i * 57
        trunk = 20 + (i * 7) % 12
        picture.fill(x, 250, x + trunk, 600, (70, 50, 35, 255))
        for row in range(200):
            half = 10 + row * (40 + (i * 13) % 30) // 200
            picture.fill(x + trunk // 2 - half, 80 + row + (i * 17) % 60, x + trunk // 2 + half,
                         81 + row + (i * 17) % 60, (30, 90 + (i * 11) % 40, 40, 255))
    return picture


def figure(hair, clothes, mouth_open):
    """A simple standing figure, 200 x 460, clear around it."""
    picture = Picture(200, 460)
    skin = (250, 220, 190, 255)

    def disc(cx, cy, r, color):
        for y in range(cy - r, cy + r + 1):
            half = int(math.sqrt(max(r * r - (y - cy) ** 2, 0)))
            picture.fill(cx - half, y, cx + half + 1, y + 1, color)

    disc(100, 80, 58, hair)
    disc(100, 92, 48, skin)
    for eye in (82, 118):
        picture.fill(eye - 5, 84, eye + 5, 98, (40, 40, 60, 255))
    if mouth_open:
        disc(100, 118, 8, (180, 60, 60, 255))
    else:
        picture.fill(90, 116, 110, 120, (180, 60, 60, 255))
    picture.fill(90, 138, 110, 152, skin)
    for row in range(290):
        half = 40 + row // 5
        picture.fill(100 - half, 152 + row, 100 + half, 153 + row, clothes)
    picture.fill(60, 442, 90, 460, (60, 40, 30, 255))
    picture.fill(110, 442, 140, 460, (60, 40, 30, 255))
    return picture


def face(hair, clothes):
    picture = Picture(128, 128, (clothes[0] // 2, clothes[1] // 2, clothes[2] // 2, 255))
    scaled = figure(hair, clothes, False)
    # The figure's head and shoulders, 1:1, framed.
    for y in range(128):
        for x in range(128):
            sx, sy = x + 36, y + 20
            pixel = scaled.pixels[(sy * scaled.width + sx) * 4:(sy * scaled.width + sx) * 4 + 4]
            if pixel[3]:
                picture.pixels[(y * 128 + x) * 4:(y * 128 + x) * 4 + 4] = pixel
    for edge in ((0, 0, 128, 3), (0, 125, 128, 128), (0, 0, 3, 128), (125, 0, 128, 128)):
        picture.fill(*edge, (240, 240, 240, 255))
    return picture


def write(folder, name, picture):
    os.makedirs(os.path.join(BMP, folder), exist_ok=True)
    with open(os.path.join(BMP, folder, name + ".png"), "wb") as out:
        out.write(picture.png())


def main():
    write("visual", "village", village())
    write("visual", "forest", forest())
    mina = ((200, 90, 60, 255), (230, 120, 160, 255))
    tetsu = ((40, 40, 50, 255), (70, 110, 190, 255))
    write("stand", "s_mina01", figure(*mina, False))
    write("stand", "s_mina02", figure(*mina, True))
    write("stand", "s_tetsu01", figure(*tetsu, False))
    write("stand", "s_tetsu02", figure(*tetsu, True))
    write("face", "f_mina", face(*mina))
    write("face", "f_tetsu", face(*tetsu))


if __name__ == "__main__":
    main()
