#!/usr/bin/env python3
"""Sliding and jumping during the run's countdown, by key and by swipe, frame after frame:
before the run moves its speed is below the minimum, which once gave the slide a length of
0 and its animation a speed of 0 / 0 that read past the end of a clip's keys (seen under the
address sanitizer, which runs this same test in the asan build). The run must then go on."""
import json
import os
import subprocess
import sys
import tempfile

QMX = sys.argv[1]

# Every few frames of the countdown something that slides or jumps.
MOVES = "".join("+%d %s\n" % (1 if i else 0, m)
                for i, m in enumerate(["key down", "swipe right", "key up", "swipe left",
                                       "key down", "key space", "swipe right", "key down"] * 4))
SCRIPT = "@1 wait-state Loadout\n+1 press Run!\n+0 wait-state Game\n" + MOVES + "+120 quit\n"


def main():
    with tempfile.TemporaryDirectory() as d:
        script = os.path.join(d, "slide.txt")
        with open(script, "w") as f:
            f.write(SCRIPT)
        report = os.path.join(d, "report.json")
        data = os.path.join(d, "data")
        r = subprocess.run([QMX, "--headless", "--scene", "Qmx_Runner", "--input", script,
                            "--track-seed", "3", "--data-dir", data, "--report", report],
                           capture_output=True, text=True, timeout=500)
        assert r.returncode == 0, "exit %d\n%s" % (r.returncode, r.stderr[-4000:])
        with open(report) as f:
            rep = json.load(f)
        assert rep["topState"] == "Game", rep
        assert rep["run"]["distance"] > 0, rep


if __name__ == "__main__":
    main()
