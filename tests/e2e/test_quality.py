#!/usr/bin/env python3
"""The main menu's quality drop-down, used by taps in a window under Xvfb: "Low" draws the
world at half the window's resolution (every source pixel a whole 2x2 block on screen) while
the UI stays sharp; "High" draws it at full resolution. The loadout's stage and dinosaur are
looked at, where no UI is drawn."""
import os
import sys
import tempfile

from shots import shoot

QMX = sys.argv[1]
# Input pixels from the bottom-left of the 1280x720 window: the drop-down, then its entries.
DROPDOWN = (725, 372)
ENTRIES = {"Low": (660, 317), "High": (660, 205)}
# The stage and the dinosaur in the screenshot (rows from the top), clear of every control.
REGION = (280, 186, 960, 514)


def broken_blocks(rows):
    """Aligned 2x2 blocks of the region that are not one colour."""
    x0, y0, x1, y1 = REGION
    count = 0
    for y in range(y0, y1, 2):
        for x in range(x0, x1, 2):
            c = rows[y][x]
            if rows[y][x + 1] != c or rows[y + 1][x] != c or rows[y + 1][x + 1] != c:
                count += 1
    return count


def loadout_at(quality, tmp):
    data = os.path.join(tmp, quality)
    script = os.path.join(tmp, quality + ".txt")
    entry = ENTRIES[quality]
    with open(script, "w") as f:
        f.write(f"@3 press? Accept\n+2 press Settings\n+5 tap {DROPDOWN[0]} {DROPDOWN[1]}\n"
                f"+5 tap {entry[0]} {entry[1]}\n+5 press Close\n+2 press Start\n"
                "+0 wait-state Loadout\n+45 quit\n")
    rows, _ = shoot(QMX, os.path.join(tmp, quality + ".png"),
                    ["--window", "1280x720", "--data-dir", data, "--input", script],
                    f"the loadout at {quality}")
    return rows


def main():
    with tempfile.TemporaryDirectory() as tmp:
        low = broken_blocks(loadout_at("Low", tmp))
        high = broken_blocks(loadout_at("High", tmp))
    print(f"2x2 blocks of more than one colour: Low {low}, High {high}")
    ok = True
    if low > 0:
        print("FAIL: at Low the world is not drawn at half resolution")
        ok = False
    if high < 200:
        print("FAIL: at High the world is not drawn at full resolution")
        ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
