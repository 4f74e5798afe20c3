#!/usr/bin/env python3
"""The game without a pointer: a script of only `nav` and `key` lines goes from the main menu
(opening and backing out of Settings) through the loadout, a run and the game-over screen,
where it types a name, and back to the loadout; the score is recorded under that name (a new
install's terms notice is accepted by keys first). A second script rebinds jump to W on the
Controls page (settings.json then holds it); new processes on that file then run, where W
jumps and up no longer does, and one presses "Reset", after which the file holds the
defaults again. A menu opened by one of the game's own keys takes Enter at once: the pause menu
after P resumes, jump-and-duck's game-over panel after a run played with space restarts."""
import json
import os
import re
import subprocess
import sys
import tempfile

QMX = sys.argv[1]

# The first focus of the main menu is Start. On a new install the terms notice covers the
# menu; its first focus is "Accept", and once it is gone the menu's first focus is Start.
FOCUS_START = """
@10 nav down
"""
ACCEPT_TERMS = """
@10 nav down        # Accept
+2 nav ok
"""

TO_GAME_OVER = ACCEPT_TERMS + """
+2 nav down
+2 nav down         # Settings
+2 nav ok
+10 nav back        # Escape presses the dialog's Close
+10 nav up
+2 nav up           # back up to Start
+2 nav ok
+0 wait-state Loadout
+150 nav ok         # Run!, focused once it is ready
+0 wait-state Game
+0 wait-state GameOver 240
+20 key backspace
""" + "+2 key backspace\n" * 15 + """
+2 key r
+2 key e
+2 key x
+2 nav ok           # the name is done
+5 nav down         # Run again
+2 nav down         # the row below: Best runs in its middle
+2 nav left         # Loadout
+2 nav ok
+0 wait-state Loadout
+10 quit
"""

# From Start: Settings -> Controls, then the Jump row's key button.
TO_CONTROLS = """
+2 nav down
+2 nav down
+2 nav ok
+10 nav down
+2 nav down
+2 nav down
+2 nav down         # Accessibility (below the full-screen toggle)
+2 nav left         # Controls
+2 nav ok
+10 nav down        # the rows: Left -> Right
+2 nav down         # Jump
"""

REBIND = ACCEPT_TERMS + TO_CONTROLS + """
+2 nav ok
+5 key w
+10 quit
"""

# The same data folder, a new process: into a run, then one key (after the countdown).
def JUMP_WITH(key):
    return FOCUS_START + """
+2 nav ok           # Start
+0 wait-state Loadout
+150 nav ok         # Run!
+0 wait-state Game
+150 key %s
+2 quit
""" % key

# The same data folder: the terms were accepted by the rebinding run.
RESET = FOCUS_START + TO_CONTROLS + """
+2 nav down
+2 nav down
+2 nav down
+2 nav down         # the touch layout button
+2 nav down         # Reset
+2 nav ok
+10 quit
"""


def run(d, name, script, data, extra=()):
    # Nothing but nav and key (and waits): no tap, press, swipe or text.
    for line in script.splitlines():
        words = line.split("#")[0].split()
        assert not words or words[1] in ("nav", "key", "wait-state", "quit"), line
    path = os.path.join(d, name + ".txt")
    with open(path, "w") as f:
        f.write(script)
    report = os.path.join(d, name + ".json")
    # No advert ready: the results show no "Second chance" between the name and the buttons.
    r = subprocess.run([QMX, "--headless", "--ads", "unavailable", "--input", path, "--data-dir", data,
                        "--track-seed", "7", "--report", report] + list(extra),
                       capture_output=True, text=True, timeout=400)
    assert r.returncode == 0, "%s: exit %d\n%s" % (name, r.returncode, r.stderr[-3000:])
    with open(report) as f:
        return json.load(f), r.stderr


# [what, extra arguments, script, check of the report]
ONE_ENTER = [
    ("P pauses, one Enter resumes", [], ACCEPT_TERMS + """
+2 nav ok           # Start
+0 wait-state Loadout
+150 nav ok         # Run!
+0 wait-state Game
+120 key p
+15 nav ok          # Resume, focused as the menu opened
+150 quit           # after the 3, 2, 1 of the resume
""", lambda r: r["run"]["moving"] is True),
    ("space jumps, one Enter restarts jump-and-duck", ["--scene", "Qmx_Game"], """
@60 key space
+440 nav ok         # Restart, on the game-over panel
+30 quit
""", lambda r: r["dash"]["gameOver"] is False and r["dash"]["best"] > 0),
]


def profile(data):
    r = subprocess.run([QMX, "profile", "show", "--data-dir", data], capture_output=True,
                       text=True, timeout=60)
    assert r.returncode == 0, r.stderr
    return json.loads(r.stdout)


def main():
    with tempfile.TemporaryDirectory() as d:
        data = os.path.join(d, "data")
        rep, err = run(d, "run", TO_GAME_OVER, data)
        assert rep["topState"] == "Loadout", rep
        scores = profile(data)["highscores"]
        assert any(h["name"] == "rex" and h["score"] > 0 for h in scores), scores

        data = os.path.join(d, "controls")
        run(d, "rebind", REBIND, data)
        with open(os.path.join(data, "settings.json")) as f:
            settings = json.load(f)
        assert settings["version"] >= 1, settings
        assert settings["controls"]["Jump"]["keys"] == ["w"], settings
        for key, jumps in (("w", True), ("up", False)):
            rep, err = run(d, "jump-" + key, JUMP_WITH(key), data)
            assert rep["run"]["moving"] and rep["run"]["jumping"] is jumps, (key, rep["run"])
        rep, err = run(d, "reset", RESET, data)
        assert "settings.json" not in err, err
        with open(os.path.join(data, "settings.json")) as f:
            settings = json.load(f)
        assert settings["controls"] == {}, settings
        assert not os.path.exists(os.path.join(data, "save.bin.bad"))

        for i, (what, extra, script, check) in enumerate(ONE_ENTER):
            rep, err = run(d, "enter%d" % i, script, os.path.join(d, "enter%d" % i), extra)
            assert check(rep), (what, rep.get("run"), rep.get("dash"))


if __name__ == "__main__":
    main()
    print("keyboard only: ok")
