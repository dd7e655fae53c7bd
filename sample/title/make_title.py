#!/usr/bin/env python3
"""Makes the sample game's title screen and staff roll:
  sample/archives/bmp.pak/bmp/title/  bg.png, logo.png, button.png, gallery.png
  sample/program/data/                 tiMain.dat, tiMainT.dat, tiGallery.dat (items and tracks),
                                       tiName*.dat, tiBalloon.dat, tiPage*.dat (gallery data),
                                       SSRSample.dat (the staff roll)
where they are committed. Run it again after changing a picture, a layout
or the credits:
    python3 sample/title/make_title.py
It needs only the Python standard library.
"""
import os
import struct
import zlib

HERE = os.path.dirname(__file__)
BMP = os.path.join(HERE, "..", "archives", "bmp.pak", "bmp", "title")
DATA = os.path.join(HERE, "..", "program", "data")

# A 5 x 7 pixel font for the button and logo words.
GLYPHS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "G": ["01111", "10000", "10000", "10011", "10001", "10001", "01111"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00110", "01000", "10000", "11111"],
    "?": ["01110", "10001", "00001", "00110", "00100", "00000", "00100"],
    " ": ["00000"] * 7,
}


class Picture:
    def __init__(self, width, height, color=(0, 0, 0, 0)):
        self.width, self.height = width, height
        self.pixels = bytearray(bytes(color) * (width * height))

    def fill(self, x0, y0, x1, y1, color):
        for y in range(max(y0, 0), min(y1, self.height)):
            row = y * self.width
            for x in range(max(x0, 0), min(x1, self.width)):
                self.pixels[(row + x) * 4:(row + x) * 4 + 4] = bytes(color)

    def text(self, x, y, words, scale, color):
        for i, letter in enumerate(words):
            for gy, bits in enumerate(GLYPHS[letter]):
                for gx, bit in enumerate(bits):
                    if bit == "1":
                        px = x + (i * 6 + gx) * scale
                        self.fill(px, y + gy * scale, px + scale, y + (gy + 1) * scale, color)

    def centred_text(self, x0, y0, x1, y1, words, scale, color):
        width = (len(words) * 6 - 1) * scale
        self.text(x0 + (x1 - x0 - width) // 2, y0 + (y1 - y0 - 7 * scale) // 2, words, scale, color)

    def png(self):
        raw = b"".join(b"\0" + bytes(self.pixels[y * self.width * 4:(y + 1) * self.width * 4])
                       for y in range(self.height))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        return (b"\x89PNG\r\n\x1a\n" +
                chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def background():
    bg = Picture(800, 600)
    for y in range(600):
        t = y / 599
        color = (int(20 + 30 * t), int(30 + 60 * t), int(80 + 90 * t), 255)
        bg.fill(0, y, 800, y + 1, color)
    # A low hill and a few stars.
    for x in range(800):
        top = 470 + int(40 * ((x - 400) / 400) ** 2)
        bg.fill(x, top, x + 1, 600, (30, 70, 40, 255))
    for i in range(40):
        x, y = (i * 197) % 800, (i * 83) % 300
        bg.fill(x, y, x + 2, y + 2, (255, 255, 220, 255))
    return bg


def logo():
    picture = Picture(400, 100)
    picture.fill(0, 0, 400, 100, (250, 230, 160, 230))
    picture.fill(4, 4, 396, 96, (120, 60, 30, 230))
    picture.centred_text(0, 0, 400, 100, "TAMARO", 8, (255, 240, 200, 255))
    return picture


BUTTONS = ["START", "LOAD", "GALLERY", "STAFF", "BACK"]


def buttons():
    """One row of 48 pixels per button: normal at x 0, hover at x 256."""
    picture = Picture(512, 256)
    for row, word in enumerate(BUTTONS):
        y = row * 48
        for x, (edge, face, ink) in ((0, ((200, 200, 220, 255), (60, 60, 100, 255), (230, 230, 255, 255))),
                                     (256, ((255, 240, 160, 255), (110, 80, 40, 255), (255, 250, 220, 255)))):
            picture.fill(x, y, x + 200, y + 40, edge)
            picture.fill(x + 3, y + 3, x + 197, y + 37, face)
            picture.centred_text(x, y, x + 200, y + 40, word, 3, ink)
    return picture


def gallery():
    """Two 160 x 120 pictures per row: normal, hover, then locked."""
    picture = Picture(512, 512)
    colors = [(200, 90, 60, 255), (60, 140, 200, 255)]
    for cell in range(2):
        x = cell * 160
        for row, light in ((0, 0), (1, 50)):
            base = tuple(min(c + light, 255) for c in colors[cell][:3]) + (255,)
            picture.fill(x, row * 120, x + 160, row * 120 + 120, (240, 240, 240, 255))
            picture.fill(x + 4, row * 120 + 4, x + 156, row * 120 + 116, base)
            picture.centred_text(x, row * 120, x + 160, row * 120 + 120, "CG" + str(cell + 1), 4, (255, 255, 255, 255))
        picture.fill(x, 240, x + 160, 360, (90, 90, 90, 255))
        picture.fill(x + 4, 244, x + 156, 356, (50, 50, 50, 255))
        picture.centred_text(x, 240, x + 160, 360, "?", 6, (140, 140, 140, 255))
    return picture


def name(text, size=32):
    data = text.encode("cp932")
    assert len(data) < size
    return data + b"\0" * (size - len(data))


def item(id_, pictures, layer, style, cols, rows, count, layout, w, h, step, first, sources, script, label,
         click, right=-1, gallery_filter=-1, page=0):
    names = b"".join(name(p) for p in (pictures + ["", "", ""])[:3])
    record = struct.pack("<i", id_) + names + struct.pack("<iiiiiiiiiiii", layer, style, cols, rows, count, layout,
                                                          w, h, step[0], step[1], first[0], first[1])
    for x, y in (sources + [(0, 0)] * 3)[:3]:
        record += struct.pack("<ii", x, y)
    record += name(script) + name(label) + struct.pack("<iiii", click, right, gallery_filter, page)
    assert len(record) == 252
    return record


def track(id_, kind, delay, duration, ease, reverse, values, flags=1):
    return struct.pack("<iifffiii4f", id_, flags, delay, duration, 0.0, kind, ease, reverse, *values)


SHADOW_AND_HIGHLIGHT = 3


def button(id_, row, y, label, click):
    return item(id_, ["button", "button"], 2, SHADOW_AND_HIGHLIGHT, 1, 1, 1, 1, 200, 40, (0, 0), (300, y),
                [(0, row * 48), (256, row * 48)], "*", label, click)


def main_items():
    return (item(1, ["bg"], 0, 0, 1, 1, 1, 1, 800, 600, (0, 0), (0, 0), [(0, 0)], "", "", -1) +
            item(2, ["logo"], 1, 0, 1, 1, 1, 1, 400, 100, (0, 0), (200, 100), [(0, 0)], "", "", -1) +
            button(3, 0, 300, "game", 1) + button(4, 1, 356, "load", 2) + button(5, 2, 412, "gallery", 3) +
            button(6, 3, 468, "staff", 4))


def main_tracks():
    # The logo drops in from above and fades in over its first second.
    return (track(2, 1, 0.0, 1.0, 2, 1, (0.0, -60.0, 0.0, 0.0)) +
            track(2, 4, 0.0, 1.0, 0, 1, (1.0, 1.0, 1.0, 0.0)))


def gallery_items():
    seen = item(10, ["gallery", "gallery"], 1, 1, 2, 1, 2, 1, 160, 120, (240, 0), (160, 200),
                [(0, 0), (0, 120)], "*", "view", 0, gallery_filter=2)
    unseen = item(11, ["gallery"], 1, 0, 2, 1, 2, 1, 160, 120, (240, 0), (160, 200),
                  [(0, 240)], "", "", 0, gallery_filter=1)
    # A right click anywhere on the page (Escape and Backspace are right
    # clicks at the pointer) goes back like BACK: the background takes it
    # under the items that have no right click of their own.
    back = item(1, ["bg"], 0, 0, 1, 1, 1, 1, 800, 600, (0, 0), (0, 0), [(0, 0)], "*", "main", -1, right=9)
    return back + seen + unseen + button(12, 4, 468, "main", 9)


def texts(entries):
    return b"".join(name(e, 64) for e in entries)


STAFF = [
    (0, 0, "C", ""), (1, 6000, "C", ""),
    (10, 0, "C", "サンプルゲーム"), (100, 60, "C", ""),
    (12, 0, "C", "スタッフ"), (100, 20, "C", ""),
    (13, 0, "L", "プログラム"), (14, 0, "R", "タマロ制作班"), (100, 20, "C", ""),
    (13, 0, "L", "絵と音"), (14, 0, "R", "ビルド時スクリプト"), (100, 60, "C", ""),
    (11, 0, "C", "おしまい"), (101, 300, "C", ""),
]


def staff_roll():
    out = b""
    for code, number, align, text in STAFF:
        data = text.encode("cp932")
        out += struct.pack("<ii", code, number) + align.encode() + data + b"\0" * (256 - len(data))
    return out


def main():
    os.makedirs(BMP, exist_ok=True)
    os.makedirs(DATA, exist_ok=True)
    for file, picture in (("bg", background()), ("logo", logo()), ("button", buttons()), ("gallery", gallery())):
        with open(os.path.join(BMP, file + ".png"), "wb") as out:
            out.write(picture.png())
    files = {
        "tiMain.dat": main_items(), "tiMainT.dat": main_tracks(), "tiGallery.dat": gallery_items(),
        "tiName.dat": texts(["cg01", "cg02"]), "tiNameU18.dat": texts(["cg01", "cg02"]),
        "tiBalloon.dat": texts(["はじめて見た景色", "*"]),
        "tiPage.dat": struct.pack("<i", 1), "tiPageU18.dat": struct.pack("<i", 1),
        "SSRSample.dat": staff_roll(),
    }
    for file, data in files.items():
        with open(os.path.join(DATA, file), "wb") as out:
            out.write(data)


if __name__ == "__main__":
    main()
