#!/usr/bin/env python3
"""scripts/serve-web sends the pre-compressed copies the browser accepts, with the headers that
make them work (Content-Encoding, Vary, the wasm type), and the plain file otherwise.
Usage: test_serve.py BUILD_WEB_DIR"""
import gzip
import os
import select
import subprocess
import sys
import time
import urllib.request

root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build-web"))


def fetch(url, encoding):
    req = urllib.request.Request(url, headers={"Accept-Encoding": encoding} if encoding else {})
    with urllib.request.urlopen(req, timeout=30) as r:
        return r.status, dict(r.headers), r.read()


def main():
    server = subprocess.Popen([os.path.join(root, "scripts", "serve-web"), build],
                              env=dict(os.environ, PORT="0", QMX_SERVE_QUIET="1"),
                              stdout=subprocess.PIPE, text=True)
    try:
        ready, _, _ = select.select([server.stdout], [], [], 30)
        assert ready, "serve-web printed no address within 30 s"
        line = server.stdout.readline()
        assert "http://127.0.0.1:" in line, line
        base = line.split("serve-web: ", 1)[1].strip()
        cases = [
            # file, Accept-Encoding, encoding wanted, type wanted
            ("qmx.wasm", "gzip, deflate, br", "br", "application/wasm"),
            ("qmx.wasm", "gzip", "gzip", "application/wasm"),
            ("qmx.data", "br;q=0, gzip", "gzip", "application/octet-stream"),
            ("qmx.js", "", None, "text/javascript; charset=utf-8"),
            ("", "br", "br", "text/html; charset=utf-8"),
            ("manifest.webmanifest", "gzip", "gzip", "application/manifest+json"),
            ("icons/icon-192.png", "gzip, br", None, "image/png"),
        ]
        for name, accept, want, kind in cases:
            status, headers, body = fetch(base + name, accept)
            assert status == 200, (name, status)
            assert headers.get("Content-Type") == kind, (name, headers.get("Content-Type"))
            assert headers.get("Content-Encoding") == want, (name, accept, headers.get("Content-Encoding"))
            assert "Accept-Encoding" in headers.get("Vary", ""), (name, headers)
            assert int(headers["Content-Length"]) == len(body), name
            if want == "br":
                body = subprocess.run(["brotli", "-d", "-c"], input=body, capture_output=True,
                                      check=True).stdout
            elif want == "gzip":
                body = gzip.decompress(body)
            with open(os.path.join(build, name or "index.html"), "rb") as f:
                assert body == f.read(), name + ": the bytes decode to the file"
            print("ok: %s (%s) -> %s, %s" % (name or "/", accept or "none", want or "plain", kind))
        # Revalidation: the same ETag answers 304 without a body.
        _, headers, _ = fetch(base + "qmx.js", "gzip")
        req = urllib.request.Request(base + "qmx.js", headers={"Accept-Encoding": "gzip",
                                                               "If-None-Match": headers["ETag"]})
        try:
            urllib.request.urlopen(req, timeout=30)
            raise AssertionError("expected 304")
        except urllib.error.HTTPError as e:
            assert e.code == 304, e.code
        for bad in ("../CMakeCache.txt", "nothing.js", "qmx.wasm.br"):
            try:
                fetch(base + bad, "")
                raise AssertionError(bad + " was served")
            except urllib.error.HTTPError as e:
                assert e.code == 404, (bad, e.code)
        print("serve test: passed")
    finally:
        server.terminate()
        server.wait(timeout=10)


if __name__ == "__main__":
    main()
