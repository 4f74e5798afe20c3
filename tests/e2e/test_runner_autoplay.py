#!/usr/bin/env python3
"""--autoplay plays the lane runner through its gestures: from the main menu it reaches a run
and, over a minute of running on a fixed track seed, dodges, jumps and slides past every
obstacle (all three lives kept, the distance growing, fruit collected). The same run with no
player loses a life, so the bot is what kept it going."""
import json
import os
import subprocess
import sys
import tempfile

QMX = sys.argv[1]


def run_report(extra, frames):
    with tempfile.TemporaryDirectory() as d:
        report = os.path.join(d, "report.json")
        r = subprocess.run([QMX, "--headless", "--frames", str(frames), "--track-seed", "3",
                            "--data-dir", os.path.join(d, "data"), "--report", report] + extra,
                           capture_output=True, text=True, timeout=300)
        assert r.returncode == 0, r.stderr[-3000:]
        assert "[error]" not in r.stderr, r.stderr[-3000:]
        return json.load(open(report))


def main():
    played = run_report(["--autoplay"], 2100)
    run = played.get("run")
    assert played.get("topState") == "Game" and run, played
    assert run["lives"] == 3 and run["moving"], run
    assert run["distance"] > 250 and run["coins"] > 20, run
    # No player: straight into whatever stands in the middle lane.
    alone = run_report(["--scene", "Qmx_Runner", "--input", script()], 2100)
    assert alone["run"]["lives"] < 3, alone
    print("runner autoplay: ok", run, "alone:", alone["run"])


def script():
    path = os.path.join(tempfile.mkdtemp(), "start.txt")
    with open(path, "w") as f:
        f.write("@10 press Run!\n")
    return path


if __name__ == "__main__":
    main()
