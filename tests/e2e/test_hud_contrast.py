#!/usr/bin/env python3
"""The run's counters, its countdown digit and its hearts read over any sky, on a desktop
(1280x720) and a phone held upright (390x844), in each theme (Day, Dusk, Frost): during the
start countdown of a real run in a window under Xvfb, each light text and heart of the run's display (where the report's `ui` puts its glyphs) against the
pixels right round its glyphs, as a luminance contrast ratio (the WCAG formula). Light text on a
sky leans on what is round the glyphs: over a white cloud or pale haze it has nothing but its
own outline. First the measure is shown on a fixture: white digits with a dark ring pass over a
white cloud; without one they fail there and over a plain blue sky."""
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

import shots
from contrast import luminance, ratio

SIZES = ("1280x720", "390x844")
START = "@1 wait-state Loadout\n+1 press Run!\n+0 wait-state Game\n"
THEMES = ("Day", "Dusk", "Frost")
HEARTS = ("Lives/Heart0", "Lives/Heart1", "Lives/Heart2")
WHITE = (255, 255, 255)  # a heart for a life left
# The countdown's first digit at full size, the counters at zero beside it.
SHOT_AT = 38
TEXTS = ("Score", "Distance", "Coins/Value", "Premium/Value", "Multiplier/Value",
         "Multiplier/Caption", "Countdown")
MIN_RATIO = 4.5  # normal text against its background


def measure(rows, box, fill):
    """(glyph pixel count, contrast of the fill against what lies round the glyphs) for a text
    of colour `fill` drawn in `box` (x0, y0, x1, y1). From every glyph edge a short ray goes
    outwards (a twentieth of the text's height, at least 3 pixels: past the soft edge of a big
    digit) and keeps its darkest pixel; the median of those is the glyphs' surround."""
    h, w = len(rows), len(rows[0])
    x0, y0 = max(0, int(box[0]) - 4), max(0, int(box[1]) - 4)
    x1, y1 = min(w, int(box[2]) + 5), min(h, int(box[3]) + 5)
    glyph = {(x, y) for y in range(y0, y1) for x in range(x0, x1)
             if sum((a - b) ** 2 for a, b in zip(rows[y][x], fill)) < 16 ** 2}
    reach = max(3, int(0.05 * (box[3] - box[1])))
    darkest = []
    for x, y in glyph:
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            if (x + dx, y + dy) in glyph:
                continue
            ray = [luminance(rows[y + k * dy][x + k * dx]) for k in range(1, reach + 1)
                   if 0 <= x + k * dx < w and 0 <= y + k * dy < h
                   and (x + k * dx, y + k * dy) not in glyph]
            if ray:
                darkest.append(min(ray))
    if not darkest:
        return len(glyph), 1.0
    return len(glyph), ratio(luminance(fill), statistics.median(darkest))


def fixture():
    white, cloud, sky, dark = (255, 255, 255), (236, 240, 246), (110, 165, 230), (20, 38, 58)
    # A block "0": a 20-pixel square with a 12-pixel hole.
    digit = {(x, y) for y in range(20, 40) for x in range(30, 50)
             if not (24 <= y < 36 and 34 <= x < 46)}
    for back, ringed, reads in ((cloud, True, True), (sky, True, True), (cloud, False, False),
                                (sky, False, False)):
        rows = [[back] * 80 for _ in range(60)]
        if ringed:  # two pixels of dark round every glyph pixel
            for x, y in digit:
                for dx in range(-2, 3):
                    for dy in range(-2, 3):
                        rows[y + dy][x + dx] = dark
        for x, y in digit:
            rows[y][x] = white
        n, r = measure(rows, (30, 20, 50, 40), white)
        assert n == len(digit), (back, ringed, n)
        assert (r >= MIN_RATIO) == reads, (back, ringed, r)


def fills(qmx):
    """Each run display text's colour, as the shipped screen gives it."""
    path = os.path.join(os.path.dirname(qmx), "data", "templates", "ui", "GameHud.json")
    text = re.sub(r"^\s*//.*$", "", open(path).read(), flags=re.M)
    out = {}

    def walk(e, prefix):
        p = prefix + "/" + e["name"] if prefix else e["name"]
        for c in e.get("components", []):
            if c["type"] == "Text":
                h = c.get("color", "#ffffff").lstrip("#")
                out[p] = tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))
        for child in e.get("children", []):
            walk(child, p)
    walk(json.loads(text), "")
    return out


def main():
    fixture()
    qmx = os.path.abspath(sys.argv[1])
    if shutil.which("xvfb-run") is None:
        print("xvfb-run is not installed")
        return 1
    colour = fills(qmx)
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        script = os.path.join(tmp, "run.txt")
        open(script, "w").write(START + "+%d quit\n" % SHOT_AT)
        for (theme_index, theme), size in [(t, s) for t in enumerate(THEMES) for s in SIZES]:
            where = "%s %s" % (theme, size)
            data = os.path.join(tmp, "%s-%s" % (theme, size))
            os.makedirs(data)
            profile = os.path.join(data, "p.json")
            json.dump({"ftueLevel": 2, "licenceAccepted": True, "themes": list(THEMES),
                       "usedTheme": theme_index}, open(profile, "w"))
            subprocess.run([qmx, "profile", "write", profile, "--data-dir", data], check=True,
                           capture_output=True, timeout=60)
            shot = os.path.join(tmp, "run-%s-%s.png" % (theme, size))
            report = os.path.join(tmp, "report-%s-%s.json" % (theme, size))
            rows, _ = shots.shoot(qmx, shot, ["--scene", "Qmx_Runner", "--window", size,
                                              "--track-seed", "7", "--input", script,
                                              "--data-dir", data, "--report", report])
            rep = json.load(open(report))
            used = rep.get("profile", {}).get("usedTheme", theme_index)
            if used != theme_index:
                problems.append("%s: the run used theme %r" % (where, used))
            all_drawn = rep["ui"]["drawn"]
            drawn = {d["path"]: d for d in all_drawn
                     if d["text"] and d["alpha"] > 0.5 and d["shown"].strip()}
            for heart in HEARTS:
                d = next((d for d in all_drawn if d["path"] == "GameHud/" + heart), None)
                if d is None:
                    problems.append("%s: %s is not drawn" % (where, heart))
                    continue
                n, r = measure(rows, d["bounds"], WHITE)
                print("%s: %-28s %5d heart pixels, contrast %.1f:1 with its surround"
                      % (where, heart, n, r))
                if n < 10:
                    problems.append("%s: no pixels of %s in the picture" % (where, heart))
                elif r < MIN_RATIO:
                    problems.append("%s: %s has %.1f:1 against its surround" % (where, heart, r))
            # Nothing has moved yet, but the run starts at x 1 (it read "x 0" in the countdown).
            shown = drawn.get("GameHud/Multiplier/Value", {}).get("shown")
            if shown != "x 1":
                problems.append("%s: the countdown's multiplier reads %r" % (where, shown))
            for name in TEXTS:
                path = "GameHud/" + name
                if path not in drawn:
                    problems.append("%s: %s is not drawn" % (where, path))
                    continue
                n, r = measure(rows, drawn[path]["bounds"], colour[path])
                print("%s: %-28s %5d glyph pixels, contrast %.1f:1 with its surround"
                      % (where, path, n, r))
                if n < 10:
                    problems.append("%s: no glyphs of %s in the picture" % (where, path))
                elif r < MIN_RATIO:
                    problems.append("%s: %s has %.1f:1 against its surround" % (where, path, r))
    for p in problems:
        print("FAIL:", p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
