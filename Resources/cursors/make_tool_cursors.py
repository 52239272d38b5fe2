#!/usr/bin/env python3
"""Draws the tools' 16 by 16 cursor images: black strokes with a one-pixel white outline.

The painting cursor sets other than the standard one draw the same eight shapes white on black
(for dark paintings), in bold strokes, or both; two more sets use small targets that hide little
of the paint, and the single cursor is a pin-point.

Run it from this folder to write the PNGs again; Tools.rdef names each image with its hot spot.
"""
import math
import struct
import zlib

SIZE = 16


class Glyph:
    def __init__(self):
        self.ink = [[False] * SIZE for _ in range(SIZE)]
        self.inverse = False  # white strokes with a black outline

    def embolden(self):
        # Each stroke one pixel thicker to the right and below.
        old = [row[:] for row in self.ink]
        for y in range(SIZE):
            for x in range(SIZE):
                if old[y][x]:
                    self.dot(x + 1, y)
                    self.dot(x, y + 1)

    def dot(self, x, y):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.ink[y][x] = True

    def line(self, x0, y0, x1, y1):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.dot(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps))

    def rect(self, x0, y0, x1, y1):
        self.line(x0, y0, x1, y0)
        self.line(x1, y0, x1, y1)
        self.line(x1, y1, x0, y1)
        self.line(x0, y1, x0, y0)

    def arc(self, cx, cy, r, start, end):
        n = 64
        for i in range(n + 1):
            a = math.radians(start + (end - start) * i / n)
            self.dot(round(cx + r * math.cos(a)), round(cy - r * math.sin(a)))

    def circle(self, cx, cy, r):
        self.arc(cx, cy, r, 0, 360)

    def head(self, x, y, dx, dy, length=3):
        # An arrow head at (x, y) pointing along (dx, dy), each of dx and dy -1, 0 or 1.
        for i in range(1, length + 1):
            if dx and dy:
                self.dot(x - dx * i, y)
                self.dot(x, y - dy * i)
            elif dx:
                self.dot(x - dx * i, y - i)
                self.dot(x - dx * i, y + i)
            else:
                self.dot(x - i, y - dy * i)
                self.dot(x + i, y - dy * i)

    def double_arrow(self, x0, y0, x1, y1):
        self.line(x0, y0, x1, y1)
        sx = (x1 > x0) - (x1 < x0)
        sy = (y1 > y0) - (y1 < y0)
        self.head(x1, y1, sx, sy)
        self.head(x0, y0, -sx, -sy)

    def plus(self, x, y):
        self.line(x - 2, y, x + 2, y)
        self.line(x, y - 2, x, y + 2)

    def minus(self, x, y):
        self.line(x - 2, y, x + 2, y)

    def pixels(self):
        stroke, outline = (b"\xff\xff\xff\xff", b"\x00\x00\x00\xff") if self.inverse else \
            (b"\x00\x00\x00\xff", b"\xff\xff\xff\xff")
        rows = []
        for y in range(SIZE):
            row = bytearray()
            for x in range(SIZE):
                if self.ink[y][x]:
                    row += stroke
                elif any(self.ink[y + j][x + i] for j in (-1, 0, 1) for i in (-1, 0, 1)
                         if 0 <= x + i < SIZE and 0 <= y + j < SIZE):
                    row += outline
                else:
                    row += b"\x00\x00\x00\x00"
            rows.append(bytes(row))
        return rows


def write_png(path, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\x00" + r for r in rows)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def cross(g):
    g.line(7, 1, 7, 13)
    g.line(1, 7, 13, 7)


def wand(g):
    g.line(2, 13, 9, 6)
    g.line(3, 13, 10, 6)
    for x, y in ((11, 1), (11, 4), (14, 4), (8, 2), (13, 7)):
        g.dot(x, y)


def magnifier(g):
    g.circle(6, 6, 4)
    g.line(9, 9, 13, 13)
    g.line(10, 9, 14, 13)


def lasso(g):
    g.arc(8, 6, 5, -40, 220)
    g.line(4, 9, 6, 12)
    g.line(6, 12, 4, 14)


def pen(g):
    g.line(1, 1, 3, 7)
    g.line(1, 1, 7, 3)
    g.line(3, 7, 8, 12)
    g.line(7, 3, 12, 8)
    g.line(8, 12, 12, 8)
    g.line(1, 1, 5, 5)


def arrow(g):
    g.line(0, 0, 0, 10)
    g.line(0, 0, 7, 7)
    g.line(0, 10, 3, 7)
    g.line(3, 7, 7, 7)
    g.line(1, 2, 1, 8)
    g.line(2, 3, 2, 7)


def turn(g, cx, cy, r):
    g.arc(cx, cy, r, 30, 300)
    a = math.radians(30)
    x, y = round(cx + r * math.cos(a)), round(cy - r * math.sin(a))
    g.line(x, y, x - 3, y)
    g.line(x, y, x, y + 3)


def crop(g, inner):
    g.line(4, 0, 4, 11)
    g.line(4, 11, 15, 11)
    g.line(0, 4, 11, 4)
    g.line(11, 4, 11, 15)
    if inner:
        g.rect(6, 6, 9, 9)


def bucket(g):
    g.line(2, 7, 7, 2)
    g.line(7, 2, 12, 7)
    g.line(12, 7, 7, 12)
    g.line(7, 12, 2, 7)
    g.line(12, 7, 13, 11)
    g.dot(13, 12)


CURSORS = {}


def cursor(cid, name, hotspot):
    def register(draw):
        CURSORS[cid] = (name, hotspot, draw)
        return draw
    return register


@cursor(2, "cross", (7, 7))
def _(g): cross(g)


@cursor(116, "resize_rising", (7, 7))
def _(g): g.double_arrow(2, 13, 13, 2)


@cursor(117, "resize_falling", (7, 7))
def _(g): g.double_arrow(2, 2, 13, 13)


@cursor(118, "resize_across", (7, 7))
def _(g): g.double_arrow(1, 7, 14, 7)


@cursor(119, "resize_up_down", (7, 7))
def _(g): g.double_arrow(7, 1, 7, 14)


@cursor(120, "resize_rising_corner", (7, 7))
def _(g):
    g.double_arrow(2, 13, 13, 2)
    g.dot(7, 7)
    g.dot(8, 8)


@cursor(121, "resize_falling_corner", (7, 7))
def _(g):
    g.double_arrow(2, 2, 13, 13)
    g.dot(8, 6)
    g.dot(6, 8)


@cursor(122, "skew_across", (7, 7))
def _(g):
    g.double_arrow(1, 5, 14, 5)
    g.line(1, 10, 14, 10)


@cursor(123, "skew_up_down", (7, 7))
def _(g):
    g.double_arrow(5, 1, 5, 14)
    g.line(10, 1, 10, 14)


@cursor(139, "wand", (2, 13))
def _(g): wand(g)


@cursor(158, "wand_add", (2, 13))
def _(g):
    wand(g)
    g.plus(12, 12)


@cursor(159, "wand_subtract", (2, 13))
def _(g):
    wand(g)
    g.minus(12, 12)


@cursor(140, "rotate_view", (7, 7))
def _(g): turn(g, 7, 7, 6)


@cursor(217, "rotate_handle", (7, 7))
def _(g):
    turn(g, 7, 7, 5)
    g.dot(7, 7)


@cursor(145, "crop_inside", (7, 7))
def _(g): crop(g, False)


@cursor(146, "crop_inside_alternate", (7, 7))
def _(g): crop(g, True)


@cursor(156, "select_add", (7, 7))
def _(g):
    cross(g)
    g.plus(12, 12)


@cursor(157, "select_subtract", (7, 7))
def _(g):
    cross(g)
    g.minus(12, 12)


@cursor(160, "blocked", (7, 7))
def _(g):
    g.circle(7, 7, 6)
    g.line(3, 3, 11, 11)


@cursor(161, "point_add", (1, 1))
def _(g):
    pen(g)
    g.plus(12, 13)


@cursor(162, "point_remove", (1, 1))
def _(g):
    pen(g)
    g.minus(12, 13)


@cursor(200, "fill", (13, 12))
def _(g): bucket(g)


@cursor(208, "zoom_in", (6, 6))
def _(g):
    magnifier(g)
    g.plus(6, 6)


@cursor(209, "zoom_out", (6, 6))
def _(g):
    magnifier(g)
    g.minus(6, 6)


@cursor(212, "lasso", (4, 14))
def _(g): lasso(g)


@cursor(220, "lasso_add", (4, 14))
def _(g):
    lasso(g)
    g.plus(12, 13)


@cursor(221, "lasso_subtract", (4, 14))
def _(g):
    lasso(g)
    g.minus(12, 13)


@cursor(216, "shape", (7, 7))
def _(g):
    cross(g)
    g.rect(9, 9, 13, 13)


@cursor(224, "move", (7, 7))
def _(g):
    g.double_arrow(1, 7, 13, 7)
    g.double_arrow(7, 1, 7, 13)


@cursor(402, "drag_copy", (0, 0))
def _(g):
    arrow(g)
    g.plus(11, 12)


# The painting cursors of the standard set, one for each cursor kind of the General
# preferences: ghost, bull's-eye, circle, brush, cross, dot, pencil and pointer.
@cursor(128, "paint_ghost", (7, 7))
def _(g): g.plus(7, 7)


@cursor(129, "paint_bulls_eye", (7, 7))
def _(g):
    g.circle(7, 7, 6)
    g.dot(7, 7)


@cursor(130, "paint_circle", (7, 7))
def _(g): g.circle(7, 7, 6)


@cursor(131, "paint_brush", (1, 14))
def _(g):
    g.line(1, 14, 4, 11)
    g.line(2, 14, 5, 11)
    g.line(1, 13, 4, 10)
    g.line(5, 10, 13, 2)
    g.line(6, 11, 14, 3)


@cursor(132, "paint_cross", (7, 7))
def _(g): cross(g)


@cursor(133, "paint_dot", (7, 7))
def _(g):
    g.dot(7, 7)
    g.dot(8, 7)
    g.dot(7, 8)
    g.dot(8, 8)


@cursor(134, "paint_pencil", (1, 14))
def _(g):
    g.line(1, 14, 3, 10)
    g.line(1, 14, 5, 12)
    g.line(3, 10, 12, 1)
    g.line(5, 12, 14, 3)
    g.line(12, 1, 14, 3)


@cursor(135, "paint_pointer", (0, 0))
def _(g): arrow(g)


# The other painting cursor sets of the General preferences. Sets 4, 5 and 6 hold the standard
# set's eight shapes in its order (each id the standard one plus 100, 108 and 116): white on
# black, bold, and bold white on black.
STANDARD_SET = {128: "ghost", 129: "bulls_eye", 130: "circle", 131: "brush", 132: "cross", 133: "dot",
                134: "pencil", 135: "pointer"}
SET_STYLES = ((100, "inverse", True, False), (108, "bold", False, True), (116, "bold_inverse", True, True))


def styled(draw, inverse, bold):
    def styled_draw(g):
        draw(g)
        if bold:
            g.embolden()
        g.inverse = inverse
    return styled_draw


for offset, style, inverse, bold in SET_STYLES:
    for base, shape in STANDARD_SET.items():
        _, hotspot, draw = CURSORS[base]
        cursor(base + offset, f"paint_{shape}_{style}", hotspot)(styled(draw, inverse, bold))


def open_cross(g, gap, reach):
    # Four arms about (7, 7) from gap to reach pixels out, the middle left open.
    for a, b in ((7 - reach, 7 - gap), (7 + gap, min(7 + reach, SIZE - 1))):
        g.line(7, a, 7, b)
        g.line(a, 7, b, 7)


# Set 3: a fine cross-hair whose middle stays open, so the paint under the point shows.
@cursor(252, "paint_crosshair", (7, 7))
def _(g): open_cross(g, 3, 8)


# Set 2: a small ring and a small open cross, taken in turn by the cursor kinds.
@cursor(253, "paint_ring", (7, 7))
def _(g): g.circle(7, 7, 3)


@cursor(254, "paint_open_cross", (7, 7))
def _(g): open_cross(g, 2, 4)


# The single cursor (cursor kind 1, and every kind of set 7): a pin-point between four ticks.
@cursor(213, "paint_pin_point", (7, 7))
def _(g):
    g.dot(7, 7)
    for d in (4, 5):
        g.dot(7, 7 - d)
        g.dot(7, 7 + d)
        g.dot(7 - d, 7)
        g.dot(7 + d, 7)


if __name__ == "__main__":
    for cid, (name, hotspot, draw) in sorted(CURSORS.items()):
        g = Glyph()
        draw(g)
        write_png(f"tool_{name}.png", g.pixels())
        print(f"resource 'CURS' {cid} {{ png \"cursors/tool_{name}.png\" hotspot {hotspot[0]} {hotspot[1]} }}")
