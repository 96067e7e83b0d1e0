#!/usr/bin/env python3
"""Check the sprites against what the game's SVG loader can draw.

Usage: tools/check_sprites.py [SVG ...]
With no file given, checks every data/sprites/*.svg and also that the list in
data/sprites/README.md names exactly those sprites with their sizes.
Prints one line per problem (file and what to fix) and exits 1 if there is any.
"""
import pathlib
import re
import sys
import xml.etree.ElementTree as ET

ALLOWED = {"svg", "g", "defs", "path", "rect", "circle", "ellipse", "polygon", "polyline", "line",
           "linearGradient", "radialGradient", "stop", "title", "desc"}
FORBIDDEN_ATTRS = {"filter", "mask", "clip-path", "href", "style", "class"}
URL = re.compile(r"url\(\s*([^)]*?)\s*\)")
SIZE_ROW = re.compile(r"^\|\s*([A-Za-z0-9_]+)\s*\|\s*(\d+)x(\d+)\s*\|")


def local(name):
    return name.rsplit("}", 1)[-1]


def number(text):
    match = re.fullmatch(r"\s*([0-9.]+)\s*(px)?\s*", text or "")
    return float(match.group(1)) if match else None


def check_root(root, where):
    problems = []
    if local(root.tag) != "svg":
        return [f"{where}: root element is <{local(root.tag)}>, expected <svg>"]
    for key in ("width", "height", "viewBox"):
        if key not in root.attrib:
            problems.append(f"{where}: <svg> lacks {key}")
    for key in ("width", "height"):
        if key in root.attrib and number(root.attrib[key]) is None:
            problems.append(f"{where}: <svg> {key}=\"{root.attrib[key]}\" is not a plain pixel number")
    if "viewBox" in root.attrib and len(root.attrib["viewBox"].replace(",", " ").split()) != 4:
        problems.append(f"{where}: viewBox \"{root.attrib['viewBox']}\" needs four numbers")
    return problems


def check_element(el, where, defined):
    problems = []
    tag = local(el.tag)
    if tag not in ALLOWED:
        problems.append(f"{where}: <{tag}> is not drawn by the loader; use plain shapes")
    for key, value in el.attrib.items():
        name = local(key)
        if name in FORBIDDEN_ATTRS:
            problems.append(f"{where}: <{tag}> has a {name} attribute; not allowed")
        for ref in URL.findall(value):
            if not ref.startswith("#"):
                problems.append(f"{where}: <{tag}> {name} refers outside the file: {ref}")
            elif ref[1:] not in defined:
                problems.append(f"{where}: <{tag}> {name} uses {ref} before it is defined")
    if tag in ("linearGradient", "radialGradient"):
        if el.attrib.get("gradientUnits") != "userSpaceOnUse":
            problems.append(f"{where}: gradient {el.attrib.get('id', '?')} must use "
                            f"gradientUnits=\"userSpaceOnUse\"")
        if not any(local(c.tag) == "stop" for c in el):
            problems.append(f"{where}: gradient {el.attrib.get('id', '?')} has no stops")
    if "id" in el.attrib:
        defined.add(el.attrib["id"])
    return problems


def check_file(svg):
    where = str(svg)
    try:
        root = ET.parse(svg).getroot()
    except ET.ParseError as err:
        return [f"{where}: not well-formed XML: {err}"], None
    problems = check_root(root, where)
    defined = set()
    # Document order matters: the loader resolves a reference only to what came before it.
    for el in root.iter():
        problems += check_element(el, where, defined)
    size = (number(root.attrib.get("width")), number(root.attrib.get("height")))
    return problems, size


def listed_sizes(readme):
    sizes = {}
    for number_, text in enumerate(readme.read_text(encoding="utf-8").splitlines(), 1):
        match = SIZE_ROW.match(text)
        if match:
            sizes[match.group(1)] = (float(match.group(2)), float(match.group(3)), number_)
    return sizes


def check_list(sizes, readme):
    problems = []
    listed = listed_sizes(readme)
    for name, (w, h, line_no) in sorted(listed.items()):
        if name not in sizes:
            problems.append(f"{readme}:{line_no}: {name} is listed but data/sprites/{name}.svg is missing")
        elif sizes[name] != (w, h):
            got = sizes[name]
            problems.append(f"{readme}:{line_no}: {name} is listed as {w:g}x{h:g} but the file is "
                            f"{got[0]:g}x{got[1]:g}")
    for name in sorted(sizes.keys() - listed.keys()):
        problems.append(f"{readme}: data/sprites/{name}.svg is not listed")
    return problems


def main(argv):
    root = pathlib.Path(__file__).resolve().parent.parent
    files = [pathlib.Path(a) for a in argv[1:]]
    whole_set = not files
    if whole_set:
        files = sorted((root / "data/sprites").glob("*.svg"))
    problems, sizes = [], {}
    for svg in files:
        found, size = check_file(svg)
        problems += found
        if size:
            sizes[svg.stem] = size
    if whole_set:
        problems += check_list(sizes, root / "data/sprites/README.md")
    for problem in problems:
        print(problem)
    print(f"check_sprites: {len(files)} file(s), {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
