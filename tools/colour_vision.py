#!/usr/bin/env python3
"""Checks that the lane runner's hazards and fruit stay apart for players with the three common
colour-vision deficiencies. For each theme (its light and ambient colour) the main colour of
every obstacle and fruit (its largest part) is lit as the game lights it, then simulated for
protanopia, deuteranopia and tritanopia (Machado, Oliveira and Fernandes 2009, full severity,
in linear RGB), and every hazard-fruit pair must stay at least MIN_DELTA_E apart (CIE76 in
CIELAB). Prints the table; exits 1 naming the pairs that are too close.

    tools/colour_vision.py [CONTENT_DIR]"""
import json
import math
import os
import sys

MIN_DELTA_E = 12.0
DIFFUSE = 0.7  # a typical surface's share of the sun (the cosine of its angle to the light)

MACHADO = {
    "protanopia": [[0.152286, 1.052583, -0.204868],
                   [0.114503, 0.786281, 0.099216],
                   [-0.003882, -0.048116, 1.051998]],
    "deuteranopia": [[0.367322, 0.860646, -0.227968],
                     [0.280085, 0.672501, 0.047413],
                     [-0.011820, 0.042940, 0.968881]],
    "tritanopia": [[1.255528, -0.076749, -0.178779],
                   [-0.078411, 0.930809, 0.147602],
                   [0.004733, 0.691367, 0.303900]],
}


def load(path):
    with open(path) as f:
        text = "".join(line for line in f if not line.lstrip().startswith("//"))
    return json.loads(text)


def hex_rgb(h):
    h = h.lstrip("#")
    return [int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4)]


def to_linear(c):
    return [x / 12.92 if x <= 0.04045 else ((x + 0.055) / 1.055) ** 2.4 for x in c]


def to_srgb(c):
    c = [min(1.0, max(0.0, x)) for x in c]
    return [12.92 * x if x <= 0.0031308 else 1.055 * x ** (1 / 2.4) - 0.055 for x in c]


def lab(srgb):
    r, g, b = to_linear(srgb)
    x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883
    f = lambda t: t ** (1 / 3) if t > 216 / 24389 else (24389 / 27 * t + 16) / 116
    fx, fy, fz = f(x), f(y), f(z)
    return [116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)]


def simulate(srgb, kind):
    if kind == "normal":
        return srgb
    m = MACHADO[kind]
    lin = to_linear(srgb)
    return to_srgb([sum(m[i][j] * lin[j] for j in range(3)) for i in range(3)])


def main_colour(entity):
    """The colour and emission of the entity's largest mesh part (by its scaled volume). Rims
    (a part's inside drawn as its outline) are not surfaces the player sees the colour of."""
    best, size = None, -1.0
    def walk(e):
        nonlocal best, size
        for c in e.get("components", []):
            if c.get("type") == "MeshRenderer" and not c["material"].get("backFaces"):
                s = e.get("scale", [1, 1, 1])
                v = abs(s[0] * s[1] * s[2])
                if v > size:
                    m = c["material"]
                    best, size = (m["color"], m.get("emission", "#000000")), v
        for child in e.get("children", []):
            walk(child)
    walk(entity)
    return best


def lit(part, theme):
    """As the game's shader does it: colour x (ambient + light x diffuse) + emission."""
    base, emission = part
    light = [x * theme["intensity"] for x in hex_rgb(theme["light"])]
    ambient = hex_rgb(theme["ambient"])
    c, e = hex_rgb(base), hex_rgb(emission)
    return [min(1.0, c[i] * (ambient[i] + light[i] * DIFFUSE) + e[i]) for i in range(3)]


def themes(content):
    out = {}
    root = os.path.join(content, "AssetBundles", "Linux", "themes")
    for name in sorted(os.listdir(root)):
        data = load(os.path.join(root, name, "pack.json"))["assets"]["themeData"]
        light = load(os.path.join(content, "templates", "track", "lights", data["mainLight"] + ".json"))
        l = next(c for c in light["components"] if c["type"] == "Light")
        out[data["themeName"]] = {"light": l["color"], "intensity": l.get("intensity", 1.0),
                                  "ambient": data["ambientColor"]}
    return out


def palette(content, folder, prefix):
    d = os.path.join(content, "templates", "track", folder)
    return {f[:-5]: main_colour(load(os.path.join(d, f)))
            for f in sorted(os.listdir(d)) if f.startswith(prefix) and f.endswith(".json")}


def check(content):
    hazards = palette(content, "obstacles", "Obstacle_")
    fruit = palette(content, "pickups", "Fruit_")
    failures, worst = [], {}
    for theme_name, theme in themes(content).items():
        for kind in ["normal"] + list(MACHADO):
            for h, hc in hazards.items():
                for f, fc in fruit.items():
                    a = lab(simulate(lit(hc, theme), kind))
                    b = lab(simulate(lit(fc, theme), kind))
                    d = math.dist(a, b)
                    key = (theme_name, kind)
                    if key not in worst or d < worst[key][0]:
                        worst[key] = (d, h, f)
                    if d < MIN_DELTA_E:
                        failures.append("%s, %s: %s and %s only %.1f apart" % (theme_name, kind, h, f, d))
    return hazards, fruit, worst, failures


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content")
    hazards, fruit, worst, failures = check(content)
    print("hazards: " + ", ".join("%s %s" % (k, v[0]) for k, v in hazards.items()))
    print("fruit:   " + ", ".join("%s %s+%s" % (k, v[0], v[1]) for k, v in fruit.items()))
    for (theme, kind), (d, h, f) in sorted(worst.items()):
        print("%-5s %-13s closest pair %-22s %-13s delta E %5.1f" % (theme, kind, h, f, d))
    for line in failures:
        print("TOO CLOSE: " + line)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
