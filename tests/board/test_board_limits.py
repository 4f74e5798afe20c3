"""What the world board bounds: the request line, the headers and the body; a connection that
sends nothing is let go; the browser build is served from the same origin with --web, and no
path leaves its folder; the key file is created 0600 and never logged; a key file others can
read stops the server.

usage: test_board_limits.py QMX_BOARD QMX"""
import os
import socket
import stat
import subprocess
import sys
import tempfile
import time

import boardtest

BOARD, GAME = sys.argv[1], sys.argv[2]


def raw(b, data, wait=5.0):
    """The status line the server answers raw bytes with ("" when it closes first)."""
    host, port = b.url.split("//")[1].split(":")
    with socket.create_connection((host, int(port)), timeout=wait) as s:
        s.sendall(data)
        got = b""
        try:
            while b"\r\n" not in got:
                chunk = s.recv(4096)
                if not chunk:
                    break
                got += chunk
        except socket.timeout:
            return "timeout"
    return got.split(b"\r\n", 1)[0].decode(errors="replace")


def main():
    with tempfile.TemporaryDirectory() as web:
        with open(os.path.join(web, "index.html"), "w") as f:
            f.write("<html>qmx</html>")
        with boardtest.Board(BOARD, GAME, "--workers", "0", "--web", web,
                             "--address-rate", "0") as b:
            key = boardtest.device()
            cases = [
                ("request line of 20 KB", b"GET /" + b"a" * 20000 + b" HTTP/1.1\r\nHost: x\r\n\r\n",
                 "414"),
                ("a header of 20 KB", b"GET /healthz HTTP/1.1\r\nHost: x\r\nX-A: " + b"a" * 20000 +
                 b"\r\n\r\n", "400"),
                # The library reads on to skip such a body: the read time-out ends that.
                ("a body said to be 1 GB", b"POST /v1/runs HTTP/1.1\r\nHost: x\r\nContent-Length: "
                 b"1000000000\r\nContent-Type: application/octet-stream\r\n\r\n", "413"),
                ("a ticket request of 2 KB", b"POST /v1/tickets HTTP/1.1\r\nHost: x\r\n"
                 b"Content-Length: 2048\r\n\r\n" + b" " * 2048, "413"),
            ]
            for what, data, want in cases:
                got = raw(b, data, wait=15)
                assert want in got, (what, got)
            # Just over a replay's 64 KiB: refused as too large, and counted.
            status, r = b.submit(key, b"Q" * (64 * 1024 + 1))
            assert status == 413, (status, r)
            assert b.metrics()['qmx_board_refused_total{reason="too_large"}'] == 1

            # A connection that says nothing is closed within the read time-out.
            host, port = b.url.split("//")[1].split(":")
            started = time.monotonic()
            with socket.create_connection((host, int(port)), timeout=30) as s:
                assert s.recv(100) == b"", "the server answered nothing with something"
            idle = time.monotonic() - started
            assert idle < 15, "an idle connection held %.1f s" % idle

            status, _, page = b.call("GET", "/index.html")
            assert status == 200 and page == b"<html>qmx</html>", (status, page)
            for path in ("/../board.key", "/%2e%2e/board.key", "/..%2fboard.key"):
                got = raw(b, b"GET " + path.encode() + b" HTTP/1.1\r\nHost: x\r\n\r\n")
                assert "200" not in got, (path, got)
            assert b.call("GET", "/healthz")[0] == 200

            key_file = os.path.join(b.data, "board.key")
            mode = stat.S_IMODE(os.stat(key_file).st_mode)
            assert mode == 0o600, oct(mode)
            secret = open(key_file).read().strip()
            data_dir = b.data
        assert secret not in b.server_log() and secret not in open(
            os.path.join(data_dir, "board.log")).read()

        # A key file others may read: the server will not start on it.
        os.chmod(key_file, 0o644)
        r = subprocess.run([BOARD, "--listen", "127.0.0.1:0", "--data-dir", data_dir, "--game",
                            GAME, "--workers", "0"], capture_output=True, text=True, timeout=60)
        assert r.returncode == 1 and "chmod 600" in r.stderr, (r.returncode, r.stderr)
        # The key from the environment instead: no file needed, and none written.
        env = dict(os.environ, QMX_BOARD_KEY="ab" * 32)
        with boardtest.Board(BOARD, GAME, "--workers", "0", env=env) as b:
            assert b.ticket(boardtest.device())["ticket"]
            assert not os.path.exists(os.path.join(b.data, "board.key"))
    print("ok")


main()
