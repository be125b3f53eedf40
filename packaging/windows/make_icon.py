#!/usr/bin/env python3
"""Draws the programs' icon, an arrow into a tray on a blue tile, as PNG files of the sizes an
icon file holds, for icotool to pack:  make_icon.py DIR  writes DIR/icon-16.png ... icon-256.png."""
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 256)
SAMPLES = 4  # per axis and pixel, for smooth edges
TILE = (0x1F, 0x5F, 0xA8)
MARK = (0xFF, 0xFF, 0xFF)


def in_tile(x, y):
    """A square with rounded corners, in coordinates from 0 to 1."""
    r, lo, hi = 0.18, 0.04, 0.96
    cx = min(max(x, lo + r), hi - r)
    cy = min(max(y, lo + r), hi - r)
    return lo <= x <= hi and lo <= y <= hi and (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def in_mark(x, y):
    shaft = 0.43 <= x <= 0.57 and 0.16 <= y <= 0.50
    head = 0.42 <= y <= 0.66 and abs(x - 0.5) <= (0.66 - y) * 1.1
    tray = (0.20 <= x <= 0.80 and 0.74 <= y <= 0.82) or (
        0.74 - 0.12 <= y <= 0.82 and (0.20 <= x <= 0.28 or 0.72 <= x <= 0.80))
    return shaft or head or tray


def pixel(px, py, size):
    tile = mark = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = (px + (sx + 0.5) / SAMPLES) / size
            y = (py + (sy + 0.5) / SAMPLES) / size
            if in_tile(x, y):
                tile += 1
                mark += in_mark(x, y)
    n = SAMPLES * SAMPLES
    if not tile:
        return (0, 0, 0, 0)
    colour = tuple(round((t * (tile - mark) + m * mark) / tile) for t, m in zip(TILE, MARK))
    return colour + (round(255 * tile / n),)


def png(size):
    rows = b"".join(b"\0" + bytes(c for px in range(size) for c in pixel(px, py, size)) for py in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


for size in SIZES:
    with open(f"{sys.argv[1]}/icon-{size}.png", "wb") as out:
        out.write(png(size))
