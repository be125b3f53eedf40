"""Writes each 24-bit BMP of a directory as a PNG of the same name into another directory.
   bmp_to_png.py FROM_DIRECTORY TO_DIRECTORY"""
import pathlib
import struct
import sys
import zlib


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\0" + row for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def convert(bmp):
    data = bmp.read_bytes()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    if bits != 24:
        raise SystemExit(f"{bmp}: {bits} bits per pixel, not 24")
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(abs(height)):
        source = y if height < 0 else abs(height) - 1 - y
        row = data[offset + source * stride: offset + source * stride + width * 3]
        rows.append(b"".join(row[x:x + 3][::-1] for x in range(0, len(row), 3)))
    return png(width, abs(height), rows)


def main():
    source, target = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    bmps = sorted(source.glob("*.bmp"))
    if not bmps:
        raise SystemExit(f"no pictures in {source}")
    for bmp in bmps:
        (target / (bmp.stem + ".png")).write_bytes(convert(bmp))


main()
