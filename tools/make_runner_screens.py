#!/usr/bin/env python3
"""Writes the runner's screen templates (content/templates/ui/*.json): the loadout screen, the
run's on-screen display, the pause menu and the game-over screen. Run it after changing a layout
here; the JSON it writes is what the game loads."""
import json
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "content", "templates", "ui")

GREEN, GREEN_SHADOW = "#43b047", "#1e5a22"
ORANGE, ORANGE_SHADOW = "#f08a24", "#8a4a0c"
BLUE, BLUE_SHADOW = "#3b7dd8", "#1d3f70"


def rect(anchor_min, anchor_max, pivot, size, pos=(0, 0)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "sizeDelta": list(size), "anchoredPosition": list(pos)}


def stretch():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
            "offsetMin": [0, 0], "offsetMax": [0, 0]}


def text(value, size, color="#ffffff", font="bold", align="MiddleCenter", shadow="#00000080"):
    return {"type": "Text", "text": value, "fontSize": size, "color": color, "font": font,
            "alignment": align, "shadowColor": shadow, "shadowOffset": [0, 2]}


# The run's counters and countdown are light text over the sky: a dark ring round every glyph
# keeps them readable over white clouds and pale haze alike.
HUD_OUTLINE = "#14263ae0"


def outlined(t, width):
    return dict(t, outlineColor=HUD_OUTLINE, outlineWidth=width)


def button(name, label, size, pos, color=GREEN, shadow=BLUE_SHADOW, font_size=40,
           anchor=(0.5, 0.5), **settings):
    """settings: the Button's own, e.g. cancel=True (Escape presses it), autoFocus=True (the
    keyboard focus starts there), navigable=False (the arrows steer the runner instead)."""
    return {"name": name, "components": [
        rect(anchor, anchor, (0.5, 0.5), size, pos),
        {"type": "Image", "color": color, "cornerRadius": 24, "shadowColor": shadow,
         "shadowOffset": [0, 7]},
        dict(text(label, font_size, shadow="#00000055"), padding=12),
        dict({"type": "Button", "colors": {"highlightedColor": "#f2f2f2", "pressedColor": "#b8b8b8",
                                           "disabledColor": "#9a9a9acc"}}, **settings)]}


def canvas(name, sort, children):
    return {"name": name, "components": [
        {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.7,
         "sortOrder": sort}], "children": children}


def dim():
    # Shades the whole screen, under a phone's notch too (not only the canvas's safe area).
    r = stretch()
    r["ignoreSafeArea"] = True
    return {"name": "Dim", "components": [r, {"type": "Image", "color": "#0b1a2ab0"}]}


# A card's width: a phone held upright is about 500 canvas units wide, and every card keeps a
# margin of at least 16 on either side.
CARD_W = 440


def panel(title, buttons, height):
    return {"name": "Panel", "components": [
        rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (CARD_W, height)),
        {"type": "Image", "color": "#fff8ec", "cornerRadius": 32, "shadowColor": "#00000066",
         "shadowOffset": [0, 10]}],
        "children": [{"name": "Title", "components": [
            rect((0, 0), (1, 0), (0.5, 0), (-32, 70), (0, 16)),
            dict(text(title, 50, color="#2f4858", shadow="#00000000"), bestFit=True,
                 minSize=28, maxSize=50)]}] + buttons}


def upright(node, anchor, pivot, size, pos=(0, 0)):
    """The place of `node` on a screen taller than wide (a phone held upright)."""
    node["components"].insert(1, {"type": "PortraitRect", "anchorMin": list(anchor),
                                  "anchorMax": list(anchor), "pivot": list(pivot),
                                  "sizeDelta": list(size), "anchoredPosition": list(pos)})
    return node


def arrow(name, glyph, size, anchor, pos):
    b = button(name, glyph, (size, size), pos, color="#ffffff", shadow="#00000044",
               font_size=int(size * 0.55), anchor=anchor)
    b["components"][0]["pivot"] = [anchor[0], 0.5]
    b["components"][1]["cornerRadius"] = size // 2
    b["components"][2]["color"] = "#2f4858"
    b["components"][2]["shadowColor"] = "#00000000"
    return b


def arrows(prefix, size, inset=0):
    """The two arrows of a selector, on its left and right edges (the entity the loadout shows
    only when there is something to choose)."""
    return {"name": "Select", "components": [stretch()], "children": [
        arrow(prefix + "Prev", "<", size, (0, 0.5), (inset, 0)),
        arrow(prefix + "Next", ">", size, (1, 0.5), (-inset, 0))]}


PILL_W, PILL_H = 466, 62  # a selector's line on a phone: the screen's width inside its margins


def phone_place(node, anchor, pivot, size, pos):
    """Where a selector's part goes on a phone, where the selector is one line (a pill)."""
    node["components"].insert(1, {"type": "PortraitRect", "anchorMin": list(anchor),
                                  "anchorMax": list(anchor), "pivot": list(pivot),
                                  "sizeDelta": list(size), "anchoredPosition": list(pos)})
    return node


def pill_parts(children, name_w):
    """A selector's caption, icon and name in a row between its arrows (on a phone)."""
    for c in children:
        if c["name"] == "Caption":
            phone_place(c, (0, 0.5), (0, 0.5), (104, 40), (64, 0))
        elif c["name"] == "Icon":
            phone_place(c, (0, 0.5), (0, 0.5), (44, 44), (172, 0))
        elif c["name"] == "Name":
            phone_place(c, (0, 0.5), (0, 0.5), (name_w, 48), (222, 0))


def card(name, caption, size, extra):
    """A choice with a picture: caption, icon, name, the arrows at the icon's sides; one line
    on a phone."""
    children = [
        {"name": "Caption", "components": [rect((0, 0), (1, 0), (0.5, 0), (0, 30), (0, 8)),
                                           text(caption, 22, color="#5c6f7c", font="regular",
                                                shadow="#00000000")]},
        {"name": "Icon", "components": [
            rect((0.5, 0), (0.5, 0), (0.5, 0), (76, 76), (0, 42)),
            {"type": "Image", "sprite": "", "preserveAspect": True, "raycastTarget": False}]},
        {"name": "Name", "components": [rect((0, 1), (1, 1), (0.5, 1), (-24, 40), (0, -8)),
                                        dict(text("", 28, color="#2f4858", shadow="#00000000"),
                                             bestFit=True, minSize=18, maxSize=28, horizontalOverflow="Overflow")]},
    ] + extra
    pill_parts(children, 176)
    return {"name": name, "components": [
        rect((0, 0.5), (0, 0.5), (0, 0.5), size),
        {"type": "Image", "color": "#fff8ecee", "cornerRadius": 26, "shadowColor": "#00000055",
         "shadowOffset": [0, 6]}], "children": children}


# Their widths on a phone, in three rows (the code's field beside "Enter code" on the last):
# each label at 18 units (14 CSS px) with its padding.
RULES = [[("Normal", 100), ("Seed of the week", 204), ("Single life", 130)],
         [("Daily run", 126), ("Weekly run", 136), ("500 m", 92)],
         [("Enter code", 140)]]
CODE_W = 124  # the code's field on a phone
RULE_GAP = 6
RULE_H, RULE_STEP = 48, 54  # a chip's height and its row's step on a phone
RULES_PAD = 8  # round the rules' card
ABOUT_H = 50  # two lines of the rule's description
CODE_LETTERS = 7  # older codes have six


def rule_button(label):
    b = button(label, label, (250, 50), (0, 0), color="#fff8ec", shadow="#00000044",
               font_size=22, anchor=(0.5, 0))
    b["components"][0]["pivot"] = [0.5, 0]
    b["components"][1]["cornerRadius"] = 16
    b["components"][2]["color"] = "#2f4858"
    b["components"][2]["shadowColor"] = "#00000000"
    b["components"][2].update(font="bold", bestFit=True, minSize=18, maxSize=22,
                              horizontalOverflow="Overflow")
    return b


def code_field():
    """The field a track's code is typed in (shown while "Enter code" is the rule)."""
    return {"name": "Code", "id": "ruleCode", "active": False, "components": [
        rect((0.5, 0), (0.5, 0), (0.5, 0), (250, 50)),
        {"type": "Image", "color": "#ffffff", "cornerRadius": 12, "shadowColor": "#2f485855",
         "shadowOffset": [0, 2]},
        {"type": "InputField", "characterLimit": CODE_LETTERS, "textComponent": "ruleCode_text",
         "placeholder": "ruleCode_placeholder", "caretColor": "#2f4858"}],
        "children": [
            cell("Placeholder", "ruleCode_placeholder", (0, 0), (1, 1), ((10, 0), (-10, 0)),
                 "ABCDEFG", "MiddleCenter", color="#9aa7b0", size=26),
            cell("Text", "ruleCode_text", (0, 0), (1, 1), ((10, 0), (-10, 0)), "",
                 "MiddleCenter", size=26)]}


def rules():
    """The run rules as one card: a button each (the chosen one stands out), the line saying
    what it does, and the code's field while "Enter code" is chosen. Down the right side of a
    wide screen; on a phone two rows of buttons over the line, between the hero and "Run!"."""
    children = []
    labels = [label for row in RULES for label, _ in row]
    for i, label in enumerate(labels):
        b = rule_button(label)
        b["components"][0]["anchoredPosition"] = [0, 10 + i * 58]
        children.append(b)
    for r, row in enumerate(RULES):
        widths = [w for _, w in row] + ([CODE_W] if r == len(RULES) - 1 else [])
        x = -(sum(widths) + RULE_GAP * (len(widths) - 1)) / 2
        for label, width in row:
            upright(next(c for c in children if c["name"] == label), (0.5, 0), (0, 0),
                    (width, RULE_H), (x, RULES_PAD + r * RULE_STEP))
            x += width + RULE_GAP
    below = 10 + len(labels) * 58
    about = {"name": "About", "components": [
        rect((0, 0), (1, 0), (0.5, 0), (-20, 64), (0, below)),
        dict(text("", 20, color="#2f4858", font="regular", shadow="#00000000"),
             horizontalOverflow="Wrap")]}
    upright(about, (0.5, 0), (0.5, 0), (PILL_W - 2 * RULES_PAD - 8, ABOUT_H),
            (0, RULES_PAD + len(RULES) * RULE_STEP))
    code = code_field()
    code["components"][0]["anchoredPosition"] = [0, below + 70]
    last = RULES[-1]
    x = -(sum(w for _, w in last) + CODE_W + RULE_GAP * len(last)) / 2 + \
        sum(w for _, w in last) + RULE_GAP * len(last)
    upright(code, (0.5, 0), (0, 0), (CODE_W, RULE_H), (x, RULES_PAD + (len(RULES) - 1) * RULE_STEP))
    height = below + 70 + 50 + 10
    node = {"name": "Rules", "components": [
        rect((1, 0.5), (1, 0.5), (1, 0.5), (290, height), (-30, 0)),
        {"type": "Image", "color": "#fff8ecdd", "cornerRadius": 26, "shadowColor": "#00000044",
         "shadowOffset": [0, 4], "raycastTarget": False}],
        "children": children + [about, code]}
    phone_h = RULES_PAD + len(RULES) * RULE_STEP + ABOUT_H + RULES_PAD
    # Its bottom a few units over "Run!" (whose top is 196 over the screen's bottom).
    return upright(node, (0.5, 1), (0.5, 1), (PILL_W, phone_h), (0, -204))


def loadout():
    # The character and what it wears, across the top; the theme and power-up cards down the
    # left of a wide screen and side by side above the run rules on a phone; "Run!" and the
    # other screens' buttons along the bottom. The dinosaur turns in the middle (3D, drawn by
    # the menu camera behind this canvas).
    character = {"name": "Character", "components": [
        rect((0.5, 0), (0.5, 0), (0.5, 0), (540, 84), (0, 18))], "children": [
        {"name": "Name", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
             "offsetMin": [96, 0], "offsetMax": [-96, 0]},
            dict(text("", 50, shadow="#1d3f70"), bestFit=True, minSize=26, maxSize=50,
                 horizontalOverflow="Overflow")]},
        arrows("Character", 80)]}
    upright(character, (0.5, 0), (0.5, 0), (480, 80), (0, 14))
    # The accessory's line says what it chooses: "None" alone told a new player nothing.
    accessory = {"name": "Accessory", "components": [
        rect((0.5, 0), (0.5, 0), (0.5, 0), (500, 64), (0, 110)),
        {"type": "Image", "color": "#fff8ecdd", "cornerRadius": 32,
         "shadowColor": "#00000044", "shadowOffset": [0, 4]}], "children": [
        {"name": "Caption", "components": [
            rect((0, 0.5), (0, 0.5), (0, 0.5), (108, 40), (66, 0)),
            text("Accessory", 20, color="#5c6f7c", font="regular", shadow="#00000000")]},
        {"name": "Icon", "components": [
            rect((0, 0.5), (0, 0.5), (0, 0.5), (44, 44), (180, 0)),
            {"type": "Image", "sprite": "", "preserveAspect": True, "raycastTarget": False}]},
        {"name": "Name", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
             "offsetMin": [232, 0], "offsetMax": [-66, 0]},
            dict(text("None", 28, color="#2f4858", align="MiddleLeft", shadow="#00000000"),
                 bestFit=True, minSize=18, maxSize=28, horizontalOverflow="Overflow")]},
        arrows("Accessory", 56, inset=4)]}
    upright(accessory, (0.5, 0), (0.5, 0), (PILL_W, PILL_H), (0, 100))
    theme = card("Theme", "Theme", (236, 172), [arrows("Theme", 56, inset=8)])
    for child in theme["children"][-1]["children"]:
        child["components"][0]["anchoredPosition"][1] = -6
    for child in theme["children"][-1]["children"]:
        phone_place(child, child["components"][0]["anchorMin"], child["components"][0]["pivot"],
                    (56, 56), (child["components"][0]["anchoredPosition"][0], 0))
    # On a phone the three selectors stack under the name, leaving the hero in clear space.
    upright(theme, (0.5, 0), (0.5, 0), (PILL_W, PILL_H), (0, 100 + PILL_H + 8))
    theme["components"][0]["anchoredPosition"] = [30, -96]
    count = {"name": "Count", "components": [
        rect((0.5, 0), (0.5, 0), (0, 0), (60, 34), (40, 36)),
        text("", 26, color="#f08a24", align="MiddleLeft", shadow="#00000000")]}
    phone_place(count, (1, 0.5), (1, 0.5), (50, 34), (-66, 0))
    powerup = card("Powerup", "Power-up", (236, 172), [
        count, arrow("PowerupPrev", "<", 56, (0, 0.5), (8, -6)),
        arrow("PowerupNext", ">", 56, (1, 0.5), (-8, -6))])
    powerup["children"][1]["components"][2]["color"] = "#2f4858"  # icons are one colour
    for child in powerup["children"]:
        if child["name"] in ("PowerupPrev", "PowerupNext"):
            r = child["components"][0]
            phone_place(child, r["anchorMin"], r["pivot"], (56, 56), (r["anchoredPosition"][0], 0))
        elif child["name"] == "Name":  # the count takes the line's right end
            child["components"][1]["sizeDelta"] = [124, 48]
    upright(powerup, (0.5, 0), (0.5, 0), (PILL_W, PILL_H), (0, 100 + 2 * (PILL_H + 8)))
    powerup["components"][0]["anchoredPosition"] = [30, 92]
    run_panel = {"name": "Panel", "components": [
        rect((0.5, 1), (0.5, 1), (0.5, 1), (340, 96), (0, -100))],
        "children": [button("Run", "Loading...", (320, 88), (0, 0), color=GREEN,
                            shadow=GREEN_SHADOW, font_size=46, autoFocus=True)]}
    row = []
    # Together within a phone's width and its margins.
    widths = [("Store", "Store", 84), ("Missions", "Missions", 116),
              ("Leaderboard", "Best runs", 124), ("Settings", "Settings", 114)]
    x = -(sum(w for _, _, w in widths) + 6 * (len(widths) - 1)) / 2
    colours = {"Store": (ORANGE, ORANGE_SHADOW), "Leaderboard": (ORANGE, ORANGE_SHADOW)}
    for name, label, width in widths:
        colour, shadow = colours.get(name, (BLUE, BLUE_SHADOW))
        b = button(name, label, (width, 62), (x + width / 2, -22), color=colour, shadow=shadow,
                   font_size=24, anchor=(0.5, 1))
        b["components"][0]["pivot"] = [0.5, 1]
        b["components"][2].update(bestFit=True, minSize=18, maxSize=24, horizontalOverflow="Overflow")
        row.append(b)
        x += width + 6
    # "Missions" opens the mission panel over the screen (tools/make_mission_panel.py writes
    # it); the settings popup last, so that it covers everything else (tools/make_store.py).
    # The player's level in the sky's corner (templates/ui/PlayerLevel.json draws it).
    level = upright({"name": "PlayerLevel", "template": "PlayerLevel", "components": [
        rect((0, 0), (0, 0), (0, 0), (230, 70), (24, 18))]}, (0, 0), (0, 0), (210, 66), (22, 320))
    return canvas("LoadoutScreen", 1, [character, accessory, theme, powerup, rules(), run_panel,
                                       level] + row + [best_runs("loadoutBoard"), consent(),
                           {"name": "MissionPopup", "template": "MissionPopup", "active": False},
                           {"name": "SettingPopup", "template": "SettingPopup", "active": False}])


def consent():
    """Asked the first time a ranked run is chosen: what the world board is given, and the
    two answers."""
    question = {"name": "Question", "components": [
        rect((0, 0), (1, 0), (0.5, 0), (-48, 190), (0, 96)),
        dict(text("Your name, this run's replay and an anonymous key for this device go to "
                  "the world board, which ranks the run. Change it in Settings, Online.", 24,
                  color="#2f4858", font="regular", shadow="#00000000"),
             horizontalOverflow="Wrap")]}
    share = button("Share", "Share", (180, 64), (-96, 0), color=GREEN, shadow=GREEN_SHADOW,
                   font_size=30, anchor=(0.5, 0), autoFocus=True)
    later = button("Not now", "Not now", (180, 64), (96, 0), color=BLUE, shadow=BLUE_SHADOW,
                   font_size=30, anchor=(0.5, 0), cancel=True)
    for b in (share, later):
        b["components"][0]["pivot"] = [0.5, 0]
        b["components"][0]["anchoredPosition"][1] = 306
    card = panel("Share your runs?", [question, share, later], 400)
    return {"name": "Consent", "active": False, "components": [stretch()],
            "children": [dim(), card]}


FRUIT, GEM = "#ff5a4e", "#38d9f5"  # the HUD's tokens: the fruit's red, the gem's cyan


def hud():
    # Two columns that never meet, on a wide screen and a phone alike: the score (the biggest
    # number), the distance and the two currencies down the left; the pause button, the lives
    # and the score multiplier (with a word saying what "x N" is) down the right.
    def counter(name, value, pos, icon, sprite, size=(220, 46)):
        # A token the colour and shape of what is collected, then the number.
        return {"name": name, "components": [rect((0, 0), (0, 0), (0, 0), size, pos)],
                "children": [
                    {"name": "Icon", "components": [
                        rect((0, 0.5), (0, 0.5), (0, 0.5), (36, 36), (0, 0)),
                        {"type": "Image", "sprite": sprite, "color": icon, "preserveAspect": True,
                         "shadowColor": "#00000066", "shadowOffset": [0, 2]}]},
                    {"name": "Value", "components": [
                        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                         "offsetMin": [48, 0], "offsetMax": [0, 0]},
                        outlined(text(value, 36, align="MiddleLeft"), 2.5)]}]}
    score = {"name": "Score", "components": [rect((0, 0), (0, 0), (0, 0), (220, 62), (24, 16)),
                                             outlined(text("0", 54, align="MiddleLeft"), 3)]}
    distance = {"name": "Distance", "components": [
        rect((0, 0), (0, 0), (0, 0), (220, 40), (24, 80)),
        outlined(text("0 m", 30, color="#fff3d6", align="MiddleLeft"), 2)]}
    pause = button("Pause", "II", (84, 84), (-24, 16), color="#ffffffcc", shadow="#00000044",
                   font_size=38, anchor=(1, 0), navigable=False, cancel=True)
    pause["components"][0]["pivot"] = [1, 0]
    pause["components"][2]["color"] = "#2f4858"
    pause["components"][2]["shadowColor"] = "#00000000"
    # Three hearts under the pause button: white for each life left, dark and faint for each
    # one lost. A dark heart a little larger behind each rings it, so a white heart still reads
    # over a white cloud.
    # (The rings are a layer of their own: the run finds its hearts as the children of "Lives".)
    rings = {"name": "LifeRings", "components": [
        rect((1, 0), (1, 0), (1, 0), (190, 50), (-24, 114))], "children": [
        {"name": "Ring%d" % i, "components": [
            rect((0, 0.5), (0, 0.5), (0, 0.5), (64, 58), (i * 68 - 5, 0)),
            {"type": "Image", "sprite": "shape:heart", "color": HUD_OUTLINE,
             "raycastTarget": False}]} for i in range(3)]}
    hearts = {"name": "Lives", "components": [rect((1, 0), (1, 0), (1, 0), (190, 50), (-24, 114))],
              "children": [{"name": "Heart%d" % i, "components": [
                  rect((0, 0.5), (0, 0.5), (0, 0.5), (54, 48), (i * 68, 0)),
                  {"type": "Image", "sprite": "shape:heart", "color": "#ffffff",
                   "shadowColor": "#00000055", "shadowOffset": [0, 3]}]} for i in range(3)]}
    multiplier = {"name": "Multiplier", "components": [
        rect((1, 0), (1, 0), (1, 0), (190, 70), (-24, 172))], "children": [
        {"name": "Value", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
             "sizeDelta": [0, 44], "anchoredPosition": [0, 0]},
            outlined(text("x 1", 38, color="#ffd43b", align="MiddleRight"), 2.5)]},
        {"name": "Caption", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
             "sizeDelta": [0, 26], "anchoredPosition": [0, 44]},
            outlined(text("score multiplier", 19, color="#fff3d6", font="regular",
                          align="MiddleRight"), 1.5)]}]}
    # Active power-ups, side by side under the counters; the run state adds one PowerupIcon each.
    zone = {"name": "Powerups", "components": [rect((0, 0), (0, 0), (0, 0), (420, 104), (24, 256))]}
    # The power-up brought from the loadout: shown while held, used when pressed.
    use = {"name": "UsePowerup", "active": False, "components": [
        rect((1, 1), (1, 1), (0.5, 0.5), (124, 124), (-96, -96)),
        {"type": "Image", "color": "#fff8ec", "cornerRadius": 62, "shadowColor": "#00000066",
         "shadowOffset": [0, 6]},
        {"type": "Button", "navigable": False,
         "colors": {"highlightedColor": "#f2f2f2", "pressedColor": "#b8b8b8"}}],
        "children": [{"name": "Icon", "components": [
            rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (74, 74)),
            {"type": "Image", "sprite": "", "color": "#2f4858", "preserveAspect": True,
             "raycastTarget": False}]}]}
    # The first run's lessons: what to do about the hazard ahead, high in the sky, clear of the
    # track's far end where the next hazards come into view (and of the countdown below), on a
    # card dark enough to read over clouds and trees. The keys' line goes once the screen is
    # touched, and the card shrinks to the prompt alone (GameState).
    coach = upright({"name": "Coach", "active": False, "components": [
        rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (440, 132), (0, -230)),
        {"type": "Image", "color": "#0b1a2aee", "cornerRadius": 26, "raycastTarget": False}],
        "children": [
            {"name": "Prompt", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0],
                 "pivot": [0.5, 0], "sizeDelta": [-32, 84], "anchoredPosition": [0, 8]},
                dict(text("", 34), bestFit=True, minSize=22, maxSize=34)]},
            {"name": "Keys", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0],
                 "pivot": [0.5, 0], "sizeDelta": [-32, 30], "anchoredPosition": [0, 92]},
                text("", 24, color="#ffe27a", font="regular")]}]},
        (0.5, 0.5), (0.5, 0.5), (440, 132), (0, -210))
    return canvas("GameHud", 2, [
        score,
        distance,
        counter("Coins", "0", (24, 126), FRUIT, "shape:disc"),
        counter("Premium", "0", (24, 178), GEM, "shape:gem"),
        multiplier,
        # The start countdown (and the one after a pause): each second's digit grows from
        # nothing to full size; in the sky above the hero, which it covered when lower.
        upright({"name": "Countdown", "components": [
            rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (240, 200), (0, -150)),
            outlined(text("", 160, shadow="#1d3f70"), 10)]}, (0.5, 0.5), (0.5, 0.5), (240, 200),
            (0, -150)),
        coach,
        rings,
        hearts,
        zone,
        use,
        pause,
    ])


def powerup_icon():
    # One active power-up: its picture on a light tile, and the time left as a bar below.
    def image(color, radius=0, **extra):
        d = {"type": "Image", "color": color, "raycastTarget": False}
        if radius:
            d["cornerRadius"] = radius
        d.update(extra)
        return d
    return {"name": "PowerupIcon", "components": [
        rect((0, 0), (0, 0), (0, 0), (84, 104)),
        {"type": "PowerupIcon", "icon": "puIcon", "slider": "puBar"}],
        "children": [
            {"name": "Tile", "components": [
                rect((0, 0), (0, 0), (0, 0), (84, 84)),
                image("#fff8ecdd", 20, shadowColor="#00000055", shadowOffset=[0, 4])]},
            {"name": "Icon", "id": "puIcon", "components": [
                rect((0, 0), (0, 0), (0.5, 0.5), (56, 56), (42, 42)),
                image("#2f4858", preserveAspect=True)]},
            {"name": "Bar", "id": "puBar", "components": [
                rect((0, 0), (0, 0), (0, 0), (84, 12), (0, 92)),
                {"type": "Slider", "interactable": False, "value": 1, "fillRect": "puFill"}],
             "children": [
                 {"name": "Background", "components": [stretch(), image("#00000066", 6)]},
                 {"name": "Fill", "id": "puFill", "components": [stretch(), image("#ffd43b", 6)]}]}]}


def pause_menu():
    return canvas("PauseMenu", 5, [dim(), panel("Paused", [
        button("Resume", "Resume", (360, 84), (0, -6), color=GREEN, shadow=GREEN_SHADOW,
               cancel=True, autoFocus=True),
        button("Quit", "Quit", (360, 84), (0, 100), color=ORANGE, shadow=ORANGE_SHADOW),
    ], 360)])


def cell(name, id_, anchor_min, anchor_max, offsets, value, align, color="#2f4858", size=28,
         **extra):
    return {"name": name, "id": id_, "components": [
        {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
         "offsetMin": list(offsets[0]), "offsetMax": list(offsets[1])},
        dict(text(value, size, color=color, font="regular", align=align, shadow="#00000000"),
             **extra)]}


# One rule for a name wherever it shows: whole when it fits, else cut with "…".
NAME = {"horizontalOverflow": "Overflow", "ellipsis": True}
NAME_LIMIT = 16


def board_row(prefix, i, player=False, editable=False, watch=False):
    """One row of a high-score board: rank, name, score. The player row's name is the field the
    run's score is recorded under (prefilled with the last name typed). A small "assist" tag
    between the name and the score, hidden until the row's score was earned with Assist; on the
    full boards a "Watch" button before it, hidden unless the row's run is kept as a replay."""
    tag = "%s%s" % (prefix, "P" if player else i)
    number = cell("Number", tag + "_number", (0, 0), (0, 1), ((8, 0), (50, 0)), "", "MiddleLeft")
    score = cell("Score", tag + "_score", (1, 0), (1, 1), ((-90, 0), (-10, 0)), "", "MiddleRight",
                 color="#f08a24", bestFit=True, minSize=18, maxSize=28)
    mark = {"name": "Assist", "id": tag + "_assist", "active": False, "components": [
        rect((1, 0.5), (1, 0.5), (1, 0.5), (64, 26), (-94, 0)),
        {"type": "Image", "color": "#3a8f9e", "cornerRadius": 13},
        text("assist", 16, color="#ffffff", shadow="#00000000")]}
    ui = {"type": "HighscoreUI", "number": tag + "_number", "score": tag + "_score",
          "assistMark": tag + "_assist"}
    if player and editable:
        # Up to the assist tag (which sits 94 + 64 from the right), and the name a little
        # smaller when it needs it: the counter keeps its room and a usual name shows whole.
        field = {"name": "NameField", "id": tag + "_field", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
             "offsetMin": [52, 4], "offsetMax": [-162, -4]},
            {"type": "Image", "color": "#ffffff", "cornerRadius": 12, "shadowColor": "#2f485855",
             "shadowOffset": [0, 2]},
            {"type": "InputField", "characterLimit": NAME_LIMIT, "textComponent": tag + "_text",
             "autoFocus": True, "counterText": tag + "_count",
             "placeholder": tag + "_placeholder", "caretColor": "#2f4858"}],
            "children": [
                cell("Placeholder", tag + "_placeholder", (0, 0), (1, 1), ((10, 0), (-54, 0)),
                     "Your name", "MiddleLeft", color="#9aa7b0"),
                cell("Text", tag + "_text", (0, 0), (1, 1), ((10, 0), (-54, 0)), "", "MiddleLeft",
                     bestFit=True, minSize=20, maxSize=28, **NAME),
                # "7/16" while the name is typed: the limit is seen before it is met.
                cell("Count", tag + "_count", (1, 0), (1, 1), ((-50, 0), (-6, 0)), "", "MiddleRight",
                     color="#7b8a95", size=18)]}
        ui["inputName"] = tag + "_field"
        children = [number, field, mark, score]
        colour = "#ffe2b8"
    else:
        name = cell("Name", tag + "_name", (0, 0), (1, 1), ((52, 0), (-196, 0)), "", "MiddleLeft",
                    **NAME)
        ui["playerName"] = tag + "_name"
        children = [number, name, mark, score]
        if watch and not player:
            # "Watch": a small play button between the name and the assist tag.
            b = {"name": "Watch", "id": tag + "_watch", "active": False, "components": [
                rect((1, 0.5), (1, 0.5), (1, 0.5), (34, 32), (-160, 0)),
                {"type": "Image", "color": BLUE, "cornerRadius": 10, "shadowColor": BLUE_SHADOW,
                 "shadowOffset": [0, 3]},
                {"type": "Button", "colors": {"highlightedColor": "#f2f2f2",
                                              "pressedColor": "#b8b8b8"}}],
                "children": [{"name": "Icon", "components": [
                    rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (20, 20), (2, 0)),
                    {"type": "Image", "sprite": "shape:play", "color": "#ffffff",
                     "preserveAspect": True, "raycastTarget": False}]}]}
            children.insert(2, b)
            ui["watchButton"] = tag + "_watch"
        colour = "#ffe2b8" if player else "#f3ead9"
    return {"name": "Player" if player else "Row%d" % i, "id": tag, "components": [
        rect((0, 0), (1, 0), (0.5, 0), (0, 44)),
        {"type": "Image", "color": colour, "cornerRadius": 10},
        ui], "children": children}


def board(name, prefix, count, size, pos, force, editable, anchor=(0.5, 0.5)):
    # The full boards (not the results' short one, which has "Watch replay" beside it) can
    # play their rows' runs.
    rows = [board_row(prefix, i, watch=not editable) for i in range(count)] + [
        board_row(prefix, 0, player=True, editable=editable, watch=not editable)]
    empty = {"name": "Empty", "id": prefix + "Empty", "active": False, "components": [
        rect((0, 0), (1, 0), (0.5, 0), (0, 60), (0, 20)),
        text("No runs yet", 30, color="#7b8a95", font="regular", shadow="#00000000")]}
    return {"name": name, "components": [
        rect(anchor, anchor, (0.5, anchor[1]), size, pos),
        {"type": "Leaderboard", "entriesRoot": prefix + "Entries", "entriesCount": count,
         "playerEntry": prefix + "P", "forcePlayerDisplay": force, "displayPlayer": True,
         "emptyNote": prefix + "Empty"}],
        "children": [{"name": "Entries", "id": prefix + "Entries", "components": [
            stretch(), {"type": "VerticalLayoutGroup", "spacing": 6}], "children": rows}, empty]}


def best_runs(prefix):
    """The full board of ten with "Close", on an opaque backdrop: nothing of the screen
    beneath shows round the card."""
    backdrop = stretch()
    backdrop["ignoreSafeArea"] = True
    card = {"name": "Card", "components": [
        rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (CARD_W, 680)),
        {"type": "Image", "color": "#fff8ec", "cornerRadius": 32, "shadowColor": "#00000066",
         "shadowOffset": [0, 10]}],
        "children": [
            {"name": "Title", "components": [rect((0, 0), (1, 0), (0.5, 0), (-32, 60), (0, 14)),
                                             text("Best runs", 42, color="#2f4858",
                                                  shadow="#00000000")]},
            board("Board", prefix, 10, (CARD_W - 32, 494), (0, 82), False, editable=False,
                  anchor=(0.5, 0)),
            button("Close", "Close", (260, 64), (0, -18), color=BLUE, shadow=BLUE_SHADOW,
                   font_size=32, cancel=True, anchor=(0.5, 1))]}
    card["children"][2]["components"][0]["pivot"] = [0.5, 1]
    return {"name": "FullBoard", "active": False, "components": [
        backdrop, {"type": "Image", "color": "#17324a"}], "children": [card]}


def top(node, size, y):
    """Places `node` centred across its card, `y` from the card's top."""
    node["components"][0] = rect((0.5, 0), (0.5, 0), (0.5, 0), size, (0, y))
    return node


def stat(name, caption, icon=None, sprite="shape:disc"):
    """One figure of the run under a small caption, with the token of what it counts."""
    value = {"name": "Value", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
         "sizeDelta": [-8, 36], "anchoredPosition": [14 if icon else 0, 24]},
        dict(text("0", 28, color="#2f4858", shadow="#00000000"), bestFit=True, minSize=18,
             maxSize=28)]}
    children = [{"name": "Caption", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
         "sizeDelta": [0, 24], "anchoredPosition": [0, 0]},
        text(caption, 19, color="#5c6f7c", font="regular", shadow="#00000000")]}, value]
    if icon:
        value["components"][0]["sizeDelta"] = [-36, 36]
        children.append({"name": "Icon", "components": [
            rect((0, 0), (0, 0), (0, 0), (24, 24), (8, 30)),
            {"type": "Image", "sprite": sprite, "color": icon, "preserveAspect": True,
             "raycastTarget": False}]})
    return {"name": name, "components": [rect((0, 0), (0, 0), (0, 0), (128, 64))],
            "children": children}


def game_over():
    # Down the card: the title (a gold "New best!" ribbon over it after a record), the score
    # as the biggest thing, what the run brought (distance, fruit, gems), the best so far, the
    # short board with the name field, then the buttons.
    title_h = 60
    banner = {"name": "Banner", "active": False, "components": [
        rect((0.5, 0), (0.5, 0), (0.5, 0), (300, 56), (0, 18)),
        {"type": "Image", "color": "#ffd43b", "cornerRadius": 28, "shadowColor": ORANGE_SHADOW,
         "shadowOffset": [0, 4]},
        text("New best!", 36, color="#5a3a06", shadow="#00000000")]}
    score = {"name": "Score", "components": [
        rect((0.5, 0), (0.5, 0), (0.5, 0), (400, 78), (0, 80)),
        dict(text("0", 72, color="#f08a24", shadow="#00000000"), bestFit=True, minSize=40,
             maxSize=72)]}
    stats = {"name": "Stats", "components": [rect((0.5, 0), (0.5, 0), (0.5, 0), (400, 64), (0, 160))],
             "children": [stat("Distance", "distance"), stat("Fruit", "fruit", FRUIT),
                          stat("Gems", "gems", GEM, "shape:gem")]}
    for i, child in enumerate(stats["children"]):
        child["components"][0]["anchoredPosition"] = [i * 136, 0]
    best = {"name": "Best", "components": [
        rect((0.5, 0), (0.5, 0), (0.5, 0), (400, 30), (0, 230)),
        text("", 22, color="#5c6f7c", font="regular", shadow="#00000000")]}
    # Where a ranked run stands on the world board, in place of the best line while it shows.
    world = {"name": "World", "active": False, "components": [
        rect((0.5, 0), (0.5, 0), (0.5, 0), (408, 34), (0, 228)),
        dict(text("", 22, color="#2f4858", shadow="#00000000"), bestFit=True, minSize=11,
             maxSize=22, horizontalOverflow="Wrap")]}
    # The short board always shows the run's row: that is where the name is typed.
    mini = board("MiniBoard", "mini", 3, (CARD_W - 32, 194), (0, 266), True, editable=True,
                 anchor=(0.5, 0))
    full = best_runs("full")
    # Shown by the state only while a rewarded advert is ready and the run has not had one.
    second = top(button("Second chance", "Second chance", (360, 60), (0, 0), color="#ffd43b",
                        shadow=ORANGE_SHADOW, font_size=32), (360, 60), 470)
    second["active"] = False
    second["components"][2]["color"] = "#5a3a06"
    second["components"][2]["shadowColor"] = "#00000000"
    # It says what it costs: pressing it plays an advert.
    second["components"][2].update(fontSize=28, alignment="UpperCenter")
    second["children"] = [{"name": "Note", "components": [
        rect((0, 1), (1, 1), (0.5, 1), (0, 26), (0, -4)),
        text("plays a short advert", 18, color="#5a3a06", font="regular", shadow="#00000000")]}]
    row = []
    for i, (name, label, colour, shadow) in enumerate([
            ("Loadout", "Loadout", BLUE, BLUE_SHADOW),
            ("Leaderboard", "Best runs", ORANGE, ORANGE_SHADOW),
            ("Store", "Store", "#8e5bd6", "#4a2a7a")]):
        b = button(name, label, (128, 58), (0, 0), color=colour, shadow=shadow, font_size=24)
        b["components"][0] = rect((0.5, 0), (0.5, 0), (0.5, 0), (128, 58), ((i - 1) * 136, 610))
        b["components"][2].update(bestFit=True, minSize=16, maxSize=24,
                                  horizontalOverflow="Overflow")
        row.append(b)
    results = panel("Game over", [
        banner,
        score,
        stats,
        best,
        world,
        mini,
        second,
        top(button("Run again", "Run again", (360, 68), (0, 0), color=GREEN, shadow=GREEN_SHADOW),
            (360, 68), 536),
    ] + row, 688)
    results["children"][0]["components"][0] = rect((0, 0), (1, 0), (0.5, 0), (-32, title_h), (0, 16))
    # Over the results when a run completed a mission (and on request from the loadout).
    missions = {"name": "MissionPopup", "template": "MissionPopup", "active": False}
    return canvas("GameOverScreen", 5, [dim(), results, full, missions])


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, tree in [("LoadoutScreen", loadout()), ("GameHud", hud()),
                       ("PauseMenu", pause_menu()), ("GameOverScreen", game_over()),
                       ("PowerupIcon", powerup_icon())]:
        with open(os.path.join(OUT, name + ".json"), "w") as f:
            f.write("// Written by tools/make_runner_screens.py.\n")
            json.dump(tree, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
