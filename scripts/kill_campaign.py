#!/usr/bin/env python3
"""Kill campaign: starts the headless built-in player on one data directory again and again and kills
it with SIGKILL at a random moment each time. After every kill it checks that

  * the restart is never refused because of the lock (a dead process holds no lock),
  * the preferences and billing stores pass PRAGMA integrity_check and nothing was set aside,
  * every level win the player reported before the kill is in the store (the next level is past it),
  * progress never goes back (the next level never falls).

Usage: kill_campaign.py --binary build/tileduel [--kills 1000] [--seed 1] [--max-delay 0.5]
Prints one summary line; exit status 0 when every kill passed, 1 otherwise.
"""
import argparse
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time


def stored_int(db_path, key):
    con = sqlite3.connect(db_path)
    try:
        # Killed while the very first store was being made: the file exists, its table not yet.
        if not con.execute("SELECT 1 FROM sqlite_master WHERE name = 'prefs'").fetchone():
            return None
        row = con.execute("SELECT value FROM prefs WHERE key = ?", (key,)).fetchone()
        return row[0] if row else None
    finally:
        con.close()


def integrity(db_path):
    con = sqlite3.connect(db_path)
    try:
        return con.execute("PRAGMA integrity_check").fetchone()[0]
    finally:
        con.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--kills", type=int, default=1000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--max-delay", type=float, default=0.5, help="latest kill, in seconds after the start")
    parser.add_argument("--keep", action="store_true", help="keep the data directory")
    args = parser.parse_args()

    rng = random.Random(args.seed)
    data = tempfile.mkdtemp(prefix="tileduel-kills-")
    prefs = os.path.join(data, "prefs.sqlite")
    billing = os.path.join(data, "billing.sqlite")
    failures = []
    reported_next = 1  # the next level every reported win promises
    stored_next = 1  # the next level found in the store after the last kill
    wins = refused = 0
    started = time.monotonic()
    for kill in range(1, args.kills + 1):
        out_path = os.path.join(data, "campaign-stdout.txt")
        err_path = os.path.join(data, "campaign-stderr.txt")
        with open(out_path, "wb") as out, open(err_path, "wb") as err:
            proc = subprocess.Popen(
                [args.binary, "--headless", "--autoplay", "--levels", "1000000", "--seed", str(args.seed * 100000 + kill),
                 "--data-dir", data],
                stdout=out, stderr=err, stdin=subprocess.DEVNULL)
            time.sleep(rng.uniform(0.005, args.max_delay))
            proc.send_signal(signal.SIGKILL)
            proc.wait()
        with open(err_path, "rb") as err:
            errors = err.read().decode("utf-8", "replace")
        if proc.returncode != -signal.SIGKILL:
            refused += 1
            failures.append(f"kill {kill}: the game ended by itself with status {proc.returncode}: "
                            f"{errors.strip().splitlines()[-1:] }")
        # Only whole lines count: a line cut by the kill was never reported.
        with open(out_path, "rb") as out:
            text = out.read().decode("utf-8", "replace")
        for line in text.split("\n")[:-1]:
            if '"result":"Win"' in line and '"mode":"default"' in line:
                level = int(line.split('"level":', 1)[1].split(",", 1)[0])
                reported_next = max(reported_next, level + 1)
                wins += 1
        if not os.path.exists(prefs):
            continue  # killed before the store was created
        try:
            check = integrity(prefs)
            if check != "ok":
                failures.append(f"kill {kill}: prefs.sqlite integrity_check: {check}")
            if os.path.exists(billing) and integrity(billing) != "ok":
                failures.append(f"kill {kill}: billing.sqlite fails integrity_check")
            value = stored_int(prefs, "GameDataManager.NextLevel")
        except sqlite3.DatabaseError as error:
            failures.append(f"kill {kill}: cannot read the store: {error}")
            continue
        now_next = value if value is not None else 1
        if now_next < reported_next:
            failures.append(f"kill {kill}: a reported win is lost: next level {now_next}, reported {reported_next}")
        if now_next < stored_next:
            failures.append(f"kill {kill}: progress went back from {stored_next} to {now_next}")
        stored_next = max(stored_next, now_next)
        aside = [name for name in os.listdir(data) if ".corrupt-" in name]
        if aside:
            failures.append(f"kill {kill}: a store was set aside: {aside}")
            break
    seconds = time.monotonic() - started
    print(f"kill campaign: {args.kills} kills in {seconds:.0f} s, {wins} reported wins, next level {stored_next}, "
          f"{refused} restarts refused, {len(failures)} failures")
    for failure in failures[:20]:
        print("  " + failure)
    if args.keep or failures:
        print(f"  data directory kept: {data}")
    else:
        shutil.rmtree(data, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
