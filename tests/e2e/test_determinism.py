"""Seeded runs repeat exactly: two runs of the real runner scene with the same seed and the same
scripted input agree on every state sample (the run record, where each segment lies and the
random generator, folded every 30 frames); a run with another seed parts from them."""
import json
import os
import subprocess
import sys
import tempfile

SCRIPT = """
@2 wait-state Loadout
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
+300 quit
"""


def run(qmx, seed):
    with tempfile.TemporaryDirectory() as tmp:
        script = os.path.join(tmp, "input.txt")
        with open(script, "w") as f:
            f.write(SCRIPT)
        report = os.path.join(tmp, "report.json")
        cmd = [qmx, "--headless", "--scene", "Qmx_Runner", "--data-dir", os.path.join(tmp, "d"),
               "--input", script, "--track-seed", str(seed), "--report", report]
        p = subprocess.run(cmd, capture_output=True, text=True, timeout=300)
        assert p.returncode == 0, "exit %d: %s" % (p.returncode, p.stderr[-2000:])
        return json.load(open(report))["run"]


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return None if len(a) == len(b) else min(len(a), len(b))


def main():
    qmx = sys.argv[1]
    failures = []
    a, b, c = run(qmx, 7), run(qmx, 7), run(qmx, 8)
    if len(a["stateHashes"]) < 20:
        failures.append("too few samples to compare: %d" % len(a["stateHashes"]))
    if a["distance"] <= 50:
        failures.append("the run barely moved: %s m" % a["distance"])
    i = first_difference(a["stateHashes"], b["stateHashes"])
    if i is not None:
        failures.append("same seed, same input: the runs part at sample %d (frame %d)" %
                        (i, 30 * (i + 1)))
    if a["stateHash"] != b["stateHash"] or a["score"] != b["score"]:
        failures.append("same seed: %s / %s" % (a, b))
    if first_difference(a["stateHashes"], c["stateHashes"]) is None:
        failures.append("another seed gave the same run")
    for f in failures:
        print("FAIL:", f)
    print("%d passed, %d failed" % (3 - min(3, len(failures)), min(3, len(failures))))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
