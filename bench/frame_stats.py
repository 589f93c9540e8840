#!/usr/bin/env python3
"""Frame rate, jitter and heap allocations from a swap log, as
bench/swap_timing_shim.cpp writes it: one line per swap with the monotonic
time in nanoseconds and the process's allocation count so far.

    frame_stats.py LOG [--skip SECONDS] [--label NAME]

The first SECONDS (default 1) are start-up and left out. Prints two lines of
key=value figures: frames, seconds, mean fps, and the frame times' mean,
standard deviation, minimum, 99th percentile and maximum in milliseconds,
with the count of frames that took more than twice the 16.7 ms budget; then
the allocations per frame of the whole process (every library included).
"""
import argparse
import statistics
import sys

BUDGET_MS = 1000.0 / 60.0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("log")
    parser.add_argument("--skip", type=float, default=1.0)
    parser.add_argument("--label", default="frames")
    args = parser.parse_args()
    with open(args.log) as log:
        rows = [[int(word) for word in line.split()] for line in log if line.strip()]
    if len(rows) < 3:
        print(f"{args.label}: too few swaps logged ({len(rows)})")
        return 1
    start = rows[0][0] + int(args.skip * 1e9)
    rows = [row for row in rows if row[0] >= start]
    times = [row[0] for row in rows]
    gaps = [(b - a) / 1e6 for a, b in zip(times, times[1:])]
    if len(gaps) < 2:
        print(f"{args.label}: too few swaps after the first {args.skip} s")
        return 1
    seconds = (times[-1] - times[0]) / 1e9
    ordered = sorted(gaps)
    p99 = ordered[min(len(ordered) - 1, int(0.99 * len(ordered)))]
    late = sum(1 for gap in gaps if gap > 2 * BUDGET_MS)
    print(
        f"{args.label}: frames={len(gaps)} seconds={seconds:.1f} "
        f"fps={len(gaps) / seconds:.2f} mean_ms={statistics.mean(gaps):.2f} "
        f"stdev_ms={statistics.stdev(gaps):.2f} min_ms={ordered[0]:.2f} "
        f"p99_ms={p99:.2f} max_ms={ordered[-1]:.2f} over_2x_budget={late}"
    )
    if all(len(row) > 1 for row in rows):
        made = [b[1] - a[1] for a, b in zip(rows, rows[1:])]
        print(
            f"{args.label}: allocations_per_frame mean={statistics.mean(made):.2f} "
            f"max={max(made)} frames_with_any={sum(1 for n in made if n > 0)} "
            f"total={sum(made)}"
        )
    return 0


if __name__ == "__main__":
    sys.exit(main())
