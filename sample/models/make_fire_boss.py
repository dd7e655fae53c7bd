#!/usr/bin/env python3
"""Writes the sample game's fire-breathing boss, fire_boss.x: a squat body
with a head on a raised neck, facing -z (the way a placed unit faces), and
in the head at its mouth the frame "Null_fire" that flames are breathed
from along its -z axis. Its one-second animation rears the head back and
brings it down again, so the mouth sweeps. Run it to regenerate the file
after changing it:
    python3 sample/models/make_fire_boss.py
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "archives", "mesh.pak", "mesh", "fire_boss.x")
TICKS = 4800
SECONDS = 1.0
KEYS = 9
REAR = 0.35  # radians the head rears back at most
HEAD = (0.0, 2.2, -1.2)  # where the head sits on the neck
IDENTITY = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]
# Corners (index bits x, y, z) and six quads facing out.
FACES = [(0, 2, 3, 1), (4, 5, 7, 6), (0, 1, 5, 4), (2, 6, 7, 3), (0, 4, 6, 2), (1, 3, 7, 5)]


def matrix(rows):
    return ",".join("%.6f" % v for v in rows) + ";;"


def translation(x, y, z):
    return IDENTITY[:12] + [x, y, z, 1]


def quaternion_x(angle):
    """Stored w first."""
    return (math.cos(angle / 2), math.sin(angle / 2), 0.0, 0.0)


def box(out, name, low, high, material, indent):
    """A box from the low to the high corner in its frame's space."""
    w = out.write
    corners = [tuple(high[a] if i >> a & 1 else low[a] for a in range(3)) for i in range(8)]
    w("%sMesh %s {\n%s 8;\n" % (indent, name, indent))
    w(",\n".join("%s %.3f;%.3f;%.3f;" % ((indent,) + c) for c in corners) + ";\n")
    w("%s 6;\n" % indent + ",\n".join("%s 4;%s;" % (indent, ",".join(map(str, f))) for f in FACES) + ";\n")
    w("%s MeshMaterialList {\n%s  1; 6;\n%s  0,0,0,0,0,0;\n%s  {%s}\n%s }\n" %
      (indent, indent, indent, indent, material, indent))
    w("%s}\n" % indent)


def write(out):
    w = out.write
    w("xof 0303txt 0032\n\n")
    w("AnimTicksPerSecond { %d; }\n\n" % TICKS)
    w("Material Hide {\n 0.55;0.18;0.12;1.0;; 6.0; 0.2;0.2;0.2;; 0.0;0.0;0.0;;\n}\n\n")
    w("Material Horn {\n 0.85;0.75;0.45;1.0;; 6.0; 0.3;0.3;0.3;; 0.0;0.0;0.0;;\n}\n\n")
    w("Frame Body {\n FrameTransformMatrix { %s }\n" % matrix(IDENTITY))
    box(out, "Trunk", (-1.0, 0.0, -1.2), (1.0, 1.6, 1.2), "Hide", " ")
    w(" Frame Neck {\n  FrameTransformMatrix { %s }\n" % matrix(IDENTITY))
    box(out, "NeckMesh", (-0.3, 1.5, -1.4), (0.3, 2.0, -0.8), "Hide", "  ")
    w(" }\n")
    w(" Frame Head {\n  FrameTransformMatrix { %s }\n" % matrix(translation(*HEAD)))
    box(out, "Skull", (-0.5, -0.4, -0.9), (0.5, 0.4, 0.3), "Hide", "  ")
    w("  Frame Horns {\n   FrameTransformMatrix { %s }\n" % matrix(IDENTITY))
    box(out, "HornMesh", (-0.6, 0.4, -0.1), (0.6, 0.7, 0.1), "Horn", "   ")
    w("  }\n")
    w("  Frame Null_fire {\n   FrameTransformMatrix { %s }\n  }\n" % matrix(translation(0.0, -0.1, -0.9)))
    w(" }\n}\n\n")
    keys, places = [], []
    for k in range(KEYS):
        t = k / (KEYS - 1)
        # Rears back (mouth up) in the first half, then brings it down.
        angle = REAR * math.sin(math.pi * t)
        tick = int(t * SECONDS * TICKS)
        keys.append("   %d;4;%.6f,%.6f,%.6f,%.6f;;" % ((tick,) + quaternion_x(angle)))
        # The head stays on its neck: a frame animated by rotation alone
        # would lose its place.
        places.append("   %d;3;%.4f,%.4f,%.4f;;" % ((tick,) + HEAD))
    w("AnimationSet Breathe {\n Animation {\n  {Head}\n")
    w("  AnimationKey {\n   0;\n   %d;\n%s;\n  }\n" % (KEYS, ",\n".join(keys)))
    w("  AnimationKey {\n   2;\n   %d;\n%s;\n  }\n" % (KEYS, ",\n".join(places)))
    w(" }\n}\n")


if __name__ == "__main__":
    with open(OUT, "w", newline="\n") as out:
        write(out)
