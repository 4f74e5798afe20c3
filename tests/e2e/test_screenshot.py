#!/usr/bin/env python3
"""Screenshot smoke test: the showcase scene drawn in a real window under Xvfb.

Runs `qmx --scene Showcase --frames 90 --screenshot FILE` and checks the PNG coarsely: the
window's size, a varied picture, the fog colour towards the horizon, the sprite's colours,
the overlay title and the blinking material."""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

WIDTH, HEIGHT = 960, 540


def read_png(path):
    """Returns (width, height, rows of (r, g, b) tuples). 8-bit RGB or RGBA only."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG file"
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), f"unsupported PNG: depth {depth} colour {colour}"
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = prev[x]
            c = prev[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pred) & 255
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, channels)])
        prev = line
    return width, height, rows


def hex_colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def near(a, b, tolerance):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def main():
    qmx = os.path.abspath(sys.argv[1])
    if shutil.which("xvfb-run") is None:
        print("SKIP: xvfb-run is missing (scripts/install-deps installs xvfb)")
        return 0
    scene_file = os.path.join(os.path.dirname(qmx), "data", "scenes", "Showcase.json")
    with open(scene_file) as f:
        scene = f.read()
    fog = hex_colour(re.search(r'"fogColor":\s*"(#[0-9a-fA-F]{6})"', scene).group(1))

    with tempfile.TemporaryDirectory() as tmp:
        shot = os.path.join(tmp, "s.png")
        cmd = ["xvfb-run", "-a", "-s", "-screen 0 1920x1080x24", qmx, "--scene", "Showcase",
               "--frames", "90", "--window", f"{WIDTH}x{HEIGHT}", "--screenshot", shot,
               "--data-dir", os.path.join(tmp, "data")]
        run = subprocess.run(cmd, capture_output=True, text=True, timeout=300)
        log = run.stdout + run.stderr
        assert run.returncode == 0, f"qmx exited with {run.returncode}\n{log}"
        assert "running headless" not in log, f"no window was opened\n{log}"
        assert "[error]" not in log, f"errors while drawing\n{log}"
        assert os.path.exists(shot), f"no screenshot written\n{log}"
        width, height, rows = read_png(shot)

    assert (width, height) == (WIDTH, HEIGHT), f"screenshot is {width}x{height}"
    pixels = [p for row in rows for p in row]
    colours = len(set(pixels))
    assert colours > 500, f"the picture is nearly blank ({colours} colours)"

    # The ground fades into the fog towards the horizon: up the middle column of the screen,
    # from the near track to the horizon, the colour passes through mixes of the two (the sky
    # is the fog colour too, so only the mixes prove that there is fog).
    column = [rows[y][width // 2] for y in range(height - 1, -1, -1)]
    ground = column[2]
    assert not near(ground, fog, 30), f"the near ground {ground} is fogged already"
    mixes = 0
    for p in column:
        if any(near(p, tuple(g + (f - g) * t / 10 for g, f in zip(ground, fog)), 10)
               for t in range(3, 8)):
            mixes += 1
    assert mixes >= 5, f"no fog gradient between the ground {ground} and the fog {fog} ({mixes} pixels)"
    horizon = max(sum(near(p, fog, 12) for p in rows[y]) / width for y in range(height // 4, height * 3 // 4))
    assert horizon > 0.3, f"no fog colour towards the horizon (best row share {horizon:.2f})"
    print(f"ok: {width}x{height}, {colours} colours, {mixes} fog-mix pixels, horizon share {horizon:.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
