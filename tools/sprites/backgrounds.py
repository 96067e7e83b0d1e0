"""Full-screen backgrounds (1080x1920, portrait).

Backgrounds have no outlines and keep to soft, muted colours so that the
outlined characters and the interface read clearly in front of them. The
ground or floor starts around y=1250, where the characters stand.
"""
import math

from .svg import Rand, circle, document, ellipse, group, linear, path, polygon, radial, rect

W, H = 1080, 1920


def flat(fn, *args, **kw):
    """Background shapes carry no outline."""
    return fn(*args, stroke=None, **kw)


def cloud(x, y, s=1.0, colour="#ffffff", opacity=0.9):
    parts = [(0, 0, 70), (70, -30, 90), (160, 0, 75), (80, 30, 80)]
    body = "".join(flat(circle, x + dx * s, y + dy * s, r * s, colour) for dx, dy, r in parts)
    return group(body, opacity=opacity)


def tree(x, ground, s, leaf, leaf_dark, trunk="#b98159"):
    body = flat(rect, x - 18 * s, ground - 260 * s, 36 * s, 260 * s, 14 * s, trunk)
    body += flat(circle, x, ground - 330 * s, 150 * s, leaf_dark)
    body += flat(circle, x - 70 * s, ground - 280 * s, 100 * s, leaf)
    body += flat(circle, x + 60 * s, ground - 380 * s, 110 * s, leaf)
    body += flat(circle, x - 20 * s, ground - 420 * s, 90 * s, leaf)
    return body


def sky(gid, top, bottom, y0=0, y1=1300):
    return linear(gid, 0, y0, 0, y1, [(0, top), (1, bottom)])


def sparkle_dots(rng, count, box, colours, rmin, rmax, opacity=1.0):
    x0, y0, x1, y1 = box
    out = ""
    for _ in range(count):
        out += flat(circle, rng.uniform(x0, x1), rng.uniform(y0, y1), rng.uniform(rmin, rmax),
                    rng.choice(colours), opacity=opacity)
    return out


# ---------------------------------------------------------------- outdoor

def park():
    defs = (sky("sky", "#a9dcf7", "#fff1dc") +
            linear("grass", 0, 1180, 0, 1920, [(0, "#a8d98a"), (1, "#86c26e")]) +
            radial("sun", 840, 300, 220, [(0, "#fff6cf", 1), (0.45, "#fff1b8", 0.8), (1, "#fff1b8", 0)]))
    body = flat(rect, 0, 0, W, H, 0, "url(#sky)")
    body += flat(circle, 840, 300, 220, "url(#sun)") + flat(circle, 840, 300, 80, "#fff4c4")
    body += cloud(80, 360, 1.1) + cloud(560, 560, 0.8, opacity=0.8) + cloud(700, 180, 0.6, opacity=0.7)
    body += flat(path, "M0 1060 Q260 930 540 1040 Q820 940 1080 1030 L1080 1300 L0 1300 Z", "#c6e6b0")
    body += flat(path, "M0 1140 Q300 1040 620 1130 Q860 1070 1080 1120 L1080 1300 L0 1300 Z", "#b4dd9c")
    body += tree(120, 1230, 0.9, "#93cf7f", "#7fbf6d") + tree(960, 1210, 1.05, "#93cf7f", "#7fbf6d")
    body += tree(780, 1170, 0.45, "#a4d68d", "#93c97e")
    body += flat(rect, 0, 1180, W, 740, 0, "url(#grass)")
    body += flat(path, "M380 1920 Q520 1560 500 1180 L580 1180 Q640 1560 760 1920 Z", "#f3e4c3", opacity=0.9)
    # a bench far back, small and pale so it stays scenery
    body += flat(rect, 650, 1120, 150, 16, 6, "#d7a77d") + flat(rect, 650, 1090, 150, 14, 6, "#d7a77d")
    body += flat(rect, 662, 1136, 10, 40, 4, "#b98159") + flat(rect, 778, 1136, 10, 40, 4, "#b98159")
    rng = Rand(11)
    for _ in range(26):
        x, y = rng.uniform(30, 1050), rng.uniform(1300, 1880)
        if 420 < x < 700:
            continue
        colour = rng.choice(["#ffffff", "#ffd45c", "#ff9bb0"])
        body += flat(circle, x, y, rng.uniform(7, 11), colour, opacity=0.85)
        body += flat(circle, x, y, 4, "#ffb347", opacity=0.9)
    return document(W, H, body, defs)


def beach():
    defs = (sky("sky", "#8fd1f5", "#ffe8c9", 0, 1000) +
            linear("sea", 0, 980, 0, 1280, [(0, "#6cc6dc"), (1, "#3fa7c6")]) +
            linear("sand", 0, 1260, 0, 1920, [(0, "#fbe3b4"), (1, "#f2cf92")]) +
            radial("sun", 260, 420, 260, [(0, "#fff7d6", 1), (0.4, "#fff0b0", 0.7), (1, "#fff0b0", 0)]))
    body = flat(rect, 0, 0, W, H, 0, "url(#sky)")
    body += flat(circle, 260, 420, 260, "url(#sun)") + flat(circle, 260, 420, 90, "#fff2be")
    body += cloud(620, 300, 0.9) + cloud(760, 640, 0.6, opacity=0.75)
    body += flat(rect, 0, 980, W, 300, 0, "url(#sea)")
    for y, x0 in ((1040, 120), (1100, 520), (1170, 260), (1210, 760)):
        body += path(f"M{x0} {y} q30 -14 60 0 t60 0 t60 0", None, "#ffffff", 5, opacity=0.6)
    body += flat(path, "M0 1250 Q270 1226 540 1250 Q810 1274 1080 1244 L1080 1920 L0 1920 Z", "url(#sand)")
    body += flat(path, "M0 1256 Q270 1232 540 1256 Q810 1280 1080 1250 L1080 1268 Q810 1296 540 1272 "
                 "Q270 1248 0 1272 Z", "#ffffff", opacity=0.55)
    # palm on the left
    body += path("M120 1500 Q150 1200 250 980", None, "#b98159", 46)
    for leaf in ("M250 980 Q140 900 40 960 Q150 930 250 990 Z",
                 "M250 980 Q300 860 420 880 Q320 900 256 990 Z",
                 "M250 980 Q360 960 440 1060 Q340 1000 250 992 Z",
                 "M250 980 Q200 880 120 850 Q220 860 256 975 Z",
                 "M250 980 Q160 1010 100 1100 Q170 1010 252 990 Z"):
        body += flat(path, leaf, "#6dbb74")
    body += flat(circle, 246, 1000, 18, "#9c6b45") + flat(circle, 270, 994, 16, "#9c6b45")
    # umbrella on the right
    body += path("M900 1560 L900 1180", None, "#f5f0e8", 12)
    body += flat(path, "M720 1200 Q900 1020 1080 1200 Z", "#ff8f7a")
    body += flat(path, "M840 1200 Q900 1040 960 1200 Z", "#fff1e0")
    rng = Rand(7)
    for _ in range(14):
        x, y = rng.uniform(40, 1040), rng.uniform(1400, 1880)
        if 380 < x < 720:
            continue
        body += flat(ellipse, x, y, 12, 8, rng.choice(["#ffffff", "#ffc7b5", "#f7b267"]), opacity=0.8)
    return document(W, H, body, defs)


def city_night():
    defs = (linear("sky", 0, 0, 0, 1300, [(0, "#1e2452"), (0.6, "#3d3a78"), (1, "#7a5690")]) +
            linear("street", 0, 1260, 0, 1920, [(0, "#3a3a5e"), (1, "#2a2a46")]) +
            radial("lamp", 0, 0, 180, [(0, "#ffe6a3", 0.55), (1, "#ffe6a3", 0)]) +
            radial("moonGlow", 820, 300, 200, [(0, "#fff4d6", 0.4), (1, "#fff4d6", 0)]))
    body = flat(rect, 0, 0, W, H, 0, "url(#sky)")
    rng = Rand(23)
    body += sparkle_dots(rng, 70, (0, 0, W, 800), ["#ffffff", "#fff2c2"], 1.5, 4, 0.85)
    body += flat(circle, 820, 300, 200, "url(#moonGlow)") + flat(circle, 820, 300, 80, "#fff3d0")
    body += flat(circle, 790, 282, 16, "#f2e2b8") + flat(circle, 846, 330, 10, "#f2e2b8")
    body += _skyline(rng, 1260, "#3b3d78", 240, 520, 0.35) + _skyline(rng, 1280, "#2c2e5e", 180, 380, 0.6)
    body += flat(rect, 0, 1260, W, 660, 0, "url(#street)")
    body += flat(rect, 0, 1260, W, 30, 0, "#4b4a70")
    for x in (120, 960):
        body += group(flat(circle, 0, 0, 180, "url(#lamp)"), f"translate({x} 1010)")
        body += flat(rect, x - 8, 1010, 16, 300, 6, "#1f2040")
        body += flat(circle, x, 1010, 26, "#ffe6a3")
    for x in range(40, 1080, 220):
        body += flat(rect, x, 1700, 120, 14, 7, "#f5e6b8", opacity=0.35)
    return document(W, H, body, defs)


def _skyline(rng, base, colour, hmin, hmax, lit):
    out = ""
    x = -20
    while x < W:
        w = rng.uniform(110, 190)
        h = rng.uniform(hmin, hmax)
        out += flat(rect, x, base - h, w, h + 10, 8, colour)
        for wy in range(int(base - h + 30), int(base - 30), 52):
            for wx in range(int(x + 20), int(x + w - 30), 44):
                if rng.next() < lit:
                    out += flat(rect, wx, wy, 20, 26, 4, "#ffd98a", opacity=0.75)
        x += w + rng.uniform(6, 24)
    return out


def end_sunset():
    defs = (linear("sky", 0, 0, 0, 1200, [(0, "#8c6fc4"), (0.45, "#ff9e84"), (1, "#ffd58f")]) +
            linear("sea", 0, 1200, 0, 1920, [(0, "#f4a07a"), (1, "#7d5aa8")]) +
            radial("sun", 540, 1200, 420, [(0, "#fff1c4", 1), (0.35, "#ffd58f", 0.7), (1, "#ffd58f", 0)]))
    body = flat(rect, 0, 0, W, H, 0, "url(#sky)")
    rng = Rand(5)
    body += sparkle_dots(rng, 30, (0, 0, W, 420), ["#ffffff"], 1.5, 3.5, 0.7)
    body += flat(circle, 540, 1200, 420, "url(#sun)")
    body += flat(path, "M330 1200 A210 210 0 0 1 750 1200 Z", "#fff0c0")
    body += cloud(60, 560, 1.0, "#ffc6b0", 0.6) + cloud(700, 760, 0.8, "#ffd0b8", 0.55)
    body += flat(path, "M0 1120 Q200 1040 400 1140 L400 1200 L0 1200 Z", "#a9678f", opacity=0.8)
    body += flat(path, "M700 1150 Q900 1030 1080 1110 L1080 1200 L700 1200 Z", "#a9678f", opacity=0.8)
    body += flat(rect, 0, 1200, W, 720, 0, "url(#sea)")
    for i, y in enumerate(range(1230, 1600, 44)):
        half = 200 - i * 18
        body += flat(rect, 540 - half, y, half * 2, 10, 5, "#fff0c0", opacity=0.7 - i * 0.06)
    for x, y, s in ((260, 420, 1.0), (330, 470, 0.7), (760, 360, 0.85), (820, 420, 0.6)):
        body += path(f"M{x - 30 * s} {y} Q{x - 14 * s} {y - 16 * s} {x} {y} Q{x + 14 * s} {y - 16 * s} "
                     f"{x + 30 * s} {y}", None, "#5a3f6e", 5, opacity=0.7)
    body += flat(path, "M0 1560 Q540 1480 1080 1560 L1080 1920 L0 1920 Z", "#f3c98e")
    body += flat(path, "M0 1580 Q540 1500 1080 1580 L1080 1600 Q540 1522 0 1600 Z", "#ffe2b0", opacity=0.8)
    return document(W, H, body, defs)


# ---------------------------------------------------------------- indoor

def window(x, y, w, h, sky_fill, frame="#ffffff", inner=""):
    out = flat(rect, x - 18, y - 18, w + 36, h + 36, 26, frame)
    out += flat(rect, x, y, w, h, 14, sky_fill) + inner
    out += flat(rect, x + w / 2 - 7, y, 14, h, 0, frame) + flat(rect, x, y + h / 2 - 7, w, 14, 0, frame)
    out += flat(rect, x - 30, y + h + 10, w + 60, 24, 10, frame)
    return out


def pendant(x, length, shade, glow_id):
    out = path(f"M{x} 0 L{x} {length}", None, "#6b5a55", 4)
    out += group(flat(circle, 0, 0, 150, f"url(#{glow_id})"), f"translate({x} {length + 40})")
    out += flat(path, f"M{x - 60} {length + 40} Q{x - 50} {length - 10} {x} {length - 12} "
                f"Q{x + 50} {length - 10} {x + 60} {length + 40} Z", shade)
    out += flat(ellipse, x, length + 42, 26, 10, "#fff3c8")
    return out


def plant(x, ground, s=1.0, pot="#e8906e"):
    out = ""
    for dx, dy, rot in ((-40, -150, -30), (40, -160, 30), (0, -200, 0), (-70, -100, -55), (70, -110, 55)):
        out += group(flat(ellipse, 0, 0, 28 * s, 78 * s, "#7dbf78"),
                     f"translate({x + dx * s} {ground - 90 * s + dy * s * 0.5}) rotate({rot})")
    out += flat(path, f"M{x - 60 * s} {ground - 110 * s} L{x + 60 * s} {ground - 110 * s} "
                f"L{x + 46 * s} {ground} L{x - 46 * s} {ground} Z", pot)
    return out


def cafe():
    defs = (linear("wall", 0, 0, 0, 1300, [(0, "#fbe7cf"), (1, "#f4d6b4")]) +
            linear("floor", 0, 1280, 0, 1920, [(0, "#d3a277"), (1, "#b9845c")]) +
            linear("outside", 0, 300, 0, 900, [(0, "#bfe6f7"), (1, "#e9f6ea")]) +
            radial("lampGlow", 0, 0, 150, [(0, "#fff1c2", 0.7), (1, "#fff1c2", 0)]))
    body = flat(rect, 0, 0, W, H, 0, "url(#wall)")
    outside = (flat(circle, 480, 760, 120, "#bfe2a8") + flat(circle, 640, 780, 100, "#acd79a") +
               cloud(380, 420, 0.6, opacity=0.9))
    body += window(310, 320, 460, 560, "url(#outside)", "#ffffff", outside)
    # striped awning over the window
    for i in range(8):
        colour = "#ff9a86" if i % 2 == 0 else "#fff6ea"
        body += flat(path, f"M{280 + i * 65} 250 L{345 + i * 65} 250 L{345 + i * 65} 310 "
                     f"Q{312 + i * 65} 340 {280 + i * 65} 310 Z", colour)
    body += flat(rect, 270, 230, 540, 30, 12, "#e8806e")
    # shelves with cups and jars on the left, a board with chalk squiggles on the right
    for y in (560, 780):
        body += flat(rect, 30, y, 200, 18, 8, "#c4895f")
    for i, x in enumerate((60, 120, 180)):
        body += flat(rect, x - 22, 510, 44, 50, 10, ["#ffffff", "#ffd45c", "#9fd3c7"][i])
        body += flat(rect, x - 24, 716, 48, 64, 14, ["#f4b37a", "#d9eadf", "#ffb5a7"][i])
    body += flat(rect, 850, 420, 190, 300, 20, "#5e6b66")
    for i, y in enumerate(range(470, 690, 44)):
        body += path(f"M880 {y} q20 -10 40 0 t40 0 t40 0", None, "#fdf6e8", 4, opacity=0.7 - i * 0.05)
    body += pendant(200, 150, "#ffa94d", "lampGlow") + pendant(880, 190, "#3fb8af", "lampGlow")
    body += flat(rect, 0, 1160, W, 120, 0, "#e6b98f")
    body += flat(rect, 0, 1150, W, 16, 0, "#f7e3c8")
    body += flat(rect, 0, 1280, W, 640, 0, "url(#floor)")
    for y in range(1330, 1920, 110):
        body += flat(rect, 0, y, W, 5, 0, "#a8744f", opacity=0.35)
    body += plant(90, 1300, 1.0) + plant(1000, 1300, 0.85, "#7fb7d9")
    return document(W, H, body, defs)


def living_room():
    defs = (linear("wall", 0, 0, 0, 1300, [(0, "#f8e9da"), (1, "#f1d9c3")]) +
            linear("floor", 0, 1270, 0, 1920, [(0, "#dcb48c"), (1, "#c59a70")]) +
            linear("outside", 0, 280, 0, 860, [(0, "#b7e1f5"), (1, "#fdf0dc")]) +
            radial("lampGlow", 0, 0, 180, [(0, "#fff0c0", 0.65), (1, "#fff0c0", 0)]))
    body = flat(rect, 0, 0, W, H, 0, "url(#wall)")
    for x in range(60, W, 120):
        body += flat(rect, x, 0, 30, 1160, 0, "#f0dcc6", opacity=0.6)
    body += window(120, 300, 360, 520, "url(#outside)", "#ffffff", cloud(150, 440, 0.55))
    body += flat(path, "M60 240 Q90 600 70 960 L150 960 Q140 600 130 240 Z", "#ff9f8a")
    body += flat(path, "M470 240 Q480 600 450 960 L530 960 Q540 600 540 240 Z", "#ff9f8a")
    body += flat(rect, 40, 226, 520, 20, 10, "#c4895f")
    # picture frames
    body += flat(rect, 680, 360, 180, 150, 12, "#c4895f") + flat(rect, 696, 376, 148, 118, 8, "#cfe8f2")
    body += flat(path, "M696 494 L760 420 L810 470 L830 450 L844 470 L844 494 Z", "#9fcf8f")
    body += flat(rect, 890, 420, 130, 170, 12, "#c4895f") + flat(rect, 904, 434, 102, 142, 8, "#ffe1c2")
    body += flat(circle, 955, 500, 32, "#ff9f8a")
    # floor lamp
    body += flat(rect, 960, 720, 12, 560, 6, "#8a6d5f") + flat(ellipse, 966, 1280, 60, 14, "#8a6d5f")
    body += group(flat(circle, 0, 0, 180, "url(#lampGlow)"), "translate(966 700)")
    body += flat(path, "M896 740 L1036 740 L1000 640 L932 640 Z", "#ffd98f")
    body += flat(rect, 0, 1150, W, 24, 0, "#e3c3a4")
    body += flat(rect, 0, 1170, W, 110, 0, "#f5e3cf")
    body += flat(rect, 0, 1270, W, 650, 0, "url(#floor)")
    body += flat(ellipse, 540, 1560, 480, 170, "#f2a58e", opacity=0.55)
    body += flat(ellipse, 540, 1560, 400, 130, "#f7c3a9", opacity=0.5)
    body += plant(90, 1290, 1.1, "#9fcfd8")
    return document(W, H, body, defs)


def restaurant():
    defs = (linear("wall", 0, 0, 0, 1300, [(0, "#8c4a45"), (1, "#b8665a")]) +
            linear("floor", 0, 1270, 0, 1920, [(0, "#7a4a3a"), (1, "#5e372d")]) +
            linear("night", 0, 260, 0, 900, [(0, "#2f3a6e"), (1, "#6b5a93")]) +
            radial("warm", 0, 0, 200, [(0, "#ffd58a", 0.55), (1, "#ffd58a", 0)]))
    body = flat(rect, 0, 0, W, H, 0, "url(#wall)")
    # arched window with a night sky
    body += flat(path, "M330 940 L330 420 A210 210 0 0 1 750 420 L750 940 Z", "#e9c9a6")
    stars = Rand(3)
    inner = sparkle_dots(stars, 18, (380, 300, 700, 900), ["#fff6d8"], 2, 4, 0.9)
    body += flat(path, "M360 910 L360 430 A180 180 0 0 1 720 430 L720 910 Z", "url(#night)") + inner
    body += flat(circle, 610, 420, 44, "#fff0c8")
    body += flat(rect, 533, 260, 14, 650, 0, "#e9c9a6") + flat(rect, 360, 640, 360, 14, 0, "#e9c9a6")
    # red curtains
    body += flat(path, "M240 200 Q300 560 260 1000 L350 1000 Q380 560 360 200 Z", "#c7434c")
    body += flat(path, "M840 200 Q780 560 820 1000 L730 1000 Q700 560 720 200 Z", "#c7434c")
    body += flat(rect, 210, 186, 660, 26, 13, "#e0a356")
    for x in (110, 970):
        body += group(flat(circle, 0, 0, 200, "url(#warm)"), f"translate({x} 560)")
        body += flat(rect, x - 24, 560, 48, 70, 10, "#e0a356")
        body += flat(path, f"M{x - 40} 560 L{x + 40} 560 L{x + 24} 480 L{x - 24} 480 Z", "#ffe0a8")
    body += flat(rect, 0, 1080, W, 200, 0, "#6e3a33")
    for x in range(0, W, 135):
        body += flat(rect, x + 14, 1100, 107, 160, 10, "#7c443b")
    body += flat(rect, 0, 1270, W, 650, 0, "url(#floor)")
    for y in range(1320, 1920, 120):
        body += flat(rect, 0, y, W, 4, 0, "#4a2a22", opacity=0.4)
    for x in (0, 1080):
        body += _table(x, 1440)
    return document(W, H, body, defs)


def _table(x, y):
    out = flat(rect, x - 150, y, 300, 26, 10, "#fdf3e6") + flat(path, f"M{x - 150} {y + 20} L{x + 150} {y + 20} "
                                                                      f"L{x + 130} {y + 160} L{x - 130} {y + 160} Z",
                                                                      "#f7e6d2")
    out += group(flat(circle, 0, 0, 130, "url(#warm)"), f"translate({x} {y - 60})")
    out += flat(rect, x - 12, y - 70, 24, 70, 6, "#fff6e4") + flat(ellipse, x, y - 84, 9, 16, "#ffcf6e")
    return out


def office():
    defs = (linear("wall", 0, 0, 0, 1300, [(0, "#f1ece4"), (1, "#e6ddd0")]) +
            linear("floor", 0, 1250, 0, 1920, [(0, "#c9b295"), (1, "#b39a7d")]) +
            linear("outside", 0, 260, 0, 900, [(0, "#a9d8f2"), (1, "#e8f3f0")]))
    body = flat(rect, 0, 0, W, H, 0, "url(#wall)")
    city = ""
    rng = Rand(17)
    x = 250
    while x < 830:
        w, h = rng.uniform(60, 110), rng.uniform(160, 380)
        city += flat(rect, x, 900 - h, w, h, 6, rng.choice(["#c7d9e6", "#b8cddd", "#d3e2ea"]))
        x += w + 8
    body += window(250, 260, 580, 640, "url(#outside)", "#ffffff", cloud(300, 380, 0.6) + city)
    # bookshelf at the left, clock and certificate at the right
    body += flat(rect, 10, 420, 200, 760, 14, "#c4895f")
    colours = ["#ff9f8a", "#9fd3c7", "#ffd45c", "#b9a6e0", "#8fc1e8", "#f7b267"]
    for row, y in enumerate((460, 640, 820, 1000)):
        body += flat(rect, 24, y + 150, 172, 14, 4, "#a8744f")
        bx = 34
        for i in range(5):
            bw = 22 + (row * 7 + i * 5) % 14
            bh = 100 + (row * 13 + i * 17) % 40
            body += flat(rect, bx, y + 150 - bh, bw, bh, 4, colours[(row + i) % len(colours)])
            bx += bw + 6
    body += flat(circle, 940, 380, 74, "#ffffff") + flat(circle, 940, 380, 62, "#fdf8f0")
    body += path("M940 380 L940 336 M940 380 L970 396", None, "#6b5a55", 8)
    body += flat(rect, 870, 540, 150, 190, 10, "#d8c3a5") + flat(rect, 884, 554, 122, 162, 6, "#fffaf0")
    body += flat(circle, 945, 680, 18, "#ffc23d")
    body += flat(rect, 0, 1180, W, 70, 0, "#dccfbd")
    body += flat(rect, 0, 1250, W, 670, 0, "url(#floor)")
    body += plant(1000, 1270, 1.2)
    return document(W, H, body, defs)


def splash():
    defs = (linear("bg", 0, 0, 0, H, [(0, "#ffb37a"), (0.55, "#ff8f86"), (1, "#ff7fa0")]) +
            radial("centre", 540, 860, 620, [(0, "#fff4e0", 0.85), (1, "#fff4e0", 0)]))
    body = flat(rect, 0, 0, W, H, 0, "url(#bg)")
    body += flat(circle, 540, 860, 620, "url(#centre)")
    rng = Rand(31)
    for _ in range(22):
        body += flat(circle, rng.uniform(0, W), rng.uniform(0, H), rng.uniform(30, 120), "#ffffff",
                     opacity=rng.uniform(0.08, 0.18))
    for _ in range(16):
        x, y, s = rng.uniform(60, 1020), rng.uniform(100, 1820), rng.uniform(0.6, 1.3)
        if 200 < x < 880 and 480 < y < 1300:
            continue
        body += group(flat(path, _heart_d(0, 0, 26), "#ffffff", opacity=0.35),
                      f"translate({x:.0f} {y:.0f}) scale({s:.2f})")
    return document(W, H, body, defs)


def _heart_d(x, y, s):
    return (f"M{x} {y + s * 0.9} C{x - s * 1.6} {y - s * 0.1} {x - s * 0.9} {y - s * 1.3} {x} {y - s * 0.5} "
            f"C{x + s * 0.9} {y - s * 1.3} {x + s * 1.6} {y - s * 0.1} {x} {y + s * 0.9} Z")


# ---------------------------------------------------------------- the story's other places

def pine(x, ground, s, leaf, snow=None, trunk="#8a6248"):
    body = flat(rect, x - 14 * s, ground - 90 * s, 28 * s, 90 * s, 8 * s, trunk)
    for i, (w, top) in enumerate(((150, 300), (120, 400), (86, 490))):
        y0 = ground - (top - 120) * s
        pts = [(x - w * s, y0), (x, ground - (top + 40) * s), (x + w * s, y0)]
        body += flat(polygon, pts, leaf)
        if snow:
            cap = [(x - w * 0.42 * s, ground - (top - 30) * s), (x, ground - (top + 40) * s),
                   (x + w * 0.42 * s, ground - (top - 30) * s)]
            body += flat(polygon, cap, snow)
    return body


def winter():
    defs = (sky("sky", "#c9def0", "#f4f1f7") +
            linear("snow", 0, 1180, 0, 1920, [(0, "#ffffff"), (1, "#e4ecf6")]))
    body = flat(rect, 0, 0, W, H, 0, "url(#sky)")
    body += flat(circle, 820, 320, 110, "#ffffff", opacity=0.6)
    body += cloud(60, 300, 1.1, "#eef3f9") + cloud(600, 520, 0.8, "#eef3f9", opacity=0.8)
    body += flat(path, "M0 1060 Q260 940 540 1040 Q820 950 1080 1030 L1080 1300 L0 1300 Z", "#e8eef7")
    body += flat(path, "M0 1140 Q300 1050 620 1130 Q860 1080 1080 1120 L1080 1300 L0 1300 Z", "#f2f5fa")
    body += pine(130, 1230, 1.0, "#6f9c8c", "#ffffff") + pine(950, 1210, 1.15, "#6f9c8c", "#ffffff")
    body += pine(780, 1160, 0.5, "#8fb3a6", "#ffffff") + pine(300, 1150, 0.4, "#8fb3a6", "#ffffff")
    body += flat(rect, 0, 1180, W, 740, 0, "url(#snow)")
    body += flat(path, "M380 1920 Q520 1560 500 1180 L580 1180 Q640 1560 760 1920 Z", "#dde6f1", opacity=0.9)
    # the park's bench, under snow
    body += flat(rect, 650, 1120, 150, 16, 6, "#c7a183") + flat(rect, 650, 1090, 150, 14, 6, "#c7a183")
    body += flat(rect, 646, 1080, 158, 14, 7, "#ffffff")
    body += flat(rect, 662, 1136, 10, 40, 4, "#a9876c") + flat(rect, 778, 1136, 10, 40, 4, "#a9876c")
    # a street lamp with a cap of snow
    body += flat(rect, 872, 1000, 14, 260, 6, "#5f6a84") + flat(circle, 879, 996, 22, "#fff2c2")
    body += flat(ellipse, 879, 972, 30, 10, "#ffffff")
    rng = Rand(31)
    body += sparkle_dots(rng, 90, (0, 0, W, 1900), ["#ffffff"], 4, 10, 0.9)
    return document(W, H, body, defs)


def _arch_flowers(rng, cx, top, half, count):
    out = ""
    for i in range(count):
        a = math.pi * i / (count - 1)
        x = cx - math.cos(a) * half
        y = top + 180 - math.sin(a) * 180
        colour = rng.choice(["#ffb3c6", "#ffffff", "#ffd1dc", "#ffe08a"])
        out += flat(circle, x + rng.uniform(-10, 10), y + rng.uniform(-10, 10), rng.uniform(20, 30), "#9ccf8f")
        out += flat(circle, x, y, rng.uniform(16, 24), colour)
    return out


def wedding():
    defs = (sky("sky", "#ffd9c7", "#fff4e6", 0, 1200) +
            linear("lawn", 0, 1180, 0, 1920, [(0, "#bfe3a8"), (1, "#a4d391")]) +
            radial("glow", 540, 760, 420, [(0, "#fff8e6", 0.9), (1, "#fff8e6", 0)]))
    body = flat(rect, 0, 0, W, H, 0, "url(#sky)")
    body += flat(circle, 540, 760, 420, "url(#glow)")
    body += cloud(40, 280, 0.9, "#ffffff", 0.7) + cloud(720, 200, 0.7, "#ffffff", 0.6)
    body += flat(path, "M0 1080 Q270 990 540 1060 Q810 990 1080 1070 L1080 1300 L0 1300 Z", "#cfe8b9")
    body += tree(90, 1220, 0.8, "#a9d994", "#95c983") + tree(1000, 1210, 0.9, "#a9d994", "#95c983")
    # bunting across the top
    for row, y in enumerate((150, 230)):
        body += path(f"M-20 {y} Q540 {y + 60} 1100 {y}", None, "#e6b8a2", 4)
        for i in range(12):
            x = -10 + i * 95 + row * 45
            yy = y + 120 * (1 - ((x - 540) / 560) ** 2) * 0.5
            colour = ["#ffb3c6", "#fff6e9", "#ffe08a", "#bde4f4"][(i + row) % 4]
            body += flat(polygon, [(x, yy), (x + 56, yy + 4), (x + 26, yy + 70)], colour, opacity=0.9)
    body += flat(rect, 0, 1180, W, 740, 0, "url(#lawn)")
    # the flower arch, where the couple stand
    body += flat(rect, 240, 700, 30, 560, 12, "#ffffff") + flat(rect, 810, 700, 30, 560, 12, "#ffffff")
    body += path("M255 720 Q540 380 825 720", None, "#ffffff", 30)
    rng = Rand(39)
    body += _arch_flowers(rng, 540, 520, 285, 15)
    for x in (255, 825):
        for y in range(760, 1200, 90):
            body += flat(circle, x + rng.uniform(-12, 12), y, 20, "#9ccf8f")
            body += flat(circle, x, y + 10, 15, rng.choice(["#ffb3c6", "#ffffff", "#ffe08a"]))
    # the aisle and the guests' chairs
    body += flat(path, "M470 1920 Q500 1560 510 1250 L570 1250 Q580 1560 610 1920 Z", "#fff6f0")
    for side in (-1, 1):
        for r, (y, s) in enumerate(((1300, 0.7), (1420, 0.85), (1560, 1.0), (1720, 1.15))):
            for k in range(3):
                x = 540 + side * (150 + k * 120 * s + r * 20)
                w = 90 * s
                body += flat(rect, x - w / 2, y - 80 * s, w, 80 * s, 12 * s, "#ffffff", opacity=0.95)
                body += flat(rect, x - w / 2 - 4, y, w + 8, 18 * s, 8 * s, "#f1e4da")
                body += flat(circle, x + side * w / 2, y - 70 * s, 10 * s, "#ffb3c6")
    body += sparkle_dots(Rand(7), 40, (0, 1250, W, 1900), ["#ffb3c6", "#ffffff", "#ffd1dc"], 5, 9, 0.8)
    return document(W, H, body, defs)


def cinema():
    defs = (linear("wall", 0, 0, 0, 1300, [(0, "#4a2745"), (1, "#6e3a55")]) +
            linear("carpet", 0, 1250, 0, 1920, [(0, "#b5495b"), (1, "#93384b")]) +
            radial("spot", 540, 380, 460, [(0, "#ffe6b0", 0.35), (1, "#ffe6b0", 0)]))
    body = flat(rect, 0, 0, W, H, 0, "url(#wall)")
    body += flat(circle, 540, 380, 460, "url(#spot)")
    # the marquee sign with its bulbs
    body += flat(rect, 250, 120, 580, 170, 30, "#f5c86a") + flat(rect, 272, 142, 536, 126, 22, "#fff1cf")
    for i in range(15):
        body += flat(circle, 270 + i * 38.5, 132, 8, "#fffbe8")
        body += flat(circle, 270 + i * 38.5, 278, 8, "#fffbe8")
    body += flat(rect, 330, 180, 150, 22, 11, "#d96a6a", opacity=0.8) + flat(rect, 510, 180, 240, 22, 11, "#d96a6a", opacity=0.8)
    body += flat(rect, 380, 218, 320, 18, 9, "#e6a15a", opacity=0.7)
    # two film posters in lit frames
    for x, top, bottom, mark in ((90, "#ffc2d1", "#ff8fab", "heart"), (790, "#a9dcf7", "#5b9bd5", "star")):
        body += flat(rect, x - 14, 430, 228, 340, 18, "#f5c86a")
        body += flat(rect, x, 444, 200, 312, 12, bottom)
        body += flat(rect, x, 444, 200, 160, 12, top)
        if mark == "heart":
            body += flat(path, _heart_d(x + 100, 560, 40), "#ffffff", opacity=0.9)
        else:
            body += flat(polygon, [(x + 100 + 48 * a, 580 + 48 * b) for a, b in
                                   ((0, -1), (0.3, -0.3), (1, -0.2), (0.45, 0.2), (0.6, 0.9), (0, 0.5),
                                    (-0.6, 0.9), (-0.45, 0.2), (-1, -0.2), (-0.3, -0.3))], "#ffffff", opacity=0.9)
        body += flat(rect, x + 30, 660, 140, 16, 8, "#ffffff", opacity=0.7)
        body += flat(rect, x + 50, 690, 100, 12, 6, "#ffffff", opacity=0.5)
    # the snack counter at the back, with a popcorn box
    body += flat(rect, 300, 900, 480, 300, 20, "#8c4a5e") + flat(rect, 300, 900, 480, 36, 18, "#f5c86a")
    body += flat(rect, 330, 960, 420, 150, 14, "#a65d72", opacity=0.8)
    body += flat(polygon, [(500, 820), (580, 820), (568, 900), (512, 900)], "#ffffff")
    for i in range(4):
        body += flat(rect, 506 + i * 18, 820, 10, 80, 4, "#ef5d5d")
    for dx, dy in ((-20, -10), (0, -24), (20, -12), (-8, 2), (12, 0), (34, -2), (-32, 2)):
        body += flat(circle, 540 + dx, 818 + dy, 16, "#fff6d6")
    body += flat(rect, 0, 1250, W, 670, 0, "url(#carpet)")
    body += flat(rect, 0, 1250, W, 24, 0, "#5a2c45")
    # velvet rope posts
    for x in (110, 970):
        body += flat(rect, x - 10, 1060, 20, 220, 8, "#f5c86a") + flat(circle, x, 1056, 20, "#ffd98a")
    body += path("M110 1100 Q200 1170 290 1110", None, "#c7354d", 14)
    body += path("M970 1100 Q880 1170 790 1110", None, "#c7354d", 14)
    for x in range(60, 1080, 200):
        body += flat(rect, x, 1680, 110, 12, 6, "#f5c86a", opacity=0.3)
    return document(W, H, body, defs)


def campsite():
    defs = (linear("sky", 0, 0, 0, 1300, [(0, "#141a3d"), (0.7, "#2c3569"), (1, "#47507e")]) +
            linear("ground", 0, 1220, 0, 1920, [(0, "#3f5a4e"), (1, "#2d4238")]) +
            radial("fire", 0, 0, 260, [(0, "#ffc25e", 0.6), (1, "#ffc25e", 0)]))
    body = flat(rect, 0, 0, W, H, 0, "url(#sky)")
    rng = Rand(21)
    body += sparkle_dots(rng, 160, (0, 0, W, 1050), ["#ffffff", "#fff2c2", "#d9e4ff"], 1.5, 4.5, 0.9)
    # a few bright stars with glints, and the milky band
    body += flat(path, "M-40 700 Q400 300 1120 120 L1120 300 Q420 460 -40 860 Z", "#ffffff", opacity=0.06)
    for x, y in ((220, 240), (700, 180), (880, 420), (420, 520)):
        body += flat(circle, x, y, 7, "#ffffff")
        body += path(f"M{x - 18} {y} L{x + 18} {y} M{x} {y - 18} L{x} {y + 18}", None, "#ffffff", 2, opacity=0.7)
    body += flat(circle, 160, 360, 56, "#fff3d0") + flat(circle, 186, 344, 50, "#1a2148")
    body += flat(path, "M0 1080 Q200 960 420 1040 Q700 940 1080 1050 L1080 1260 L0 1260 Z", "#28334f")
    for x, s in ((70, 0.9), (200, 0.7), (880, 0.8), (1010, 1.0), (760, 0.5)):
        body += pine(x, 1240, s, "#1f3a3a")
    body += flat(rect, 0, 1220, W, 700, 0, "url(#ground)")
    # the tent, glowing from inside
    body += flat(polygon, [(560, 1240), (760, 960), (960, 1240)], "#e0a943")
    body += flat(polygon, [(700, 1240), (760, 1060), (820, 1240)], "#ffe3a0")
    body += path("M760 960 L760 940", None, "#c98f2e", 8)
    # the campfire between the two of them
    body += group(flat(circle, 0, 0, 260, "url(#fire)"), "translate(540 1330)")
    body += flat(rect, 480, 1340, 120, 18, 9, "#7a4a33") + flat(rect, 490, 1326, 100, 18, 9, "#8a5a3f")
    body += flat(path, "M510 1330 Q500 1270 540 1230 Q534 1270 560 1280 Q580 1260 572 1230 Q602 1280 570 1330 Z",
                 "#ff9b43")
    body += flat(path, "M528 1330 Q526 1294 544 1270 Q550 1300 558 1330 Z", "#ffe08a")
    for _ in range(40):
        x, y = rng.uniform(20, 1060), rng.uniform(1420, 1900)
        body += flat(ellipse, x, y, rng.uniform(8, 16), 4, "#4f6e5f", opacity=0.7)
    return document(W, H, body, defs)


def hill():
    """A picnic on a grassy hill at sunset: a lone tree, a blanket and a basket."""
    defs = (linear("sky", 0, 0, 0, 1250, [(0, "#9b7fd4"), (0.5, "#ffa488"), (1, "#ffd99a")]) +
            linear("grass", 0, 1150, 0, 1920, [(0, "#b8c97a"), (1, "#8fae63")]) +
            radial("sun", 760, 1080, 380, [(0, "#fff1c4", 1), (0.35, "#ffd58f", 0.7), (1, "#ffd58f", 0)]))
    body = flat(rect, 0, 0, W, H, 0, "url(#sky)")
    rng = Rand(37)
    body += sparkle_dots(rng, 24, (0, 0, W, 380), ["#ffffff"], 1.5, 3.5, 0.6)
    body += flat(circle, 760, 1080, 380, "url(#sun)") + flat(circle, 760, 1080, 110, "#fff0c0")
    body += cloud(40, 520, 1.0, "#ffc6b0", 0.6) + cloud(600, 700, 0.7, "#ffd0b8", 0.5)
    for x, y, sc in ((250, 430, 1.0), (320, 480, 0.7), (820, 380, 0.8)):
        body += path(f"M{x - 30 * sc} {y} Q{x - 14 * sc} {y - 16 * sc} {x} {y} Q{x + 14 * sc} {y - 16 * sc} "
                     f"{x + 30 * sc} {y}", None, "#5a3f6e", 5, opacity=0.7)
    # far hills in the haze, then the picnic hill
    body += flat(path, "M0 1110 Q240 1000 480 1090 Q760 990 1080 1100 L1080 1300 L0 1300 Z", "#c98fa0", opacity=0.8)
    body += flat(path, "M0 1190 Q300 1090 640 1170 Q880 1120 1080 1170 L1080 1300 L0 1300 Z", "#d9a98e")
    body += flat(path, "M-40 1320 Q300 1100 720 1180 Q960 1220 1120 1300 L1120 1920 L-40 1920 Z", "url(#grass)")
    # the lone tree on the crest, lit from the sunset side
    body += flat(rect, 902, 960, 30, 310, 12, "#8a5a3f")
    body += flat(circle, 917, 900, 120, "#7d9c57") + flat(circle, 860, 940, 80, "#8fae63")
    body += flat(circle, 970, 860, 80, "#a3bf6e") + flat(circle, 940, 820, 60, "#b8cf7e", opacity=0.9)
    # the picnic blanket between the two of them, with a basket
    blanket = [(330, 1420), (760, 1400), (830, 1560), (260, 1590)]
    body += flat(polygon, blanket, "#ff7f6e")
    for i in range(1, 5):
        t = i / 5
        x0 = 330 + (260 - 330) * t
        y0 = 1420 + (1590 - 1420) * t
        x1 = 760 + (830 - 760) * t
        y1 = 1400 + (1560 - 1400) * t
        body += path(f"M{x0} {y0} L{x1} {y1}", None, "#fff6e9", 14, opacity=0.8)
        xa = 330 + (760 - 330) * t
        ya = 1420 + (1400 - 1420) * t
        xb = 260 + (830 - 260) * t
        yb = 1590 + (1560 - 1590) * t
        body += path(f"M{xa} {ya} L{xb} {yb}", None, "#fff6e9", 14, opacity=0.8)
    body += flat(rect, 560, 1380, 130, 86, 16, "#c98f5e") + flat(rect, 560, 1380, 130, 22, 10, "#a9764a")
    body += path("M578 1384 Q625 1320 672 1384", None, "#a9764a", 10)
    body += flat(circle, 420, 1500, 26, "#ef5d5d") + flat(circle, 466, 1508, 22, "#ffd45c")
    for _ in range(30):
        x, y = rng.uniform(20, 1060), rng.uniform(1300, 1900)
        if 240 < x < 850 and 1380 < y < 1600:
            continue
        body += path(f"M{x} {y} l-6 -18 M{x} {y} l6 -16", None, "#6f8f4a", 4, opacity=0.7)
    return document(W, H, body, defs)


def fair():
    """A funfair at night: a lit big wheel, a coaster's track, a striped stall and string lights."""
    defs = (linear("sky", 0, 0, 0, 1300, [(0, "#231f4f"), (0.7, "#4a3a7a"), (1, "#8a5a8f")]) +
            linear("ground", 0, 1250, 0, 1920, [(0, "#4a3f6a"), (1, "#332b4f")]))
    body = flat(rect, 0, 0, W, H, 0, "url(#sky)")
    rng = Rand(6)
    body += sparkle_dots(rng, 60, (0, 0, W, 700), ["#ffffff", "#fff2c2"], 1.5, 3.5, 0.8)
    # the big wheel
    cx, cy, r = 300, 760, 300
    body += flat(circle, cx, cy, r + 14, "#6a5a9a", opacity=0.5)
    body += path(f"M{cx - r} {cy} A{r} {r} 0 1 1 {cx + r} {cy} A{r} {r} 0 1 1 {cx - r} {cy} Z", None, "#e8d9ff", 10)
    for k in range(12):
        a = math.pi * 2 * k / 12
        x, y = cx + math.cos(a) * r, cy + math.sin(a) * r
        body += path(f"M{cx} {cy} L{x:.1f} {y:.1f}", None, "#cbb8f0", 5, opacity=0.8)
        body += flat(rect, x - 26, y + 4, 52, 44, 12, ["#ff8fab", "#ffd45c", "#3fb8af", "#5b9bd5"][k % 4])
        body += flat(circle, x, y, 9, "#fff2c2")
    body += flat(circle, cx, cy, 30, "#fff2c2")
    body += flat(polygon, [(cx - 160, 1260), (cx, cy), (cx + 160, 1260)], "#5a4a8a", opacity=0.9)
    # a coaster's track over the right side
    track = "M560 1000 Q660 560 760 760 Q860 980 940 520 Q1000 300 1120 620"
    body += path(track, None, "#ff9b83", 12)
    body += path(track.replace("M560 1000", "M560 1030").replace("Q660 560", "Q660 590"), None, "#e8604f", 6)
    for x, top in ((640, 820), (760, 770), (900, 700), (1000, 400)):
        body += flat(rect, x - 5, top, 10, 1260 - top, 4, "#6a5a9a", opacity=0.8)
    # string lights across the top
    body += path("M-20 250 Q540 420 1100 250", None, "#cbb8f0", 3, opacity=0.8)
    for i in range(16):
        t = i / 15
        x = -20 + 1120 * t
        y = 250 + 170 * (1 - (2 * t - 1) ** 2)
        body += flat(circle, x, y + 10, 12, ["#ffd45c", "#ff8fab", "#7fd3cc"][i % 3])
    # the candy floss stall behind the couple
    body += flat(rect, 380, 1020, 320, 240, 16, "#fff6e9", opacity=0.95)
    for i in range(8):
        body += flat(rect, 370 + i * 42.5, 960, 42.5, 80, 0, "#ef5d5d" if i % 2 == 0 else "#ffffff")
    body += flat(path, "M370 1040 " + " ".join(f"Q{391 + i * 42.5} 1080 {412.5 + i * 42.5} 1040" for i in range(8)) +
                 " Z", "#ef5d5d")
    for x in (470, 540, 610):
        body += flat(rect, x - 4, 1120, 8, 60, 3, "#c9c2bd") + flat(circle, x, 1110, 30, "#ffb3c6")
    body += flat(rect, 0, 1250, W, 670, 0, "url(#ground)")
    for _ in range(26):
        body += flat(circle, rng.uniform(0, W), rng.uniform(1300, 1900), rng.uniform(4, 8),
                     rng.choice(["#ffd45c", "#ff8fab", "#7fd3cc"]), opacity=0.5)
    return document(W, H, body, defs)


def kitchen():
    """A home kitchen: tiles, a window, cupboards, a hob with a pot on the boil, and a tiled floor."""
    defs = (linear("wall", 0, 0, 0, 1250, [(0, "#fdf1e2"), (1, "#f6e2cc")]) +
            linear("sky", 0, 330, 0, 700, [(0, "#a9dcf7"), (1, "#e4f3fb")]) +
            radial("lamp", 0, 0, 200, [(0, "#fff1c4", 0.5), (1, "#fff1c4", 0)]))
    body = flat(rect, 0, 0, W, H, 0, "url(#wall)")
    body += window(400, 330, 280, 340, "url(#sky)", inner=cloud(430, 470, 0.5, "#ffffff", 0.9))
    body += flat(rect, 376, 300, 328, 40, 12, "#ff9b83")  # the curtain's pelmet
    # the cupboards either side of the window
    for x in (40, 740):
        body += flat(rect, x, 260, 300, 360, 18, "#9fd3c7")
        body += flat(rect, x + 18, 280, 124, 320, 12, "#b6ded4") + flat(rect, x + 158, 280, 124, 320, 12, "#b6ded4")
        body += flat(circle, x + 130, 440, 9, "#f5c86a") + flat(circle, x + 170, 440, 9, "#f5c86a")
    # the tiled splashback behind the counter
    body += flat(rect, 0, 760, W, 260, 0, "#ffffff", opacity=0.7)
    for y in range(760, 1020, 52):
        body += flat(rect, 0, y, W, 3, 0, "#e6d3c0")
    for x in range(0, W, 72):
        body += flat(rect, x, 760, 3, 260, 0, "#e6d3c0")
    # utensils on a rail
    body += flat(rect, 120, 800, 260, 10, 5, "#9c938d")
    for x, head in ((160, "spoon"), (220, "ladle"), (280, "whisk"), (340, "spatula")):
        body += flat(rect, x - 4, 810, 8, 110, 4, "#c98f5e")
        if head == "spatula":
            body += flat(rect, x - 16, 912, 32, 42, 8, "#c98f5e")
        else:
            body += flat(ellipse, x, 930, 16, 22, "#c9c2bd")
    # the counter with the hob, a pot on the boil and a jar of pasta
    body += flat(rect, 0, 1020, W, 40, 10, "#e8906e") + flat(rect, 0, 1060, W, 200, 0, "#9fd3c7")
    for x in range(30, W, 260):
        body += flat(rect, x, 1080, 230, 160, 14, "#b6ded4") + flat(rect, x + 95, 1100, 40, 10, 5, "#f5c86a")
    body += flat(rect, 600, 1000, 260, 24, 8, "#5a5a6e")
    body += flat(rect, 650, 900, 160, 110, 20, "#ef5d5d") + flat(rect, 636, 890, 188, 24, 12, "#cf3f46")
    for dx in (-40, 0, 40):
        body += path(f"M{730 + dx} 870 q-18 -30 0 -60 q18 -30 0 -60", None, "#ffffff", 8, opacity=0.6)
    body += flat(rect, 900, 880, 90, 140, 20, "#ffffff", opacity=0.8)
    for i in range(6):
        body += flat(rect, 912 + i * 12, 920, 6, 90, 3, "#ffd45c")
    body += group(flat(circle, 0, 0, 200, "url(#lamp)"), "translate(540 120)")
    body += path("M540 0 L540 110", None, "#6b5a55", 4) + flat(ellipse, 540, 120, 70, 30, "#ffd45c")
    # the chequered floor
    body += flat(rect, 0, 1260, W, 660, 0, "#f3e4d0")
    for r, y in enumerate(range(1260, 1920, 110)):
        for k, x in enumerate(range(0, W, 135)):
            if (r + k) % 2 == 0:
                body += flat(rect, x, y, 135, 110, 0, "#e8cdb2")
    return document(W, H, body, defs)


def petal():
    """One rose petal for the wedding's falling petals: a soft teardrop with a light vein."""
    d = "M24 4 C40 12 44 30 30 44 C26 48 22 48 18 44 C4 30 8 12 24 4 Z"
    defs = linear("petal", 0, 4, 0, 46, [(0, "#ffd1dc"), (1, "#ff8fab")])
    body = flat(path, d, "url(#petal)") + path("M24 10 Q22 26 24 40", None, "#ffffff", 2, opacity=0.6)
    return document(48, 48, body, defs)


def sprites():
    return {
        "petal": petal(),
        "bg_winter": winter(), "bg_wedding": wedding(), "bg_cinema": cinema(), "bg_campsite": campsite(),
        "bg_hill": hill(), "bg_fair": fair(), "bg_kitchen": kitchen(),
        "bg_park": park(), "bg_cafe": cafe(), "bg_beach": beach(), "bg_city_night": city_night(),
        "bg_living_room": living_room(), "bg_restaurant": restaurant(), "bg_office": office(),
        "bg_splash": splash(), "bg_end": end_sunset(),
    }
