#!/usr/bin/env python3
"""Writes the mission panel's templates (content/templates/ui/): "MissionPopup" (the panel the
loadout and results screens hold as their child "MissionPopup"), "MissionEntry" (one row) and
"AddMissionSlot" (a free slot with "Add mission"). Run it after changing a layout here."""
import json
import os

from make_runner_screens import (BLUE, BLUE_SHADOW, CARD_W, GREEN, GREEN_SHADOW, ORANGE,
                                 ORANGE_SHADOW, OUT, button, dim, rect, text)

INK = "#2f4858"
PREMIUM = "#38d9f5"  # the gem, as the run's display and the store draw it
ROW_W, ROW_H = CARD_W - 40, 128  # the panel is a card of the screens' width
BAR_W = ROW_W - 20 - 190 - 10  # from the row's left to "Claim" or "Skip", with a gap


def label(name, value, size, anchor, pivot, box, pos, color=INK, align="MiddleLeft",
          font="bold", id_=None):
    e = {"name": name, "components": [rect(anchor, anchor, pivot, box, pos),
                                      text(value, size, color=color, font=font, align=align,
                                           shadow="#00000000")]}
    if id_:
        e["id"] = id_
    return e


def entry():
    """A mission: description over its progress, the premium it pays on the right, and
    "Claim" in place of the progress once it is complete."""
    claim = button("Claim", "Claim", (170, 52), (-95, -34), color=ORANGE, shadow=ORANGE_SHADOW,
                   font_size=28, anchor=(1, 1))
    claim["id"] = "claim"
    # In the claim button's place while the mission is incomplete (one of them shows).
    skip = button("Skip", "Skip", (170, 52), (-95, -34), color=PREMIUM, shadow="#6b3aa3",
                  font_size=24, anchor=(1, 1))
    skip["id"] = "skip"
    skip["components"][2].update(bestFit=True, minSize=18, maxSize=24, padding=10)
    # Up to the reward's token (16 + 96 from the right) with a gap, above the progress and
    # "Claim": a long description wraps (and shrinks) rather than running under them.
    desc = label("Desc", "", 24, (0, 0), (0, 0), (ROW_W - 18 - 112 - 10, 58), (18, 6), id_="desc")
    desc["components"][1].update(bestFit=True, minSize=18, maxSize=24)
    return {"name": "MissionEntry", "id": "row", "components": [
        rect((0, 0), (1, 0), (0.5, 0), (0, ROW_H)),
        {"type": "Image", "color": "#f3ead9", "cornerRadius": 18, "shadowColor": "#00000033",
         "shadowOffset": [0, 4]},
        {"type": "MissionEntry", "descText": "desc", "rewardText": "reward", "claimButton": "claim",
         "skipButton": "skip", "progressText": "progress", "progressFill": "progressfill",
         "background": "row", "notCompletedColor": "#f3ead9", "completedColor": "#43b047"}],
        "children": [
            desc,
            label("Progress", "", 26, (0, 1), (0, 1), (BAR_W, 34), (20, -28), font="regular",
                  id_="progress"),
            # The bar under the count: as far filled as the mission has gone.
            {"name": "Bar", "components": [
                rect((0, 1), (0, 1), (0, 1), (BAR_W, 12), (20, -12)),
                {"type": "Image", "color": "#d8ccb4", "cornerRadius": 6, "raycastTarget": False}],
             "children": [{"name": "Fill", "id": "progressfill", "components": [
                 {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1],
                  "offsetMin": [0, 0], "offsetMax": [0, 0]},
                 {"type": "Image", "color": "#43b047", "cornerRadius": 6,
                  "raycastTarget": False}]}]},
            {"name": "Reward", "components": [rect((1, 0), (1, 0), (1, 0), (96, 52), (-16, 14))],
             "children": [
                 {"name": "Token", "components": [
                     rect((0, 0.5), (0, 0.5), (0, 0.5), (34, 34)),
                     {"type": "Image", "sprite": "shape:gem", "color": PREMIUM,
                      "shadowColor": "#2f4858cc", "shadowOffset": [0, 2]}]},
                 label("Value", "", 32, (0, 0.5), (0, 0.5), (56, 52), (40, 0), id_="reward")]},
            claim, skip]}


def add_slot():
    """A free slot: "Add mission" while a rewarded advert is ready, a quiet note otherwise."""
    add = button("Add mission", "Add mission", (280, 64), (0, 0), color=GREEN,
                 shadow=GREEN_SHADOW, font_size=32)
    add["id"] = "add"
    return {"name": "AddMissionSlot", "components": [
        rect((0, 0), (1, 0), (0.5, 0), (0, ROW_H)),
        {"type": "Image", "color": "#2f485814", "cornerRadius": 18},
        {"type": "AdsForMission", "addButton": "add"}],
        "children": [
            label("Note", "Free slot", 26, (0.5, 0.5), (0.5, 0.5), (300, 50), (0, 0),
                  color="#8a9aa5", align="MiddleCenter", font="regular"),
            add]}


def popup():
    # Tall and wide enough to hide the loadout's rules and bottom row, on a desktop and a phone:
    # no control of the screen beneath shows at its edges.
    height = max(3 * ROW_H + 2 * 14 + 220, 676)
    # The panel's own entity shades the screen behind it: a dialog over the loadout or the
    # results, which takes every press outside its card.
    shade = dim()["components"]
    return {"name": "MissionPopup", "components": shade + [
        {"type": "MissionUI", "missionPlace": "place", "missionEntryTemplate": "MissionEntry",
         "addMissionButtonTemplate": "AddMissionSlot", "closeButton": "close"}],
        "children": [
            {"name": "Panel", "components": [
                rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (CARD_W + 20, height)),
                {"type": "Image", "color": "#fff8ec", "cornerRadius": 32,
                 "shadowColor": "#00000066", "shadowOffset": [0, 10]}],
             "children": [
                 label("Title", "Missions", 50, (0.5, 0), (0.5, 0), (ROW_W, 80), (0, 16),
                       align="MiddleCenter"),
                 {"name": "Place", "id": "place", "components": [
                     rect((0.5, 0), (0.5, 0), (0.5, 0), (ROW_W, 3 * ROW_H + 28), (0, 100)),
                     {"type": "VerticalLayoutGroup", "spacing": 14}]},
                 dict(button("Close", "Close", (300, 70), (0, -60), color=BLUE,
                             shadow=BLUE_SHADOW, font_size=34, anchor=(0.5, 1)), id="close")]}]}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, tree in [("MissionPopup", popup()), ("MissionEntry", entry()),
                       ("AddMissionSlot", add_slot())]:
        with open(os.path.join(OUT, name + ".json"), "w") as f:
            f.write("// Written by tools/make_mission_panel.py.\n")
            json.dump(tree, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
