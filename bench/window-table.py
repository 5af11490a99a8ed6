#!/usr/bin/env python3
"""Prints the window's table of docs/performance.md in one run: the game against the floor program
(tileduel_floor: an empty OpenGL 3.3 window with 4x multisampling that waits for events), in several rounds
under one Xvfb server (an X11 display, where waiting for events blocks as on a desktop).

  bench/window-table.py [--build DIR] [--rounds N] [--seconds S] [--before OTHER_TILEDUEL]

Per round, each program in turn:
  still    the level 1 start screen left alone (the floor: its window), read after a warm-up: wake-ups a
           second (voluntary context switches of all its threads) and cores (CPU seconds per second)
  play     level 10 (a 7 x 3 table) played by the built-in player: cores
  first    --frames 120 --bench with an empty cache folder (XDG_CACHE_HOME) and the driver's own shader cache
           (MESA_SHADER_CACHE_DIR) in an empty folder of its own: a first start on the machine: first frame after
           process start, peak memory
  new      the same with only the sprite atlas's file removed: what a build that changed the art meets (the
           atlas is keyed by the art, the font, the layout and the drawing code's version; a new build with
           unchanged art is a warm start; the shader binaries are keyed by their sources and the driver, the
           driver's own cache by the shaders)
  warm     the same with every cache as the runs before left it
  level    level 10 played to its end by the built-in player with --bench (unpaced): the game's own CPU per
           drawn frame and the driver's part (medians), peak memory
and the size of the cache files. --before adds another tileduel binary's figures in the same rounds.
Figures are medians over the rounds (min-max in brackets); ratios and differences are to the floor: for a
start, the floor's own start run just before it (on a shared machine the load moves within a round); for the
still window, the floor's window of the same round.
"""
import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

PREFS = ("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
         "INSERT INTO prefs VALUES('GameDataManager.NextLevel', 0, {level});")
WINDOW = "540x960"


def switches(pid):
    """Voluntary context switches of every thread of `pid`, by thread id."""
    counts = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        counts[tid] = int(line.split()[1])
        except OSError:
            pass
    return counts


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def watch(command, env, warmup, seconds):
    """Starts `command`, waits `warmup` s, then measures wake-ups a second and cores over `seconds` s."""
    proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(warmup)
        s0, c0, t0 = switches(proc.pid), cpu_seconds(proc.pid), time.monotonic()
        time.sleep(seconds)
        s1, c1, t1 = switches(proc.pid), cpu_seconds(proc.pid), time.monotonic()
    finally:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    wakes = sum(s1[t] - s0[t] for t in s1 if t in s0)
    return wakes / (t1 - t0), (c1 - c0) / (t1 - t0)


def data_dir(root, level=None):
    d = tempfile.mkdtemp(dir=root)
    if level:
        subprocess.run(["sqlite3", os.path.join(d, "prefs.sqlite"), PREFS.format(level=level)], check=True)
    return d


FIGURES = re.compile(r"first frame ([0-9.]+) s \| peak rss ([0-9.]+) MB")


def start_up(command, env):
    out = subprocess.run(command, env=env, capture_output=True, text=True, timeout=120).stdout
    m = FIGURES.search(out)
    if not m:
        sys.exit(f"no figures from {' '.join(command)}:\n{out}")
    return float(m.group(1)), float(m.group(2))


BENCH = re.compile(r"game cpu ms median ([0-9.]+) p99 [0-9.]+, driver ms median ([0-9.]+) .*"
                   r"first frame [0-9.]+ s \| peak rss ([0-9.]+) MB")


def level_run(command, env):
    out = subprocess.run(command, env=env, capture_output=True, text=True, timeout=600).stdout
    m = BENCH.search(out)
    if not m:
        sys.exit(f"no figures from {' '.join(command)}:\n{out}")
    return float(m.group(1)), float(m.group(2)), float(m.group(3))


def cache_bytes(folder):
    total = 0
    for root, _, files in os.walk(folder):
        total += sum(os.path.getsize(os.path.join(root, f)) for f in files)
    return total


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build"))
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--warmup", type=float, default=5.0)
    parser.add_argument("--before", help="another tileduel binary measured in the same rounds")
    args = parser.parse_args()
    floor = os.path.join(args.build, "tileduel_floor")
    games = {"game": os.path.join(args.build, "tileduel")}
    if args.before:
        games = {"before": args.before, **games}

    root = tempfile.mkdtemp(prefix="window-table-")
    display = subprocess.Popen(["Xvfb", ":" + str(90 + os.getpid() % 100), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    env = dict(os.environ, DISPLAY=":" + str(90 + os.getpid() % 100))
    env.pop("SDL_VIDEODRIVER", None)
    rows = {}

    def note(name, who, value):
        rows.setdefault(name, {}).setdefault(who, []).append(value)

    try:
        time.sleep(1.0)
        loads = []
        for _ in range(args.rounds):
            loads.append(os.getloadavg()[0])
            wakes, cores = watch([floor, "--window", WINDOW], env, args.warmup, args.seconds)
            note("still: wake-ups a second", "floor", wakes)
            note("still: cores", "floor", cores)
            for who, binary in games.items():
                cache = tempfile.mkdtemp(dir=root)
                genv = dict(env, XDG_CACHE_HOME=cache, MESA_SHADER_CACHE_DIR=os.path.join(cache, "mesa"))
                start = [binary, "--frames", "120", "--bench", "--window", WINDOW]

                def start_beside_floor(row):
                    # The floor started just before each start, so the two meet the same load.
                    first, rss = start_up([floor, "--window", WINDOW, "--first-frame"], env)
                    note(f"{row}: first frame, s", "floor " + who, first)
                    note(f"{row}: peak memory, MB", "floor " + who, rss)
                    first, rss = start_up(start + ["--data-dir", data_dir(root)], genv)
                    note(f"{row}: first frame, s", who, first)
                    note(f"{row}: peak memory, MB", who, rss)

                start_beside_floor("first start")
                note("the game's cache files, MB", who, cache_bytes(os.path.join(cache, "tileduel")) / 1e6)
                os.remove(os.path.join(cache, "tileduel", "sprite-atlas.bin"))
                start_beside_floor("new build (atlas drawn afresh)")
                start_beside_floor("warm")
                wakes, cores = watch([binary, "--window", WINDOW, "--data-dir", data_dir(root)], genv, args.warmup, args.seconds)
                note("still: wake-ups a second", who, wakes)
                note("still: cores", who, cores)
                _, cores = watch([binary, "--window", WINDOW, "--autoplay", "--seed", "3", "--data-dir", data_dir(root, 10)],
                                 genv, args.warmup, args.seconds)
                note("play (level 10, built-in player): cores", who, cores)
                game, driver, rss = level_run([binary, "--autoplay", "--levels", "1", "--bench", "--seed", "3", "--window",
                                               WINDOW, "--data-dir", data_dir(root, 10)], genv)
                note("level 10 played: game's CPU per drawn frame, ms", who, game)
                note("level 10 played: driver's part of a drawn frame, ms", who, driver)
                note("level 10 played: peak memory, MB", who, rss)
        loads.append(os.getloadavg()[0])
    finally:
        display.terminate()
        display.wait()
        shutil.rmtree(root, ignore_errors=True)

    # The floor's runs each row's figures are paired with: its own (started just before each start), the
    # round's (the still window), or for the played level's memory the first start's.
    def floor_values(name, who):
        if name == "level 10 played: peak memory, MB":
            name = "first start: peak memory, MB"
        return rows.get(name, {}).get("floor " + who) or rows.get(name, {}).get("floor")

    def show(values, digits):
        med = statistics.median(values)
        if len(values) == 1:
            return f"{med:.{digits}f}"
        return f"{med:.{digits}f} ({min(values):.{digits}f}–{max(values):.{digits}f})"

    def digits(name):
        return 4 if "cores" in name else 1 if "wake" in name or "MB" in name else 2 if " ms" in name else 3

    def relation(name, who):
        base = floor_values(name, who)
        if not base:
            return "—"
        pairs = list(zip(rows[name][who], base))
        if "MB" in name:
            diffs = [a - b for a, b in pairs]
            med = statistics.median(diffs)
            return f"{med:+.1f}" + ("" if len(diffs) == 1 else f" ({min(diffs):+.1f} to {max(diffs):+.1f})")
        if any(b == 0 for _, b in pairs):
            return "—"
        return show([a / b for a, b in pairs], 2) + " ×"

    print(f"{args.rounds} rounds, {args.seconds:g} s a reading after {args.warmup:g} s, {WINDOW} under Xvfb; "
          f"load average {min(loads):.0f}–{max(loads):.0f} on {os.cpu_count()} cores")
    print()
    whos = list(games)
    head = "| Figure | floor | " + " | ".join(f"{w} | {w} vs floor" for w in whos) + " |"
    print(head)
    print("|" + "---|" * (2 + 2 * len(whos)))
    order = ["still: wake-ups a second", "still: cores", "play (level 10, built-in player): cores",
             "first start: first frame, s", "new build (atlas drawn afresh): first frame, s", "warm: first frame, s",
             "first start: peak memory, MB", "new build (atlas drawn afresh): peak memory, MB", "warm: peak memory, MB",
             "level 10 played: game's CPU per drawn frame, ms", "level 10 played: driver's part of a drawn frame, ms",
             "level 10 played: peak memory, MB", "the game's cache files, MB"]
    for name in order:
        floor_all = [v for w in whos for v in (floor_values(name, w) or [])]
        floor_cell = show(floor_all, digits(name)) if floor_all else "—"
        cells = []
        for w in whos:
            cells.append(show(rows[name][w], digits(name)))
            cells.append(relation(name, w))
        print(f"| {name} | {floor_cell} | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
