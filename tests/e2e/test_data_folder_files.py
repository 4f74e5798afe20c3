#!/usr/bin/env python3
"""What the game finds in its data folder at start, as the real binary meets it:
- qmx.log or analytics.jsonl as a FIFO once held the start for ever (opening it waited for a
  reader); as a symbolic link, either grew the file it led to. Now: a warning on stderr and the
  game goes on without that file;
- temporaries of saves killed part-way (save.bin.tmp.PID.N) piled up from start to start: the
  stale ones go, nothing else does."""
import json
import os
import subprocess
import sys
import tempfile
import time

QMX = sys.argv[1]


def gone_pid():
    p = subprocess.Popen(["true"])
    p.wait()
    return p.pid


def start(data, frames=5):
    return subprocess.run([QMX, "--headless", "--frames", str(frames), "--data-dir", data],
                          capture_output=True, text=True, timeout=60)


def main():
    failures = []

    def check(cond, what):
        if not cond:
            failures.append(what)
            print("FAIL:", what)

    for name, warning in (("qmx.log", "Cannot open the log file"),
                          ("analytics.jsonl", "Analytics file cannot be opened")):
        # A FIFO with no reader.
        with tempfile.TemporaryDirectory() as d:
            os.mkfifo(os.path.join(d, name))
            try:
                r = start(d)
                check(r.returncode == 0, f"{name} as a FIFO: exit {r.returncode} {r.stderr[-400:]}")
                check(r.stderr.count(warning) == 1 and "is not a regular file" in r.stderr,
                      f"{name} as a FIFO: want one warning: {r.stderr[-400:]}")
            except subprocess.TimeoutExpired:
                check(False, f"{name} as a FIFO: the start hangs")
        # A link to a file elsewhere: the file stays as it was.
        with tempfile.TemporaryDirectory() as d:
            data = os.path.join(d, "data")
            os.makedirs(data)
            target = os.path.join(d, "elsewhere.txt")
            with open(target, "w") as f:
                f.write("kept\n")
            os.symlink(target, os.path.join(data, name))
            r = start(data)
            check(r.returncode == 0, f"{name} as a link: exit {r.returncode}")
            check(open(target).read() == "kept\n", f"{name} as a link: the file it leads to grew")
            check(r.stderr.count(warning) == 1 and "is a symbolic link" in r.stderr,
                  f"{name} as a link: want one warning: {r.stderr[-400:]}")
            check(os.path.islink(os.path.join(data, name)), f"{name}: the link was replaced")
            # The other file is still written.
            other = "analytics.jsonl" if name == "qmx.log" else "qmx.log"
            check(os.path.isfile(os.path.join(data, other)), f"{name} as a link: no {other}")

    # Stale temporaries of saves: removed; a live writer's, a fresh one and other names stay.
    with tempfile.TemporaryDirectory() as d:
        dead, live = gone_pid(), os.getpid()
        names = {f"save.bin.tmp.{dead}.1": False, f"save.bin.tmp.{dead}.7": False,
                 f"settings.json.tmp.{dead}.2": False, f"save.bin.tmp.{live}.1": True,
                 f"save.bin.tmp.{dead}.x": True, f"replay.bin.tmp.{dead}.1": True}
        old = time.time() - 3600
        for n in names:
            with open(os.path.join(d, n), "wb") as f:
                f.write(b"partial")
            os.utime(os.path.join(d, n), (old, old))
        with open(os.path.join(d, f"save.bin.tmp.{dead}.9"), "wb") as f:
            f.write(b"just now")  # seconds old: may be a writer of another namespace
        names[f"save.bin.tmp.{dead}.9"] = True
        r = start(d)
        check(r.returncode == 0, f"stale temporaries: exit {r.returncode} {r.stderr[-400:]}")
        for n, stays in names.items():
            check(os.path.exists(os.path.join(d, n)) == stays,
                  f"{n}: {'removed' if stays else 'still there'}")
        check("Removed 2 temporary files left by an unfinished save of save.bin" in r.stderr,
              f"stale temporaries: not said: {r.stderr[-400:]}")
    # `qmx profile write` reads its file as the game does, and refuses what does not fit.
    with tempfile.TemporaryDirectory() as d:
        fifo = os.path.join(d, "profile.json")
        os.mkfifo(fifo)
        try:
            r = subprocess.run([QMX, "profile", "write", fifo, "--data-dir", d],
                               capture_output=True, text=True, timeout=30)
            check(r.returncode == 1 and "not a regular file" in r.stderr,
                  f"profile write of a FIFO: {r.returncode} {r.stderr!r}")
        except subprocess.TimeoutExpired:
            check(False, "profile write of a FIFO hangs")
        big = os.path.join(d, "big.json")
        with open(big, "w") as f:
            f.write('{"coins": 4294967290}')
        r = subprocess.run([QMX, "profile", "write", big, "--data-dir", d],
                           capture_output=True, text=True, timeout=30)
        check(r.returncode == 1 and "'coins'" in r.stderr and len(r.stderr.splitlines()) == 1,
              f"profile write of coins 4294967290: {r.returncode} {r.stderr!r}")
        shown = subprocess.run([QMX, "profile", "show", "--data-dir", d], capture_output=True,
                               text=True, timeout=30)
        check(json.loads(shown.stdout or "{}").get("coins") == 0,
              f"a refused profile was written: {shown.stdout[:80]}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
