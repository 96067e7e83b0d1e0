"""Reaction marks, emoji, coins and the small light effects.

Marks, emoji and coins carry the common dark outline. Effects (confetti,
sparkle, glow) are made of light, so they have none.
"""
from .svg import (INK, LINE, PAL, Rand, circle, document, ellipse, group, linear, path, polygon,
                  radial, rect, star_points)


def heart_d(cx, cy, s):
    """A heart of width about 2.2*s centred on (cx, cy)."""
    return (f"M{cx} {cy + s * 0.95} C{cx - s * 1.5} {cy} {cx - s * 1.1} {cy - s * 1.25} {cx} {cy - s * 0.55} "
            f"C{cx + s * 1.1} {cy - s * 1.25} {cx + s * 1.5} {cy} {cx} {cy + s * 0.95} Z")


def angry_mark():
    body = ""
    for rot in (0, 90, 180, 270):
        d = "M26 62 Q62 62 62 26"
        piece = path(d, None, INK, 30) + path(d, None, PAL["red"], 22)
        body += group(piece, f"rotate({rot} 80 80)")
    for rot in (0, 90, 180, 270):
        body += group(path("M30 56 Q50 52 56 32", None, "#ff9b9b", 6), f"rotate({rot} 80 80)")
    return document(160, 160, body)


def heart_happy():
    defs = linear("heart", 0, 20, 0, 140, [(0, "#ff8fa3"), (1, "#ef4f6a")])
    body = path(heart_d(80, 78, 62), "url(#heart)")
    body += path("M44 52 Q52 36 70 38", None, "#ffffff", 9, opacity=0.8)
    body += circle(40, 70, 5, "#ffffff", None, opacity=0.8)
    body += polygon(star_points(136, 24, 16, 6, 4, -90), PAL["yellow"], INK, 3)
    return document(160, 150, body, defs)


def heart_broken():
    defs = linear("hb", 0, 20, 0, 140, [(0, "#c9a0b8"), (1, "#9c6b8f")])
    crack = [(80, 22), (70, 52), (90, 74), (72, 100), (80, 138)]
    left = "M80 22 L70 52 L90 74 L72 100 L80 138 C26 110 6 78 14 50 C22 20 56 10 80 22 Z"
    right = "M80 22 L70 52 L90 74 L72 100 L80 138 C134 110 154 78 146 50 C138 20 104 10 80 22 Z"
    body = group(path(left, "url(#hb)"), "translate(-8 4) rotate(-8 80 80)")
    body += group(path(right, "url(#hb)"), "translate(8 4) rotate(8 80 80)")
    body += path("M30 46 Q36 32 52 32", None, "#ffffff", 8, opacity=0.5)
    del crack
    return document(160, 150, body, defs)


def shoot1():
    bolt = [(128, 10), (56, 118), (104, 118), (78, 210), (170, 84), (118, 84), (150, 10)]
    defs = linear("bolt", 0, 10, 0, 210, [(0, "#fff2a8"), (1, PAL["gold"])])
    body = polygon(bolt, "url(#bolt)", INK, 6)
    body += path("M128 30 L86 102", None, "#ffffff", 7, opacity=0.7)
    for x, y, r in ((40, 40, 0), (186, 150, 45), (36, 170, 90)):
        body += group(path("M0 -18 L0 18 M-18 0 L18 0", None, PAL["yellow"], 8), f"translate({x} {y}) rotate({r})")
    return document(220, 220, body, defs)


def shoot2():
    defs = linear("cloud", 0, 30, 0, 140, [(0, "#b8b8c8"), (1, "#8d8ca3")])
    cloud_d = ("M50 130 Q14 130 16 100 Q18 72 50 74 Q52 36 94 34 Q130 32 140 62 Q160 46 182 62 "
               "Q206 80 196 106 Q202 130 172 130 Z")
    body = ""
    for i, x in enumerate((54, 88, 122, 156, 190)):
        y0 = 146 + (i % 2) * 14
        body += path(f"M{x} {y0} L{x - 14} {y0 + 40}", None, INK, 16)
        body += path(f"M{x} {y0} L{x - 14} {y0 + 40}", None, "#7cc4f0", 8)
    body += path(cloud_d, "url(#cloud)", INK, 6)
    body += path("M40 96 Q44 80 62 82", None, "#ffffff", 7, opacity=0.6)
    body += path("M80 96 Q90 88 100 96 M124 96 Q134 88 144 96", None, INK, 6)
    body += path("M100 116 Q112 108 124 116", None, INK, 5)
    return document(220, 220, body, defs)


def emoji(mood):
    defs = radial("face", 84, 70, 120, [(0, "#fff0a0"), (0.7, "#ffd45c"), (1, "#f7b733")])
    body = circle(100, 100, 88, "url(#face)", INK, 6)
    body += path("M44 70 Q56 40 88 32", None, "#ffffff", 9, opacity=0.6)
    if mood == "happy":
        body += path("M56 86 Q70 66 84 86", None, INK, 8) + path("M116 86 Q130 66 144 86", None, INK, 8)
        body += path("M52 108 Q100 116 148 108 Q142 160 100 162 Q58 160 52 108 Z", "#8c3b3f", INK, 6)
        body += ellipse(100, 146, 24, 10, "#ff8a8a", None)
        body += ellipse(48, 122, 14, 8, PAL["blush"], None, opacity=0.8)
        body += ellipse(152, 122, 14, 8, PAL["blush"], None, opacity=0.8)
    elif mood == "sad":
        body += path("M52 70 L84 60", None, INK, 7) + path("M116 60 L148 70", None, INK, 7)
        body += ellipse(70, 92, 10, 14, INK, None) + ellipse(130, 92, 10, 14, INK, None)
        body += path("M64 146 Q100 118 136 146", None, INK, 8)
        body += path("M136 104 Q150 126 150 136 Q150 150 136 150 Q122 150 122 136 Q122 126 136 104 Z",
                     "#9fd6ff", INK, 4)
    else:
        body += ellipse(70, 88, 10, 15, INK, None) + ellipse(130, 88, 10, 15, INK, None)
        body += circle(73, 83, 4, "#ffffff", None) + circle(133, 83, 4, "#ffffff", None)
        body += path("M70 136 L130 136", None, INK, 8)
    return document(200, 200, body, defs)


def coin(big=False):
    if big:
        defs = (linear("rim", 0, 6, 0, 90, [(0, "#ffd86b"), (1, "#e2473f")]) +
                linear("face", 0, 18, 0, 78, [(0, "#ffe58a"), (1, "#ff8a4d")]))
    else:
        defs = (linear("rim", 0, 6, 0, 90, [(0, "#ffd86b"), (1, "#e89a1c")]) +
                linear("face", 0, 18, 0, 78, [(0, "#fff0a6"), (1, "#ffc23d")]))
    body = circle(48, 48, 42, "url(#rim)")
    body += circle(48, 48, 31, "url(#face)", INK, 3)
    if big:
        body += path(heart_d(48, 50, 17), "#e2473f", INK, 3)
        body += path("M39 42 Q42 36 48 37", None, "#ffffff", 4, opacity=0.7)
    else:
        body += polygon(star_points(48, 50, 18, 8), "#f7b733", INK, 3)
    body += path("M22 34 Q30 16 50 12", None, "#ffffff", 5, opacity=0.75)
    return document(96, 96, body, defs)


CONFETTI_COLOURS = ["#ff7f6e", "#ffd45c", "#3fb8af", "#9b7fd4", "#5b9bd5", "#ff8fab", "#6cc77a"]


def confetti_shape(kind, colour, size):
    """One piece centred on the origin."""
    if kind == 0:
        return rect(-size * 0.3, -size * 0.6, size * 0.6, size * 1.2, size * 0.15, colour, None)
    if kind == 1:
        return circle(0, 0, size * 0.45, colour, None)
    if kind == 2:
        return polygon([(0, -size * 0.55), (size * 0.55, size * 0.45), (-size * 0.55, size * 0.45)], colour, None)
    return path(f"M{-size * 0.55} 0 q{size * 0.27} {-size * 0.5} {size * 0.55} 0 t{size * 0.55} 0",
                None, colour, size * 0.28)


def confetti_overlay():
    rng = Rand(2024)
    body = ""
    for i in range(84):
        x, y = rng.uniform(30, 1050), rng.uniform(30, 1890)
        size = rng.uniform(22, 40)
        shape = confetti_shape(i % 4, CONFETTI_COLOURS[i % len(CONFETTI_COLOURS)], size)
        body += group(shape, f"translate({x:.0f} {y:.0f}) rotate({rng.uniform(0, 360):.0f})")
    return document(1080, 1920, body)


def confetti_piece(index):
    colour = ["#ff7f6e", "#ffd45c", "#3fb8af", "#9b7fd4"][index]
    rotation = [20, 0, -10, 0][index]
    return document(32, 32, group(confetti_shape(index, colour, 22), f"translate(16 16) rotate({rotation})"))


def sparkle():
    defs = radial("halo", 60, 60, 58, [(0, "#fff8d0", 0.9), (0.4, "#ffe58a", 0.45), (1, "#ffe58a", 0)])
    body = circle(60, 60, 58, "url(#halo)", None)
    body += polygon(star_points(60, 60, 54, 10, 4), "#fffbe6", None)
    body += polygon(star_points(60, 60, 26, 6, 4, -45), "#ffffff", None, opacity=0.8)
    body += circle(60, 60, 8, "#ffffff", None)
    return document(120, 120, body, defs)


def glow():
    defs = radial("glow", 0, 0, 1, [(0, "#fff2b0", 0.95), (0.45, "#ffd45c", 0.55), (1, "#ffb347", 0)],
                  transform="translate(260 100) scale(258 98)")
    return document(520, 200, rect(0, 0, 520, 200, 0, "url(#glow)", None), defs)


def sprites():
    out = {
        "angry_mark": angry_mark(), "heart_happy": heart_happy(), "heart_broken": heart_broken(),
        "shoot1": shoot1(), "shoot2": shoot2(),
        "emoji_neutral": emoji("neutral"), "emoji_happy": emoji("happy"), "emoji_sad": emoji("sad"),
        "coin": coin(), "coin_big": coin(big=True), "confetti": confetti_overlay(),
        "sparkle": sparkle(), "glow": glow(),
    }
    for i, letter in enumerate("abcd"):
        out[f"confetti_piece_{letter}"] = confetti_piece(i)
    return out
