"""The world board end to end on loopback: tickets are taken, scripted runs are played headless
on the tickets' seeds and submitted, the board's workers play them again and rank them, the
board reads back best first with the rows around a device, a verified run's replay downloads
byte for byte and verifies locally with the game, and a device's deletion takes its rows.

usage: test_board_e2e.py QMX_BOARD QMX [--db URL]   (default: SQLite in the data folder)"""
import os
import subprocess
import sys
import tempfile

import boardtest

BOARD, GAME = sys.argv[1], sys.argv[2]
DB = sys.argv[sys.argv.index("--db") + 1] if "--db" in sys.argv else None

# Three players, each a different script: the scores differ, so the order is known.
SCRIPTS = [
    boardtest.PLAY,
    boardtest.PLAY.replace("+0 wait-state GameOver 200\n", "+30 swipe up\n+40 swipe left\n"
                           "+0 wait-state GameOver 200\n"),
    "@2 wait-state Loadout\n+0 press Run!\n+0 wait-state Game\n+0 wait-state GameOver 200\n"
    "+5 quit\n",
]


def main():
    with tempfile.TemporaryDirectory() as tmp, \
            boardtest.Board(BOARD, GAME, "--allow-scripted", "--workers", "2", db=DB) as b:
        runs = []
        for i, script in enumerate(SCRIPTS):
            key = boardtest.device()
            t = b.ticket(key, "daily")
            assert t["board"].startswith("daily-") and len(t["code"]) == 7, t  # six letters and a check letter
            replay = boardtest.stamped(boardtest.play(GAME, t["seed"], tmp, script), t["ticket"])
            status, r = b.submit(key, replay, name="Player %d" % i)
            assert status == 202 and r["status"] == "queued", (status, r)
            runs.append((key, r["run"], replay, boardtest.replayfile.Replay(replay).score))
        board_name = t["board"]
        for key, run, _, score in runs:
            r = b.wait_done(run)
            assert r["status"] == "verified", r
            assert r["score"] == score and r["board"] == board_name, (r, score)

        # Best first; each row the run it came from; ranks 1..n.
        status, page = b.json("GET", "/v1/boards/%s?limit=10&around=%s" % (board_name, runs[2][0]))
        assert status == 200, page
        want = sorted(runs, key=lambda x: (-x[3], x[1]))
        assert [e["run"] for e in page["entries"]] == [x[1] for x in want], page
        assert [e["rank"] for e in page["entries"]] == [1, 2, 3], page
        assert [e["score"] for e in page["entries"]] == [x[3] for x in want], page
        assert page["size"] == 3 and [e["run"] for e in page["around"]] == [x[1] for x in want]
        status, today = b.json("GET", "/v1/boards/daily?limit=1")
        assert today["board"] == board_name and today["entries"] == page["entries"][:1], today
        names = {e["run"]: e["name"] for e in page["entries"]}
        assert names[runs[1][1]] == "Player 1", names
        for key, run, _, _ in runs:
            status, r = b.json("GET", "/v1/runs/%d" % run)
            rank = [e["rank"] for e in page["entries"] if e["run"] == run][0]
            assert r["rank"] == rank and r["of"] == len(runs), (r, rank)

        # Any player may download a verified run; it verifies with the game here too.
        key, run, replay, score = runs[0]
        status, _, raw = b.call("GET", "/v1/runs/%d/replay" % run)
        assert status == 200 and raw == replay, (status, len(raw), len(replay))
        path = os.path.join(tmp, "downloaded.qrp")
        with open(path, "wb") as f:
            f.write(raw)
        v = subprocess.run([GAME, "--headless", "--replay", path, "--verify", "--data-dir",
                            os.path.join(tmp, "check")], capture_output=True, text=True,
                           timeout=300)
        assert v.returncode == 0 and "Replay verified" in v.stderr, v.stderr[-2000:]

        m = b.metrics()
        assert m["qmx_board_verified_total"] == 3 and m["qmx_board_queue_depth"] == 0, m
        assert m["qmx_board_verification_seconds_count"] == 3, m

        # The player's data deletion: its entry and runs go, the others stay.
        status, _, _ = b.call("DELETE", "/v1/devices/%s" % key)
        assert status == 204
        status, _ = b.json("GET", "/v1/runs/%d" % run)
        assert status == 404
        status, page = b.json("GET", "/v1/boards/%s" % board_name)
        assert page["size"] == 2 and run not in [e["run"] for e in page["entries"]], page

        # Nothing of a device key or ticket in the log.
        log = b.server_log() + open(os.path.join(b.data, "board.log")).read()
        for key, _, replay, _ in runs:
            assert key not in log, "a device key in the log"
        assert t["ticket"] not in log and t["ticket"].split(".")[2] not in log
    print("ok")


main()
