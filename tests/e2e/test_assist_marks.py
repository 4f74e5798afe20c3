#!/usr/bin/env python3
"""Scores earned with "Assist" are marked on the boards, and save.bin stays as it is: a run with
Assist on, recorded under a typed name, is kept as a mark in settings.json (the only place it
is kept: save.bin holds exactly what `qmx profile show` shows, version 10); a later run with
Assist off is recorded unmarked and the first keeps its mark across the restart. The "Best
runs" board then draws the tag on the one marked row (a window under Xvfb)."""
import json
import os
import struct
import subprocess
import sys
import tempfile

from shots import shoot

QMX = sys.argv[1]

RUN = """
@5 press? Accept     # the terms notice of a new install
+5 press Start
+0 wait-state Loadout
+1 press Run!
+0 wait-state GameOver 240
+10 press NameField
+2 text "Tess"
+2 key enter
+2 press Loadout
+0 wait-state Loadout
+5 quit
"""

BOARD = """
@5 press? Accept     # the terms notice of a new install
+5 press Start
+0 wait-state Loadout
+30 press Best runs
+30 quit
"""

# The tag's colour (tools/make_runner_screens.py), as drawn.
TAG = (0x3a, 0x8f, 0x9e)


def run(d, name, data, script, seed):
    path = os.path.join(d, name + ".txt")
    with open(path, "w") as f:
        f.write(script)
    report = os.path.join(d, name + ".json")
    r = subprocess.run([QMX, "--headless", "--ads", "unavailable", "--input", path,
                        "--data-dir", data, "--track-seed", seed, "--report", report],
                       capture_output=True, text=True, timeout=400)
    assert r.returncode == 0, "%s: exit %d\n%s" % (name, r.returncode, r.stderr[-3000:])
    assert "[error]" not in r.stderr, r.stderr[-3000:]
    with open(report) as f:
        return json.load(f)


def qmx(*args):
    r = subprocess.run([QMX, *args], capture_output=True, text=True, timeout=60)
    assert r.returncode == 0, r.stderr
    return r.stdout


def settings(data, **change):
    path = os.path.join(data, "settings.json")
    with open(path) as f:
        s = json.load(f)
    if change:
        s["accessibility"].update(change)
        with open(path, "w") as f:
            json.dump(s, f)
    return s


def save_is_unchanged_format(d, data):
    """save.bin is version 10 and holds nothing beyond the profile: written anew from what
    `profile show` prints, it comes out byte for byte the same."""
    with open(os.path.join(data, "save.bin"), "rb") as f:
        saved = f.read()
    assert struct.unpack("<i", saved[:4])[0] == 10, saved[:4]
    shown = os.path.join(d, "shown.json")
    with open(shown, "w") as f:
        f.write(qmx("profile", "show", "--data-dir", data))
    again = tempfile.mkdtemp(dir=d)
    qmx("profile", "write", shown, "--data-dir", again)
    with open(os.path.join(again, "save.bin"), "rb") as f:
        assert f.read() == saved, "save.bin holds more than the profile"


def tagged_rows(rows):
    """Rows of the 1280x720 board (48 px high from y = 105, 54 apart) with the tag in them."""
    found = []
    for k in range(10):
        top = 105 + 54 * k
        hit = sum(1 for y in range(top, top + 48) for x in range(640, 780)
                  if all(abs(a - b) <= 12 for a, b in zip(rows[y][x], TAG)))
        if hit > 200:
            found.append(k)
    return found


def main():
    with tempfile.TemporaryDirectory() as d:
        data = os.path.join(d, "data")
        os.makedirs(data)
        with open(os.path.join(data, "settings.json"), "w") as f:
            json.dump({"version": 1, "accessibility": {"assist": True}}, f)

        rep = run(d, "assisted", data, RUN, "3")
        assert rep["topState"] == "Loadout" and rep["run"]["assisted"] is True, rep
        scores = json.loads(qmx("profile", "show", "--data-dir", data))["highscores"]
        assert [h["name"] for h in scores] == ["Tess"], scores
        first = scores[0]["score"]
        assert settings(data)["assistScores"] == [{"name": "Tess", "score": first}]
        save_is_unchanged_format(d, data)

        settings(data, assist=False)
        rep = run(d, "unassisted", data, RUN, "4")
        assert rep["run"]["assisted"] is False, rep
        scores = json.loads(qmx("profile", "show", "--data-dir", data))["highscores"]
        assert len(scores) == 2 and all(h["name"] == "Tess" for h in scores), scores
        assert scores[0]["score"] != scores[1]["score"], ("the two runs must differ to tell them apart", scores)
        assert settings(data)["assistScores"] == [{"name": "Tess", "score": first}]
        save_is_unchanged_format(d, data)

        script = os.path.join(d, "board.txt")
        with open(script, "w") as f:
            f.write(BOARD)
        rows, _ = shoot(QMX, os.path.join(d, "board.png"),
                        ["--input", script, "--data-dir", data, "--window", "1280x720"], "the board")
        marked = [k for k, h in enumerate(scores) if h["score"] == first]
        assert tagged_rows(rows) == marked, (tagged_rows(rows), scores)


if __name__ == "__main__":
    main()
    print("assist marks: ok")
