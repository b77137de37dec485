#!/usr/bin/env python3
"""Checks that every #include follows the module order and the links.

The order is the RASK_MODULE_DIRS list of the root CMakeLists.txt: a module
may use only modules of its own folder entry or of an entry listed above it.
Each target's files (its sources and the project headers they pull in that
no module owns, such as test fixtures) may include only headers of modules
the target links, directly or through their public links. The server's
modules may reach only the folders in SERVER_MAY_USE. A direct link that no
file of the target includes anything of is reported as unused.

Usage: check_layers.py [--root DIR]   (default: the repository of this script)
Exit status 0 when the tree is clean, 1 with one line per finding otherwise.
"""

import argparse
import os
import re
import sys
from collections import defaultdict

# The server stands where the game's web server stands: it shares the wire
# format with the client and nothing of the game itself.
SERVER_MAY_USE = ("src/platform/common", "src/platform/crypto", "src/protocol", "server")

TARGET_CALL = re.compile(r"\b(rask_module|rask_test|rask_bench|rask_fuzz_target)\s*\((.*?)\)", re.S)
PLAIN_TARGET = re.compile(r"\badd_(executable|library)\s*\(\s*([\w-]+)([^)]*)\)", re.S)
EXPORTED_FOLDER = re.compile(r"\btarget_include_directories\s*\(\s*[\w-]+\s+(?:PUBLIC|INTERFACE)\s+"
                             r"\$\{CMAKE_CURRENT_SOURCE_DIR\}\s*\)")
PLAIN_LINKS = re.compile(r"\btarget_link_libraries\s*\(\s*([\w-]+)([^)]*)\)", re.S)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
KEYWORDS = {"NAME", "SOURCES", "DEPS", "TIMEOUT", "LABELS", "PRIVATE", "PUBLIC", "INTERFACE", "STATIC"}
SOURCE_SUFFIXES = (".cpp", ".cc", ".c")
HEADER_SUFFIXES = (".h", ".hpp")
# Where a quoted include is looked up after the including file's own folder,
# in this order (the include paths the build gives every target).
INCLUDE_ROOTS = ("src", "", "tests")


class Target:
    def __init__(self, name, folder, sources, deps, kind):
        self.name = name
        self.folder = folder  # folder of its CMakeLists.txt, relative to the root
        self.sources = sources  # paths relative to the root
        self.deps = deps  # direct project dependencies (names)
        self.kind = kind  # "module" or "program"
        self.index = None  # position of its folder entry in the module order


def strip_comments(text):
    return re.sub(r"#[^\n]*", "", text)


def parse_arguments(body):
    """Splits a rask_* call into its keyword lists."""
    lists, current = defaultdict(list), None
    for token in body.split():
        if token in KEYWORDS:
            current = token
            continue
        if current is not None:
            lists[current].append(token)
    return lists


def glob_folder(root, folder):
    path = os.path.join(root, folder)
    return sorted(os.path.join(folder, f) for f in os.listdir(path) if f.endswith(SOURCE_SUFFIXES))


def resolve_sources(root, folder, tokens):
    sources = []
    for token in tokens:
        if token.startswith("${PROJECT_SOURCE_DIR}/"):
            sources.append(os.path.normpath(token[len("${PROJECT_SOURCE_DIR}/"):]))
        elif token.startswith("${"):
            # A globbed list: the folder's own sources.
            sources.extend(glob_folder(root, folder))
        else:
            sources.append(os.path.normpath(os.path.join(folder, token)))
    return sources


def read_targets(root, exported):
    targets = {}
    for base in ("src", "server", "tools", "tests", "bench"):
        for folder, _, files in os.walk(os.path.join(root, base)):
            if "CMakeLists.txt" not in files:
                continue
            rel = os.path.relpath(folder, root)
            with open(os.path.join(folder, "CMakeLists.txt"), encoding="utf-8") as f:
                text = strip_comments(f.read())
            for call, body in TARGET_CALL.findall(text):
                args = parse_arguments(body)
                if not args["NAME"]:
                    continue
                name = args["NAME"][0]
                kind = "module" if call == "rask_module" else "program"
                targets[name] = Target(name, rel, resolve_sources(root, rel, args["SOURCES"]),
                                       args["DEPS"], kind)
            for what, name, rest in PLAIN_TARGET.findall(text):
                tokens = [t for t in rest.split() if t not in KEYWORDS]
                kind = "module" if what == "library" else "program"
                targets.setdefault(name, Target(name, rel, resolve_sources(root, rel, tokens), [], kind))
            if EXPORTED_FOLDER.search(text):
                exported.append(rel)
            for name, rest in PLAIN_LINKS.findall(text):
                if name in targets:
                    targets[name].deps.extend(t for t in rest.split() if t not in KEYWORDS)
    for target in targets.values():
        target.deps = [d for d in target.deps if d in targets]
    return targets


def read_order(root):
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as f:
        text = f.read()
    match = re.search(r"set\(RASK_MODULE_DIRS(.*?)\)", text, re.S)
    if match is None:
        sys.exit("check_layers: no RASK_MODULE_DIRS list in the root CMakeLists.txt")
    return strip_comments(match.group(1)).split()


def entry_index(order, folder):
    best, best_len = None, -1
    for i, entry in enumerate(order):
        if (folder == entry or folder.startswith(entry + "/")) and len(entry) > best_len:
            best, best_len = i, len(entry)
    return best


def stem(path):
    return os.path.splitext(os.path.basename(path))[0]


class Owners:
    """Which module a header belongs to: the module with a source of the same
    name in its folder, else the one module with sources there, else the one
    of that folder that the others build on; a folder without sources belongs
    to the nearest folder above it that has some."""

    def __init__(self, targets):
        self.by_folder = defaultdict(list)
        self.by_file = {}
        for t in targets.values():
            if t.kind != "module":
                continue
            for s in t.sources:
                self.by_folder[os.path.dirname(s)].append(t)
                self.by_file[os.path.splitext(s)[0]] = t

    def owner(self, header):
        own = self.by_file.get(os.path.splitext(header)[0])
        if own is not None:
            return own
        folder = os.path.dirname(header)
        while folder:
            candidates = list(dict.fromkeys(self.by_folder.get(folder, [])))
            if len(candidates) == 1:
                return candidates[0]
            if candidates:
                names = {c.name for c in candidates}
                bases = [c for c in candidates if not names.intersection(c.deps)]
                return bases[0]
            folder = os.path.dirname(folder)
        return None


def includes_of(root, path, cache, exported):
    if path not in cache:
        found = []
        try:
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                text = f.read()
        except OSError:
            text = ""
        for match in INCLUDE.finditer(text):
            line = text.count("\n", 0, match.start()) + 1
            for base in (os.path.dirname(path),) + INCLUDE_ROOTS + tuple(exported):
                candidate = os.path.normpath(os.path.join(base, match.group(1)))
                if os.path.isfile(os.path.join(root, candidate)):
                    found.append((line, match.group(1), candidate))
                    break
        cache[path] = found
    return cache[path]


def closure(targets, name, memo):
    if name not in memo:
        memo[name] = set()
        seen = set()
        for dep in targets[name].deps:
            seen.add(dep)
            seen |= closure(targets, dep, memo)
        memo[name] = seen
    return memo[name]


def check(root):
    order = read_order(root)
    # Folders that a target hands to its users as an include path.
    exported = []
    targets = read_targets(root, exported)
    owners = Owners(targets)
    findings = []
    for t in targets.values():
        t.index = entry_index(order, t.folder)
        if t.index is None:
            findings.append(f"{t.folder}/CMakeLists.txt: target {t.name} is in no folder of RASK_MODULE_DIRS")
    memo, cache = {}, {}
    # A module that owns no header (one that implements another's interface,
    # such as the libcurl client) is linked for its code alone.
    header_owners = {o.name for o in map(owners.owner, project_headers(root)) if o is not None}

    def above(user, used):
        return user.index is not None and used.index is not None and used.index > user.index

    for t in sorted(targets.values(), key=lambda t: t.name):
        if t.index is None:
            continue
        reach = closure(targets, t.name, memo)
        for dep in t.deps:
            if above(t, targets[dep]):
                findings.append(f"{t.folder}/CMakeLists.txt: {t.name} links {dep}, which sits above it")
        if t.folder.startswith("server"):
            for dep in sorted(reach):
                if not targets[dep].folder.startswith(SERVER_MAY_USE):
                    findings.append(f"{t.folder}/CMakeLists.txt: server target {t.name} reaches {dep}")
        # The target's files: its sources, then the headers they include that
        # belong to it or to no module (test fixtures), followed the same way.
        used, todo, files = set(), list(t.sources), set()
        while todo:
            path = todo.pop()
            if path in files:
                continue
            files.add(path)
            for line, spelled, header in includes_of(root, path, cache, exported):
                own = owners.owner(header)
                if own is None or own is t:
                    todo.append(header)
                    continue
                used.add(own.name)
                where = f"{path}:{line}: includes \"{spelled}\" of {own.name}"
                if above(t, own):
                    findings.append(f"{where}, which sits above {t.name}")
                elif own.name not in reach:
                    findings.append(f"{where}, which {t.name} does not link")
        for dep in t.deps:
            if dep not in used and dep in header_owners:
                findings.append(f"{t.folder}/CMakeLists.txt: {t.name} links {dep} but includes nothing of it")
    return sorted(set(findings))


def project_headers(root):
    for base in ("src", "server", "tools", "tests", "bench"):
        for folder, _, files in os.walk(os.path.join(root, base)):
            for f in files:
                if f.endswith(HEADER_SUFFIXES):
                    yield os.path.relpath(os.path.join(folder, f), root)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    args = parser.parse_args()
    findings = check(os.path.abspath(args.root))
    for finding in findings:
        print(finding)
    if findings:
        print(f"check_layers: {len(findings)} finding(s)")
        return 1
    print("check_layers: every include follows the module order and the links")
    return 0


if __name__ == "__main__":
    sys.exit(main())
