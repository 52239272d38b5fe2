#!/usr/bin/env python3
"""Draws the pictures the palette widgets share: the narrow slider's thumb, a raised grey tab
12 pixels wide and 6 high with a dark outline. Run it from this folder to write the PNGs again;
Palettes.rdef names each picture by number.
"""
import struct
import zlib

OUTLINE = (64, 64, 64, 255)
LIGHT = (255, 255, 255, 255)
FACE = (200, 200, 200, 255)
SHADE = (128, 128, 128, 255)


def write_png(path, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in r) for r in rows)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def thumb(width=12, height=6):
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            if x in (0, width - 1) or y in (0, height - 1):
                row.append(OUTLINE)
            elif y == 1 or x == 1:
                row.append(LIGHT)
            elif y == height - 2 or x == width - 2:
                row.append(SHADE)
            else:
                row.append(FACE)
        rows.append(row)
    return rows


if __name__ == "__main__":
    write_png("narrow_slider_thumb.png", thumb())
