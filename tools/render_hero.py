#!/usr/bin/env python3
"""Renders the hero for the menus and the loading screen: Redmond's own model (from
tools/gen_track_content.py) in a running pose, seen three-quarters from the front, drawn by the
game itself in a window under Xvfb, twice (on black and on white) so that the difference gives
each pixel's exact opacity. Writes content/sprites/hero.png, cropped to the figure. With
--portraits it draws every shipped dinosaur the same way, smaller, for the store's rows
(content/sprites/portraits/<id>.png, named by the characters' "icon").

    python3 tools/render_hero.py build/qmx [--portraits]
"""
import json
import math
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import gen_dinos  # noqa: E402
import gen_track_content as base  # noqa: E402
import shots  # noqa: E402
import text_sprite  # noqa: E402

SIZE = 512
OUT = os.path.join(base.ROOT, "sprites", "hero.png")
PORTRAIT_SIZE = 192
# The shipped dinosaurs by id, with their models (without the accessories).
RIGS = {"redmond": base.redmond_rig,
        "trixie": lambda: gen_dinos.trixie_rig()[0],
        "stego": lambda: gen_dinos.stego_rig()[0]}


def portrait_path(ident):
    return os.path.join(base.ROOT, "sprites", "portraits", ident + ".png")


def posed_model(make_rig=base.redmond_rig):
    """The rig with the running pose at the start of a stride (legs apart)."""
    model = make_rig()
    pose = base.run_pose(0.0)
    pose[("Model/Hips/HeadRig", "rotation")] = (-14, -10, 0)  # looking ahead, chin up

    def walk(e, path):
        here = path + "/" + e["name"] if path else e["name"]
        for (p, prop), v in pose.items():
            if p == here and prop == "rotation":
                e["rotation"] = base.r3(v)
            elif p == here and prop == "position":
                e["position"] = base.r3(v)
        e["children"] = [walk(c, here) for c in e.get("children", [])
                         if not any(k.get("type") == "CharacterAccessories" for k in c.get("components", []))]
        return e
    return walk(model, "")


def scene(background, make_rig):
    eye, target = (4.4, 2.0, 3.0), (0.0, 0.9, -0.1)
    d = [t - e for t, e in zip(target, eye)]
    yaw = math.degrees(math.atan2(d[0], d[2]))
    pitch = math.degrees(math.atan2(-d[1], math.hypot(d[0], d[2])))
    return {"entities": [
        {"name": "Camera", "position": list(eye), "rotation": [round(pitch, 3), round(yaw, 3), 0],
         "components": [{"type": "Camera", "fieldOfView": 30, "clear": "color",
                         "backgroundColor": background, "nearClip": 0.3, "farClip": 50}]},
        {"name": "Sun", "rotation": [40, -50, 0],
         "components": [{"type": "Light", "color": "#fff4e0", "intensity": 0.75}]},
        {"name": "Look", "components": [{"type": "RenderSettingsSource", "ambientLight": "#8a98a8",
                                         "fog": False}]},
        {"name": "Hero", "children": [posed_model(make_rig)]},
    ]}


def render(qmx, folder, background, make_rig, size):
    content = os.path.join(folder, "content-" + background.strip("#"))
    os.makedirs(os.path.join(content, "scenes"), exist_ok=True)
    with open(os.path.join(content, "scenes", "HeroPortrait.json"), "w") as f:
        json.dump(scene(background, make_rig), f)
    shot = os.path.join(folder, background.strip("#") + ".png")
    cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", qmx, "--content-dir", content,
           "--scene", "HeroPortrait", "--window", "%dx%d" % (size, size), "--frames", "4",
           "--data-dir", os.path.join(folder, "data"), "--screenshot", shot]
    subprocess.run(cmd, check=True, capture_output=True, timeout=120)
    return shots.read_png(shot)[2]


def cut_out(qmx, out, make_rig, size):
    """Draws the posed model on black and on white and writes it, cropped, with its opacity."""
    with tempfile.TemporaryDirectory() as tmp:
        black = render(qmx, tmp, "#000000", make_rig, size)
        white = render(qmx, tmp, "#ffffff", make_rig, size)
    pixels, box = [], [size, size, 0, 0]
    for y in range(size):
        row = []
        for x in range(size):
            b, w = black[y][x], white[y][x]
            # On black a pixel is c * a; on white c * a + (1 - a).
            a = 1.0 - sum(wv - bv for wv, bv in zip(w, b)) / (3 * 255.0)
            a = min(1.0, max(0.0, a))
            c = tuple(min(255, int(round(bv / a))) if a > 0.004 else 0 for bv in b)
            row.append(c + (int(round(a * 255)),))
            if a > 0.02:
                box = [min(box[0], x), min(box[1], y), max(box[2], x + 1), max(box[3], y + 1)]
        pixels.append(row)
    x0, y0 = max(0, box[0] - 2), max(0, box[1] - 2)
    x1, y1 = min(size, box[2] + 2), min(size, box[3] + 2)
    cropped = [row[x0:x1] for row in pixels[y0:y1]]
    os.makedirs(os.path.dirname(out), exist_ok=True)
    text_sprite.write_png(out, x1 - x0, y1 - y0, cropped)
    print("wrote %s (%dx%d)" % (out, x1 - x0, y1 - y0))


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    qmx = os.path.abspath(args[0] if args else "build/qmx")
    if "--portraits" in sys.argv:
        for ident, make_rig in RIGS.items():
            cut_out(qmx, portrait_path(ident), make_rig, PORTRAIT_SIZE)
    else:
        cut_out(qmx, OUT, base.redmond_rig, SIZE)


if __name__ == "__main__":
    main()
