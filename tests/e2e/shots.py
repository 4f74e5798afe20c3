"""Screenshots for the end-to-end tests: run qmx in a window under Xvfb and read the PNG it
writes (stdlib only)."""
import os
import struct
import subprocess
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


def shoot(qmx, shot, args, what="the picture"):
    """Runs `qmx ARGS --screenshot SHOT` in a window under Xvfb. Returns (rows, seconds)."""
    cmd = ["xvfb-run", "-a", "-s", "-screen 0 1920x1080x24", qmx, *args, "--screenshot", shot]
    # xvfb-run -a can pick a display number that a parallel test takes at the same moment:
    # a server that fails to start is tried again.
    for attempt in range(3):
        start = time.monotonic()
        run = subprocess.run(cmd, capture_output=True, text=True, timeout=300)
        elapsed = time.monotonic() - start
        log = run.stdout + run.stderr
        if "Xvfb failed to start" not in log:
            break
        time.sleep(1)
    assert run.returncode == 0, f"qmx exited with {run.returncode}\n{log}"
    assert "running headless" not in log, f"no window was opened\n{log}"
    assert "[error]" not in log, f"errors while drawing {what}\n{log}"
    assert os.path.exists(shot), f"no screenshot written\n{log}"
    return read_png(shot)[2], elapsed
