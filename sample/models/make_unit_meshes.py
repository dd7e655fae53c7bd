#!/usr/bin/env python3
"""Writes the sample dungeon's unit meshes into
sample/archives/mesh.pak/mesh/, where they are committed:

- itemNNNN.x, one for each item of the sample tables: what lies on the floor
  (swords, kimonos, a bell, nuts, an apple, a mushroom, a strange fruit,
  bottles, charms, a box), on the ground (y = 0) around the origin, four to
  eight units across; the game shows them at half size. A still STAND clip:
  the game plays it as an item's idle.
- racoondog.x, enemy 120: a racoon dog of boxes, two units tall, facing -z
  (the game turns a mesh by its yaw plus half a turn), one frame per body
  part, with the clips the game asks meshes for: STAND, MOVE, DAMAGE, DEATH,
  ATTACK01 to ATTACK05 and CAST.

Colours are plain materials; the game computes the normals. Run it again
after changing a model:
    python3 sample/models/make_unit_meshes.py
It needs only the Python standard library.
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "archives", "mesh.pak", "mesh")
TICKS = 4800


# --- shapes: (vertices, faces) in the part's own space -------------------------

def box(sx, sy, sz, cx=0.0, cy=0.0, cz=0.0):
    """A box of the given full size, centred at (cx, cy, cz)."""
    corners = [(cx + ((i & 1) - 0.5) * sx, cy + ((i >> 1 & 1) - 0.5) * sy, cz + ((i >> 2 & 1) - 0.5) * sz)
               for i in range(8)]
    return corners, [(0, 2, 3, 1), (4, 5, 7, 6), (0, 1, 5, 4), (2, 6, 7, 3), (0, 4, 6, 2), (1, 3, 7, 5)]


def prism(radius, height, sides=8, cy=0.0, top=None):
    """An upright prism (a cone when top is 0) standing on y = cy."""
    top = radius if top is None else top
    verts = []
    for y, r in ((cy, radius), (cy + height, top)):
        for k in range(sides):
            a = 2 * math.pi * k / sides
            verts.append((r * math.cos(a), y, r * math.sin(a)))
    faces = [(k, (k + 1) % sides, sides + (k + 1) % sides, sides + k) for k in range(sides)]
    faces.append(tuple(range(sides - 1, -1, -1)))
    faces.append(tuple(range(sides, 2 * sides)))
    return verts, faces


def ball(rx, ry, rz, cy=0.0, rings=4, sides=8):
    """A low sphere: rings of vertices between two poles."""
    verts = [(0.0, cy - ry, 0.0)]
    for i in range(1, rings):
        phi = math.pi * i / rings
        for k in range(sides):
            a = 2 * math.pi * k / sides
            verts.append((rx * math.sin(phi) * math.cos(a), cy - ry * math.cos(phi), rz * math.sin(phi) * math.sin(a)))
    verts.append((0.0, cy + ry, 0.0))
    top = len(verts) - 1
    faces = [(0, 1 + (k + 1) % sides, 1 + k) for k in range(sides)]
    for i in range(rings - 2):
        low, high = 1 + i * sides, 1 + (i + 1) * sides
        faces += [(low + k, low + (k + 1) % sides, high + (k + 1) % sides, high + k) for k in range(sides)]
    last = 1 + (rings - 2) * sides
    faces += [(last + k, last + (k + 1) % sides, top) for k in range(sides)]
    return verts, faces


def turned(shape, yaw=0.0, roll=0.0, offset=(0.0, 0.0, 0.0)):
    """The shape rolled about z, turned about y, then moved."""
    verts, faces = shape
    out = []
    for x, y, z in verts:
        x, y = x * math.cos(roll) - y * math.sin(roll), x * math.sin(roll) + y * math.cos(roll)
        x, z = x * math.cos(yaw) + z * math.sin(yaw), -x * math.sin(yaw) + z * math.cos(yaw)
        out.append((x + offset[0], y + offset[1], z + offset[2]))
    return out, faces


# --- the X file --------------------------------------------------------------

def matrix(t=(0.0, 0.0, 0.0)):
    rows = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, t[0], t[1], t[2], 1]
    return ",".join("%.6f" % v for v in rows) + ";;"


def outward(verts, face):
    """The face wound clockwise as seen from outside its convex shape."""
    centre = [sum(v[i] for v in verts) / len(verts) for i in range(3)]
    a, b, c = (verts[i] for i in face[:3])
    u = [b[i] - a[i] for i in range(3)]
    w = [c[i] - a[i] for i in range(3)]
    normal = (u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0])
    middle = [sum(verts[k][i] for k in face) / len(face) for i in range(3)]
    out = sum(normal[i] * (middle[i] - centre[i]) for i in range(3))
    # Clockwise seen from outside (x right, y up, z away) crosses outward.
    return face if out > 0 else tuple(reversed(face))


def mesh_text(name, pieces, materials, indent):
    """pieces: (shape, material name); one mesh of all of them."""
    verts, faces, face_material = [], [], []
    for (v, f), material in pieces:
        base = len(verts)
        verts += v
        faces += [tuple(base + i for i in outward(v, face)) for face in f]
        face_material += [materials.index(material)] * len(f)
    used = sorted(set(face_material))
    pad = " " * indent
    text = "%sMesh %s {\n%s %d;\n" % (pad, name, pad, len(verts))
    text += ",\n".join("%s %.4f;%.4f;%.4f;" % (pad, *v) for v in verts) + ";\n"
    text += "%s %d;\n" % (pad, len(faces))
    text += ",\n".join("%s %d;%s;" % (pad, len(f), ",".join(map(str, f))) for f in faces) + ";\n"
    text += "%s MeshMaterialList {\n%s  %d; %d;\n%s  %s;\n" % (
        pad, pad, len(used), len(faces), pad, ",".join(str(used.index(m)) for m in face_material))
    text += "".join("%s  {%s}\n" % (pad, materials[m]) for m in used)
    text += "%s }\n%s}\n" % (pad, pad)
    return text


def material_text(name, rgb, power=8.0):
    return "Material %s {\n %.3f;%.3f;%.3f;1.0;; %.1f; 0.2;0.2;0.2;; 0.0;0.0;0.0;;\n}\n\n" % (name, *rgb, power)


def write_model(path, colours, frames, animations=()):
    """colours: {material: rgb}; frames: [(frame, offset, pieces)] under one
    root; animations: [(set, seconds, {frame: [(t, (x, y, z), angle about x)]})]."""
    names = list(colours)
    text = "xof 0303txt 0032\n\n"
    if animations:
        text += "AnimTicksPerSecond { %d; }\n\n" % TICKS
    text += "".join(material_text(n, colours[n]) for n in names)
    text += "Frame Root {\n FrameTransformMatrix { %s }\n" % matrix()
    for frame, offset, pieces in frames:
        text += " Frame %s {\n  FrameTransformMatrix { %s }\n" % (frame, matrix(offset))
        text += mesh_text(frame + "Mesh", pieces, names, 2)
        text += " }\n"
    text += "}\n"
    for set_name, seconds, tracks in animations:
        text += "\nAnimationSet %s {\n" % set_name
        for frame, keys in tracks.items():
            rotations = ",\n".join("   %d;4;%.6f,%.6f,%.6f,%.6f;;" % (
                int(t * seconds * TICKS), math.cos(a / 2), math.sin(a / 2), 0.0, 0.0) for t, _, a in keys)
            moves = ",\n".join("   %d;3;%.4f,%.4f,%.4f;;" % (int(t * seconds * TICKS), *p) for t, p, _ in keys)
            text += " Animation {\n  {%s}\n" % frame
            text += "  AnimationKey {\n   0;\n   %d;\n%s;\n  }\n" % (len(keys), rotations)
            text += "  AnimationKey {\n   2;\n   %d;\n%s;\n  }\n" % (len(keys), moves)
            text += " }\n"
        text += "}\n"
    with open(path, "w", newline="\n") as out:
        out.write(text)


# --- items -------------------------------------------------------------------

STEEL, HILT, WOOD, GOLD = (0.75, 0.78, 0.82), (0.25, 0.15, 0.1), (0.6, 0.42, 0.22), (0.9, 0.75, 0.25)


def sword(blade_colour):
    blade = turned(box(3.2, 0.15, 0.35, 0.6), yaw=0.5)
    hilt = turned(box(1.0, 0.3, 0.3, -1.55), yaw=0.5)
    guard = turned(box(0.15, 0.3, 0.9, -1.0), yaw=0.5)
    return {"Blade": blade_colour, "Hilt": HILT, "Guard": GOLD}, [(blade, "Blade"), (hilt, "Hilt"), (guard, "Guard")]


def kimono(cloth, band):
    folded = box(2.6, 0.5, 2.0, 0, 0.25)
    belt = box(2.7, 0.52, 0.4, 0, 0.25)
    collar = box(0.5, 0.52, 2.05, -0.6, 0.25)
    return {"Cloth": cloth, "Band": band}, [(folded, "Cloth"), (belt, "Band"), (collar, "Band")]


def bell():
    body = prism(0.9, 1.2, 10, 0.0, 0.45)
    top = ball(0.45, 0.4, 0.45, 1.2)
    ring = turned(box(0.15, 0.6, 0.6, 0, 1.7), yaw=0.3)
    return {"Gold": GOLD, "Cord": (0.7, 0.1, 0.15)}, [(body, "Gold"), (top, "Gold"), (ring, "Cord")]


def apple():
    fruit = ball(1.0, 0.9, 1.0, 0.9)
    stem = prism(0.08, 0.5, 4, 1.7)
    leaf = turned(box(0.6, 0.08, 0.3, 0.3, 0, 0), roll=0.4, offset=(0.1, 2.0, 0))
    return {"Fruit": (0.85, 0.1, 0.1), "Stem": (0.35, 0.22, 0.1), "Leaf": (0.2, 0.6, 0.2)}, [
        (fruit, "Fruit"), (stem, "Stem"), (leaf, "Leaf")]


def mushroom():
    stalk = prism(0.35, 1.2, 8, 0.0, 0.3)
    cap = ball(1.2, 0.6, 1.2, 1.3, rings=4)
    return {"Cap": (0.7, 0.35, 0.15), "Stalk": (0.92, 0.88, 0.75)}, [(stalk, "Stalk"), (cap, "Cap")]


def nuts():
    shell = (0.5, 0.32, 0.15)
    heap = [ball(0.45, 0.35, 0.45, 0.35), turned(ball(0.4, 0.3, 0.4, 0.3), offset=(0.7, 0, 0.2)),
            turned(ball(0.4, 0.3, 0.4, 0.3), offset=(-0.5, 0, 0.5)), turned(ball(0.35, 0.3, 0.35, 0.85), offset=(0.1, 0, 0.2))]
    return {"Shell": shell}, [(nut, "Shell") for nut in heap]


def strange_fruit():
    fruit = ball(0.9, 1.1, 0.9, 1.1)
    stem = prism(0.08, 0.5, 4, 2.1)
    return {"Fruit": (0.55, 0.2, 0.75), "Stem": (0.35, 0.22, 0.1)}, [(fruit, "Fruit"), (stem, "Stem")]


def bottle(liquid):
    body = prism(0.7, 1.4, 8)
    neck = prism(0.3, 0.6, 8, 1.4)
    cork = prism(0.33, 0.3, 8, 2.0)
    return {"Glass": liquid, "Cork": (0.55, 0.4, 0.25)}, [(body, "Glass"), (neck, "Glass"), (cork, "Cork")]


def charm(mark):
    paper = turned(box(1.2, 2.4, 0.1, 0, 1.2), roll=0.0)
    stripe = box(0.8, 0.5, 0.12, 0, 1.5)
    return {"Paper": (0.95, 0.93, 0.85), "Mark": mark}, [(paper, "Paper"), (stripe, "Mark")]


def small_box():
    chest = box(2.0, 1.2, 1.4, 0, 0.6)
    lid = box(2.1, 0.3, 1.5, 0, 1.35)
    clasp = box(0.3, 0.4, 0.1, 0, 1.1, -0.75)
    return {"Wood": WOOD, "Lid": (0.45, 0.3, 0.15), "Clasp": GOLD}, [(chest, "Wood"), (lid, "Lid"), (clasp, "Clasp")]


ITEMS = {
    1000: sword(STEEL),
    1010: sword(WOOD),
    3000: kimono((0.25, 0.35, 0.7), (0.9, 0.9, 0.9)),
    3010: kimono((0.75, 0.15, 0.3), GOLD),
    3020: kimono((0.45, 0.45, 0.5), (0.2, 0.2, 0.25)),
    4000: bell(),
    5000: nuts(),
    5001: apple(),
    5002: mushroom(),
    5003: strange_fruit(),
    6010: bottle((0.3, 0.75, 0.4)),
    6030: bottle((0.8, 0.3, 0.7)),
    7000: charm((0.2, 0.7, 0.3)),
    7050: charm((0.9, 0.3, 0.1)),
    7500: small_box(),
}


# --- the racoon dog ------------------------------------------------------------

FUR, BELLY, DARK = (0.55, 0.4, 0.25), (0.85, 0.75, 0.55), (0.2, 0.15, 0.12)
PARTS = {
    "Body": ((0.0, 1.0, 0.0), [(ball(0.75, 0.75, 0.7), "Fur"), (turned(ball(0.5, 0.55, 0.3), offset=(0, 0, -0.45)), "Belly")]),
    "Head": ((0.0, 1.9, -0.2), [(ball(0.5, 0.45, 0.45), "Fur"), (box(0.7, 0.22, 0.1, 0, 0.05, -0.42), "Dark"),
                                (box(0.2, 0.3, 0.1, -0.3, 0.45, 0), "Dark"), (box(0.2, 0.3, 0.1, 0.3, 0.45, 0), "Dark"),
                                (ball(0.12, 0.1, 0.15, -0.05, 4, 6), "Dark")]),
    "Tail": ((0.0, 0.7, 0.65), [(turned(box(0.35, 0.35, 0.9, 0, 0, 0.35), roll=0.0), "Fur"),
                                (box(0.37, 0.37, 0.2, 0, 0, 0.55), "Dark")]),
    "LegL": ((-0.35, 0.45, 0.0), [(box(0.3, 0.5, 0.3, 0, -0.2), "Dark")]),
    "LegR": ((0.35, 0.45, 0.0), [(box(0.3, 0.5, 0.3, 0, -0.2), "Dark")]),
}


def keys(frame, points):
    """points: (t, dy, dz, angle): the frame's rest position moved."""
    rest = PARTS[frame][0]
    return [(t, (rest[0], rest[1] + dy, rest[2] + dz), a) for t, dy, dz, a in points]


def still(frame, n=2):
    return keys(frame, [(k / (n - 1), 0, 0, 0) for k in range(n)])


def racoondog_animations():
    stand = {f: still(f) for f in PARTS}
    stand["Body"] = keys("Body", [(0, 0, 0, 0), (0.5, -0.05, 0, 0), (1, 0, 0, 0)])
    stand["Head"] = keys("Head", [(0, 0, 0, 0), (0.5, -0.08, 0, 0.1), (1, 0, 0, 0)])
    move = {f: still(f) for f in PARTS}
    move["Body"] = keys("Body", [(0, 0, 0, 0), (0.25, 0.12, 0, 0), (0.5, 0, 0, 0), (0.75, 0.12, 0, 0), (1, 0, 0, 0)])
    move["LegL"] = keys("LegL", [(0, 0, 0, 0.6), (0.5, 0, 0, -0.6), (1, 0, 0, 0.6)])
    move["LegR"] = keys("LegR", [(0, 0, 0, -0.6), (0.5, 0, 0, 0.6), (1, 0, 0, -0.6)])
    damage = {f: still(f) for f in PARTS}
    damage["Body"] = keys("Body", [(0, 0, 0, 0), (0.3, 0, 0.3, 0.35), (1, 0, 0, 0)])
    damage["Head"] = keys("Head", [(0, 0, 0, 0), (0.3, 0.05, 0.4, 0.5), (1, 0, 0, 0)])
    death = {f: keys(f, [(0, 0, 0, 0), (1, -0.6, 0.4, 1.4)]) for f in PARTS}

    def lunge(reach, spin=0.0):
        tracks = {f: keys(f, [(0, 0, 0, 0), (0.4, 0.1, -reach, -0.3 - spin), (1, 0, 0, 0)]) for f in PARTS}
        return tracks

    cast = {f: still(f) for f in PARTS}
    cast["Body"] = keys("Body", [(0, 0, 0, 0), (0.5, 0.4, 0, 0), (1, 0, 0, 0)])
    cast["Head"] = keys("Head", [(0, 0, 0, 0), (0.5, 0.45, 0, -0.4), (1, 0, 0, 0)])
    cast["Tail"] = keys("Tail", [(0, 0, 0, 0), (0.5, 0.5, 0, 0.8), (1, 0, 0, 0)])
    return [("STAND", 1.2, stand), ("MOVE", 0.5, move), ("DAMAGE", 0.4, damage), ("DEATH", 0.8, death),
            ("ATTACK01", 0.5, lunge(0.8)), ("ATTACK02", 0.6, lunge(1.0, 0.3)), ("ATTACK03", 0.5, lunge(0.6)),
            ("ATTACK04", 0.5, lunge(0.9, 0.2)), ("ATTACK05", 0.7, lunge(1.2, 0.5)), ("CAST", 0.8, cast)]


ITEM_SCALE = 2.0  # the shapes above are drawn at half their size


def main():
    os.makedirs(OUT, exist_ok=True)
    resting = [("STAND", 1.0, {"Item": [(0, (0.0, 0.0, 0.0), 0.0), (1, (0.0, 0.0, 0.0), 0.0)]})]
    for item, (colours, pieces) in ITEMS.items():
        grown = [(([tuple(ITEM_SCALE * c for c in v) for v in verts], faces), material)
                 for (verts, faces), material in pieces]
        write_model(os.path.join(OUT, "item%d.x" % item), colours, [("Item", (0.0, 0.0, 0.0), grown)], resting)
    frames = [(name, offset, pieces) for name, (offset, pieces) in PARTS.items()]
    write_model(os.path.join(OUT, "racoondog.x"), {"Fur": FUR, "Belly": BELLY, "Dark": DARK}, frames,
                racoondog_animations())


if __name__ == "__main__":
    main()
