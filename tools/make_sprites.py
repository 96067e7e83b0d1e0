#!/usr/bin/env python3
"""Write every game sprite into data/sprites/ (deterministic: same files each run).

Usage: tools/make_sprites.py [NAME ...]   (no names: all sprites)
"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))

from sprites import backgrounds, brand, characters, interview, marks, ui  # noqa: E402

MODULES = [characters, interview, backgrounds, marks, ui, brand]


def all_sprites():
    sprites = {}
    for module in MODULES:
        for name, text in module.sprites().items():
            if name in sprites:
                sys.exit(f"make_sprites: sprite {name} is made twice")
            sprites[name] = text
    return sprites


def main(argv):
    out_dir = pathlib.Path(__file__).resolve().parent.parent / "data" / "sprites"
    out_dir.mkdir(parents=True, exist_ok=True)
    wanted = set(argv[1:])
    sprites = all_sprites()
    unknown = wanted - sprites.keys()
    if unknown:
        sys.exit(f"make_sprites: unknown sprite(s): {', '.join(sorted(unknown))}")
    for name, text in sorted(sprites.items()):
        if wanted and name not in wanted:
            continue
        (out_dir / f"{name}.svg").write_text(text, encoding="utf-8")
    print(f"make_sprites: wrote {len(wanted) or len(sprites)} sprite(s) to {out_dir}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
