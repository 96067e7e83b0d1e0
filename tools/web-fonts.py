#!/usr/bin/python3
"""Cuts the Noto fonts down to the characters the game can show, for the browser page.

  web-fonts.py DATA_DIR LANGUAGES_CPP OUT_DIR

Writes OUT_DIR/<face>-<style>.ttf, the names the page's font lookup asks for. The characters
are every string of the data's JSON files and of the language table, plus printable ASCII (the
driver and the numbers); each CJK face keeps its own language's text and the shared strings.
Needs Debian's fonttools and the Noto font packages the desktop game uses.
"""
import json
import pathlib
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

NOTO = pathlib.Path("/usr/share/fonts/truetype/noto")
CJK = pathlib.Path("/usr/share/fonts/opentype/noto")
CJK_FAMILIES = {"cjk-jp": ("Noto Sans CJK JP", "ja"), "cjk-kr": ("Noto Sans CJK KR", "ko"),
                "cjk-sc": ("Noto Sans CJK SC", "zh")}


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)


def text_of(files):
    chars = set()
    for f in files:
        for s in strings(json.loads(f.read_text(encoding="utf-8"))):
            chars.update(s)
    return chars


def cut(font, chars, out):
    options = subset.Options()
    options.layout_features = ["*"]  # Arabic joining, ligatures, marks
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.hinting = True
    sub = subset.Subsetter(options)
    sub.populate(unicodes=sorted(ord(c) for c in chars))
    sub.subset(font)
    font.flavor = None
    font.save(str(out))


def cjk_font(path, family):
    for font in TTCollection(str(path)).fonts:
        if font["name"].getDebugName(1) == family:
            return font
    raise SystemExit(f"web-fonts: {path} has no {family}")


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    data, languages, out = (pathlib.Path(a) for a in sys.argv[1:])
    out.mkdir(parents=True, exist_ok=True)
    content = data / "content"
    shared_files = [p for p in data.rglob("*.json") if p.parent != content]
    shared = text_of(shared_files) | set(chr(c) for c in range(0x20, 0x7F)) | {"\u2026", "\u2019", "\u201c", "\u201d"}
    shared |= set("".join(re.findall(r'"([^"]*)"', languages.read_text(encoding="utf-8"))))
    everything = shared | text_of(content.glob("*.json"))
    for style, name in (("regular", "Regular"), ("bold", "Bold"), ("italic", "Italic"), ("bolditalic", "BoldItalic")):
        cut(TTFont(NOTO / f"NotoSans-{name}.ttf"), everything, out / f"sans-{style}.ttf")
    for style, name in (("regular", "Regular"), ("bold", "Bold")):
        cut(TTFont(NOTO / f"NotoSansArabic-{name}.ttf"), everything, out / f"arabic-{style}.ttf")
        for face, (family, lang) in CJK_FAMILIES.items():
            chars = shared | text_of([content / f"{lang}.json"])
            cut(cjk_font(CJK / f"NotoSansCJK-{name}.ttc", family), chars, out / f"{face}-{style}.ttf")


if __name__ == "__main__":
    main()
