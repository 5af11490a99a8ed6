#!/usr/bin/env python3
"""The advert pace of a run: interstitials and store offers per stretch of session time, against the caps.

    scripts/advert_pace.py DATA_DIR [--minutes 10] [--interval 180]
    scripts/advert_pace.py --binary build/tileduel [--mode mixed] [--play-minutes 60]

The second form first plays that long headless with the built-in player (seed 1) in a fresh folder.

Reads DATA_DIR/tileduel.log (the local provider's "interstitial at X on screen (session N s)" lines and its
capped requests, the HUD's "store offer shown (..., clock T s)" lines) and DATA_DIR/analytics.jsonl (level
starts). Store offers are placed by the game clock from the first level's start (or --clock-start).
Prints one row per stretch and the largest counts; exits 1 when a stretch breaks a cap (more interstitials
than one per 3 minutes allows, two interstitials closer than 180 s, more than one store offer).
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

SHOWN = re.compile(r"interstitial at (\w+) on screen \(session (\d+) s\)")
CAPPED = re.compile(r"interstitial at (\w+) not shown: frequency cap")
OFFER = re.compile(r"store offer shown \(next level (\d+), clock (\d+) s\)")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("data_dir", nargs="?")
    parser.add_argument("--binary")
    parser.add_argument("--mode", default="default")
    parser.add_argument("--play-minutes", type=float, default=60.0)
    parser.add_argument("--minutes", type=float, default=10.0)
    parser.add_argument("--interval", type=float, default=180.0, help="the seconds of play between two interstitials")
    args = parser.parse_args()
    if args.binary:
        with tempfile.TemporaryDirectory(prefix="tileduel-pace-") as folder:
            frames = int(args.play_minutes * 60 * 60)
            run = subprocess.run([args.binary, "--headless", "--autoplay", "--mode", args.mode, "--seed", "1",
                                  "--frames", str(frames), "--data-dir", folder],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, check=False)
            if run.returncode != 0:
                print(run.stderr, file=sys.stderr)
                return 1
            args.data_dir = folder
            return report(args)
    if not args.data_dir:
        parser.error("a DATA_DIR or --binary")
    return report(args)


def report(args):

    shown, capped, offers = [], 0, []
    with open(os.path.join(args.data_dir, "tileduel.log"), encoding="utf-8", errors="replace") as f:
        for line in f:
            if m := SHOWN.search(line):
                shown.append((int(m.group(2)), m.group(1)))
            elif CAPPED.search(line):
                capped += 1
            elif m := OFFER.search(line):
                offers.append((int(m.group(2)), int(m.group(1))))
    starts = []
    with open(os.path.join(args.data_dir, "analytics.jsonl"), encoding="utf-8") as f:
        for line in f:
            try:
                record = json.loads(line)
            except ValueError:
                continue
            if record.get("type") == "missionStarted":
                starts.append(record["ts"] // 1000)
    if not starts:
        print("no level started", file=sys.stderr)
        return 1
    origin = starts[0]
    end = max([t - origin for t in starts] + [s for s, _ in shown] + [t - origin for t, _ in offers] + [1])
    stretch = args.minutes * 60.0
    rows = int(end // stretch) + 1
    print(f"{'minutes':>9} {'levels':>6} {'interstitials':>13} {'offers':>6}")
    problems = []
    for i in range(rows):
        lo, hi = i * stretch, (i + 1) * stretch
        n_shown = sum(1 for s, _ in shown if lo <= s < hi)
        n_offers = sum(1 for t, _ in offers if lo <= t - origin < hi)
        n_levels = sum(1 for t in starts if lo <= t - origin < hi)
        print(f"{int(lo / 60):>3}-{int(hi / 60):<5} {n_levels:>6} {n_shown:>13} {n_offers:>6}")
        if n_shown > int(stretch // args.interval) + 1:
            problems.append(f"{n_shown} interstitials in minutes {int(lo / 60)}-{int(hi / 60)}")
    gaps = [b[0] - a[0] for a, b in zip(shown, shown[1:])]
    print(f"interstitials {len(shown)} ({', '.join(sorted({loc for _, loc in shown})) or 'none'}), "
          f"requests refused by the pace {capped}, shortest gap {min(gaps) if gaps else '-'} s; "
          f"store offers {len(offers)} (next levels {[level for _, level in offers]}); levels started {len(starts)}")
    # Session seconds include the adverts themselves, so a gap of play can read a few seconds longer, never shorter.
    if gaps and min(gaps) < args.interval:
        problems.append(f"two interstitials {min(gaps)} s apart")
    # Session seconds and the game clock both start with the run; a level's start is its mission's.
    level_starts = [t - origin for t in starts]
    if shown and len(level_starts) >= 3 and shown[0][0] < level_starts[2]:
        problems.append(f"an interstitial at {shown[0][0]} s, in the run's first two levels")
    for lo, hi in zip(level_starts, level_starts[1:] + [float("inf")]):
        column = sum(1 for s, loc in shown if loc == "CompletedColumn" and lo <= s < hi)
        if column > 1:
            problems.append(f"{column} completed-column interstitials in the level started at {lo} s")
    if len(offers) > 1:
        problems.append(f"{len(offers)} store offers in one run")
    for problem in problems:
        print("over the cap: " + problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
