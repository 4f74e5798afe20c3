#!/usr/bin/env python3
"""The main menu played by script, headless: "Start" reaches the runner scene through the
loading screen; over two such runs "post_install_action" is sent once and the profile keeps
ftueLevel 1; the back key opens the exit dialog, "Resume" closes it, and a second press of the
back key while it is open quits with status 0; a tap on the settings' volume sets the level
heard, kept in the profile."""
import json
import os
import re
import subprocess
import sys
import tempfile

QMX = sys.argv[1]
FAILURES = []


def check(ok, message):
    if not ok:
        FAILURES.append(message)
        print("FAIL:", message)


def run(data, script, frames=900, extra=()):
    path = os.path.join(data, "script.txt")
    with open(path, "w") as f:
        f.write(script)
    report = os.path.join(data, "report.json")
    if os.path.exists(report):
        os.remove(report)
    p = subprocess.run([QMX, "--headless", "--frames", str(frames), "--data-dir", data,
                        "--input", path, "--report", report, *extra],
                       capture_output=True, text=True, timeout=300)
    rep = json.load(open(report)) if os.path.exists(report) else {}
    return p, rep


def analytics_events(data):
    path = os.path.join(data, "analytics.jsonl")
    if not os.path.exists(path):
        return []
    return [json.loads(line)["event"] for line in open(path) if line.strip()]


with tempfile.TemporaryDirectory() as data:
    # A fresh install shows the terms notice first; once accepted it never shows again.
    start = "@3 press? Accept\n+2 press Start\n+0 wait-scene Qmx_Runner 20\n+3 quit\n"
    for attempt in (1, 2):
        p, rep = run(data, start)
        check(p.returncode == 0, f"run {attempt}: exit status {p.returncode}\n{p.stderr[-2000:]}")
        check(rep.get("scene") == "Qmx_Runner", f"run {attempt}: ended in {rep.get('scene')!r}")
        lines = p.stderr.splitlines()
        hint = [i for i, l in enumerate(lines) if re.fullmatch(r'\[info\] Loading screen hint [1-5] of 5: ".+"', l)]
        loaded = [i for i, l in enumerate(lines) if l == "[info] Scene loaded: Qmx_Runner"]
        check(bool(hint) and bool(loaded) and hint[0] < loaded[0],
              f"run {attempt}: no loading-screen hint before the runner scene loaded")
        check(rep.get("frames", 0) < 900, f"run {attempt}: the script did not reach its quit")
    events = analytics_events(data)
    check(events.count("post_install_action") == 1,
          f"post_install_action sent {events.count('post_install_action')} times over two starts")
    show = subprocess.run([QMX, "profile", "show", "--data-dir", data], capture_output=True, text=True)
    check(show.returncode == 0, f"profile show failed: {show.stderr}")
    if show.returncode == 0:
        check(json.loads(show.stdout).get("ftueLevel") == 1, "ftueLevel is not 1 after the first start")

with tempfile.TemporaryDirectory() as data:
    # Back opens the dialog (it must not quit at once), Resume closes it, back opens it again,
    # and back once more quits with status 0.
    script = "@3 press Accept\n+7 key escape\n+10 press Resume\n+10 key escape\n+10 key escape\n"
    p, rep = run(data, script, frames=600)
    check(p.returncode == 0, f"back key: exit status {p.returncode}\n{p.stderr[-2000:]}")
    frames = rep.get("frames", 0)
    check(35 <= frames < 100, f"back key: quit at frame {frames}, expected just after the fourth event")
    check(rep.get("scene") == "Qmx_Main", f"back key: ended in {rep.get('scene')!r}")

    # The dialog's own "Quit" button quits too; a single back press alone never quits.
    p, rep = run(data, "@10 key escape\n+10 press Quit\n", frames=600)
    check(p.returncode == 0 and rep.get("frames", 999) < 100, "the exit dialog's Quit did not quit")
    p, rep = run(data, "@10 key escape\n", frames=60)
    check(rep.get("frames") == 60, "one back press quit the game")

with tempfile.TemporaryDirectory() as data:
    # The settings' volume answers scripted taps on its track (input pixels from the
    # bottom-left of the 1280x720 virtual screen; the track runs from x 600 to 850 at y 452):
    # the level heard is the game's master level, and "Close" keeps it in the profile.
    for x, low, high in ((625, -80.0, -60.0), (825, 10.0, 20.0)):
        script = f"@3 press? Accept\n+2 press Settings\n+5 tap {x} 452\n+5 press Close\n+3 quit\n"
        p, rep = run(data, script, frames=300)
        check(p.returncode == 0, f"volume tap at {x}: exit status {p.returncode}\n{p.stderr[-2000:]}")
        show = subprocess.run([QMX, "profile", "show", "--data-dir", data], capture_output=True,
                              text=True)
        level = json.loads(show.stdout).get("masterVolume") if show.returncode == 0 else None
        check(level is not None and low <= level <= high,
              f"volume tap at {x}: master level {level}, expected {low} to {high} dB")

if FAILURES:
    print(f"{len(FAILURES)} failed")
    sys.exit(1)
print("main menu e2e: all checks passed")
