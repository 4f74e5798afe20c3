#!/usr/bin/env python3
"""The include order of the source tree holds (the game's folders and the engine's), and the
check really catches a wrong way."""
import os
import pathlib
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
CHECK = ROOT / "tools" / "check_includes.py"


def run(src):
    return subprocess.run([sys.executable, str(CHECK), str(src)], capture_output=True, text=True)


def tree(files):
    d = tempfile.mkdtemp(prefix="qmx-includes-")
    for rel, text in files.items():
        p = pathlib.Path(d, rel)
        p.parent.mkdir(parents=True, exist_ok=True)
        p.write_text(text)
    return d


ENGINE = "# engine\n\nOrder: core <- host <- input <- ui\n"


def main():
    real = run(ROOT / "src")
    assert real.returncode == 0, "the source tree:\n" + real.stdout

    cases = [
        # (files, expected exit, a fragment of the complaint)
        ({"track/A.cpp": '#include "character/B.h"\n#include "run/RunState.h"\n'}, 0, ""),
        ({"character/A.cpp": '#include "track/TrackManager.h"\n'}, 1, "from character to track"),
        ({"missions/A.h": '#include "profile/PlayerData.h"\n'}, 1, "from missions to profile"),
        ({"platform/core/A.cpp": '#include "run/RunState.h"\n'}, 1, "from platform to run"),
        ({"dash/A.cpp": '#include "flow/GameManager.h"\n'}, 1, "from dash to flow"),
        ({"flow/A.cpp": '#include "services/GameAnalytics.h"\n'}, 0, ""),
        ({"newfolder/A.cpp": "\n"}, 1, "no place in the include order"),
        # Inside the engine: the order its README writes.
        ({"platform/README.md": ENGINE, "platform/ui/A.cpp": '#include "platform/core/Time.h"\n'},
         0, ""),
        ({"platform/README.md": ENGINE, "platform/core/A.cpp": '#include "platform/ui/Text.h"\n'},
         1, "from platform/core up to platform/ui"),
        ({"platform/README.md": ENGINE,
          "platform/host/A.cpp": '#if __has_include("platform/input/Input.h")\n#endif\n'},
         1, "from platform/host up to platform/input"),
        ({"platform/README.md": ENGINE, "platform/extra/A.cpp": "\n"}, 1,
         "platform/extra: has no place in the engine's order"),
    ]
    for files, code, fragment in cases:
        r = run(tree(files))
        assert r.returncode == code, (files, r.stdout)
        assert fragment in r.stdout, (files, r.stdout)
    print("include order: 1 tree and %d cases checked" % len(cases))


if __name__ == "__main__":
    main()
