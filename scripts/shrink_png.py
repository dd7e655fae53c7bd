#!/usr/bin/env python3
"""Halves a screenshot (RGB or RGBA PNG, 8 bits) by averaging 2 x 2 pixels
and writes it as RGB with the strongest compression, so the README's
pictures stay small. Only the standard library: the build machines have no
imaging package. Usage: shrink_png.py IN.png OUT.png"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
    if depth != 8 or colour not in (2, 6):
        sys.exit(f"{path}: only 8-bit RGB or RGBA")
    channels = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(idat), width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = previous[x]
            c = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line
    return width, height, channels, rows


def halve(width, height, channels, rows):
    out = []
    for y in range(0, height - 1, 2):
        top, bottom, line = rows[y], rows[y + 1], bytearray()
        for x in range(0, width - 1, 2):
            for k in range(3):
                i, j = x * channels + k, (x + 1) * channels + k
                line.append((top[i] + top[j] + bottom[i] + bottom[j] + 2) // 4)
        out.append(line)
    return width // 2, height // 2, out


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    # Each row as differences from the pixel to its left (filter 1), which
    # the large flat areas of a game screen compress well.
    raw = bytearray()
    for row in rows:
        raw.append(1)
        raw += bytes((row[x] - (row[x - 3] if x >= 3 else 0)) & 255 for x in range(len(row)))
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    write_png(sys.argv[2], *halve(*read_png(sys.argv[1])))
