#!/usr/bin/env python3
"""The log stays readable: a broken screen template that fails every frame is reported once
with a count (it once wrote thousands of identical lines), a log file that cannot be opened
is said on stderr, and the loading screen's hint line says what it is (it was a bare number)."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

QMX = sys.argv[1]
CONTENT = os.path.join(os.path.dirname(os.path.abspath(QMX)), "data")


def run(d, script, *extra):
    path = os.path.join(d, "script.txt")
    with open(path, "w") as f:
        f.write(script)
    return subprocess.run([QMX, "--headless", "--input", path, *extra], capture_output=True,
                          text=True, timeout=300)


def main():
    failures = []

    def check(cond, what):
        if not cond:
            failures.append(what)
            print("FAIL:", what)

    with tempfile.TemporaryDirectory() as d:
        # The run screen's template cut in half: every frame that wants it fails the same way.
        content = os.path.join(d, "content")
        shutil.copytree(CONTENT, content)
        hud = os.path.join(content, "templates", "ui", "GameHud.json")
        text = open(hud).read()
        with open(hud, "w") as f:
            f.write(text[: len(text) // 2])
        data = os.path.join(d, "data")
        r = run(d, "@1 wait-state Loadout\n+1 press Run!\n+0 wait-state Game\n+600 quit\n",
                "--scene", "Qmx_Runner", "--content-dir", content, "--data-dir", data)
        log = open(os.path.join(data, "qmx.log")).read().splitlines()
        errors = [l for l in log if l.startswith("[error]")]
        check(any("GameHud.json" in l for l in errors), f"no error names GameHud.json: {errors[:5]}")
        check(len(errors) == len(set(errors)), f"identical error lines: {len(errors)} lines")
        check(len(errors) < 40, f"{len(errors)} error lines in 600 frames: {errors[:5]}")
        check(any(re.match(r"\[error\] repeated \d+ more times: ", l) for l in errors),
              f"no count of the repeats: {errors[-5:]}")

    with tempfile.TemporaryDirectory() as d:
        data = os.path.join(d, "data")
        os.makedirs(os.path.join(data, "qmx.log"))  # a folder where the log file would go
        r = run(d, "@1 press? Accept\n+1 press Start\n+0 wait-state Loadout\n+10 quit\n", "--data-dir", data)
        check(r.returncode == 0, f"no log file: exit {r.returncode} {r.stderr[-500:]}")
        check("Cannot open the log file " + os.path.join(data, "qmx.log") in r.stderr,
              f"nothing on stderr says the log cannot be opened: {r.stderr[:500]}")
        check(not re.search(r"^\[info\] \d+$", r.stderr, re.M),
              f"a bare number in the log: {r.stderr[:800]}")
        check(re.search(r'^\[info\] Loading screen hint [1-5] of 5: ".+"$', r.stderr, re.M),
              f"no loading hint line: {r.stderr[:800]}")

    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
