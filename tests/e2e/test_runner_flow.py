#!/usr/bin/env python3
"""The runner's states through their screens, as a player would press them: the loadout's
"Run!" starts a seeded run, `Pause` stops it, "Resume" carries on, "Quit" goes back to the
loadout and tears the track down. The run moved while it ran and "game_start" came twice for
the fresh run (first without, then with its parameters)."""
import json
import os
import subprocess
import sys
import tempfile

QMX = sys.argv[1]

SCRIPT = """
@1 wait-state Loadout
+1 press Run!
+0 wait-state Game
+200 press Pause
+0 wait-state Game
+30 press Resume
+30 press Pause
+5 press Quit
+0 wait-state Loadout
+5 quit
"""


def main():
    with tempfile.TemporaryDirectory() as d:
        script = os.path.join(d, "flow.txt")
        with open(script, "w") as f:
            f.write(SCRIPT)
        report = os.path.join(d, "report.json")
        data = os.path.join(d, "data")
        r = subprocess.run([QMX, "--headless", "--scene", "Qmx_Runner", "--input", script,
                            "--track-seed", "7", "--data-dir", data, "--report", report],
                           capture_output=True, text=True, timeout=300)
        assert r.returncode == 0, "exit %d\n%s" % (r.returncode, r.stderr[-3000:])
        with open(report) as f:
            rep = json.load(f)
        assert rep["topState"] == "Loadout", rep
        # The track was torn down when the run was left.
        assert rep.get("run", {}).get("segments", 0) == 0, rep
        with open(os.path.join(data, "analytics.jsonl")) as f:
            events = [json.loads(line) for line in f if line.strip()]
        starts = [e for e in events if e["event"] == "game_start"]
        assert len(starts) == 2, starts
        assert "params" not in starts[0], starts
        assert set(starts[1]["params"]) == {"theme", "character", "accessory"}, starts
        log = open(os.path.join(data, "qmx.log")).read()
        assert "[error]" not in log, log[-3000:]


def run_moves():
    """A run left alone keeps moving: score and distance grow after the countdown."""
    with tempfile.TemporaryDirectory() as d:
        script = os.path.join(d, "run.txt")
        with open(script, "w") as f:
            f.write("@1 wait-state Loadout\n+1 press Run!\n+0 wait-state Game\n+300 quit\n")
        report = os.path.join(d, "report.json")
        r = subprocess.run([QMX, "--headless", "--scene", "Qmx_Runner", "--input", script,
                            "--track-seed", "7", "--data-dir", os.path.join(d, "data"),
                            "--report", report], capture_output=True, text=True, timeout=300)
        assert r.returncode == 0, r.stderr[-3000:]
        rep = json.load(open(report))
        assert rep["topState"] == "Game", rep
        assert rep["run"]["moving"] and rep["run"]["distance"] > 20, rep
        assert rep["run"]["score"] > 0 and rep["run"]["segments"] == 10, rep


if __name__ == "__main__":
    main()
    run_moves()
    print("runner flow: ok")
