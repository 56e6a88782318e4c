#!/usr/bin/env python3
"""Prints which folders of platform/src include which others, and the cycles among them.

Every `#include "folder/..."` in a file under platform/src/<folder>/ where <folder> is another
folder of platform/src is an edge <folder> -> folder. The cycles are the strongly connected
components of more than one folder, each with the edges that close it. Exits 1 when there is a
cycle, so that it can guard the layers.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent / "platform" / "src"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')


def folder_graph():
    folders = sorted(p.name for p in ROOT.iterdir() if p.is_dir())
    edges = {f: {} for f in folders}
    for f in folders:
        for path in sorted((ROOT / f).rglob("*")):
            if path.suffix not in (".h", ".cpp"):
                continue
            for line in path.read_text(errors="replace").splitlines():
                m = INCLUDE.match(line)
                if m and m.group(1) in edges and m.group(1) != f:
                    edges[f].setdefault(m.group(1), []).append(str(path.relative_to(ROOT)))
    return edges


def cycles(edges):
    """Tarjan's strongly connected components, those of two folders or more."""
    index, low, stack, on, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in edges[v]:
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = []
            while True:
                w = stack.pop()
                on.discard(w)
                part.append(w)
                if w == v:
                    break
            if len(part) > 1:
                found.append(sorted(part))

    for v in edges:
        if v not in index:
            visit(v)
    return found


def main():
    edges = folder_graph()
    print("folder graph (folder -> folders it includes, with the number of files):")
    for f, to in edges.items():
        print(f"  {f} -> " + (", ".join(f"{t} ({len(to[t])})" for t in sorted(to)) or "-"))
    found = cycles(edges)
    print(f"cycles: {len(found)}")
    for part in found:
        print("  " + " <-> ".join(part))
        for a in part:
            for b in part:
                if b in edges[a]:
                    print(f"    {a} -> {b}: " + ", ".join(edges[a][b]))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
