#!/usr/bin/env python3
"""Check that every #include "..." under src/ goes to a layer its file may use.

Usage: python3 tools/check_layers.py [ROOT]

The layers are the table of docs/README.md (section "Layers"): each row names a
layer, its folders under src/ and the layers it may use. A file belongs to the
layer of the longest folder that holds it. An include may name a file of the
file's own layer or of a layer in its "may use" column; an include that names no
file under src/, and a file under src/ that no layer holds, are faults too.
The libraries made with sir_layer(NAME DIRS ... LINKS ...) in CMakeLists.txt are
held to the same table: a library named in a row's "library" column builds
exactly that row's folders and links only libraries of the layers it may use.
Exits 1 with one line per fault: file, line, the include and the rule broken.
"""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_ENDINGS = (".h", ".hpp", ".inl", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


class TableError(Exception):
    pass


def cells(line):
    return [c.strip() for c in line.strip().strip("|").split("|")]


def read_table(readme):
    """The rows of the Layers table as [(name, [folders], [may use])], in order."""
    with open(readme, encoding="utf-8") as f:
        lines = f.read().splitlines()
    try:
        start = next(i for i, l in enumerate(lines) if l.strip() == "## Layers")
    except StopIteration:
        raise TableError(f"{readme}: no section \"## Layers\"")
    rows = []
    header = None
    for number, line in enumerate(lines[start + 1:], start + 2):
        if line.startswith("## "):
            break
        if not line.startswith("|"):
            if header:
                break  # the table has ended
            continue
        row = cells(line)
        if header is None:
            header = [h.lower() for h in row]
            for needed in ("layer", "folders", "may use"):
                if needed not in header:
                    raise TableError(f"{readme}:{number}: the Layers table has no column \"{needed}\"")
            continue
        if all(set(c) <= set("-: ") for c in row):
            continue  # the line under the header
        if len(row) != len(header):
            raise TableError(f"{readme}:{number}: {len(row)} cells, the header has {len(header)}")
        value = dict(zip(header, row))
        name = value["layer"].strip("*` ")
        folders = re.findall(r"`([^`]+)`", value["folders"])
        uses = [u.strip("*` ") for u in value["may use"].split(",") if u.strip("*`- —")]
        if not name or not folders:
            raise TableError(f"{readme}:{number}: a row needs a layer name and its folders in `backticks`")
        libraries = re.findall(r"`([^`]+)`", value.get("library", ""))
        rows.append((name, folders, uses, number, libraries))
    if not rows:
        raise TableError(f"{readme}: the Layers section holds no table")
    known = {r[0] for r in rows}
    for name, _, uses, number, _ in rows:
        for u in uses:
            if u not in known:
                raise TableError(f"{readme}:{number}: layer {name} may use \"{u}\", which is no layer of the table")
    return [(n, f, u, libs) for n, f, u, _, libs in rows]


SIR_LAYER = re.compile(r"^\s*sir_layer\(\s*(\S+)\s+DIRS\s+([^)]*?)\s+LINKS\s+([^)]*)\)", re.M)


def check_libraries(root, table):
    """Faults of the sir_layer(...) libraries of CMakeLists.txt against the table."""
    cmake = os.path.join(root, "CMakeLists.txt")
    if not os.path.isfile(cmake):
        return []
    with open(cmake, encoding="utf-8") as f:
        text = f.read()
    layer_of_library = {lib: name for name, _, _, libs in table for lib in libs}
    rows = {name: (folders, uses) for name, folders, uses, _ in table}
    faults = []
    for m in SIR_LAYER.finditer(text):
        lib, dirs, links = m.group(1), m.group(2).split(), m.group(3).split()
        line = text.count("\n", 0, m.start()) + 1
        where = f"CMakeLists.txt:{line}: {lib}"
        name = layer_of_library.get(lib)
        if name is None:
            faults.append(f"{where} is the library of no layer in docs/README.md")
            continue
        folders, uses = rows[name]
        built = sorted(f"src/{d}/" for d in dirs)
        wanted = sorted(f.rstrip("/") + "/" for f in folders)
        if built != wanted:
            faults.append(f"{where} builds {', '.join(built)}; layer {name} is {', '.join(wanted)}")
        for link in links:
            theirs = layer_of_library.get(link)
            if theirs is not None and theirs != name and theirs not in uses:
                faults.append(f"{where} links {link}: layer {name} may not use layer {theirs}")
    return faults


def layer_of(path, folders):
    """The layer of a path relative to the root ("src/level/X.h"), by the longest folder."""
    best = None
    for folder, layer in folders:
        prefix = folder.rstrip("/") + "/"
        if path.startswith(prefix) and (best is None or len(prefix) > len(best[0])):
            best = (prefix, layer)
    return best[1] if best else None


def check(root, readme=None):
    """The faults under root/src as lines; raises TableError for a broken table."""
    readme = readme or os.path.join(root, "docs", "README.md")
    table = read_table(readme)
    folders = [(folder, name) for name, fs, _, _ in table for folder in fs]
    allowed = {name: set(uses) | {name} for name, _, uses, _ in table}
    src = os.path.join(root, "src")
    faults = []
    for dirpath, dirnames, filenames in os.walk(src):
        dirnames.sort()
        for filename in sorted(filenames):
            if not filename.endswith(SOURCE_ENDINGS):
                continue
            full = os.path.join(dirpath, filename)
            rel = os.path.relpath(full, root).replace(os.sep, "/")
            mine = layer_of(rel, folders)
            if mine is None:
                faults.append(f"{rel}: no layer of docs/README.md holds this file (add its folder to the table)")
                continue
            with open(full, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    name = m.group(1)
                    target = "src/" + name
                    if not os.path.isfile(os.path.join(root, target)):
                        here = os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")
                        if not os.path.isfile(os.path.join(root, here)):
                            faults.append(f"{rel}:{number}: #include \"{name}\" names no file under src/")
                            continue
                        target = here
                    theirs = layer_of(target, folders)
                    if theirs is None:
                        faults.append(f"{rel}:{number}: #include \"{name}\" is in no layer of the table")
                    elif theirs not in allowed[mine]:
                        may = ", ".join(sorted(allowed[mine] - {mine})) or "no other layer"
                        faults.append(f"{rel}:{number}: #include \"{name}\": layer {mine} may not use layer "
                                      f"{theirs} (it may use {may})")
    return faults + check_libraries(root, table)


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.dirname(HERE)
    try:
        faults = check(root)
    except (TableError, OSError) as e:
        print(e)
        return 1
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
