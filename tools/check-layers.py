#!/usr/bin/env python3
"""Fails on an #include "..." that points up a layer or closes an include cycle.

Layers, bottom to top, and what each may include besides itself (the CMake targets link the same):
  platform  win_types.h, then kernel, gdi, user, win16.h (the API), classlib; the two backends,
            headless and qt, stand at the side on top of user
  resources platform (the program's resource registration)
  geometry  nothing: pure geometry
  store     platform
  render    geometry, store, platform
  dxf       geometry, render, store, platform
  app       dxf, geometry, render, store, platform, resources
  tools     anything below them, app included
  bench, tests: anything
The desktop backend (platform/qt) is for the desktop program's start (app/main.cpp) and its tests
only; the headless backend is for programs that drive the program without a display: the tools,
the benchmarks and the tests.

A cycle is looked for among components: a header and the source file of the same name are one
unit, so that a header whose implementation includes a header that leads back to it is a cycle too
(the usual way two parts of a program come to need each other), besides plain include loops.

Prints each offending include as FILE:LINE: message. Usage: tools/check-layers.py [ROOT]
"""
import os
import re
import sys

SOURCE_DIRS = ["platform", "geometry", "resources", "store", "render", "dxf", "app", "tools", "bench", "tests"]
EXTENSIONS = (".h", ".hpp", ".cpp", ".cc", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')

PLATFORM_CORE = ["platform/base", "platform/kernel", "platform/gdi", "platform/user",
                 "platform/api", "platform/classlib"]
PLATFORM_ALL = PLATFORM_CORE + ["platform/headless", "platform/qt"]
BELOW_BACKENDS = PLATFORM_CORE[: PLATFORM_CORE.index("platform/api") + 1]

ALLOWED = {layer: set(PLATFORM_CORE[: i + 1]) for i, layer in enumerate(PLATFORM_CORE)}
ALLOWED["platform/headless"] = set(BELOW_BACKENDS) | {"platform/headless"}
ALLOWED["platform/qt"] = set(BELOW_BACKENDS) | {"platform/qt"}
ALLOWED["geometry"] = {"geometry"}
ALLOWED["resources"] = set(PLATFORM_CORE) | {"resources"}
ALLOWED["store"] = set(PLATFORM_CORE) | {"store"}
ALLOWED["render"] = ALLOWED["store"] | {"geometry", "render"}
ALLOWED["dxf"] = ALLOWED["render"] | {"dxf"}
ALLOWED["app"] = ALLOWED["dxf"] | {"resources", "app"}
ALLOWED["tools"] = ALLOWED["app"] | {"platform/headless", "tools"}
ALLOWED["bench"] = set(PLATFORM_ALL) | set(ALLOWED["tools"]) | {"bench", "tests"}
ALLOWED["tests"] = ALLOWED["bench"]

# Files that may reach past their layer's rule: the programs that install a backend.
DESKTOP_START = {"app/main.cpp"}
DESKTOP_TESTS = ("tests/app_desktop/", "tests/platform/qt/")


def layer_of(path):
    parts = path.split("/")
    if parts[0] != "platform":
        return parts[0] if parts[0] in SOURCE_DIRS else None
    if len(parts) == 2:
        return {"win_types.h": "platform/base", "win16.h": "platform/api"}.get(parts[1])
    return "platform/" + parts[1] if "platform/" + parts[1] in PLATFORM_ALL else None


def may_include(source, target):
    """None when source may include target, else why not."""
    src, dst = layer_of(source), layer_of(target)
    if src is None or dst is None:
        return None
    if dst == "platform/qt" and not src.startswith("platform/"):
        if source in DESKTOP_START or source.startswith(DESKTOP_TESTS):
            return None
        return "only the desktop program's start and its tests include the desktop backend"
    if dst in ALLOWED[src] or (source in DESKTOP_START and dst in PLATFORM_CORE):
        return None
    if dst in ("platform/headless", "platform/qt"):
        return f"{src} may not include the {dst[len('platform/'):]} backend"
    return f"{src} may not include {dst}"


def source_files(root):
    for top in SOURCE_DIRS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(EXTENSIONS):
                    yield os.path.relpath(os.path.join(folder, name), root)


def includes_of(root, path):
    """(line number, text as written, the repository file it names or None)."""
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            written = m.group(1)
            beside = os.path.normpath(os.path.join(os.path.dirname(path), written))
            if os.path.isfile(os.path.join(root, beside)):
                yield number, written, beside
            elif os.path.isfile(os.path.join(root, written)):
                yield number, written, os.path.normpath(written)
            else:
                yield number, written, None  # a system header or one the build generates


def cycles(graph):
    """The strongly connected components of more than one node, by Tarjan's algorithm, iteratively:
    include chains can be deep."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = 0
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(graph.get(child, ())))))
                elif child in on_stack:
                    low[node] = min(low[node], index[child])
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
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
    return sorted(found)


def component_of(path):
    return os.path.splitext(path)[0]


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    root = os.path.abspath(root)
    problems = 0
    graph, where = {}, {}
    for path in source_files(root):
        unit = component_of(path)
        graph.setdefault(unit, set())
        for number, written, target in includes_of(root, path):
            why = may_include(path, target or written)
            if why:
                print(f'{path}:{number}: #include "{written}": {why}')
                problems += 1
            if target and component_of(target) != unit:
                graph[unit].add(component_of(target))
                where.setdefault(unit, []).append((path, number, written, component_of(target)))
    for component in cycles(graph):
        members = set(component)
        print(f"include cycle among {', '.join(component)}:")
        for unit in component:
            for path, number, written, target in where.get(unit, ()):
                if target in members:
                    print(f'  {path}:{number}: #include "{written}"')
                    problems += 1
    if problems:
        print(f"check-layers: {problems} include(s) against the layering", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
