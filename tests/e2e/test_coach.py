#!/usr/bin/env python3
"""The first run's coach, headless, as a new player meets it (main menu "Start", then "Run!"):
- On a new profile the first hazard in the runner's lane comes with its lesson on the run's
  display ("Tap to jump" for this track's first low barrier), and while the player does
  nothing the world crawls towards it.
- Doing what it says takes the prompt away and the run goes on at full speed over the hazard,
  no life lost, to the next lesson ("Swipe sideways to slide"), which a swipe clears in turn.
- A jump begun at any moment the prompt "Tap to jump" shows clears the low barrier: from its
  first frame, through the crawl and the stand-still where a jump still clears it, to its last.
  A player who does nothing sees the prompt go and meets the barrier (a life lost).
- The next run on the same profile has no coach: no prompt at any moment, and the world
  runs at its own speed."""
import json
import os
import subprocess
import sys
import tempfile

QMX = sys.argv[1]
LESSONS = {"Swipe up or down to change lane", "Tap to jump", "Swipe sideways to slide"}
START = "@3 press? Accept\n+2 press Start\n+0 wait-state Loadout\n+5 press Run!\n+0 wait-state Game\n"
SCAN = range(300, 3001, 60)  # frames after the run began


class Runner:
    def __init__(self, tmp):
        self.tmp, self.n = tmp, 0

    def play(self, script, data=None):
        """(run record, lessons on screen) at the end of START + script."""
        if data is None:
            self.n += 1
            data = os.path.join(self.tmp, "p%d" % self.n)
            os.makedirs(data)
        path = os.path.join(data, "script.txt")
        open(path, "w").write(START + script)
        report = os.path.join(data, "report.json")
        r = subprocess.run([QMX, "--headless", "--window", "390x844", "--track-seed", "7",
                            "--data-dir", data, "--input", path, "--report", report],
                           capture_output=True, text=True, timeout=300)
        assert r.returncode == 0, "exit %d\n%s" % (r.returncode, r.stderr[-2000:])
        rep = json.load(open(report))
        shown = {d["shown"] for d in rep["ui"]["drawn"] if d["text"] and d["alpha"] > 0.02}
        return {k: rep["run"][k] for k in ("distance", "lives", "coachGap")}, shown & LESSONS

    def first_lesson(self, before="", scan=SCAN):
        """The first frame (after `before`) at which a lesson shows, and the lesson."""
        for f in scan:
            _, lesson = self.play(before + "+%d quit\n" % f)
            if lesson:
                return f, lesson
        return None, None


def jump_window(r, at):
    """The prompt's first and last frames (`at` is within 60 frames after the first), then jumps
    across them."""
    shown = lambda f: bool(r.play("+%d quit\n" % f)[1])
    first = next(f for f in range(max(1, at - 59), at + 1) if shown(f))
    last = first
    while shown(last + 10):
        last += 10
    last = next(f for f in range(last + 9, last - 1, -1) if shown(f))
    assert last - first > 60, (first, last)  # seconds of crawl and stand-still to act in
    for f in (first, first + (last - first) // 3, first + 2 * (last - first) // 3, last):
        gap = r.play("+%d quit\n" % f)[0]["coachGap"]
        run, _ = r.play("+%d tap\n+90 quit\n" % f)
        assert run["lives"] == 3, "a jump at frame %d (gap %.2f) hit the barrier: %s" % (f, gap, run)
    idle, _ = r.play("+%d quit\n" % (last + 30))
    assert idle["lives"] == 2, ("no action: the barrier is met", last, idle)


def main():
    with tempfile.TemporaryDirectory() as tmp:
        r = Runner(tmp)
        at, lesson = r.first_lesson()
        assert lesson == {"Tap to jump"}, (at, lesson)
        # Half a second on, the same lesson, and the world crawls (a full-speed second is 5 m).
        a, la = r.play("+%d quit\n" % (at + 15))
        b, lb = r.play("+%d quit\n" % (at + 45))
        assert la == lb == lesson and a["lives"] == b["lives"] == 3, (a, b, la, lb)
        assert 0 < b["distance"] - a["distance"] < 1.5, (a, b)
        jump_window(r, at)

        # Jumped as told: over the barrier at full speed, then the next lesson.
        jump = "+%d tap\n" % (at + 20)
        after, gone = r.play(jump + "+60 quit\n")
        assert "Tap to jump" not in gone and after["lives"] == 3, (after, gone)
        assert after["distance"] > b["distance"] + 3, (b, after)
        at2, lesson2 = r.first_lesson(jump, range(10, 301, 10))
        assert lesson2 == {"Swipe sideways to slide"}, (at2, lesson2)
        slid, left = r.play(jump + "+%d swipe left\n+40 quit\n" % (at2 + 30))
        assert slid["lives"] == 3 and "Swipe sideways to slide" not in left, (slid, left)

        # The same profile again: its first run is behind it.
        second = os.path.join(tmp, "second")
        os.makedirs(second)
        r.play("+60 quit\n", second)
        for f in SCAN[::4]:
            # (a copy of the profile each time: every look is that profile's second run)
            look = os.path.join(tmp, "second-%d" % f)
            subprocess.run(["cp", "-r", second, look], check=True)
            run, shown = r.play("+%d quit\n" % f, look)
            assert not shown, (f, shown)
        assert run["distance"] > b["distance"] + 20 or run["lives"] < 3, run
    print("coach: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
