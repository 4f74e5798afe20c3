"""Two thousand edited copies of one replay, each resealed with the checksum the game expects,
verified one by one (`--replay FILE --verify`): none crashes or hangs, none plays past the end
step it claims or the longest run kept, and none that verifies says anything other than what
the untouched file says (every field read back is the same). Edits: a bit flipped, a byte set,
four bytes set to a value that often matters (0, -1, 2^31 - 1, -2^31, a float's 1e30 or NaN),
a byte put in or taken out, the file cut short."""
import concurrent.futures
import json
import os
import random
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import replayfile  # noqa: E402

QMX = os.path.abspath(sys.argv[1])
MUTATIONS = 2000
MAX_STEPS = 4 * 60 * 60 * 30  # the longest run a replay is kept for
WALL_LIMIT = 60.0  # seconds for one verification: far above what the longest file can take
WORKERS = 4

PLAY = """@2 wait-state Loadout
+0 press Run!
+0 wait-state Game
+60 tap
+25 swipe down
+30 swipe left
+40 key right
+15 key space
+40 swipe up
+0 wait-state GameOver 200
+5 quit
"""

VALUES = [struct.pack("<i", v) for v in (0, -1, 2**31 - 1, -2**31, 1)] + \
    [struct.pack("<f", v) for v in (1e30, float("nan"), -1.0)]


def reseal(b):
    b = bytearray(b)
    if len(b) >= 4:
        b[-4:] = struct.pack("<I", replayfile.fnv32(b[:-4]))
    return bytes(b)


def mutate(good, rng):
    b = bytearray(good[:-4])
    kind = rng.randrange(6)
    at = rng.randrange(len(b))
    if kind == 0:
        b[at] ^= 1 << rng.randrange(8)
    elif kind == 1:
        b[at] = rng.randrange(256)
    elif kind == 2:
        v = rng.choice(VALUES)
        b[at:at + 4] = v
    elif kind == 3:
        b.insert(at, rng.randrange(256))
    elif kind == 4:
        del b[at]
    else:
        b = b[:at]
    return reseal(bytes(b) + b"\0\0\0\0")


def claims(data):
    """Everything the file says, as read by the tests' own reader."""
    t = replayfile.Replay(data)
    fields = {f: getattr(t, f) for f, _ in replayfile.HEADER}
    fields.update(events=t.events, ghost=t.ghost, origin=t.origin, ticket=t.ticket, build=t.build)
    return fields


def verify(args):
    i, data, folder, profile = args
    path = os.path.join(folder, "m%04d.qrp" % i)
    report = os.path.join(folder, "m%04d.json" % i)
    with open(path, "wb") as f:
        f.write(data)
    start = time.monotonic()
    try:
        r = subprocess.run([QMX, "--headless", "--data-dir", profile, "--replay", path, "--verify",
                            "--report", report], capture_output=True, text=True,
                           errors="replace", timeout=WALL_LIMIT)
    except subprocess.TimeoutExpired:
        return i, None, WALL_LIMIT, None, ""
    rep = None
    if os.path.exists(report):
        with open(report) as f:
            rep = json.load(f)
    return i, r.returncode, time.monotonic() - start, rep, r.stderr


def main():
    with tempfile.TemporaryDirectory() as d:
        data = os.path.join(d, "data")
        script = os.path.join(d, "play.txt")
        with open(script, "w") as f:
            f.write(PLAY)
        r = subprocess.run([QMX, "--headless", "--data-dir", data, "--scene", "Qmx_Runner",
                            "--input", script, "--track-seed", "7"], capture_output=True,
                           text=True, timeout=300)
        assert r.returncode == 0, r.stderr[-2000:]
        good = open(os.path.join(data, "replays", "last.qrp"), "rb").read()
        original = claims(good)
        claimed_steps = original["steps"]

        rng = random.Random(28)
        files = [good] + [mutate(good, rng) for _ in range(MUTATIONS)]
        folder = os.path.join(d, "m")
        os.makedirs(folder)
        failures, codes, slowest = [], {}, 0.0
        with concurrent.futures.ThreadPoolExecutor(WORKERS) as pool:
            jobs = [(i, b, folder, data) for i, b in enumerate(files)]
            for i, code, seconds, rep, stderr in pool.map(verify, jobs):
                codes[code] = codes.get(code, 0) + 1
                slowest = max(slowest, seconds)
                what = "untouched" if i == 0 else "mutation %d" % i
                if code is None:
                    failures.append("%s: still running after %.0f s" % (what, WALL_LIMIT))
                    continue
                if code not in (0, 1, 2):
                    failures.append("%s: exit %d\n%s" % (what, code, stderr[-1500:]))
                    continue
                played = rep and rep.get("replay")
                if played:
                    steps = played["steps"]
                    try:
                        bound = min(claims(files[i])["steps"], MAX_STEPS)
                    except (AssertionError, IndexError, struct.error, UnicodeDecodeError):
                        bound = MAX_STEPS
                    if steps > bound:
                        failures.append("%s: played %d steps, past its bound %d" % (
                            what, steps, bound))
                if code == 0:
                    try:
                        said = claims(files[i])
                    except (AssertionError, IndexError, struct.error, UnicodeDecodeError) as e:
                        failures.append("%s verified but does not read as a replay: %r" % (
                            what, e))
                        continue
                    changed = [k for k in original if said[k] != original[k]]
                    if changed:
                        failures.append("%s verified with %s changed" % (what, ", ".join(changed)))
                elif i == 0:
                    failures.append("the untouched file does not verify:\n" + stderr[-1500:])
        print("%d files: exit codes %s, slowest %.2f s, the run %d steps" % (
            len(files), dict(sorted(codes.items(), key=str)), slowest, claimed_steps))
        for f in failures[:20]:
            print("FAIL", f)
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
