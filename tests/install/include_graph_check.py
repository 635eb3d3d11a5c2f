#!/usr/bin/env python3
"""Checks that the rooms (folders) of src/ include one another only downwards.

usage: include_graph_check.py SRC_DIR

Every room has a level below. A production file (not *_test, *_fuzz or
*_bench) may include headers of its own room and of rooms on a lower level,
never of a room on its own level (sideways) or above. Strictly falling
levels leave no room for a cycle; the headers themselves are checked for
cycles too, which #pragma once would otherwise hide.

Fetching an answer and rendering it are two roads that only main joins: the
lookup rooms never include an output stage, though the stages sit lower.

Prints one line per offending include, and exits 1 when there is any.
"""
import os
import re
import sys

# Top to bottom. The entry decides the road and the output format; the
# session holds what every lookup of a run shares (the cache, the memory of
# servers, the HTTP client, the WHOIS transport, the clocks); the two
# lookups fetch answers and return what they found as one value (lookup);
# protocol carries WHOIS queries; batch paces many lookups across servers
# (lists, politeness, turns at each server, output in order), below every
# road that asks a server for its turn; the stages turn an answer into output
# (legal drops the notices that the user asks to hide, rdap_text writes an
# RDAP answer as text);
# the log writes styled lines; style, the registry facts, the fields read
# from answers and the on-disk cache need only what lies below them; the
# query, read once, and the numbers and names it is made of serve every
# room that asks what an object is; JSON reading with bounds serves the
# fields and RDAP alike; text is the floor.
LEVELS = [
    ["main"],
    ["session"],
    ["whois", "rdap"],
    ["lookup"],
    ["protocol"],
    ["batch"],
    ["colorize", "hyperlink", "markdown", "legal", "rdap_text"],
    ["log"],
    ["style", "registry", "fields", "cache"],
    ["query"],
    ["json"],
    ["text"],
]
LEVEL_OF = {room: level for level, rooms in enumerate(LEVELS) for room in rooms}
LOOKUPS = {"whois", "rdap", "lookup", "protocol"}
STAGES = {"colorize", "hyperlink", "markdown", "legal", "rdap_text"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z0-9_]+)/([^"]+)"', re.MULTILINE)
NOT_PRODUCTION = re.compile(r"_(test|fuzz|bench)\.cpp$")


def production_files(src):
    for room in sorted(os.listdir(src)):
        folder = os.path.join(src, room)
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            if name.endswith((".cpp", ".hpp")) and not NOT_PRODUCTION.search(name):
                yield room, name


def includes(src, room, name):
    with open(os.path.join(src, room, name), encoding="utf-8") as handle:
        return INCLUDE.findall(handle.read())


def header_cycle(graph):
    """One cycle among the headers as a list of paths, or None."""
    state = {}  # 1: on the path being walked, 2: done
    path = []

    def walk(node):
        state[node] = 1
        path.append(node)
        for child in graph.get(node, ()):
            if state.get(child) == 1:
                return path[path.index(child):] + [child]
            if child not in state:
                found = walk(child)
                if found:
                    return found
        path.pop()
        state[node] = 2
        return None

    for node in sorted(graph):
        if node not in state:
            found = walk(node)
            if found:
                return found
    return None


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[2])
        return 2
    src = argv[1]
    problems = []
    graph = {}
    for room, name in production_files(src):
        if room not in LEVEL_OF:
            problems.append(f"{room}/{name}: room {room} has no level in {argv[0]}")
            continue
        edges = graph.setdefault(f"{room}/{name}", [])
        for target_room, target_name in includes(src, room, name):
            edges.append(f"{target_room}/{target_name}")
            if target_room == room:
                continue
            if target_room not in LEVEL_OF:
                problems.append(f"{room}/{name}: includes {target_room}/{target_name}, "
                                f"a room with no level")
            elif LEVEL_OF[target_room] <= LEVEL_OF[room]:
                way = "sideways" if LEVEL_OF[target_room] == LEVEL_OF[room] else "upwards"
                problems.append(f"{room}/{name}: includes {target_room}/{target_name} {way}")
            elif room in LOOKUPS and target_room in STAGES:
                problems.append(f"{room}/{name}: includes {target_room}/{target_name}, "
                                f"an output stage, from a lookup")
    cycle = header_cycle(graph)
    if cycle:
        problems.append("include cycle: " + " -> ".join(cycle))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
