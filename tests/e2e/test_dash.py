"""The jump-and-duck mode through the real binary, headless: the world waits for a first tap
(or the jump key, which starts it without a jump); a run with no input after that ends on the
first obstacle, the report's `dash` section tells so, a timed space key makes the hero jump
over it, the restart panel's "Restart" starts a new run that keeps the best distance (the
distance at the hit) and "Menu" goes to the main menu."""
import json
import os
import subprocess
import sys
import tempfile


START = "@1 key space\n"  # "Tap to start": the first key starts the run


def run(qmx, script=None, *extra, start=True):
    if start:
        script = START + (script or "")
    with tempfile.TemporaryDirectory() as tmp:
        # Seeded: the obstacles come from the start's random draws, new at each start otherwise.
        cmd = [qmx, "--headless", "--scene", "Qmx_Game", "--track-seed", "1", "--data-dir",
               os.path.join(tmp, "data"), "--report", os.path.join(tmp, "report.json"), *extra]
        if script is not None:
            path = os.path.join(tmp, "input.txt")
            with open(path, "w") as f:
                f.write(script)
            cmd += ["--input", path]
        p = subprocess.run(cmd, capture_output=True, text=True, timeout=300)
        report = None
        if os.path.exists(os.path.join(tmp, "report.json")):
            with open(os.path.join(tmp, "report.json")) as f:
                report = json.load(f)
        return p.returncode, p.stderr, report


def first_hit_frame(qmx, script=None):
    """The first frame count at which the run is over (seeded runs are deterministic)."""
    lo, hi = 1, 600
    rc, err, rep = run(qmx, script, "--frames", str(hi))
    if rc != 0 or not rep["dash"]["gameOver"]:
        return None
    while lo < hi:
        mid = (lo + hi) // 2
        rc, err, rep = run(qmx, script, "--frames", str(mid))
        if rep["dash"]["gameOver"]:
            hi = mid
        else:
            lo = mid + 1
    return lo


def main():
    qmx = sys.argv[1]
    failures = []

    # No input: the first obstacle ends the run within a few seconds.
    rc, err, rep = run(qmx, None, "--frames", "150")
    if rc != 0 or "[error]" in err:
        failures.append(f"plain run: rc={rc} stderr={err!r}")
    dash = (rep or {}).get("dash")
    if not dash:
        failures.append(f"no dash section in the report: {rep}")
    else:
        if not dash["gameOver"]:
            failures.append(f"the first obstacle should end the run by frame 150: {dash}")
        # The Level keeps counting behind the panel: 150 frames at about speed 10.
        if not 12.0 <= dash["distance"] <= 13.5:
            failures.append(f"distance after 150 frames: {dash}")
        # The game-over card shows the best at once: the distance at the hit, short of the
        # distance the Level counted on behind the panel.
        if not 0 < dash["best"] < dash["distance"] - 1.0:
            failures.append(f"the best should be the distance at the hit once the run ends: {dash}")

    idle_hit = first_hit_frame(qmx)
    if idle_hit is None or not 30 <= idle_hit <= 120:
        failures.append(f"idle run should end between frames 30 and 120, ended at {idle_hit}")

    # A jump a few frames before that contact clears the first obstacle: the run goes on.
    if idle_hit:
        jumped_hit = first_hit_frame(qmx, f"@{idle_hit - 5} key space\n")
        if jumped_hit is not None and jumped_hit < idle_hit + 30:
            failures.append(f"a timed jump should clear the first obstacle: idle {idle_hit}, "
                            f"jumped {jumped_hit}")
        print(f"idle run over at frame {idle_hit}, with a jump at frame {jumped_hit}")

    # "Restart" well after the hit: a new run, and the best is the distance at the hit, not
    # the distance the Level had counted up to behind the panel.
    at_hit = run(qmx, None, "--frames", str(idle_hit))[2]["dash"]["distance"] if idle_hit else None
    rc, err, rep = run(qmx, "@150 press Restart\n+30 quit\n")
    dash = (rep or {}).get("dash")
    if rc != 0 or not dash:
        failures.append(f"restart: rc={rc} report={rep} stderr={err[-500:]!r}")
    else:
        if dash["gameOver"] or dash["distance"] > 4.0:
            failures.append(f"after Restart a new run should be going: {dash}")
        if at_hit is None or abs(dash["best"] - at_hit) > 0.35:
            failures.append(f"best should be the distance at the hit ({at_hit}): {dash}")
        if rep.get("scene") != "Qmx_Game":
            failures.append(f"Restart reloads Qmx_Game: {rep}")

    # Before the first tap nothing moves; the back key pauses a run in play (the world holds),
    # "Resume" counts 3, 2, 1 with the world still, then play goes on.
    rep = run(qmx, "@200 quit\n", start=False)[2]
    if (rep or {}).get("dash", {}).get("phase") != "waiting" or rep["dash"]["distance"] != 0:
        failures.append(f"without a first tap the run should wait: {rep and rep.get('dash')}")
    paused = [run(qmx, "+20 key escape\n+%d quit\n" % n)[2]["dash"] for n in (5, 60)]
    if [p["phase"] for p in paused] != ["paused", "paused"] or \
            paused[0]["distance"] != paused[1]["distance"] or paused[0]["distance"] <= 0:
        failures.append(f"escape should pause the run and hold the world: {paused}")
    resumed = [run(qmx, "+20 key escape\n+10 press Resume\n+%d quit\n" % n)[2]["dash"]
               for n in (60, 120)]
    if resumed[0]["phase"] != "countdown" or resumed[0]["distance"] != paused[0]["distance"]:
        failures.append(f"Resume should count down with the world still: {resumed[0]}")
    if resumed[1]["phase"] != "playing" or resumed[1]["distance"] <= paused[0]["distance"]:
        failures.append(f"after the countdown play should go on: {resumed[1]}")

    rc, err, rep = run(qmx, "@150 press Menu\n+10 quit\n")
    if rc != 0 or (rep or {}).get("scene") != "Qmx_Main" or "dash" in (rep or {}):
        failures.append(f"Menu should load Qmx_Main: rc={rc} report={rep}")

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
