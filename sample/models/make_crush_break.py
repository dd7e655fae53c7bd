#!/usr/bin/env python3
"""Writes the sample game's breaking block, crush_break.x: a block one unit
on each side (x and z from -0.5 to 0.5, y from 0 to 1) made of eight pieces,
each a frame of its own, with a short animation in which the pieces burst
apart, tumble and fall. Run it to regenerate the file after changing it:
    python3 sample/models/make_crush_break.py
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "archives", "mesh.pak", "mesh", "obj", "crush_break.x")
HALF = 0.25  # half a piece
TICKS = 4800
SECONDS = 1.6
KEYS = 9
COLOURS = [(0.78, 0.55, 0.35), (0.62, 0.42, 0.28)]


def cube_faces():
    """Six quads of the unit cube's corners (index bits x, y, z), facing out."""
    return [(0, 2, 3, 1), (4, 5, 7, 6), (0, 1, 5, 4), (2, 6, 7, 3), (0, 4, 6, 2), (1, 3, 7, 5)]


def cube_vertices():
    return [((i & 1) * 2 - 1, (i >> 1 & 1) * 2 - 1, (i >> 2 & 1) * 2 - 1) for i in range(8)]


def matrix(rows):
    return ",".join("%.6f" % v for v in rows) + ";;"


def quaternion(axis, angle):
    """Stored w first."""
    length = math.sqrt(sum(a * a for a in axis))
    s = math.sin(angle / 2) / length
    return (math.cos(angle / 2), axis[0] * s, axis[1] * s, axis[2] * s)


def pieces():
    """Centre and the outward direction of each of the eight pieces."""
    out = []
    for i in range(8):
        x, y, z = (i & 1) - 0.5, (i >> 1 & 1) - 0.5, (i >> 2 & 1) - 0.5
        out.append(((x * 0.5, 0.5 + y * 0.5, z * 0.5), (x, y + 0.5, z), i))
    return out


def write(out):
    w = out.write
    w("xof 0303txt 0032\n\n")
    w("AnimTicksPerSecond { %d; }\n\n" % TICKS)
    for n, (r, g, b) in enumerate(COLOURS):
        w("Material Stone%d {\n %.2f;%.2f;%.2f;1.0;; 4.0; 0.2;0.2;0.2;; 0.0;0.0;0.0;;\n}\n\n" % (n, r, g, b))
    w("Frame Block {\n FrameTransformMatrix { %s }\n" % matrix([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]))
    corners = cube_vertices()
    for centre, _, index in pieces():
        w(" Frame Piece%d {\n  FrameTransformMatrix { %s }\n" %
          (index, matrix([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, centre[0], centre[1], centre[2], 1])))
        w("  Mesh PieceMesh%d {\n   8;\n" % index)
        w(",\n".join("   %.3f;%.3f;%.3f;" % (x * HALF, y * HALF, z * HALF) for x, y, z in corners) + ";\n")
        w("   6;\n" + ",\n".join("   4;%s;" % ",".join(map(str, f)) for f in cube_faces()) + ";\n")
        w("   MeshMaterialList {\n    1; 6;\n    0,0,0,0,0,0;\n    {Stone%d}\n   }\n" % (index % 2))
        w("  }\n }\n")
    w("}\n\n")
    w("AnimationSet Break {\n")
    for centre, outward, index in pieces():
        spin_axis = (outward[2] + 0.1, 0.3, -outward[0] + 0.1)
        rotations, translations = [], []
        for k in range(KEYS):
            t = k / (KEYS - 1)
            seconds = t * SECONDS
            tick = int(seconds * TICKS)
            # Out and up, then down under gravity; never below the ground.
            x = centre[0] + outward[0] * 1.6 * seconds
            z = centre[2] + outward[2] * 1.6 * seconds
            y = max(HALF, centre[1] + (1.2 + outward[1]) * seconds - 2.5 * seconds * seconds)
            translations.append("   %d;3;%.4f,%.4f,%.4f;;" % (tick, x, y, z))
            q = quaternion(spin_axis, 4.0 * seconds)
            rotations.append("   %d;4;%.6f,%.6f,%.6f,%.6f;;" % (tick, *q))
        w(" Animation {\n  {Piece%d}\n" % index)
        w("  AnimationKey {\n   0;\n   %d;\n%s;\n  }\n" % (KEYS, ",\n".join(rotations)))
        w("  AnimationKey {\n   2;\n   %d;\n%s;\n  }\n" % (KEYS, ",\n".join(translations)))
        w(" }\n")
    w("}\n")


if __name__ == "__main__":
    with open(OUT, "w", newline="\n") as out:
        write(out)
