"""Cuts a rectangle out of a picture of an X display (xwd's format, 24 or 32 bits per pixel) and
writes it as a PNG.   xwd_to_png.py DUMP.xwd LEFT TOP WIDTH HEIGHT OUT.png"""
import struct
import sys
import zlib


def main():
    dump, left, top, width, height, out = sys.argv[1], *map(int, sys.argv[2:6]), sys.argv[6]
    data = open(dump, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, byte_order, bits_per_pixel, bytes_per_line, colours = fields[0], fields[7], fields[11], fields[12], fields[19]
    if bits_per_pixel not in (24, 32):
        raise SystemExit(f"{dump}: {bits_per_pixel} bits per pixel, not 24 or 32")
    size = bits_per_pixel // 8
    pixels = header_size + colours * 12
    rows = []
    for y in range(top, top + height):
        line = data[pixels + y * bytes_per_line + left * size: pixels + y * bytes_per_line + (left + width) * size]
        if byte_order == 0:  # least significant byte first: blue, green, red (, unused)
            rgb = b"".join(bytes((line[x + 2], line[x + 1], line[x])) for x in range(0, len(line), size))
        else:
            rgb = b"".join(bytes(line[x + size - 3: x + size]) for x in range(0, len(line), size))
        rows.append(b"\0" + rgb)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    image = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(out, "wb") as png:
        png.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", image) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
                  + chunk(b"IEND", b""))


main()
