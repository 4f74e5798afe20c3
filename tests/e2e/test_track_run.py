"""The lane runner's track through the real binary, headless, on the shipped content: the
preview scenes load the catalogs from the asset packs and run a theme; the report's `run`
section shows the track moving with ten segments, "game_start" names the theme, nothing is
logged as an error, and --track-seed makes two runs alike."""
import json
import os
import subprocess
import sys
import tempfile


def run(qmx, scene, frames, *extra):
    with tempfile.TemporaryDirectory() as tmp:
        data = os.path.join(tmp, "data")
        report = os.path.join(tmp, "report.json")
        cmd = [qmx, "--headless", "--scene", scene, "--data-dir", data, "--report", report,
               "--frames", str(frames), *extra]
        p = subprocess.run(cmd, capture_output=True, text=True, timeout=300)
        rep = json.load(open(report)) if os.path.exists(report) else None
        events = []
        path = os.path.join(data, "analytics.jsonl")
        if os.path.exists(path):
            events = [json.loads(line) for line in open(path) if line.strip()]
        return p.returncode, p.stderr, rep, events


def main():
    qmx = sys.argv[1]
    failures = []

    def check(cond, what):
        if not cond:
            failures.append(what)

    for scene, theme in (("Qmx_TrackPreview", "Day"), ("Qmx_TrackPreviewDusk", "Dusk")):
        rc, err, rep, events = run(qmx, scene, 600, "--track-seed", "7")
        check(rc == 0, "%s: exit %s" % (scene, rc))
        check("[error]" not in err, "%s: errors logged:\n%s" % (scene, err))
        r = (rep or {}).get("run")
        check(r is not None, "%s: no run in the report: %s" % (scene, rep))
        if r:
            check(r["theme"] == theme, "%s: theme %s" % (scene, r["theme"]))
            check(r["segments"] == 10, "%s: %s segments" % (scene, r["segments"]))
            check(r["moving"] is True, "%s: not moving" % scene)
            # 600 frames = 20 s, less the 3.3 s countdown: about 16.7 s from speed 5.
            check(80 < r["distance"] < 90, "%s: distance %s" % (scene, r["distance"]))
            check(r["score"] >= int(r["distance"]) - 1, "%s: score %s" % (scene, r["score"]))
            check(r["lives"] == 3, "%s: lives %s" % (scene, r["lives"]))
        starts = [e for e in events if e["event"] == "game_start" and "params" in e]
        check(len(starts) == 1 and starts[0]["params"] ==
              {"theme": theme, "character": "Redmond", "accessory": "none"},
              "%s: game_start events %s" % (scene, starts))

    a = run(qmx, "Qmx_TrackPreview", 400, "--track-seed", "11")[2]
    b = run(qmx, "Qmx_TrackPreview", 400, "--track-seed", "11")[2]
    check(a is not None and a == b, "seeded runs differ: %s / %s" % (a, b))

    for f in failures:
        print("FAIL:", f)
    print("%d passed, %d failed" % (0 if failures else 1, 1 if failures else 0))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
