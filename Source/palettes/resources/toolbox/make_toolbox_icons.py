#!/usr/bin/env python3
"""Draws the toolbox's 28 by 28 button pictures: a 16 by 16 glyph in the middle, black strokes
with a one-pixel white outline on a clear ground, in the style of the tools' cursors (whose
drawing routines are shared).

Run it from this folder to write the PNGs again; Palettes.rdef names each picture by number.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "Resources", "cursors"))
import make_tool_cursors as mc  # noqa: E402

mc.SIZE = 28
MARGIN = 6


class Icon(mc.Glyph):
    def dot(self, x, y):
        super().dot(x + MARGIN, y + MARGIN)

    def dashed_rect(self, x0, y0, x1, y1):
        for x in range(x0, x1 + 1, 2):
            self.dot(x, y0)
            self.dot(x, y1)
        for y in range(y0, y1 + 1, 2):
            self.dot(x0, y)
            self.dot(x1, y)

    def disc(self, cx, cy, r):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.dot(x, y)


ICONS = {}


def icon(tool_id, name):
    def register(draw):
        ICONS[tool_id] = (name, draw)
        return draw
    return register


@icon(1, "brush")
def _(g):
    g.line(14, 1, 7, 8)
    g.line(15, 2, 8, 9)
    g.disc(5, 11, 2)
    g.line(3, 13, 1, 15)


@icon(2, "layer_adjuster")
def _(g):
    mc.arrow(g)
    g.rect(8, 8, 15, 15)


@icon(3, "layer_transform")
def _(g):
    g.rect(3, 3, 12, 12)
    for x, y in ((3, 3), (12, 3), (3, 12), (12, 12)):
        g.rect(x - 1, y - 1, x + 1, y + 1)


@icon(4, "rectangular_selection")
def _(g): g.dashed_rect(1, 3, 14, 12)


@icon(5, "oval_selection")
def _(g):
    for a in range(0, 360, 24):
        g.arc(7, 7, 6, a, a + 10)


@icon(6, "lasso")
def _(g): mc.lasso(g)


@icon(7, "polygon_selection")
def _(g):
    points = ((2, 12), (5, 2), (13, 5), (10, 13))
    for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
        steps = max(abs(x1 - x0), abs(y1 - y0))
        for i in range(0, steps + 1, 2):
            g.dot(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps))


@icon(8, "magic_wand")
def _(g): mc.wand(g)


@icon(9, "crop")
def _(g): mc.crop(g, False)


@icon(10, "selection_adjuster")
def _(g):
    mc.arrow(g)
    g.dashed_rect(7, 7, 15, 15)


@icon(11, "pen")
def _(g): mc.pen(g)


@icon(12, "quick_curve")
def _(g):
    g.arc(8, 14, 7, 20, 160)
    g.rect(0, 12, 2, 14)
    g.rect(13, 12, 15, 14)


@icon(13, "rectangular_shape")
def _(g):
    g.rect(1, 3, 14, 12)
    g.rect(2, 4, 13, 11)


@icon(14, "oval_shape")
def _(g):
    g.circle(7, 7, 6)
    g.circle(7, 7, 5)


@icon(15, "text")
def _(g):
    g.line(2, 2, 13, 2)
    g.line(2, 3, 13, 3)
    g.line(7, 2, 7, 14)
    g.line(8, 2, 8, 14)
    g.line(5, 14, 10, 14)


@icon(16, "shape_selection")
def _(g):
    mc.arrow(g)
    g.rect(10, 10, 13, 13)


@icon(17, "scissors")
def _(g):
    g.circle(3, 12, 2)
    g.circle(12, 12, 2)
    g.line(5, 10, 12, 1)
    g.line(10, 10, 3, 1)


@icon(18, "add_point")
def _(g):
    g.rect(3, 6, 6, 9)
    g.plus(12, 7)


@icon(19, "remove_point")
def _(g):
    g.rect(3, 6, 6, 9)
    g.minus(12, 7)


@icon(20, "convert_point")
def _(g):
    g.line(1, 13, 7, 3)
    g.line(7, 3, 14, 13)
    g.rect(6, 2, 8, 4)


@icon(21, "dodge")
def _(g):
    g.circle(9, 5, 4)
    g.line(6, 8, 1, 14)


@icon(22, "burn")
def _(g):
    g.disc(9, 5, 4)
    g.line(6, 8, 1, 14)


@icon(23, "divine_proportion")
def _(g):
    g.rect(0, 2, 15, 12)
    g.line(10, 2, 10, 12)
    g.arc(10, 12, 10, 90, 180)
    g.arc(10, 8, 4, 0, 90)


@icon(24, "layout_grid")
def _(g):
    g.rect(1, 1, 14, 14)
    for c in (5, 10):
        g.line(c, 1, c, 14)
        g.line(1, c, 14, c)


@icon(25, "vanishing_lines")
def _(g):
    g.line(0, 14, 15, 14)
    for x in (0, 4, 8, 12, 15):
        g.line(x, 14, 7, 2)


@icon(26, "cloner")
def _(g):
    g.rect(1, 1, 9, 9)
    g.rect(6, 6, 14, 14)


@icon(27, "rubber_stamp")
def _(g):
    g.rect(5, 1, 10, 6)
    g.line(7, 6, 7, 9)
    g.line(8, 6, 8, 9)
    g.rect(2, 10, 13, 13)
    g.line(2, 15, 13, 15)


@icon(28, "eraser")
def _(g):
    g.line(1, 10, 9, 2)
    g.line(9, 2, 14, 7)
    g.line(14, 7, 6, 15)
    g.line(6, 15, 1, 10)
    g.line(4, 7, 9, 12)


@icon(29, "dropper")
def _(g):
    g.line(1, 14, 9, 6)
    g.line(2, 14, 10, 6)
    g.disc(12, 3, 2)
    g.line(8, 5, 11, 8)


@icon(30, "paint_bucket")
def _(g): mc.bucket(g)


@icon(31, "magnifier")
def _(g): mc.magnifier(g)


@icon(32, "grabber")
def _(g):
    for x in (4, 7, 10):
        g.line(x, 2, x, 9)
    g.line(13, 5, 13, 10)
    g.line(1, 8, 4, 12)
    g.arc(8, 10, 5, 180, 360)


@icon(33, "rotate_page")
def _(g):
    mc.turn(g, 7, 7, 6)
    g.rect(5, 5, 9, 9)


def write_pictures(pictures, folder):
    """Writes each picture (number: (file name without .png, drawing)) into the working folder and
    prints the resource line that names it from the folder."""
    for number, (name, draw) in sorted(pictures.items()):
        g = Icon()
        draw(g)
        mc.write_png(f"{name}.png", g.pixels())
        print(f"resource 'J3PC' {number} {{ png \"{folder}/{name}.png\" }}")


if __name__ == "__main__":
    for tool_id, (name, draw) in sorted(ICONS.items()):
        g = Icon()
        draw(g)
        mc.write_png(f"tool_{name}.png", g.pixels())
        print(f"resource 'J3PC' {1000 + tool_id} {{ png \"toolbox/tool_{name}.png\" }}")
