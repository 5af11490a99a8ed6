#!/usr/bin/env python3
"""Checks the keys and skins a built-in player's run stored against the levels it played.

    build/tileduel --headless --autoplay --levels 120 --ads ready --seed 5 --data-dir D > lines.jsonl
    scripts/check_autoplay_keys_and_skins.py lines.jsonl D/prefs.sqlite [--ads-ready]

Keys: a won regular level keeps the keys held plus the one it collected ("key": true); three or more
open the chest and leave none; a lost level keeps the stored count. Skins: every regular win moves the
skin in progress on; a player who watches adverts claims it at once (it is unlocked and owned), one who
does not has it unlocked at the fourth win and never owns it. Each line's "keys", "skins_unlocked" and
"skins_owned" must match the replay, and so must the store at the end. Exit status 0 when everything
matches, 1 otherwise.
"""
import json
import sqlite3
import sys

CHAIN = ["6", "7", "9", "11", "12", "13", "14", "16", "17", "19", "20", "23", "24"]
UNLOCKED_AT_START = 11
OWNED_AT_START = 2


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    ads_ready = "--ads-ready" in sys.argv[1:]
    if len(args) != 2:
        print(__doc__)
        return 2
    lines = [json.loads(text) for text in open(args[0]) if text.startswith("{")]
    con = sqlite3.connect(f"file:{args[1]}?mode=ro", uri=True)
    prefs = dict(con.execute("SELECT key, value FROM prefs"))
    con.close()
    problems = []

    keys, chests = 0, 0
    chain, progress = list(CHAIN), 0
    unlocked, owned = UNLOCKED_AT_START, OWNED_AT_START
    for n, line in enumerate(lines, 1):
        where = f"line {n} (level {line.get('level', '-')}, {line['result']})"
        if line["result"] == "Stalled":
            problems.append(f"{where}: stalled")
        level, won = line.get("level", 0), line["result"] == "Win"
        lays_key = line["mode"] == "default" and level > 2 and level % 2 == 1 and level % 10 != 0
        if ("key" in line) != lays_key:
            problems.append(f"{where}: a key {'was' if 'key' in line else 'was not'} laid")
        if won and line["mode"] == "default":
            held = keys + (1 if line.get("key") else 0)
            if held >= 3:
                chests += 1
                held = 0
            keys = held
            if chain:
                progress += 1
                if ads_ready:
                    chain.pop(0)
                    unlocked += 1
                    owned += 1
                    progress = 0
                elif progress >= 4:
                    chain.pop(0)
                    unlocked += 1
                    progress = 0
        for name, expected in (("keys", keys), ("skins_unlocked", unlocked), ("skins_owned", owned)):
            if line.get(name) != expected:
                problems.append(f"{where}: {name} {line.get(name)}, the replay says {expected}")

    stored_keys = prefs.get("GameDataManager.KeyCount", 0)
    if stored_keys != keys:
        problems.append(f"stored KeyCount {stored_keys}, the replay says {keys}")
    stored_unlocking = prefs.get("GameDataManager.UnlockingSkin", "")
    expected_unlocking = chain[0] if chain else ""
    if chain and stored_unlocking != expected_unlocking:
        problems.append(f"stored UnlockingSkin {stored_unlocking!r}, the replay says {expected_unlocking!r}")
    stored_progress = prefs.get("GameDataManager.UnlockingSkinFinishLevels", -1)
    if stored_progress != (progress if chain else -1):
        problems.append(f"stored UnlockingSkinFinishLevels {stored_progress}, the replay says {progress if chain else -1}")
    for skin in CHAIN:
        unlocked_flag = prefs.get("GameDataManager.UnlockSkinPre-" + skin, 0) == 1
        if unlocked_flag != (skin not in chain):
            problems.append(f"skin {skin}: stored unlocked {unlocked_flag}")

    print(f"{len(lines)} lines, {chests} chests, {keys} keys held, {unlocked} skins unlocked, {owned} owned")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
