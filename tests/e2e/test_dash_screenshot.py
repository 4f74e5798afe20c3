#!/usr/bin/env python3
"""Screenshot smoke test of the jump-and-duck mode in a real window under Xvfb, on a desktop
(1280x720) and a portrait phone (390x844), a second and a half into a run: a light sky over
most of the picture, the ground line across the whole width, and the dark hero standing on it
near the left edge, as big as a phone held upright allows (the view comes closer on a narrow
screen), and the score's digits inside the screen's margins above it."""
import os
import shutil
import sys
import tempfile

import shots


def dark(p):
    return max(p) < 130


def light(p):
    return min(p) > 225


def check(qmx, tmp, size):
    w, h = (int(v) for v in size.split("x"))
    shot = os.path.join(tmp, f"dash-{size}.png")
    rows, _ = shots.shoot(qmx, shot, ["--scene", "Qmx_Game", "--frames", "45", "--window", size,
                                      "--data-dir", os.path.join(tmp, "data")], "the run")
    assert (len(rows[0]), len(rows)) == (w, h), f"screenshot is {len(rows[0])}x{len(rows)}"
    problems = []
    sky = sum(1 for r in rows for p in r if light(p)) / (w * h)
    if sky < 0.7:
        problems.append(f"{size}: only {sky:.0%} of the picture is light sky")
    across = [y for y in range(h) if sum(1 for p in rows[y] if dark(p)) > 0.97 * w]
    ground = [y for y in across if y >= h // 3]
    if not ground:
        problems.append(f"{size}: no dark ground line runs across the picture")
        return problems
    line = ground[0]
    # The hero stands at x = -6 of a field 16.4 to 17.8 wide: between 5% and 20% from the
    # left, with its feet on the line.
    hero = [(x, y) for y in range(max(0, line - h // 6), line - 1)
            for x in range(w // 20, w // 5) if dark(rows[y][x])]
    # The field is fitted to the width, so the hero's size goes with the width squared (dust
    # puffs and pebbles stay far below this).
    if len(hero) < 0.002 * w * w:
        problems.append(f"{size}: no hero near the left edge ({len(hero)} dark pixels)")
    elif max(y for _, y in hero) < line - 1 - h // 40:
        problems.append(f"{size}: the hero's feet are not on the ground line at y {line}")
    elif h > w and line - min(y for _, y in hero) < 0.19 * w:
        # Fitted to a 16-unit field the hero was 12% of a phone's width tall, to a 12-unit one
        # 17%: too small to read held upright.
        problems.append(f"{size}: the hero is {line - min(y for _, y in hero)} px tall")
    # The score: dark digits between the field's top edge (a phone's frame bar) and the hero.
    top = max([y for y in across if y < line - h // 6], default=-1) + 2
    ink = [x for y in range(top, line - h // 6) for x in range(w) if dark(rows[y][x])]
    margin = 0.02 * w
    if len(ink) < 0.001 * w * w:
        problems.append(f"{size}: no score above the hero ({len(ink)} dark pixels)")
    elif min(ink) < margin or max(ink) > w - margin:
        problems.append(f"{size}: the score runs from x {min(ink)} to {max(ink)}, outside the margins")
    return problems


def main():
    qmx = os.path.abspath(sys.argv[1])
    if shutil.which("xvfb-run") is None:
        print("xvfb-run is not installed")
        return 1
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        for size in ("1280x720", "390x844"):
            problems += check(qmx, tmp, size)
    for p in problems:
        print("FAIL:", p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
