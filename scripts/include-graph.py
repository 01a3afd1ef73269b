#!/usr/bin/env python3
"""The include graph of the game and the host, from their #include lines.

Usage: scripts/include-graph.py [--edges] [--check]

Prints the edges between the folders of src/ and host/ (each with the number of
includes behind it), then every circle of files (a set of files that reach one
another through their includes, a header and its source counted as one module).
--edges also lists each file-to-file edge. --check exits non-zero when a rule of
the layering is broken: an include of screens/ from board/, host/replay and
host/player including each other, a circle through the rules, the data or the
services (board/, pieces/, data/, services/), src/ including host/, or the engine
including the game. Circles inside the engine, and among the scenes and screens
that lead to one another, are listed but allowed.
"""

import argparse
import collections
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SOURCES = (".h", ".hpp", ".cpp")


def files_under(tree):
    base = os.path.join(ROOT, tree)
    for folder, _, names in os.walk(base):
        for name in sorted(names):
            if name.endswith(SOURCES):
                yield os.path.relpath(os.path.join(folder, name), base)


def read_includes(tree, path):
    with open(os.path.join(ROOT, tree, path), encoding="utf-8") as source:
        return INCLUDE.findall(source.read())


def module(path):
    """A header and its source are one module: board/GameBoard."""
    return os.path.splitext(path)[0]


def build_graph():
    """Edges between modules, each a (tree, module) pair; includes resolve as the build does."""
    trees = ("src", "host", "engine")
    known = {tree: set(files_under(tree)) for tree in trees}
    edges = collections.defaultdict(set)
    for tree in trees:
        for path in sorted(known[tree]):
            for included in read_includes(tree, path):
                # Beside this file first, then its own tree's root, then the others'.
                beside = os.path.normpath(os.path.join(os.path.dirname(path), included))
                if beside in known[tree]:
                    target = (tree, beside)
                else:
                    order = (tree,) + tuple(t for t in trees if t != tree)
                    target = next(((t, included) for t in order if included in known[t]), None)
                if target is None:
                    continue  # a system or library header
                node = (tree, module(path))
                if (target[0], module(target[1])) != node:
                    edges[node].add((target[0], module(target[1])))
    return edges


def folder_of(node):
    tree, mod = node
    parts = mod.split("/")
    return tree + "/" + (parts[0] if len(parts) > 1 else ".")


def circles(edges):
    """Strongly connected components of more than one module (Tarjan)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for target in sorted(edges.get(node, ())):
            if target not in index:
                visit(target)
                low[node] = min(low[node], low[target])
            elif target in on_stack:
                low[node] = min(low[node], index[target])
        if low[node] == index[node]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == node:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    sys.setrecursionlimit(10000)
    for node in sorted(edges):
        if node not in index:
            visit(node)
    return found


RULES_AND_BELOW = ("board", "data", "pieces", "services")


def name(node):
    return node[0] + "/" + node[1]


def broken_rules(edges, found):
    problems = []
    for source, targets in sorted(edges.items()):
        for target in sorted(targets):
            if source[0] == "src" and source[1].startswith("board/") and target[1].startswith("screens/"):
                problems.append(f"{name(source)} includes {name(target)}: the board knows no screen")
            if source[0] == "src" and target[0] == "host":
                problems.append(f"{name(source)} includes {name(target)}: the game knows no host")
            if source[0] == "engine" and target[0] != "engine":
                problems.append(f"{name(source)} includes {name(target)}: the engine knows no game")
            pair = {folder_of(source), folder_of(target)}
            if pair == {"host/replay", "host/player"}:
                problems.append(f"{name(source)} includes {name(target)}: replay and player are apart")
    for component in found:
        # The scenes and screens lead to one another (menu to game and back); the rules,
        # the data and the services below them are in no circle.
        below = [n for n in component if n[0] == "src" and n[1].split("/")[0] in RULES_AND_BELOW]
        if below:
            problems.append("a circle: " + " ".join(name(n) for n in component))
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--edges", action="store_true", help="list every module-to-module edge")
    parser.add_argument("--check", action="store_true", help="fail when a layering rule is broken")
    args = parser.parse_args()

    edges = build_graph()
    game_and_host = {n: t for n, t in edges.items() if n[0] != "engine"}
    folders = collections.Counter()
    for source, targets in game_and_host.items():
        for target in targets:
            if target[0] != "engine" and folder_of(source) != folder_of(target):
                folders[(folder_of(source), folder_of(target))] += 1
    print("folder edges (module includes behind each):")
    for (source, target), count in sorted(folders.items()):
        print(f"  {source} -> {target} ({count})")
    if args.edges:
        print("module edges:")
        for source, targets in sorted(game_and_host.items()):
            for target in sorted(targets):
                if target[0] != "engine":
                    print(f"  {name(source)} -> {name(target)}")
    found = circles(edges)
    print("circles:" + ("" if found else " none"))
    for component in found:
        print("  " + " ".join(name(n) for n in component))
    if args.check:
        problems = broken_rules(edges, found)
        for problem in problems:
            print("include-graph: " + problem, file=sys.stderr)
        return 1 if problems else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
