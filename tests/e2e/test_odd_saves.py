#!/usr/bin/env python3
"""Saves that decode but must still let the player play, and a run that must not be lost.
Each save below is written from the file table, then the real game runs a run on it:
- a rank at INT32_MAX once overflowed, saved on nearly every frame and sent one
  "level_complete" a frame; fruit credited to coins near INT32_MAX wrapped negative;
- a used theme or character out of range, unknown to the catalog, or none owned at all once
  left the run waiting forever: the first available is used, with one warning;
- quitting while the results show once lost the run: it is credited and recorded, once."""
import json
import os
import struct
import subprocess
import sys
import tempfile

QMX = sys.argv[1]
INT_MAX = 2**31 - 1


def encode(p):
    def i32(v):
        return struct.pack("<i", v)

    def string(text):
        b = text.encode("utf-8")
        n, out = len(b), bytearray()
        while n >= 0x80:
            out.append((n & 0x7F) | 0x80)
            n >>= 7
        out.append(n)
        return bytes(out) + b

    def strings(items):
        return i32(len(items)) + b"".join(string(x) for x in items)

    f = struct.pack("<f", 0.0)
    return (i32(10) + i32(p["coins"]) + i32(0) + strings(p["characters"]) +
            i32(p["usedCharacter"]) + strings([]) + strings(p["themes"]) + i32(p["usedTheme"]) +
            i32(0) + i32(0) + i32(0) + string("Redmond") + b"\x01" + f + f + f + i32(1) +
            i32(p["rank"]))


def profile(**changes):
    p = {"coins": 10, "characters": ["Redmond"], "usedCharacter": 0, "themes": ["Day"],
         "usedTheme": 0, "rank": 0}
    p.update(changes)
    return p


START = "@1 wait-state Loadout\n+1 press Run!\n+0 wait-state Game\n"
UNTIL_RESULTS = START + "+0 wait-state GameOver 120\n"


def play(d, save, script):
    data = os.path.join(d, "data")
    os.makedirs(data, exist_ok=True)
    if save is not None:
        with open(os.path.join(data, "save.bin"), "wb") as f:
            f.write(encode(save))
    path = os.path.join(d, "script.txt")
    with open(path, "w") as f:
        f.write(script)
    report = os.path.join(d, "report.json")
    r = subprocess.run([QMX, "--headless", "--scene", "Qmx_Runner", "--input", path,
                        "--track-seed", "5", "--data-dir", data, "--report", report],
                       capture_output=True, text=True, timeout=300)
    shown = subprocess.run([QMX, "profile", "show", "--data-dir", data], capture_output=True,
                           text=True, timeout=60)
    with open(os.path.join(data, "analytics.jsonl")) as f:
        events = [json.loads(line)["event"] for line in f if line.strip()]
    rep = json.load(open(report)) if os.path.exists(report) else {}
    return r, rep, json.loads(shown.stdout or "{}"), events


def main():
    failures = []

    def check(cond, what):
        if not cond:
            failures.append(what)
            print("FAIL:", what)

    # Choices the catalog cannot serve: the run starts with the first available one.
    choices = [
        ("theme out of range", profile(usedTheme=99), "theme number 99 of 1 owned"),
        ("negative theme", profile(usedTheme=-7), "theme number -7 of 1 owned"),
        ("unknown theme", profile(themes=["Nope"]), "theme 'Nope' (not in the catalog)"),
        ("no theme at all", profile(themes=[], usedTheme=0), "theme number 0 of 0 owned"),
        ("character out of range", profile(usedCharacter=5), "character number 5 of 1 owned"),
        ("unknown character", profile(characters=["Ghost"]),
         "character 'Ghost' (not in the catalog)"),
    ]
    for name, save, warning in choices:
        with tempfile.TemporaryDirectory() as d:
            r, rep, shown, _ = play(d, save, START + "+200 quit\n")
            check(r.returncode == 0, f"{name}: exit {r.returncode} {r.stderr[-800:]}")
            check(rep.get("topState") == "Game" and rep.get("run", {}).get("distance", 0) > 0,
                  f"{name}: the run did not start: {rep.get('topState')}")
            check(r.stderr.count(warning) == 1,
                  f"{name}: want one warning with {warning!r}: {r.stderr[-800:]}")

    # Counters at the top: saturate, never save or report on every frame.
    with tempfile.TemporaryDirectory() as d:
        r, rep, shown, events = play(d, profile(rank=INT_MAX, coins=INT_MAX - 5),
                                     UNTIL_RESULTS + "+5 press Loadout\n+0 wait-state Loadout\n"
                                     "+5 quit\n")
        check(r.returncode == 0, f"top counters: exit {r.returncode} {r.stderr[-800:]}")
        check(rep.get("run", {}).get("coins", 0) > 5, f"top counters: too little fruit {rep}")
        check(shown.get("coins") == INT_MAX, f"top counters: coins {shown.get('coins')}")
        check(shown.get("rank") == INT_MAX, f"top counters: rank {shown.get('rank')}")
        check(events.count("level_complete") == 0,
              f"top counters: {events.count('level_complete')} level_complete events")

    # Quitting while the results show: credited and recorded once, as "Loadout" would.
    with tempfile.TemporaryDirectory() as d:
        r, rep, shown, events = play(d, profile(coins=100), UNTIL_RESULTS + "+10 quit\n")
        run = rep.get("run", {})
        check(r.returncode == 0 and rep.get("topState") == "GameOver",
              f"quit at results: exit {r.returncode} state {rep.get('topState')}")
        check(run.get("coins", 0) > 0, f"quit at results: no fruit collected {run}")
        check(shown.get("coins") == 100 + run.get("coins", -1),
              f"quit at results: coins {shown.get('coins')} for {run.get('coins')} fruit")
        check(shown.get("highscores") == [{"name": "Redmond", "score": run.get("score")}],
              f"quit at results: high scores {shown.get('highscores')}")
        check(events.count("game_over") == 1, f"quit at results: {events.count('game_over')} game_over")

    # A save.bin that is a FIFO: neither the game nor `qmx profile show` waits on it.
    with tempfile.TemporaryDirectory() as d:
        data = os.path.join(d, "data")
        os.makedirs(data)
        os.mkfifo(os.path.join(data, "save.bin"))
        try:
            shown = subprocess.run([QMX, "profile", "show", "--data-dir", data],
                                   capture_output=True, text=True, timeout=30)
            check(shown.returncode == 1 and "not a regular file" in shown.stderr
                  and len(shown.stderr.splitlines()) == 1,
                  f"profile show on a FIFO: {shown.returncode} {shown.stderr!r}")
            r = subprocess.run([QMX, "--headless", "--frames", "5", "--data-dir", data],
                               capture_output=True, text=True, timeout=60)
            check(r.returncode == 0 and "not a regular file" in r.stderr,
                  f"the game on a FIFO: {r.returncode} {r.stderr[-500:]}")
        except subprocess.TimeoutExpired as e:
            check(False, f"hangs on a FIFO save.bin: {e}")

    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
