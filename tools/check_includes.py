#!/usr/bin/env python3
"""Checks that includes run one way only.

The engine (src/platform) includes nothing of the game. The game folders form a ladder, each
including only the engine and the folders below it:

    run <- missions <- profile <- character <- track <- flow <- ui

dash (the jump-and-duck mode) and services (analytics events) stand apart: they include only
the engine (and dash the services); every game folder may include services. board (the world
board server) stands apart too: it includes only the run record and its replay codec.

Prints one line per include that runs the wrong way and exits 1 when there is any.
"""
import pathlib
import re
import sys

LADDER = ["run", "missions", "profile", "character", "track", "flow", "ui"]
APART = {"dash": {"services"}, "services": set(), "board": {"run"}}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(path: str) -> str:
    return path.split("/", 1)[0]


def allowed(source_folder: str, target_folder: str) -> bool:
    if target_folder == source_folder or target_folder == "platform":
        return True
    if source_folder == "platform":
        return False
    if source_folder in APART:
        return target_folder in APART[source_folder]
    if target_folder == "services":
        return True
    if source_folder in LADDER and target_folder in LADDER:
        return LADDER.index(target_folder) < LADDER.index(source_folder)
    return False


def main() -> int:
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    known = set(LADDER) | set(APART) | {"platform"}
    bad = []
    for file in sorted(src.rglob("*")):
        if file.suffix not in (".h", ".cpp") or file.parent == src:
            continue  # main.cpp sits above everything
        rel = file.relative_to(src).as_posix()
        source = folder_of(rel)
        if source not in known:
            bad.append(f"{rel}: folder '{source}' has no place in the include order")
            continue
        for n, line in enumerate(file.read_text(errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = folder_of(m.group(1))
            if target not in known:
                continue  # a header of the same folder named without its folder, or a library
            if not allowed(source, target):
                bad.append(f"{rel}:{n}: includes {m.group(1)} (from {source} to {target})")
    for line in bad:
        print(line)
    if bad:
        print(f"{len(bad)} include(s) run the wrong way; see the order in tools/check_includes.py")
        return 1
    print("includes run one way")
    return 0


if __name__ == "__main__":
    sys.exit(main())
