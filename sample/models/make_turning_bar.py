#!/usr/bin/env python3
"""Writes the sample game's skinned model: a bar of two bones that bends
and turns. Run it to regenerate turning_bar.x after changing it."""
import math
import sys

HALF = 0.25
LEVELS = [0.0, 1.0, 2.0]  # rings of four vertices up the bar
TICKS = 4800
SECONDS = 2.0


def vertices():
    out = []
    for y in LEVELS:
        for x, z in [(-HALF, -HALF), (HALF, -HALF), (HALF, HALF), (-HALF, HALF)]:
            out.append((x, y, z))
    return out


def faces():
    out = []
    for ring in range(len(LEVELS) - 1):
        low, high = ring * 4, ring * 4 + 4
        for side in range(4):
            a, b = low + side, low + (side + 1) % 4
            out.append((a, high + side, high + (side + 1) % 4, b))
    top = (len(LEVELS) - 1) * 4
    out.append((top, top + 3, top + 2, top + 1))
    out.append((0, 1, 2, 3))
    return out


def quaternion_z(angle):
    # Stored w first.
    return (math.cos(angle / 2), 0.0, 0.0, math.sin(angle / 2))


def quaternion_y(angle):
    return (math.cos(angle / 2), 0.0, math.sin(angle / 2), 0.0)


def matrix(rows):
    return ",".join("%.6f" % v for v in rows) + ";;"


def write(out):
    verts, polys = vertices(), faces()
    identity = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]
    arm_offset = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1]
    w = out.write
    w("xof 0303txt 0032\n\n")
    w("AnimTicksPerSecond { %d; }\n\n" % TICKS)
    w("Material Body {\n 0.9;0.6;0.2;1.0;; 8.0; 0.3;0.3;0.3;; 0.0;0.0;0.0;;\n}\n\n")
    w("Material Tip {\n 0.2;0.5;0.9;1.0;; 8.0; 0.3;0.3;0.3;; 0.0;0.0;0.0;;\n}\n\n")
    w("Frame Root {\n FrameTransformMatrix { %s }\n" % matrix(identity))
    w(" Frame Arm {\n  FrameTransformMatrix { %s }\n }\n" % matrix([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1]))
    w(" Mesh Bar {\n  %d;\n" % len(verts))
    w(",\n".join("  %.3f;%.3f;%.3f;" % v for v in verts) + ";\n")
    w("  %d;\n" % len(polys))
    w(",\n".join("  %d;%s;" % (len(p), ",".join(map(str, p))) for p in polys) + ";\n")
    w("  MeshMaterialList {\n   2; %d;\n   " % len(polys))
    tip_faces = {4, 5, 6, 7, 8}
    w(",".join("1" if i in tip_faces else "0" for i in range(len(polys))) + ";\n")
    w("   {Body}\n   {Tip}\n  }\n")
    lower = [i for i, v in enumerate(verts) if v[1] < 0.5]
    middle = [i for i, v in enumerate(verts) if 0.5 <= v[1] < 1.5]
    upper = [i for i, v in enumerate(verts) if v[1] >= 1.5]
    root_weights = [(i, 1.0) for i in lower] + [(i, 0.5) for i in middle]
    arm_weights = [(i, 0.5) for i in middle] + [(i, 1.0) for i in upper]
    for bone, weights, offset in [("Root", root_weights, identity), ("Arm", arm_weights, arm_offset)]:
        w("  SkinWeights {\n   \"%s\";\n   %d;\n" % (bone, len(weights)))
        w("   " + ",".join(str(i) for i, _ in weights) + ";\n")
        w("   " + ",".join("%.3f" % x for _, x in weights) + ";\n")
        w("   %s\n  }\n" % matrix(offset))
    w(" }\n}\n\n")
    keys = 9
    w("AnimationSet Turn {\n")
    for frame, make, turns, translation in [("Root", quaternion_y, 2 * math.pi, (0, 0, 0)),
                                            ("Arm", quaternion_z, 0.0, (0, 1, 0))]:
        w(" Animation {\n  {%s}\n  AnimationKey {\n   0;\n   %d;\n" % (frame, keys))
        rows = []
        for k in range(keys):
            t = k / (keys - 1)
            angle = turns * t if frame == "Root" else 0.6 * math.sin(2 * math.pi * t)
            q = make(angle)
            rows.append("   %d;4;%.6f,%.6f,%.6f,%.6f;;" % (int(t * SECONDS * TICKS), *q))
        w(",\n".join(rows) + ";\n  }\n")
        w("  AnimationKey {\n   2;\n   2;\n   0;3;%.1f,%.1f,%.1f;;,\n   %d;3;%.1f,%.1f,%.1f;;;\n  }\n"
          % (*translation, int(SECONDS * TICKS), *translation))
        w(" }\n")
    w("}\n")


if __name__ == "__main__":
    with open(sys.argv[1] if len(sys.argv) > 1 else "turning_bar.x", "w") as out:
        write(out)
