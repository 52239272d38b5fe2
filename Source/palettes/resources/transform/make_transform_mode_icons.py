#!/usr/bin/env python3
"""Draws the transform page's mode button pictures in the toolbox buttons' style: what a corner
drag does to the outline in each mode.

Run it from this folder to write the PNGs again; Palettes.rdef names each picture by number.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "toolbox"))
import make_toolbox_icons as mt  # noqa: E402

mc = mt.mc


def outline(g, corners):
    for (x0, y0), (x1, y1) in zip(corners, corners[1:] + corners[:1]):
        g.line(x0, y0, x1, y1)


def move(g):
    g.double_arrow(1, 7, 14, 7)
    g.double_arrow(7, 1, 7, 14)


def scale(g):
    g.rect(1, 7, 8, 14)
    g.dashed_rect(1, 1, 14, 14)
    g.line(9, 6, 12, 3)
    g.head(12, 3, 1, -1)


def rotate(g):
    mc.turn(g, 7, 7, 6)
    g.rect(5, 5, 9, 9)


def skew(g):
    outline(g, [(5, 2), (15, 2), (10, 13), (0, 13)])


def distort(g):
    outline(g, [(2, 1), (14, 4), (12, 14), (0, 11)])


def perspective(g):
    outline(g, [(5, 2), (10, 2), (15, 13), (0, 13)])


# picture id: (file name, drawing), by the mode's value: 0 perspective distortion ... 5 move
MODES = {
    1050: ("transform_foreshorten", perspective),
    1051: ("transform_distort", distort),
    1052: ("transform_skew", skew),
    1053: ("transform_rotate", rotate),
    1054: ("transform_scale", scale),
    1055: ("transform_move", move),
}

if __name__ == "__main__":
    mt.write_pictures(MODES, "transform")
