#!/usr/bin/env python3
"""Checks the include graph of src/ against the layer table of docs/architecture.md.

Each row of the table names a library (or executable), the folders it owns and the libraries it links. A
source file belongs to the row owning its deepest folder; an `#include "folder/..."` is allowed when the
included folder is owned by that row or by a library it links, directly or through what those link. Any
other include is an edge the architecture does not allow: it is printed and the script exits 1.

  check_layers.py [--graph] [ROOT]    ROOT defaults to the repository holding this script
"""
import os
import re
import sys
from collections import Counter, defaultdict

ROW = re.compile(r"^\|\s*`([^`]+)`[^|]*\|([^|]*)\|([^|]*)\|\s*$")
TICKED = re.compile(r"`([^`]+)`")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_table(path):
    owners = defaultdict(list)  # folder -> rows owning it
    links = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = ROW.match(line)
            if not m:
                continue
            name = m.group(1)
            folders = [t for t in TICKED.findall(m.group(2)) if t.startswith("src/")]
            if not folders:
                continue
            links[name] = [t for t in TICKED.findall(m.group(3)) if t in links or t.startswith("tileduel")]
            for folder in folders:
                owners[folder[len("src/"):]].append(name)
    return owners, links


def closure(name, links, seen=None):
    seen = set() if seen is None else seen
    if name in seen:
        return seen
    seen.add(name)
    for other in links.get(name, []):
        closure(other, links, seen)
    return seen


def folder_of(path, owners):
    """The deepest table folder that holds path (a path relative to src/), or None."""
    parts = path.split("/")[:-1]
    while parts:
        candidate = "/".join(parts)
        if candidate in owners:
            return candidate
        parts.pop()
    return None


def main(argv):
    show_graph = "--graph" in argv
    args = [a for a in argv if a != "--graph"]
    root = args[0] if args else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    owners, links = read_table(os.path.join(root, "docs", "architecture.md"))
    if not owners:
        print("check_layers: no layer table found in docs/architecture.md", file=sys.stderr)
        return 2
    reach = {name: closure(name, links) for name in links}
    graph = defaultdict(Counter)
    bad = []
    src = os.path.join(root, "src")
    for dirpath, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            rel = os.path.relpath(os.path.join(dirpath, name), src)
            home = folder_of(rel, owners)
            if home is None:
                bad.append(f"src/{rel}: its folder is in no row of the layer table")
                continue
            with open(os.path.join(src, rel), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m or "/" not in m.group(1):
                        continue
                    target = folder_of(m.group(1), owners)
                    if target is None or target == home:
                        continue
                    graph[home][target] += 1
                    # Allowed when every row owning this file's folder may reach a row owning the target.
                    if not all(any(t in reach[o] for t in owners[target]) for o in owners[home]):
                        bad.append(f"src/{rel}:{number}: {home} -> {target} ({m.group(1)})")
    if show_graph:
        for home in sorted(graph):
            edges = ", ".join(f"{t} ({n})" for t, n in sorted(graph[home].items()))
            print(f"{home} -> {edges}")
    for line in bad:
        print(f"check_layers: {line}", file=sys.stderr)
    if bad:
        print(f"check_layers: {len(bad)} include(s) against the layer table of docs/architecture.md", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
