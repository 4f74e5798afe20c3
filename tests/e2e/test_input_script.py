"""Scripted input through the real binary: a bad line stops the run at start with status 2,
a `press` that finds nothing fails with status 3, `quit` ends the run on its frame."""
import json
import os
import subprocess
import sys
import tempfile


def run(qmx, script, *extra):
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "input.txt")
        with open(path, "w") as f:
            f.write(script)
        report = os.path.join(tmp, "report.json")
        cmd = [qmx, "--headless", "--data-dir", os.path.join(tmp, "data"), "--input", path,
               "--report", report, *extra]
        p = subprocess.run(cmd, capture_output=True, text=True, timeout=300)
        data = None
        if os.path.exists(report):
            with open(report) as f:
                data = json.load(f)
        return p.returncode, p.stderr, data


def main():
    qmx = sys.argv[1]
    failures = []

    rc, err, _ = run(qmx, "# a comment\n@1 tap\n@2 jmup\n", "--frames", "20")
    if rc != 2 or "line 3: unknown command 'jmup'" not in err:
        failures.append(f"bad line: rc={rc} stderr={err!r}")

    rc, err, data = run(qmx, "@1 press NoSuchControl\n")
    if rc != 3 or 'no control "NoSuchControl"' not in err:
        failures.append(f"missing control: rc={rc} stderr={err!r}")
    elif data is None or data["frames"] != 901:
        failures.append(f"missing control should fail on frame 901 (30 s): {data}")

    rc, err, data = run(qmx, "@3 key space\n+4 swipe left\n+5 quit\n", "--frames", "100")
    if rc != 0 or data is None or data["frames"] != 12:
        failures.append(f"quit: rc={rc} report={data} stderr={err!r}")

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
