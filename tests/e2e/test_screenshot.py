#!/usr/bin/env python3
"""Screenshot smoke test: the showcase scene drawn in a real window under Xvfb.

Runs `qmx --scene Showcase --frames 90 --screenshot FILE` and checks the PNG coarsely: the
window's size, a varied picture, the fog colour towards the horizon, the sprite's colours,
the overlay title and the blinking material."""
import math
import os
import re
import shutil
import sys
import tempfile

import shots

WIDTH, HEIGHT = 960, 540


def hex_colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def near(a, b, tolerance):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def shoot(qmx, tmp, scene, frames):
    shot = os.path.join(tmp, f"{scene}-{frames}.png")
    args = ["--scene", scene, "--frames", str(frames), "--window", f"{WIDTH}x{HEIGHT}",
            "--data-dir", os.path.join(tmp, "data")]
    rows, elapsed = shots.shoot(qmx, shot, args)
    assert (len(rows[0]), len(rows)) == (WIDTH, HEIGHT), f"{scene}: screenshot is {len(rows[0])}x{len(rows)}"
    # Frames are paced at 30 per second in a window: never faster (slower is the machine's).
    assert elapsed >= frames / 30 - 0.1, f"{frames} frames took only {elapsed:.2f} s"
    return rows


def project(x, y, z, radius):
    """Screen box of a sphere in the showcase's main camera (templates/showcase/ShowcaseWorld.json:
    at (0, 3, -5), pitched down 11 degrees, 60 degrees high, the world bent by 0.01 x 0.1 x d^2)."""
    pitch, tan_half = math.radians(11), math.tan(math.radians(30))
    dx, dy, dz = x, y - 3.0, z + 5.0
    ahead = -dy * math.sin(pitch) + dz * math.cos(pitch)
    up = dy * math.cos(pitch) + dz * math.sin(pitch) - 0.001 * ahead * ahead
    px = (dx / (ahead * tan_half * WIDTH / HEIGHT) + 1) / 2 * WIDTH
    py = (1 - up / (ahead * tan_half)) / 2 * HEIGHT
    r = radius / (ahead * tan_half) * HEIGHT / 2 * 0.6
    return (int(px - r), int(py - r), int(px + r) + 1, int(py + r) + 1)


def brightness(rows, box):
    x0, y0, x1, y1 = box
    values = [sum(rows[y][x]) / 3 for y in range(y0, y1) for x in range(x0, x1)]
    return sum(values) / len(values)


def count(rows, box, test):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if test(rows[y][x]))


def main():
    qmx = os.path.abspath(sys.argv[1])
    if shutil.which("xvfb-run") is None:
        print("SKIP: xvfb-run is missing (scripts/install-deps installs xvfb)")
        return 0
    world_file = os.path.join(os.path.dirname(qmx), "data", "templates", "showcase", "ShowcaseWorld.json")
    with open(world_file) as f:
        world = f.read()
    fog = hex_colour(re.search(r'"fogColor":\s*"(#[0-9a-fA-F]{6})"', world).group(1))
    teal = (0x19, 0xC3, 0xC8)  # the dinosaur sprite's body (content/showcase/dino.txt)

    with tempfile.TemporaryDirectory() as tmp:
        day = shoot(qmx, tmp, "Showcase", 90)
        night = shoot(qmx, tmp, "ShowcaseNight", 90)
    width, height = WIDTH, HEIGHT
    whole = (0, 0, width, height)

    colours = len({p for row in day for p in row})
    assert colours > 500, f"the picture is nearly blank ({colours} colours)"

    # The ground fades into the fog towards the horizon: up a column of the screen, from the
    # near ground to the horizon, the colour passes through mixes of the two (the sky is the
    # fog colour too, so only the mixes prove that there is fog). Props hide some columns.
    def fog_mixes(x):
        column = [day[y][x] for y in range(height - 1, -1, -1)]
        ground = column[2]
        if near(ground, fog, 30):
            return 0
        return sum(1 for p in column
                   if any(near(p, tuple(g + (f - g) * t / 10 for g, f in zip(ground, fog)), 10)
                          for t in range(3, 8)))

    mixes = max(fog_mixes(x) for x in range(0, width, 48))
    assert mixes >= 5, f"no fog gradient from the ground into the fog {fog} ({mixes} pixels)"
    horizon = max(sum(near(p, fog, 12) for p in day[y]) / width for y in range(height // 4, height * 3 // 4))
    assert horizon > 0.3, f"no fog colour towards the horizon (best row share {horizon:.2f})"

    # The sprite is drawn with its own colours, unlit (it stands too near for fog).
    sprite = count(day, whole, lambda p: near(p, teal, 6))
    assert sprite > 500, f"the dinosaur sprite is missing ({sprite} teal pixels)"

    # The overlay title: white pixel-font text on a dark panel in the top-left corner.
    title_box = (20, 20, 680, 72)
    white = count(day, title_box, lambda p: min(p) >= 245)
    dark = count(day, title_box, lambda p: sum(p) < 300)
    assert white > 1500 and dark > 5000, f"no title (white {white}, dark {dark})"

    # TrueType text (the UI toolkit's canvas, scaled from 1280x720 to 0.75): white glyphs with
    # anti-aliased edges under the title, at (16, 75) to (540, 108).
    text_box = (16, 76, 540, 108)
    text_white = count(day, text_box, lambda p: min(p) >= 235)
    text_edges = count(day, text_box, lambda p: 150 <= min(p) < 225 and max(p) - min(p) < 60)
    assert text_white > 300 and text_edges > 100, \
        f"no TrueType text (white {text_white}, anti-aliased {text_edges})"

    # Blinking: ShowcaseNight holds "_BlinkingValue" at 1, so the blinking power-up is flashed
    # towards white (dark once inverted) while its twin, the same but not blinking, is not.
    blink_box, twin_box = (project(-0.55, 1.6, 6.0, 0.3), project(0.55, 1.6, 6.0, 0.3))
    blink_light, twin_light = brightness(night, blink_box), brightness(night, twin_box)
    assert twin_light - blink_light > 60, \
        f"the blinking material is not flashed (blinking {blink_light:.0f}, twin {twin_light:.0f})"

    # The colour-curve effect inverts the 3D picture at night, but not the overlay drawn after it.
    checked = inverted = 0
    for y in range(130, height - 60, 4):
        for x in range(0, width * 3 // 4, 4):
            # The power-ups' blink differs between the two scenes.
            if any(b[0] - 12 <= x < b[2] + 12 and b[1] - 12 <= y < b[3] + 12 for b in (blink_box, twin_box)):
                continue
            checked += 1
            inverted += near(night[y][x], tuple(255 - v for v in day[y][x]), 4)
    assert inverted / checked > 0.97, f"the night picture is not the day inverted ({inverted}/{checked})"
    night_white = count(night, (20, 20, 400, 72), lambda p: min(p) >= 245)
    assert night_white > 800, f"the overlay title was inverted too ({night_white} white pixels)"

    # Clip rectangles: the label "CLIPPED CLIPPED" (y 90..118) is cut at x 260 and above y 100.
    def is_white(p):
        return min(p) >= 245

    inside = count(night, (20, 100, 258, 119), is_white)
    beyond = count(night, (262, 88, 400, 120), is_white)
    above = count(night, (20, 88, 258, 99), is_white)
    assert inside > 300 and beyond == 0 and above == 0, \
        f"the clip rectangle does not cut the overlay (inside {inside}, beyond {beyond}, above {above})"

    print(f"ok: {width}x{height}, {colours} colours, {mixes} fog-mix pixels, sprite {sprite} px, "
          f"title {white} px, text {text_white}+{text_edges} px, blink {blink_light:.0f} vs {twin_light:.0f}, night {inverted}/{checked} inverted")
    return 0


if __name__ == "__main__":
    sys.exit(main())
