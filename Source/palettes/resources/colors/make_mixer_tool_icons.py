#!/usr/bin/env python3
"""Draws the Mixer palette's two tool pictures that the toolbox has no picture for, in the
toolbox's style: the smear tool (a finger drawing a wavy trail) and the colour sampler (a dropper
over a grid of dots). Run it from this folder to write the PNGs again.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "toolbox"))
import make_toolbox_icons as tb  # noqa: E402


def smear(g):
    g.line(9, 1, 13, 5)
    g.line(8, 2, 12, 6)
    g.line(12, 6, 8, 10)
    g.line(8, 2, 4, 6)
    g.line(4, 6, 8, 10)
    g.arc(4, 13, 3, 180, 360)
    g.arc(10, 13, 3, 0, 180)


def sampler(g):
    g.line(1, 14, 7, 8)
    g.line(2, 14, 8, 8)
    g.disc(10, 5, 2)
    for x in (9, 12, 15):
        for y in (10, 13):
            g.dot(x, y)


if __name__ == "__main__":
    for name, draw in (("mixer_smear", smear), ("mixer_sampler", sampler)):
        g = tb.Icon()
        draw(g)
        tb.mc.write_png(f"{name}.png", g.pixels())
