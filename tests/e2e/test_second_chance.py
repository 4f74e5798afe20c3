#!/usr/bin/env python3
"""Adverts, the second chance and the mission panel, played headless through the screens with
each --ads result:
- finished: die, "Second chance", the same run goes on with one life and its score; die again:
  the results credit the whole run once, one high score, no second offer;
- skipped: nothing given, "ad_skip"; failed: an error line, nothing given; unavailable: no offer;
- a mission completed in the run opens the panel after it; "Claim" pays its premium; "Add
  mission" adds a third mission, "ad_play" counts 1 then 2;
- three fresh data folders get different first missions; the same seed still plays the same run.
- the results' "Store" opens over them and a purchase spends its fruit; the loadout's
  "Missions" opens the panel and a claim there pays.
Every analytics event these runs send is checked against the catalogue's keys and kinds (read
from the game's own table), and every entry of the catalogue is sent by one of these runs."""
import json
import os
import re
import struct
import subprocess
import sys
import tempfile

QMX = sys.argv[1]
SEED = "7"

# The catalogue, read from the game's own table: a new event there that no run below sends
# fails this test. Each entry is (name, [(key, kind)]) with kinds as JSON gives them back.
HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src", "services",
                      "GameAnalytics.h")
KINDS = {"String": str, "Int": int, "Float": float, "Bool": bool}


def read_catalogue(path):
    text = open(path).read()
    enum = re.search(r"enum class GameEvent \{([^}]*)\}", text)
    assert enum, "no GameEvent enum in " + path
    count = [n.strip() for n in enum.group(1).split(",") if n.strip()].index("Count")
    table = re.search(r"k_Catalogue\{\{(.*?)\}\};", text, re.S)
    assert table, "no k_Catalogue table in " + path
    tokens = re.findall(r'"(\w+)"|K::(\w+)|\b(\d+)\b', table.group(1))
    entries, i = [], 0
    while i < len(tokens):
        name, params = tokens[i][0], []
        n = int(tokens[i + 1][2])
        for j in range(n):
            key, kind = tokens[i + 2 + 2 * j][0], tokens[i + 3 + 2 * j][1]
            assert key and kind in KINDS, (name, tokens[i + 2 + 2 * j:i + 4 + 2 * j])
            params.append((key, KINDS[kind]))
        entries.append((name, params))
        i += 2 + 2 * n
    assert name and len(entries) == count, "read %d entries, the enum has %d" % (len(entries), count)
    return entries


CATALOGUE = read_catalogue(HEADER)
seen = set()  # indices into CATALOGUE of the entries some run sent


def checked_events(data):
    """The events of a run, each checked against the catalogue: keys, order and kinds."""
    out = []
    with open(os.path.join(data, "analytics.jsonl")) as f:
        for line in f:
            e = dict(json.loads(line, object_pairs_hook=list))
            name, params = e["event"], e.get("params", [])
            got = [(k, type(v)) for k, v in params]
            same_name = [i for i, (n, _) in enumerate(CATALOGUE) if n == name]
            assert same_name, "%s is not in the catalogue" % name
            match = [i for i in same_name if CATALOGUE[i][1] == got]
            assert match, "%s: %r, catalogue %r" % (name, got, [CATALOGUE[i][1] for i in same_name])
            seen.add(match[0])
            out.append({"event": name, "params": dict(params)})
    return out


def run(d, script, ads=None, seed=SEED, extra=()):
    path = os.path.join(d, "script.txt")
    with open(path, "w") as f:
        f.write(script)
    data, report = os.path.join(d, "data"), os.path.join(d, "report.json")
    args = [QMX, "--headless", "--scene", "Qmx_Runner", "--input", path, "--data-dir", data,
            "--report", report, *extra]
    if seed is not None:
        args += ["--track-seed", seed]
    if ads:
        args += ["--ads", ads]
    r = subprocess.run(args, capture_output=True, text=True, timeout=300)
    assert r.returncode == 0, "exit %d\n%s" % (r.returncode, r.stderr[-3000:])
    out = checked_events(data)
    with open(report) as f:
        rep = json.load(f)
    log = open(os.path.join(data, "qmx.log")).read()
    return rep, out, log, data


def names(events, name):
    return [e for e in events if e["event"] == name]


def profile(data):
    r = subprocess.run([QMX, "profile", "show", "--data-dir", data], capture_output=True,
                       text=True, timeout=60)
    assert r.returncode == 0, r.stderr
    return json.loads(r.stdout)


DIE = """@1 wait-state Loadout
+1 press Run!
+0 wait-state GameOver 120
"""


def second_chance():
    # The run as it was when it first ended (the seed plays it the same way every time).
    with tempfile.TemporaryDirectory() as d:
        first, _, _, _ = run(d, DIE + "+5 quit\n", ads="finished")
    assert first["topState"] == "GameOver" and first["run"]["lives"] == 0, first
    # The advert watched: the same run goes on, one life, its score and distance kept.
    with tempfile.TemporaryDirectory() as d:
        rep, events, _, _ = run(d, DIE + "+5 press Second chance\n+0 wait-state Game\n+60 quit\n",
                                ads="finished")
        assert rep["topState"] == "Game", rep
        assert rep["run"]["lives"] == 1, rep
        assert rep["run"]["score"] == first["run"]["score"], (rep, first)
        assert abs(rep["run"]["distance"] - first["run"]["distance"]) < 1e-3, (rep, first)
        assert rep["run"]["coins"] == first["run"]["coins"], (rep, first)
        assert [e["event"] for e in events if e["event"].startswith("ad_")] == \
            ["ad_offer", "ad_start", "ad_complete"], events
        # Going on is no fresh run: the track reports no second start with the run's choices.
        assert len([e for e in names(events, "game_start") if e["params"]]) == 1, events
    # ...to the end: the results credit the whole run once, offer nothing, record one score.
    with tempfile.TemporaryDirectory() as d:
        rep, events, log, data = run(d, DIE + """+5 press Second chance
+0 wait-state Game
+0 wait-state GameOver 120
+5 press? Second chance
+5 press Run again
+0 wait-state Game
+10 quit
""", ads="finished")
        assert len(names(events, "ad_offer")) == 1 and len(names(events, "ad_start")) == 1, events
        p = profile(data)
        assert len(p["highscores"]) == 1, p["highscores"]
        over = names(events, "game_over")
        assert len(over) == 1, over
        assert p["highscores"][0]["score"] == over[0]["params"]["score"], (p, over)
        assert over[0]["params"]["score"] >= first["run"]["score"], over
        fruit = names(events, "currency_acquired")
        assert len(fruit) <= 1 and p["coins"] == sum(e["params"]["amount"] for e in fruit), \
            (p["coins"], fruit)
        assert over[0]["params"]["coins"] == p["coins"], (over, p["coins"])
        assert "[error]" not in log, log[-2000:]


def no_second_chance():
    for ads, result_event in (("skipped", "ad_skip"), ("failed", None), ("unavailable", None)):
        with tempfile.TemporaryDirectory() as d:
            rep, events, log, data = run(d, DIE + """+5 press? Second chance
+10 press Run again
+0 wait-state Game
+10 quit
""", ads=ads)
            offered = ads != "unavailable"
            got = [e["event"] for e in events if e["event"].startswith("ad_")]
            want = (["ad_offer", "ad_start"] if offered else []) + \
                ([result_event] if result_event else [])
            assert got == want, (ads, got)
            assert rep["run"]["lives"] == 3, (ads, rep)  # a new run, not the old one resumed
            assert len(profile(data)["highscores"]) == 1, ads
            assert len(names(events, "game_over")) == 1, (ads, events)
            failed = "[error] The ad failed to be shown." in log
            assert failed == (ads == "failed"), (ads, log[-2000:])


def with_missions(d, picked=999.0):
    """A profile whose pickup mission is one fruit short (it completes in the run; or as many
    fruit as picked) beside a multiplier mission out of reach. Returns the premium it starts
    with."""
    data = os.path.join(d, "data")
    run(d, "@3 quit\n")
    raw = bytearray(open(os.path.join(data, "save.bin"), "rb").read())
    p = profile(data)
    block = lambda ms: struct.pack("<i", len(ms)) + b"".join(
        struct.pack("<iffi", m["type"], m["progress"], m["max"], m["reward"]) for m in ms)
    old = block(p["missions"])
    at = raw.rfind(old)
    assert at > 0, "missions block not found"
    raw[at:at + len(old)] = block([{"type": 1, "progress": picked, "max": 1000.0, "reward": 1},
                                   {"type": 4, "progress": 0.0, "max": 10.0, "reward": 4}])
    open(os.path.join(data, "save.bin"), "wb").write(bytes(raw))
    assert profile(data)["missions"][0]["progress"] == picked
    return p["premium"]


def mission_panel():
    """The completed mission opens the panel after the run: "Add mission" (watched) adds a
    third, "Claim" pays and leaves two, "Add mission" again: three, "ad_play" counted 1, 2."""
    with tempfile.TemporaryDirectory() as d:
        premium = with_missions(d)
        rep, events, log, data = run(d, DIE + """+5 press Add mission
+5 press Claim
+5 press Add mission
+5 press Close
+5 press Run again
+0 wait-state Game
+10 quit
""", ads="finished")
        after = profile(data)
        earned = sum(e["params"]["amount"] for e in names(events, "currency_acquired")
                     if e["params"]["item_name"] == "anchovies")
        assert after["premium"] == premium + 1 + earned, (premium, earned, after["premium"])
        assert len(after["missions"]) == 3, after["missions"]
        # The claimed one is gone; the other stays first.
        assert after["missions"][0]["type"] == 4 and after["missions"][0]["max"] == 10.0, \
            after["missions"]
        plays = names(events, "ad_play")
        assert [e["params"]["shown"] for e in plays] == [1, 2], plays
        assert [e["params"]["skipped"] for e in plays] == [False, False], plays
        assert all(e["params"]["distance"] > 0 for e in plays), plays
        assert "[error]" not in log, log[-2000:]
    # Skipped, the mission advert adds nothing (and still counts as a result).
    with tempfile.TemporaryDirectory() as d:
        with_missions(d)
        rep, events, log, data = run(d, DIE + "+5 press Add mission\n+10 quit\n", ads="skipped")
        plays = names(events, "ad_play")
        assert [(e["params"]["shown"], e["params"]["skipped"]) for e in plays] == [(1, True)], plays
        assert len(profile(data)["missions"]) == 2, profile(data)["missions"]
        assert "The ad was skipped before reaching the end." in log


def from_the_menu():
    """The bot starts from the main menu on a new profile and runs past 300 m: the first start
    and the first level are reported too."""
    with tempfile.TemporaryDirectory() as d:
        data = os.path.join(d, "data")
        r = subprocess.run([QMX, "--headless", "--scene", "Qmx_Main", "--autoplay", "--frames",
                            "3000", "--track-seed", SEED, "--data-dir", data],
                           capture_output=True, text=True, timeout=300)
        assert r.returncode == 0, r.stderr[-2000:]
        sent = {e["event"] for e in checked_events(data)}
        assert {"post_install_action", "level_complete"} <= sent, sent


def fresh_profiles():
    firsts = []
    for _ in range(3):
        with tempfile.TemporaryDirectory() as d:
            _, _, _, data = run(d, "@3 quit\n", seed=None)
            firsts.append(json.dumps(profile(data)["missions"]))
    assert len(set(firsts)) > 1, "three new profiles, the same first missions: %r" % firsts


def store_from_the_results():
    """The results' "Store": it opens over them, a purchase spends fruit already saved, and on
    closing the results are back; leaving them then credits the run's fruit on top."""
    with tempfile.TemporaryDirectory() as d:
        data = os.path.join(d, "data")
        run(d, "@3 quit\n")
        with open(os.path.join(d, "rich.json"), "w") as f:
            json.dump({"coins": 300}, f)
        w = subprocess.run([QMX, "profile", "write", os.path.join(d, "rich.json"), "--data-dir",
                            data], capture_output=True, text=True, timeout=60)
        assert w.returncode == 0, w.stderr
        rep, events, _, data = run(d, DIE + """+5 press Store
+5 press Buy in Magnet
+5 press Close
+5 wait-state GameOver
+5 press Run again
+0 wait-state Game
+5 quit
""", ads="unavailable")
        assert rep["topState"] == "Game", rep
        assert [e["params"] for e in names(events, "store_opened")] == [{"type": "soft"}], events
        spent = [e["params"] for e in names(events, "currency_spent")]
        assert spent == [{"item_name": "Magnet", "amount": 250, "type": "soft",
                          "new_balance": 50}], spent
        fruit = sum(e["params"]["amount"] for e in names(events, "currency_acquired")
                    if e["params"]["item_name"] == "fruit")
        assert profile(data)["coins"] == 50 + fruit, (profile(data)["coins"], fruit)


def missions_from_the_loadout():
    """The loadout's "Missions" opens the same panel: a claim there pays and tops up to two."""
    with tempfile.TemporaryDirectory() as d:
        premium = with_missions(d, picked=1000.0)
        _, events, _, data = run(d, """@3 wait-state Loadout
+5 press Missions
+5 press Claim
+5 press Close
+5 wait-state Loadout
+5 quit
""")
        after = profile(data)
        assert after["premium"] == premium + 1, (premium, after["premium"])
        assert len(after["missions"]) == 2 and after["missions"][0]["type"] == 4, after["missions"]
        assert not names(events, "currency_acquired"), events  # a claim is no run's earnings


if __name__ == "__main__":
    second_chance()
    no_second_chance()
    mission_panel()
    fresh_profiles()
    from_the_menu()
    store_from_the_results()
    missions_from_the_loadout()
    # Over all the runs above, every entry of the catalogue was sent at least once.
    missing = ["%s %s" % (CATALOGUE[i][0], [k for k, _ in CATALOGUE[i][1]])
               for i in range(len(CATALOGUE)) if i not in seen]
    assert not missing, "never sent by these runs: %s" % missing
    print("second chance, adverts and missions: ok (%d catalogue entries sent)" % len(seen))
