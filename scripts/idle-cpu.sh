#!/usr/bin/env bash
# CPU seconds per wall second of a running game: starts BINARY with the given arguments (and a fresh data
# directory), waits WARMUP seconds, then reads the process's user + system time over SECONDS of wall time.
# -l LEVEL starts on that regular level (the data directory's next level is set before the run).
# Usage: scripts/idle-cpu.sh [-w WARMUP] [-s SECONDS] [-l LEVEL] BINARY [ARGS...]
set -euo pipefail
warmup=4 seconds=10 level=
while getopts "w:s:l:" opt; do
  case $opt in w) warmup=$OPTARG ;; s) seconds=$OPTARG ;; l) level=$OPTARG ;; *) exit 2 ;; esac
done
shift $((OPTIND - 1))
data=$(mktemp -d)
if [ -n "$level" ]; then
  sqlite3 "$data/prefs.sqlite" "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;
    INSERT INTO prefs VALUES('GameDataManager.NextLevel', 0, $((level)));"
fi
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$data"' EXIT
"$@" --data-dir "$data" >/dev/null 2>&1 &
pid=$!
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
sleep "$warmup"
t0=$(ticks); w0=$(date +%s.%N)
sleep "$seconds"
t1=$(ticks); w1=$(date +%s.%N)
awk -v a="$t0" -v b="$t1" -v hz="$hz" -v w0="$w0" -v w1="$w1" \
  'BEGIN { printf "%.4f cores (%.2f CPU s over %.2f s)\n", (b - a) / hz / (w1 - w0), (b - a) / hz, w1 - w0 }'
