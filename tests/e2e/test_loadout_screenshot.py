#!/usr/bin/env python3
"""Screenshot test of the loadout in a real window under Xvfb, on a desktop (1280x720) and a
portrait phone (390x844), for a profile owning Redmond's party hat (written by `qmx profile
write`): the hat worn ("Party Hat" on the screen, its pink above the turning green dinosaur in
the middle of the picture), the green "Run!" along the bottom, the chosen run rule in orange,
and the menu stage's sky and ground behind it all."""
import json
import os
import shutil
import subprocess
import sys
import tempfile

import shots


def share(rows, box, test):
    x0, y0, x1, y1 = box
    pixels = [rows[y][x] for y in range(y0, y1) for x in range(x0, x1)]
    return sum(1 for p in pixels if test(p)) / max(1, len(pixels))


def hat_pink(p):  # the party hat (#e64980) in its light and shade
    return p[0] > 150 and p[1] < 110 and p[2] > 70 and p[0] > p[2] + 40


def dino_green(p):  # Redmond (#2fa83c) lit or in shadow
    return p[1] > 100 and p[1] > p[0] + 30 and p[1] > p[2] + 30 and p[0] < 140


def run_green(p):  # the "Run!" button (#43b047)
    return p[1] > 140 and p[1] > p[0] + 60 and p[1] > p[2] + 60


def orange(p):  # the chosen rule (#f08a24)
    return p[0] > 200 and 100 < p[1] < 170 and p[2] < 80


# Per window: where the dinosaur stands, where "Run!" is, where the rules are.
LAYOUT = {
    "1280x720": {"dino": (500, 170, 780, 520), "run": (500, 540, 780, 600),
                 "rules": (990, 105, 1220, 140)},
    "390x844": {"dino": (90, 130, 300, 480), "run": (80, 700, 310, 750),
                "rules": (30, 520, 90, 543)},
}


def main():
    qmx = os.path.abspath(sys.argv[1])
    if shutil.which("xvfb-run") is None:
        print("SKIP: xvfb-run is missing (scripts/install-deps installs xvfb)")
        return 0
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        for size, boxes in LAYOUT.items():
            data = os.path.join(tmp, "data-" + size)
            os.makedirs(data)
            fixture = os.path.join(tmp, "fixture.json")
            with open(fixture, "w") as f:
                json.dump({"characterAccessories": ["Redmond:Party Hat"]}, f)
            subprocess.run([qmx, "profile", "write", fixture, "--data-dir", data], check=True,
                           capture_output=True, timeout=60)
            script = os.path.join(tmp, "script.txt")
            with open(script, "w") as f:
                f.write("@2 wait-state Loadout\n+10 press AccessoryNext\n+60 quit\n")
            shot = os.path.join(tmp, "loadout-%s.png" % size)
            report = os.path.join(tmp, "report-%s.json" % size)
            rows, _ = shots.shoot(qmx, shot, ["--scene", "Qmx_Runner", "--window", size,
                                              "--data-dir", data, "--input", script,
                                              "--report", report], "the loadout")
            w, h = (int(v) for v in size.split("x"))
            if (len(rows[0]), len(rows)) != (w, h):
                failures.append(f"{size}: screenshot is {len(rows[0])}x{len(rows)}")
                continue
            shown = json.load(open(report)).get("loadout", {})
            if shown.get("accessory") != "Party Hat" or shown.get("character") != "Redmond":
                failures.append(f"{size}: the loadout shows {shown}")
            pink = share(rows, boxes["dino"], hat_pink)
            body = share(rows, boxes["dino"], dino_green)
            if pink < 0.002:
                failures.append(f"{size}: no party hat on the dinosaur ({pink:.4f} pink)")
            if body < 0.05:
                failures.append(f"{size}: no dinosaur in the middle ({body:.4f} green)")
            if share(rows, boxes["run"], run_green) < 0.4:
                failures.append(f"{size}: no green Run! button where the layout puts it")
            if share(rows, boxes["rules"], orange) < 0.4:
                failures.append(f"{size}: the chosen run rule does not stand out")
            colours = len({p for row in rows for p in row})
            if colours < 300:
                failures.append(f"{size}: only {colours} colours: the stage looks flat")
    for f in failures:
        print("FAIL:", f)
    if failures:
        return 1
    print("loadout screenshot: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
