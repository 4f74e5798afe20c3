#!/usr/bin/env python3
"""The world board's figures, on loopback only, each phase bounded in runs and time:

- board_submit_p99_ms_sqlite / _postgresql: 50 concurrent clients (qmx-board-load) submit 2,000
  runs, each a fresh device and ticket, while the board's workers verify them; the 99th
  percentile of POST /v1/runs. Every run must be accounted for (accepted, verified once, no
  duplicates, nothing lost): the phase fails otherwise.
- board_verified_runs_per_core_s: ten-minute runs (the bot with Assist, about 18,000 steps)
  verified by one `qmx-board worker` process with W worker threads pinned to W cores, divided
  by W.
- board_scaleout_4_vs_1_workers: verified runs a second with 4 worker processes (one core each)
  sharing one PostgreSQL, against 1.

usage: bench_board.py BUILD_DIR OUT_DIR   (writes OUT_DIR/board-N.json, one a repetition)
QMX_BENCH_BOARD_RUNS repetitions (default 3); QMX_BENCH_BOARD_LOAD runs per load phase (2000).
The PostgreSQL is a throw-away one (tests/board/pgserver.py) with its default durability."""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tests", "board"))
import boardtest  # noqa: E402
import pgserver  # noqa: E402

BUILD, OUT = sys.argv[1], sys.argv[2]
BOARD, GAME, LOAD = (os.path.join(BUILD, n) for n in ("qmx-board", "qmx", "qmx-board-load"))
REPS = int(os.environ.get("QMX_BENCH_BOARD_RUNS", "3"))
LOAD_RUNS = int(os.environ.get("QMX_BENCH_BOARD_LOAD", "2000"))
CLIENTS = 50
TEN_MINUTES = 10 * 60 * 30
CPUS = sorted(os.sched_getaffinity(0))


class Proc:
    """qmx-board (server or worker) on the bench's data folder; stopped with SIGTERM."""

    def __init__(self, data, db, *args, worker=False, cpus=None):
        cmd = [BOARD] + (["worker"] if worker else ["--listen", "127.0.0.1:0", "--allow-scripted",
                                                     "--address-rate", "1000000"])
        cmd += ["--data-dir", data, "--game", GAME, *args]
        if db:
            cmd += ["--db", db]
        if cpus:
            cmd = ["taskset", "-c", ",".join(map(str, cpus))] + cmd
        self.err = tempfile.TemporaryFile()
        self.proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=self.err, text=True)
        self.url = None
        if not worker:
            line = self.proc.stdout.readline()
            if not line.startswith("listening on "):
                self.err.seek(0)
                raise RuntimeError("qmx-board did not start: %s" % self.err.read().decode()[-2000:])
            self.url = line.split()[-1]
        else:
            # Up once it has probed the game and connected: give it that moment.
            until = time.time() + 30
            while time.time() < until:
                self.err.seek(0)
                if b"verifying with" in self.err.read():
                    break
                time.sleep(0.05)

    def cpu_seconds(self):
        """CPU time of the process and of its children it has waited for (the verifiers)."""
        with open("/proc/%d/stat" % self.proc.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return sum(int(x) for x in fields[11:15]) / os.sysconf("SC_CLK_TCK")

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(timeout=60)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


def load(url, replay, runs, clients, wait):
    """qmx-board-load's figures; `replay` is (file, the run's own fingerprint)."""
    out = tempfile.mktemp(suffix=".json")
    subprocess.run([LOAD, "--server", url, "--replay", replay[0], "--run-hash", replay[1],
                    "--board", "daily", "--clients",
                    str(clients), "--runs", str(runs), "--time-limit", "600", "--wait", str(wait),
                    "--out", out], check=True, stdout=subprocess.DEVNULL, timeout=wait + 700)
    with open(out) as f:
        figures = json.load(f)
    os.remove(out)
    return figures


def accounted(figures, runs, what):
    """Every run accepted, verified once and seen at its end; raises otherwise."""
    bad = {k: figures[k] for k in ("door_refusals", "ticket_failures", "refused", "poll_errors")
           if figures[k]}
    for k, want in (("accepted", runs), ("verified", runs), ("final", runs), ("unfinished", 0),
                    ("duplicate_ids", 0), ("transport_errors", 0)):
        if figures[k] != want:
            bad[k] = figures[k]
    if len(set(figures["runs"])) != runs:
        bad["distinct ids"] = len(set(figures["runs"]))
    if bad:
        raise RuntimeError("%s: runs not accounted for: %s" % (what, bad))


def reset(pg):
    pg.psql("SET client_min_messages = warning; DROP SCHEMA public CASCADE; CREATE SCHEMA public")


def record(data, work):
    """The board's daily seed, a scripted short run and a ten-minute bot run on it. The seed
    comes from the board's key: a bot that does not last ten minutes there is tried on a new key."""
    for attempt in range(6):
        server = Proc(data, None, "--workers", "0")
        try:
            seed = server_client(server).ticket(boardtest.device(), "daily")["seed"]
        finally:
            server.stop()
        folder = os.path.join(work, "bot-%d" % attempt)
        os.makedirs(folder)
        with open(os.path.join(folder, "settings.json"), "w") as f:
            json.dump({"assist": True}, f)
        report = folder + ".json"
        subprocess.run([GAME, "--headless", "--data-dir", folder, "--scene", "Qmx_Runner",
                        "--autoplay", "--track-seed", str(seed), "--frames", str(TEN_MINUTES + 300),
                        "--report", report], check=True, capture_output=True, timeout=600)
        long_run = os.path.join(folder, "replays", "last.qrp")
        steps = boardtest.replayfile.load(long_run).steps
        if steps >= TEN_MINUTES * 0.95:
            with open(report) as f:
                long_hash = json.load(f)["run"]["stateHash"]
            played = boardtest.play(GAME, seed, work)
            short_run = os.path.join(work, "short.qrp")
            with open(short_run, "wb") as f:
                f.write(played.bytes)
            return (short_run, played.run_hash), (long_run, long_hash), steps
        print("   the bot lasted %d steps on seed %d: a new key" % (steps, seed))
        shutil.rmtree(data)
    raise RuntimeError("no ten-minute bot run on six keys")


def server_client(proc):
    b = boardtest.Board.__new__(boardtest.Board)
    b.url = proc.url
    b.server_log = lambda: ""
    return b


def submit_p99(data, db, short_run, what):
    server = Proc(data, db, "--workers", "8")
    try:
        figures = load(server.url, short_run, LOAD_RUNS, CLIENTS, 600)
    finally:
        server.stop()
    accounted(figures, LOAD_RUNS, what)
    print("   %s: %d runs from %d clients, submit p50 %.2f ms p99 %.2f ms, all verified in %.1f s" % (
        what, LOAD_RUNS, CLIENTS, figures["submit_ms_p50"], figures["submit_ms_p99"],
        figures["all_final_seconds"]))
    return figures["submit_ms_p99"]


def verified_per_second(data, pg, long_run, processes, threads, runs):
    """Runs a second verified by `processes` worker processes of `threads` threads, each thread
    on a core of its own, on one PostgreSQL: from the first submission to the last verdict.
    Also the runs verified per CPU-second the workers and their verifiers used."""
    reset(pg)
    server = Proc(data, pg.url, "--workers", "0", cpus=CPUS[:1])
    workers = []
    try:
        free = CPUS[1:] if len(CPUS) > 1 else CPUS
        for i in range(processes):
            cpus = [free[(i * threads + k) % len(free)] for k in range(threads)]
            workers.append(Proc(data, pg.url, "--workers", str(threads), worker=True, cpus=cpus))
        figures = load(server.url, long_run, runs, min(runs, 16), 900)
        cpu = sum(w.cpu_seconds() for w in workers)
    finally:
        for w in workers:
            w.stop()
        server.stop()
    accounted(figures, runs, "%d x %d workers" % (processes, threads))
    return runs / figures["all_final_seconds"], runs / cpu


def main():
    os.makedirs(OUT, exist_ok=True)
    work = tempfile.mkdtemp(prefix="qmx-board-bench-")
    try:
        data = os.path.join(work, "board")
        short_run, long_run, steps = record(data, work)
        print("   ten-minute run: %d steps (%s bytes)" % (steps, os.path.getsize(long_run[0])))
        with pgserver.PgServer(durable=True) as pg:
            for rep in range(1, REPS + 1):
                fig = {"board_replay_steps": steps}
                db_file = os.path.join(data, "board.db")
                for f in (db_file, db_file + "-wal", db_file + "-shm"):
                    if os.path.exists(f):
                        os.remove(f)
                fig["board_submit_p99_ms_sqlite"] = submit_p99(data, None, short_run, "sqlite")
                reset(pg)
                fig["board_submit_p99_ms_postgresql"] = submit_p99(data, pg.url, short_run, "postgresql")
                # Per core: runs over the CPU time the workers and their verifiers used (the
                # machine may be shared; wall time on pinned cores is given beside it).
                threads = 2
                wall, per_cpu = verified_per_second(data, pg, long_run, 1, threads, 6 * threads)
                fig["board_verified_runs_per_core_s"] = per_cpu
                fig["board_verified_runs_per_pinned_core_wall_s"] = wall / threads
                one, _ = verified_per_second(data, pg, long_run, 1, 1, 6)
                four, _ = verified_per_second(data, pg, long_run, 4, 1, 24)
                fig["board_verified_runs_s_1_worker"] = one
                fig["board_verified_runs_s_4_workers"] = four
                fig["board_scaleout_4_vs_1_workers"] = four / one
                fig["board_load_average"] = os.getloadavg()[0]
                print("   rep %d: %.2f verified runs per CPU-second (%.2f per pinned core by the "
                      "clock); 1 worker %.2f/s, 4 workers %.2f/s (x%.2f); load average %.0f" % (
                          rep, per_cpu, wall / threads, one, four, four / one, os.getloadavg()[0]))
                with open(os.path.join(OUT, "board-%d.json" % rep), "w") as f:
                    json.dump(fig, f, indent=1)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
