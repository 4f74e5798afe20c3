#!/usr/bin/env python3
"""Screenshot smoke test of the main menu in a real window under Xvfb, on a desktop
(1280x720) and a portrait phone (390x844): the picture is varied (a shaded sky, not a flat
colour), the Start button's green and the white title are where the layout puts them, the run's
own bright green hero (rendered from its model) stands on the ground at the left, and the exit
dialog drawn over the menu darkens it and shows its own buttons."""
import os
import shutil
import sys
import tempfile

import shots


def shoot(qmx, tmp, size, frames, script=None):
    shot = os.path.join(tmp, f"menu-{size}-{frames}.png")
    args = ["--frames", str(frames), "--window", size, "--data-dir", os.path.join(tmp, "data")]
    if script:
        path = os.path.join(tmp, "script.txt")
        with open(path, "w") as f:
            f.write(script)
        args += ["--input", path]
    rows, _ = shots.shoot(qmx, shot, args, "the menu")
    w, h = (int(v) for v in size.split("x"))
    assert (len(rows[0]), len(rows)) == (w, h), f"screenshot is {len(rows[0])}x{len(rows)}, window {size}"
    return rows


def share(rows, box, test):
    x0, y0, x1, y1 = box
    pixels = [rows[y][x] for y in range(y0, y1) for x in range(x0, x1)]
    return sum(1 for p in pixels if test(p)) / max(1, len(pixels))


def green(p):  # the Start button (#43b047) and its shading
    return p[1] > 140 and p[1] > p[0] + 50 and p[1] > p[2] + 50


def hero_green(p):  # Redmond (#2fa83c) lit or shaded, as the run draws it
    return p[1] > 120 and p[1] > p[0] + 50 and p[1] > p[2] + 50


def white(p):
    return min(p) > 225


def main():
    qmx = os.path.abspath(sys.argv[1])
    if shutil.which("xvfb-run") is None:
        print("SKIP: xvfb-run is missing (scripts/install-deps installs xvfb)")
        return 0
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        # A fresh install shows the terms notice over the menu first: accept it once.
        shoot(qmx, tmp, "1280x720", 20, script="@3 press Accept\n")
        for size in ("1280x720", "390x844"):
            w, h = (int(v) for v in size.split("x"))
            rows = shoot(qmx, tmp, size, 30)
            colours = len({p for row in rows for p in row})
            if colours < 200:
                failures.append(f"{size}: only {colours} colours: the menu looks flat")
            # The sky is shaded: its top and the horizon differ clearly.
            top, low = rows[2][w // 2], rows[int(h * 0.8)][4]
            if sum(abs(a - b) for a, b in zip(top, low)) < 60:
                failures.append(f"{size}: the sky is one flat colour ({top} / {low})")
            # The buttons' column sits around the middle: the green Start button above the
            # middle of the screen, the white title in the top fifth.
            if share(rows, (w // 3, int(h * 0.3), 2 * w // 3, int(h * 0.55)), green) < 0.05:
                failures.append(f"{size}: no green Start button in the middle of the screen")
            if share(rows, (0, 0, w, int(h * 0.2)), white) < 0.02:
                failures.append(f"{size}: no white title at the top")
            if share(rows, (0, int(h * 0.62), int(w * 0.35), int(h * 0.88)), hero_green) < 0.05:
                failures.append(f"{size}: the run's green hero is not on the ground at the left")
            # The back key opens the exit dialog over the menu: darker, with its own buttons.
            shot = shoot(qmx, tmp, size, 30, script="@5 key escape\n")
            cream = lambda p: p[0] > 235 and p[1] > 230 and 200 < p[2] < 240  # the dialog (#fdf6e3)
            # Between its title and its buttons the dialog is plain cream.
            if share(shot, (w // 2 - 40, h // 2 + 5, w // 2 + 40, h // 2 + 25), cream) < 0.8:
                failures.append(f"{size}: no exit dialog in the middle of the screen")
            mean = lambda r: sum(sum(p) for row in r[::7] for p in row[::7]) / max(1, sum(len(row[::7]) for row in r[::7]))
            if mean(shot) >= mean(rows) - 10:
                failures.append(f"{size}: the exit dialog does not darken the menu")
            print(f"{size}: {colours} colours")
    for f in failures:
        print("FAIL:", f)
    if failures:
        print(f"{len(failures)} failed")
        return 1
    print("menu screenshots: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
