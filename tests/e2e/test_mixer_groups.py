#!/usr/bin/env python3
"""Each volume slider is heard: the runner scene played in a window under Xvfb with OpenAL
Soft's wave writer, the sliders moved in the loadout's settings popup, then a run with a jump
a second. With music and effects at 0 the run is silent (every sound goes through one of the
two groups); with effects up and music at 0 the jumps are heard; with both up the jumps stand
out over the music, and with the effects slider at 0 the music plays on with nothing standing
out of it. Needs xvfb-run (scripts/install-deps installs it)."""
import math
import os
import shutil
import subprocess
import sys
import tempfile

from test_sound_heard import read_wav

SCRIPT = ("@5 wait-state Loadout\n+5 press Settings\n+2 set MusicSlider {music}\n"
          "+2 set SFXSlider {sfx}\n+2 press Close\n+5 press Run!\n+0 wait-state Game\n"
          "+100 key up\n+30 key up\n+30 key up\n+30 key up\n+30 key up\n+20 quit\n")


def record(qmx, music, sfx):
    """Of the last four seconds (the run's jumps): the RMS, and the loudest and the median
    RMS of its frame-long (1/30 s) windows."""
    with tempfile.TemporaryDirectory() as tmp:
        out, conf, script = (os.path.join(tmp, n) for n in ("out.wav", "alsoft.conf", "in.txt"))
        with open(conf, "w") as f:
            f.write(f"[general]\ndrivers = wave\n[wave]\nfile = {out}\n")
        with open(script, "w") as f:
            f.write(SCRIPT.format(music=music, sfx=sfx))
        env = dict(os.environ, ALSOFT_DRIVERS="wave", ALSOFT_CONF=conf)
        cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", qmx, "--frames", "1500",
               "--scene", "Qmx_Runner", "--input", script, "--data-dir", os.path.join(tmp, "d")]
        for _ in range(3):  # a display number taken by a parallel test: try again
            p = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=300)
            if "Xvfb failed to start" not in p.stdout + p.stderr:
                break
        if p.returncode != 0:
            raise AssertionError(f"qmx exited {p.returncode}: {p.stderr[-1500:]}")
        if "Sound is off" in p.stderr:
            raise AssertionError("the OpenAL back end did not open: " + p.stderr)
        samples, per_second = read_wav(out)
        tail = samples[-4 * per_second:]
        n = max(1, per_second // 30)
        windows = sorted(math.sqrt(sum(s * s for s in tail[i:i + n]) / n)
                         for i in range(0, len(tail) - n + 1, n)) or [0.0]
        rms = math.sqrt(sum(s * s for s in tail) / max(1, len(tail)))
        return rms, windows[-1], windows[len(windows) // 2]


def main():
    qmx = sys.argv[1]
    if shutil.which("xvfb-run") is None:
        print("FAIL: xvfb-run is missing (scripts/install-deps installs xvfb)")
        return 1
    silent, _, _ = record(qmx, 0, 0)
    jumps, _, _ = record(qmx, 0, 1)
    music, music_peak, music_median = record(qmx, 1, 0)
    both, both_peak, _ = record(qmx, 1, 1)
    print(f"rms: both at 0 {silent:.6f}, effects only {jumps:.4f}, music only {music:.4f} "
          f"(loudest window {music_peak:.4f}, median {music_median:.4f}), both up {both:.4f} "
          f"(loudest window {both_peak:.4f})")
    ok = True
    if silent >= 1e-4:
        print("FAIL: with both sliders at 0 something is still heard: a sound outside the groups")
        ok = False
    if jumps < 0.002:
        print("FAIL: with effects up the jumps are not heard")
        ok = False
    if music < 0.005:
        print("FAIL: with the effects slider at 0 the music does not play on")
        ok = False
    if both_peak < 2.0 * music_peak:
        print("FAIL: with both up the jumps do not stand out over the music")
        ok = False
    if music_peak > 1.5 * music_median:
        print("FAIL: with the effects slider at 0 something still stands out over the music")
        ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
