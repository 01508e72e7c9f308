#!/usr/bin/env python3
"""Fails on an #include that runs against the folder layering or closes a cycle among the
engine modules. `--graph` prints the engine module graph instead."""
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
# Each folder may include its own rank and lower ones: the subsystems in their order of
# dependency (rewards grant win animations; the ads pay rewards), then the program.
RANKS = {
    "engine": 0, "foundation": 1, "config": 2, "core": 3, "resources": 4, "ui": 5, "table": 6,
    "effects": 7, "rewards": 8, "analytics": 9, "app": 10,
}
FREE = {"tools", "tests", "bench", "fuzz"}
SOURCES = {".h", ".hpp", ".cpp", ".cc", ".inc"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def includes():
    for top in sorted(RANKS):
        for path in sorted((ROOT / top).rglob("*")):
            if path.suffix not in SOURCES or not path.is_file():
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for match in INCLUDE.finditer(text):
                line = text.count("\n", 0, match.start()) + 1
                yield path.relative_to(ROOT), line, match.group(1)


def engine_module(parts):
    return parts[1] if len(parts) > 2 and parts[0] == "engine" else None


def find_cycle(graph):
    """One cycle of the module graph as a list of modules (first repeated last), or None."""
    state = {}

    def visit(module, path):
        state[module] = "open"
        path.append(module)
        for dep in sorted(graph.get(module, ())):
            if state.get(dep) == "open":
                return path[path.index(dep):] + [dep]
            if dep not in state:
                found = visit(dep, path)
                if found:
                    return found
        path.pop()
        state[module] = "done"
        return None

    for module in sorted(graph):
        if module not in state:
            found = visit(module, [])
            if found:
                return found
    return None


def main():
    errors = []
    graph = {}
    for source, line, target in includes():
        src, dst = source.parts, Path(target).parts
        if dst[0] in FREE:
            errors.append(f"{source}:{line}: includes {target} from {dst[0]}/")
            continue
        if dst[0] not in RANKS:
            continue
        if dst[0] != src[0] and RANKS[dst[0]] >= RANKS[src[0]]:
            errors.append(f"{source}:{line}: {src[0]}/ includes later {target}")
        a, b = engine_module(src), engine_module(dst)
        if a and b and a != b:
            graph.setdefault(a, set()).add(b)
    if "--graph" in sys.argv:
        for module in sorted(set(graph) | {m for deps in graph.values() for m in deps}):
            print(f"{module}: {' '.join(sorted(graph.get(module, ())))}")
        return 0
    cycle = find_cycle(graph)
    if cycle:
        errors.append("engine modules include each other: " + " -> ".join(cycle))
    for error in errors:
        print(error, file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
