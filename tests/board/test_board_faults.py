#!/usr/bin/env python3
"""The board's processes killed outright (SIGKILL), on loopback: after a restart every run the
board accepted ends verified or refused, and each exactly once.

- A worker killed while it verifies a run: on PostgreSQL a `qmx-board worker` process is killed
  and another worker process takes the run after its lease; on SQLite (one process holds the
  queue) the server with its workers is killed and started again on the same files.
- The server killed while many clients are submitting (qmx-board-load): every run it answered
  202 for is there after the restart and ends once; a submission cut off mid-way leaves either
  a whole run or nothing.

usage: test_board_faults.py QMX_BOARD QMX [--db URL]   (default: SQLite in the data folder)"""
import json
import os
import signal
import subprocess
import sys
import tempfile
import time

import boardtest

BOARD, GAME = sys.argv[1], sys.argv[2]
DB = sys.argv[sys.argv.index("--db") + 1] if "--db" in sys.argv else None
LOAD = os.path.join(os.path.dirname(BOARD), "qmx-board-load")
LEASE = "2"  # seconds: a killed worker's run waits this long for another
boardtest.STAMP = os.path.join(os.path.dirname(os.path.abspath(BOARD)), "qmx-board-stamp")


STARTED = []  # every process started, stopped at the end whatever happened


class Proc:
    """A qmx-board process (the server or `worker`) on the given data folder and database."""

    def __init__(self, data, *args, worker=False):
        self.log_path = os.path.join(os.path.dirname(data), "proc-%d.log" % time.monotonic_ns())
        self.log = open(self.log_path, "w")
        cmd = [BOARD] + (["worker"] if worker else ["--listen", "127.0.0.1:0", "--allow-scripted",
                                                     "--address-rate", "100000"])
        cmd += ["--data-dir", data, "--game", GAME, "--lease-seconds", LEASE, *args]
        if DB:
            cmd += ["--db", DB]
        self.proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=self.log, text=True)
        STARTED.append(self)
        self.url = None
        if not worker:
            line = self.proc.stdout.readline()
            assert line.startswith("listening on "), (line, self.text())
            self.url = line.split()[-1]

    def text(self):
        with open(self.log_path) as f:
            return f.read()

    def kill9(self):
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait(timeout=10)

    def stop(self):
        if self.log.closed:
            return
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                raise AssertionError("qmx-board did not stop on SIGTERM")
        self.log.close()


def client(url):
    """boardtest.Board's HTTP helpers on a server started here."""
    b = boardtest.Board.__new__(boardtest.Board)
    b.url = url
    b.dir = None
    b.server_log = lambda: ""
    return b


def wait_final(b, runs, seconds):
    """{run: status} once every run is verified or refused; fails after `seconds`."""
    until = time.time() + seconds
    done = {}
    while time.time() < until:
        for run in runs:
            if run not in done:
                status, r = b.json("GET", "/v1/runs/%d" % run)
                assert status == 200, ("run %d gone" % run, status, r)
                if r["status"] in ("verified", "refused"):
                    done[run] = r["status"] if r["status"] == "verified" else "refused: " + r["reason"]
        if len(done) == len(runs):
            return done
        time.sleep(0.1)
    raise AssertionError("runs not finished in %d s: %s" % (seconds, sorted(set(runs) - set(done))))


def stored_runs(b, upto):
    """Every run id the board holds up to `upto` (ids are handed out in order, maybe with gaps)."""
    out = []
    for run in range(1, upto + 1):
        status, _ = b.json("GET", "/v1/runs/%d" % run)
        assert status in (200, 404), status
        if status == 200:
            out.append(run)
    return out


def check_once(b, runs, extra_refused=0):
    """Each run ended once: the finished count, the verified total and the board agree."""
    m = b.metrics()
    assert m["qmx_board_queue_depth"] == 0 and m["qmx_board_verifying"] == 0, m
    worker_refused = sum(v for k, v in m.items() if k.startswith("qmx_board_refused_total")) - extra_refused
    finished = m["qmx_board_verification_seconds_count"]
    assert finished == len(runs), ("runs finished %d times, %d runs" % (finished, len(runs)), m)
    assert m["qmx_board_verified_total"] + worker_refused == len(runs), m
    return m


def bot_replay(tmp, seed, frames):
    """A bot's run on the seed (with Assist, so that it lasts): its replay and fingerprint."""
    data = os.path.join(tmp, "bot-%d" % frames)
    os.makedirs(data)
    with open(os.path.join(data, "settings.json"), "w") as f:
        json.dump({"assist": True}, f)
    report = data + ".json"
    r = subprocess.run([GAME, "--headless", "--data-dir", data, "--scene", "Qmx_Runner", "--autoplay",
                        "--track-seed", str(seed), "--frames", str(frames), "--report", report],
                       capture_output=True, text=True, timeout=300)
    assert r.returncode == 0, r.stderr[-2000:]
    with open(os.path.join(data, "replays", "last.qrp"), "rb") as f, open(report) as rep:
        return boardtest.Played(f.read(), json.load(rep)["run"]["stateHash"])


def worker_killed(tmp):
    data = os.path.join(tmp, "w-data")
    shared = DB is not None
    server = Proc(data, "--workers", "0" if shared else "1")
    b = client(server.url)
    key = boardtest.device()
    seed = b.ticket(key, "daily")["seed"]
    long_run = bot_replay(tmp, seed, 12000)
    runs, cheat = [], None
    for i in range(6):
        key = boardtest.device()
        ticket = b.ticket(key, "daily")["ticket"]
        # One of them claims a point more than it played: it must end refused, once.
        score = boardtest.replayfile.Replay(long_run.bytes).score + 1 if i == 3 else None
        body = boardtest.stamped(long_run, ticket, score=score)
        status, r = b.submit(key, body)
        assert status == 202, (status, r)
        runs.append(r["run"])
        cheat = r["run"] if i == 3 else cheat
    worker = Proc(data, "--workers", "1", worker=True) if shared else server

    # Kill the process doing the work once a run is being verified.
    until = time.time() + 60
    victim = None
    while victim is None and time.time() < until:
        for run in runs:
            status, r = b.json("GET", "/v1/runs/%d" % run)
            if r["status"] == "verifying":
                victim = run
                break
        time.sleep(0.01)
    assert victim is not None, "no run was seen verifying"
    worker.kill9()
    if shared:
        status, r = b.json("GET", "/v1/runs/%d" % victim)
        assert r["status"] == "verifying", r  # held by the dead worker's lease for now
        # Two new worker processes share the database; one takes the victim after the lease.
        others = [Proc(data, "--workers", "1", worker=True) for _ in range(2)]
    else:
        server = Proc(data, "--workers", "2")
        b = client(server.url)
        others = []
    try:
        done = wait_final(b, runs, 60)
        assert done[victim].startswith("verified") or victim == cheat, done
        assert done[cheat].startswith("refused: score"), done
        assert sum(1 for s in done.values() if s == "verified") == len(runs) - 1, done
        check_once(b, runs)
        status, page = b.json("GET", "/v1/boards/%s?limit=50" % b.ticket(key, "daily")["board"])
        assert page["size"] == len(runs) - 1, page  # one entry per verified device
        print("worker killed while verifying run %d: %d runs ended once each" % (victim, len(runs)))
    finally:
        for p in others:
            p.stop()
        server.stop()


def server_killed(tmp):
    data = os.path.join(tmp, "s-data")
    server = Proc(data, "--workers", "2")
    b = client(server.url)
    key = boardtest.device()
    t = b.ticket(key, "daily")
    played = boardtest.play(GAME, t["seed"], tmp)
    replay = os.path.join(tmp, "short.qrp")
    with open(replay, "wb") as f:
        f.write(played.bytes)
    out = os.path.join(tmp, "load.json")
    load = subprocess.Popen([LOAD, "--server", server.url, "--replay", replay, "--run-hash",
                             played.run_hash, "--board", "daily",
                             "--clients", "16", "--runs", "2000", "--wait", "0", "--time-limit", "60",
                             "--out", out], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # Kill the server mid-stream: submissions in flight, runs being verified, others queued.
    until = time.time() + 60
    while time.time() < until:
        m = b.metrics()
        if m["qmx_board_queue_depth"] >= 30:
            break
        time.sleep(0.005)
    server.kill9()
    load.wait(timeout=120)
    with open(out) as f:
        figures = json.load(f)
    accepted = figures["runs"]
    assert 30 <= len(accepted) < 2000, figures["accepted"]  # the kill came mid-way
    assert figures["duplicate_ids"] == 0, figures

    server = Proc(data, "--workers", "3")
    b = client(server.url)
    try:
        stored = stored_runs(b, max(accepted) + 64)
        missing = sorted(set(accepted) - set(stored))
        assert not missing, "accepted runs lost: %s" % missing
        done = wait_final(b, stored, 180)
        assert all(s == "verified" for s in done.values()), done
        check_once(b, stored)
        print("server killed during submissions: %d accepted, %d stored (%d cut off after being "
              "stored), each ended once" % (len(accepted), len(stored), len(stored) - len(accepted)))
    finally:
        server.stop()


def empty_database():
    """Each phase counts from nothing: a shared database loses the last phase's tables."""
    if DB:
        psql = "/usr/lib/postgresql/15/bin/psql"
        subprocess.run([psql if os.path.exists(psql) else "psql", "-X", "-q", "-v", "ON_ERROR_STOP=1",
                        DB, "-c", "SET client_min_messages = warning;"
                        " DROP SCHEMA public CASCADE; CREATE SCHEMA public"], check=True, timeout=60)


def main():
    with tempfile.TemporaryDirectory() as tmp:
        try:
            for phase in (worker_killed, server_killed):
                empty_database()
                os.makedirs(os.path.join(tmp, phase.__name__))
                phase(os.path.join(tmp, phase.__name__))
        finally:
            for p in STARTED:
                if p.proc.poll() is None:
                    p.proc.kill()
                    p.proc.wait()
    print("ok")


main()
