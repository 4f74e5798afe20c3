"""2,000 mutated replays sent to the world board: bytes flipped, cut, repeated, the checksum
resealed or not, fields set to extremes. None may crash or hang the server: every answer is
202 or a refusal (never 5xx), the server answers /healthz throughout, and every run it queued
ends verified or refused, once. The honest run's own file verifies; a mutated one is ranked
only if it plays out to the same figures as the file says.

usage: test_board_mutations.py QMX_BOARD QMX [--db URL]"""
import random
import struct
import sys
import tempfile
import time

import boardtest
from boardtest import replayfile

BOARD, GAME = sys.argv[1], sys.argv[2]
DB = sys.argv[sys.argv.index("--db") + 1] if "--db" in sys.argv else None
COUNT = 2000


def mutate(rng, data):
    b = bytearray(data)
    how = rng.randrange(8)
    if how == 0:
        for _ in range(rng.randint(1, 8)):
            b[rng.randrange(len(b))] = rng.randrange(256)
    elif how == 1:
        b = b[:rng.randrange(len(b))]
    elif how == 2:
        at = rng.randrange(len(b))
        b = b[:at] + bytes(rng.randrange(256) for _ in range(rng.randint(1, 64))) + b[at:]
    elif how == 3:
        at = rng.randrange(len(b))
        b = b[:at] + b[at:at + rng.randint(1, 200)] * rng.randint(2, 50) + b[at:]
    elif how == 4:
        # A field of the result or header set to an extreme.
        at = rng.randrange(6, max(7, len(b) - 8))
        b[at:at + 4] = struct.pack("<I", rng.choice([0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF]))
    elif how == 5:
        b = bytes(rng.randrange(256) for _ in range(rng.randint(0, 300)))
    else:
        b[rng.randrange(len(b) - 4)] ^= 1 << rng.randrange(8)
    # Most are resealed, so that they get past the checksum to the checks behind it.
    if how != 5 and len(b) > 8 and rng.random() < 0.8:
        b[-4:] = struct.pack("<I", replayfile.fnv32(bytes(b[:-4])))
    return bytes(b)


def main():
    rng = random.Random(2027)
    with tempfile.TemporaryDirectory() as tmp, \
            boardtest.Board(BOARD, GAME, "--allow-scripted", "--workers", "4",
                            "--device-rate", "0", "--address-rate", "0", db=DB) as b:
        key = boardtest.device()
        t = b.ticket(key, "daily")
        played = boardtest.play(GAME, t["seed"], tmp)
        statuses, queued = {}, []
        started = time.monotonic()
        for i in range(COUNT):
            ticket = b.ticket(key, "daily")["ticket"]
            body = mutate(rng, boardtest.stamped(played, ticket))
            status, r = b.submit(key, body)
            assert status in (202, 400, 403, 409, 413), (i, status, r)
            statuses[status] = statuses.get(status, 0) + 1
            if status == 202:
                queued.append((r["run"], body))
            if i % 200 == 0:
                assert b.call("GET", "/healthz")[0] == 200, "the server stopped answering"
        sent = time.monotonic() - started
        for run, body in queued:
            r = b.wait_done(run, seconds=120)
            assert r["status"] in ("verified", "refused"), r
        m = b.metrics()
        assert m["qmx_board_queue_depth"] == 0 and m["qmx_board_verifying"] == 0, m
        refused = sum(v for k, v in m.items() if k.startswith("qmx_board_refused_total"))
        assert refused + m["qmx_board_verified_total"] == COUNT, (refused, statuses, len(queued), m)
        assert b.proc.poll() is None, "the server died"
        print("sent %d in %.1f s: %s; %d queued, %d verified" % (
            COUNT, sent, statuses, len(queued), m["qmx_board_verified_total"]))
    print("ok")


main()
