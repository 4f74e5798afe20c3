#!/usr/bin/env python3
"""Sums the benchmark runs up: the median of each figure over the runs in RUNS_DIR (one JSON
object a run: runner-*.json, dash-*.json, draw-*.json, web.json, board-*.json), printed beside its goal with the spread,
and written to RESULTS (the figures plus <name>_min, <name>_max and the goals). Exit status 1
when a figure is missing (the web ones excepted when QMX_BENCH_WEB_SKIPPED=1: run-bench found no
web build tools or Chromium); goals that are not met are printed as such, not failed on."""
import glob
import json
import os
import statistics
import sys

# name: (goal, "max" or "min" the goal bounds, unit)
GOALS = {
    "runner_frame_us_median": (20.0, "max", "us"),
    "runner_frame_us_p99": (80.0, "max", "us"),
    "runner_frame_ratio_60min_vs_1min": (1.10, "max", ""),
    "allocs_per_steady_frame": (0.0, "max", ""),
    "allocs_per_segment_spawn": (50.0, "max", ""),
    "menu_frame_us_median": (8.0, "max", "us"),
    "replay_verify_frames_per_cpu_s": (150000.0, "min", "/s"),
    "replay_verify_process_cpu_s": (None, "max", "s"),
    "dash_frame_us_median": (20.0, "max", "us"),
    "dash_frame_us_p99": (None, "max", "us"),
    "profile_save_us": (None, "max", "us"),
    "profile_load_us": (None, "max", "us"),
    "save_on_game_thread_us_max": (500.0, "max", "us"),
    "startup_to_loadout_ms": (300.0, "max", "ms"),
    "rss_growth_mb_1h": (5.0, "max", "MB"),
    "runner_draw_calls": (150.0, "max", ""),
    "texture_upload_bytes_per_frame": (0.0, "max", "B"),
    "texture_upload_bytes_per_run_frame": (None, "max", "B"),
    "web_transfer_bytes_gzip": (3 * 1048576, "max", "B"),
    "web_first_frame_ms": (None, "max", "ms"),
    "board_submit_p99_ms_sqlite": (100.0, "max", "ms"),
    "board_submit_p99_ms_postgresql": (100.0, "max", "ms"),
    "board_verified_runs_per_core_s": (5.0, "min", ""),
    "board_scaleout_4_vs_1_workers": (3.2, "min", ""),
}


def load(pattern):
    return [json.load(open(p)) for p in sorted(glob.glob(pattern))]


def main():
    runs_dir, results = sys.argv[1], sys.argv[2]
    runner = load(os.path.join(runs_dir, "runner-*.json"))
    dash = load(os.path.join(runs_dir, "dash-*.json"))
    draw = load(os.path.join(runs_dir, "draw-*.json"))
    web = load(os.path.join(runs_dir, "web.json"))
    board = load(os.path.join(runs_dir, "board-*.json"))
    menu = load(os.path.join(runs_dir, "menu-*.json"))
    verify = load(os.path.join(runs_dir, "verify-*.json"))
    series = {}

    def add(name, values):
        values = [v for v in values if v is not None]
        if values:
            series[name] = values

    for key in sorted({k for r in runner for k in r} | {k for d in dash for k in d}):
        if key in ("mode",):
            continue
        add(key, [r.get(key) for r in runner] + [d.get(key) for d in dash])
    # The steady-frame allocation goal holds for both modes: the worse of the two.
    add("allocs_per_steady_frame",
        [max(r.get("runner_allocs_per_steady_frame", 0), d.get("dash_allocs_per_steady_frame", 0))
         for r, d in zip(runner, dash)])
    add("rss_growth_mb_1h",
        [max(r.get("runner_rss_growth_mb", 0), d.get("dash_rss_growth_mb", 0))
         for r, d in zip(runner, dash)])
    for key in sorted({k for m in menu for k in m} - {"mode"}):
        if key.startswith("menu_frame") or key == "menu_allocs_per_steady_frame":
            add(key, [m.get(key) for m in menu])
    for key in sorted({k for v in verify for k in v} - {"mode"}):
        add(key, [v.get(key) for v in verify])
    for key in sorted({k for d in draw for k in d} - {"mode"}):
        add(key, [d.get(key) for d in draw])
    for w in web:
        for k, v in w.items():
            add(k, [v])
    for key in sorted({k for b in board for k in b}):
        add(key, [b.get(key) for b in board])

    out = {}
    missing = []
    for name, values in sorted(series.items()):
        out[name] = statistics.median(values)
        out[name + "_min"] = min(values)
        out[name + "_max"] = max(values)
    print(f"{'figure':36} {'median':>12} {'min..max':>24}  goal")
    web_skipped = os.environ.get("QMX_BENCH_WEB_SKIPPED") == "1"
    for name, (goal, sense, unit) in GOALS.items():
        if name not in series:
            if web_skipped and name.startswith("web_"):
                print(f"{name:36} {'(skipped: no web build or Chromium)':>12}")
                continue
            missing.append(name)
            print(f"{name:36} {'(not measured)':>12}")
            continue
        med, lo, hi = out[name], out[name + "_min"], out[name + "_max"]
        if goal is None:
            verdict = "(no goal)"
        else:
            ok = med <= goal if sense == "max" else med >= goal
            verdict = f"{'<=' if sense == 'max' else '>='} {goal:g} {unit}  {'met' if ok else 'NOT MET'}"
        print(f"{name:36} {med:12.2f} {lo:11.2f}..{hi:<11.2f}  {verdict}")
    if "board_verified_runs_per_core_s" in out:
        # A million verified ten-minute runs a day, spread evenly, and at three times that in
        # the busiest hour; verifying is all but the whole of a board's work.
        per_core = out["board_verified_runs_per_core_s"]
        mean = 1e6 / 86400
        for label, rate in (("mean", mean), ("peak x3", 3 * mean)):
            cores = rate / per_core
            print(f"board: {label} {rate:.1f} runs/s needs {cores:.0f} cores of verification "
                  f"= {cores / 16:.1f} machines of 16 cores (plus one PostgreSQL)")
        out["board_cores_for_1m_runs_a_day"] = mean / per_core
    out["goals"] = {k: g for k, (g, _, _) in GOALS.items() if g is not None}
    out["runs"] = {"runner": len(runner), "dash": len(dash), "draw": len(draw), "web": len(web),
                   "board": len(board), "menu": len(menu), "verify": len(verify)}
    os.makedirs(os.path.dirname(results), exist_ok=True)
    with open(results, "w") as f:
        json.dump(out, f, indent=2, sort_keys=True)
        f.write("\n")
    print(f"written: {results}")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
