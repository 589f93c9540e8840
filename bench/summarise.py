#!/usr/bin/env python3
"""Summarises Google Benchmark JSON files from the benchmark programs.

    summarise.py RESULT.json...

For every benchmark: the time of one item (one query, one frame, one fill)
and its share of the 16.7 ms frame budget. Then each fast method beside the
straightforward one measured in the same run: the collision walk against the
scan of every triangle, and the fills against the plain scan.
"""
import json
import sys

BUDGET_SECONDS = 1.0 / 60.0
UNIT_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}

# (fast prefix, straightforward prefix): names that differ only in the prefix
# form a pair.
PAIRS = [
    ("step_walk/", "step_scan/"),
    ("path_walk/", "path_scan/"),
    ("fill_editor/", "fill_scan/"),
]


def item_seconds(run):
    if "per_item" in run:
        return run["per_item"]
    return run["real_time"] * UNIT_SECONDS[run.get("time_unit", "ns")]


def readable(seconds):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6)):
        if seconds >= scale:
            return f"{seconds / scale:.3g} {unit}"
    return f"{seconds / 1e-9:.3g} ns"


def main(paths):
    items = {}
    for path in paths:
        try:
            with open(path) as result:
                data = json.load(result)
        except (OSError, ValueError) as error:
            print(f"skipping {path}: {error}")
            continue
        # Results of a run with the renderer on one thread carry its mark.
        mark = "one_thread:" if "one_thread" in path else ""
        for run in data.get("benchmarks", []):
            if run.get("run_type") == "aggregate" or "error_occurred" in run:
                continue
            name = mark + run["name"].replace("/real_time", "")
            items[name] = item_seconds(run)
    if not items:
        print("no results")
        return 1
    width = max(len(name) for name in items)
    print(f"{'benchmark':<{width}}  {'per item':>10}  {'of 16.7 ms':>10}")
    for name, seconds in items.items():
        share = 100.0 * seconds / BUDGET_SECONDS
        print(f"{name:<{width}}  {readable(seconds):>10}  {share:>9.4f}%")
    print()
    print("same run, fast method against the straightforward one:")
    for fast, plain in PAIRS:
        for name, seconds in items.items():
            if not name.startswith(fast):
                continue
            other = plain + name[len(fast):]
            if other in items and seconds > 0:
                print(f"  {name:<{width}} {items[other] / seconds:10.1f} x as fast as {other}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
