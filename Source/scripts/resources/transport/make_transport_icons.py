#!/usr/bin/env python3
"""Draws the Scripts palette's recording and playback button pictures, 14 by 14: each button's
glyph (a dot for recording, a triangle for playing, a bar and triangle for stepping, two bars for
pausing and a square for stopping) in black while its state is off and in colour while it is on,
each with a one-pixel white outline on a clear ground.

Run it from this folder to write the PNGs again; ScriptsPalette.rdef names each picture by number.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "Resources", "cursors"))
import make_tool_cursors as mc  # noqa: E402

mc.SIZE = 14
BLACK = b"\x00\x00\x00\xff"
RED = b"\xd0\x10\x10\xff"
GREEN = b"\x10\x90\x10\xff"


def record(g):
    for y in range(14):
        for x in range(14):
            if (x - 6.5) ** 2 + (y - 6.5) ** 2 <= 16:
                g.dot(x, y)


def triangle(g, left):
    for x in range(left, left + 7):
        half = (left + 7 - x) * 5 // 7
        g.line(x, 7 - half, x, 6 + half)


def play(g):
    triangle(g, 4)


def step(g):
    g.line(3, 2, 3, 11)
    g.line(4, 2, 4, 11)
    triangle(g, 6)


def pause(g):
    for x in (4, 5, 8, 9):
        g.line(x, 2, x, 11)


def stop(g):
    for y in range(3, 11):
        g.line(3, y, 10, y)


def pixels(g, ink):
    rows = []
    for y in range(mc.SIZE):
        row = bytearray()
        for x in range(mc.SIZE):
            if g.ink[y][x]:
                row += ink
            elif any(g.ink[y + j][x + i] for j in (-1, 0, 1) for i in (-1, 0, 1)
                     if 0 <= x + i < mc.SIZE and 0 <= y + j < mc.SIZE):
                row += b"\xff\xff\xff\xff"
            else:
                row += b"\x00\x00\x00\x00"
        rows.append(bytes(row))
    return rows


# picture id: (file name, drawing, ink)
PICTURES = {
    1170: ("script_record_off", record, BLACK),
    1171: ("script_record_on", record, RED),
    1172: ("script_play_off", play, BLACK),
    1173: ("script_play_on", play, GREEN),
    1174: ("script_step_off", step, BLACK),
    1175: ("script_step_on", step, GREEN),
    1176: ("script_pause_off", pause, BLACK),
    1177: ("script_pause_on", pause, GREEN),
    1178: ("script_stop", stop, BLACK),
}

if __name__ == "__main__":
    for number, (name, draw, ink) in sorted(PICTURES.items()):
        g = mc.Glyph()
        draw(g)
        mc.write_png(f"{name}.png", pixels(g, ink))
        print(f"resource 'J3PC' {number} {{ png \"transport/{name}.png\" }}")
