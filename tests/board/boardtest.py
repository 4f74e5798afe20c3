"""What the board's end-to-end tests share: a qmx-board started on a free loopback port with a
temporary data folder (and stopped), plain HTTP calls, tickets, a scripted run played headless
by the game on a ticket's seed, and the ticket written into its replay by qmx-board-stamp
(beside qmx-board: the game's own replay codec, sealing the file again with the run's
fingerprint from the played run's report)."""
import json
import os
import secrets
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.parse
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import replayfile  # noqa: E402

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
+0 wait-state GameOver 200
+5 quit
"""


def device():
    return secrets.token_hex(16)


class Board:
    """qmx-board on 127.0.0.1, any free port; `with Board(...) as b:` stops it at the end and
    removes its folder (a data folder given as `data` stays)."""

    def __init__(self, board_bin, game_bin, *args, db=None, env=None, data=None):
        self.dir = tempfile.mkdtemp(prefix="qmx-board-test-")
        self.data = data or os.path.join(self.dir, "data")
        cmd = [board_bin, "--listen", "127.0.0.1:0", "--data-dir", self.data, "--game", game_bin,
               *os.environ.get("QMX_BOARD_TEST_ARGS", "").split(), *args]
        if db:
            cmd += ["--db", db]
        self.log = open(os.path.join(self.dir, "server.log"), "w")
        self.proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=self.log, text=True,
                                     env=env)
        line = self.proc.stdout.readline()
        if not line.startswith("listening on "):
            self.proc.kill()
            raise AssertionError("qmx-board did not start: %r\n%s" % (line, self.server_log()))
        self.url = line.split()[-1]
        self.game = game_bin
        global STAMP
        STAMP = os.path.join(os.path.dirname(os.path.abspath(board_bin)), "qmx-board-stamp")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                raise AssertionError("qmx-board did not stop on SIGTERM")
            assert self.proc.returncode == 0, "qmx-board exit %d on SIGTERM\n%s" % (
                self.proc.returncode, open(os.path.join(self.dir, "server.log")).read()[-3000:])
        if not self.log.closed:
            self.log.close()
            with open(os.path.join(self.dir, "server.log")) as f:
                self.last_log = f.read()
            shutil.rmtree(self.dir, ignore_errors=True)

    def server_log(self):
        if self.log.closed:
            return self.last_log
        with open(os.path.join(self.dir, "server.log")) as f:
            return f.read()

    def call(self, method, path, body=None, headers=None, timeout=10):
        """(status, headers, bytes) of one request."""
        data = body if isinstance(body, (bytes, type(None))) else json.dumps(body).encode()
        req = urllib.request.Request(self.url + path, data=data, method=method,
                                     headers=headers or {})
        try:
            with urllib.request.urlopen(req, timeout=timeout) as r:
                return r.status, dict(r.headers), r.read()
        except urllib.error.HTTPError as e:
            return e.code, dict(e.headers), e.read()

    def json(self, method, path, body=None, headers=None):
        status, _, raw = self.call(method, path, body, headers)
        return status, json.loads(raw) if raw else None

    def ticket(self, key, board="open"):
        status, t = self.json("POST", "/v1/tickets", {"board": board, "device": key})
        assert status == 201, (status, t)
        return t

    def submit(self, key, replay_bytes, name="Tester"):
        # As bytes: cpp-httplib caps a form-encoded body (urllib's default type) at 8 KiB.
        return self.json("POST", "/v1/runs", replay_bytes,
                         {"X-Qmx-Device": key, "X-Qmx-Name": urllib.parse.quote(name),
                          "Content-Type": "application/octet-stream"})

    def wait_done(self, run, seconds=60):
        until = time.time() + seconds
        while time.time() < until:
            status, r = self.json("GET", "/v1/runs/%d" % run)
            assert status == 200, (status, r)
            if r["status"] in ("verified", "refused"):
                return r
            time.sleep(0.05)
        raise AssertionError("run %d not verified in %d s\n%s" % (run, seconds, self.server_log()))

    def metrics(self):
        status, _, raw = self.call("GET", "/metrics")
        assert status == 200
        out = {}
        for line in raw.decode().splitlines():
            if line and not line.startswith("#"):
                name, value = line.rsplit(" ", 1)
                out[name] = float(value)
        return out


class Played:
    """A run played headless: its replay's bytes and the run's own fingerprint."""

    def __init__(self, data, run_hash):
        self.bytes = data
        self.run_hash = run_hash


def play(game_bin, seed, folder, script=PLAY, extra=()):
    """Plays the script on the seed headless."""
    data = os.path.join(folder, "play-%s" % secrets.token_hex(4))
    path, report = data + ".txt", data + ".json"
    with open(path, "w") as f:
        f.write(script)
    r = subprocess.run([game_bin, "--headless", "--data-dir", data, "--scene", "Qmx_Runner",
                        "--input", path, "--track-seed", str(seed), "--report", report, *extra],
                       capture_output=True, text=True, timeout=300)
    assert r.returncode == 0, "exit %d\n%s" % (r.returncode, r.stderr[-2000:])
    with open(os.path.join(data, "replays", "last.qrp"), "rb") as f:
        raw = f.read()
    with open(report) as f:
        return Played(raw, json.load(f)["run"]["stateHash"])


STAMP = None  # set by Board: qmx-board-stamp beside qmx-board


def stamped(played, ticket, score=None, steps=None, origin=None, flip_turn=False):
    """The played run's replay with the ticket in it, and any claim changed as a cheat would,
    sealed again as the game seals a file (so that only playing it again tells)."""
    with tempfile.TemporaryDirectory() as d:
        src, out = os.path.join(d, "in.qrp"), os.path.join(d, "out.qrp")
        with open(src, "wb") as f:
            f.write(played.bytes)
        cmd = [STAMP, src, out, "--run-hash", played.run_hash, "--ticket", ticket]
        if score is not None:
            cmd += ["--score", str(score)]
        if steps is not None:
            cmd += ["--steps", str(steps)]
        if origin is not None:
            cmd += ["--origin", origin]
        if flip_turn:
            cmd += ["--flip-turn"]
        r = subprocess.run(cmd, capture_output=True, text=True, timeout=60)
        assert r.returncode == 0, r.stderr
        with open(out, "rb") as f:
            return f.read()
