#!/usr/bin/env python3
"""Compares the balance simulator with the game's own autoplay on the same levels.

Runs `tileduel --headless --autoplay --levels N --seed S` for many seeds (each in a fresh data
folder), counts every attempt at a level (a failed level is retried, with a fresh difficulty and
deal), runs `tileduel-sim` on the same levels with the careless player (the autoplay's player taps
the forced column, else a random accepting one), and prints, level by level and for groups of
levels, both win rates with their 95 % Wilson intervals, the z score of their difference and the
mean pushes of each.

usage: scripts/sim-vs-autoplay.py [--build build] [--seeds 300] [--first-seed 1] [--levels 30] [--plays 20000]
                                   [--jobs N] [--boosters]
"""
import argparse
import concurrent.futures
import csv
import json
import math
import os
import subprocess
import sys
import tempfile


def wilson(k, n, z=1.959963984540054):
    if n == 0:
        return 0.0, 1.0
    p = k / n
    d = 1 + z * z / n
    c = (p + z * z / (2 * n)) / d
    h = z * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / d
    return max(0.0, c - h), min(1.0, c + h)


def z_score(k1, n1, k2, n2):
    if n1 == 0 or n2 == 0:
        return 0.0
    p = (k1 + k2) / (n1 + n2)
    se = math.sqrt(max(p * (1 - p) * (1 / n1 + 1 / n2), 1e-12))
    return (k1 / n1 - k2 / n2) / se


def autoplay(build, levels, seed, boosters):
    with tempfile.TemporaryDirectory() as data:
        out = subprocess.run([os.path.join(build, "tileduel"), "--headless", "--autoplay", "--levels", str(levels),
                              "--seed", str(seed), "--data-dir", data] + (["--boosters"] if boosters else []),
                             capture_output=True, text=True, timeout=600)
    return [json.loads(line) for line in out.stdout.splitlines() if line.startswith("{")]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    ap.add_argument("--seeds", type=int, default=300)
    ap.add_argument("--first-seed", type=int, default=1)
    ap.add_argument("--levels", type=int, default=30)
    ap.add_argument("--plays", type=int, default=20000)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    ap.add_argument("--boosters", action="store_true",
                    help="both press boosters: the game's built-in player from its real stock and coins, the "
                         "simulator from its normal stock")
    args = ap.parse_args()

    game = {}  # level -> [wins, attempts, pushes of ended duels, other results, boosters pressed]
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        seeds = range(args.first_seed, args.first_seed + args.seeds)
        for lines in pool.map(lambda s: autoplay(args.build, args.levels, s, args.boosters), seeds):
            for line in lines:
                if line.get("mode") != "default":
                    continue
                g = game.setdefault(line["level"], [0, 0, 0, 0, 0])
                g[4] += line.get("boosters", 0)
                g[1] += 1
                if line["result"] == "Win":
                    g[0] += 1
                elif line["result"] != "Fail":
                    g[3] += 1
                g[2] += line["pushes"]

    with tempfile.NamedTemporaryFile(suffix=".csv") as table:
        subprocess.run([os.path.join(args.build, "tileduel-sim"), "--levels", "1-%d" % args.levels, "--plays",
                        str(args.plays), "--bot", "careless", "--csv", table.name]
                       + (["--boosters"] if args.boosters else []),
                       check=True,
                       capture_output=True)
        with open(table.name) as f:
            sim = {int(r["level"]): r for r in csv.DictReader(f)}

    print("level  game: tries  win%  (95% interval)  pushes | sim: win%  (95% interval)  pushes |     z")
    groups = {}
    for level in sorted(game):
        if level not in sim:
            continue
        wins, tries, pushes, other, pressed = game[level]
        s = sim[level]
        sp, sw = int(s["plays"]), int(s["wins"])
        lo, hi = wilson(wins, tries)
        z = z_score(wins, tries, sw, sp)
        print("%5d  %11d %5.1f  (%5.1f-%5.1f) %7.1f | %9.1f  (%5.1f-%5.1f) %7.1f | %5.2f%s" % (
            level, tries, 100 * wins / tries, 100 * lo, 100 * hi, pushes / tries, 100 * float(s["win_rate"]),
            100 * float(s["win_rate_lo"]), 100 * float(s["win_rate_hi"]), float(s["mean_pushes"]), z,
            "  (%d neither won nor lost)" % other if other else ""))
        kind = "tournament" if level % 10 == 0 else ("fair (difficulty 0)" if float(s["difficulty"]) == 0
                                                     else "converting")
        # The simulator's figures of a group are weighted by the game's attempts at each level, since
        # the game reaches early levels more often and retries the hard ones.
        grp = groups.setdefault(kind, [0, 0, 0, 0.0, 0.0, 0.0, 0, 0, 0.0])
        grp[0] += wins
        grp[1] += tries
        grp[2] += pushes
        grp[3] += tries * float(s["win_rate"])
        grp[4] += tries * float(s["mean_pushes"])
        grp[5] += tries * tries / sp
        grp[6] += sp
        grp[7] += pressed
        grp[8] += tries * float(s["boosters_per_play"])
    print()
    print("group (simulator weighted by the game's attempts per level)")
    print("group                 game: tries  win%   pushes | sim: plays  win%   pushes |     z | boosters a duel: "
          "game  sim")
    for kind, (w, t, p, swr, spu, var, sp, pressed, spressed) in sorted(groups.items()):
        gw, sw = w / t, swr / t
        # The game's share against the weighted simulator share, each with its own variance.
        se = math.sqrt(max(gw * (1 - gw) / t + sw * (1 - sw) * var / (t * t), 1e-12))
        print("%-20s %12d %5.1f %8.1f | %10d %5.1f %8.1f | %5.2f | %21.2f %4.2f" % (
            kind, t, 100 * gw, p / t, sp, 100 * sw, spu / t, (gw - sw) / se, pressed / t, spressed / t))
    return 0


if __name__ == "__main__":
    sys.exit(main())
