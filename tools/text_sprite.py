#!/usr/bin/env python3
"""Turns a text pixel-art recipe into a PNG (python3 stdlib only).

Recipe: lines "X = #rrggbb" or "X = #rrggbbaa" give the palette; every other non-empty line
is a row of pixels, one character each ('.' or ' ' is transparent). Lines starting with '#'
are comments. Usage: text_sprite.py RECIPE.txt OUT.png [SCALE]"""
import struct
import sys
import zlib


def parse(text):
    palette, rows = {}, []
    for line in text.splitlines():
        s = line.rstrip()
        if not s or s.startswith("#"):
            continue
        if len(s) > 4 and s[1:4] == " = ":
            h = s[4:].strip().lstrip("#")
            rgba = [int(h[i:i + 2], 16) for i in range(0, len(h), 2)]
            palette[s[0]] = tuple(rgba + [255] * (4 - len(rgba)))
        else:
            rows.append(s)
    width = max(len(r) for r in rows)
    pixels = [[palette.get(c, (0, 0, 0, 0)) if c not in ". " else (0, 0, 0, 0)
               for c in r.ljust(width, ".")] for r in rows]
    return width, len(rows), pixels


def write_png(path, width, height, pixels):
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in pixels)
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    with open(sys.argv[1]) as f:
        width, height, pixels = parse(f.read())
    scale = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    pixels = [[p for p in row for _ in range(scale)] for row in pixels for _ in range(scale)]
    write_png(sys.argv[2], width * scale, height * scale, pixels)


if __name__ == "__main__":
    main()
