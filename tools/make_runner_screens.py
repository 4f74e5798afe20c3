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


def button(name, label, size, pos, color=GREEN, shadow=BLUE_SHADOW, font_size=40,
           anchor=(0.5, 0.5), **settings):
    """settings: the Button's own, e.g. cancel=True (Escape presses it), autoFocus=True (the
    keyboard focus starts there), navigable=False (the arrows steer the runner instead)."""
    return {"name": name, "components": [
        rect(anchor, anchor, (0.5, 0.5), size, pos),
        {"type": "Image", "color": color, "cornerRadius": 24, "shadowColor": shadow,
         "shadowOffset": [0, 7]},
        text(label, font_size, shadow="#00000055"),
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


def panel(title, buttons, height):
    return {"name": "Panel", "components": [
        rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (520, height)),
        {"type": "Image", "color": "#fff8ec", "cornerRadius": 32, "shadowColor": "#00000066",
         "shadowOffset": [0, 10]}],
        "children": [{"name": "Title", "components": [
            rect((0, 0), (1, 0), (0.5, 0), (0, 90), (0, 18)),
            text(title, 54, color="#2f4858", shadow="#00000000")]}] + buttons}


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


def card(name, caption, size, extra):
    """A choice with a picture: caption, icon, name, the arrows at the icon's sides."""
    children = [
        {"name": "Caption", "components": [rect((0, 0), (1, 0), (0.5, 0), (0, 30), (0, 8)),
                                           text(caption, 22, color="#5c6f7c", font="regular",
                                                shadow="#00000000")]},
        {"name": "Icon", "components": [
            rect((0.5, 0), (0.5, 0), (0.5, 0), (76, 76), (0, 42)),
            {"type": "Image", "sprite": "", "preserveAspect": True, "raycastTarget": False}]},
        {"name": "Name", "components": [rect((0, 1), (1, 1), (0.5, 1), (-24, 40), (0, -8)),
                                        dict(text("", 28, color="#2f4858", shadow="#00000000"),
                                             bestFit=True, minSize=16, maxSize=28, horizontalOverflow="Overflow")]},
    ] + extra
    return {"name": name, "components": [
        rect((0, 0.5), (0, 0.5), (0, 0.5), size),
        {"type": "Image", "color": "#fff8ecee", "cornerRadius": 26, "shadowColor": "#00000055",
         "shadowOffset": [0, 6]}], "children": children}


RULES = [("Normal", 94), ("Seed of the week", 172), ("Single life", 114), ("500 m", 76)]


def rules():
    """The run rules: one button each (the chosen one stands out) and a line saying what it
    does. Down the right side of a wide screen, in a row on a phone."""
    children = []
    x = -(sum(w for _, w in RULES) + 6 * (len(RULES) - 1)) / 2
    for i, (label, width) in enumerate(RULES):
        b = button(label, label, (250, 50), (0, 10 + i * 58), color="#fff8ec",
                   shadow="#00000044", font_size=22, anchor=(0.5, 0))
        b["components"][0]["pivot"] = [0.5, 0]
        b["components"][1]["cornerRadius"] = 16
        b["components"][2]["color"] = "#2f4858"
        b["components"][2]["shadowColor"] = "#00000000"
        b["components"][2].update(font="bold", bestFit=True, minSize=14, maxSize=22,
                                  horizontalOverflow="Overflow")
        children.append(upright(b, (0.5, 0), (0, 0), (width, 48), (x, 0)))
        x += width + 6
    about = {"name": "About", "components": [
        rect((0, 1), (1, 1), (0.5, 1), (-20, 64), (0, -6)),
        dict(text("", 22, font="regular", shadow="#1d3f70"), horizontalOverflow="Wrap")]}
    upright(about, (0.5, 1), (0.5, 1), (500, 30), (0, 0))
    about["components"][2]["fontSize"] = 20
    node = {"name": "Rules", "components": [rect((1, 0.5), (1, 0.5), (1, 0.5), (290, 310),
                                                 (-30, -10))],
            "children": children + [about]}
    return upright(node, (0.5, 1), (0.5, 1), (480, 84), (0, -198))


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
    accessory = {"name": "Accessory", "components": [
        rect((0.5, 0), (0.5, 0), (0.5, 0), (420, 64), (0, 110)),
        {"type": "Image", "color": "#fff8ecdd", "cornerRadius": 32,
         "shadowColor": "#00000044", "shadowOffset": [0, 4]}], "children": [
        {"name": "Icon", "components": [
            rect((0, 0.5), (0, 0.5), (0, 0.5), (48, 48), (84, 0)),
            {"type": "Image", "sprite": "", "preserveAspect": True, "raycastTarget": False}]},
        {"name": "Name", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
             "offsetMin": [142, 0], "offsetMax": [-72, 0]},
            dict(text("None", 28, color="#2f4858", align="MiddleLeft", shadow="#00000000"),
                 bestFit=True, minSize=16, maxSize=28, horizontalOverflow="Overflow")]},
        arrows("Accessory", 56, inset=4)]}
    upright(accessory, (0.5, 0), (0.5, 0), (420, 62), (0, 100))
    theme = card("Theme", "Theme", (236, 172), [arrows("Theme", 56, inset=8)])
    for child in theme["children"][-1]["children"]:
        child["components"][0]["anchoredPosition"][1] = -6
    upright(theme, (0.5, 1), (1, 1), (236, 172), (-6, -294))
    theme["components"][0]["anchoredPosition"] = [30, -96]
    count = {"name": "Count", "components": [
        rect((0.5, 0), (0.5, 0), (0, 0), (60, 34), (40, 36)),
        text("", 26, color="#f08a24", align="MiddleLeft", shadow="#00000000")]}
    powerup = card("Powerup", "Power-up", (236, 172), [
        count, arrow("PowerupPrev", "<", 56, (0, 0.5), (8, -6)),
        arrow("PowerupNext", ">", 56, (1, 0.5), (-8, -6))])
    powerup["children"][1]["components"][1]["color"] = "#2f4858"  # icons are one colour
    upright(powerup, (0.5, 1), (0, 1), (236, 172), (6, -294))
    powerup["components"][0]["anchoredPosition"] = [30, 92]
    run_panel = {"name": "Panel", "components": [
        rect((0.5, 1), (0.5, 1), (0.5, 1), (340, 96), (0, -100))],
        "children": [button("Run", "Loading...", (320, 88), (0, 0), color=GREEN,
                            shadow=GREEN_SHADOW, font_size=46, autoFocus=True)]}
    row = []
    widths = [("Store", "Store", 100), ("Missions", "Missions", 122),
              ("Leaderboard", "Best runs", 124), ("Settings", "Settings", 120)]
    x = -(sum(w for _, _, w in widths) + 6 * (len(widths) - 1)) / 2
    colours = {"Store": (ORANGE, ORANGE_SHADOW), "Leaderboard": (ORANGE, ORANGE_SHADOW)}
    for name, label, width in widths:
        colour, shadow = colours.get(name, (BLUE, BLUE_SHADOW))
        b = button(name, label, (width, 62), (x + width / 2, -22), color=colour, shadow=shadow,
                   font_size=24, anchor=(0.5, 1))
        b["components"][0]["pivot"] = [0.5, 1]
        b["components"][2].update(bestFit=True, minSize=16, maxSize=24, horizontalOverflow="Overflow")
        row.append(b)
        x += width + 6
    # The settings popup last, so that it covers everything else (tools/make_store.py writes it).
    return canvas("LoadoutScreen", 1, [character, accessory, theme, powerup, rules(), run_panel]
                  + row + [best_runs("loadoutBoard"),
                           {"name": "SettingPopup", "template": "SettingPopup", "active": False}])


def hud():
    def counter(name, value, anchor, pivot, pos, align, icon=None, width=260):
        if not icon:
            return {"name": name, "components": [
                rect(anchor, anchor, pivot, (width, 60), pos), text(value, 40, align=align)]}
        # A coloured token before the number tells fruit from premium at a glance.
        return {"name": name, "components": [rect(anchor, anchor, pivot, (260, 60), pos)],
                "children": [
                    {"name": "Icon", "components": [
                        rect((0, 0.5), (0, 0.5), (0, 0.5), (34, 34), (0, 0)),
                        {"type": "Image", "sprite": "shape:disc", "color": icon,
                         "shadowColor": "#00000066", "shadowOffset": [0, 2]}]},
                    {"name": "Value", "components": [
                        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                         "offsetMin": [46, 0], "offsetMax": [0, 0]},
                        text(value, 40, align=align)]}]}
    pause = button("Pause", "II", (84, 84), (-60, 60), color="#ffffffcc", shadow="#00000044",
                   font_size=38, anchor=(1, 0), navigable=False, cancel=True)
    pause["components"][2]["color"] = "#2f4858"
    pause["components"][2]["shadowColor"] = "#00000000"
    # Three hearts, top centre: white for each life left, dark and faint for each one lost.
    hearts = {"name": "Lives", "components": [rect((0.5, 0), (0.5, 0), (0.5, 0), (216, 60), (0, 84))],
              "children": [{"name": "Heart%d" % i, "components": [
                  rect((0, 0.5), (0, 0.5), (0, 0.5), (60, 54), (i * 78, 0)),
                  {"type": "Image", "sprite": "shape:heart", "color": "#ffffff",
                   "shadowColor": "#00000055", "shadowOffset": [0, 3]}]} for i in range(3)]}
    # Active power-ups, side by side under the counters; the run state adds one PowerupIcon each.
    zone = {"name": "Powerups", "components": [rect((0, 0), (0, 0), (0, 0), (600, 104), (30, 214))]}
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
    return canvas("GameHud", 2, [
        counter("Score", "0", (0, 0), (0, 0), (30, 24), "MiddleLeft"),
        counter("Coins", "0", (0, 0), (0, 0), (30, 84), "MiddleLeft", icon="#ff5a4e"),
        counter("Premium", "0", (0, 0), (0, 0), (30, 144), "MiddleLeft", icon="#b36bff"),
        # Under the pause button, right-aligned: beside the centred distance it would run into
        # it on a phone held upright.
        counter("Multiplier", "x 1", (1, 0), (1, 0), (-18, 110), "MiddleRight", width=120),
        # The start countdown: each second's digit grows from nothing to full size.
        {"name": "Countdown", "components": [
            rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (300, 240), (0, -60)),
            text("", 180, shadow="#1d3f70")]},
        counter("Distance", "0m", (0.5, 0), (0.5, 0), (0, 24), "MiddleCenter"),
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
        button("Resume", "Resume", (400, 86), (0, -10), color=GREEN, shadow=GREEN_SHADOW,
               cancel=True, autoFocus=True),
        button("Quit", "Quit", (400, 86), (0, 100), color=ORANGE, shadow=ORANGE_SHADOW),
    ], 380)])


def cell(name, id_, anchor_min, anchor_max, offsets, value, align, color="#2f4858", size=30):
    return {"name": name, "id": id_, "components": [
        {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
         "offsetMin": list(offsets[0]), "offsetMax": list(offsets[1])},
        text(value, size, color=color, font="regular", align=align, shadow="#00000000")]}


def board_row(prefix, i, player=False, editable=False):
    """One row of a high-score board: rank, name, score. The player row's name is the field the
    run's score is recorded under (prefilled with the last name typed)."""
    tag = "%s%s" % (prefix, "P" if player else i)
    number = cell("Number", tag + "_number", (0, 0), (0, 1), ((8, 0), (56, 0)), "", "MiddleLeft")
    score = cell("Score", tag + "_score", (1, 0), (1, 1), ((-150, 0), (-12, 0)), "", "MiddleRight",
                 color="#f08a24")
    ui = {"type": "HighscoreUI", "number": tag + "_number", "score": tag + "_score"}
    if player and editable:
        field = {"name": "NameField", "id": tag + "_field", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
             "offsetMin": [60, 4], "offsetMax": [-156, -4]},
            {"type": "Image", "color": "#ffffff", "cornerRadius": 12, "shadowColor": "#2f485855",
             "shadowOffset": [0, 2]},
            {"type": "InputField", "characterLimit": 16, "textComponent": tag + "_text",
             "autoFocus": True,
             "placeholder": tag + "_placeholder", "caretColor": "#2f4858"}],
            "children": [
                cell("Placeholder", tag + "_placeholder", (0, 0), (1, 1), ((12, 0), (-12, 0)),
                     "Your name", "MiddleLeft", color="#9aa7b0"),
                cell("Text", tag + "_text", (0, 0), (1, 1), ((12, 0), (-12, 0)), "", "MiddleLeft")]}
        ui["inputName"] = tag + "_field"
        children = [number, field, score]
        colour = "#ffe2b8"
    else:
        name = cell("Name", tag + "_name", (0, 0), (1, 1), ((60, 0), (-156, 0)), "", "MiddleLeft")
        ui["playerName"] = tag + "_name"
        children = [number, name, score]
        colour = "#ffe2b8" if player else "#f3ead9"
    return {"name": "Player" if player else "Row%d" % i, "id": tag, "components": [
        rect((0, 0), (1, 0), (0.5, 0), (0, 48)),
        {"type": "Image", "color": colour, "cornerRadius": 10},
        ui], "children": children}


def board(name, prefix, count, size, pos, force, editable):
    rows = [board_row(prefix, i) for i in range(count)] + [
        board_row(prefix, 0, player=True, editable=editable)]
    return {"name": name, "components": [
        rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), size, pos),
        {"type": "Leaderboard", "entriesRoot": prefix + "Entries", "entriesCount": count,
         "playerEntry": prefix + "P", "forcePlayerDisplay": force, "displayPlayer": True}],
        "children": [{"name": "Entries", "id": prefix + "Entries", "components": [
            stretch(), {"type": "VerticalLayoutGroup", "spacing": 6}], "children": rows}]}


def best_runs(prefix):
    """The full board of ten, over its screen, with "Close"."""
    return {"name": "FullBoard", "active": False, "components": [
        rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (560, 720)),
        {"type": "Image", "color": "#fff8ec", "cornerRadius": 32, "shadowColor": "#00000066",
         "shadowOffset": [0, 10]}],
        "children": [
            {"name": "Title", "components": [rect((0, 0), (1, 0), (0.5, 0), (0, 70), (0, 14)),
                                             text("Best runs", 44, color="#2f4858",
                                                  shadow="#00000000")]},
            board("Board", prefix, 10, (500, 530), (0, 10), False, editable=False),
            button("Close", "Close", (300, 70), (0, 310), color=BLUE, shadow=BLUE_SHADOW,
                   font_size=34, cancel=True)]}


def game_over():
    score = {"name": "Score", "components": [
        rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (400, 64), (0, -205)),
        text("0", 52, color="#f08a24", shadow="#00000000")]}
    # The short board always shows the run's row: that is where the name is typed.
    mini = board("MiniBoard", "mini", 3, (460, 216), (0, -70), True, editable=True)
    full = best_runs("full")
    # Shown by the state only while a rewarded advert is ready and the run has not had one.
    second = button("Second chance", "Second chance", (400, 72), (0, 84), color="#ffd43b",
                    shadow=ORANGE_SHADOW, font_size=36)
    second["active"] = False
    second["components"][2]["color"] = "#5a3a06"
    second["components"][2]["shadowColor"] = "#00000000"
    results = panel("Game over", [
        score,
        mini,
        second,
        button("Run again", "Run again", (400, 72), (0, 172), color=GREEN, shadow=GREEN_SHADOW),
        button("Loadout", "Loadout", (156, 62), (-164, 264), color=BLUE, shadow=BLUE_SHADOW,
               font_size=26),
        button("Leaderboard", "Best runs", (156, 62), (0, 264), color=ORANGE,
               shadow=ORANGE_SHADOW, font_size=26),
        button("Store", "Store", (156, 62), (164, 264), color="#8e5bd6", shadow="#4a2a7a",
               font_size=26),
    ], 700)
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
