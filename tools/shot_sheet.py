#!/usr/bin/env python3
"""Side-by-side screenshots of two builds, one sheet per screen size: the screens a player meets
(main menu, loadout, the run's countdown, a hit, a pickup, a jump over a low barrier, a slide
under a high one, the pause card, game over with a new best, the full board, the store with a
full purse and its characters, the settings card, the missions, a run in Frost, jump-and-duck by
day and by night), each drawn by an older build ("before") and by this one ("after") in a real
window under Xvfb, at 1280x720 and 390x844.

    tools/shot_sheet.py --before /tmp/qmx-old/build/qmx --after build/qmx --out /tmp/sheets

writes OUT/sheet-1280x720.png and OUT/sheet-390x844.png (and each shot beside them). The
moments in a run are found per build from headless runs of the same script (the frame a life is
first lost, the first fruit, the action that clears the hazard ahead), so each build shows its
own hit, pickup, jump and slide (a build older than the fixed step in a window, 7335128,
plays a window at the display's pace, so its moments come out elsewhere). A screen a build cannot show (a button it does not have) is a
grey tile with the reason. Needs Pillow (scripts/install-deps installs python3-pil); runs under
the system's python3 if the one on PATH has no Pillow."""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
try:
    from PIL import Image, ImageDraw, ImageFont
except ImportError:  # pyenv's python3 on PATH: Debian's python3-pil is the system's
    if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3", *sys.argv])
    raise
import shots  # noqa: E402

SIZES = ("1280x720", "390x844")
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
# A new install: the terms notice, the main menu's Start, the loadout's Run!
START = "@3 press? Accept\n+2 press Start\n+0 wait-state Loadout\n+5 press Run!\n+0 wait-state Game\n"
# A profile past its first run, straight into the loadout.
RUN = "@1 wait-state Loadout\n+1 press Run!\n+0 wait-state Game\n"
PLAYED = {"ftueLevel": 2}
BOARD = {"ftueLevel": 2, "highscores": [{"name": n, "score": s} for n, s in [
    ("Bob the very long named runner", 9120), ("WWWWWWWWWWWWWWWW", 7000)] + [
    ("Runner %d" % i, 6000 - 500 * i) for i in range(8)]]}
SEED = ["--track-seed", "7"]
RICH = {"ftueLevel": 2, "coins": 12345, "premium": 2147483647}
MISSIONS = {"ftueLevel": 2, "missions": [
    {"type": 1, "progress": 1234.0, "max": 2000.0, "reward": 4},
    {"type": 2, "progress": 100.0, "max": 100.0, "reward": 4},
    {"type": 4, "progress": 2.0, "max": 10.0, "reward": 4}]}
FROST = {"ftueLevel": 2, "themes": ["Day", "Dusk", "Frost"], "usedTheme": 2}
RUNNER = ["--scene", "Qmx_Runner"] + SEED


class Build:
    def __init__(self, qmx, tmp, tag):
        self.qmx, self.tmp, self.tag, self.n = os.path.abspath(qmx), tmp, tag, 0

    def data(self, profile):
        self.n += 1
        d = os.path.join(self.tmp, "%s-%d" % (self.tag, self.n))
        os.makedirs(d)
        if profile is not None:
            path = os.path.join(d, "profile.json")
            json.dump(profile, open(path, "w"))
            subprocess.run([self.qmx, "profile", "write", path, "--data-dir", d],
                           capture_output=True, timeout=60)
        return d

    def headless(self, args, profile, script):
        """The report's run block at the end of `script` (None when the run has none)."""
        d = self.data(profile)
        open(os.path.join(d, "s.txt"), "w").write(script)
        rep = os.path.join(d, "r.json")
        subprocess.run([self.qmx, "--headless", "--data-dir", d, "--input",
                        os.path.join(d, "s.txt"), "--report", rep, *args],
                       capture_output=True, timeout=300)
        try:
            return json.load(open(rep)).get("run")
        except (OSError, ValueError):
            return None

    def next_hit(self, prefix, after, until=2400):
        """The first frame after `after` (frames counted from the end of `prefix`) at which the
        run has lost a life more than at `after`, to within one frame; None if none by `until`."""
        lives = lambda f: (self.headless(RUNNER, PLAYED, prefix + "+%d quit\n" % f) or {}).get(
            "lives")
        base = lives(after)
        if base is None:
            return None
        lo, hi = after, None
        for f in range(after + 30, until, 30):
            if lives(f) != base:
                hi = f
                break
            lo = f
        if hi is None:
            return None
        while hi - lo > 1:
            mid = (lo + hi) // 2
            lo, hi = (mid, hi) if lives(mid) == base else (lo, mid)
        return hi

    def first_fruit(self, until=900):
        coins = lambda f: (self.headless(RUNNER, PLAYED, RUN + "+%d quit\n" % f) or {}).get("coins")
        lo = 0
        for f in range(10, until, 10):
            if (coins(f) or 0) > 0:
                for g in range(lo + 1, f + 1):
                    if (coins(g) or 0) > 0:
                        return g
            lo = f
        return None

    def dodge(self, prefix, after, action):
        """(frame of the action, frame of the hazard) for the first hazard after `after` that
        `action` begun a few frames before it clears; None if it clears none of the first three."""
        for _ in range(3):
            hit = self.next_hit(prefix, after)
            if hit is None:
                return None
            for lead in range(4, 30, 2):
                at = hit - lead
                script = prefix + "+%d %s\n+%d quit\n" % (at, action, lead + 30)
                end = self.headless(RUNNER, PLAYED, script) or {}
                before = self.headless(RUNNER, PLAYED, prefix + "+%d quit\n" % at) or {}
                if end.get("lives") is not None and end.get("lives") == before.get("lives"):
                    return at, hit
            after = hit + 30  # not this hazard's answer: try the next one
        return None


def screens(b):
    """[(name, args, profile, script or None with the reason)] for build `b`."""
    out = [
        ("main menu", [], None, "@3 press? Accept\n+60 quit\n"),
        ("loadout", ["--scene", "Qmx_Runner"], PLAYED, "@1 wait-state Loadout\n+40 quit\n"),
        ("countdown", ["--scene", "Qmx_Runner"] + SEED, PLAYED, RUN + "+38 quit\n"),
    ]
    hit = b.next_hit(RUN, 0)
    out.append(("a hit", ["--scene", "Qmx_Runner"] + SEED, PLAYED,
                RUN + "+%d quit\n" % (hit + 3) if hit else "no hit within 80 s"))
    fruit = b.first_fruit()
    out.append(("a pickup", ["--scene", "Qmx_Runner"] + SEED, PLAYED,
                RUN + "+%d quit\n" % (fruit + 1) if fruit else "no fruit within 30 s"))
    jump = b.dodge(RUN, 0, "tap")
    out.append(("jump over a low barrier", ["--scene", "Qmx_Runner"] + SEED, PLAYED,
                RUN + "+%d tap\n+%d quit\n" % (jump[0], jump[1] - jump[0])
                if jump else "no hazard a jump clears"))
    slide = b.dodge(RUN, 0, "swipe left")
    out.append(("slide under a high barrier", ["--scene", "Qmx_Runner"] + SEED, PLAYED,
                RUN + "+%d swipe left\n+%d quit\n" % (slide[0], slide[1] - slide[0])
                if slide else "no hazard a slide clears"))
    out += [
        ("pause card", ["--scene", "Qmx_Runner"] + SEED, PLAYED,
         RUN + "+90 press Pause\n+10 quit\n"),
        ("game over, new best", ["--scene", "Qmx_Runner", "--ads", "unavailable"] + SEED,
         {"ftueLevel": 2, "highscores": [{"name": "Ann", "score": 5}]},
         RUN + "+0 wait-state GameOver 120\n+20 quit\n"),
        ("full board", ["--scene", "Qmx_Runner"], BOARD,
         "@1 wait-state Loadout\n+5 press Best runs\n+15 quit\n"),
        ("store, full purse", ["--scene", "Qmx_Runner"], RICH,
         "@1 wait-state Loadout\n+5 press Store\n+15 quit\n"),
        ("store characters", ["--scene", "Qmx_Runner"], RICH,
         "@1 wait-state Loadout\n+5 press Store\n+5 press Characters\n+15 quit\n"),
        ("settings", ["--scene", "Qmx_Runner"], PLAYED,
         "@1 wait-state Loadout\n+5 press Settings\n+15 quit\n"),
        ("missions", ["--scene", "Qmx_Runner", "--ads", "unavailable"], MISSIONS,
         "@1 wait-state Loadout\n+5 press Missions\n+15 quit\n"),
        ("run in Frost", ["--scene", "Qmx_Runner"] + SEED, FROST, RUN + "+38 quit\n"),
        ("jump-and-duck, day", ["--scene", "Qmx_Game"] + SEED, None, "@5 key space\n+40 quit\n"),
        # The bot keeps the hero alive past the first day (60 s) into the night.
        ("jump-and-duck, night", ["--scene", "Qmx_Game", "--autoplay", "--frames", "2000"] + SEED,
         None, None),
    ]
    return out


def shoot(b, size, name, args, profile, script):
    """The shot's path, or the reason there is none."""
    if script is not None and "\n" not in script:
        return None, script
    d = b.data(profile)
    extra = []
    if script is not None:
        open(os.path.join(d, "s.txt"), "w").write(script)
        extra = ["--input", os.path.join(d, "s.txt")]
    shot = os.path.join(b.tmp, "%s-%s-%s.png" % (b.tag, size, name.replace(" ", "_").replace(",", "")))
    try:
        shots.shoot(b.qmx, shot, ["--window", size, "--data-dir", d, *args, *extra], name)
    except AssertionError as e:
        return None, str(e).splitlines()[0][:60]
    return shot, None


def tile(path, reason, w, h):
    if path:
        return Image.open(path).convert("RGB").resize((w, h))
    im = Image.new("RGB", (w, h), (90, 90, 90))
    ImageDraw.Draw(im).multiline_text((10, h // 2 - 20), "not shown:\n" + (reason or "?"),
                                      fill=(240, 240, 240), font=font(max(12, w // 24)))
    return im


def font(size):
    try:
        return ImageFont.truetype(FONT, size)
    except OSError:
        return ImageFont.load_default()


def sheet(size, names, before, after, labels, out):
    """Pairs (before | after) in a grid, a caption above each pair."""
    w, h = (int(v) for v in size.split("x"))
    scale = 0.5 if w > h else 0.6
    tw, th = int(w * scale), int(h * scale)
    per_row = 2 if w > h else 4
    cap, gap = 34, 16
    rows = (len(names) + per_row - 1) // per_row
    pw = 2 * tw + 6
    W = per_row * pw + (per_row + 1) * gap
    H = 50 + rows * (th + cap + gap) + gap
    im = Image.new("RGB", (W, H), (255, 255, 255))
    draw = ImageDraw.Draw(im)
    draw.text((gap, 12), "%s   left: before (%s)   right: after (%s)" % (size, *labels),
              fill=(0, 0, 0), font=font(22))
    for i, name in enumerate(names):
        x = gap + (i % per_row) * (pw + gap)
        y = 50 + (i // per_row) * (th + cap + gap)
        draw.text((x, y + 4), name, fill=(0, 0, 0), font=font(20))
        im.paste(tile(*before[name], tw, th), (x, y + cap))
        im.paste(tile(*after[name], tw, th), (x + tw + 6, y + cap))
    im.save(out)
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--before", required=True, help="the older build's qmx")
    ap.add_argument("--after", required=True, help="this build's qmx")
    ap.add_argument("--out", required=True, help="folder for the sheets")
    ap.add_argument("--labels", nargs=2, default=("before", "after"))
    ap.add_argument("--jobs", type=int, default=4)
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    tmp = tempfile.mkdtemp(prefix="qmx-sheet-")
    builds = {"before": Build(a.before, tmp, "before"), "after": Build(a.after, tmp, "after")}
    plans = {k: screens(b) for k, b in builds.items()}
    names = [s[0] for s in plans["after"]]
    results = {k: {size: {} for size in SIZES} for k in builds}
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        jobs = {pool.submit(shoot, builds[k], size, *s): (k, size, s[0])
                for k in builds for size in SIZES for s in plans[k]}
        for f in concurrent.futures.as_completed(jobs):
            k, size, name = jobs[f]
            results[k][size][name] = f.result()
            path, reason = f.result()
            print("%-6s %-8s %-28s %s" % (k, size, name, path or "not shown: " + reason))
    for size in SIZES:
        print(sheet(size, names, results["before"][size], results["after"][size], a.labels,
                    os.path.join(a.out, "sheet-%s.png" % size)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
