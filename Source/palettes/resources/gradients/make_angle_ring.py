#!/usr/bin/env python3
"""Draws the Gradients palette's angle ring and its knob: a grey ring 56 pixels across whose band
(radius 18 to 27) takes the presses, and a dark round knob 8 pixels across that rides on the band,
6 pixels inside the ring's square. Run it from this folder to write the PNGs again; Palettes.rdef
names each picture by number.
"""
import math
import os
import sys

# The palette pictures share one PNG writer, the widget pictures'.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "widgets"))
from make_widget_pictures import write_png  # noqa: E402

OUTLINE = (64, 64, 64)
FACE = (206, 206, 206)
LIGHT = (245, 245, 245)
KNOB = (40, 40, 40)


def coverage(inside, x, y, samples=4):
    hits = 0
    for i in range(samples):
        for j in range(samples):
            if inside(x + (i + 0.5) / samples, y + (j + 0.5) / samples):
                hits += 1
    return hits / (samples * samples)


def ring(size=56, inner=18.0, outer=27.0):
    c = size / 2.0
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            def band(px, py):
                return inner <= math.hypot(px - c, py - c) <= outer
            a = coverage(band, x, y)
            d = math.hypot(x + 0.5 - c, y + 0.5 - c)
            if abs(d - outer) < 1.0 or abs(d - inner) < 1.0:
                colour = OUTLINE
            else:
                # Lit from the top left, as the other palette widgets are.
                shade = ((c - (x + 0.5)) + (c - (y + 0.5))) / (2 * outer)
                colour = tuple(int(f + (l - f) * max(0.0, shade)) for f, l in zip(FACE, LIGHT))
            row.append(colour + (int(round(a * 255)),))
        rows.append(row)
    return rows


def knob(size=8):
    c = size / 2.0
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            a = coverage(lambda px, py: math.hypot(px - c, py - c) <= c, x, y)
            row.append(KNOB + (int(round(a * 255)),))
        rows.append(row)
    return rows


if __name__ == "__main__":
    write_png("angle_ring.png", ring())
    write_png("angle_ring_knob.png", knob())
