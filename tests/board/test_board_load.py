#!/usr/bin/env python3
"""A small bounded load on loopback: 50 clients submit 150 runs at once through qmx-board-load
(each its own device and ticket); every run is accepted, given its own id, verified once and
ranked, and nothing is refused or lost on the way. The submission times are printed, not
checked (that is `make bench`'s job, on a quiet machine).

usage: test_board_load.py QMX_BOARD QMX [--db URL]   (default: SQLite in the data folder)"""
import json
import os
import subprocess
import sys
import tempfile

import boardtest

BOARD, GAME = sys.argv[1], sys.argv[2]
DB = sys.argv[sys.argv.index("--db") + 1] if "--db" in sys.argv else None
LOAD = os.path.join(os.path.dirname(BOARD), "qmx-board-load")
RUNS, CLIENTS = 150, 50


def main():
    with tempfile.TemporaryDirectory() as tmp, \
            boardtest.Board(BOARD, GAME, "--allow-scripted", "--workers", "3",
                            "--address-rate", "100000", db=DB) as b:
        t = b.ticket(boardtest.device(), "daily")
        played = boardtest.play(GAME, t["seed"], tmp)
        replay = os.path.join(tmp, "run.qrp")
        with open(replay, "wb") as f:
            f.write(played.bytes)
        out = os.path.join(tmp, "load.json")
        r = subprocess.run([LOAD, "--server", b.url, "--replay", replay, "--run-hash",
                            played.run_hash, "--board", "daily",
                            "--clients", str(CLIENTS), "--runs", str(RUNS), "--time-limit", "120",
                            "--wait", "180", "--out", out], capture_output=True, text=True,
                           timeout=400)
        assert r.returncode == 0, r.stderr
        with open(out) as f:
            got = json.load(f)
        for key, want in (("accepted", RUNS), ("verified", RUNS), ("final", RUNS), ("unfinished", 0),
                          ("duplicate_ids", 0), ("transport_errors", 0), ("door_refusals", {}),
                          ("ticket_failures", {}), ("refused", {})):
            assert got[key] == want, (key, got[key], want, b.server_log()[-2000:])
        assert len(set(got["runs"])) == RUNS, got["runs"]
        m = b.metrics()
        assert m["qmx_board_verified_total"] == RUNS and m["qmx_board_queue_depth"] == 0, m
        assert m["qmx_board_verification_seconds_count"] == RUNS, m
        status, page = b.json("GET", "/v1/boards/%s?limit=1" % t["board"])
        assert status == 200 and page["size"] == RUNS, page
        print("%d runs from %d clients: submit p50 %.1f ms, p99 %.1f ms; all verified in %.1f s" % (
            RUNS, CLIENTS, got["submit_ms_p50"], got["submit_ms_p99"], got["all_final_seconds"]))
    print("ok")


main()
