#!/usr/bin/env python3
"""Makes the sample dungeon's unit figures from the walking figure of
make_figure.py, each in colours of its own: the player "kaede" (race 10) and
the enemies "spider" (110), "python" (130) and "b_centipede" (boss 810),
written as NAME.png and NAME.spr into sample/archives/sprite.pak/sprite/,
where they are committed.

Run it again after changing the figure or the colours:
    python3 sample/sprites/make_units.py
It needs only the Python standard library.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_figure  # noqa: E402

# Shirt colour of each figure (the figure's own is blue).
UNITS = {"kaede": (220, 80, 120), "spider": (120, 90, 60), "python": (70, 150, 70), "b_centipede": (170, 40, 30)}
FIGURE_SHIRT = (60, 120, 220)


def main():
    pixels = [[(0, 0, 0, 0)] * make_figure.TEX_W for _ in range(make_figure.TEX_H)]
    for frame in range(make_figure.FRAMES):
        make_figure.draw_frame(pixels, frame)
    os.makedirs(make_figure.OUT, exist_ok=True)
    for name, shirt in UNITS.items():
        coloured = [[shirt + (p[3],) if p[:3] == FIGURE_SHIRT else p for p in row] for row in pixels]
        with open(os.path.join(make_figure.OUT, name + ".png"), "wb") as out:
            out.write(make_figure.png(make_figure.TEX_W, make_figure.TEX_H, coloured))
        # "SPX": drawn standing at a point of the floor, not at a screen position.
        sprite = make_figure.sprite_file().replace(b"SPA4", b"SPX4", 1)
        sprite = sprite.replace(b"figure.png".ljust(252, b"\0"), (name + ".png").encode().ljust(252, b"\0"))
        with open(os.path.join(make_figure.OUT, name + ".spr"), "wb") as out:
            out.write(sprite)


if __name__ == "__main__":
    main()
