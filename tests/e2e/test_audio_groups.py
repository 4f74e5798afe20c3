#!/usr/bin/env python3
"""Every sound goes through a mixer group its slider names: each AudioSource in the content
(scenes, templates, asset packs) sends its output to "Music" or "SFX" (of the "Main" mixer),
so no sound escapes the settings' sliders. (test_mixer_groups.py listens to a run.)"""
import json
import os
import re
import sys

CONTENT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
COMMENT = re.compile(r'//[^\n"]*$|/\*.*?\*/', re.S | re.M)


def sources(node, path):
    if isinstance(node, dict):
        if node.get("type") == "AudioSource":
            yield path, node
        for k, v in node.items():
            yield from sources(v, path + "/" + str(node.get("name", k)) if k == "children" else path)
    elif isinstance(node, list):
        for v in node:
            yield from sources(v, path)


failures, count = [], 0
for root, _, files in os.walk(CONTENT):
    for name in files:
        if not name.endswith(".json"):
            continue
        file = os.path.join(root, name)
        text = COMMENT.sub("", open(file, encoding="utf-8").read())
        try:
            tree = json.loads(text)
        except ValueError:
            continue  # not ours to judge here (the loaders report bad files)
        for where, src in sources(tree, os.path.relpath(file, CONTENT)):
            count += 1
            group = src.get("output")
            if group not in ("Music", "SFX", "Main/Music", "Main/SFX"):
                failures.append(f"{where}: AudioSource output {group!r}, not Music or SFX")
for f in failures:
    print("FAIL:", f)
if failures or count == 0:
    print(f"{len(failures)} of {count} audio sources outside the mixer's groups")
    sys.exit(1)
print(f"all {count} audio sources go through Music or SFX")
