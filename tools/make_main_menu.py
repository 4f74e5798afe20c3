#!/usr/bin/env python3
"""Writes content/scenes/Qmx_Main.json, the main menu scene, and the option pages it shares
with the loadout's settings popup (templates/ui/ControlsPanel.json, AccessibilityPanel.json).
The files are plain JSON and may be edited by hand; this script only keeps the many similar
entities (buttons, rows) consistent. An argument names another content folder to write to."""
import json
import os
import sys

def rect(anchor_min, anchor_max=None, size=(0, 0), pos=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min),
            "anchorMax": list(anchor_max or anchor_min), "pivot": list(pivot),
            "sizeDelta": list(size), "anchoredPosition": list(pos)}

def portrait(node, anchor, size, pos=(0, 0), pivot=(0.5, 0.5)):
    """The place of `node` on a screen taller than wide: a phone held upright has about 466
    reference units across inside its margins, so a page there is at most 460 wide."""
    node["components"].insert(1, {"type": "PortraitRect", "anchorMin": list(anchor),
                                  "anchorMax": list(anchor), "pivot": list(pivot),
                                  "sizeDelta": list(size), "anchoredPosition": list(pos)})
    return node

PHONE_WIDTH = 460

def stretch(inset=0):
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
            "offsetMin": [inset, inset], "offsetMax": [-inset, -inset]}

def image(color, **kw):
    c = {"type": "Image", "color": color}
    c.update(kw)
    return c

def text(value, size, color="#ffffff", **kw):
    c = {"type": "Text", "text": value, "fontSize": size, "color": color}
    c.update(kw)
    return c

def call(target, method, argument=None):
    c = {"target": target, "method": method}
    if argument is not None:
        c["argument"] = argument
    return c

def button(name, label, y, color, shadow, calls, extra=(), width=400, height=78, size=36, id=None,
           **settings):
    """settings: the Button's own, e.g. autoFocus=True (the keyboard focus starts there)."""
    e = {"name": name, "components": [
        rect((0.5, 0), size=(width, height), pos=(0, y), pivot=(0.5, 0)),
        image(color, cornerRadius=24, shadowColor=shadow, shadowOffset=[0, 7]),
        text(label, size, font="bold", shadowColor="#00000055", shadowOffset=[0, 2], padding=12),
        dict({"type": "Button", "onClick": calls,
              "colors": {"highlightedColor": "#f2f2f2", "pressedColor": "#b8b8b8"}}, **settings),
    ] + list(extra)}
    if id:
        e["id"] = id
    return e

def dialog_button(name, label, x, color, shadow, calls):
    return {"name": name, "components": [
        rect((0.5, 1), size=(180, 70), pos=(x, -34), pivot=(0.5, 1)),
        image(color, cornerRadius=22, shadowColor=shadow, shadowOffset=[0, 6]),
        text(label, 32, font="bold", padding=12),
        {"type": "Button", "onClick": calls, "colors": {"pressedColor": "#b8b8b8"}},
    ]}

def row_label(label, y):
    return {"name": label + "Label", "components": [
        rect((0, 0), size=(145, 56), pos=(30, y), pivot=(0, 0)),
        text(label, 28, "#3b2f2f", alignment="MiddleLeft", bestFit=True, minSize=16,
             maxSize=28)]}

def small_button(name, label, pos, color, shadow, calls, width=200, height=62, size=26, **settings):
    return {"name": name, "components": [
        rect((0.5, 0), size=(width, height), pos=pos, pivot=(0.5, 0)),
        image(color, cornerRadius=20, shadowColor=shadow, shadowOffset=[0, 5]),
        text(label, size, font="bold", bestFit=True, minSize=18, maxSize=size, padding=12,
             horizontalOverflow="Overflow"),
        dict({"type": "Button", "onClick": calls, "colors": {"pressedColor": "#b8b8b8"}},
             **settings)]}

def close_button(panel):
    """A dialog's "Close": Escape (the pad's B) presses it."""
    return {"name": "Close", "components": [
        rect((0.5, 1), size=(220, 70), pos=(0, -30), pivot=(0.5, 1)),
        image("#3d8fd6", cornerRadius=22, shadowColor="#1d4f7a", shadowOffset=[0, 6]),
        text("Close", 32, font="bold", padding=12),
        {"type": "Button", "onClick": [call(panel, "Entity.SetActive", "false")], "cancel": True,
         "colors": {"pressedColor": "#b8b8b8"}}], "id": panel + "close"}

def toggle(name, id_check, calls=None):
    t = {"type": "Toggle", "graphic": id_check}
    if calls:
        t["onValueChanged"] = calls
    return {"name": name, "components": [
        rect((1, 0), size=(56, 56), pos=(-30, 0), pivot=(1, 0)),
        image("#ffffff", cornerRadius=14, shadowColor="#00000022", shadowOffset=[0, 3]), t],
        "children": [{"name": "Check", "id": id_check, "components": [
            stretch(12), image("#43b047", cornerRadius=8, raycastTarget=False)]}]}

INK = "#3b2f2f"
PANEL = "#fdf6e3"

# Laid out against the whole screen, not its safe area: the scenery reaches under a notch.
def full_screen(entity):
    for c in entity["components"]:
        if c["type"] == "RectTransform":
            c["ignoreSafeArea"] = True
    return entity

background = [
    {"name": "Sky", "components": [stretch(), image("#4f8fe0", gradient=True, gradientColor="#ffd9a0",
                                                   raycastTarget=False)]},
    {"name": "Sun", "components": [rect((0.82, 0.27), size=(170, 170)),
                                   image("#fff1a8", sprite="shape:disc", raycastTarget=False)]},
    {"name": "CloudA", "components": [rect((0.14, 0.3), size=(220, 60)),
                                      image("#ffffffd0", sprite="shape:cloud", raycastTarget=False)]},
    {"name": "CloudB", "components": [rect((0.6, 0.34), size=(160, 44)),
                                      image("#ffffffb0", sprite="shape:cloud", raycastTarget=False)]},
    {"name": "CloudC", "components": [rect((0.9, 0.48), size=(120, 34)),
                                      image("#ffffff90", sprite="shape:cloud", raycastTarget=False)]},
    {"name": "HillFar", "components": [rect((0.75, 0.97), size=(1300, 420)),
                                       image("#e9b97c", sprite="shape:disc", raycastTarget=False)]},
    {"name": "HillNear", "components": [rect((0.15, 0.96), size=(1100, 360)),
                                        image("#dca567", sprite="shape:disc", raycastTarget=False)]},
    {"name": "Ground", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0.86], "anchorMax": [1, 1],
         "offsetMin": [0, 0], "offsetMax": [0, 0]},
        image("#d39a52", gradient=True, gradientColor="#b87a3a", raycastTarget=False)],
     "children": [{"name": "GroundEdge", "components": [
         {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
          "sizeDelta": [0, 8], "anchoredPosition": [0, 0]},
         image("#8f5a28", raycastTarget=False)]}]},
    {"name": "CactusA", "components": [rect((0.84, 0.86), size=(72, 82), pivot=(0.5, 1), pos=(0, 2)),
                                       image("#2f7d3b", sprite="shape:cactus", raycastTarget=False)]},
    {"name": "CactusB", "components": [rect((0.94, 0.86), size=(50, 57), pivot=(0.5, 1), pos=(0, 2)),
                                       image("#2f7d3b", sprite="shape:cactus", raycastTarget=False)]},
    # The run's own hero, rendered from its 3D model (tools/render_hero.py).
    {"name": "Dino", "components": [rect((0.2, 0.86), size=(170, 170), pivot=(0.5, 1), pos=(0, 2)),
                                    image("#ffffff", sprite="sprites/hero.png", preserveAspect=True,
                                          raycastTarget=False)]},
]
background = [full_screen(e) for e in background]

title = [
    {"name": "Title", "components": [
        {"type": "RectTransform", "anchorMin": [0.04, 0], "anchorMax": [0.96, 0], "pivot": [0.5, 0],
         "sizeDelta": [0, 130], "anchoredPosition": [0, 30]},
        text("Qmx Run", 100, font="bold", bestFit=True, minSize=40, maxSize=104,
             shadowColor="#2b1d0e88", shadowOffset=[4, 5])]},
    {"name": "Subtitle", "components": [
        {"type": "RectTransform", "anchorMin": [0.04, 0], "anchorMax": [0.96, 0], "pivot": [0.5, 0],
         "sizeDelta": [0, 40], "anchoredPosition": [0, 164]},
        text("Run, dodge, collect fruit!", 28, "#fffbe8", shadowColor="#2b1d0e66",
             shadowOffset=[2, 2])]},
]

buttons = {"name": "Buttons", "components": [rect((0.5, 0.56), size=(400, 342))], "children": [
    button("Start", "Start", 0, "#43b047", "#1e5a22", [call("start", "StartButton.StartGame")],
           extra=[{"type": "StartButton", "sceneToLoad": "Qmx_Runner"}], id="start", size=40,
           autoFocus=True),
    button("JumpDuck", "Jump & Duck", 88, "#f08a24", "#8a4a0e",
           [call("loading", "LevelLoading.LoadLevel", "Qmx_Game")]),
    button("SettingsButton", "Settings", 176, "#3d8fd6", "#1d4f7a",
           [call("settings", "Entity.SetActive", "true"), call("menu", "SettingsMenu.ShowLevels")]),
    button("QuitButton", "Quit", 264, "#d9534f", "#7a2422", [call("menu", "ExitApp.QuitGame")]),
]}

# The player's level (templates/ui/PlayerLevel.json): the lower corner, under the title upright.
level = portrait({"name": "PlayerLevel", "template": "PlayerLevel", "components": [
    rect((0, 1), size=(230, 70), pos=(24, -22), pivot=(0, 1))]}, (0.5, 0), (230, 70), (0, 214),
    pivot=(0.5, 0))

# In the bottom right corner of a wide screen, clear of the settings window over the middle;
# centred under the buttons on a phone.
weblink = {"name": "WebLink", "components": [
    rect((1, 1), size=(280, 50), pos=(-24, -22), pivot=(1, 1)),
    {"type": "PortraitRect", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
     "sizeDelta": [280, 50], "anchoredPosition": [0, -22]},
    image("#fff8e8e0", cornerRadius=16, shadowColor="#00000033", shadowOffset=[0, 4]),
    text("More from Wexlor", 22, "#2b4c7e", font="bold", padding=12, bestFit=True, minSize=18,
         maxSize=22, horizontalOverflow="Overflow"),
    {"type": "Button", "onClick": [call("weblink", "Wexlor.ButtonOpenURL.OpenUrl")]},
    {"type": "Wexlor.ButtonOpenURL"}], "id": "weblink"}

def blocker(name, id, window):
    return full_screen({"name": name, "id": id, "active": False,
                        "components": [stretch(), image("#10182899")], "children": [window]})

settings_window = {"name": "SettingsWindow", "components": [
    rect((0.5, 0.5), size=(480, 640)),
    {"type": "PortraitRect", "sizeDelta": [PHONE_WIDTH, 640]},
    image(PANEL, cornerRadius=30, shadowColor="#00000055", shadowOffset=[0, 10])], "children": [
    {"name": "SettingsTitle", "components": [rect((0.5, 0), size=(420, 70), pos=(0, 24), pivot=(0.5, 0)),
                                             text("Settings", 44, INK, font="bold")]},
    # Its id lets the menu hide the row where the page sizes the canvas (the browser).
    dict(row_label("Resolution", 120), id="reslabel"),
    {"name": "ResolutionDropdown", "id": "resdd", "components": [
        rect((1, 0), size=(250, 56), pos=(-30, 120), pivot=(1, 0)),
        image("#ffffff", cornerRadius=14, shadowColor="#00000022", shadowOffset=[0, 3]),
        {"type": "Dropdown", "captionText": "rescaption",
         "onValueChanged": [call("menu", "SettingsMenu.SetRes")]}],
     "children": [{"name": "Caption", "id": "rescaption", "components": [
         stretch(10), text("", 24, INK)]}]},
    row_label("Volume", 200),
    {"name": "VolumeSlider", "id": "volume", "components": [
        rect((1, 0), size=(250, 56), pos=(-30, 200), pivot=(1, 0)),
        image("#00000000"),
        {"type": "Slider", "minValue": -20, "maxValue": 5, "value": 0, "fillRect": "volumefill", "handleRect": "volumehandle",
         "onValueChanged": [call("menu", "SettingsMenu.SetVolume")]}],
     "children": [
        {"name": "Track", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [1, 0.5],
             "sizeDelta": [0, 14], "anchoredPosition": [0, 0]},
            image("#d8ccb4", cornerRadius=7, raycastTarget=False)]},
        {"name": "FillArea", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [1, 0.5],
             "sizeDelta": [-28, 14], "anchoredPosition": [0, 0]}], "children": [
            {"name": "Fill", "id": "volumefill", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                 "offsetMin": [-14, 0], "offsetMax": [14, 0]},
                image("#43b047", cornerRadius=7, raycastTarget=False)]},
            {"name": "Handle", "id": "volumehandle", "components": [
                {"type": "RectTransform", "anchorMin": [1, 0.5], "anchorMax": [1, 0.5],
                 "sizeDelta": [34, 34], "anchoredPosition": [0, 0]},
                image("#ffffff", sprite="shape:disc", shadowColor="#00000044", shadowOffset=[0, 3])]}]}]},
    row_label("Quality", 280),
    {"name": "QualityDropdown", "id": "qualitydd", "components": [
        rect((1, 0), size=(250, 56), pos=(-30, 280), pivot=(1, 0)),
        image("#ffffff", cornerRadius=14, shadowColor="#00000022", shadowOffset=[0, 3]),
        {"type": "Dropdown", "captionText": "qualitycaption", "options": ["Low", "Medium", "High"],
         "value": 2, "onValueChanged": [call("menu", "SettingsMenu.SetQuality")]}],
     "children": [{"name": "Caption", "id": "qualitycaption", "components": [
         stretch(10), text("High", 24, INK)]}]},
    row_label("Full screen", 360),
    # The page asks the browser for full screen inside the tap itself (its pageAction).
    {"name": "FullscreenToggle", "id": "fstoggle", "components": [
        rect((1, 0), size=(56, 56), pos=(-30, 360), pivot=(1, 0)),
        image("#ffffff", cornerRadius=14, shadowColor="#00000022", shadowOffset=[0, 3]),
        {"type": "Toggle", "graphic": "check", "pageAction": "fullScreen",
         "onValueChanged": [call("menu", "SettingsMenu.SetFullscreen")]}],
     "children": [{"name": "Check", "id": "check", "components": [
         stretch(12), image("#43b047", cornerRadius=8, raycastTarget=False)]}]},
    small_button("Controls", "Controls", (-105, 440), "#f08a24", "#8a4a0e",
                 [call("controls", "Entity.SetActive", "true")]),
    small_button("Accessibility", "Accessibility", (105, 440), "#f08a24", "#8a4a0e",
                 [call("access", "Entity.SetActive", "true")]),
    dict(close_button("settings"), components=close_button("settings")["components"][:3] + [
        dict(close_button("settings")["components"][3],
             onClick=[call("settings", "Entity.SetActive", "false"), call("menu", "SettingsMenu.Save")])]),
]}

# The runner's actions, as profile/ControlActions lists them: (action, label).
ACTIONS = [("Left", "Left"), ("Right", "Right"), ("Jump", "Jump"), ("Slide", "Slide"),
           ("Pause", "Pause"), ("UsePowerup", "Power-up")]

def control_row(action, label, i):
    """One action's row. On a phone held upright the rows are taller and narrower: the pad's
    buttons wrap onto two lines beside the key, a clash is said under both."""
    y, phone_y = 92 + i * 64, 92 + i * 80
    return portrait({"name": action, "components": [
        rect((0, 0), size=(520, 60), pos=(0, y), pivot=(0, 0))], "children": [
        portrait({"name": "Label", "components": [
            rect((0, 0), size=(120, 48), pos=(20, 0), pivot=(0, 0)),
            text(label, 24, INK, alignment="MiddleLeft", bestFit=True, minSize=14, maxSize=24)]},
            (0, 0), (100, 48), (16, 0), (0, 0)),
        portrait({"name": "Key" + action, "components": [
            rect((0, 0), size=(170, 48), pos=(140, 0), pivot=(0, 0)),
            image("#ffffff", cornerRadius=12, shadowColor="#00000022", shadowOffset=[0, 3]),
            {"type": "Button", "onClick": [call("controlspage", "ControlsPage.Rebind", action)],
             "colors": {"pressedColor": "#b8b8b8"}}],
         "children": [{"name": "Keys", "components": [
             stretch(6), text("", 22, INK, bestFit=True, minSize=12, maxSize=22)]}]},
            (0, 0), (150, 48), (120, 0), (0, 0)),
        portrait({"name": "Pad", "components": [
            rect((0, 0), size=(190, 30), pos=(320, 0), pivot=(0, 0)),
            text("", 18, "#5a6b78", alignment="MiddleLeft", bestFit=True, minSize=10,
                 maxSize=18)]},
            (0, 0), (166, 48), (280, 0), (0, 0)),
        portrait({"name": "Conflict", "components": [
            rect((0, 0), size=(190, 26), pos=(320, 28), pivot=(0, 0)),
            text("", 18, "#c0392b", font="bold", alignment="MiddleLeft", bestFit=True,
                 minSize=10, maxSize=18)]},
            (0, 0), (326, 26), (120, 50), (0, 0))]},
        (0, 0), (PHONE_WIDTH, 76), (0, phone_y), (0, 0))

PHONE_ROWS_END = 92 + len(ACTIONS) * 80
controls_window = {"name": "ControlsWindow", "components": [
    rect((0.5, 0.5), size=(520, 690)),
    {"type": "PortraitRect", "sizeDelta": [PHONE_WIDTH, PHONE_ROWS_END + 166]},
    image(PANEL, cornerRadius=30, shadowColor="#00000055", shadowOffset=[0, 10]),
    {"type": "ControlsPage", "rows": "controlrows", "touchLayoutLabel": "touchlabel",
     "closeButton": "controlsclose"}], "id": "controlspage", "children": [
    {"name": "ControlsTitle", "components": [rect((0.5, 0), size=(420, 64), pos=(0, 18), pivot=(0.5, 0)),
                                             text("Controls", 40, INK, font="bold")]},
    {"name": "Rows", "id": "controlrows", "components": [stretch()],
     "children": [control_row(a, l, i) for i, (a, l) in enumerate(ACTIONS)]},
    {"name": "TouchLayout", "components": [
        rect((0.5, 0), size=(440, 56), pos=(0, 486), pivot=(0.5, 0)),
        {"type": "PortraitRect", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
         "sizeDelta": [420, 56], "anchoredPosition": [0, PHONE_ROWS_END]},
        image("#ffffff", cornerRadius=14, shadowColor="#00000022", shadowOffset=[0, 3]),
        {"type": "Button", "onClick": [call("controlspage", "ControlsPage.ToggleTouchLayout")],
         "colors": {"pressedColor": "#b8b8b8"}}],
     "children": [{"name": "TouchLabel", "id": "touchlabel", "components": [
         stretch(6), text("Swipes: standard", 24, INK)]}]},
    portrait(small_button("Reset", "Reset", (-120, 560), "#d9534f", "#7a2422",
                          [call("controlspage", "ControlsPage.Reset")], width=200, height=70,
                          size=30),
             (0.5, 0), (180, 70), (-110, PHONE_ROWS_END + 76), (0.5, 0)),
    portrait(dict(close_button("controls"), components=[
        rect((0.5, 0), size=(200, 70), pos=(120, 560), pivot=(0.5, 0))] +
        close_button("controls")["components"][1:]),
             (0.5, 0), (180, 70), (110, PHONE_ROWS_END + 76), (0.5, 0)),
]}

ACCESS = ["Reduce motion", "Hazard outlines", "Bigger text", "Hold to slide", "Assist"]

# As tall as the settings window it opens over: none of that window's buttons shows beside it.
access_window = {"name": "AccessibilityWindow", "components": [
    rect((0.5, 0.5), size=(480, 640)),
    {"type": "PortraitRect", "sizeDelta": [PHONE_WIDTH, 640]},
    image(PANEL, cornerRadius=30, shadowColor="#00000055", shadowOffset=[0, 10]),
    {"type": "AccessibilityPage", "toggles": "accessrows"}], "children": [
    {"name": "AccessibilityTitle", "components": [rect((0.5, 0), size=(420, 64), pos=(0, 20), pivot=(0.5, 0)),
                                                  text("Accessibility", 40, INK, font="bold")]},
    {"name": "Rows", "id": "accessrows", "components": [stretch()], "children": sum([[
        {"name": name + "Label", "components": [
            rect((0, 0), size=(330, 56), pos=(30, 100 + i * 68), pivot=(0, 0)),
            text(name, 28, INK, alignment="MiddleLeft")]},
        dict(toggle(name, "accesscheck%d" % i), components=[
            rect((1, 0), size=(56, 56), pos=(-30, 100 + i * 68), pivot=(1, 0))] +
            toggle(name, "accesscheck%d" % i)["components"][1:])] for i, name in enumerate(ACCESS)], [])},
    close_button("access"),
]}

exit_window = {"name": "ExitWindow", "components": [
    rect((0.5, 0.5), size=(460, 300)),
    image(PANEL, cornerRadius=30, shadowColor="#00000055", shadowOffset=[0, 10])], "children": [
    {"name": "ExitTitle", "components": [rect((0.5, 0), size=(400, 110), pos=(0, 30), pivot=(0.5, 0)),
                                         text("Leave Qmx Run?", 40, INK, font="bold", bestFit=True,
                                              minSize=20, maxSize=40)]},
    dialog_button("Resume", "Resume", -105, "#43b047", "#1e5a22", [call("menu", "ExitApp.ResumeMenu")]),
    dialog_button("Quit", "Quit", 105, "#d9534f", "#7a2422", [call("menu", "ExitApp.QuitGame")]),
]}

menu = {"name": "MainMenu", "id": "menu", "components": [
    {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.7},
    {"type": "MainMenu"}, {"type": "GameSettings"},
    {"type": "ExitApp", "exitMenu": "exit"},
    # The volume is the game's master level (the mixer's "volume"), kept when the settings close.
    {"type": "SettingsMenu", "mixer": "Main", "resDropdown": "resdd", "volumeSlider": "volume",
     "fullScreenToggle": "fstoggle", "resolutionRow": "reslabel"}],
    "children": background + title + [buttons, weblink, level,
                                      blocker("SettingsPanel", "settings", settings_window),
                                      {"template": "ControlsPanel", "id": "controls", "active": False},
                                      {"template": "AccessibilityPanel", "id": "access", "active": False},
                                      blocker("ExitDialog", "exit", exit_window)]}

loading = {"name": "LoadingScreen", "id": "loading", "components": [
    {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.7, "sortOrder": 100},
    {"type": "LevelLoading", "loadingScreen": "loadingpanel", "loadingBar": "loadingbar",
     "progressText": "progress", "hintText": "hint"}],
    "children": [{"name": "LoadingPanel", "id": "loadingpanel", "active": False, "components": [
        stretch(), image("#1d2b53", gradient=True, gradientColor="#4a2a6b")], "children": [
        {"name": "LoadingDino", "components": [rect((0.5, 0.36), size=(160, 160)),
                                               image("#ffffff", sprite="sprites/hero.png", preserveAspect=True,
                                                     raycastTarget=False)]},
        {"name": "LoadingTitle", "components": [rect((0.5, 0.52), size=(420, 64)),
                                                text("Loading...", 46, font="bold")]},
        {"name": "LoadingBar", "id": "loadingbar", "components": [
            # 420 wide: the whole bar, both rounded ends, fits a phone held upright with margins.
            rect((0.5, 0.62), size=(420, 34)), image("#ffffff30", cornerRadius=17),
            {"type": "Slider", "interactable": False, "fillRect": "loadingfill",
             "colors": {"disabledColor": "#ffffff"}}],
         "children": [{"name": "FillArea", "components": [stretch(5)], "children": [
             {"name": "Fill", "id": "loadingfill", "components": [
                 {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1],
                  "offsetMin": [0, 0], "offsetMax": [0, 0]},
                 image("#ffd54f", cornerRadius=12, raycastTarget=False)]}]}]},
        {"name": "ProgressText", "id": "progress", "components": [
            rect((0.5, 0.62), size=(300, 44), pos=(0, 50)), text("0%", 30)]},
        {"name": "HintText", "id": "hint", "components": [
            {"type": "RectTransform", "anchorMin": [0.1, 0.74], "anchorMax": [0.9, 0.92],
             "offsetMin": [0, 0], "offsetMax": [0, 0]},
            text("", 26, "#e0e6ff")]}]}]}

full_screen(loading["children"][0])

# The music starts with the menu and plays on through every scene after it.
# The terms notice covers the menu until it is accepted once (tools/make_store.py writes it).
scene = {"entities": [{"template": "MusicPlayer"}, {"template": "AdManager"}, menu,
                      {"template": "LicenceNotice"}, loading]}
content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "content")

def write(path, tree, note):
    with open(os.path.join(content, path), "w") as f:
        f.write("// %s Written by tools/make_main_menu.py.\n" % note)
        json.dump(tree, f, indent=1)
        f.write("\n")

write(os.path.join("scenes", "Qmx_Main.json"), scene, "The main menu and the loading screen.")
# The option pages are templates: the main menu's settings and the loadout's settings popup
# (tools/make_store.py) open the same pages.
write(os.path.join("templates", "ui", "ControlsPanel.json"),
      blocker("ControlsPanel", "controls", controls_window),
      "The Controls page over a dimmed screen (the main menu's and the loadout's settings).")
write(os.path.join("templates", "ui", "AccessibilityPanel.json"),
      blocker("AccessibilityPanel", "access", access_window),
      "The Accessibility page over a dimmed screen (the main menu's and the loadout's settings).")
