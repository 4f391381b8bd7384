#!/usr/bin/env python3
"""Draws the program's icon as PNG files of the hicolor sizes (run it here after a change).

The icon: a dark rounded square with an amber amplifier knob whose pointer
stands at two o'clock. Each pixel is sampled 4x4 times for smooth edges.
"""

import math
import struct
import zlib

BACKGROUND = (31, 36, 48)
KNOB = (240, 160, 48)
POINTER = (31, 36, 48)
SIZES = {"32x32.png": 32, "128x128.png": 128, "128x128@2x.png": 256}
SAMPLES = 4


def colour_at(x, y):
    """The colour at a point of the unit square, or None outside the icon."""
    corner = 0.18
    cx, cy = min(max(x, corner), 1 - corner), min(max(y, corner), 1 - corner)
    if math.hypot(x - cx, y - cy) > corner:
        return None
    dx, dy = x - 0.5, y - 0.5
    if math.hypot(dx, dy) > 0.33:
        return BACKGROUND
    angle = math.radians(-30)
    along = dx * math.sin(angle + math.pi / 2) + dy * -math.cos(angle + math.pi / 2)
    across = dx * math.cos(angle + math.pi / 2) + dy * math.sin(angle + math.pi / 2)
    if 0.05 < along < 0.3 and abs(across) < 0.035:
        return POINTER
    return KNOB


def pixel(column, row, size):
    total, covered = [0, 0, 0], 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            colour = colour_at((column + (sx + 0.5) / SAMPLES) / size, (row + (sy + 0.5) / SAMPLES) / size)
            if colour is not None:
                covered += 1
                total = [t + c for t, c in zip(total, colour)]
    if covered == 0:
        return bytes(4)
    return bytes([round(t / covered) for t in total] + [round(255 * covered / SAMPLES**2)])


def png(size):
    rows = b"".join(b"\0" + b"".join(pixel(c, r, size) for c in range(size)) for r in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    for name, size in SIZES.items():
        with open(name, "wb") as file:
            file.write(png(size))
