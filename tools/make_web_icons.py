#!/usr/bin/env python3
"""Writes the browser build's home-screen icons (web/icons/*.png): a blocky dinosaur on the
menu's evening sky. Plain Python (zlib), no image library. The maskable icon keeps the
dinosaur inside the middle 80% that every launcher shape shows."""
import os
import struct
import zlib

# The menu's dinosaur (shape:dino in src/ui/GameShapes.cpp), facing right.
DINO = [
    "..............#########.", ".............###########", ".............##.########",
    ".............###########", ".............###########", ".............#######....",
    ".............##########.", "#...........#######.....", "#..........#######......",
    "##.......##########.....", "###....############.....", "####..#############.....",
    "##################.#....", ".#################......", "..###############.......",
    "...#############........", "....###########.........", ".....######.###.........",
    ".....####....##.........", ".....###.....##.........", ".....##......##.........",
    ".....###.....###........",
]
W, H = len(DINO[0]), len(DINO)
SKY_TOP = (0x4f, 0x8f, 0xe0)
SKY_BOTTOM = (0xff, 0xd9, 0xa0)
GROUND = (0xd3, 0x9a, 0x52)
DINO_COLOUR = (0x3c, 0x5a, 0x3e)


def png(width, height, rows):
    raw = b"".join(b"\0" + bytes(r) for r in rows)
    def chunk(kind, body):
        c = kind + body
        return struct.pack(">I", len(body)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def icon(size, dino_fraction, rounded):
    radius = size * 0.18 if rounded else 0
    cell = int(size * dino_fraction / W)
    ox = (size - cell * W) // 2
    oy = (size - cell * H) // 2
    ground_y = oy + cell * H
    rows = []
    for y in range(size):
        t = y / (size - 1)
        sky = tuple(int(a + (b - a) * t) for a, b in zip(SKY_TOP, SKY_BOTTOM))
        row = []
        for x in range(size):
            colour = GROUND if y >= ground_y else sky
            gx, gy = (x - ox) // cell, (y - oy) // cell
            if 0 <= gx < W and 0 <= gy < H and x >= ox and y >= oy and DINO[gy][gx] == "#":
                colour = DINO_COLOUR
            alpha = 255
            if radius:
                # Outside the rounded corners: transparent.
                cx = min(max(x + 0.5, radius), size - radius)
                cy = min(max(y + 0.5, radius), size - radius)
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 > radius * radius:
                    alpha = 0
            row += [*colour, alpha]
        rows.append(row)
    return png(size, size, rows)


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web", "icons")
    os.makedirs(out, exist_ok=True)
    for name, size, fraction, rounded in [("icon-192.png", 192, 0.75, True),
                                          ("icon-512.png", 512, 0.75, True),
                                          ("icon-maskable-512.png", 512, 0.6, False),
                                          ("apple-touch-icon.png", 180, 0.75, False)]:
        with open(os.path.join(out, name), "wb") as f:
            f.write(icon(size, fraction, rounded))


if __name__ == "__main__":
    main()
