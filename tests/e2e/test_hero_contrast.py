#!/usr/bin/env python3
"""The hero stands out from the track around it, by day, on a desktop (1280x720) and a phone
held upright (390x844): five seconds into a run in a real window under Xvfb, the pixels of the
hero (in the middle lane, in the lower half of the picture) against the track's own colour
there, as a luminance contrast ratio (the WCAG formula: value matters more than hue). First the
measure itself is shown on a fixture: a dark hero passes, a pale one on the same track does not."""
import os
import shutil
import statistics
import sys
import tempfile

import shots
from contrast import luminance, ratio

SIZES = ("1280x720", "390x844")
START = "@3 press? Accept\n+2 press Start\n+0 wait-state Loadout\n+5 press Run!\n+0 wait-state Game\n"
MIN_RATIO = 3.0  # large graphics against their background


def measure(rows):
    """(hero pixel count, contrast ratio of the hero's median luminance to the track's)."""
    h, w = len(rows), len(rows[0])
    m = min(w, h)
    box = [(x, y) for y in range(int(0.4 * h), int(0.9 * h))
           for x in range(w // 2 - int(0.12 * m), w // 2 + int(0.12 * m))]
    counts = {}
    for x, y in box:
        counts[rows[y][x]] = counts.get(rows[y][x], 0) + 1
    track = max(counts, key=counts.get)  # the lane is the largest flat area there
    # Away from the track's colour by more than its contact shadow is: the hero.
    hero = [rows[y][x] for x, y in box
            if sum((a - b) ** 2 for a, b in zip(rows[y][x], track)) > 100 ** 2]
    if not hero:
        return 0, 1.0
    return len(hero), ratio(statistics.median(luminance(p) for p in hero), luminance(track))


def fixture():
    track, dark, pale = (255, 255, 177), (40, 120, 55), (170, 255, 255)
    for hero, stands_out in ((dark, True), (pale, False)):
        rows = [[track] * 200 for _ in range(200)]
        for y in range(110, 170):
            for x in range(85, 115):
                rows[y][x] = hero
        n, r = measure(rows)
        assert n == 60 * 30, (hero, n)
        assert (r >= MIN_RATIO) == stands_out, (hero, r)


def main():
    fixture()
    qmx = os.path.abspath(sys.argv[1])
    if shutil.which("xvfb-run") is None:
        print("xvfb-run is not installed")
        return 1
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        script = os.path.join(tmp, "run.txt")
        open(script, "w").write(START + "+150 quit\n")
        for size in SIZES:
            shot = os.path.join(tmp, "run-%s.png" % size)
            rows, _ = shots.shoot(qmx, shot, ["--window", size, "--track-seed", "7", "--input",
                                              script, "--data-dir", os.path.join(tmp, size)])
            n, r = measure(rows)
            m = min(len(rows), len(rows[0]))
            print("%s: %d hero pixels, contrast %.1f:1 with the track" % (size, n, r))
            if n < 0.02 * m * m:
                problems.append("%s: no hero in the middle lane (%d pixels)" % (size, n))
            elif r < MIN_RATIO:
                problems.append("%s: the hero's contrast with the track is %.1f:1" % (size, r))
    for p in problems:
        print("FAIL:", p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
