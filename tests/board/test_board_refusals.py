"""Submissions the world board must not rank, each refused with its own reason: at the door (a
ticket used twice, another device's ticket, an expired ticket, a submission sooner than its
steps take, a bot's run, a replay claiming billions of steps) or by a worker that played the
run again (the score edited and the file resealed, an input edited). Nothing of them is
ranked, and the metrics count each under its reason. Also: rate limits answer 429 with
Retry-After.

usage: test_board_refusals.py QMX_BOARD QMX [--db URL]"""
import os
import sys
import tempfile
import time

import boardtest
from boardtest import replayfile

BOARD, GAME = sys.argv[1], sys.argv[2]
DB = sys.argv[sys.argv.index("--db") + 1] if "--db" in sys.argv else None


def refused_at_door(b, key, body, status, words, kind):
    got, r = b.submit(key, body)
    assert got == status and words in r["error"], (kind, got, r)
    return kind


def main():
    with tempfile.TemporaryDirectory() as tmp:
        # A board as tests run it: scripted runs allowed, played faster than real time.
        with boardtest.Board(BOARD, GAME, "--allow-scripted", "--workers", "2", db=DB) as b:
            key, thief = boardtest.device(), boardtest.device()
            t = b.ticket(key, "daily")
            played = boardtest.play(GAME, t["seed"], tmp)
            honest = boardtest.stamped(played, t["ticket"])
            tape = replayfile.Replay(honest)
            kinds = {}

            def count(kind):
                kinds[kind] = kinds.get(kind, 0) + 1

            # Worker refusals: each on its own fresh ticket, so only the edit differs.
            cheats = []
            t1 = b.ticket(key, "daily")
            cheats.append(("score", "score %d where the file says %d" % (tape.score, tape.score * 10),
                           boardtest.with_result(boardtest.stamped(played, t1["ticket"]),
                                                 score=tape.score * 10)))
            t2 = b.ticket(key, "daily")
            edited = replayfile.Replay(boardtest.stamped(played, t2["ticket"]))
            # The first lane change goes the other way: the run plays out otherwise.
            turn = next(e for e in edited.events if e[1] in (0, 1))
            turn[1] ^= 1
            cheats.append(("input", "where the file says", edited.encode()))
            queued = []
            for kind, words, body in cheats:
                status, r = b.submit(key, body)
                assert status == 202, (kind, status, r)
                queued.append((kind, words, r["run"]))
            for kind, words, run in queued:
                r = b.wait_done(run)
                assert r["status"] == "refused" and words in r["reason"], (kind, r)
                assert "rank" not in r, r
                status, _, _ = b.call("GET", "/v1/runs/%d/replay" % run)
                assert status == 404, (kind, "a refused run's replay is served")
                count(r["reason"].split(" ")[0].replace("end", "end_step"))

            # Door refusals.
            status, r = b.submit(key, honest)
            assert status == 202, r
            count(refused_at_door(b, key, honest, 409, "used before", "ticket_used"))
            t3 = b.ticket(key, "daily")
            count(refused_at_door(b, thief, boardtest.stamped(played, t3["ticket"]), 403,
                                  "another device", "other_device"))
            t4 = b.ticket(key, "daily")
            started = time.monotonic()
            count(refused_at_door(b, key, boardtest.with_result(
                boardtest.stamped(played, t4["ticket"]), steps=4_000_000_000), 403,
                "longer than its ticket", "too_long"))
            assert time.monotonic() - started < 5, "billions of steps kept the door busy"
            assert b.wait_done(r["run"])["status"] == "verified"

            m = b.metrics()
            for kind, n in kinds.items():
                assert m.get('qmx_board_refused_total{reason="%s"}' % kind) == n, (kind, m)
            status, page = b.json("GET", "/v1/boards/%s" % t["board"])
            assert page["size"] == 1 and page["entries"][0]["run"] == r["run"], page
            assert m["qmx_board_queue_depth"] == 0 and m["qmx_board_verified_total"] == 1, m

        # As players meet it: no scripted or bot runs, no faster than real time, short tickets.
        with boardtest.Board(BOARD, GAME, "--workers", "1", "--ticket-seconds", "2",
                             "--device-rate", "6", db=DB) as b:
            key = boardtest.device()
            t = b.ticket(key, "daily")
            bot = boardtest.play(GAME, t["seed"], tmp, script="", extra=("--autoplay", "--frames", "900"))
            assert replayfile.Replay(bot).origin == 2, "the bot's replay does not say so"
            refused_at_door(b, key, boardtest.stamped(bot, t["ticket"]), 403, "bot or a script",
                            "scripted")
            # The same run said to be the player's (a hand edit the board cannot see) is still
            # sent sooner than its 900 steps take.
            t = b.ticket(key, "daily")
            refused_at_door(b, key, boardtest.stamped(bot, t["ticket"], origin=0), 403,
                            "sooner than its steps", "too_fast")
            time.sleep(2.1)
            refused_at_door(b, key, boardtest.stamped(bot, t["ticket"], origin=0), 403,
                            "expired", "expired")
            m = b.metrics()
            for kind in ("scripted", "too_fast", "expired"):
                assert m.get('qmx_board_refused_total{reason="%s"}' % kind) == 1, (kind, m)
            assert m["qmx_board_queue_depth"] + m["qmx_board_verified_total"] == 0, m
            # Six writes a minute for a device: the seventh waits, and is told how long.
            for i in range(8):
                status, headers, _ = b.call("POST", "/v1/tickets", {"board": "open", "device": key})
                if status == 429:
                    break
            assert status == 429 and int(headers["Retry-After"]) >= 1, (i, status, headers)
            assert i == 1, i  # five writes came before: two tickets, three runs
    print("ok")


main()
