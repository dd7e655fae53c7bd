#!/usr/bin/env python3
"""Makes the scenery pieces of the sample's dungeon floor "map01", where the
floor scene finds them ("mesh\\map\\map01_NNx", one cell of 5 x 5 each):
  map01_05a.x          the room floor
  map01_bg01a..05a.x   corridor pieces by open sides (with the b, c, d
                       letters the corridor table names)
  map01_01a..14a.x     wall pieces by open neighbours; 14 has a second
                       variant "b"
  map01_01a..14b.txt   the wall pieces' materials: each fades while it
                       stands between the camera and the player
  map01_env.txt        camera, light and fog of the floor
  map01_*.png          their textures
There is no "map01.x": the floor is generated. Run it again after changing
the pieces:
    python3 tools/make_floor_scenery.py
It needs only the Python standard library and tools/make_courtyard.py.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_courtyard import OUT, noise, png  # noqa: E402

NAME = "map01"
HALF = 2.5
WALL_HEIGHT = 6.0

# Which sides of a wall piece face open ground (rooms; corridors count as
# closed to the wall table) ("U" north, "D" south, "L"
# west, "R" east), by wall code.
WALL_FACES = {1: "", 2: "D", 3: "", 4: "R", 6: "L", 7: "", 8: "U", 9: "R", 10: "RD", 11: "LD", 12: "UR",
              13: "UL", 14: ""}
# The open sides of each corridor piece.
CORRIDORS = {"01a": "LR", "01b": "LR", "01c": "LR", "02a": "UD", "02b": "UD", "02c": "UD", "03a": "RD",
             "03b": "LD", "03c": "UR", "03d": "UL", "04a": "ULD", "04b": "URD", "04c": "LRD", "04d": "ULR",
             "05a": "UDLR"}


def floor_texture(x, y):
    tile = 16
    joint = x % tile == 0 or y % tile == 0
    shade = 0.8 + 0.25 * noise(x // tile, y // tile, 11) + 0.06 * noise(x, y, 12)
    return (60, 52, 44, 255) if joint else (120 * shade, 108 * shade, 88 * shade, 255)


def path_texture(x, y):
    shade = 0.75 + 0.2 * noise(x // 4, y // 4, 13) + 0.05 * noise(x, y, 14)
    return (96 * shade, 88 * shade, 70 * shade, 255)


def rock_texture(x, y):
    shade = 0.7 + 0.3 * noise(x // 8, y // 8, 15) + 0.1 * noise(x, y, 16)
    return (72 * shade, 74 * shade, 80 * shade, 255)


def moss_texture(x, y):
    shade = 0.7 + 0.3 * noise(x // 6, y // 6, 17) + 0.1 * noise(x, y, 18)
    return (60 * shade, 92 * shade, 56 * shade, 255)


def wall_texture(x, y):
    row = y // 8
    bx = (x + (8 if row % 2 else 0)) % 16
    if bx == 0 or y % 8 == 0:
        return (50, 46, 44, 255)
    shade = 0.8 + 0.3 * noise((x + (8 if row % 2 else 0)) // 16, row, 19)
    return (110 * shade, 100 * shade, 92 * shade, 255)


TEXTURES = {"floor": floor_texture, "path": path_texture, "rock": rock_texture, "moss": moss_texture,
            "wall": wall_texture}


class Piece:
    """Quads of one piece, each with its texture name."""

    def __init__(self):
        self.quads = []

    def quad(self, corners, normal, texture, repeat=(1, 1)):
        self.quads.append((corners, normal, texture, repeat))

    def ground(self, x0, x1, z0, z1, y, texture):
        self.quad([(x0, y, z1), (x1, y, z1), (x1, y, z0), (x0, y, z0)], (0, 1, 0), texture)


def side(piece, which, texture):
    """The face of a wall piece toward an open side."""
    h, t = HALF, WALL_HEIGHT
    corners = {
        "D": [(-h, t, -h), (h, t, -h), (h, 0, -h), (-h, 0, -h)],
        "U": [(h, t, h), (-h, t, h), (-h, 0, h), (h, 0, h)],
        "L": [(-h, t, h), (-h, t, -h), (-h, 0, -h), (-h, 0, h)],
        "R": [(h, t, -h), (h, t, h), (h, 0, h), (h, 0, -h)],
    }[which]
    normal = {"D": (0, 0, -1), "U": (0, 0, 1), "L": (-1, 0, 0), "R": (1, 0, 0)}[which]
    piece.quad(corners, normal, texture, (1, WALL_HEIGHT / 5.0))


def wall_piece(faces, top):
    """A block of rock: bricks on the sides that face open ground, rock on
    the others (a corridor beside it shows them)."""
    piece = Piece()
    piece.ground(-HALF, HALF, -HALF, HALF, WALL_HEIGHT, top)
    for which in "UDLR":
        side(piece, which, "wall" if which in faces else "rock")
    return piece


def corridor_piece(open_sides):
    """Dark ground with a lighter path from the middle toward each open side."""
    piece = Piece()
    piece.ground(-HALF, HALF, -HALF, HALF, 0.0, "rock")
    w = 1.5
    piece.ground(-w, w, -w, w, 0.02, "path")
    arms = {"U": (-w, w, w, HALF), "D": (-w, w, -HALF, -w), "L": (-HALF, -w, -w, w), "R": (w, HALF, -w, w)}
    for which in open_sides:
        x0, x1, z0, z1 = arms[which]
        piece.ground(x0, x1, z0, z1, 0.02, "path")
    return piece


def room_piece():
    piece = Piece()
    piece.ground(-HALF, HALF, -HALF, HALF, 0.0, "floor")
    return piece


# A wall piece's materials go see-through, down to a quarter, while the ray
# from the followed unit to the eye meets them: the camera looks from the
# south, so the wall south of a corridor or a room's bottom row would hide
# the player.
WALL_SIDE_FILE = """// A wall piece of the sample floor (tools/make_floor_scenery.py): it fades
// while it stands between the camera and the player.
"""
FADE_TO = 64  # of 255


def write_wall_side_file(piece, path):
    with open(path, "w") as out:
        out.write(WALL_SIDE_FILE)
        for texture in sorted({q[2] for q in piece.quads}):
            out.write("@material %s\n\t@trans 4.0 %d\n" % (texture.capitalize(), FADE_TO))


def write_x(piece, path):
    textures = sorted({q[2] for q in piece.quads})
    positions, normals, coords, faces = [], [], [], []
    for corners, normal, texture, repeat in piece.quads:
        first = len(positions)
        for corner, uv in zip(corners, [(0, 0), (1, 0), (1, 1), (0, 1)]):
            positions.append(corner)
            normals.append(normal)
            coords.append((uv[0] * repeat[0], uv[1] * repeat[1]))
        material = textures.index(texture)
        faces += [((first, first + 1, first + 2), material), ((first, first + 2, first + 3), material)]
    with open(path, "w") as out:
        w = out.write
        w("xof 0303txt 0032\n\n// A scenery piece of the sample floor; made by tools/make_floor_scenery.py.\n\n")
        w("Frame Piece {\n FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n")
        w(" Mesh Cell {\n  %d;\n" % len(positions))
        w(",\n".join("  %g;%g;%g;" % p for p in positions) + ";\n")
        w("  %d;\n" % len(faces))
        w(",\n".join("  3;%d,%d,%d;" % f for f, _ in faces) + ";\n")
        w("  MeshNormals {\n   %d;\n" % len(normals))
        w(",\n".join("   %g;%g;%g;" % n for n in normals) + ";\n")
        w("   %d;\n" % len(faces))
        w(",\n".join("   3;%d,%d,%d;" % f for f, _ in faces) + ";\n  }\n")
        w("  MeshTextureCoords {\n   %d;\n" % len(coords))
        w(",\n".join("   %g;%g;" % c for c in coords) + ";\n  }\n")
        w("  MeshMaterialList {\n   %d;\n   %d;\n" % (len(textures), len(faces)))
        w("   " + ",".join(str(m) for _, m in faces) + ";\n")
        for texture in textures:
            w("   Material %s {\n    1.0;1.0;1.0;1.0;;\n    0.0;\n    0.0;0.0;0.0;;\n    0.0;0.0;0.0;;\n"
              "    TextureFilename { \"%s_%s.png\"; }\n   }\n" % (texture.capitalize(), NAME, texture))
        w("  }\n }\n}\n")


ENV_FILE = """// The sample dungeon floor (tools/make_floor_scenery.py).
@bg_color 8 8 16
@camera_pos -25 0 -600 600 10 25
@camera_axis 0 360
@camera_angle 30 70
@camera_zoom 40 160
@camera 0 0 0 0 55 75
@perspective 35 1 1000
@light 255 244 220 30 -60
@ambient 90 90 110
@fog 90 160 8 8 16
"""


def main():
    os.makedirs(OUT, exist_ok=True)
    for texture, pixel in TEXTURES.items():
        with open(os.path.join(OUT, "%s_%s.png" % (NAME, texture)), "wb") as out:
            out.write(png(32, 32, pixel))
    walls = {"%02da" % code: wall_piece(faces, "rock") for code, faces in WALL_FACES.items()}
    walls["14b"] = wall_piece("", "moss")
    pieces = {"05a": room_piece()}
    for letter, faces in CORRIDORS.items():
        pieces["bg" + letter] = corridor_piece(faces)
    pieces.update(walls)
    for suffix, piece in pieces.items():
        write_x(piece, os.path.join(OUT, "%s_%s.x" % (NAME, suffix)))
    for suffix, piece in walls.items():
        write_wall_side_file(piece, os.path.join(OUT, "%s_%s.txt" % (NAME, suffix)))
    with open(os.path.join(OUT, NAME + "_env.txt"), "w") as out:
        out.write(ENV_FILE)


if __name__ == "__main__":
    main()
