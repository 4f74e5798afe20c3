#!/usr/bin/env python3
"""Writes the jump-and-duck mode's pixel-art recipes (content/dash/sprites/*.json). Hand-drawn
pictures are inline below as rows of characters; the ground, clouds, wind streaks and moon
phases are computed. (The mode's sounds are hand-written recipes in content/dash/sounds.) Run it again
after an edit:
    python3 tools/dash_content.py
"""
import json
import math
import os
import random
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "dash")

# Drawn dark on the light day sky; the night inverts the screen, so dark things turn light.
# "k" is the day sky itself: the moon's dark side, which must hide the stars behind it.
PALETTE = {"#": "#535353", "k": "#f7f7f7", "l": "#c8c8c8", "m": "#2a2a2a", "o": "#9a9a9a",
           "s": "#383838"}

HERO_TOP = [
    "..........########..",
    ".........##.#######.",
    ".........##########.",
    ".........##########.",
    ".........##########.",
    ".........#####......",
    ".........########...",
    "#.......#####.......",
    "#......#######......",
    "##....#########.....",
    "###..##########.#...",
    "###############.....",
    ".##############.....",
    "..#############.....",
    "...###########......",
    "....#########.......",
    ".....#######........",
]
HERO_HIT_TOP = [
    "..........########..",
    ".........#.#.######.",
    ".........##.#######.",
    ".........#.#.######.",
    ".........##########.",
    ".........####.......",
    ".........#####......",
    "#.......######......",
] + HERO_TOP[8:]
LEGS_STAND = [".....###..##........", ".....##....#........", ".....#.....#........",
              ".....##....##.......", "...................."]
LEGS_RUN1 = [".....###..##........", ".....##....##.......", ".....#..............",
             ".....##.............", "...................."]
LEGS_RUN2 = [".....###..##........", ".....#.....#........", "...........#........",
             "...........##.......", "...................."]

DUCK_TOP = [
    "..................########",
    "#.......#########.#.######",
    "###..##############.######",
    "##########################",
    ".#######################..",
    "..##################.####.",
    "...###############........",
    "....############..........",
]
DUCK_LEGS1 = [".....####..####...........", ".....##.....#.............",
              ".....#......##............", "......#..................."]
DUCK_LEGS2 = [".....####..####...........", ".....#.....##..............",
              ".....##.....#.............", "............#............."]

CACTUS_SMALL = [
    "....##....",
    "...####...",
    "...####...",
    "...####.#.",
    "#..####.##",
    "##.####.##",
    "##.####.##",
    "##.####.##",
    "##.######.",
    "##.#####..",
    ".######...",
    "..#####...",
] + ["...####..."] * 8

CACTUS_BIG = [
    "......###......",
    ".....#####.....",
    ".....#####.....",
    ".....#####.....",
    ".....#####..##.",
    ".##..#####..###",
    "###..#####..###",
    "###..#####..###",
    "###..#####..###",
    "###..#####..###",
    "###..#####..###",
    "###..#########.",
    "###..########..",
    "###..#####.....",
    ".#########.....",
    "..########.....",
] + [".....#####....."] * 12

BIRD_UP = [
    "......##..............",
    "......###.............",
    "......####............",
    "......#####...........",
    "....#.######..........",
    "...##.#######.........",
    "..###.########........",
    ".#################....",
    "######################",
    "......##############..",
    ".......############...",
    "........###...........",
    "......................",
    "......................",
    "......................",
    "......................",
]
BIRD_DOWN = ["......................"] * 4 + [
    "....#.................",
    "...##.................",
    "..###.................",
    ".#################....",
    "######################",
    "......##############..",
    ".......############...",
    "........#######.......",
    "........######........",
    "........#####.........",
    "........####..........",
    "........###...........",
]

DIGITS = {
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "3": ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    "6": [".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    "9": [".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."],
}
HI = ["#...#.###", "#...#..#.", "#...#..#.", "#####..#.", "#...#..#.", "#...#..#.",
      "#...#.###"]

STAR_FRAMES = {
    "star_big": ["..s..", "..s..", "sssss", "..s..", "..s.."],
    "star_mid": [".....", "..s..", ".sss.", "..s..", "....."],
    "star_small": [".....", ".....", "..s..", ".....", "....."],
}


def ground_tile(seed):
    rng = random.Random(seed)
    w, h = 288, 16
    rows = [["."] * w for _ in range(h)]
    for x in range(w):
        rows[3][x] = "#"
    # Bumps on the line and pebbles below it.
    x = rng.randrange(4, 20)
    while x < w - 6:
        length = rng.randrange(3, 7)
        for i in range(length):
            rows[2][x + i] = "#"
        x += length + rng.randrange(10, 30)
    for _ in range(60):
        px, py = rng.randrange(0, w - 2), rng.randrange(6, h - 1)
        rows[py][px] = "#"
        if rng.random() < 0.5:
            rows[py][px + 1] = "#"
    return ["".join(r) for r in rows]


def cloud():
    w, h = 46, 14
    blobs = [(12, 8, 6), (22, 6, 7), (32, 8, 6), (18, 10, 5), (28, 10, 5), (38, 10, 4)]

    def inside(x, y):
        return any((x - cx) ** 2 + ((y - cy) * 1.2) ** 2 <= r * r for cx, cy, r in blobs) and y <= 12

    rows = []
    for y in range(h):
        row = ""
        for x in range(w):
            if inside(x, y) and not all(inside(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                row += "l"
            else:
                row += "."
        rows.append(row)
    return rows


def moon(phase, size=20):
    """phase in [0, 1): 0 new, 0.25 first quarter, 0.5 full, 0.75 last quarter."""
    r = size / 2 - 1
    c = (size - 1) / 2
    rows = []
    for y in range(size):
        row = ""
        for x in range(size):
            u, v = (x - c) / r, (y - c) / r
            d = u * u + v * v
            if d > 1.0:
                row += "."
                continue
            half = math.sqrt(max(0.0, 1 - v * v))
            t = math.cos(2 * math.pi * phase) * half
            lit = u > t if phase <= 0.5 else u < -t
            rim = d > 0.72
            row += "m" if lit else ("o" if rim else "k")
        rows.append(row)
    return rows


def wind_streaks(seed):
    """Thin broken lines across the sky. The picture wraps round left to right, so a mesh can
    tile it and scroll it without a seam."""
    rng = random.Random(seed)
    w, h = 256, 24
    rows = [["."] * w for _ in range(h)]
    for y in range(2, h - 2, 4):
        x = rng.randrange(0, w)
        for _ in range(rng.randrange(1, 3)):
            for i in range(rng.randrange(24, 56)):
                if rng.random() > 0.12:  # a few missing pixels make it a wisp, not a rule
                    rows[y + (1 if i % 19 > 16 else 0)][(x + i) % w] = "l"
            x += rng.randrange(90, 130)
    return ["".join(r) for r in rows]


def write_recipe(name, images):
    path = os.path.join(ROOT, "sprites", name + ".json")
    out = {"palette": PALETTE, "images": images}
    with open(path, "w") as f:
        f.write("// Written by tools/dash_content.py: edit the tool, then run it again.\n")
        json.dump(out, f, indent=1)
        f.write("\n")


def main():
    os.makedirs(os.path.join(ROOT, "sprites"), exist_ok=True)
    # Every pose on one 26 x 22 canvas with the feet on the bottom row, so swapping pictures
    # on one renderer keeps the hero on the ground.
    def canvas(rows, w=26, h=22):
        rows = [r.ljust(w, ".") for r in rows]
        return ["." * w] * (h - len(rows)) + rows
    write_recipe("hero", {
        "hero_stand": canvas(HERO_TOP + LEGS_STAND),
        "hero_run1": canvas(HERO_TOP + LEGS_RUN1),
        "hero_run2": canvas(HERO_TOP + LEGS_RUN2),
        "hero_jump": canvas(HERO_TOP + LEGS_STAND),
        "hero_hit": canvas(HERO_HIT_TOP + LEGS_STAND),
        "hero_duck1": canvas(DUCK_TOP + DUCK_LEGS1 + ["." * 26]),
        "hero_duck2": canvas(DUCK_TOP + DUCK_LEGS2 + ["." * 26]),
    })
    group = [a + "." + b + "." + c for a, b, c in zip(CACTUS_SMALL, CACTUS_SMALL, CACTUS_SMALL)]
    write_recipe("obstacles", {
        "cactus_small": CACTUS_SMALL,
        "cactus_big": CACTUS_BIG,
        "cactus_group": group,
        "bird_up": BIRD_UP,
        "bird_down": BIRD_DOWN,
    })
    write_recipe("world", {
        "ground_a": ground_tile(1),
        "ground_b": ground_tile(2),
        "cloud": cloud(),
        "wind": wind_streaks(3),
        # The sky's own colour, to lay behind the score (stars and clouds pass behind it).
        "plate": ["kkkkkkkk"] * 8,
    })
    digits = {"digit_" + k: v for k, v in DIGITS.items()}
    digits["hi"] = HI
    write_recipe("digits", digits)
    sky = {"moon_%d" % i: moon(i / 8) for i in range(8)}
    sky.update(STAR_FRAMES)
    write_recipe("sky", sky)
    return 0


if __name__ == "__main__":
    sys.exit(main())
