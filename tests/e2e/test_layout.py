#!/usr/bin/env python3
"""Layout of the real screens, headless, on a desktop (1280x720) and a phone held upright
(390x844): the main menu under a new install's terms notice, its Settings, Controls and
Accessibility pages, the loadout, the store's four tabs, the settings popup and its
confirmation, the full board (long names, and empty), the run's display, the first run's coach,
the pause card, the mission panel and the results after a new best (a name that fits its field
shown whole, a long one cut, the name being typed; the full board over them); each again with
"Bigger text" on the phone (the run's display on both sizes). Long names end in "…" ("*" in an
expected text matches anything). Each run ends on the screen and the report's `ui` (every graphic the
last frame drew) goes through layout_check: nothing overlaps, nothing leaves the margins.
First the check itself is shown to catch an overlap and a card that leaves the screen."""
import fnmatch
import json
import os
import subprocess
import sys
import tempfile

import layout_check

QMX = sys.argv[1]
SIZES = ("1280x720", "390x844")
LONG = [("Bob the very long named runner", 9120), ("WWWWWWWWWWWWWWWW", 7000)] + [
    ("Runner %d" % i, 6000 - 500 * i) for i in range(8)]
RUN = "@1 wait-state Loadout\n+1 press Run!\n+0 wait-state Game\n"
STORE = "@1 wait-state Loadout\n+5 press Store\n"
# Controls drawn as layers of one: the settings' sliders (track, fill, handle), the run's hearts
# (each on its dark ring).
LAYERED = ("MasterSlider", "MusicSlider", "SFXSlider", "VolumeSlider", "LifeRings")
STORE_PROFILE = {"coins": 1234, "premium": 3}
RICH = {"coins": 2147483647, "premium": 12345}
TERMS_ACCEPTED = {"licenceAccepted": True}
BIGGER = {"version": 1, "accessibility": {"biggerText": True}}
# name, command line, profile (None: a new one), settings.json, script, what must show
SCREENS = [
    # A new install: the terms notice over the menu.
    ("menu", [], None, None, "@30 quit\n", ["Start", "Jump & Duck", "Accept", "Refuse"]),
    ("menu settings", [], TERMS_ACCEPTED, None, "@10 press Settings\n+10 quit\n",
     ["Resolution", "Full screen", "Controls", "Accessibility", "Close"]),
    ("controls", [], TERMS_ACCEPTED, None, "@10 press Settings\n+10 press Controls\n+10 quit\n",
     ["Power-up", "Up, Space", "A, D-pad*up", "Swipes: standard", "Reset"]),
    ("accessibility", [], TERMS_ACCEPTED, None,
     "@10 press Settings\n+10 press Accessibility\n+10 quit\n",
     ["Reduce motion", "Hazard outlines", "Bigger text", "Hold to slide", "Assist"]),
    ("loadout", ["--scene", "Qmx_Runner"], {}, None, "@1 wait-state Loadout\n+20 quit\n",
     ["Run!", "Best runs"]),
    # A run on a rule goes back to the loadout, which says what it came to.
    ("loadout after a rule's run", ["--scene", "Qmx_Runner", "--track-seed", "7"], {}, None,
     "@1 wait-state Loadout\n+5 press Single life\n+5 press Run!\n+0 wait-state Game\n"
     "+0 wait-state Loadout 3000\n+10 quit\n", ["Last run: * m, score *. Not credited."]),
    ("full board", ["--scene", "Qmx_Runner"],
     {"highscores": [{"name": n, "score": s} for n, s in LONG]}, None,
     "@1 wait-state Loadout\n+5 press Best runs\n+10 quit\n",
     ["Close", "9120", "Bob the*…", "WWW*…"]),
    ("empty board", ["--scene", "Qmx_Runner"], {}, None,
     "@1 wait-state Loadout\n+5 press Best runs\n+10 quit\n", ["No runs yet"]),
    ("run", ["--scene", "Qmx_Runner", "--track-seed", "7"], {}, None, RUN + "+150 quit\n",
     ["score multiplier"]),
    ("run, bigger text", ["--scene", "Qmx_Runner", "--track-seed", "7"], {}, BIGGER,
     RUN + "+150 quit\n", ["score multiplier"]),
    ("pause", ["--scene", "Qmx_Runner", "--track-seed", "7"], {}, None,
     RUN + "+120 key escape\n+5 quit\n", ["Resume", "Quit"]),
    # A new install's first run played at the keyboard: the coach's card names the keys.
    ("coach", ["--track-seed", "7"], None, None,
     "@10 nav down\n+2 nav ok\n+2 nav up\n+2 nav up\n+2 nav ok\n+0 wait-state Loadout\n"
     "+150 nav ok\n+0 wait-state Game\n+790 quit\n", ["Tap to jump", "Keys: up or space"]),
    # The store's four tabs (the accessories' list is longer than a phone's screen), the
    # loadout's settings popup and its confirmation.
    ("store items", ["--scene", "Qmx_Runner"], STORE_PROFILE, None,
     STORE + "+10 quit\n", ["Items", "Free fruit", "Close", "1,234", "Magnet", "Life", "in stock"]),
    # The largest balance a save holds, whole, with its commas.
    ("store, full purse", ["--scene", "Qmx_Runner"], RICH, None, STORE + "+10 quit\n",
     ["2,147,483,647", "12,345"]),
    ("store characters", ["--scene", "Qmx_Runner"], STORE_PROFILE, None,
     STORE + "+5 press Characters\n+10 quit\n", ["Redmond", "Trixie", "2,500", "Stego", "4,000", "20", "Owned", "Buy"]),
    ("store themes", ["--scene", "Qmx_Runner"], STORE_PROFILE, None,
     STORE + "+60 press Themes\n+10 quit\n", ["Day", "Dusk", "2,000", "Frost", "3,000", "10", "Owned"]),
    ("store accessories", ["--scene", "Qmx_Runner"], STORE_PROFILE, None,
     STORE + "+5 press Accessories\n+10 quit\n", ["Redmond", "Party Hat"]),
    ("settings", ["--scene", "Qmx_Runner"], {}, None,
     "@1 wait-state Loadout\n+5 press Settings\n+10 quit\n",
     ["Master", "Music", "Effects", "Delete data", "Close"]),
    ("delete data", ["--scene", "Qmx_Runner"], {}, None,
     "@1 wait-state Loadout\n+5 press Settings\n+5 press Delete data\n+10 quit\n",
     ["Delete all progress?", "Yes", "No"]),
    # The longest descriptions: one wraps beside its progress, one beside "Claim".
    ("missions", ["--scene", "Qmx_Runner", "--ads", "unavailable"],
     {"missions": [{"type": 0, "progress": 1234.0, "max": 2000.0, "reward": 4},
                   {"type": 2, "progress": 100.0, "max": 100.0, "reward": 4},
                   {"type": 4, "progress": 2.0, "max": 10.0, "reward": 4}]}, None,
     "@1 wait-state Loadout\n+5 press Missions\n+10 quit\n",
     ["Run 2,000m in a single run", "Jump over 100 barriers", "Claim", "1,234 / 2,000"]),
    # The name field shows a name that fits whole, "…" only on one that does not; while the
    # name is typed the counter takes its room beside the text, and the name, shrunk if need be,
    # still shows whole.
    ("results", ["--scene", "Qmx_Runner", "--track-seed", "7", "--ads", "unavailable"],
     {"highscores": [{"name": "Ann", "score": 5}], "previousName": "Redmond"}, None,
     RUN + "+0 wait-state GameOver 120\n+10 quit\n",
     ["New best!", "Previous best 5", "Run again", "Redmond"]),
    ("results, long name", ["--scene", "Qmx_Runner", "--track-seed", "7", "--ads", "unavailable"],
     {"highscores": [{"name": "Ann", "score": 5}], "previousName": "WWWWWWWWWWWWWWWW"}, None,
     RUN + "+0 wait-state GameOver 120\n+10 quit\n", ["W*…"]),
    ("results, typing the name",
     ["--scene", "Qmx_Runner", "--track-seed", "7", "--ads", "unavailable"],
     {"highscores": [{"name": "Ann", "score": 5}], "previousName": "Redmond"}, None,
     RUN + "+0 wait-state GameOver 120\n+10 press NameField\n+5 quit\n", ["7/16", "Redmond"]),
    ("results' board", ["--scene", "Qmx_Runner", "--track-seed", "7", "--ads", "unavailable"],
     {"highscores": [{"name": n, "score": s} for n, s in LONG]}, None,
     RUN + "+0 wait-state GameOver 120\n+10 press Best runs\n+10 quit\n", ["Close"]),
]


def fixture():
    """A card that leaves a phone's screen, and two counters whose boxes meet."""
    def g(path, box, text=False, rect=None):
        return {"path": path, "text": text, "rect": rect or box, "bounds": box, "alpha": 1.0,
                "scale": 0.78, "backdrop": False, "blocks": True}
    ui = {"screen": [390, 844], "insets": [0, 0, 0, 0], "drawn": [
        g("Hud/Dim", [0, 0, 390, 844]),
        g("Hud/Distance", [170, 24, 220, 60], True, [100, 20, 300, 64]),
        g("Hud/Multiplier", [290, 24, 330, 60], True, [280, 20, 376, 64]),
        g("Hud/Card", [-8, 300, 398, 500]),
        g("Hud/Card/Title", [150, 320, 240, 360], True, [20, 310, 370, 370]),
    ]}
    found = layout_check.problems(ui)
    assert any("Hud/Distance" in p and "overlaps" in p and "Hud/Multiplier" in p
               for p in found), found
    assert any(p.startswith("Hud/Card [") and "outside" in p for p in found), found
    assert not any("Dim" in p for p in found), found
    assert len(found) == 2, found
    # A control drawn in layers may overlap itself when named so, and only then.
    slider = dict(ui, drawn=ui["drawn"] + [g("Hud/Vol/Track", [20, 600, 200, 610]),
                                           g("Hud/Vol/Handle", [190, 595, 210, 615])])
    found = layout_check.problems(slider, layered=("Vol",))
    assert not any("Vol/" in p for p in found) and len(found) == 2, found
    assert any("Hud/Vol/Handle" in p and "overlaps" in p for p in layout_check.problems(slider))
    # Apart, inside: nothing to say.
    ui["drawn"][2] = g("Hud/Multiplier", [310, 24, 350, 60], True, [304, 20, 376, 64])
    ui["drawn"][3] = g("Hud/Card", [20, 300, 370, 500])
    assert layout_check.problems(ui) == [], layout_check.problems(ui)


def drawn_fixtures():
    """What is drawn, on a phone: each case is a screen and the one problem it must show (None:
    a sound screen)."""
    def g(path, box, rect=None, **kw):
        d = {"path": path, "text": False, "rect": rect or box, "bounds": box, "alpha": 1.0,
             "scale": 0.78, "backdrop": False, "blocks": True, "control": False}
        d.update(kw)
        return d

    def label(path, box, rect, shown, lines, px=18.0):
        return g(path, box, rect, text=True, shown=shown, lines=lines, px=px)
    card = g("Store/Row", [20, 200, 370, 300])
    button = g("Store/Row/Buy", [270, 220, 360, 280], control=True)
    dim = g("Popup/Dim", [0, 0, 390, 844], backdrop=True, alpha=0.7)
    popup = g("Popup/Card", [40, 300, 350, 600])
    menu_button = g("Menu/Quit", [100, 700, 290, 760], control=True)
    cases = [
        ("sound", [card, button, label("Store/Row/Buy/Label", [285, 238, 345, 262],
                                       [270, 220, 360, 280], "Owned", ["Owned"])], None),
        ("a word cut in two", [card, button, label("Store/Row/Buy/Label", [285, 226, 345, 274],
                                                   [270, 220, 360, 280], "Accessibility",
                                                   ["Accessibilit", "y"])],
         "draws 'Accessibilit / y' of 'Accessibility'"),
        ("dropped digits", [card, label("Store/Row/Amount", [40, 230, 90, 254], [40, 230, 90, 280],
                                        "12345", ["1234"])], "draws '1234' of '12345'"),
        ("a line dropped", [card, label("Store/Row/About", [30, 210, 300, 234],
                                        [30, 210, 300, 236], "Play the week's seed. Not credited.",
                                        ["Play the week's seed. Not"])], "draws"),
        ("cut on purpose", [card, label("Store/Row/Name", [30, 210, 120, 234], [30, 210, 130, 236],
                                        "Bob the very long\u2026", ["Bob the very long\u2026"])],
         None),
        ("glyphs touching the button", [card, button, label(
            "Store/Row/Buy/Label", [271, 238, 359, 262], [270, 220, 360, 280], "Owned",
            ["Owned"])], "closer than"),
        ("small text", [card, label("Store/Row/Count", [30, 260, 120, 276], [30, 256, 130, 280],
                                    "in stock", ["in stock"], px=10.0)], "CSS px, under 14"),
        ("controls of two groups overlapping", [
            card, button, g("Store/Row/Tabs/Items", [300, 260, 360, 290], control=True)],
         "control Store/Row/Buy"),
        ("a control under an undimmed card", [
            menu_button, dict(dim, alpha=0.2), popup], "Menu/Quit"),
        ("a control dimmed beside a card", [menu_button, dim, popup], None),
        ("a control peeking out from under a card, dimmed or not", [
            dict(menu_button, bounds=[100, 570, 290, 630]), dim, popup], "peeks out"),
        ("a control hidden under the card", [
            dict(menu_button, bounds=[100, 400, 290, 460]), dict(dim, alpha=0.2), popup], None),
    ]
    for name, drawn, expect in cases:
        ui = {"screen": [390, 844], "insets": [0, 0, 0, 0], "dpi": 1.0, "drawn": drawn}
        found = layout_check.problems(ui)
        if expect is None:
            assert found == [], (name, found)
        else:
            assert any(expect in f for f in found), (name, found)
    # On a desktop the same small text is no fault (the rule is a phone's).
    desk = {"screen": [1280, 720], "insets": [0, 0, 0, 0], "dpi": 1.0,
            "drawn": [g("Store/Row", [20, 200, 370, 300], scale=1.0),
                      label("Store/Row/Count", [30, 260, 120, 276], [30, 256, 130, 280],
                            "in stock", ["in stock"], px=12.0)]}
    assert layout_check.problems(desk) == [], layout_check.problems(desk)


def run(tmp, name, size, args, profile, settings, script):
    d = os.path.join(tmp, "%s-%s" % (name.replace(" ", "_").replace("'", ""), size))
    os.makedirs(d)
    if profile is not None:
        path = os.path.join(d, "profile.json")
        json.dump(dict({"ftueLevel": 2}, **profile), open(path, "w"))
        subprocess.run([QMX, "profile", "write", path, "--data-dir", d], check=True,
                       capture_output=True, timeout=60)
    if settings is not None:
        json.dump(settings, open(os.path.join(d, "settings.json"), "w"))
    script_path = os.path.join(d, "script.txt")
    open(script_path, "w").write(script)
    report = os.path.join(d, "report.json")
    r = subprocess.run([QMX, "--headless", "--window", size, "--data-dir", d, "--input",
                        script_path, "--report", report, *args],
                       capture_output=True, text=True, timeout=300)
    assert r.returncode == 0, "%s %s: exit %d\n%s" % (name, size, r.returncode, r.stderr[-2000:])
    return json.load(open(report))["ui"]


def main():
    fixture()
    drawn_fixtures()
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        runs = [(name, size, args, profile, settings, script, expect)
                for name, args, profile, settings, script, expect in SCREENS for size in SIZES]
        # Bigger text on the phone, where room is shortest (unless a screen has its own).
        names = {screen[0] for screen in SCREENS}
        runs += [(name + ", bigger text", "390x844", args, profile, BIGGER, script, expect)
                 for name, args, profile, settings, script, expect in SCREENS
                 if settings is None and name + ", bigger text" not in names]
        for name, size, args, profile, settings, script, expect in runs:
            ui = run(tmp, name, size, args, profile, settings, script)
            where = "%s %s: " % (name, size)
            shown = {d["shown"] for d in ui["drawn"] if d["text"] and d["alpha"] > 0.02}
            failures += [where + "%r is not on the screen" % e for e in expect
                         if not fnmatch.filter(shown, e)]
            failures += layout_check.problems(ui, where, LAYERED)
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
