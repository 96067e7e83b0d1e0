#!/usr/bin/env python3
"""Rasterise sprites with the same SDL2_image loader the game uses and save PNGs.

Usage: tools/render_sprites.py OUT_DIR [SVG ...]
With no SVG given, renders every data/sprites/*.svg. Prints each file's size and
fails when a file does not load, so a sprite the game cannot read shows up here.
"""
import ctypes
import ctypes.util
import pathlib
import sys


class Surface(ctypes.Structure):
    # Only the leading fields are read; the rest of SDL_Surface is left opaque.
    _fields_ = [("flags", ctypes.c_uint32), ("format", ctypes.c_void_p),
                ("w", ctypes.c_int), ("h", ctypes.c_int)]


def load_library(names):
    for name in names:
        path = ctypes.util.find_library(name)
        if path:
            return ctypes.CDLL(path)
    sys.exit(f"render_sprites: library {names[0]} not found (install libsdl2-image-2.0-0)")


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    out_dir = pathlib.Path(argv[1])
    out_dir.mkdir(parents=True, exist_ok=True)
    root = pathlib.Path(__file__).resolve().parent.parent
    files = [pathlib.Path(a) for a in argv[2:]] or sorted((root / "data/sprites").glob("*.svg"))

    sdl = load_library(["SDL2-2.0", "SDL2"])
    img = load_library(["SDL2_image-2.0", "SDL2_image"])
    sdl.SDL_GetError.restype = ctypes.c_char_p
    img.IMG_Load.restype = ctypes.POINTER(Surface)
    img.IMG_Load.argtypes = [ctypes.c_char_p]
    img.IMG_SavePNG.argtypes = [ctypes.POINTER(Surface), ctypes.c_char_p]
    sdl.SDL_FreeSurface.argtypes = [ctypes.POINTER(Surface)]

    failures = 0
    for svg in files:
        surface = img.IMG_Load(str(svg).encode())
        if not surface:
            print(f"{svg}: does not load: {sdl.SDL_GetError().decode()}")
            failures += 1
            continue
        png = out_dir / (svg.stem + ".png")
        img.IMG_SavePNG(surface, str(png).encode())
        print(f"{svg.name}: {surface.contents.w}x{surface.contents.h}")
        sdl.SDL_FreeSurface(surface)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
