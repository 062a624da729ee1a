#!/usr/bin/env python3
"""Writes the colour-assist marks as small images for the HUD (content/textures/assist/*.png).

The board and the birds draw the marks in their shaders (content/shaders/include/
assist_marks.glsl); the bird hint panel is a canvas, whose shader draws only boxes, rings and
images, so it shows the same marks as images. The distances below are those of assist_mark():
change both together and rerun this script. Each image is white, its alpha the mark's coverage,
so the panel tints it with the ink that stands off the paint.

Usage: make_assist_marks.py
"""

import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "content", "textures", "assist"))

SIZE = 64          # pixels each way
MARK_RADIUS = 0.8  # the mark's r as a share of the image's half side


def circle(x, y, r):
    return math.hypot(x, y) - r


def rounded_box(x, y, hx, hy, r):
    r = max(0.0, min(r, hx, hy))
    qx, qy = abs(x) - (hx - r), abs(y) - (hy - r)
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r


def ring(x, y, r, w):
    return abs(math.hypot(x, y) - (r - 0.5 * w)) - 0.5 * w


def triangle(x, y, r):
    c = 0.8660254
    return max(-y, c * x + 0.5 * y, -c * x + 0.5 * y) - 0.5 * r


MARKS = {
    "Dot": lambda x, y, r: circle(x, y, 0.78 * r),
    "Triangle": lambda x, y, r: triangle(x, y + 0.12 * r, 1.18 * r),
    "Plus": lambda x, y, r: min(rounded_box(x, y, r, 0.3 * r, 0.05 * r),
                                rounded_box(x, y, 0.3 * r, r, 0.05 * r)),
    "Ring": lambda x, y, r: ring(x, y, 0.92 * r, 0.36 * r),
    "Square": lambda x, y, r: rounded_box(x, y, 0.7 * r, 0.7 * r, 0.08 * r),
}


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = b"".join(b"\0" + bytes(row) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    os.makedirs(OUT, exist_ok=True)
    pixel = 2.0 / SIZE  # one pixel in the units of the distances (the half side is 1)
    for name, mark in MARKS.items():
        rows = []
        for j in range(SIZE):
            row = []
            y = 1.0 - (j + 0.5) * pixel  # image rows run top down, the mark's y up
            for i in range(SIZE):
                x = (i + 0.5) * pixel - 1.0
                d = mark(x, y, MARK_RADIUS)
                alpha = min(1.0, max(0.0, 0.5 - d / pixel))  # a one-pixel edge, as the shaders
                row += [255, 255, 255, int(round(alpha * 255))]
            rows.append(row)
        with open(os.path.join(OUT, name + ".png"), "wb") as f:
            f.write(png(SIZE, SIZE, rows))
        print("wrote content/textures/assist/%s.png" % name)


if __name__ == "__main__":
    main()
