"""The game's side of the world board, against a real qmx-board on loopback (SQLite,
--allow-scripted): the game asks for the tickets, plays and sends its runs itself.

- A scripted "Daily run" (consent answered "Share" on the way) is sent, verified and its rank
  is on the results; a second device's daily run ranks beside it, best first.
- The board stopped before the run ends: the results say the run waits, it stays in outbox/,
  and a new game process sends it once a board is back on the same data; it is ranked.
- The game killed with SIGKILL at several moments after the run was handed to the outbox:
  after a restart the run is ranked exactly once and the outbox is empty.
- With sharing on, a "Normal" run plays on an open ticket's seed and ranks on "open".
- "Online" in Settings switches sharing; "Delete data" asks the board to delete the device's
  rows (gone from the board, the key forgotten), and with no board says so and keeps the key.
- A board (a proxy in front of the real one) answering the runs with garbage, after more than
  the game's 10 s wait, or with 500s: a plain line on the results, the run kept, the longest
  frame during the wait in the report; once the proxy passes runs through, the next start
  sends it and it is ranked.

usage: test_board_game_client.py QMX_BOARD QMX"""
import http.server
import json
import os
import signal
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

import boardtest

BOARD, GAME = sys.argv[1], sys.argv[2]

DAILY = """@1 wait-state Loadout
+5 press Daily run
+5 press? Share
+1 wait-probe board.held.daily yes 20
+1 press Run!
+0 wait-state Game
+0 wait-state GameOver 200
{after}
+2 quit
"""
RANKED = "+1 wait-probe board.stage ranked 60"
# Only starts the game and lets its outbox drain.
DRAIN = "@1 wait-state Loadout\n+1 wait-probe board.queued 0 60\n+1 wait-probe board.stage none 5\n+2 quit\n"


def check(cond, what):
    if not cond:
        raise AssertionError(what)


def game(url, data, script, wait=True):
    path = data + ".txt"
    with open(path, "w") as f:
        f.write(script)
    report = data + ".report.json"
    cmd = [GAME, "--headless", "--scene", "Qmx_Runner", "--input", path, "--data-dir", data,
           "--report", report, "--board", url, "--ads", "unavailable"]
    if not wait:
        return subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    r = subprocess.run(cmd, capture_output=True, text=True, timeout=300)
    check(r.returncode == 0, "game exit %d\n%s" % (r.returncode, r.stderr[-3000:]))
    with open(report) as f:
        return json.load(f)


def outbox(data):
    folder = os.path.join(data, "outbox")
    return sorted(f for f in os.listdir(folder) if f.endswith(".run")) if os.path.isdir(folder) \
        else []


def device_of(data):
    with open(os.path.join(data, "settings.json")) as f:
        return json.load(f)["online"]["device"]


def page(b, board):
    status, p = b.json("GET", "/v1/boards/%s?limit=10" % board)
    check(status == 200, (status, p))
    return p


def daily_and_second_device(b, tmp):
    a = os.path.join(tmp, "a")
    rep = game(b.url, a, DAILY.format(after=RANKED))
    board = rep["board"]
    check(rep["board"]["stage"] == "ranked", board)
    check(board["status"] == "World rank %d of %d" % (board["rank"], board["of"]), board)
    check(board["board"].startswith("daily-") and board["queued"] == 0, board)
    check(rep["run"]["seed"] != 0, rep["run"])
    # A second device, a different script (it dodges, so it scores otherwise).
    bdir = os.path.join(tmp, "b")
    moves = boardtest.PLAY.split("+0 wait-state Game\n")[1].split("+0 wait-state GameOver")[0]
    rep2 = game(b.url, bdir, DAILY.format(after=RANKED).replace(
        "+0 wait-state GameOver 200", moves + "+0 wait-state GameOver 200"))
    check(rep2["board"]["stage"] == "ranked" and rep2["board"]["of"] == 2, rep2["board"])
    p = page(b, board["board"])
    scores = [e["score"] for e in p["entries"]]
    # Best first (the day's track decides whether the two scores differ).
    check(p["size"] == 2 and scores == sorted(scores, reverse=True), p)
    check(sorted(scores) == sorted([rep["run"]["score"], rep2["run"]["score"]]), (p, rep, rep2))
    check(device_of(a) != device_of(bdir), "two devices share a key")
    print("daily: ranks %d and %d of 2, scores %s" % (board["rank"], rep2["board"]["rank"], scores))
    # "Online" in Settings turns sharing off and on; "Delete data" takes A's rows off the board.
    key = device_of(a)
    game(b.url, a, "@1 wait-state Loadout\n+5 press Settings\n+5 press Online: sharing\n"
         "+5 press Online: off\n+5 press Delete data\n+5 press Yes\n"
         "+1 wait-probe board.delete done 20\n+2 quit\n")
    p = page(b, board["board"])
    check(p["size"] == 1 and [e["score"] for e in p["entries"]] == [rep2["run"]["score"]], p)
    with open(os.path.join(a, "settings.json")) as f:
        check("online" not in json.load(f), "the device key outlived Delete data")
    check("this device's runs are deleted" in open(os.path.join(a, "qmx.log")).read(), key)
    return bdir


def normal_run_ranked_on_open(b, tmp):
    """With sharing on, a plain run plays on an open ticket's seed and ranks on "open"."""
    data = os.path.join(tmp, "open")
    rep = game(b.url, data, "@1 wait-state Loadout\n+5 press Daily run\n+5 press Share\n"
               "+5 press Normal\n+1 wait-probe board.held.open yes 20\n+1 press Run!\n"
               "+0 wait-state Game\n+0 wait-state GameOver 200\n%s\n+2 quit\n" % RANKED)
    check(rep["board"]["board"] == "open" and rep["board"]["stage"] == "ranked", rep["board"])
    p = page(b, "open")
    check(p["size"] >= 1 and rep["run"]["score"] in [e["score"] for e in p["entries"]], p)
    print("normal: %s on the open board" % rep["board"]["status"])


def delete_without_board(bdir):
    """The board gone: the card says so, and the key stays for a later try."""
    key = device_of(bdir)
    game("http://127.0.0.1:9", bdir, "@1 wait-state Loadout\n+5 press Settings\n"
         "+5 press Delete data\n+5 press Yes\n+1 wait-probe board.delete failed 20\n+2 quit\n")
    with open(os.path.join(bdir, "settings.json")) as f:
        online = json.load(f)["online"]
    check(online == {"share": False, "device": key}, online)
    log = open(os.path.join(bdir, "qmx.log")).read()
    check("cannot delete this device's runs: the board cannot be reached" in log, log[-2000:])


class Server:
    """qmx-board on a free loopback port over a given data folder (a restart keeps its key
    and its runs)."""

    def __init__(self, data):
        self.data = data
        self.log = open(data + ".log", "a")
        self.proc = subprocess.Popen(
            [BOARD, "--listen", "127.0.0.1:0", "--data-dir", data, "--game", GAME,
             "--allow-scripted", "--workers", "1"],
            stdout=subprocess.PIPE, stderr=self.log, text=True)
        line = self.proc.stdout.readline()
        check(line.startswith("listening on "), "qmx-board did not start: %r" % line)
        self.url = line.split()[-1]

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=20)
        self.log.close()

    def json(self, path):
        try:
            with urllib.request.urlopen(self.url + path, timeout=10) as r:
                return r.status, json.loads(r.read())
        except urllib.error.HTTPError as e:
            return e.code, json.loads(e.read() or b"null")

    def verified(self):
        with urllib.request.urlopen(self.url + "/metrics", timeout=10) as r:
            for line in r.read().decode().splitlines():
                if line.startswith("qmx_board_verified_total "):
                    return int(float(line.split()[1]))
        return 0

    def rows_of(self, board, key, runs_before=None, seconds=30):
        """The device's rows on the board once its runs are verified (polled)."""
        until = time.time() + seconds
        while True:
            status, p = self.json("/v1/boards/%s?limit=100&around=%s" % (board, key))
            check(status == 200, (status, p))
            if p["size"] > 0 or time.time() > until:
                return p
            time.sleep(0.1)


class Watcher:
    """Reads a game's stderr as it comes; `wait_for(text)` blocks until a line has it."""

    def __init__(self, proc):
        self.proc, self.lines, self.cond = proc, [], threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stderr:
            with self.cond:
                self.lines.append(line)
                self.cond.notify_all()

    def wait_for(self, text, seconds=120):
        until = time.time() + seconds
        with self.cond:
            while not any(text in l for l in self.lines):
                left = until - time.time()
                check(left > 0 and self.proc.poll() is None,
                      "no line with %r\n%s" % (text, "".join(self.lines)[-3000:]))
                self.cond.wait(min(left, 0.5))

    def text(self):
        return "".join(self.lines)


def wait_exit(proc, watcher, report):
    proc.wait(timeout=300)
    time.sleep(0.1)
    check(proc.returncode == 0, "game exit %d\n%s" % (proc.returncode, watcher.text()[-3000:]))
    with open(report) as f:
        return json.load(f)


def board_stopped_then_back(tmp):
    folder = os.path.join(tmp, "stopped-board")
    data = os.path.join(tmp, "stopped")
    go = os.path.join(tmp, "stopped.go")
    first = Server(folder)
    script = DAILY.format(after="+1 wait-probe board.stage waiting 30").replace(
        "+1 press Run!", "+1 wait-file %s 60\n+1 press Run!" % go)
    proc = game(first.url, data, script, wait=False)
    w = Watcher(proc)
    w.wait_for("daily ticket for")
    first.stop()  # before the run begins: it ends with no board to send it to
    open(go, "w").close()
    rep = wait_exit(proc, w, data + ".report.json")["board"]
    check(rep["stage"] == "waiting" and rep["queued"] == 1, rep)
    check(rep["status"] == "Not sent yet: the board cannot be reached. It goes when the board "
          "answers.", rep)
    check(len(outbox(data)) == 1, outbox(data))
    board = rep["board"]
    # A new board process on the same data, a new game process: the run goes and is ranked.
    second = Server(folder)
    try:
        game(second.url, data, DRAIN)
        check(outbox(data) == [], outbox(data))
        p = second.rows_of(board, device_of(data))
        check(p["size"] == 1 and second.verified() == 1, p)
    finally:
        second.stop()
    print("board stopped: %r, then ranked %d of %d after the restart" %
          (rep["status"], p["entries"][0]["rank"], p["size"]))


def killed_while_sending(tmp, server):
    # Killed at once (the run on disk, not sent), a little later (sent, answered or not), and
    # while a proxy holds the board's answer back after the board has taken the run (on disk
    # and on the board: the restart sends it again and the board refuses the used ticket).
    late = Proxy(server.url)
    late.mode = "late"
    points = [(0.0, server), (0.002, server), (0.01, server), (0.03, server), (0.1, server),
              (0.5, late)]
    for i, (delay, via) in enumerate(points):
        data = os.path.join(tmp, "killed-%d" % i)
        before = server.verified()
        proc = game(via.url, data, DAILY.format(after=RANKED), wait=False)
        w = Watcher(proc)
        w.wait_for("waits in the outbox")
        time.sleep(delay)
        proc.send_signal(signal.SIGKILL)
        proc.wait(timeout=30)
        left = len(outbox(data))
        game(server.url, data, DRAIN)
        check(outbox(data) == [], (delay, outbox(data)))
        until = time.time() + 30
        while server.verified() < before + 1 and time.time() < until:
            time.sleep(0.1)
        time.sleep(0.3)  # a second ranking would have been seen by now
        check(server.verified() == before + 1, (delay, before, server.verified()))
        print("killed %.3f s after the run went to the outbox%s: %d file(s) left, ranked once" %
              (delay, " (answer held back)" if via is late else "", left))
    check(late.fails == 1, "the held-back answer was never asked for")
    late.close()


class Proxy:
    """In front of the real board: passes everything through, except that POST /v1/runs is
    answered with `mode` ("garbage", "slow": 12 s then 500, "500") until mode is "pass"; "late"
    passes the run to the board and holds the board's answer back 3 s."""

    def __init__(self, upstream):
        proxy = self
        self.mode, self.upstream, self.fails = "pass", upstream, 0

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *a):
                pass

            def forward(self, method):
                n = int(self.headers.get("Content-Length") or 0)
                body = self.rfile.read(n) if n else None
                late = proxy.mode == "late" and method == "POST" and self.path == "/v1/runs"
                if late:
                    proxy.fails += 1
                if method == "POST" and self.path == "/v1/runs" and proxy.mode not in (
                        "pass", "late"):
                    proxy.fails += 1
                    if proxy.mode == "garbage":
                        return self.answer(202, b"<html>\x00\xff not json", "text/html")
                    if proxy.mode == "slow":
                        time.sleep(12)
                    return self.answer(500, b'{"error": "down for a moment"}')
                headers = {k: v for k, v in self.headers.items()
                           if k.lower() in ("x-qmx-device", "x-qmx-name", "content-type")}
                req = urllib.request.Request(proxy.upstream + self.path, data=body,
                                             method=method, headers=headers)
                try:
                    with urllib.request.urlopen(req, timeout=30) as r:
                        answer = r.status, r.read(), r.headers.get("Content-Type")
                    if late:
                        time.sleep(3)  # the board has the run; its answer is slow to come
                    return self.answer(*answer)
                except urllib.error.HTTPError as e:
                    return self.answer(e.code, e.read(), e.headers.get("Content-Type"))

            def answer(self, status, body, kind="application/json"):
                self.send_response(status)
                self.send_header("Content-Type", kind or "application/json")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                try:
                    self.wfile.write(body)
                except (BrokenPipeError, ConnectionResetError):
                    pass  # the game was killed while waiting: that is the point

            def do_GET(self):
                self.forward("GET")

            def do_POST(self):
                self.forward("POST")

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = "http://127.0.0.1:%d" % self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()


LINES = {
    "garbage": "Not sent yet: the board's answer was not understood. It goes when the board "
               "answers.",
    # The board holds the answer past the game's 10 s wait.
    "slow": "Not sent yet: the board cannot be reached. It goes when the board answers.",
    "500": "Not sent yet: the board is having trouble (500). It goes when the board answers.",
}


def faulty_board(tmp, server):
    for mode, line in LINES.items():
        proxy = Proxy(server.url)
        proxy.mode = mode
        data = os.path.join(tmp, "fault-" + mode)
        before = server.verified()
        rep = game(proxy.url, data, DAILY.format(after="+1 wait-probe board.stage waiting 40"))
        board = rep["board"]
        check(board["status"] == line and board["queued"] == 1, (mode, board))
        check(len(outbox(data)) == 1 and proxy.fails >= 1, (mode, outbox(data)))
        # A frame that waited on the board would have taken seconds.
        check(board["longestFrameMs"] < 2000, board)
        # Nothing lost: the next start sends it once the runs pass.
        proxy.mode = "pass"
        game(proxy.url, data, DRAIN)
        proxy.close()
        until = time.time() + 30
        while server.verified() < before + 1 and time.time() < until:
            time.sleep(0.1)
        check(outbox(data) == [] and server.verified() == before + 1, (mode, outbox(data)))
        print("%s: %r, longest frame %.1f ms during the wait; ranked after a restart" %
              (mode, board["status"], board["longestFrameMs"]))


def main():
    with tempfile.TemporaryDirectory() as tmp:
        with boardtest.Board(BOARD, GAME, "--allow-scripted", "--workers", "2") as b:
            second = daily_and_second_device(b, tmp)
            normal_run_ranked_on_open(b, tmp)
        delete_without_board(second)
        board_stopped_then_back(tmp)
        server = Server(os.path.join(tmp, "shared-board"))
        try:
            killed_while_sending(tmp, server)
            faulty_board(tmp, server)
        finally:
            server.stop()


if __name__ == "__main__":
    main()
