#!/usr/bin/env python3
"""Full screen under Xvfb: --fullscreen and F11 (as scripted input) switch the window to the
screen's size and back; the screenshot is always taken at the window's size."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile

SCREEN = (1600, 900)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n" and head[12:16] == b"IHDR", "not a PNG file"
    return struct.unpack(">II", head[16:24])


def shoot(qmx, tmp, name, *args):
    shot = os.path.join(tmp, name + ".png")
    cmd = ["xvfb-run", "-a", "-s", f"-screen 0 {SCREEN[0]}x{SCREEN[1]}x24", qmx, "--scene", "Showcase",
           "--window", "800x450", "--screenshot", shot, "--data-dir", os.path.join(tmp, "data"), *args]
    # xvfb-run -a can pick a display number that a parallel test takes at the same moment:
    # a server that fails to start is tried again.
    for attempt in range(3):
        run = subprocess.run(cmd, capture_output=True, text=True, timeout=300)
        log = run.stdout + run.stderr
        if "Xvfb failed to start" not in log:
            break
    assert run.returncode == 0, f"{name}: qmx exited with {run.returncode}\n{log}"
    assert "running headless" not in log, f"{name}: no window was opened\n{log}"
    assert os.path.exists(shot), f"{name}: no screenshot\n{log}"
    return png_size(shot)


def main():
    qmx = os.path.abspath(sys.argv[1])
    if shutil.which("xvfb-run") is None:
        print("SKIP: xvfb-run is missing (scripts/install-deps installs xvfb)")
        return 0
    with tempfile.TemporaryDirectory() as tmp:
        def script(text):
            path = os.path.join(tmp, "input.txt")
            with open(path, "w") as f:
                f.write(text)
            return path

        cases = [
            ("windowed", ["--frames", "10"], (800, 450)),
            ("--fullscreen", ["--frames", "10", "--fullscreen"], SCREEN),
            ("F11", ["--frames", "20", "--input", script("@5 key f11\n")], SCREEN),
        ]
        for name, args, expected in cases:
            size = shoot(qmx, tmp, name.strip("-"), *args)
            assert size == expected, f"{name}: the last frame is {size}, expected {expected}"
        # F11 again goes back to the window's own size.
        size = shoot(qmx, tmp, "back", "--frames", "30", "--input", script("@5 key f11\n@15 key f11\n"))
        assert size == (800, 450), f"F11 twice: the last frame is {size}, expected 800x450"
    print("ok: windowed, --fullscreen and F11 give the expected frame sizes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
