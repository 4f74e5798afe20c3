#!/usr/bin/env python3
"""Replays, headless: a scripted run is kept as the last replay and `--replay last --verify`
plays it again to the same score, distance, fruit and state hash (exit 0), also the second run
of a session (what the track carries over from the first), a run with a second chance and a
pause, and a new profile's coached first run; a run racing its ghost comes out as the same
run without one; "Watch" on a best-runs board plays its row's run; a replay with one input
moved fails --verify
with one line (exit 1); a damaged, truncated or random file is refused with one line (exit 2),
the profile untouched; a ten-minute autoplay run's replay stays under 20 KB and verifies too."""
import json
import os
import random
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import replayfile  # noqa: E402

QMX = sys.argv[1]

PLAY = """@2 wait-state Loadout
+0 press Run!
+0 wait-state Game
+120 swipe up
+20 tap
+25 swipe down
+30 swipe left
+40 key right
+15 key space
+40 swipe down
+60 tap
+30 key down
"""
DIE = "+0 wait-state GameOver 200\n"


def qmx(data, *args, script=None, seed="7", scene="Qmx_Runner"):
    cmd = [QMX, "--headless", "--data-dir", data, *args]
    if script is not None:
        path = os.path.join(os.path.dirname(data), "script-%d.txt" % random.randrange(1 << 30))
        with open(path, "w") as f:
            f.write(script)
        cmd += ["--scene", scene, "--input", path]
        if seed:
            cmd += ["--track-seed", seed]
    return subprocess.run(cmd, capture_output=True, text=True, timeout=300)


def played(data, script, **kw):
    report = os.path.join(os.path.dirname(data), "live.json")
    r = qmx(data, "--report", report, script=script, **kw)
    assert r.returncode == 0, "exit %d\n%s" % (r.returncode, r.stderr[-3000:])
    return json.load(open(report))["run"]


def verify(data, replay="last"):
    report = os.path.join(os.path.dirname(data), "replay.json")
    if os.path.exists(report):
        os.remove(report)
    r = qmx(data, "--replay", replay, "--verify", "--report", report)
    rep = json.load(open(report)) if os.path.exists(report) else None
    return r, rep


def lines(text, word):
    return [line for line in text.splitlines() if word in line]


def check_same(live, r, rep, what):
    assert r.returncode == 0, "%s: exit %d\n%s" % (what, r.returncode, r.stderr[-3000:])
    assert len(lines(r.stderr, "Replay verified")) == 1, (what, r.stderr[-2000:])
    got = rep["run"]
    for key in ("score", "distance", "coins", "stateHash"):
        assert got[key] == live[key], "%s: %s %r, the run played had %r" % (
            what, key, got[key], live[key])
    assert rep["replay"]["matches"] is True, rep["replay"]


def scripted_runs():
    cases = [
        ("one run", PLAY + DIE + "+5 quit\n", None),
        # The second run of a session starts from what the first left on the track.
        ("second run", PLAY + DIE + "+5 press Run again\n+0 wait-state Game\n+100 tap\n+40 swipe up\n"
         + DIE + "+5 quit\n", None),
        ("pause and second chance", PLAY.replace("+60 tap\n", "+60 key p\n+30 nav ok\n+10 tap\n")
         + DIE + "+5 press Second chance\n+0 wait-state Game\n+200 swipe down\n" + DIE
         + "+5 quit\n", "finished"),
        ("quit from the pause menu", PLAY + "+30 key p\n+20 press Quit\n+0 wait-state Loadout\n"
         "+5 quit\n", None),
    ]
    for what, script, ads in cases:
        with tempfile.TemporaryDirectory() as d:
            data = os.path.join(d, "data")
            args = ("--ads", ads) if ads else ()
            report = os.path.join(d, "live.json")
            r = qmx(data, "--report", report, *args, script=script)
            assert r.returncode == 0, "%s: exit %d\n%s" % (what, r.returncode, r.stderr[-3000:])
            tape = replayfile.load(os.path.join(data, "replays", "last.qrp"))
            # The run's end as the report saw it at the end of the death sequence: the file's
            # claim is checked against the live report's numbers where the run was over.
            assert tape.events, "%s: no inputs were kept" % what
            assert (tape.version, tape.origin, tape.ticket) == (3, 1, ""), \
                (what, "not kept as a scripted run", tape.version, tape.origin, tape.ticket)
            assert re.fullmatch(r"[0-9a-f]{12}|dev", tape.build), (what, tape.build)
            r2, rep = verify(data)
            assert r2.returncode == 0, "%s: exit %d\n%s" % (what, r2.returncode, r2.stderr[-3000:])
            assert rep["run"]["score"] == tape.score and rep["run"]["coins"] == tape.fruit, \
                (what, rep["run"], tape.score, tape.fruit)
            if what != "quit from the pause menu":
                live = json.load(open(report))["run"]
                check_same(live, r2, rep, what)
            if ads:
                assert 10 in [e[1] for e in tape.events], (what, "no second chance kept", tape.events)
            if "pause" in what:
                actions = [e[1] for e in tape.events]
                assert 6 in actions, (what, "no pause kept", tape.events)


def coached_first_run():
    """A new profile's first run (from the main menu's Start) is coached: the world crawls at
    each lesson. The replay says so and plays out the same; the same file claiming an
    uncoached run does not match, which shows the coach is what it depends on."""
    start = "@3 press? Accept\n+2 press Start\n+0 wait-state Loadout\n+5 press Run!\n" \
        "+0 wait-state Game\n"
    script = start + "+400 tap\n+90 swipe left\n+120 swipe up\n+200 tap\n" + DIE + "+5 quit\n"
    with tempfile.TemporaryDirectory() as d:
        data = os.path.join(d, "data")
        report = os.path.join(d, "live.json")
        r = qmx(data, "--report", report, script=script, scene="Qmx_Main")
        assert r.returncode == 0, "exit %d\n%s" % (r.returncode, r.stderr[-3000:])
        path = os.path.join(data, "replays", "last.qrp")
        tape = replayfile.load(path)
        assert tape.flags & 2, "the first run's replay does not say it was coached"
        r2, rep = verify(data)
        check_same(json.load(open(report))["run"], r2, rep, "coached first run")

        tape.flags &= ~2
        uncoached = os.path.join(d, "uncoached.qrp")
        open(uncoached, "wb").write(tape.encode())
        r3, rep3 = verify(data, uncoached)
        assert r3.returncode == 1, "played uncoached: exit %d\n%s" % (
            r3.returncode, r3.stderr[-2000:])
        assert rep3["replay"]["matches"] is False, rep3["replay"]

        # The next run of the profile is not coached, and its replay says so.
        r = qmx(data, script="@2 wait-state Loadout\n+0 press Run!\n+0 wait-state Game\n"
                "+200 quit\n")
        assert r.returncode == 0, r.stderr[-2000:]
        assert not replayfile.load(path).flags & 2, "a second run kept as coached"


def ghost_changes_nothing():
    """A code's run races the best run kept for that code: a second run with the same inputs has
    the ghost on the track, level with the runner (it follows the trace step for step), and
    comes out exactly as the same run without a ghost (no best kept): every state hash sample
    the same, and its replay verifies."""
    code = ("@1 wait-state Loadout\n+5 press \"Enter code\"\n+5 press Code\n+2 text \"QMXRUN\"\n"
            "+5 press Run!\n+0 wait-state Game\n")
    moves = "+120 swipe up\n+40 tap\n+60 swipe down\n+50 swipe left\n+90 tap\n+200 quit\n"
    with tempfile.TemporaryDirectory() as d:
        first = os.path.join(d, "first")
        # The best run goes on past the end of the runs racing it: its ghost is mid-trace.
        played(first, code + moves.replace("+200 quit", "+200 tap\n+100 quit"), seed=None)
        best = os.path.join(first, "replays", "best-QMXRUN.qrp")
        assert os.path.exists(best), os.listdir(os.path.join(first, "replays"))
        runs = {}
        for name, keep in (("with", True), ("without", False)):
            data = os.path.join(d, name)
            subprocess.run(["cp", "-r", first, data], check=True)
            if not keep:
                os.remove(os.path.join(data, "replays", "best-QMXRUN.qrp"))
            report = os.path.join(d, name + ".json")
            r = qmx(data, "--report", report, script=code + moves, seed=None)
            assert r.returncode == 0, "%s: exit %d\n%s" % (name, r.returncode, r.stderr[-3000:])
            runs[name] = (data, json.load(open(report))["run"])
        ghost = runs["with"][1]["ghost"]
        assert runs["without"][1]["ghost"] is None, runs["without"][1]["ghost"]
        assert ghost and ghost["shown"], ghost
        live = runs["with"][1]
        assert abs(ghost["distance"] - live["distance"]) < 0.01, (ghost, live["distance"])
        assert ghost["lane"] == live["lane"], (ghost, live["lane"])
        for key in ("score", "distance", "coins", "stateHash", "stateHashes"):
            assert runs["with"][1][key] == runs["without"][1][key], (
                key, runs["with"][1][key], runs["without"][1][key])
        r, rep = verify(runs["with"][0])
        assert r.returncode == 0, r.stderr[-2000:]
        assert rep["run"]["stateHash"] == live["stateHash"], (rep["run"]["stateHash"], live)


def watched_from_the_boards():
    """"Watch" on a row of the best-runs board plays that run's kept replay in the run view
    (the "Replay" badge on), to the end the file claims, with nothing credited: from the
    loadout's board and from the results screen's."""
    run = "+0 press Run!\n+0 wait-state Game\n+120 swipe up\n+20 tap\n+0 wait-state GameOver 200\n"
    with tempfile.TemporaryDirectory() as d:
        data = os.path.join(d, "data")
        played(data, "@2 wait-state Loadout\n" + run + "+5 press NameField\n+2 text \"Tess\"\n"
               "+5 press Loadout\n+0 wait-state Loadout\n+5 quit\n")
        tape = replayfile.load(os.path.join(data, "replays", "last.qrp"))
        before = subprocess.run([QMX, "profile", "show", "--data-dir", data], capture_output=True,
                                text=True, timeout=60).stdout
        assert '"Tess"' in before, before
        until = "+0 wait-state Game\n+%d quit\n" % (tape.steps + 30)
        cases = {
            "loadout": "@2 wait-state Loadout\n+10 press \"Best runs\"\n+10 press Watch in Tess\n",
            # A run of its own first (no "Watch" on its row: it is not kept yet), then the board.
            "results": "@2 wait-state Loadout\n" + run.replace("swipe up", "swipe down") +
                       "+10 press \"Best runs\"\n+10 press Watch in Tess\n",
        }
        for where, script in cases.items():
            copy = os.path.join(d, where)
            subprocess.run(["cp", "-r", data, copy], check=True)
            rep = None
            report = os.path.join(d, where + ".json")
            r = qmx(copy, "--report", report, script=script + until, seed="7")
            assert r.returncode == 0, "%s: exit %d\n%s" % (where, r.returncode, r.stderr[-3000:])
            rep = json.load(open(report))
            texts = [t["shown"] for t in rep["ui"]["drawn"] if t["text"]]
            assert "Replay over" in texts or "Replay" in texts, (where, texts)
            assert rep["replay"]["matches"] is True, (where, rep["replay"])
            assert rep["run"]["score"] == tape.score, (where, rep["run"]["score"], tape.score)
            if where == "loadout":
                after = subprocess.run([QMX, "profile", "show", "--data-dir", copy],
                                       capture_output=True, text=True, timeout=60).stdout
                assert json.loads(after)["highscores"] == json.loads(before)["highscores"] and \
                    json.loads(after)["coins"] == json.loads(before)["coins"], (before, after)


def edited_and_broken():
    with tempfile.TemporaryDirectory() as d:
        data = os.path.join(d, "data")
        played(data, PLAY + DIE + "+5 quit\n")
        path = os.path.join(data, "replays", "last.qrp")
        good = open(path, "rb").read()
        save = open(os.path.join(data, "save.bin"), "rb").read()

        # One input (the first jump) moved a little later, the file resealed: it plays, but
        # not to what it claims.
        tape = replayfile.Replay(good)
        jump = next(e for e in tape.events if e[1] == 2)
        jump[0] += 9
        moved = os.path.join(d, "moved.qrp")
        open(moved, "wb").write(tape.encode())
        r, rep = verify(data, moved)
        assert r.returncode == 1, "moved input: exit %d\n%s" % (r.returncode, r.stderr[-2000:])
        said = lines(r.stderr, "Replay does not match")
        assert len(said) == 1 and "the file says" in said[0], r.stderr[-2000:]
        assert rep["replay"]["matches"] is False, rep

        rng = random.Random(5)
        broken = {
            "one byte changed": good[:30] + bytes([good[30] ^ 1]) + good[31:],
            "truncated": good[: len(good) // 2],
            "random": bytes(rng.randrange(256) for _ in range(700)),
            "empty": b"",
            "a profile": save,
        }
        for what, data_bytes in broken.items():
            p = os.path.join(d, "broken.qrp")
            open(p, "wb").write(data_bytes)
            r = qmx(data, "--replay", p, "--verify")
            assert r.returncode == 2, "%s: exit %d\n%s" % (what, r.returncode, r.stderr[-2000:])
            refused = lines(r.stderr, "Replay refused")
            assert len(refused) == 1 and p in refused[0], (what, r.stderr[-2000:])
            assert "Segmentation" not in r.stderr and "Aborted" not in r.stderr, r.stderr
        assert open(os.path.join(data, "save.bin"), "rb").read() == save, "the profile changed"
        r = qmx(data, "--replay", os.path.join(d, "none.qrp"))
        assert r.returncode == 2 and len(lines(r.stderr, "Replay refused")) == 1, r.stderr


def ten_minutes():
    minutes = 10 * 60 * 30
    tried = []
    # The bot with "Assist" lasts ten minutes on most tracks; the first that does is kept.
    for seed in ("3", "1", "4", "6"):
        with tempfile.TemporaryDirectory() as d:
            data = os.path.join(d, "data")
            os.makedirs(data)
            with open(os.path.join(data, "settings.json"), "w") as f:
                json.dump({"assist": True}, f)
            r = qmx(data, "--scene", "Qmx_Runner", "--autoplay", "--track-seed", seed,
                    "--frames", str(minutes + 600))
            assert r.returncode == 0, r.stderr[-2000:]
            path = os.path.join(data, "replays", "last.qrp")
            tape = replayfile.load(path)
            tried.append((seed, tape.steps))
            assert tape.origin == 2, "the bot's run is kept as origin %d" % tape.origin
            if tape.steps < minutes:
                continue
            size = os.path.getsize(path)
            assert size < 20 * 1024, "a ten-minute replay takes %d bytes" % size
            print("ten-minute autoplay run: %d steps, %d inputs, %d bytes" % (
                tape.steps, len(tape.events), size))
            r, rep = verify(data)
            assert r.returncode == 0, r.stderr[-2000:]
            return
    raise AssertionError("no autoplay run lasted ten minutes: %r" % tried)


def main():
    failures = 0
    for test in (scripted_runs, coached_first_run, ghost_changes_nothing, watched_from_the_boards,
                 edited_and_broken, ten_minutes):
        try:
            test()
            print("PASS", test.__name__)
        except AssertionError as e:
            failures += 1
            print("FAIL", test.__name__, e)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
