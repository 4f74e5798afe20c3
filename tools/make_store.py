#!/usr/bin/env python3
"""Writes the store scene (content/scenes/Qmx_Store.json) with its row templates
(templates/ui/ShopRow.json, ShopHeader.json), the loadout's settings popup
(templates/ui/SettingPopup.json) and the terms notice over the main menu
(templates/ui/LicenceNotice.json). Run it after changing a layout here."""
import json
import os

from make_runner_screens import (BLUE, BLUE_SHADOW, GREEN, GREEN_SHADOW, ORANGE, ORANGE_SHADOW,
                                 button, rect, stretch)
from make_runner_screens import text as plain_text


def text(value, size, **kw):
    base = {k: kw.pop(k) for k in ("color", "font", "align", "shadow") if k in kw}
    t = plain_text(value, size, **base)
    t.update(kw)
    return t

ROOT = os.path.join(os.path.dirname(__file__), "..", "content")
INK, CREAM, CARD = "#2f4858", "#fff8ec", "#ffffff"
# The currencies as the run's display draws them: the fruit's red disc, the gem's cyan gem (one
# icon and one name for the premium currency everywhere).
FRUIT, PREMIUM = "#ff5a4e", "#38d9f5"
RED, RED_SHADOW = "#d9534f", "#7a2422"


def edges(anchor_min, anchor_max, off_min, off_max):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "offsetMin": list(off_min), "offsetMax": list(off_max)}


def portrait_edges(anchor_min, anchor_max, off_min, off_max):
    """Where the element goes on a screen taller than wide, given as edges (see edges)."""
    return {"type": "PortraitRect", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": [0.5, 0.5], "sizeDelta": [off_max[0] - off_min[0], off_max[1] - off_min[1]],
            "anchoredPosition": [(off_min[0] + off_max[0]) / 2.0, (off_min[1] + off_max[1]) / 2.0]}


def image(color, **kw):
    c = {"type": "Image", "color": color}
    c.update(kw)
    return c


def label(name, value, size, components_rect, color=INK, align="MiddleLeft", font="bold", **kw):
    t = text(value, size, color=color, font=font, align=align, shadow="#00000000")
    t.update(kw)
    return {"name": name, "components": [components_rect, t]}


def coin(color, size=26):
    # On a cream card the pale gem needs its dark edge to read.
    if color == PREMIUM:
        return image(color, sprite="shape:gem", raycastTarget=False, shadowColor="#2f4858cc",
                     shadowOffset=[0, 2])
    return image(color, sprite="shape:disc", raycastTarget=False)


def call(target, method):
    return [{"target": target, "method": method}]


# ------------------------------------------------------------------ store rows

def price(name, text_id, color, y):
    """A price: a coin of the currency's colour and the amount. The premium one is the group
    the row hides when the item has no premium price."""
    return {"name": name, "components": [rect((0, 0.5), (1, 0.5), (0.5, 0.5), (0, 34), (0, y))],
            "children": [
                {"name": "Coin", "components": [rect((0, 0.5), (0, 0.5), (0, 0.5), (24, 24), (0, 0)),
                                                coin(color)]},
                {"name": "Amount", "id": text_id, "components": [
                    edges((0, 0), (1, 1), (30, 0), (0, 0)),
                    text("0", 26, color="#000000", font="bold", align="MiddleLeft",
                         shadow="#00000000", horizontalOverflow="Overflow", bestFit=True,
                         minSize=18, maxSize=26)]}]}


def shop_row():
    buy = button("Buy", "Buy", (112, 60), (-12, 0), color=GREEN, shadow=GREEN_SHADOW,
                 font_size=28, anchor=(1, 0.5))
    buy["id"] = "buy"
    buy["components"][0]["pivot"] = [1, 0.5]

    # The label is the button's first child (the row changes it to "Owned").
    label_text = buy["components"].pop(2)
    label_text.update(bestFit=True, minSize=18, maxSize=28, horizontalOverflow="Overflow")
    buy["children"] = [{"name": "Label", "components": [stretch(), label_text]}]
    return {"name": "ShopRow", "components": [
        rect((0, 0), (1, 0), (0.5, 0), (0, 96)),
        image(CARD, cornerRadius=16, shadowColor="#2f485833", shadowOffset=[0, 3]),
        {"type": "ShopItemListItem", "icon": "icon", "nameText": "name", "pricetext": "price",
         "premiumText": "premium", "buyButton": "buy", "countText": "count",
         "buyButtonSprite": {"sprite": "", "color": GREEN},
         "disabledButtonSprite": {"sprite": "", "color": "#9aa7b0"}}],
        "children": [
            {"name": "Icon", "id": "icon", "components": [
                rect((0, 0.5), (0, 0.5), (0, 0.5), (64, 64), (14, 0)),
                # On a phone the icon gives the name some width ("Flower Crown").
                {"type": "PortraitRect", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5],
                 "pivot": [0, 0.5], "sizeDelta": [52, 52], "anchoredPosition": [10, 0]},
                image(INK, preserveAspect=True, raycastTarget=False)]},
            {"name": "Name", "id": "name", "components": [
                edges((0, 0), (1, 1), (90, 8), (-242, -34)),
                portrait_edges((0, 0), (1, 1), (70, 8), (-242, -34)),
                text("", 26, color=INK, font="bold", align="MiddleLeft", shadow="#00000000",
                     bestFit=True, minSize=14, maxSize=26, horizontalOverflow="Overflow")]},
            {"name": "Count", "id": "count", "active": False, "components": [
                edges((0, 1), (1, 1), (90, -34), (-242, -6)),
                portrait_edges((0, 1), (1, 1), (70, -34), (-242, -6)),
                text("0", 20, color="#6b7c88", font="regular", align="MiddleLeft",
                     shadow="#00000000")],
             "children": [{"name": "InStock", "components": [
                 edges((0, 0), (1, 1), (34, 0), (0, 0)),
                 text("in stock", 20, color="#6b7c88", font="regular", align="MiddleLeft",
                      shadow="#00000000", horizontalOverflow="Overflow")]}]},
            {"name": "Prices", "components": [edges((1, 0), (1, 1), (-236, 10), (-132, -10))],
             "children": [price("Price", "price", FRUIT, -18),
                          price("PremiumPrice", "premium", PREMIUM, 18)]},
            buy]}


def shop_header():
    return {"name": "ShopHeader", "components": [rect((0, 0), (1, 0), (0.5, 0), (0, 52))],
            "children": [label("CharacterName", "", 30, edges((0, 0), (1, 1), (8, 0), (0, 0)))]}


# ------------------------------------------------------------------ store scene

def shop_list(name, kind, id_, extra=None):
    """A scrolling list: the view clips, the content holds the rows; its tab is id_ + "Tab"."""
    comp = {"type": kind, "itemTemplate": "ShopRow", "listRoot": id_ + "Content",
            "tab": id_ + "Tab"}
    comp.update(extra or {})
    return {"name": name, "id": id_, "components": [
        edges((0, 0), (1, 1), (12, 222), (-12, -12)),
        # On a phone the tabs take two rows: the list starts below them.
        portrait_edges((0, 0), (1, 1), (12, 280), (-12, -12)),
        image("#00000000"), {"type": "RectMask"},
        {"type": "ScrollRect", "content": id_ + "Content",
         "colors": {"disabledColor": "#ffffff"}}, comp],
        "children": [{"name": "Content", "id": id_ + "Content", "components": [
            rect((0, 0), (1, 0), (0.5, 0), (0, 0)),
            {"type": "VerticalLayoutGroup", "spacing": 10, "padding": [0, 0, 0, 10]}]}]}


def tab(label_text, method, i, id_):
    """The list it opens lights it (ShopList's `tab`); shut, it is drawn muted."""
    b = button(label_text, label_text, (0, 56), (0, 0), color=BLUE, shadow=BLUE_SHADOW,
               font_size=24)
    b["id"] = id_
    b["components"][0] = edges((i / 4.0, 0), ((i + 1) / 4.0, 0), (4, 150), (-4, 206))
    # On a phone, two rows of two: four in a row would shrink "Accessories" past reading.
    col, row = i % 2, i // 2
    b["components"].insert(1, portrait_edges((col / 2.0, 0), ((col + 1) / 2.0, 0),
                                             (4, 150 + 60 * row), (-4, 202 + 60 * row)))
    t = b["components"][3]
    t.update({"bestFit": True, "minSize": 14, "maxSize": 24, "horizontalOverflow": "Overflow"})
    b["components"][4]["onClick"] = call("shop", method)
    return b


def store_scene():
    close = button("Close", "Close", (150, 60), (-14, 14), color=ORANGE, shadow=ORANGE_SHADOW,
                   font_size=28, anchor=(1, 0))
    close["components"][0]["pivot"] = [1, 0]
    close["components"][3]["onClick"] = call("shop", "ShopUI.CloseScene")
    free = button("Free fruit", "Free fruit", (170, 56), (-14, 84), color=GREEN,
                  shadow=GREEN_SHADOW, font_size=24, anchor=(1, 0))
    free["id"] = "freefruit"
    free["components"][0]["pivot"] = [1, 0]
    free["components"][3]["onClick"] = call("shop", "ShopUI.ShowRewardedAd")
    free["components"][2].update(bestFit=True, minSize=18, maxSize=24, horizontalOverflow="Overflow")
    # On a phone "Free fruit" goes up beside the title, so that each balance has half the line
    # for ten digits and their commas.
    free["components"].insert(1, {"type": "PortraitRect", "anchorMin": [1, 0],
                                  "anchorMax": [1, 0], "pivot": [1, 0], "sizeDelta": [140, 56],
                                  "anchoredPosition": [-172, 14]})
    balance = lambda name, id_, color, i: {"name": name, "components": [
        rect((0, 0), (0, 0), (0, 0), (300, 56), (20 + 310 * i, 84)),
        portrait_edges((i / 2.0, 0), ((i + 1) / 2.0, 0), (20 if i == 0 else 6, 84),
                       (-6 if i == 0 else -20, 140))],
        "children": [
        {"name": "Coin", "components": [rect((0, 0.5), (0, 0.5), (0, 0.5), (34, 34), (0, 0)),
                                        coin(color)]},
        {"name": "Amount", "id": id_, "components": [
            edges((0, 0), (1, 1), (42, 0), (0, 0)),
            text("0", 32, color=INK, font="bold", align="MiddleLeft", shadow="#00000000",
                 horizontalOverflow="Overflow", bestFit=True, minSize=18, maxSize=32)]}]}
    title = label("Title", "Store", 46, rect((0, 0), (0, 0), (0, 0), (200, 64), (20, 12)),
                  bestFit=True, minSize=28, maxSize=46, horizontalOverflow="Overflow")
    title["components"].insert(1, {"type": "PortraitRect", "anchorMin": [0, 0],
                                   "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [140, 64],
                                   "anchoredPosition": [20, 12]})
    panel = {"name": "Panel", "components": [
        edges((0, 0), (1, 1), (12, 12), (-12, -12)),
        image(CREAM, cornerRadius=28, shadowColor="#00000066", shadowOffset=[0, 8])],
        "children": [
            title,
            close,
            balance("Fruit", "coins", FRUIT, 0),
            balance("Premium", "premiumcount", PREMIUM, 1),
            free,
            tab("Items", "ShopUI.OpenItemList", 0, "itemsTab"),
            tab("Characters", "ShopUI.OpenCharacterList", 1, "charactersTab"),
            tab("Themes", "ShopUI.OpenThemeList", 2, "themesTab"),
            tab("Accessories", "ShopUI.OpenAccessoriesList", 3, "accessoriesTab"),
            shop_list("ItemList", "ShopItemList", "items"),
            shop_list("CharacterList", "ShopCharacterList", "characters"),
            shop_list("ThemeList", "ShopThemeList", "themes"),
            shop_list("AccessoriesList", "ShopAccessoriesList", "accessories",
                      {"headerTemplate": "ShopHeader"})]}
    store = {"name": "Store", "id": "shop", "components": [
        {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.7,
         "sortOrder": 20},
        {"type": "ConsumableDatabase", "consumbales": [
            "Powerup_Magnet", "Powerup_x2", "Powerup_Invincible", "Powerup_Life"]},
        {"type": "ShopUI", "consumableDatabase": "shop", "itemList": "items",
         "characterList": "characters", "accessoriesList": "accessories", "themeList": "themes",
         "coinCounter": "coins", "premiumCounter": "premiumcount", "freeFruitButton": "freefruit"}],
        # The store covers the screen it was opened from: nothing beneath can be pressed.
        "children": [{"name": "Backdrop", "components": [stretch(), image("#0b1a2ae6")]}, panel]}
    return {"entities": [store]}


# ------------------------------------------------------------------ settings popup

def slider(name, caption, y):
    id_ = name.lower()
    return {"name": name + "Row", "components": [rect((0.5, 0), (0.5, 0), (0.5, 0), (440, 60), (0, y))],
            "children": [
                label("Caption", caption, 26, edges((0, 0), (0, 1), (0, 0), (150, 0)), font="regular"),
                {"name": name, "id": id_, "components": [
                    edges((0, 0), (1, 1), (160, 4), (0, -4)), image("#00000000"),
                    {"type": "Slider", "value": 1, "fillRect": id_ + "fill",
                     "handleRect": id_ + "handle"}],
                 "children": [
                     {"name": "Track", "components": [
                         {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [1, 0.5],
                          "sizeDelta": [0, 14], "anchoredPosition": [0, 0]},
                         image("#d8ccb4", cornerRadius=7, raycastTarget=False)]},
                     {"name": "FillArea", "components": [
                         {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [1, 0.5],
                          "sizeDelta": [-28, 14], "anchoredPosition": [0, 0]}], "children": [
                         {"name": "Fill", "id": id_ + "fill", "components": [
                             edges((0, 0), (1, 1), (-14, 0), (14, 0)),
                             image(GREEN, cornerRadius=7, raycastTarget=False)]},
                         {"name": "Handle", "id": id_ + "handle", "components": [
                             {"type": "RectTransform", "anchorMin": [1, 0.5],
                              "anchorMax": [1, 0.5], "sizeDelta": [34, 34],
                              "anchoredPosition": [0, 0]},
                             image("#ffffff", cornerRadius=17, shadowColor="#00000055",
                                   shadowOffset=[0, 2], raycastTarget=False)]}]}]}]}


def setting_popup():
    def b(name, caption, y, color, shadow, target, method, x=0, w=440):
        btn = button(name, caption, (w, 64), (x, y), color=color, shadow=shadow, font_size=28,
                     anchor=(0.5, 0))
        btn["components"][0]["pivot"] = [0.5, 0]
        btn["components"][3]["onClick"] = call(target, method)
        return btn
    def page_button(caption, page, x):
        # Opens one of the option pages the main menu's settings open too.
        btn = b(caption, caption, 324, BLUE, BLUE_SHADOW, page, "Entity.SetActive", x=x, w=214)
        btn["components"][3]["onClick"][0]["argument"] = "true"
        btn["components"][2].update({"bestFit": True, "minSize": 18, "maxSize": 28,
                                     "horizontalOverflow": "Overflow"})
        return btn
    def online_button():
        btn = b("Online", "Online: off", 398, GREEN, GREEN_SHADOW, "popup",
                "SettingPopup.ToggleOnline", x=113, w=214)
        btn["components"][2].update({"bestFit": True, "minSize": 16, "maxSize": 28})
        btn["active"] = False
        return btn
    confirm = {"name": "DeleteConfirmation", "id": "confirm", "active": False, "components": [
        stretch(), image("#0b1a2ab0"), {"type": "DataDeleteConfirmation"}], "children": [
        {"name": "Card", "components": [
            # The settings card's size: none of its buttons shows round the question.
            rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (460, 548)),
            image(CREAM, cornerRadius=28, shadowColor="#00000066", shadowOffset=[0, 8])],
         "children": [
             label("Question", "Delete all progress?", 34,
                   rect((0.5, 0), (0.5, 0), (0.5, 0), (420, 60), (0, 40)), align="MiddleCenter"),
             label("Detail", "Fruit, gems, power-ups, characters, themes and missions are reset. "
                   "High scores, your name and volumes stay.", 22,
                   rect((0.5, 0), (0.5, 0), (0.5, 0), (420, 300), (0, 110)), align="MiddleCenter",
                   font="regular", horizontalOverflow="Wrap"),
             b("Yes", "Yes", 460, RED, RED_SHADOW, "confirm", "DataDeleteConfirmation.Confirm",
               x=-110, w=190),
             b("No", "No", 460, BLUE, BLUE_SHADOW, "confirm", "DataDeleteConfirmation.Deny",
               x=110, w=190)]}]}
    card = {"name": "Card", "components": [
        # Clear of the loadout's bottom row on a desktop.
        rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (460, 548)),
        image(CREAM, cornerRadius=28, shadowColor="#00000066", shadowOffset=[0, 8])],
        "children": [
            label("Title", "Settings", 44, rect((0.5, 0), (0.5, 0), (0.5, 0), (440, 64), (0, 18)),
                  align="MiddleCenter"),
            slider("MasterSlider", "Master", 100),
            slider("MusicSlider", "Music", 170),
            slider("SFXSlider", "Effects", 240),
            # The option pages first; wiping progress is never the first thing under a thumb.
            page_button("Controls", "controls", -113),
            page_button("Accessibility", "access", 113),
            b("Delete data", "Delete data", 398, RED, RED_SHADOW, "popup", "SettingPopup.DeleteData"),
            # Shown only when the game has a world board; "Delete data" then makes room.
            online_button(),
            b("Close", "Close", 472, ORANGE, ORANGE_SHADOW, "popup", "SettingPopup.Close")]}
    return {"name": "SettingPopup", "id": "popup", "active": False, "components": [
        stretch(), image("#0b1a2ab0"),
        {"type": "SettingPopup", "mixer": "Main", "masterSlider": "masterslider",
         "musicSlider": "musicslider", "masterSFXSlider": "sfxslider",
         "confirmationPopup": "confirm"}],
        "children": [card, confirm,
                     {"template": "ControlsPanel", "id": "controls", "active": False},
                     {"template": "AccessibilityPanel", "id": "access", "active": False}]}


# ------------------------------------------------------------------ terms notice

def licence_notice():
    def b(name, y_color, shadow, method, x):
        btn = button(name, name, (190, 64), (x, -24), color=y_color, shadow=shadow, font_size=30,
                     anchor=(0.5, 1))
        btn["components"][0]["pivot"] = [0.5, 1]
        btn["components"][3]["onClick"] = call("licence", method)
        if name == "Accept":  # Enter accepts the terms, the first thing a keyboard player tries
            btn["components"][3]["autoFocus"] = True
        return btn
    terms = ("Qmx Run stores your progress, scores and settings on this device only. "
             "Play events (runs, purchases with in-game fruit) are written to a local log. "
             "Accept to play; Refuse closes the game.")
    return {"name": "LicenceNotice", "id": "licence", "components": [
        {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.7,
         "sortOrder": 50},
        {"type": "LicenceDisplayer"}],
        "children": [
            {"name": "Dim", "components": [stretch(), image("#0b1a2ad0")]},
            {"name": "Card", "components": [
                # Tall enough to hide the menu's buttons, "Quit" included.
                rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (460, 476)),
                image(CREAM, cornerRadius=28, shadowColor="#00000066", shadowOffset=[0, 8])],
             "children": [
                 label("Title", "Terms of play", 40,
                       rect((0.5, 0), (0.5, 0), (0.5, 0), (420, 60), (0, 22)), align="MiddleCenter"),
                 label("Terms", terms, 24, rect((0.5, 0), (0.5, 0), (0.5, 0), (410, 220), (0, 90)),
                       align="UpperLeft", font="regular", horizontalOverflow="Wrap"),
                 b("Accept", GREEN, GREEN_SHADOW, "LicenceDisplayer.Accepted", -105),
                 b("Refuse", RED, RED_SHADOW, "LicenceDisplayer.Refuse", 105)]}]}


def write(path, tree, note):
    with open(path, "w") as f:
        f.write("// %s Written by tools/make_store.py.\n" % note)
        json.dump(tree, f, indent=1)
        f.write("\n")


def main():
    ui = os.path.join(ROOT, "templates", "ui")
    write(os.path.join(ROOT, "scenes", "Qmx_Store.json"), store_scene(),
          "The store, loaded over the runner scene.")
    write(os.path.join(ui, "ShopRow.json"), shop_row(), "One row of a store list.")
    write(os.path.join(ui, "ShopHeader.json"), shop_header(),
          "The header row ahead of a character's accessories.")
    write(os.path.join(ui, "SettingPopup.json"), setting_popup(),
          "The loadout's settings popup (volumes, data deletion, controls, accessibility).")
    write(os.path.join(ui, "LicenceNotice.json"), licence_notice(),
          "The terms notice over the main menu.")


if __name__ == "__main__":
    main()
