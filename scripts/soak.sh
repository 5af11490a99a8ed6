#!/usr/bin/env bash
# Soak: the headless built-in player plays LEVELS levels on a fresh data directory, checking the table
# and the store after every push; it fails on any invariant break, stall, crash or non-zero exit.
# Usage: scripts/soak.sh BINARY [LEVELS=10000] [extra tileduel options, e.g. --ads ready]
set -euo pipefail
binary=${1:?usage: soak.sh BINARY [LEVELS] [options]}
levels=${2:-10000}
shift $(( $# >= 2 ? 2 : 1 ))
data=$(mktemp -d /tmp/tileduel-soak-XXXXXX)
trap 'rm -rf "$data"' EXIT
start=$(date +%s.%N)
status=0
"$binary" --soak --levels "$levels" --mode mixed --seed 1 --data-dir "$data" "$@" >"$data/levels.jsonl" \
  2>"$data/stderr.txt" || status=$?
end=$(date +%s.%N)
grep '^soak' "$data/stderr.txt" || true
lines=$(wc -l <"$data/levels.jsonl")
awk -v l="$lines" -v a="$start" -v b="$end" -v s="$status" \
  'BEGIN { printf "soak: %d level lines in %.1f s, exit status %d\n", l, b - a, s }'
if [ "$status" -ne 0 ] || [ "$lines" -ne "$levels" ]; then
  echo "soak: the last lines the game wrote to stderr:"
  tail -n 40 "$data/stderr.txt" | cut -c1-300
  exit 1
fi
