"""Checks a screen's layout as the game reports it (`ui` in --report): every drawn graphic
with its entity path, rectangle and, for a text, its glyph bounds (window pixels, top-left).

Rules, for what a player sees:
- Nothing visible leaves the safe area, and nothing comes nearer its edges than the margin
  (16 reference units at the canvas's scale).
- Siblings never overlap: for every entity, no graphic under one child touches a graphic
  under another (a card and its own contents are parent and child, so they may). A text
  counts with its whole box: the room a number keeps as it grows.
- A text stays inside its own rectangle (a label inside its button, a number in its cell).
- Whatever lies under a card (an entity with an image) stays inside that card.
Backdrops (graphics laid out against the whole screen or covering nearly all of it: the sky,
the scenery, a dimming panel) are left out, and an entity that is one is a modal layer: what it
holds is checked, but it is not compared with its siblings."""

MARGIN = 16.0
SLACK = 1.0  # pixels of rounding


def _overlap(a, b):
    return (a[0] < b[2] - SLACK and b[0] < a[2] - SLACK and
            a[1] < b[3] - SLACK and b[1] < a[3] - SLACK)


def _inside(inner, outer, slack=SLACK):
    return (inner[0] >= outer[0] - slack and inner[1] >= outer[1] - slack and
            inner[2] <= outer[2] + slack and inner[3] <= outer[3] + slack)


def problems(ui, where="", layered=()):
    """A list of readable problems (empty: the layout is sound). `layered`: names of controls
    drawn as layers of one (a slider's track, fill and handle): their parts may overlap each
    other, the control as a whole is checked as any other."""
    w, h = ui["screen"]
    top, right, bottom, left = ui["insets"]
    out = []
    shown = [d for d in ui["drawn"] if d["alpha"] > 0.02]

    def area(r):
        return max(0.0, r[2] - r[0]) * max(0.0, r[3] - r[1])
    backdrops = [d for d in shown if d.get("backdrop") or area(d["bounds"]) >= 0.9 * w * h]
    modal = {d["path"] for d in backdrops}
    # What hangs on scenery (a backdrop that takes no pointer) is scenery too.
    scenery = {d["path"] for d in backdrops if not d.get("blocks", True)}

    def on_scenery(path):
        return any(path.startswith(p + "/") for p in scenery)
    items = [d for d in shown
             if d not in backdrops and area(d["bounds"]) > 0 and not on_scenery(d["path"])]

    for d in items:
        m = MARGIN * d["scale"]
        safe = (left + m, top + m, w - right - m, h - bottom - m)
        if not _inside(d["bounds"], safe):
            out.append(f"{where}{d['path']} {_fmt(d['bounds'])} is outside the screen's margins "
                       f"{_fmt(safe)}")
        if d["text"] and not _inside(d["bounds"], d["rect"], 2.0):
            out.append(f"{where}text of {d['path']} {_fmt(d['bounds'])} spills out of its box "
                       f"{_fmt(d['rect'])}")

    # Cards: an image whose entity has children holds them.
    by_path = {}
    for d in items:
        by_path.setdefault(d["path"], []).append(d)
    for d in items:
        parts = d["path"].split("/")
        for i in range(len(parts) - 1, 0, -1):
            ancestor = "/".join(parts[:i])
            cards = [c for c in by_path.get(ancestor, []) if not c["text"]]
            if cards:
                if not _inside(d["bounds"], cards[0]["bounds"]):
                    out.append(f"{where}{d['path']} {_fmt(d['bounds'])} sticks out of its card "
                               f"{ancestor} {_fmt(cards[0]['bounds'])}")
                break

    # Siblings: group every graphic by each of its ancestors' children.
    def in_modal(path):
        return any(path == m or path.startswith(m + "/") for m in modal)
    groups = {}
    for d in items:
        parts = d["path"].split("/")
        for i in range(1, len(parts)):
            parent, child = "/".join(parts[:i]), "/".join(parts[:i + 1])
            groups.setdefault(parent, {}).setdefault(child, []).append(d)
    for parent, children in groups.items():
        if set(parent.split("/")) & set(layered):
            continue
        names = sorted(children)
        for i, a in enumerate(names):
            for b in names[i + 1:]:
                if a in modal or b in modal:
                    continue
                hit = next(((x, y) for x in children[a] for y in children[b]
                            if _overlap(_room(x), _room(y))), None)
                if hit:
                    out.append(f"{where}{hit[0]['path']} {_fmt(_room(hit[0]))} overlaps "
                               f"{hit[1]['path']} {_fmt(_room(hit[1]))}")
    return out


def _room(d):
    # A counter's box is the room its number keeps however long it grows: two boxes that
    # touch would meet as soon as the numbers get long. A text drawn wider than its box
    # takes its glyphs' room.
    if not d["text"]:
        return d["bounds"]
    r, b = d["rect"], d["bounds"]
    return [min(r[0], b[0]), min(r[1], b[1]), max(r[2], b[2]), max(r[3], b[3])]


def _fmt(r):
    return "[%d %d %d %d]" % tuple(round(v) for v in r)
