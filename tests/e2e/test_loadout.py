#!/usr/bin/env python3
"""The loadout through its controls, on a profile written by the game's own writer
(`qmx profile write`): the second character wearing its first accessory, the second theme and
the magnet go into the run ("game_start" names all three, the magnet is in reserve, the stock
entry is gone); the magnet spent, the loadout reads no power-up. Then each run rule from the
loadout: "Single life" runs with one heart, two "Seed of the week" runs are built from the
same segments, "500 m" ends at 500 m back on the loadout with nothing credited, "Normal"
reaches the results. "Enter code" runs the exact track of a code typed on the keyboard (the
code of a known seed, as a run of that seed shows it), with nothing credited and its best run
kept; a wrong, short or missing code is refused with a line saying so. Also "Store" opens the
store over the loadout and "Close" comes back."""
import datetime
import json
import os
import subprocess
import sys
import tempfile

QMX = sys.argv[1]

OWNED = {
    "characters": ["Redmond", "Trixie"],
    "characterAccessories": ["Trixie:Flower Crown", "Trixie:Sunglasses"],
    "themes": ["Day", "Dusk"],
    "consumables": [{"type": 1, "count": 1}],
}


def check(cond, what):
    if not cond:
        raise AssertionError(what)


def write_profile(data, profile):
    path = os.path.join(data, "fixture.json")
    os.makedirs(data, exist_ok=True)
    with open(path, "w") as f:
        json.dump(profile, f)
    r = subprocess.run([QMX, "profile", "write", path, "--data-dir", data], capture_output=True,
                       text=True, timeout=60)
    check(r.returncode == 0, "profile write failed: %s" % r.stderr)


def show(data):
    r = subprocess.run([QMX, "profile", "show", "--data-dir", data], capture_output=True,
                       text=True, timeout=60)
    check(r.returncode == 0, "profile show failed: %s" % r.stderr)
    return json.loads(r.stdout)


def play(d, data, script, extra=()):
    path = os.path.join(d, "script.txt")
    with open(path, "w") as f:
        f.write(script)
    report = os.path.join(d, "report.json")
    r = subprocess.run([QMX, "--headless", "--scene", "Qmx_Runner", "--input", path,
                        "--data-dir", data, "--report", report, *extra],
                       capture_output=True, text=True, timeout=400)
    check(r.returncode == 0, "exit %d\n%s" % (r.returncode, r.stderr[-3000:]))
    log = open(os.path.join(data, "qmx.log")).read()
    check("[error]" not in log, log[-3000:])
    with open(report) as f:
        rep = json.load(f)
    with open(os.path.join(data, "analytics.jsonl")) as f:
        events = [json.loads(line) for line in f if line.strip()]
    return rep, events, log


def choices_go_into_the_run():
    with tempfile.TemporaryDirectory() as d:
        data = os.path.join(d, "data")
        write_profile(data, OWNED)
        rep, events, _ = play(d, data, """
@1 wait-state Loadout
+5 press CharacterNext
+10 press AccessoryNext
+5 press ThemeNext
+5 press PowerupNext
+5 press Run!
+0 wait-state Game
+10 quit
""")
        check(rep["topState"] == "Game", rep)
        starts = [e for e in events if e["event"] == "game_start" and "params" in e]
        check(len(starts) == 1, starts)
        check(starts[0]["params"] == {"theme": "Dusk", "character": "Trixie",
                                      "accessory": "Flower Crown"}, starts)
        check(rep["run"]["reserve"] == "Magnet", rep["run"])
        check(rep["run"]["theme"] == "Dusk", rep["run"])
        saved = show(data)
        check(all(c["type"] != 1 for c in saved["consumables"]), saved["consumables"])
        check(saved["usedCharacter"] == 1 and saved["usedTheme"] == 1, saved)


def the_spent_magnet_is_not_chosen_again():
    with tempfile.TemporaryDirectory() as d:
        data = os.path.join(d, "data")
        # A shield besides, so that the power-up card stays to show what is chosen.
        write_profile(data, dict(OWNED, consumables=[{"type": 1, "count": 1},
                                                     {"type": 3, "count": 1}]))
        rep, _, _ = play(d, data, """
@1 wait-state Loadout
+5 press PowerupNext
+5 press Run!
+0 wait-state Game
+200 press UsePowerup
+30 press Pause
+5 press Quit
+0 wait-state Loadout
+40 quit
""")
        check(rep["topState"] == "Loadout", rep)
        check(rep["loadout"]["powerup"] == "None", rep["loadout"])
        saved = show(data)
        check(saved["consumables"] == [{"type": 3, "count": 1}], saved["consumables"])


def rule(label, then, extra=()):
    """A run started from a new profile's loadout with that rule chosen; `then` is the rest of
    the script from the frame the run is on top."""
    with tempfile.TemporaryDirectory() as d:
        data = os.path.join(d, "data")
        rep, events, log = play(d, data, "@1 wait-state Loadout\n+5 press %s\n+5 press Run!\n"
                                "+0 wait-state Game\n%s" % (label, then), extra)
        return rep, events, log, show(data)


def single_life():
    rep, _, _, _ = rule("Single life", "+3 quit\n")
    check(rep["run"]["lives"] == 1, rep["run"])


def seed_of_the_week():
    week = datetime.date.today().timetuple().tm_yday // 7
    first, _, _, _ = rule("Seed of the week", "+40 quit\n")
    second, _, _, _ = rule("Seed of the week", "+40 quit\n")
    check(first["run"]["seed"] == week, first["run"])
    names = first["run"]["segmentNames"]
    check(len(names) == 10, names)
    check(second["run"]["segmentNames"] == names, (names, second["run"]["segmentNames"]))


def limited_run():
    # The bot keeps the run going; the rule ends it and takes it back to the loadout.
    rep, events, log, saved = rule("500 m", "+0 wait-state Loadout 300\n+0 quit\n",
                                   ["--autoplay", "--track-seed", "3"])
    ended = [line for line in log.splitlines() if "rules ended it at" in line]
    check(len(ended) == 1, log[-2000:])
    metres = int(ended[0].split(" at ")[1].split(" m")[0])
    check(500 <= metres <= 502, ended)
    check(saved["coins"] == 0 and saved["premium"] == 0 and saved["highscores"] == [], saved)
    check(not any(e["event"] == "game_over" for e in events), "no results")


def normal_run():
    rep, events, _, _ = rule("Normal", "+0 wait-state GameOver 120\n+5 quit\n")
    check(rep["topState"] == "GameOver", rep)


def shown(rep):
    return [d["shown"] for d in rep["ui"]["drawn"] if d["text"] and d["alpha"] > 0.02]


def code_run(d, typed, then):
    """A new profile's run with "Enter code" chosen and `typed` put into its field."""
    data = os.path.join(d, "data")
    rep, events, log = play(d, data, "@1 wait-state Loadout\n+5 press \"Enter code\"\n"
                            "+5 press Code\n" + typed + "+5 press Run!\n" + then)
    return rep, events, log, data


def entered_code():
    # The code of seed 4242 as its run shows it.
    with tempfile.TemporaryDirectory() as d:
        rep, _, _ = play(d, os.path.join(d, "data"), "@1 wait-state Loadout\n+5 press Run!\n"
                         "+0 wait-state Game\n+20 quit\n", ["--track-seed", "4242"])
    tags = [t for t in shown(rep) if t.startswith("Track ")]
    check(len(tags) == 1 and len(tags[0]) == 13, tags)
    code = tags[0][6:]
    keys = "".join("+1 key %s\n" % c.lower() for c in code)  # lower case, key by key

    with tempfile.TemporaryDirectory() as d:
        rep, _, _, _ = code_run(d, keys, "+0 wait-state Game\n+20 quit\n")
    check(rep["run"]["seed"] == 4242, rep["run"]["seed"])
    check(tags[0] in shown(rep), shown(rep))

    # Left alone, the run ends back on the loadout with nothing credited; its best is kept.
    with tempfile.TemporaryDirectory() as d:
        rep, events, _, data = code_run(d, keys, "+0 wait-state Game\n"
                                        "+0 wait-state Loadout 300\n+5 quit\n")
        saved = show(data)
        kept = os.listdir(os.path.join(data, "replays"))
    check(rep["topState"] == "Loadout", rep["topState"])
    check(saved["coins"] == 0 and saved["premium"] == 0 and saved["highscores"] == [], saved)
    check(not any(e["event"] == "game_over" for e in events), "no results")
    # Kept under the name the first builds gave seed 4242's best, so that those are still found.
    check("best-BQGMBJ.qrp" in kept, kept)

    refused = [
        ('+2 text "AB1CDEF"\n', '"AB1CDEF" is not a track code: seven letters, A to Z.'),
        ('+2 text "QMX"\n', '"QMX" is not a track code: seven letters, A to Z.'),
        ("", "Type a track's code first: seven letters, A to Z."),
    ]
    for typed, line in refused:
        with tempfile.TemporaryDirectory() as d:
            rep, _, _, _ = code_run(d, typed, "+30 quit\n")
        check(rep["topState"] == "Loadout", (typed, rep["topState"]))
        check(line in shown(rep), (typed, shown(rep)))


def store_and_back():
    with tempfile.TemporaryDirectory() as d:
        rep, _, _ = play(d, os.path.join(d, "data"), """
@1 wait-state Loadout
+5 press Store
+10 press Close
+10 press Run!
+0 wait-state Game
+2 quit
""")
        check(rep["topState"] == "Game", rep)


if __name__ == "__main__":
    choices_go_into_the_run()
    the_spent_magnet_is_not_chosen_again()
    single_life()
    seed_of_the_week()
    normal_run()
    store_and_back()
    limited_run()
    entered_code()
    print("loadout: ok")
