#!/usr/bin/env python3
"""Draws the property bar's selection-mode button pictures in the toolbox buttons' style: a
marquee alone for a new selection, with a plus for adding to it and a minus for taking from it.
The selection tools' page and the magic wand's page share them.

Run it from this folder to write the PNGs again; Palettes.rdef names each picture by number.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "toolbox"))
import make_toolbox_icons as mt  # noqa: E402


def plus(g):
    g.line(9, 12, 15, 12)
    g.line(12, 9, 12, 15)


def minus(g):
    g.line(9, 12, 15, 12)


def marquee(sign):
    def draw(g):
        if sign:
            g.dashed_rect(0, 1, 11, 10)
            sign(g)
        else:
            g.dashed_rect(1, 3, 14, 12)
    return draw


# picture id: (file name, drawing)
MODES = {
    1040: ("selection_mode_new", marquee(None)),
    1041: ("selection_mode_add", marquee(plus)),
    1042: ("selection_mode_subtract", marquee(minus)),
}

if __name__ == "__main__":
    mt.write_pictures(MODES, "selection")
