#!/usr/bin/env python3
"""Draws the Info palette's four 16 by 16 readout pictures in the cursors' style (black strokes
with a one-pixel white outline on a clear ground): the top-left and bottom-right corners beside the
corner readouts, and the HSV and RGB marks beside the Dropper's colour readouts.

Run it from this folder to write the PNGs again; Palettes.rdef names each picture by number.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "Resources", "cursors"))
import make_tool_cursors as mc  # noqa: E402


def top_left(g):
    g.rect(5, 5, 13, 13)
    g.line(2, 2, 6, 2)
    g.line(2, 2, 2, 6)
    g.line(2, 2, 5, 5)


def bottom_right(g):
    g.rect(2, 2, 10, 10)
    g.line(13, 9, 13, 13)
    g.line(9, 13, 13, 13)
    g.line(10, 10, 13, 13)


def hsv(g):
    g.circle(7, 7, 6)
    g.line(7, 7, 7, 2)
    g.line(7, 7, 11, 10)


def rgb(g):
    g.circle(5, 5, 3)
    g.circle(10, 5, 3)
    g.circle(7, 10, 3)


if __name__ == "__main__":
    for name, draw in (("info_top_left", top_left), ("info_bottom_right", bottom_right),
                       ("info_hsv", hsv), ("info_rgb", rgb)):
        g = mc.Glyph()
        draw(g)
        mc.write_png(f"{name}.png", g.pixels())
