#!/usr/bin/env python3
"""A new profile written by the runner scene, read back byte by byte from the file table;
`qmx profile show` agreeing with it; the quit event; a cut file kept aside as save.bin.bad."""
import json
import os
import re
import struct
import subprocess
import sys
import tempfile

from savefile import encode_save

QMX = sys.argv[1]


class Reader:
    """Reads save.bin as the table lays it out (little-endian, 7-bit string lengths)."""

    def __init__(self, data):
        self.data, self.pos = data, 0

    def take(self, n):
        if self.pos + n > len(self.data):
            raise ValueError("file ends at %d, %d more bytes wanted" % (len(self.data), n))
        b = self.data[self.pos:self.pos + n]
        self.pos += n
        return b

    def i32(self):
        return struct.unpack("<i", self.take(4))[0]

    def f32(self):
        return struct.unpack("<f", self.take(4))[0]

    def boolean(self):
        return self.take(1)[0] != 0

    def string(self):
        n, shift = 0, 0
        while True:
            b = self.take(1)[0]
            n |= (b & 0x7F) << shift
            shift += 7
            if not b & 0x80:
                break
        return self.take(n).decode("utf-8")

    def strings(self):
        return [self.string() for _ in range(self.i32())]


def parse_save(data):
    r = Reader(data)
    p = {"version": r.i32(), "coins": r.i32()}
    p["consumables"] = [{"type": r.i32(), "count": r.i32()} for _ in range(r.i32())]
    p["characters"] = r.strings()
    p["usedCharacter"] = r.i32()
    p["characterAccessories"] = r.strings()
    p["themes"] = r.strings()
    p["usedTheme"] = r.i32()
    p["premium"] = r.i32()
    p["highscores"] = [{"name": r.string(), "score": r.i32()} for _ in range(r.i32())]
    p["missions"] = [{"type": r.i32(), "progress": r.f32(), "max": r.f32(), "reward": r.i32()}
                     for _ in range(r.i32())]
    p["previousName"] = r.string()
    p["licenceAccepted"] = r.boolean()
    p["masterVolume"], p["musicVolume"], p["masterSFXVolume"] = r.f32(), r.f32(), r.f32()
    p["ftueLevel"], p["rank"] = r.i32(), r.i32()
    return p, r.pos


failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL:", what)


def run(*args):
    return subprocess.run([QMX, *args], capture_output=True, text=True, timeout=120)


with tempfile.TemporaryDirectory() as d:
    report = os.path.join(d, "report.json")
    res = run("--headless", "--frames", "10", "--data-dir", d, "--scene", "Qmx_Runner",
              "--report", report)
    check(res.returncode == 0, "the runner scene runs: %d %s" % (res.returncode, res.stderr))
    save = os.path.join(d, "save.bin")
    data = open(save, "rb").read()
    profile, used = parse_save(data)
    check(used == len(data), "the new file holds exactly the 15 fields (%d of %d bytes)"
          % (used, len(data)))
    expected = {"version": 10, "coins": 0, "consumables": [], "characters": ["Redmond"],
                "usedCharacter": 0, "characterAccessories": [], "themes": ["Day"],
                "usedTheme": 0, "premium": 0, "highscores": [], "previousName": "Redmond",
                "licenceAccepted": False, "ftueLevel": 0, "rank": 0,
                # Never set before: the music player copied the mixer's levels (0 dB) in.
                "masterVolume": 0.0, "musicVolume": 0.0, "masterSFXVolume": 0.0}
    for key, value in expected.items():
        check(profile[key] == value, "new profile %s: %r, expected %r" % (key, profile[key], value))
    missions = profile["missions"]
    check(len(missions) == 2, "two missions: %r" % missions)
    targets = {0: [500, 1000, 1500, 2000], 1: [1000, 2000, 3000, 4000], 2: [20, 50, 75, 100],
               3: [20, 30, 75, 150], 4: [3, 5, 8, 10]}
    for m in missions:
        ok = m["type"] in targets and m["max"] in targets[m["type"]] and m["progress"] == 0 \
            and m["reward"] == targets[m["type"]].index(m["max"]) + 1
        check(ok, "a new mission has a valid kind, target and reward: %r" % m)

    res = run("profile", "show", "--data-dir", d)
    check(res.returncode == 0, "profile show succeeds: %s" % res.stderr)
    try:
        shown = json.loads(res.stdout)
    except ValueError:
        shown = {}
    design_keys = ["version", "coins", "premium", "consumables", "characters", "usedCharacter",
                   "characterAccessories", "themes", "usedTheme", "highscores", "missions",
                   "previousName", "licenceAccepted", "masterVolume", "musicVolume",
                   "masterSFXVolume", "ftueLevel", "rank"]
    check(list(shown.keys()) == design_keys,
          "profile show keys in order: %r" % list(shown.keys()))
    check(shown == profile, "profile show prints what the file holds:\n%s\n%r" % (res.stdout, profile))

    lines = open(os.path.join(d, "analytics.jsonl")).read().splitlines()
    check(bool(lines), "analytics were written")
    last = lines[-1] if lines else ""
    event = json.loads(last) if last else {}
    check(event.get("event") == "user_end_session", "the last event ends the session: %s" % last)
    params = event.get("params", {})
    check(list(params.keys()) == ["force_exit", "timer"], "its parameters: %r" % params)
    check(params.get("force_exit") is False, "not a forced exit from the loadout")
    raw_timer = re.search(r'"timer": ([^,}]+)', last)
    check(raw_timer is not None and re.search(r"[.eE]", raw_timer.group(1)) is not None,
          "timer is written as a float: %s" % last)
    check(isinstance(params.get("timer"), float) and params["timer"] > 0,
          "timer is positive: %r" % params.get("timer"))

    rep = json.load(open(report))
    check(rep.get("topState") == "Loadout", "the report names the top state: %r" % rep)

    # A richer profile written from the table: unicode, a name past 127 bytes, a tail. The game
    # reads it without rewriting it, and profile show prints it as it is.
    rich = dict(profile)
    rich.update({"coins": 4321, "premium": 12, "consumables": [{"type": 3, "count": 2},
                                                               {"type": 1, "count": 7}],
                 "characters": ["Redmond", "Trïke 🦖"], "usedCharacter": 1,
                 "characterAccessories": ["Trïke 🦖:Hat"], "themes": ["Day", "Night"],
                 "usedTheme": 1, "highscores": [{"name": "ü" * 90, "score": 700},
                                                {"name": "Zoë", "score": 30}],
                 "missions": [{"type": 1, "progress": 12.5, "max": 1000.0, "reward": 1},
                              {"type": 3, "progress": 0.0, "max": 150.0, "reward": 4},
                              {"type": 0, "progress": 480.0, "max": 500.0, "reward": 1}],
                 "previousName": "Zoë", "licenceAccepted": True, "masterVolume": -6.5,
                 "musicVolume": -12.0, "masterSFXVolume": 0.0, "ftueLevel": 2, "rank": 3})
    rich_bytes = encode_save(rich, tail=b"\xde\xad\xbe\xef")
    open(save, "wb").write(rich_bytes)
    res = run("--headless", "--frames", "3", "--data-dir", d, "--scene", "Qmx_Runner")
    check(res.returncode == 0, "the game runs on a rich profile: %s" % res.stderr)
    check(open(save, "rb").read() == rich_bytes, "reading alone does not rewrite the file")
    res = run("profile", "show", "--data-dir", d)
    shown = json.loads(res.stdout) if res.returncode == 0 else {}
    check(shown == rich, "profile show prints the rich profile:\n%s" % res.stdout)

    # A cut file: profile show refuses it without touching it; the game keeps it aside.
    data = open(save, "rb").read()
    cut = data[:len(data) - 11]
    open(save, "wb").write(cut)
    res = run("profile", "show", "--data-dir", d)
    check(res.returncode == 1, "profile show fails on a cut file: %d" % res.returncode)
    check(res.stdout == "" and len(res.stderr.strip().splitlines()) == 1,
          "one error line: %r" % res.stderr)
    check(open(save, "rb").read() == cut and not os.path.exists(save + ".bad"),
          "profile show only reads")
    res = run("--headless", "--frames", "3", "--data-dir", d, "--scene", "Qmx_Runner")
    check(res.returncode == 0, "the game goes on after a cut file: %s" % res.stderr)
    check(os.path.exists(save + ".bad") and open(save + ".bad", "rb").read() == cut,
          "the cut file is kept as save.bin.bad")
    fresh, used = parse_save(open(save, "rb").read())
    check(fresh["version"] == 10 and fresh["coins"] == 0 and len(fresh["missions"]) == 2,
          "a new profile replaced it: %r" % fresh)
    log = open(os.path.join(d, "qmx.log")).read()
    check(re.search(r"^\[error\] .*save\.bin\.bad", log, re.M) is not None,
          "the log says why: %s" % log)

    empty = os.path.join(d, "empty")
    os.mkdir(empty)
    res = run("profile", "show", "--data-dir", empty)
    check(res.returncode == 1 and len(res.stderr.strip().splitlines()) == 1,
          "a missing file is one error line and status 1: %r" % res.stderr)
    check(os.listdir(empty) == [], "profile show creates nothing")

sys.exit(1 if failures else 0)
