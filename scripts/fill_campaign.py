#!/usr/bin/env python3
"""Full-disk campaign: plays the headless built-in player on an 8 MB tmpfs that a filler takes over at a
random moment of the run, again and again. After every run it checks that

  * a run that could not save ends with status 1 and the line "tileduel: progress not saved: ...",
    and told of the first failed save with one "could not save" line, never one per value,
  * a run that ends with status 0 lost nothing: the stored next regular level is past every win the
    run reported,
  * the store still passes PRAGMA integrity_check once there is room again.

Needs root (it mounts a tmpfs). Usage: fill_campaign.py --binary build/tileduel [--runs 100] [--seed 1]
Prints one summary line; exit status 0 when every run passed, 1 otherwise.
"""
import argparse
import json
import os
import random
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time


def fill(path, after, stop):
    time.sleep(after)
    block = b"x" * 4096
    try:
        with open(path, "wb", buffering=0) as out:
            while not stop.is_set():
                out.write(block)
    except OSError:
        pass  # the disk is full


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--runs", type=int, default=100)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--levels", type=int, default=4)
    parser.add_argument("--max-delay", type=float, default=1.0, help="latest fill, in seconds after the start")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    root = tempfile.mkdtemp(prefix="tileduel-fill-")
    disk = os.path.join(root, "disk")
    os.makedirs(disk)
    failures, unsaved, clean = [], 0, 0
    try:
        for run in range(args.runs):
            subprocess.run(["mount", "-t", "tmpfs", "-o", "size=8m", "tmpfs", disk], check=True)
            try:
                data = os.path.join(disk, "data")
                stop = threading.Event()
                filler = threading.Thread(target=fill, args=(os.path.join(disk, "filler"),
                                                             rng.uniform(0.0, args.max_delay), stop))
                filler.start()
                result = subprocess.run([args.binary, "--headless", "--autoplay", "--levels", str(args.levels),
                                         "--seed", str(run + 1), "--data-dir", data],
                                        capture_output=True, text=True, timeout=120)
                stop.set()
                filler.join()
                wins = [json.loads(line).get("level", 0) for line in result.stdout.splitlines()
                        if line.startswith("{") and json.loads(line).get("result") == "Win"
                        and json.loads(line).get("mode") == "default"]
                told = result.stderr.count("preferences: could not save")
                not_saved = result.stderr.count("tileduel: progress not saved:")
                os.remove(os.path.join(disk, "filler"))
                prefs = os.path.join(data, "prefs.sqlite")
                stored = None
                if os.path.exists(prefs):
                    con = sqlite3.connect(prefs)
                    try:
                        if con.execute("PRAGMA integrity_check").fetchone()[0] != "ok":
                            failures.append(f"run {run}: integrity check failed")
                        if con.execute("SELECT 1 FROM sqlite_master WHERE name = 'prefs'").fetchone():
                            row = con.execute("SELECT value FROM prefs WHERE key = 'GameDataManager.NextLevel'").fetchone()
                            stored = row[0] if row else None
                    except sqlite3.DatabaseError as error:
                        failures.append(f"run {run}: {error}")
                    finally:
                        con.close()
                if result.returncode == 0:
                    clean += 1
                    if told or not_saved:
                        failures.append(f"run {run}: exit 0 after a failed save")
                    if wins and (stored is None or stored <= max(wins)):
                        failures.append(f"run {run}: exit 0 but the store says next level {stored} after wins {wins}")
                elif result.returncode == 1:
                    unsaved += 1
                    refused = "tileduel: cannot open preferences store" in result.stderr
                    if not refused and (not_saved != 1 or told != 1):
                        failures.append(f"run {run}: exit 1 with {told} failure lines and {not_saved} exit lines")
                else:
                    failures.append(f"run {run}: exit {result.returncode}: {result.stderr[-300:]}")
            finally:
                subprocess.run(["umount", disk], check=False)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    print(f"fill campaign: {args.runs} runs, {clean} saved everything (exit 0), {unsaved} told what was not "
          f"saved (exit 1), {len(failures)} failures")
    for failure in failures[:20]:
        print("  " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
