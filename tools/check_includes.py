#!/usr/bin/env python3
"""Checks that includes run one way only.

The engine (src/platform) includes nothing of the game. The game folders form a ladder, each
including only the engine and the folders below it:

    run <- missions <- profile <- character <- track <- flow <- ui

dash (the jump-and-duck mode) and services (analytics events) stand apart: they include only
the engine (and dash the services); every game folder may include services. board (the world
board server) stands apart too: it includes only the run record and its replay codec.

Inside the engine its folders form a ladder of their own, written in src/platform/README.md
(the line that starts "Order:"), each including only itself and the folders before it.

Prints one line per include that runs the wrong way and exits 1 when there is any.
"""
import pathlib
import re
import sys

LADDER = ["run", "missions", "profile", "character", "track", "flow", "ui"]
APART = {"dash": {"services"}, "services": set(), "board": {"run"}}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
# __has_include("...") names a header as surely as an include does.
HAS_INCLUDE = re.compile(r'__has_include\s*\(\s*"([^"]+)"')


def engine_order(src: pathlib.Path) -> list:
    """The engine's folders, lowest first, from the "Order:" line of src/platform/README.md."""
    readme = src / "platform" / "README.md"
    if not (src / "platform").is_dir():
        return []  # a tree without the engine
    if not readme.is_file():
        return None
    for line in readme.read_text().splitlines():
        m = re.match(r"^Order:\s*(.+)$", line.strip())
        if m:
            return [f.strip(" `.") for f in re.split(r"<-|,", m.group(1)) if f.strip(" `.")]
    return None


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


def engine_folder_of(path: str) -> str:
    """platform/<folder>/...: the engine folder; files right under platform/ have none."""
    parts = path.split("/")
    return parts[1] if len(parts) > 2 else ""


def main() -> int:
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    known = set(LADDER) | set(APART) | {"platform"}
    order = engine_order(src)
    bad = []
    if order is None:
        bad.append("platform/README.md: no 'Order:' line writing the order of the engine's folders")
        order = []
    engine = src / "platform"
    for folder in sorted(p.name for p in engine.iterdir() if p.is_dir()) if engine.is_dir() else []:
        if order and folder not in order:
            bad.append(f"platform/{folder}: has no place in the engine's order (src/platform/README.md)")
    for file in sorted(src.rglob("*")):
        if file.suffix not in (".h", ".cpp") or file.parent == src:
            continue  # main.cpp sits above everything
        rel = file.relative_to(src).as_posix()
        source = folder_of(rel)
        if source not in known:
            bad.append(f"{rel}: folder '{source}' has no place in the include order")
            continue
        for n, line in enumerate(file.read_text(errors="replace").splitlines(), 1):
            m = INCLUDE.match(line) or HAS_INCLUDE.search(line)
            if not m:
                continue
            target = folder_of(m.group(1))
            if target not in known:
                continue  # a header of the same folder named without its folder, or a library
            if not allowed(source, target):
                bad.append(f"{rel}:{n}: includes {m.group(1)} (from {source} to {target})")
            elif source == "platform" and target == "platform":
                a, b = engine_folder_of(rel), engine_folder_of(m.group(1))
                if a in order and b in order and order.index(b) > order.index(a):
                    bad.append(f"{rel}:{n}: includes {m.group(1)} (from platform/{a} up to "
                               f"platform/{b})")
    for line in bad:
        print(line)
    if bad:
        print(f"{len(bad)} include(s) run the wrong way; see the orders in tools/check_includes.py "
              "and src/platform/README.md")
        return 1
    print("includes run one way")
    return 0


if __name__ == "__main__":
    sys.exit(main())
