#!/usr/bin/env python3
"""The colour-vision check (tools/colour_vision.py) passes for the shipped hazards and fruit of
both themes, and catches a palette that a red-green deficient player could not sort: an apple
coloured like a brown barrier."""
import importlib.util
import json
import os
import shutil
import sys
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
CONTENT = os.path.join(ROOT, "content")
loader_info = importlib.util.spec_from_file_location("colour_vision",
                                              os.path.join(ROOT, "tools", "colour_vision.py"))
cv = importlib.util.module_from_spec(loader_info)
loader_info.loader.exec_module(cv)


def main():
    hazards, fruit, worst, failures = cv.check(CONTENT)
    assert len(hazards) >= 7 and len(fruit) >= 3, (hazards, fruit)
    themes = {theme for theme, _ in worst}
    assert themes >= {"Day", "Dusk"}, themes
    kinds = {kind for _, kind in worst}
    assert kinds == {"normal", "protanopia", "deuteranopia", "tritanopia"}, kinds
    assert not failures, "\n".join(failures)

    # A copy of the content with the apple painted the low barrier's brown fails, by name.
    with tempfile.TemporaryDirectory() as d:
        copy = os.path.join(d, "content")
        for part in [("templates", "track"), ("AssetBundles", "Linux", "themes")]:
            shutil.copytree(os.path.join(CONTENT, *part), os.path.join(copy, *part))
        apple = os.path.join(copy, "templates", "track", "pickups", "Fruit_Apple.json")
        data = cv.load(apple)
        barrier = cv.main_colour(cv.load(os.path.join(copy, "templates", "track", "obstacles",
                                                      "Obstacle_LowBarrier.json")))
        for child in data["children"]:
            for c in child.get("components", []):
                if c.get("type") == "MeshRenderer" and child["name"] == "Apple":
                    c["material"] = {"color": barrier[0]}
        with open(apple, "w") as f:
            json.dump(data, f)
        _, _, _, failures = cv.check(copy)
        assert any("Obstacle_LowBarrier and Fruit_Apple" in f for f in failures), failures


if __name__ == "__main__":
    main()
    print("colour vision: ok")
