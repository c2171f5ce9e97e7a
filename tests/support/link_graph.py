#!/usr/bin/env python3
"""The link graph CMake states, held against the sources and the promises of the layout.

Reads CMake's code model (the file API reply in BUILD) and the sources in SOURCE:
- every product file (outside tests/ and bench/) belongs to one library or program;
- a file that includes a header of another library is in a target that links that library;
- no two files include each other;
- the screens, the check, the bench and their tests link neither a real port backend nor the
  terminal.
Prints one line per fault and exits 1, or "link graph ok".
Usage: link_graph.py BUILD SOURCE
"""
import glob
import json
import os
import re
import subprocess
import sys

# What the screens and the check may not reach: the real backends and the curses terminal.
FORBIDDEN = {"backends", "backend_raw", "backend_ppdev", "backend_gpio", "backend_firmata",
             "backend_lines", "terminal", "platform"}
# The libraries of the screens, the check and the simulated bench, and their tests.
KEPT_APART = [
    "port", "simbench", "netlist", "recorder", "portmonitor", "circuitcheck", "checkreport",
    "classsummary", "circuitcheck_command", "workbench_lib", "trainer_lib", "consolecheck_lib",
    "simbench_tests", "circuitcheck_tests", "trainer_tests", "workbench_tests",
    "consolecheck_tests", "portmonitor_tests", "port_tests", "recorder_tests",
]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def code_model(build):
    reply = os.path.join(build, ".cmake", "api", "v1", "reply")
    indexes = sorted(glob.glob(os.path.join(reply, "index-*.json")))
    if not indexes:
        sys.exit(f"FAIL no CMake code model in {reply}: configure the build again")
    with open(indexes[-1]) as f:
        index = json.load(f)
    model_file = next(o["jsonFile"] for o in index["objects"] if o["kind"] == "codemodel")
    with open(os.path.join(reply, model_file)) as f:
        model = json.load(f)
    listed = model["configurations"][0]["targets"]
    names = {t["id"]: t["name"] for t in listed}
    targets = {}
    for t in listed:
        with open(os.path.join(reply, t["jsonFile"])) as f:
            detail = json.load(f)
        targets[t["name"]] = {
            "type": detail["type"],
            "deps": {names[d["id"]] for d in detail.get("dependencies", []) if d["id"] in names},
            "sources": [s["path"] for s in detail.get("sources", [])],
        }
    return targets


def tracked_files(source):
    out = subprocess.run(["git", "-C", source, "ls-files", "*.cpp", "*.hpp"],
                         capture_output=True, text=True)
    if out.returncode == 0 and out.stdout:
        return out.stdout.split()
    found = []
    for top, dirs, files in os.walk(source):
        dirs[:] = [d for d in dirs if not d.startswith((".", "build", "obj-", "debian"))]
        found += [os.path.relpath(os.path.join(top, f), source)
                  for f in files if f.endswith((".cpp", ".hpp"))]
    return found


def main():
    build, source = sys.argv[1], sys.argv[2]
    targets = code_model(build)
    owner = {}
    faults = []
    for name, target in targets.items():
        for path in target["sources"]:
            if os.path.isabs(path) or path.startswith(".."):
                continue  # generated or outside the tree
            if path in owner and not path.endswith("main.cpp"):
                faults.append(f"{path} is in both {owner[path]} and {name}")
            owner.setdefault(path, name)
    files = tracked_files(source)
    includes = {}
    for path in files:
        with open(os.path.join(source, path), encoding="utf-8", errors="replace") as f:
            includes[path] = set(INCLUDE.findall(f.read()))
        product = not path.startswith(("tests/", "bench/"))
        if product and path not in owner:
            faults.append(f"{path} belongs to no library")
    def interface(header):
        return header in owner and targets[owner[header]]["type"] == "INTERFACE_LIBRARY"

    # A header-only library builds nothing, so the code model has no links of its own for it:
    # what its headers include counts as included by each file that includes them.
    def reached(path, seen):
        for header in includes.get(path, ()):
            if header not in seen:
                seen.add(header)
                if interface(header):
                    reached(header, seen)
        return seen

    for path, headers in sorted(includes.items()):
        for header in sorted(headers):
            if path in includes.get(header, ()) and path < header:
                faults.append(f"{path} and {header} include each other")
        user = owner.get(path)
        if user is None or targets[user]["type"] == "INTERFACE_LIBRARY":
            continue
        for header in sorted(reached(path, set())):
            used = owner.get(header)
            if used is None or used == user:
                continue
            if used not in targets[user]["deps"]:
                faults.append(f"{path} ({user}) includes {header} of {used}, "
                              f"which {user} does not link")
    for name in KEPT_APART:
        if name not in targets:
            faults.append(f"the target {name} is missing")
            continue
        for reached in sorted(targets[name]["deps"] & FORBIDDEN):
            faults.append(f"{name} links {reached}")
    for fault in faults:
        print("FAIL", fault)
    if faults:
        return 1
    print("link graph ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
