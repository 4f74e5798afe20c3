#!/usr/bin/env python3
"""Writes the dinosaurs to buy beside Redmond ("Trixie", a frilled three-horn, and "Stego", a
plated tail-swinger): their packs (rig, accessories, prices), animation clips and controller,
sounds, and the loadout's pictures (accessory and theme icons, the "no power-up" mark).

They share Redmond's skeleton (tools/gen_track_content.py: Model, Hips, HeadRig, TailRig, arms,
legs with feet), so every clip keys the same channels, but each has its own shapes, colours,
gait and voice. Run from the repository root after tools/gen_track_content.py; the output is
committed.

    python3 tools/gen_dinos.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_track_content as base  # noqa: E402
import text_sprite  # noqa: E402

part, sub, r3 = base.part, base.sub, base.r3
HIPS, HEAD, TAIL, LEGS = base.HIPS, base.HEAD_PIVOT, base.TAIL_PIVOT, base.LEG_PIVOT
ICONS = "sprites/loadout"


def eye(side, pos):
    pupil = part("Pupil" + side, "sphere", "#111111", (0, 0.07, 0.42), (0.5, 0.5, 0.5))
    return part("Eye" + side, "sphere", "#ffffff", pos, base.EYE_SCALE, pivot=HEAD, children=[pupil])


def accessory(ident, name, cost, icon, parts, premium=0):
    comp = {"type": "CharacterAccessories", "accessoryName": name, "cost": cost,
            "accessoryIcon": "%s/%s.png" % (ICONS, icon)}
    if premium:
        comp["premiumCost"] = premium
    return {"name": name.replace(" ", ""), "id": ident, "active": False, "components": [comp],
            "children": parts}


def legs(dark, leg_scale, foot_scale):
    out = []
    for side in "LR":
        pv = LEGS[side]
        x = pv[0]
        # The foot's outline rests 1 cm up, as Redmond's, so a swinging leg never sinks it.
        out.append({"name": "Leg" + side, "position": r3(pv), "children": [
            part("Leg", "cylinder", dark, (x, 0.22, 0), leg_scale, pivot=pv),
            part("Foot", "box", dark, (x, 0.07, 0.08), foot_scale, pivot=pv)]})
    return out


def rig(torso, head, tail, leg_parts):
    head_rig = {"name": "HeadRig", "position": r3(sub(HEAD, HIPS)), "children": head}
    tail_rig = {"name": "TailRig", "position": r3(sub(TAIL, HIPS)), "children": tail}
    hips = {"name": "Hips", "position": r3(HIPS), "children": torso + [head_rig, tail_rig]}
    return {"name": "Model", "children": [hips] + leg_parts}


def arms(colour):
    return [part("Arm" + s, "box", colour, (x, 0.7, 0.36), (0.09, 0.08, 0.2), (30, 0, 0), pivot=HIPS)
            for s, x in (("L", -0.27), ("R", 0.27))]


# ------------------------------------------------------------------ Trixie: frill and three horns

def trixie_rig():
    body, belly, dark, frill, horn = "#3a9ad9", "#f6e7b0", "#1f5f8b", "#f4a259", "#fff4d6"
    crown = accessory("crown", "Flower Crown", 400, "flower_crown", [
        part("Flower%d" % i, "sphere", c, (x, 1.3, z), (0.1, 0.08, 0.1), pivot=HEAD)
        for i, (x, z, c) in enumerate([(-0.18, 0.3, "#ff6fa5"), (-0.09, 0.24, "#ffd43b"),
                                       (0.0, 0.22, "#ffffff"), (0.09, 0.24, "#ff6fa5"),
                                       (0.18, 0.3, "#ffd43b")])])
    glasses = accessory("glasses", "Sunglasses", 600, "sunglasses", [
        part("LensL", "box", "#15202b", (-0.12, 1.21, 0.77), (0.17, 0.1, 0.03), pivot=HEAD),
        part("LensR", "box", "#15202b", (0.12, 1.21, 0.77), (0.17, 0.1, 0.03), pivot=HEAD),
        part("Bridge", "box", "#15202b", (0, 1.23, 0.77), (0.08, 0.025, 0.02), pivot=HEAD),
        part("Shine", "box", "#7ad4e0", (-0.16, 1.23, 0.787), (0.05, 0.025, 0.005), pivot=HEAD)])
    head = [
        part("Head", "box", body, (0, 1.1, 0.44), (0.44, 0.34, 0.5), pivot=HEAD),
        part("Beak", "box", dark, (0, 1.02, 0.72), (0.3, 0.2, 0.22), pivot=HEAD),
        part("Mouth", "box", "#173f5c", (0, 0.96, 0.7), (0.3, 0.03, 0.2), pivot=HEAD),
        # The frill stands up behind the head, spotted along its rim.
        part("Frill", "cylinder", frill, (0, 1.12, 0.2), (0.54, 0.05, 0.44), (75, 0, 0), pivot=HEAD),
        part("SpotL", "sphere", "#e76f51", (-0.2, 1.2, 0.16), (0.08, 0.08, 0.04), pivot=HEAD),
        part("SpotM", "sphere", "#e76f51", (0, 1.31, 0.12), (0.08, 0.08, 0.04), pivot=HEAD),
        part("SpotR", "sphere", "#e76f51", (0.2, 1.2, 0.16), (0.08, 0.08, 0.04), pivot=HEAD),
        part("HornL", "cone", horn, (-0.12, 1.26, 0.6), (0.07, 0.2, 0.07), (55, 0, 0), pivot=HEAD),
        part("HornR", "cone", horn, (0.12, 1.26, 0.6), (0.07, 0.2, 0.07), (55, 0, 0), pivot=HEAD),
        part("NoseHorn", "cone", horn, (0, 1.14, 0.82), (0.06, 0.14, 0.06), (30, 0, 0), pivot=HEAD),
        eye("L", (-0.14, 1.2, 0.66)), eye("R", (0.14, 1.2, 0.66)), crown, glasses]
    torso = [
        part("Body", "capsule", body, (0, 0.62, 0), (0.56, 0.52, 0.86), (90, 0, 0), pivot=HIPS),
        part("Belly", "sphere", belly, (0, 0.56, 0.2), (0.48, 0.42, 0.5), pivot=HIPS),
        part("Neck", "box", body, (0, 0.9, 0.28), (0.34, 0.32, 0.3), (-20, 0, 0), pivot=HIPS),
        part("Stripe", "box", dark, (0, 0.88, -0.1), (0.5, 0.05, 0.5), pivot=HIPS),
    ] + arms(body)
    tail = [part("Tail", "cone", body, (0, 0.55, -0.58), (0.36, 0.62, 0.32), (-80, 0, 0), pivot=TAIL)]
    return rig(torso, head, tail, legs(dark, (0.22, 0.32, 0.24), (0.24, 0.06, 0.32))), ["crown", "glasses"]


# ------------------------------------------------------------------ Stego: plates and a spiky tail

def stego_rig():
    body, belly, dark, plate, spike = "#8e6cc9", "#e5d4f7", "#5b3f8c", "#f6bd60", "#fff4d6"
    bow = accessory("bow", "Bow Tie", 500, "bow_tie", [
        part("WingL", "cone", "#e03131", (-0.09, 0.86, 0.4), (0.12, 0.14, 0.08), (0, 0, 90), pivot=HIPS),
        part("WingR", "cone", "#e03131", (0.09, 0.86, 0.4), (0.12, 0.14, 0.08), (0, 0, -90), pivot=HIPS),
        part("Knot", "sphere", "#a61e1e", (0, 0.86, 0.42), (0.07, 0.07, 0.06), pivot=HIPS)])
    hat = accessory("cowboy", "Cowboy Hat", 900, "cowboy_hat", [
        part("Brim", "cylinder", "#8b5a2b", (0, 1.16, 0.48), (0.5, 0.03, 0.5), pivot=HEAD),
        part("Crown", "cylinder", "#a0522d", (0, 1.25, 0.48), (0.26, 0.15, 0.26), pivot=HEAD),
        part("Band", "cylinder", "#3b2416", (0, 1.2, 0.48), (0.27, 0.04, 0.27), pivot=HEAD)], premium=5)
    head = [
        part("Head", "box", body, (0, 1.02, 0.5), (0.32, 0.26, 0.42), pivot=HEAD),
        part("Snout", "box", body, (0, 0.97, 0.74), (0.24, 0.16, 0.16), pivot=HEAD),
        part("Mouth", "box", dark, (0, 0.92, 0.72), (0.22, 0.025, 0.14), pivot=HEAD),
        part("Cheeks", "sphere", "#f08ab4", (0, 0.98, 0.66), (0.34, 0.08, 0.08), pivot=HEAD),
        eye("L", (-0.11, 1.1, 0.66)), eye("R", (0.11, 1.1, 0.66)), hat]
    torso = [
        part("Body", "capsule", body, (0, 0.6, -0.05), (0.6, 0.48, 0.95), (90, 0, 0), pivot=HIPS),
        part("Belly", "sphere", belly, (0, 0.52, 0.14), (0.44, 0.38, 0.52), pivot=HIPS),
        part("Neck", "box", body, (0, 0.86, 0.3), (0.26, 0.28, 0.3), (-25, 0, 0), pivot=HIPS),
        bow,
    ] + arms(dark)
    # Diamond plates along the spine, biggest over the hips.
    for i, (z, size) in enumerate([(-0.42, 0.16), (-0.22, 0.24), (0.0, 0.26), (0.2, 0.2)]):
        torso.append(part("Plate%d" % i, "box", plate, (0, 0.86 + size * 0.45, z),
                          (0.04, size, size), (45, 0, 0), pivot=HIPS))
    tail = [part("Tail", "cone", body, (0, 0.55, -0.7), (0.3, 0.85, 0.28), (-80, 0, 0), pivot=TAIL)]
    for side, x, roll in (("L", -0.1, 60), ("R", 0.1, -60)):
        tail.append(part("Spike" + side, "cone", spike, (x, 0.62, -0.92), (0.05, 0.22, 0.05),
                         (0, 0, roll), pivot=TAIL))
    return rig(torso, head, tail, legs(dark, (0.2, 0.32, 0.22), (0.22, 0.06, 0.3))), ["bow", "cowboy"]


GAITS = {
    # A heavy trot: slower strides, a bigger bob, the head nodding.
    "Trixie": dict(stride=0.5, leg=24, arm=18, lean=4, bob=0.05, twist=6, head=5, tail=18,
                   idle_tail=5, idle_breath=0.04, fall_lift=0.33),
    # Quick steps and a tail swinging wide.
    "Stego": dict(stride=0.46, leg=27, arm=20, lean=6, bob=0.035, twist=3, head=2, tail=24,
                  idle_tail=14, idle_breath=0.025, fall_lift=0.33),
}


def voice(ident, low):
    """jump, hit and death for one character; `low` scales every pitch (deeper voices < 1)."""
    def f(*hz):
        return [round(h * low) for h in hz]

    def sound(name, comment, recipe):
        path = os.path.join(base.ROOT, "sounds/character/%s_%s.sound.json" % (ident, name))
        with open(path, "w") as out:
            out.write("// %s Generated by tools/gen_dinos.py.\n" % comment)
            json.dump(recipe, out, indent=1)
            out.write("\n")
    sound("jump", "A hop with a honk.", {"rate": 22050, "volume": 0.7, "seed": 21, "voices": [
        {"wave": "triangle", "freq": f(200, 520), "length": 0.18, "attack": 0.004, "release": 0.07, "volume": 0.5},
        {"wave": "square", "freq": f(400, 900), "length": 0.12, "attack": 0.004, "release": 0.05, "volume": 0.2,
         "duty": 0.2},
        {"wave": "noise", "freq": [900, 1800], "length": 0.06, "attack": 0.002, "release": 0.05, "volume": 0.1}]})
    sound("hit", "A bump and a grumble.", {"rate": 22050, "volume": 0.9, "seed": 13, "voices": [
        {"wave": "noise", "freq": [2200, 400], "length": 0.16, "attack": 0.002, "release": 0.13, "volume": 0.45},
        {"wave": "saw", "freq": f(150, 70), "length": 0.3, "attack": 0.004, "release": 0.2, "volume": 0.4},
        {"wave": "triangle", "freq": f(120, 50), "length": 0.3, "attack": 0.002, "release": 0.2, "volume": 0.5}]})
    sound("death", "Down: a crash and a long falling moan.", {"rate": 22050, "volume": 0.9, "seed": 17, "voices": [
        {"wave": "noise", "freq": [2800, 250], "length": 0.3, "attack": 0.002, "release": 0.25, "volume": 0.5},
        {"wave": "triangle", "freq": f(130, 40), "length": 0.45, "attack": 0.002, "release": 0.3, "volume": 0.7},
        {"wave": "saw", "freq": f(520, 160), "length": 0.8, "attack": 0.03, "release": 0.35, "volume": 0.18,
         "start": 0.25}]})
    return {k: "sounds/character/%s_%s" % (ident, k) for k in ("jump", "hit", "death")}


def character(name, ident, make_rig, cost, premium, low):
    for clip_name, c in base.redmond_clips(name, GAITS[name]).items():
        base.write("anim/clips/%s.json" % clip_name, c)
    base.write("anim/%s.json" % name, base.redmond_controller(name))
    sounds = voice(ident, low)
    model, accessory_ids = make_rig()
    # The store's picture of it: tools/render_hero.py --portraits draws it from this model.
    record = {"type": "Character", "characterName": name,
              "icon": "sprites/portraits/%s.png" % ident, "cost": cost, "accessories": accessory_ids,
              "animator": ident, "jumpSound": sounds["jump"], "hitSound": sounds["hit"],
              "deathSound": sounds["death"]}
    if premium:
        record["premiumCost"] = premium
    pack = {"name": name, "id": ident,
            "components": [record, {"type": "Animator", "controller": name}], "children": [model]}
    for plat in base.PLATFORMS:
        base.write("AssetBundles/%s/characters/%s/pack.json" % (plat, ident), {"assets": {"character": pack}})


# ------------------------------------------------------------------ pictures for the loadout

PALETTE = """K = #15202b
W = #ffffff
P = #e64980
Y = #ffd43b
R = #d6336c
r = #a61e1e
E = #e03131
B = #8b5a2b
b = #3b2416
C = #7ad4e0
G = #4caf50
g = #2e7d32
S = #ffb703
O = #f28c6b
N = #2b2d5c
M = #f4f1de
V = #6d597a
A = #9aa7b0
I = #7fb8de
T = #2e6b57
"""

PICTURES = {
    "party_hat": """
.......YY.......
.......YY.......
......PPPP......
......PPWP......
.....PPWPPP.....
.....PWPPPP.....
....PPPPPWPP....
....PPPPWPPP....
...PPPPWPPPPP...
...PPWPPPPPWP...
..PPPPPPPWPPPP..
..PPPPPPWPPPPP..
.YYYYYYYYYYYYYY.
.YYYYYYYYYYYYYY.
""",
    "red_scarf": """
................
..RRRRRRRRRRRR..
.RRWRRRRRRWRRRR.
.RRRRRRRRRRRRRR.
..RRRRRRRRRRRR..
.........RRRR...
.........RWRR...
.........RRRR...
.........RRRR...
.........RWRR...
.........RRRR...
........RRRRRR..
........R.R.R...
""",
    "flower_crown": """
................
..PP...YY...PP..
.PYYP.YWWY.PYYP.
.PYYP.YWWY.PYYP.
..PP...YY...PP..
...G...GG...G...
.gGGGGGGGGGGGGg.
.ggGGGGGGGGGGgg.
..gg........gg..
""",
    "sunglasses": """
................
................
K..............K
KK............KK
.KKKKKKKKKKKKKK.
.KCCKKK..KKCCKK.
.KCKKKK..KCKKKK.
.KKKKKK..KKKKKK.
..KKKK....KKKK..
................
""",
    "bow_tie": """
................
.EE..........EE.
.EEEE......EEEE.
.EEEEE.rr.EEEEE.
.EEWEErrrrEEWEE.
.EEEEErrrrEEEEE.
.EEEEE.rr.EEEEE.
.EEEE......EEEE.
.EE..........EE.
""",
    "cowboy_hat": """
................
.....BBBBBB.....
....BBBBBBBB....
....BBBBBBBB....
....BBBBBBBB....
....bbbbbbbb....
.B..BBBBBBBB..B.
.BBBBBBBBBBBBBB.
..BBBBBBBBBBBB..
....BBBBBBBB....
""",
    "theme_day": """
................
...........SS...
..........SSSS..
..WW......SSSS..
.WWWW......SS...
WWWWWW..........
................
................
GGGG........GGGG
GGGGGGG..GGGGGGG
gGGGGGGGGGGGGGGg
ggGGGGGGGGGGGGgg
gggggggggggggggg
""",
    "theme_dusk": """
NNNNNNNNNNNNNNNN
NNNNNWNNNNMMNNNN
NNNNNNNNNMMNNWNN
NNWNNNNNNMMNNNNN
NNNNNNNNNNMMNNNN
VVVVVVVVVVVVVVVV
VVVVVVVVVVVVVVVV
OOOOOOOOOOOOOOOO
OOOOOOOSSOOOOOOO
OOOOOOSSSSOOOOOO
gggggggggggggggg
gggggggggggggggg
""",
    "theme_frost": """
IIIIIIIIIIIIIIII
IIIWIIIIIIIIWIII
IIWWWIIIIIIWWWII
IIIWIIIWIIIIWIII
IIIIIIWWWIIIIIII
IIIIIIIWIIIIIIII
IIIIIIIIIIITIIII
IIIITIIIIIITTIII
IIITTIIIIITTTIII
IITTTTIIIITTTTII
WWWWWWWWWWWWWWWW
WWWWWWWWWWWWWWWW
""",
    "none": """
.....AAAAAA.....
...AA......AA...
..A..........A..
.A..........AA..
.A.........A.A..
A.........A...A.
A........A....A.
A.......A.....A.
A......A......A.
A.....A.......A.
.A...A.......A..
.A..A........A..
..AA.........A..
...AA......AA...
.....AAAAAA.....
""",
}


def pictures():
    folder = os.path.join(base.ROOT, ICONS)
    os.makedirs(folder, exist_ok=True)
    for name, rows in PICTURES.items():
        width, height, pixels = text_sprite.parse(PALETTE + rows)
        side = max(width, height)
        # Centred on a square, four texels a pixel: crisp at every size the UI draws them.
        pad_x, pad_y = (side - width) // 2, (side - height) // 2
        square = [[(0, 0, 0, 0)] * side for _ in range(side)]
        for y, row in enumerate(pixels):
            for x, p in enumerate(row):
                square[y + pad_y][x + pad_x] = p
        scaled = [[p for p in row for _ in range(4)] for row in square for _ in range(4)]
        text_sprite.write_png(os.path.join(folder, name + ".png"), side * 4, side * 4, scaled)


def main():
    pictures()
    character("Trixie", "trixie", trixie_rig, cost=2500, premium=0, low=0.8)
    character("Stego", "stego", stego_rig, cost=4000, premium=20, low=1.15)


if __name__ == "__main__":
    main()
