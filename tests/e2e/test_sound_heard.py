"""Sound really comes out: a windowed run under Xvfb with OpenAL Soft's wave writer
(ALSOFT_DRIVERS=wave) records what the game plays. A scene with a looping music source must
be heard; the same scene with the mixer's master level at -80 dB must be silent. The main menu
is heard too: its music player starts the menu theme.
Needs xvfb-run (scripts/install-deps installs it); without it the test fails."""
import json
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile

SCENE = {"entities": [{"name": "Speaker", "components": [
    {"type": "AudioSource", "clip": "sounds/music/run", "loop": True, "output": "Music"}]}]}


def read_wav(path):
    with open(path, "rb") as f:
        b = f.read()
    assert b[:4] == b"RIFF" and b[8:12] == b"WAVE", "not a WAV file"
    pos, fmt, data = 12, None, None
    while pos + 8 <= len(b):
        cid, size = b[pos:pos + 4], struct.unpack("<I", b[pos + 4:pos + 8])[0]
        body = b[pos + 8:pos + 8 + size]
        if cid == b"fmt ":
            tag, channels, rate, _, _, bits = struct.unpack("<HHIIHH", body[:16])
            if tag == 0xFFFE:  # extensible: the sub-format's first two bytes say PCM or float
                tag = struct.unpack("<H", body[24:26])[0]
            fmt = (tag, channels, rate, bits)
        elif cid == b"data":
            data = body
        pos += 8 + size + (size & 1)
    tag, channels, rate, bits = fmt
    if tag == 3 and bits == 32:
        samples = struct.unpack("<%df" % (len(data) // 4), data[:len(data) // 4 * 4])
    elif tag == 1 and bits == 16:
        samples = [s / 32768.0 for s in struct.unpack("<%dh" % (len(data) // 2), data[:len(data) // 2 * 2])]
    elif tag == 1 and bits == 32:
        samples = [s / 2147483648.0 for s in struct.unpack("<%di" % (len(data) // 4), data[:len(data) // 4 * 4])]
    elif tag == 1 and bits == 8:
        samples = [(s - 128) / 128.0 for s in data]
    else:
        raise AssertionError(f"unexpected WAV format {fmt}")
    return samples, rate * channels


def record(qmx, master_db, scene="AudioCheck"):
    with tempfile.TemporaryDirectory() as tmp:
        content = os.path.join(tmp, "content")
        shutil.copytree(os.path.join(os.path.dirname(os.path.abspath(qmx)), "data"), content)
        with open(os.path.join(content, "scenes", "AudioCheck.json"), "w") as f:
            json.dump(SCENE, f)
        mixer_path = os.path.join(content, "mixers", "Main.json")
        with open(mixer_path) as f:
            mixer = json.loads("\n".join(l for l in f if not l.lstrip().startswith("//")))
        mixer["groups"][0]["volume"] = master_db
        with open(mixer_path, "w") as f:
            json.dump(mixer, f)
        out = os.path.join(tmp, "out.wav")
        conf = os.path.join(tmp, "alsoft.conf")
        with open(conf, "w") as f:
            f.write(f"[general]\ndrivers = wave\n[wave]\nfile = {out}\n")
        env = dict(os.environ, ALSOFT_DRIVERS="wave", ALSOFT_CONF=conf)
        cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", qmx, "--frames", "45",
               "--scene", scene, "--content-dir", content,
               "--data-dir", os.path.join(tmp, "data")]
        # xvfb-run -a can pick a display number that a parallel test takes at the same
        # moment: a server that fails to start is tried again.
        for _ in range(3):
            p = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=120)
            if "Xvfb failed to start" not in p.stdout + p.stderr:
                break
        if p.returncode != 0:
            raise AssertionError(f"qmx exited {p.returncode}: {p.stderr}")
        if "Sound is off" in p.stderr:
            raise AssertionError("the OpenAL back end did not open: " + p.stderr)
        samples, per_second = read_wav(out)
        # Skip the first 0.2 s (device start-up); the scene plays from its first frame.
        tail = samples[per_second // 5:]
        if len(tail) < per_second // 2:
            raise AssertionError(f"only {len(samples)} samples recorded")
        return math.sqrt(sum(s * s for s in tail) / len(tail))


def main():
    qmx = sys.argv[1]
    if shutil.which("xvfb-run") is None:
        print("FAIL: xvfb-run is missing (scripts/install-deps installs xvfb)")
        return 1
    heard = record(qmx, 0)
    silent = record(qmx, -80)
    menu = record(qmx, 0, "Qmx_Main")
    print(f"rms at 0 dB: {heard:.4f}, at -80 dB: {silent:.6f}, main menu music: {menu:.4f}")
    ok = heard > 0.01 and silent < 1e-4
    if not ok:
        print("FAIL: expected sound at 0 dB and silence at -80 dB")
    if menu < 0.005:
        print("FAIL: the main menu plays no music")
        ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
