#!/usr/bin/env python3
"""Prints a Windows program's version information, as wrestool extracts it (a raw VS_VERSIONINFO
on standard input): "FIXED a.b.c.d a.b.c.d" (file and product version), then "NAME=VALUE" for each
string, so that a test reads back what the resource compiler or makensis wrote.
    wrestool -x --raw --type=16 PROGRAM | version_info.py"""
import struct
import sys


def align(offset):
    return (offset + 3) & ~3


def string_at(data, offset):
    end = offset
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[offset:end].decode("utf-16-le"), end + 2


def block(data, offset):
    """One node: (key, type, value bytes, children), and where the next node starts."""
    length, value_length, kind = struct.unpack_from("<HHH", data, offset)
    key, at = string_at(data, offset + 6)
    at = align(at)
    size = value_length * 2 if kind == 1 else value_length
    value = data[at:at + size]
    at = align(at + size)
    children = []
    while at < offset + length:
        child, at = block(data, at)
        children.append(child)
        at = align(at)
    return (key, kind, value, children), offset + length


def main():
    data = sys.stdin.buffer.read()
    (key, _, fixed, children), _ = block(data, 0)
    if key != "VS_VERSION_INFO":
        sys.exit("no VS_VERSION_INFO")
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
    if signature != 0xFEEF04BD:
        sys.exit("no VS_FIXEDFILEINFO")

    def quad(ms, ls):
        return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"

    print("FIXED", quad(file_ms, file_ls), quad(product_ms, product_ls))
    for name, _, _, tables in children:
        if name != "StringFileInfo":
            continue
        for _, _, _, strings in tables:
            for string_name, _, value, _ in strings:
                print(f"{string_name}={value.decode('utf-16-le').rstrip(chr(0))}")


main()
