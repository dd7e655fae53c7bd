#!/usr/bin/env python3
"""layering.py ROOT: checks the includes of the sources under ROOT against the
link order of the libraries, and prints FILE:LINE: RULE: WHY for each fault.

Rules:
  upward include   a file includes a header of a library above its own
  system header    a library outside platform/ includes a Linux, Qt, GL, sound,
                   video, font, picture, pad or network header, or a third-party
                   header that is not its own dependency
  cycle            the libraries include each other in a circle
Exits 1 on any fault, 0 with "layering: clean" otherwise."""

import os
import re
import sys
from collections import defaultdict

# The libraries from the bottom up; folders on one row share a rank.
LINK_ORDER = [
    ["platform"],
    ["engine"],
    ["core"],
    ["script"],
    ["render", "gamedata"],
    ["effects"],
    ["dungeon"],
    ["shell"],
    ["bindings"],
    ["app"],
]
# Programs above every library; they may include anything.
PROGRAMS = ["tools", "tests", "bench", "fuzz"]
# Fake source trees that the check's own tests run it on.
SKIPPED = ["tests/fixtures"]

RANK = {folder: rank for rank, row in enumerate(LINK_ORDER) for folder in row}
RANK.update({folder: len(LINK_ORDER) for folder in PROGRAMS})
LIBRARIES = [folder for row in LINK_ORDER for folder in row]

PLATFORM_ONLY = re.compile(
    r"(unistd|pthread|dlfcn|fcntl|poll|dirent|termios|pwd|grp|sched|semaphore|spawn|"
    r"syslog|malloc|execinfo|byteswap|endian|iconv|signal|ft2build|png|jpeglib|mpg123)\.h$"
    r"|^(sys|linux|asm|netinet|arpa|GL|GLES\d*|EGL|KHR|epoxy|AL|X11|xcb|wayland|"
    r"libav\w*|libsw\w*|SDL2?|curl|freetype|fontconfig|Qt\w*)/"
    r"|^(Q[A-Z]\w*|SDL\w*|stb_\w+\.h)$")
# Third-party headers that belong to one library's own dependencies.
OWN_DEPENDENCY = [
    (re.compile(r"^(zlib\.h|vorbis/)"), {"platform", "engine"}),
    (re.compile(r"^libdeflate\.h$"), {"engine"}),
    (re.compile(r"^(lua\w*\.h(pp)?|lauxlib\.h|tolua\+\+\.h)$"), {"script", "bindings"}),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cpp", ".inl")


def folder_of(path):
    """The library or program folder a root-relative path belongs to."""
    best = None
    for folder in RANK:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def sources(root):
    for top in list(RANK):
        for directory, subdirs, files in os.walk(os.path.join(root, top)):
            relative = os.path.relpath(directory, root)
            subdirs[:] = sorted(d for d in subdirs
                                if os.path.join(relative, d) not in SKIPPED)
            for name in sorted(files):
                path = os.path.normpath(os.path.join(relative, name))
                if name.endswith(SOURCE_SUFFIXES) and folder_of(path) == top:
                    yield path, top


def includes(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
        for number, line in enumerate(text, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1) == "<", match.group(2)


def system_header_fault(folder, header):
    if folder == "platform" or folder in PROGRAMS:
        return None
    if PLATFORM_ONLY.search(header):
        return "only platform/ includes <%s>" % header
    for pattern, owners in OWN_DEPENDENCY:
        if pattern.search(header) and folder not in owners:
            return "<%s> belongs to %s" % (header, " and ".join(sorted(owners)))
    return None


def find_cycles(edges):
    """Strongly connected components of more than one folder (Tarjan)."""
    index, low, stack, on_stack, cycles = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for target in sorted(edges[node]):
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
                cycles.append(sorted(component))

    for node in sorted(edges):
        if node not in index:
            visit(node)
    return cycles


def check(root):
    faults = []
    edges = defaultdict(dict)  # folder -> included folder -> first "file:line"
    for path, folder in sources(root):
        for line, angled, header in includes(root, path):
            where = "%s:%d" % (path, line)
            if angled:
                why = system_header_fault(folder, header)
                if why:
                    faults.append("%s: system header: %s" % (where, why))
                continue
            target = folder_of(header)
            if target is None or target == folder:
                continue
            if folder in LIBRARIES:
                edges[folder].setdefault(target, where)
            if RANK[target] > RANK[folder]:
                faults.append("%s: upward include: %s includes %s, which is above it"
                              % (where, folder, target))
    for component in find_cycles(edges):
        links = [(edges[a][b], a, b) for a in component for b in component if b in edges[a]]
        faults.append("%s: cycle: %s" % (links[0][0], "; ".join(
            "%s includes %s (%s)" % (a, b, where) for where, a, b in links)))
    return faults


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    faults = check(sys.argv[1])
    for fault in faults:
        print(fault)
    if faults:
        print("layering: %d fault(s)" % len(faults))
        return 1
    print("layering: clean")
    return 0


if __name__ == "__main__":
    sys.exit(main())
