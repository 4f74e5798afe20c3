#!/usr/bin/env python3
"""Screenshot smoke test of the main menu in a real window under Xvfb, on a desktop
(1280x720) and a portrait phone (390x844): the picture is varied (a shaded sky, not a flat
colour), the Start button's green and the white title are where the layout puts them, and the
exit dialog drawn over the menu darkens it and shows its own buttons."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib


def read_png(path):
    """Returns (width, height, rows of (r, g, b) tuples). 8-bit RGB or RGBA only."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG file"
    pos, idat, width, height, channels = 8, b"", 0, 0, 3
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


def shoot(qmx, tmp, size, frames, script=None):
    shot = os.path.join(tmp, f"menu-{size}-{frames}.png")
    cmd = ["xvfb-run", "-a", "-s", "-screen 0 1920x1080x24", qmx, "--frames", str(frames),
           "--window", size, "--screenshot", shot, "--data-dir", os.path.join(tmp, "data")]
    if script:
        path = os.path.join(tmp, "script.txt")
        with open(path, "w") as f:
            f.write(script)
        cmd += ["--input", path]
    for attempt in range(3):  # a parallel xvfb-run -a may take the display number first
        run = subprocess.run(cmd, capture_output=True, text=True, timeout=300)
        log = run.stdout + run.stderr
        if "Xvfb failed to start" not in log:
            break
        time.sleep(1)
    assert run.returncode == 0, f"qmx exited with {run.returncode}\n{log}"
    assert "running headless" not in log, f"no window was opened\n{log}"
    assert "[error]" not in log, f"errors while drawing the menu\n{log}"
    width, height, rows = read_png(shot)
    w, h = (int(v) for v in size.split("x"))
    assert (width, height) == (w, h), f"screenshot is {width}x{height}, window {size}"
    return rows


def share(rows, box, test):
    x0, y0, x1, y1 = box
    pixels = [rows[y][x] for y in range(y0, y1) for x in range(x0, x1)]
    return sum(1 for p in pixels if test(p)) / max(1, len(pixels))


def green(p):  # the Start button (#43b047) and its shading
    return p[1] > 140 and p[1] > p[0] + 50 and p[1] > p[2] + 50


def white(p):
    return min(p) > 225


def main():
    qmx = os.path.abspath(sys.argv[1])
    if shutil.which("xvfb-run") is None:
        print("SKIP: xvfb-run is missing (scripts/install-deps installs xvfb)")
        return 0
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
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
