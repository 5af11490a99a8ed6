#!/usr/bin/env python3
"""Checks a built-in player's run against what it stored.

    build/tileduel --headless --autoplay --levels 120 --ads ready --seed 5 --data-dir D > lines.jsonl
    scripts/check_autoplay_progress.py lines.jsonl D/prefs.sqlite

Replays the tournament rules on the levels the lines report (a draw when a regular level is laid out
with no tournament running, its stage's level passed or the last one won; a stage on each tournament
win) and compares the stored stage, next match level, championships, next level, coins and rank with
the replay and the last line. Every level must have ended (no "Stalled" line), every regular win must
have climbed the rank by 8 to 16 times its table size (or to the top), and tournament levels must leave
the rank alone. Exit status 0 when everything matches, 1 otherwise.
"""
import json
import sqlite3
import sys

DRIFT = range(500, 1000)


def stored(db_path):
    con = sqlite3.connect(f"file:{db_path}?mode=ro", uri=True)
    values = dict(con.execute("SELECT key, value FROM prefs"))
    con.close()
    return values


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    lines = [json.loads(text) for text in open(sys.argv[1]) if text.startswith("{")]
    # The catalog's defaults of the keys read here: a key never written reads as its default.
    defaults = {"NextLevel": 1, "PlayerMatchStatus": -1, "NextMatchDay": -1, "ChampionCount": 0,
                "Currency": 250, "Rank": 15000}
    prefs = {**{"GameDataManager." + k: v for k, v in defaults.items()}, **stored(sys.argv[2])}
    key = lambda name: "GameDataManager." + name
    problems = []

    status, day, champions = -1, -1, 0

    def lay(level):
        nonlocal status, day
        if status in (-1, 3) or day < level:
            status, day = 0, level // 10 * 10 + 10

    previous_rank = 15000
    for line in lines:
        if line["mode"] != "default":
            continue
        level, result = line["level"], line["result"]
        if result == "Stalled":
            problems.append(f"level {level} stalled")
        lay(level)
        tournament = level % 10 == 0
        if result == "Win" and tournament:
            status += 1
            if status > 2:
                champions += 1
            day = level // 10 * 10 + 10
        if tournament and line.get("stage") != status:
            problems.append(f"level {level}: stage {line.get('stage')} stored, {status} by the rules")
        rank, mark = line["rank"], int(line["table"].split("x")[0]) * int(line["table"].split("x")[1])
        climb = previous_rank - rank
        if tournament:
            ok = climb == 0
        elif result == "Win":
            ok = rank == 1 or any(8 * mark - d <= climb < 16 * mark - d for d in (0, *DRIFT))
        else:
            ok = climb == 0 or -climb in DRIFT
        if not ok:
            problems.append(f"level {level} ({result}, {mark} tiles): rank {previous_rank} -> {rank}")
        previous_rank = rank

    last = lines[-1]
    next_level = prefs[key("NextLevel")]
    # The player stops as the next level is laid out: its tournament check has run.
    lay(next_level)
    expected = {
        "PlayerMatchStatus": status,
        "NextMatchDay": day,
        "ChampionCount": champions,
        "Currency": last["coins"],
    }
    for name, want in expected.items():
        got = prefs.get(key(name))
        if got != want:
            problems.append(f"{name}: stored {got}, expected {want}")
    rank = prefs[key("Rank")]
    if rank != last["rank"] and rank - last["rank"] not in DRIFT:
        problems.append(f"Rank: stored {rank}, last line {last['rank']}")
    if last["result"] == "Win" and last["mode"] == "default" and next_level != last["level"] + 1:
        problems.append(f"NextLevel: stored {next_level} after winning level {last['level']}")

    wins = sum(1 for line in lines if line["result"] == "Win")
    tournaments = sum(1 for line in lines if line["mode"] == "default" and line["level"] % 10 == 0)
    print(f"{len(lines)} levels, {wins} won, {tournaments} tournament levels, {champions} championships, "
          f"stage {status} next at level {day}, rank {rank}, coins {prefs.get(key('Currency'))}")
    for problem in problems:
        print("MISMATCH:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
