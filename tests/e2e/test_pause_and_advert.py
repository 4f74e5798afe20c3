#!/usr/bin/env python3
"""Pause and the drawn advert, as a player meets them.
- Headless: pressing the on-screen Pause does not also jump (a tap on open track does);
  a pause during the run, then a left key and a swipe: later the lane and the
  distance are what they were at the pause; "Resume" counts 3, 2, 1 (the world still, the keys
  off), then the run moves on and the key works again.
- In a window without --ads: the run ends, "Second chance" draws our advert (the card is on
  screen), its "Skip" appears and answers: "ad_skip", no second chance."""
import json
import os
import subprocess
import sys
import tempfile
import threading

import replayfile
from shots import read_png

QMX = sys.argv[1]


def run(d, script, *extra, window=False, tape=False):
    """The run's report and its analytics events; with tape, the actions its replay kept."""
    path = os.path.join(d, "script.txt")
    with open(path, "w") as f:
        f.write(script)
    data, report = os.path.join(d, "data"), os.path.join(d, "report.json")
    args = [QMX, "--scene", "Qmx_Runner", "--input", path, "--track-seed", "7", "--data-dir",
            data, "--report", report, *extra]
    if window:
        args = ["xvfb-run", "-a", "-s", "-screen 0 1920x1080x24", *args]
    else:
        args.append("--headless")
    r = subprocess.run(args, capture_output=True, text=True, timeout=400)
    assert r.returncode == 0, "exit %d\n%s" % (r.returncode, r.stderr[-3000:])
    events = [json.loads(l)["event"] for l in open(os.path.join(data, "analytics.jsonl"))]
    if tape:
        return replayfile.load(os.path.join(data, "replays", "last.qrp")).events
    return json.load(open(report))["run"], events


START = "@1 wait-state Loadout\n+1 press Run!\n+0 wait-state Game\n+200 press Pause\n"


def pause():
    with tempfile.TemporaryDirectory() as d:
        at_pause, _ = run(d, START + "+1 quit\n")
    with tempfile.TemporaryDirectory() as d:
        paused, _ = run(d, START + "+5 key left\n+5 swipe up\n+40 quit\n")
    assert paused["lane"] == at_pause["lane"] and not paused["moving"], (at_pause, paused)
    assert paused["distance"] == at_pause["distance"], (at_pause, paused)
    with tempfile.TemporaryDirectory() as d:
        counting, _ = run(d, START + "+5 key left\n+10 press Resume\n+60 key left\n+5 quit\n")
    # "Resume" counts 3, 2, 1 first: the world still, the keys off.
    assert not counting["moving"] and counting["lane"] == at_pause["lane"], (at_pause, counting)
    assert counting["distance"] == at_pause["distance"], (at_pause, counting)
    with tempfile.TemporaryDirectory() as d:
        resumed, _ = run(d, START + "+5 key left\n+10 press Resume\n+95 key left\n+30 quit\n")
    assert resumed["moving"] and resumed["distance"] > at_pause["distance"], (at_pause, resumed)
    assert resumed["lane"] == at_pause["lane"] - 1, (at_pause, resumed)


JUMP, PAUSE, RESUME = 2, 6, 7  # the replay's actions


def pause_button_is_no_tap():
    """Pressing the on-screen Pause is the button's press alone: the run's tape has the pause
    and the resume but no jump. The same tap on open track does jump."""
    for what, press, want in (("the Pause button", "press Pause\n+10 press Resume",
                                [PAUSE, RESUME]),
                               ("open track", "tap", [JUMP])):
        with tempfile.TemporaryDirectory() as d:
            script = START.replace("press Pause", press) + "+100 quit\n"
            events = run(d, script, tape=True)
        got = [a for _, a, _ in events if a in (JUMP, PAUSE, RESUME)]
        assert got == want, (what, events)


DIE = "@1 wait-state Loadout\n+1 press Run!\n+0 wait-state GameOver 120\n+10 press Second chance\n"
results = {}


def skip_in_a_window():
    with tempfile.TemporaryDirectory() as d:
        results["skip"] = run(d, DIE + "+0 press Skip\n+10 quit\n", window=True)


def card_in_a_window():
    with tempfile.TemporaryDirectory() as d:
        shot = os.path.join(d, "advert.png")
        run(d, DIE + "+30 quit\n", "--screenshot", shot, window=True)
        results["card"] = read_png(shot)


if __name__ == "__main__":
    threads = [threading.Thread(target=f) for f in (skip_in_a_window, card_in_a_window)]
    for t in threads:
        t.start()
    pause()
    pause_button_is_no_tap()
    for t in threads:
        t.join()
    rep, events = results["skip"]
    assert [e for e in events if e.startswith("ad_")] == ["ad_offer", "ad_start", "ad_skip"], events
    assert rep["lives"] == 0, rep
    w, h, rows = results["card"]
    # The card (#fff8ec) fills the middle of the screen over a dark backdrop.
    cream = lambda p: abs(p[0] - 0xff) < 8 and abs(p[1] - 0xf8) < 8 and abs(p[2] - 0xec) < 8
    middle = [rows[y][x] for y in range(h // 2 - 260, h // 2 + 260, 8) for x in (w // 2 - 200, w // 2 + 200)]
    assert sum(map(cream, middle)) > len(middle) // 2, "no advert card on screen"
    corner = rows[5][5]
    assert max(corner) < 60, "the backdrop is dark: %r" % (corner,)
    print("pause and advert: ok")
