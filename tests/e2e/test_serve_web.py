#!/usr/bin/env python3
"""scripts/serve-web on a made-up build folder: only the page's own files go out (never the
build's compile_commands.json or CMake files), no link leads out of the folder, a connection
that stays silent is closed, and connections past the bound are refused at once.
Usage: test_serve_web.py [QMX] (the game binary is not needed)"""
import os
import select
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
IDLE = 1.5
MOST = 4


def status(base, name):
    try:
        with urllib.request.urlopen(base + name, timeout=10) as r:
            return r.status, r.read()
    except urllib.error.HTTPError as e:
        return e.code, b""


def main():
    failures = []

    def check(cond, what):
        if not cond:
            failures.append(what)
            print("FAIL:", what)

    with tempfile.TemporaryDirectory() as d:
        build, outside = os.path.join(d, "build-web"), os.path.join(d, "secret")
        os.makedirs(os.path.join(build, "icons"))
        os.makedirs(outside)
        files = {"index.html": b"<html>page</html>", "qmx.js": b"// game", "qmx.wasm": b"\0asm",
                 "icons/icon-192.png": b"\x89PNG icon", "compile_commands.json": b"[/home/x]",
                 "CMakeCache.txt": b"cache", "Makefile": b"all:", "qmx.js.map": b"{}",
                 "notes.json": b"{}"}
        for name, body in files.items():
            with open(os.path.join(build, name), "wb") as f:
                f.write(body)
        with open(os.path.join(outside, "keys.js"), "wb") as f:
            f.write(b"secret")
        os.symlink(os.path.join(outside, "keys.js"), os.path.join(build, "sw.js"))
        os.symlink(os.path.join(outside, "keys.js"), os.path.join(build, "icons", "x.png"))
        os.symlink(outside, os.path.join(build, "icons", "dir"))
        # A compressed copy that leads out: the plain file goes out instead.
        os.symlink(os.path.join(outside, "keys.js"), os.path.join(build, "index.html.gz"))
        time.sleep(0.01)
        os.utime(os.path.join(build, "index.html.gz"), follow_symlinks=True)

        server = subprocess.Popen(
            [os.path.join(ROOT, "scripts", "serve-web"), build],
            env=dict(os.environ, PORT="0", QMX_SERVE_QUIET="1", QMX_SERVE_IDLE=str(IDLE),
                     QMX_SERVE_MAX=str(MOST)),
            stdout=subprocess.PIPE, text=True)
        try:
            ready, _, _ = select.select([server.stdout], [], [], 30)
            assert ready, "serve-web printed no address"
            base = server.stdout.readline().split("serve-web: ", 1)[1].strip()
            port = int(base.rsplit(":", 1)[1].strip("/"))
            cases = [("", 200), ("index.html", 200), ("qmx.js", 200), ("qmx.wasm", 200),
                     ("icons/icon-192.png", 200), ("compile_commands.json", 404),
                     ("CMakeCache.txt", 404), ("Makefile", 404), ("qmx.js.map", 404),
                     ("notes.json", 404), ("sw.js", 404), ("icons/x.png", 404),
                     ("icons/dir/keys.js", 404), ("..%2fsecret/keys.js", 404),
                     ("%2e%2e/secret/keys.js", 404), ("index.html.gz", 404)]
            for name, want in cases:
                got, body = status(base, name)
                check(got == want, f"/{name}: {got}, want {want}")
                check(b"secret" not in body, f"/{name}: served the outside file")
            req = urllib.request.Request(base, headers={"Accept-Encoding": "gzip"})
            with urllib.request.urlopen(req, timeout=10) as r:
                check(r.headers.get("Content-Encoding") is None and r.read() == files["index.html"],
                      "a compressed copy through a link was served")

            # Silent half-sent requests fill the slots, the next is refused at once, and the
            # slots are free again once the silent ones are closed.
            idle = []
            for _ in range(MOST):
                s = socket.create_connection(("127.0.0.1", port), timeout=10)
                s.sendall(b"GET /index.html HTTP/1.1\r\nHost: x\r\n")
                idle.append(s)
            time.sleep(0.3)
            extra = socket.create_connection(("127.0.0.1", port), timeout=5)
            extra.sendall(b"GET / HTTP/1.1\r\nHost: x\r\n\r\n")
            answer = extra.recv(200)
            check(answer.startswith(b"HTTP/1.1 503"), f"past the bound: {answer[:40]!r}")
            extra.close()
            start = time.monotonic()
            for s in idle:
                try:
                    s.settimeout(IDLE + 10)
                    while s.recv(1000):
                        pass
                except OSError:
                    pass
                s.close()
            waited = time.monotonic() - start
            check(waited < IDLE + 5, f"silent connections held {waited:.1f} s")
            got, _ = status(base, "qmx.js")
            check(got == 200, f"after the silent ones closed: {got}")
        finally:
            server.terminate()
            server.wait(timeout=10)
    print("serve-web: %s" % ("failed" if failures else "passed"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
