#!/usr/bin/env python3
"""Draws the Water panel's wind-direction dial: a round face 40 pixels across. Only its shape
matters: the dial's drawing procedure paints the face grey and draws the wind's arrow on it, and a
press outside the round shape is ignored. Run it from this folder to write the PNG again;
Palettes.rdef names the picture by number.
"""
import math
import os
import sys

# The palette pictures share one PNG writer, the widget pictures'.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "widgets"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "gradients"))
from make_widget_pictures import write_png  # noqa: E402
from make_angle_ring import coverage  # noqa: E402

FACE = (192, 192, 192)


def dial(size=40):
    c = size / 2.0
    return [[FACE + (int(round(coverage(lambda px, py: math.hypot(px - c, py - c) <= c - 0.5, x, y) * 255)),)
             for x in range(size)] for y in range(size)]


if __name__ == "__main__":
    write_png("wind_dial.png", dial())
