#!/usr/bin/python3
"""Checks that the tree's layers point one way.

  scripts/layer_check.py [--root DIR] [--build-dir DIR] [--no-configure]

Two checks, each printing every fault it finds:

  includes  every #include "folder/..." in a library's sources names a header
            of its own folder, of a lower layer, or of a lower platform
            manager; the window folders never include each other.
  links     no CMake file sets LINK_INTERFACE_MULTIPLICITY, and the
            libraries' link dependencies, read from `cmake --graphviz` of a
            fresh configure of the tree (in a temporary folder unless
            --build-dir names one; skipped with --no-configure), form no
            cycle and never point from a lower library to a higher one.

Exit status 0 when both pass, 1 when a fault was found, 2 when the check
itself could not run (cmake failed).  tests/, bench/ and fuzz/ stand above
every layer and are not checked.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

# The layers, bottom first.  A unit is a top-level folder, or platform/<manager>
# (the platform's loose headers, such as toolbox_types.h, are the unit
# "platform").  Units in one inner list share a layer and may not include
# each other: the window folders reach each other only through the shell.
LAYERS = [
    ["platform"],
    ["platform/memory"],
    ["platform/threads"],
    ["platform/host"],
    ["platform/system"],
    ["platform/files"],
    ["platform/resources"],
    ["platform/quickdraw"],
    ["platform/events"],
    ["platform/windows"],
    ["platform/menus"],
    ["platform/scrap"],
    ["platform/network"],
    ["platform/services"],
    ["platform/apple_events"],
    ["platform/drag"],
    ["platform/text_engine"],
    ["platform/controls"],
    ["platform/dialogs"],
    ["tools"],
    ["foundation"],
    ["store"],
    ["shell"],
    ["views"],
    ["transfer"],
    ["folder_windows", "mailbox_windows", "read_windows", "compose_windows", "tool_windows",
     "settings_dialogs", "remote_windows"],
    ["program"],
]

LEVEL = {unit: level for level, units in enumerate(LAYERS) for unit in units}

# Folders that sit above everything and whose includes are not checked.
UNCHECKED = {"tests", "bench", "fuzz", "build", "resources", "scripts", "docs", "cmake"}

SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".h", ".hpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def unit_of(path):
    """The unit of a path relative to the root ('platform/quickdraw/ports.h'
    -> 'platform/quickdraw'), or None for a path outside every layer."""
    parts = path.split("/")
    if parts[0] == "platform":
        if len(parts) > 2 and "platform/" + parts[1] in LEVEL:
            return "platform/" + parts[1]
        return "platform" if len(parts) == 2 else None
    return parts[0] if parts[0] in LEVEL else None


def check_includes(root):
    faults = []
    unknown_units = set()
    for top in sorted(os.listdir(root)):
        full = os.path.join(root, top)
        if top.startswith(".") or top in UNCHECKED or not os.path.isdir(full):
            continue
        for folder, dirs, files in os.walk(full):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root)
                unit = unit_of(path)
                if unit is None:
                    unknown_units.add(path.split("/")[0] if not path.startswith("platform/")
                                      else "/".join(path.split("/")[:2]))
                    continue
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m or "/" not in m.group(1):
                            continue
                        target = unit_of(m.group(1))
                        if target is None or target == unit:
                            continue
                        if LEVEL[target] > LEVEL[unit]:
                            faults.append(f"{path}:{number}: includes {m.group(1)}, of the higher layer {target}")
                        elif LEVEL[target] == LEVEL[unit]:
                            faults.append(f"{path}:{number}: includes {m.group(1)}, of the sibling {target} "
                                          f"(window folders reach each other through the shell)")
    for u in sorted(unknown_units):
        faults.append(f"{u}/: a folder with sources that has no place in the layer order (scripts/layer_check.py)")
    return faults


def target_unit(name):
    """The unit of a CMake target, or None for a target of no layer."""
    if name.startswith("platform_") and "platform/" + name[len("platform_"):] in LEVEL:
        return "platform/" + name[len("platform_"):]
    if name == "tovano" or name.startswith("program_"):
        return "program"
    if name in ("resource_compiler", "tovano_rc"):
        return "tools"
    return name if name in LEVEL else None


def read_graphviz(dot_path):
    """Nodes (id -> label) and edges (from id, to id) of cmake's graphviz
    file of the whole tree."""
    nodes, edges = {}, []
    node_re = re.compile(r'^\s*"(node\d+)"\s*\[\s*label\s*=\s*"([^"]+)"')
    edge_re = re.compile(r'^\s*"(node\d+)"\s*->\s*"(node\d+)"')
    with open(dot_path, encoding="utf-8") as f:
        for line in f:
            m = edge_re.match(line)
            if m:
                edges.append((m.group(1), m.group(2)))
                continue
            m = node_re.match(line)
            if m:
                nodes[m.group(1)] = m.group(2)
    return nodes, edges


def cycles(nodes, edges):
    """The strongly connected components of more than one node (or with a
    self edge), each as a sorted list of labels (Tarjan's algorithm)."""
    succ = {n: [] for n in nodes}
    for a, b in edges:
        succ.setdefault(a, []).append(b)
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        # Iterative, so that a deep graph cannot exhaust Python's stack.
        work = [(v, iter(succ.get(v, ())))]
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        while work:
            node, it = work[-1]
            advanced = False
            for w in it:
                if w not in index:
                    index[w] = low[w] = counter[0]
                    counter[0] += 1
                    stack.append(w)
                    on_stack.add(w)
                    work.append((w, iter(succ.get(w, ()))))
                    advanced = True
                    break
                if w in on_stack:
                    low[node] = min(low[node], index[w])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    w = stack.pop()
                    on_stack.discard(w)
                    component.append(w)
                    if w == node:
                        break
                if len(component) > 1 or node in succ.get(node, ()):
                    found.append(sorted(nodes.get(c, c) for c in component))

    for v in list(succ):
        if v not in index:
            visit(v)
    return found


def check_link_graph(nodes, edges):
    faults = []
    for component in cycles(nodes, edges):
        faults.append("link cycle: " + " <-> ".join(component))
    for a, b in edges:
        ua, ub = target_unit(nodes.get(a, a)), target_unit(nodes.get(b, b))
        if ua is None or ub is None or ua == ub:
            continue
        if LEVEL[ub] > LEVEL[ua]:
            faults.append(f"{nodes[a]} links {nodes[b]}, of the higher layer {ub}")
        elif LEVEL[ub] == LEVEL[ua]:
            faults.append(f"{nodes[a]} links its sibling {nodes[b]}")
    return faults


def check_cmake_files(root):
    faults = []
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and
                         not (os.path.relpath(os.path.join(folder, d), root) == "build"))
        for name in sorted(files):
            if name != "CMakeLists.txt" and not name.endswith(".cmake"):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    if "LINK_INTERFACE_MULTIPLICITY" in line.split("#")[0]:
                        faults.append(f"{os.path.relpath(path, root)}:{number}: sets LINK_INTERFACE_MULTIPLICITY "
                                      "(a link cycle repeated on the link line)")
    return faults


def configure_graph(root, build_dir):
    """Configures the tree's libraries in build_dir and answers the path of
    the graphviz file."""
    dot = os.path.join(build_dir, "layers.dot")
    cmd = ["cmake", "-S", root, "-B", build_dir, "-DTOVANO_TESTS=OFF", "-DTOVANO_BENCH=OFF",
           "-DTOVANO_FUZZ=OFF", f"--graphviz={dot}"]
    if subprocess.run(["which", "ninja"], capture_output=True).returncode == 0:
        cmd += ["-G", "Ninja"]
    run = subprocess.run(cmd, capture_output=True, text=True)
    if run.returncode != 0:
        sys.stderr.write(run.stdout + run.stderr)
        return None
    return dot


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--build-dir", help="configure here instead of in a temporary folder")
    parser.add_argument("--no-configure", action="store_true",
                        help="skip the link graph (no cmake run): includes and CMake files only")
    args = parser.parse_args()
    root = os.path.abspath(args.root)

    faults = check_includes(root)
    include_faults = len(faults)
    faults += check_cmake_files(root)
    if not args.no_configure:
        if args.build_dir:
            dot = configure_graph(root, os.path.abspath(args.build_dir))
        else:
            scratch = tempfile.TemporaryDirectory(prefix="layer-check-")
            dot = configure_graph(root, scratch.name)
        if dot is None:
            print("layer_check: cmake could not configure the tree", file=sys.stderr)
            return 2
        faults += check_link_graph(*read_graphviz(dot))
    for fault in faults:
        print(fault)
    if faults:
        print(f"layer_check: {len(faults)} fault(s) ({include_faults} in includes)")
        return 1
    print("layer_check: the layers point one way")
    return 0


if __name__ == "__main__":
    sys.exit(main())
