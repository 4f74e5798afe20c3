#!/usr/bin/env python3
"""--autoplay plays jump-and-duck through its controls: over two minutes of game time the bot
clears every obstacle (the run is not over and the distance kept growing), and a run that it
never touched (started with one key, as the mode waits for a first tap) ends on the first
obstacle, so the bot is what kept it alive."""
import json
import os
import subprocess
import sys
import tempfile

QMX = sys.argv[1]


def dash_report(extra, frames):
    with tempfile.TemporaryDirectory() as d:
        report = os.path.join(d, "report.json")
        r = subprocess.run([QMX, "--headless", "--scene", "Qmx_Game", "--frames", str(frames),
                            "--data-dir", os.path.join(d, "data"), "--report", report] + extra,
                           capture_output=True, text=True, timeout=300)
        assert r.returncode == 0, r.stderr[-3000:]
        return json.load(open(report))["dash"]


def main():
    played = dash_report(["--autoplay"], 3600)
    assert not played["gameOver"], played
    assert played["distance"] > 300, played
    with tempfile.TemporaryDirectory() as d:
        start = os.path.join(d, "start.txt")
        open(start, "w").write("@1 key space\n")
        alone = dash_report(["--input", start], 3600)
    assert alone["gameOver"], alone
    print("autoplay: ok", played)


if __name__ == "__main__":
    main()
