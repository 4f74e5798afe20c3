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
- A text is drawn whole: its lines, put back together, are the whole string (no line dropped
  below its box, no word broken in two), or the text ends in "…" where it was cut on purpose.
- A text keeps a few pixels (PAD reference units) between its glyphs and the sides of the box it
  sits in (its button, its card).
- On a phone (the short side under 600 CSS px) no text is drawn under 14 CSS px.
- Two controls never overlap, whatever groups they belong to.
- A card over a lower screen hides that screen's controls or dims them: none shows at more than
  half its strength beside the card, and none peeks out from under the card's edge (dimmed or
  not, half a button beside a card reads as part of it).
Backdrops (graphics laid out against the whole screen or covering nearly all of it: the sky,
the scenery, a dimming panel) are left out, and an entity that is one is a modal layer: what it
holds is checked, but it is not compared with its siblings."""

MARGIN = 16.0
SLACK = 1.0  # pixels of rounding
PAD = 4.0  # reference units between a text and its box's sides
PHONE_PX = 14.0  # smallest text on a phone, CSS pixels
DIM = 0.5  # how much a card's dimming must take off what lies beneath it


def _overlap(a, b):
    return (a[0] < b[2] - SLACK and b[0] < a[2] - SLACK and
            a[1] < b[3] - SLACK and b[1] < a[3] - SLACK)


def _inside(inner, outer, slack=SLACK):
    return (inner[0] >= outer[0] - slack and inner[1] >= outer[1] - slack and
            inner[2] <= outer[2] + slack and inner[3] <= outer[3] + slack)


def problems(ui, where="", layered=()):
    """A list of readable problems (empty: the layout is sound). `layered`: names of controls
    drawn as layers of one (a slider's track, fill and handle): their parts may overlap each
    other, the control as a whole is checked as any other; and of layers drawn under their
    neighbours on purpose (the rings behind the hearts), which are not compared with them."""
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

    dpi = ui.get("dpi", 1.0) or 1.0
    phone = min(w, h) / dpi < 600
    for d in items:
        if not d["text"]:
            continue
        if "lines" in d and not _whole(d["shown"], d["lines"]):
            out.append(f"{where}{d['path']} draws {' / '.join(d['lines'])!r} of {d['shown']!r}")
        if phone and d.get("px", PHONE_PX * dpi) < PHONE_PX * dpi - 0.05:
            out.append(f"{where}{d['path']} {d['shown']!r} is drawn at "
                       f"{d['px'] / dpi:.1f} CSS px, under {PHONE_PX:g}")

    by_path = {}
    for d in items:
        by_path.setdefault(d["path"], []).append(d)

    # Padding: a text and the nearest image that holds it (its own entity's or an ancestor's).
    for d in items:
        if not d["text"] or d.get("clipped"):
            continue
        box = _holder(d["path"], by_path)
        if box is None:
            continue
        pad = PAD * d["scale"]
        b, r = d["bounds"], box["bounds"]
        if b[0] - r[0] < pad - SLACK or r[2] - b[2] < pad - SLACK:
            out.append(f"{where}text of {d['path']} {_fmt(b)} is closer than {pad:.0f} px to "
                       f"the sides of {box['path']} {_fmt(r)}")

    # Controls: none on another of the same layer, in any group (a card's blocking backdrop
    # starts a layer: what lies beneath it is judged by _beneath).
    layer, n = {}, 0
    for d in shown:
        if d in backdrops and d.get("blocks", True):
            n += 1
        layer[id(d)] = n
    controls = [d for d in items if d.get("control") and not d["text"]]
    for i, a in enumerate(controls):
        for b in controls[i + 1:]:
            if a["path"] != b["path"] and not _related(a["path"], b["path"]) and \
                    layer[id(a)] == layer[id(b)] and \
                    _overlap(a["bounds"], b["bounds"]):
                out.append(f"{where}control {a['path']} {_fmt(a['bounds'])} overlaps control "
                           f"{b['path']} {_fmt(b['bounds'])}")

    out += _beneath(shown, backdrops, where)

    # Cards: an image whose entity has children holds them.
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
                if {a.rsplit("/", 1)[-1], b.rsplit("/", 1)[-1]} & set(layered):
                    continue  # a layer drawn under its neighbour on purpose
                hit = next(((x, y) for x in children[a] for y in children[b]
                            if _overlap(_room(x), _room(y))), None)
                if hit:
                    out.append(f"{where}{hit[0]['path']} {_fmt(_room(hit[0]))} overlaps "
                               f"{hit[1]['path']} {_fmt(_room(hit[1]))}")
    return out


def _whole(shown, lines):
    """Whether the drawn lines are the whole string: lines break only where it had spaces
    (or line breaks), or the last one ends in an ellipsis."""
    if lines and lines[-1].endswith("\u2026"):
        return True
    return " ".join(lines).split() == shown.split()


def _holder(path, by_path):
    """The nearest image on the text's own entity or an ancestor: the box it sits in."""
    parts = path.split("/")
    for i in range(len(parts), 0, -1):
        images = [c for c in by_path.get("/".join(parts[:i]), []) if not c["text"]]
        if images:
            return images[0]
    return None


def _related(a, b):
    return a.startswith(b + "/") or b.startswith(a + "/")


def _beneath(shown, backdrops, where):
    """Controls of a lower screen beside a card: each card layer is a blocking backdrop with
    its card (a sibling or child image drawn after it); what was drawn before the backdrop and
    lies outside the layer is beneath it."""
    out = []
    order = {id(d): i for i, d in enumerate(shown)}
    first = {}
    for i, d in enumerate(shown):
        first.setdefault(d["path"], i)
    for layer in (b for b in backdrops if b.get("blocks", True)):
        root = layer["path"].rsplit("/", 1)[0] if "/" in layer["path"] else layer["path"]
        at = order[id(layer)]

        def inside(p):
            # The layer itself, or its siblings drawn after it (the card beside its dimming).
            return p == layer["path"] or p.startswith(layer["path"] + "/") or \
                (root != layer["path"] and p.startswith(root + "/") and first[p] > at)
        # (A card may cover nearly the whole screen, as the store's does.)
        cards = [d for d in shown[at + 1:] if not d["text"] and inside(d["path"]) and
                 not d.get("backdrop") and d["alpha"] > 0.9]
        if not cards:
            continue
        for d in shown[:at]:
            if not d.get("control") or d["text"] or inside(d["path"]):
                continue
            # What the backdrops drawn over it take off its strength.
            left = 1.0
            for o in shown[order[id(d)] + 1:]:
                if o in backdrops and not _related(o["path"], d["path"]):
                    left *= 1.0 - o["alpha"]
            if any(_inside(d["bounds"], o["bounds"]) for o in shown[order[id(d)] + 1:]
                   if not o["text"] and o["alpha"] > 0.9 and not _related(o["path"], d["path"])):
                continue  # hidden under a card (or anything opaque)
            under = next((c for c in cards if _overlap(c["bounds"], d["bounds"])), None)
            if under is not None:
                out.append(f"{where}{d['path']} {_fmt(d['bounds'])} of the screen beneath peeks "
                           f"out from under {under['path']} {_fmt(under['bounds'])}")
                continue
            if left > 1.0 - DIM + 1e-6:
                out.append(f"{where}{d['path']} {_fmt(d['bounds'])} of the screen beneath shows "
                           f"at {left:.0%} beside {cards[0]['path']}")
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
