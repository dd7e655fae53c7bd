#!/usr/bin/env python3
"""Makes the sample game's field map "courtyard", where the game finds
"mesh\\map\\courtyard":
  sample/program/mesh/map/courtyard.x        the mesh (text X file): paved
                                              ground, a pond, a wall, a pillar
                                              and its lamp's glow
  sample/program/mesh/map/courtyard.txt      its material side file
  sample/program/mesh/map/courtyard_env.txt  camera, light, fog, background,
                                              sky, shadow map and glare
  sample/program/mesh/map/*.png              the textures, normal maps and sky
where they are committed. Run it again after changing the courtyard:
    python3 tools/make_courtyard.py
It needs only the Python standard library.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "sample", "program", "mesh", "map")


def png(width, height, pixel):
    """A PNG of RGBA pixels, pixel(x, y) -> (r, g, b, a) in 0..255."""
    rows = []
    for y in range(height):
        row = bytearray(b"\0")
        for x in range(width):
            row += bytes(max(0, min(255, int(round(c)))) for c in pixel(x, y))
        rows.append(bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def noise(x, y, seed):
    """A repeatable value in 0..1 per integer cell."""
    n = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFF) / 65535.0


def normal_map(size, height):
    """A tangent-space normal map of the tiling height field height(x, y) in
    0..1, the height kept in alpha."""
    def pixel(x, y):
        dx = height((x + 1) % size, y) - height((x - 1) % size, y)
        dy = height(x, (y + 1) % size) - height(x, (y - 1) % size)
        n = (-dx * 2.0, dy * 2.0, 1.0)
        length = math.sqrt(sum(c * c for c in n))
        return tuple((c / length * 0.5 + 0.5) * 255 for c in n) + (height(x, y) * 255,)
    return png(size, size, pixel)


# Paving: grey stones of four per side with darker joints.
def paving(x, y):
    stone = 32
    jx, jy = x % stone, y % stone
    joint = jx < 2 or jy < 2
    shade = 0.85 + 0.3 * noise(x // stone, y // stone, 1) + 0.08 * noise(x, y, 2)
    base = (70, 66, 60) if joint else (150 * shade, 144 * shade, 132 * shade)
    return base + (255,)


# Water: deep blue-green, a little lighter in long bands.
def water(x, y):
    band = 0.5 + 0.5 * math.sin(2 * math.pi * (x + y) / 64)
    return (40 + 20 * band, 90 + 25 * band, 120 + 20 * band, 255)


def water_height(x, y):
    t = 2 * math.pi / 64
    return 0.5 + 0.25 * math.sin(t * x * 2 + 1.0) * math.cos(t * y) + 0.25 * math.sin(t * (x + 2 * y))


# Bricks: rows of 16 pixels, staggered, with light mortar.
def brick_height(x, y):
    row = y // 16
    bx = (x + (16 if row % 2 else 0)) % 32
    by = y % 16
    edge = min(bx, 31 - bx, by, 15 - by)
    return 0.0 if edge < 1 else min(1.0, 0.4 + edge * 0.2)


def wall(x, y):
    h = brick_height(x, y)
    if h == 0.0:
        return (170, 165, 150, 255)
    row, column = y // 16, (x + (16 if (y // 16) % 2 else 0)) // 32
    shade = 0.8 + 0.35 * noise(column, row, 3)
    return (150 * shade, 78 * shade, 60 * shade, 255)


# Pillar: pale sandstone with faint layers.
def pillar(x, y):
    layer = 0.9 + 0.1 * math.sin(y * 0.7) + 0.06 * noise(x, y, 4)
    return (200 * layer, 184 * layer, 150 * layer, 255)


# Glow: a warm disc that fades to black at its rim (drawn additively).
def glow(x, y):
    r = math.hypot(x - 31.5, y - 31.5) / 32
    k = max(0.0, 1 - r) ** 1.5
    return (255 * k, 200 * k, 120 * k, 255)


# Sky: dusk from deep blue above to orange at the horizon, with soft clouds.
def sky(x, y):
    t = y / 127
    base = [40 + 190 * t ** 2, 60 + 110 * t ** 2, 120 - 20 * t]
    cloud = sum(0.5 ** o * noise(x // (32 >> o) % (8 << o), y // (16 >> o), 5 + o) for o in range(3)) / 1.75
    cover = max(0.0, cloud - 0.55) * 1.6 * (1 - t)
    return tuple(c + (230 - c) * cover for c in base) + (255,)


class Mesh:
    def __init__(self):
        self.positions, self.normals, self.coords, self.faces = [], [], [], []

    def quad(self, corners, normal, material, uv_scale, uv_of=None):
        """Two triangles over four corners given clockwise as seen from the
        front (Direct3D's front faces)."""
        first = len(self.positions)
        for corner in corners:
            self.positions.append(corner)
            self.normals.append(normal)
            self.coords.append(uv_of(corner) if uv_of else None)
        if uv_of is None:
            for i, uv in enumerate([(0, 0), (1, 0), (1, 1), (0, 1)]):
                self.coords[first + i] = (uv[0] * uv_scale[0], uv[1] * uv_scale[1])
        self.faces.append(((first, first + 1, first + 2), material))
        self.faces.append(((first, first + 2, first + 3), material))

    def box(self, x0, x1, y0, y1, z0, z1, material, scale):
        # Front (-z), back (+z), left (-x), right (+x), top.
        sx, sy, sz = (x1 - x0) / scale, (y1 - y0) / scale, (z1 - z0) / scale
        self.quad([(x0, y1, z0), (x1, y1, z0), (x1, y0, z0), (x0, y0, z0)], (0, 0, -1), material, (sx, sy))
        self.quad([(x1, y1, z1), (x0, y1, z1), (x0, y0, z1), (x1, y0, z1)], (0, 0, 1), material, (sx, sy))
        self.quad([(x0, y1, z1), (x0, y1, z0), (x0, y0, z0), (x0, y0, z1)], (-1, 0, 0), material, (sz, sy))
        self.quad([(x1, y1, z0), (x1, y1, z1), (x1, y0, z1), (x1, y0, z0)], (1, 0, 0), material, (sz, sy))
        self.quad([(x0, y1, z1), (x1, y1, z1), (x1, y1, z0), (x0, y1, z0)], (0, 1, 0), material, (sx, sz))


MATERIALS = [("Paving", "paving.png", (1, 1, 1)), ("Water", "water.png", (1, 1, 1)),
             ("Wall", "wall.png", (1, 1, 1)), ("Pillar", "pillar.png", (1, 1, 1)),
             ("Glow", "glow.png", (1, 1, 1))]
PAVING, WATER, WALL, PILLAR, GLOW = range(5)


# A figure on a field without a floor map starts on a cell of 5 units drawn
# from -5 to 5 on both axes around the origin: the pond, the wall and the
# pillar stand outside that square, on open paving.
START_SQUARE = 5 * 5 + 2


def courtyard():
    mesh = Mesh()
    # The ground in cells of 10 (so vertex fog and light vary over it), the
    # texture repeating every 10 units.
    pond = (-12, 12, -44, -30)
    for gz in range(-50, 40, 10):
        for gx in range(-60, 60, 10):
            mesh.quad([(gx, 0, gz + 10), (gx + 10, 0, gz + 10), (gx + 10, 0, gz), (gx, 0, gz)], (0, 1, 0), PAVING,
                      None, lambda c: (c[0] / 10.0, -c[2] / 10.0))
    # The pond in front: a stone rim and the water just below its top.
    x0, x1, z0, z1 = pond
    assert z1 + 1 < -START_SQUARE
    for box in [(x0 - 1, x1 + 1, z0 - 1, z0), (x0 - 1, x1 + 1, z1, z1 + 1), (x0 - 1, x0, z0, z1), (x1, x1 + 1, z0, z1)]:
        mesh.box(box[0], box[1], 0, 1.2, box[2], box[3], PILLAR, 4.0)
    mesh.quad([(x0, 0.8, z1), (x1, 0.8, z1), (x1, 0.8, z0), (x0, 0.8, z0)], (0, 1, 0), WATER,
              None, lambda c: (c[0] / 12.0, -c[2] / 12.0))
    # The wall behind, facing the camera, with its top.
    wall = 30
    assert wall > START_SQUARE
    mesh.quad([(-50, 20, wall), (50, 20, wall), (50, 0, wall), (-50, 0, wall)], (0, 0, -1), WALL,
              (100 / 8.0, 20 / 8.0))
    mesh.quad([(-50, 20, wall + 3), (50, 20, wall + 3), (50, 20, wall), (-50, 20, wall)], (0, 1, 0), PILLAR,
              (25, 0.75))
    # The pillar with its lamp's glow in front of its top.
    pillar = 36
    assert pillar - 8 > START_SQUARE
    mesh.box(pillar - 2, pillar + 2, 0, 24, 2, 6, PILLAR, 4.0)
    mesh.quad([(pillar - 8, 34, 1.5), (pillar + 8, 34, 1.5), (pillar + 8, 18, 1.5), (pillar - 8, 18, 1.5)], (0, 0, -1),
              GLOW, (1, 1))
    return mesh


def write_x(mesh, out):
    w = out.write
    w("xof 0303txt 0032\n\n// The sample courtyard; made by tools/make_courtyard.py.\n\n")
    w("Frame Courtyard {\n FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n")
    w(" Mesh Ground {\n  %d;\n" % len(mesh.positions))
    w(",\n".join("  %g;%g;%g;" % p for p in mesh.positions) + ";\n")
    w("  %d;\n" % len(mesh.faces))
    w(",\n".join("  3;%d,%d,%d;" % f for f, _ in mesh.faces) + ";\n")
    w("  MeshNormals {\n   %d;\n" % len(mesh.normals))
    w(",\n".join("   %g;%g;%g;" % n for n in mesh.normals) + ";\n")
    w("   %d;\n" % len(mesh.faces))
    w(",\n".join("   3;%d,%d,%d;" % f for f, _ in mesh.faces) + ";\n  }\n")
    w("  MeshTextureCoords {\n   %d;\n" % len(mesh.coords))
    w(",\n".join("   %g;%g;" % c for c in mesh.coords) + ";\n  }\n")
    w("  MeshMaterialList {\n   %d;\n   %d;\n" % (len(MATERIALS), len(mesh.faces)))
    w("   " + ",".join(str(m) for _, m in mesh.faces) + ";\n")
    for name, texture, colour in MATERIALS:
        w("   Material %s {\n    %g;%g;%g;1.0;;\n    12.0;\n    0.3;0.3;0.3;;\n    0.0;0.0;0.0;;\n"
          "    TextureFilename { \"%s\"; }\n   }\n" % ((name,) + colour + (texture,)))
    w("  }\n }\n}\n")


SIDE_FILE = """// Materials of the sample courtyard (tools/make_courtyard.py).
// The paving receives the pillar's shadow and casts none itself.
@texture paving.png
	@caster 0
	@receiver 1
// The pond: waves over its normal map, mirroring the courtyard.
@texture water.png
	@water 0.06 0.02
	@reflect
	@normalmap water_n.png 0
	@caster 0
// The wall's bricks stand out by their normal map.
@texture wall.png
	@normalmap wall_n.png 0.02
// Pillar, pond rim and wall top cast shadows.
@texture pillar.png
	@caster 1
	@receiver 1
// The lamp's glow adds light over what lies behind it.
@texture glow.png
	@blend add
	@layer 1
	@cull none
	@caster 0
	@receiver 0
	@reflect_caster 0
	@fog_disable
"""

ENV_FILE = """// Sample field: a courtyard at dusk (tools/make_courtyard.py).
@bg_color 96 104 140
@bg_image courtyard_sky.png 1 1
@bg_form pipe
@sky courtyard_sky.png 0.01 0
@camera_pos -40 0 -40 40 20 30
@camera_axis 315 45
@camera_angle 15 60
@camera_zoom 60 200
@camera -4 4 0 0 25 110
@perspective 35 1 2000
@light 255 240 220 30 -45
@ambient 60 60 80
@fog 120 420 96 104 140
@shadowmap 0.4 0.005
@glare 0.3 0 0.04 1 3
"""


def main():
    os.makedirs(OUT, exist_ok=True)
    pictures = {
        "paving.png": png(128, 128, paving),
        "water.png": png(64, 64, water),
        "water_n.png": normal_map(64, water_height),
        "wall.png": png(64, 64, wall),
        "wall_n.png": normal_map(64, brick_height),
        "pillar.png": png(32, 32, pillar),
        "glow.png": png(64, 64, glow),
        "courtyard_sky.png": png(256, 128, sky),
    }
    for name, data in pictures.items():
        with open(os.path.join(OUT, name), "wb") as out:
            out.write(data)
    with open(os.path.join(OUT, "courtyard.x"), "w") as out:
        write_x(courtyard(), out)
    for name, text in [("courtyard.txt", SIDE_FILE), ("courtyard_env.txt", ENV_FILE)]:
        with open(os.path.join(OUT, name), "w") as out:
            out.write(text)


if __name__ == "__main__":
    main()
