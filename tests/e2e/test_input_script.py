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


def refused(qmx, failures):
    """Scripts that must be refused before the first frame: "FILE line N: why", status 2,
    and a short message whatever the size of the file."""
    with tempfile.TemporaryDirectory() as tmp:
        def write(name, text):
            path = os.path.join(tmp, name)
            with open(path, "w") as f:
                f.write(text)
            return path
        fifo = os.path.join(tmp, "fifo")
        os.mkfifo(fifo)
        folder = os.path.join(tmp, "folder")
        os.mkdir(folder)
        cases = [
            ("a folder", folder, "line 1: cannot read the input script: it is not a regular file"),
            ("/dev/zero", "/dev/zero", "line 1: cannot read the input script: it is not a regular file"),
            ("a FIFO", fifo, "line 1: cannot read the input script: it is not a regular file"),
            ("a 10 MB line", write("huge.txt", "@1 tap\n@2 press " + "x" * (10 << 20) + "\n"),
             "line 1: cannot read the input script: it is larger than 1048576 bytes"),
            ("a 100 kB line", write("long.txt", "@1 tap\n@2 press " + "x" * 100000 + "\n"),
             "line 2: longer than 4096 characters"),
            ("a 2 MB script", write("big.txt", "@1 tap\n" * (300 << 10)),
             "line 1: cannot read the input script: it is larger than 1048576 bytes"),
            ("an endless wait", write("inf.txt", "@1 tap\n@2 wait-state Loadout inf\n"),
             "line 2: wait-state seconds must be a positive number"),
            ("a NaN swipe", write("nan.txt", "@1 swipe left nan\n"),
             "line 1: swipe length must be a positive number of pixels"),
        ]
        for name, path, why in cases:
            cmd = [qmx, "--headless", "--data-dir", os.path.join(tmp, "data"), "--input", path,
                   "--frames", "50"]
            p = subprocess.run(cmd, capture_output=True, text=True, timeout=60)
            if p.returncode != 2 or (path + " " + why) not in p.stderr:
                failures.append(f"{name}: rc={p.returncode} stderr={p.stderr[-500:]!r}")
            elif len(p.stderr) > 20000:
                failures.append(f"{name}: {len(p.stderr)} bytes on stderr")


def main():
    qmx = sys.argv[1]
    failures = []
    refused(qmx, failures)

    rc, err, _ = run(qmx, "# a comment\n@1 tap\n@2 jmup\n", "--frames", "20")
    if rc != 2 or "line 3: unknown command 'jmup'" not in err:
        failures.append(f"bad line: rc={rc} stderr={err!r}")

    rc, err, data = run(qmx, "@1 press NoSuchControl\n")
    if rc != 3 or 'no control "NoSuchControl"' not in err:
        failures.append(f"missing control: rc={rc} stderr={err!r}")
    elif data is None or data["frames"] != 901:
        failures.append(f"missing control should fail on frame 901 (30 s): {data}")

    # The jump-and-duck restart panel hides itself on its first frame: nobody has seen its
    # button, so a script cannot press it then (it once restarted the run on frame 1).
    rc, err, data = run(qmx, "@1 press? Restart\n+5 quit\n", "--scene", "Qmx_Game")
    if rc != 0 or 'no control "Restart" within 2 s' not in err or data is None \
            or data["frames"] != 66:
        failures.append(f"hidden control pressed: rc={rc} report={data} stderr={err[-800:]!r}")

    rc, err, data = run(qmx, "@3 key space\n+4 swipe left\n+5 quit\n", "--frames", "100")
    if rc != 0 or data is None or data["frames"] != 12:
        failures.append(f"quit: rc={rc} report={data} stderr={err!r}")

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
