"""What the board's end-to-end tests share: a qmx-board started on a free loopback port with a
temporary data folder (and stopped), plain HTTP calls, tickets, a scripted run played headless
by the game on a ticket's seed, and the ticket written into its replay with the tests' own
replay codec (tests/e2e/replayfile.py)."""
import json
import os
import secrets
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
    """qmx-board on 127.0.0.1, any free port; `with Board(...) as b:` stops it at the end."""

    def __init__(self, board_bin, game_bin, *args, db=None, env=None):
        self.dir = tempfile.mkdtemp(prefix="qmx-board-test-")
        self.data = os.path.join(self.dir, "data")
        cmd = [board_bin, "--listen", "127.0.0.1:0", "--data-dir", self.data, "--game", game_bin,
               *args]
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
        self.log.close()

    def server_log(self):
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


def play(game_bin, seed, folder, script=PLAY, extra=()):
    """Plays the script on the seed headless; the replay's bytes."""
    data = os.path.join(folder, "play-%s" % secrets.token_hex(4))
    path = data + ".txt"
    with open(path, "w") as f:
        f.write(script)
    r = subprocess.run([game_bin, "--headless", "--data-dir", data, "--scene", "Qmx_Runner",
                        "--input", path, "--track-seed", str(seed), *extra],
                       capture_output=True, text=True, timeout=300)
    assert r.returncode == 0, "exit %d\n%s" % (r.returncode, r.stderr[-2000:])
    with open(os.path.join(data, "replays", "last.qrp"), "rb") as f:
        return f.read()


def stamped(replay_bytes, ticket, **fields):
    """The replay with the ticket in it (and any header fields changed), resealed."""
    tape = replayfile.Replay(replay_bytes)
    assert tape.version >= 3, "the game writes replays older than version 3"
    tape.ticket = ticket
    for k, v in fields.items():
        setattr(tape, k, v)
    return tape.encode()


def with_result(replay_bytes, score=None, steps=None):
    """The replay claiming another score or end step, resealed as a cheat would."""
    import struct
    tape = replayfile.Replay(replay_bytes)
    head = bytearray(tape.head)
    at = len(head) - 28  # score, distance, fruit, premium, state hash, steps
    if score is not None:
        struct.pack_into("<i", head, at, score)
    if steps is not None:
        struct.pack_into("<I", head, at + 24, steps)
    tape.head = bytes(head)
    return tape.encode()
