#!/usr/bin/env python3
"""The store, the settings popup and the terms notice, played by script, headless, from the
loadout. A purchase debits fruit and premium, is in `qmx profile show` and reports
"currency_spent" soft then hard; a power-up without a premium price reports only fruit.
"Free fruit" pays 100 for a watched advert only. A character bought is chosen on the loadout at
once and runs next. The
music slider at 0.5 stores -40 dB. "Delete data" then "No" changes nothing; then "Yes" keeps
high scores, name, terms flag and volumes and resets the rest. A fresh data folder shows the
terms: "Refuse" quits with status 0, "Accept" hides them for good. The store opened from the
results closes back onto them."""
import json
import os
import subprocess
import sys
import tempfile

from savefile import encode_save

QMX = sys.argv[1]
FAILURES = []


def check(ok, message):
    if not ok:
        FAILURES.append(message)
        print("FAIL:", message)


def run(data, script, scene="Qmx_Runner", frames=1800, extra=()):
    path = os.path.join(data, "script.txt")
    with open(path, "w") as f:
        f.write(script)
    report = os.path.join(data, "report.json")
    if os.path.exists(report):
        os.remove(report)
    p = subprocess.run([QMX, "--headless", "--frames", str(frames), "--data-dir", data,
                        "--scene", scene, "--input", path, "--report", report, *extra],
                       capture_output=True, text=True, timeout=300)
    rep = json.load(open(report)) if os.path.exists(report) else {}
    return p, rep


def profile(data):
    show = subprocess.run([QMX, "profile", "show", "--data-dir", data], capture_output=True,
                          text=True, timeout=60)
    return json.loads(show.stdout) if show.returncode == 0 else {}


# The store's events as the catalogue has them: keys in sending order, with their kinds.
STORE_EVENTS = {
    "currency_spent": [("item_name", str), ("amount", int), ("type", str), ("new_balance", int)],
    "store_opened": [("type", str)],
}


def events(data, name):
    path = os.path.join(data, "analytics.jsonl")
    lines = ([dict(json.loads(l, object_pairs_hook=list)) for l in open(path) if l.strip()]
             if os.path.exists(path) else [])
    out = []
    for e in lines:
        if e["event"] != name:
            continue
        params = e.get("params", [])
        got = [(k, type(v)) for k, v in params]
        check(got == STORE_EVENTS[name], f"{name}: keys and kinds {got}")
        out.append(dict(params))
    return out


def stock(p, kind):
    return sum(c["count"] for c in p.get("consumables", []) if c["type"] == kind)


EXTRALIFE, COIN_MAG = 4, 1

with tempfile.TemporaryDirectory() as data:
    p, _ = run(data, "@3 quit\n")  # the game writes a new profile; we give it fruit
    seed = profile(data)
    check(bool(seed), "no profile after the first start")
    seed.update({"coins": 1500, "premium": 5, "licenceAccepted": True, "previousName": "Ann",
                 "highscores": [{"name": "Ann", "score": 4321}]})
    with open(os.path.join(data, "save.bin"), "wb") as f:
        f.write(encode_save(seed))

    buy = ("@5 wait-state Loadout\n+5 press Store\n"
           "+5 press Buy in Life\n+5 press Buy in Magnet\n+5 press Close\n"
           "+5 wait-state Loadout\n+5 quit\n")
    p, rep = run(data, buy)
    check(p.returncode == 0, f"store run: exit status {p.returncode}\n{p.stderr[-1500:]}")
    check(rep.get("topState") == "Loadout", f"the loadout is on top after the store: {rep.get('topState')}")
    after = profile(data)
    check((after.get("coins"), after.get("premium")) == (500, 0),
          f"balances after Life (750 + 5) and Magnet (250): {after.get('coins')}, {after.get('premium')}")
    check(stock(after, EXTRALIFE) == 1 and stock(after, COIN_MAG) == 1,
          f"bought power-ups in stock: {after.get('consumables')}")
    spent = events(data, "currency_spent")
    want = [{"item_name": "Life", "amount": 750, "type": "soft", "new_balance": 750},
            {"item_name": "Life", "amount": 5, "type": "hard", "new_balance": 0},
            {"item_name": "Magnet", "amount": 250, "type": "soft", "new_balance": 500}]
    check(spent == want, f"currency_spent events: {spent}")
    check(events(data, "store_opened") == [{"type": "soft"}], "store_opened sent once, soft")

    # A character bought in the store can be chosen on the loadout at once and runs next.
    seed = profile(data)
    seed.update({"coins": 2600})
    with open(os.path.join(data, "save.bin"), "wb") as f:
        f.write(encode_save(seed))
    character = ("@5 wait-state Loadout\n+5 press Store\n+5 press Characters\n"
                 "+5 press Buy in Trixie\n+5 press Close\n+5 wait-state Loadout\n"
                 "+5 press CharacterNext\n+30 press Run!\n+0 wait-state Game\n+30 quit\n")
    p, rep = run(data, character)
    check(p.returncode == 0, f"character run: exit status {p.returncode}\n{p.stderr[-1500:]}")
    bought = profile(data)
    check(bought.get("characters") == ["Redmond", "Trixie"] and bought.get("coins") == 100,
          f"Trixie bought for 2500: {bought.get('characters')}, {bought.get('coins')}")
    path = os.path.join(data, "analytics.jsonl")
    starts = [json.loads(l) for l in open(path) if '"game_start"' in l and '"params"' in l]
    check(bool(starts) and starts[-1]["params"].get("character") == "Trixie",
          f"the next run is Trixie's: {starts[-1:] if starts else 'no game_start'}")

    # "Free fruit": a watched advert pays 100 and saves; with no advert ready the button
    # cannot be pressed.
    free = ("@5 wait-state Loadout\n+5 press Store\n+5 press? Free fruit\n+10 press Close\n"
            "+5 wait-state Loadout\n+5 quit\n")
    for mode, gain in (("finished", 100), ("skipped", 0), ("unavailable", 0)):
        coins = profile(data).get("coins")
        p, _ = run(data, free, extra=("--ads", mode))
        check(p.returncode == 0, f"free fruit ({mode}): exit status {p.returncode}\n{p.stderr[-1500:]}")
        check(profile(data).get("coins") == coins + gain,
              f"free fruit ({mode}): {coins} -> {profile(data).get('coins')}, expected +{gain}")
        check((mode == "unavailable") == ('no control "Free fruit" within 2 s' in p.stderr),
              f"free fruit ({mode}): the button is pressable only when an advert is ready")

    settings = ("@5 wait-state Loadout\n+5 press Settings\n+5 set MusicSlider 0.5\n"
                "+5 press Close\n+5 quit\n")
    p, rep = run(data, settings)
    check(p.returncode == 0, f"settings run: exit status {p.returncode}\n{p.stderr[-1500:]}")
    check(profile(data).get("musicVolume") == -40.0,
          f"music slider at 0.5 stores -40 dB: {profile(data).get('musicVolume')}")

    before = profile(data)
    p, _ = run(data, "@5 wait-state Loadout\n+5 press Settings\n+5 press Delete data\n"
                     "+5 press No\n+5 press Close\n+5 quit\n")
    check(p.returncode == 0, f"delete-no run: exit status {p.returncode}\n{p.stderr[-1500:]}")
    check(profile(data) == before, "\"No\" changed the profile")

    # Trixie is chosen on the loadout before the deletion, which takes her away.
    p, rep = run(data, "@5 wait-state Loadout\n+5 press CharacterNext\n+5 press Settings\n+5 press Delete data\n"
                       "+5 press Yes\n+5 press Close\n+5 quit\n")
    check(p.returncode == 0, f"delete-yes run: exit status {p.returncode}\n{p.stderr[-1500:]}")
    texts = [d["shown"] for d in rep.get("ui", {}).get("drawn", []) if d["text"] and d["alpha"] > 0.02]
    check("Redmond" in texts and "Trixie" not in texts,
          f"the loadout refreshed onto the new profile's character: {texts}")
    new = profile(data)
    check((new.get("coins"), new.get("premium"), new.get("consumables")) == (0, 0, []),
          f"currencies and stock reset: {new.get('coins')}, {new.get('premium')}, {new.get('consumables')}")
    check(new.get("characters") == ["Redmond"] and new.get("themes") == ["Day"],
          f"ownership reset: {new.get('characters')}, {new.get('themes')}")
    check(new.get("highscores") == [{"name": "Ann", "score": 4321}], f"high scores kept: {new.get('highscores')}")
    check(new.get("previousName") == "Ann", "name kept")
    check(new.get("licenceAccepted") is True, "terms flag kept")
    check(new.get("musicVolume") == -40.0, f"volumes kept: {new.get('musicVolume')}")

# From the results: the store opens over them, a purchase counts, and closing it leaves the
# results on top as they were (the loadout is not refreshed into view).
with tempfile.TemporaryDirectory() as data:
    run(data, "@3 quit\n")
    seed = profile(data)
    seed.update({"coins": 1000, "licenceAccepted": True, "ftueLevel": 2})
    with open(os.path.join(data, "save.bin"), "wb") as f:
        f.write(encode_save(seed))
    p, rep = run(data, "@5 wait-state Loadout\n+5 press Run!\n+0 wait-state GameOver 120\n"
                       "+10 press Store\n+5 press Buy in Magnet\n+5 press Close\n+10 quit\n",
                 frames=6000, extra=("--track-seed", "7", "--ads", "unavailable"))
    check(p.returncode == 0, f"store from the results: exit status {p.returncode}\n{p.stderr[-1500:]}")
    check(rep.get("topState") == "GameOver", f"the results stay on top: {rep.get('topState')}")
    texts = [d["shown"] for d in rep.get("ui", {}).get("drawn", []) if d["text"] and d["alpha"] > 0.02]
    check("Run again" in texts and "Buy" not in texts and "Run!" not in texts,
          f"the results show again, the store gone, the loadout not drawn: {texts}")
    after = profile(data)
    check(stock(after, COIN_MAG) == 1 and after.get("coins", 0) >= 750,
          f"the magnet bought from the results: {after.get('consumables')}, {after.get('coins')}")

with tempfile.TemporaryDirectory() as data:
    p, rep = run(data, "@5 press Refuse\n", scene="Qmx_Main", frames=600)
    check(p.returncode == 0, f"Refuse: exit status {p.returncode}")
    check(rep.get("frames", 600) < 60, f"Refuse quits at once (frame {rep.get('frames')})")
    check(profile(data).get("licenceAccepted") is False, "refusing records nothing")
    p, _ = run(data, "@5 press Accept\n+5 quit\n", scene="Qmx_Main", frames=600)
    check(p.returncode == 0 and profile(data).get("licenceAccepted") is True,
          f"Accept records the acceptance: {p.returncode}")
    p, rep = run(data, "@5 press? Accept\n+1 press Start\n+0 wait-scene Qmx_Runner 20\n+3 quit\n",
                 scene="Qmx_Main", frames=900)
    check('no control "Accept" within 2 s' in p.stderr, "the terms showed again after accepting")
    check(rep.get("scene") == "Qmx_Runner", "the menu works once the terms are accepted")

if FAILURES:
    print(f"{len(FAILURES)} failed")
    sys.exit(1)
print("store, settings and terms: all checks passed")
