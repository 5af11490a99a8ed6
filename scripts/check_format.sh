#!/usr/bin/env bash
# Checks that every C++ source of the project is as clang-format (the project's .clang-format, Debian's
# clang-format) writes it; prints the files that differ and exits 1 if any do. With --fix, formats them.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null 2>&1 || { echo "check_format: clang-format is not installed" >&2; exit 2; }
mapfile -t files < <(git ls-files -- '*.cpp' '*.h' 2>/dev/null || find src tests bench fuzz tools -name '*.cpp' -o -name '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
# One run over every file; clang-format names each file and line that differs.
if ! out=$(clang-format --dry-run --Werror "${files[@]}" 2>&1); then
  printf '%s\n' "$out" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u |
    sed 's/^/check_format: not as clang-format writes it: /' >&2
  echo "check_format: run scripts/check_format.sh --fix" >&2
  exit 1
fi
