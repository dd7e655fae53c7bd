#!/usr/bin/env python3
"""Makes the sample game's walking figure: figure.png (four 32 x 48 frames
side by side) and figure.spr (an "SPA4" sprite file over it), written into
sample/archives/sprite.pak/sprite/, where they are committed.

Run it again after changing the drawing or the animations:
    python3 sample/sprites/make_figure.py
It needs only the Python standard library.
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "archives", "sprite.pak", "sprite")
FRAME_W, FRAME_H, FRAMES = 32, 48, 4
TEX_W, TEX_H = 128, 64

# The animations: name and text, compiled by the game when it loads the file.
ANIMATIONS = [
    ("walk", "s150 p0-3"),
    ("hop", "s80 m0,-24 p0,1,2 m0,24 p2,1,0"),
    ("wave", "s200 p0 a 1-3 b"),
]


def blend(dst, src):
    """src over dst, both (r, g, b, a) 0-255."""
    a = src[3] / 255.0
    out_a = a + dst[3] / 255.0 * (1 - a)
    if out_a == 0:
        return (0, 0, 0, 0)
    rgb = [(s * a + d * dst[3] / 255.0 * (1 - a)) / out_a for s, d in zip(src[:3], dst[:3])]
    return tuple(int(round(c)) for c in rgb) + (int(round(out_a * 255)),)


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / float(dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def draw_frame(pixels, frame):
    swing = math.sin(frame * math.pi / 2) * 6  # legs and arms
    ox = frame * FRAME_W
    skin, shirt, trousers, outline = (250, 210, 170, 255), (60, 120, 220, 255), (70, 60, 50, 255), (20, 20, 30, 255)
    limbs = [
        ((14, 31), (14 - swing, 46), trousers),
        ((18, 31), (18 + swing, 46), trousers),
        ((12, 19), (12 + swing, 30), skin),
        ((20, 19), (20 - swing, 30), skin),
    ]
    for y in range(FRAME_H):
        for x in range(FRAME_W):
            cx, cy = x + 0.5, y + 0.5
            colour = (0, 0, 0, 0)
            for start, end, limb in limbs:
                d = segment_distance(cx, cy, start[0], start[1], end[0], end[1])
                if d < 2.6:
                    colour = blend(colour, outline if d > 1.6 else limb)
            if 11 <= cx <= 21 and 17 <= cy <= 33:
                edge = cx < 12 or cx > 20 or cy < 18 or cy > 32
                colour = blend(colour, outline if edge else shirt)
            d = math.hypot(cx - 16, cy - 10)
            if d < 7:
                colour = blend(colour, outline if d > 6 else skin)
                if abs(cy - 9) < 1 and (abs(cx - 13.5) < 1 or abs(cx - 18.5) < 1):
                    colour = outline
            pixels[y][ox + x] = colour


def png(width, height, pixels):
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def sprite_bytes(magic, texture, parts, animations):
    """A sprite file ("SPA4" or "SPX4"): one texture, one part per frame
    (x, y, w, h on the texture) standing on its bottom centre, one frame
    list of all frames, the animations as (name, text)."""
    count = len(parts)
    header_size = 12
    texture_record = texture.encode().ljust(252, b"\0") + struct.pack("<i", 0)
    frame_list = struct.pack("<i", count) + b"".join(struct.pack("<i", i) for i in range(count))
    frames = b"".join(struct.pack("<HHhhhhhh", 0, i, x, y, w, h, -w // 2, -h) for i, (x, y, w, h) in enumerate(parts))
    text_at = header_size + len(texture_record) + len(frame_list) + len(frames) + 36 * len(animations)
    records, texts = b"", b""
    for name, text in animations:
        records += name.encode().ljust(32, b"\0") + struct.pack("<HH", text_at + len(texts), len(text))
        texts += text.encode()
    header = magic + struct.pack("<hhhh", 1, count, 1, len(animations))
    return header + texture_record + frame_list + frames + records + texts


def sprite_file():
    parts = [(i * FRAME_W, 0, FRAME_W, FRAME_H) for i in range(FRAMES)]
    return sprite_bytes(b"SPA4", "figure.png", parts, ANIMATIONS)


def main():
    pixels = [[(0, 0, 0, 0)] * TEX_W for _ in range(TEX_H)]
    for frame in range(FRAMES):
        draw_frame(pixels, frame)
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "figure.png"), "wb") as out:
        out.write(png(TEX_W, TEX_H, pixels))
    with open(os.path.join(OUT, "figure.spr"), "wb") as out:
        out.write(sprite_file())


if __name__ == "__main__":
    main()
