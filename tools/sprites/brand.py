"""Brand marks: the game's logo, the studio mark, the app icon and the house promo tiles."""
from .marks import heart_d
from .svg import INK, PAL, circle, document, ellipse, group, linear, path, polygon, radial, rect, star_points


def speech_bubble(cx, cy, rx, ry, tail, fill):
    """An oval balloon with a pointed tail; tail = (base_a, tip, base_b) on the rim."""
    a, tip, b = tail
    body = ellipse(cx, cy, rx, ry, fill, INK, 8)
    body += polygon([a, tip, b], fill, None)
    body += path(f"M{a[0]} {a[1]} L{tip[0]} {tip[1]} L{b[0]} {b[1]}", None, INK, 8)
    return body


def logo_mark():
    defs = (linear("lgBack", 0, 110, 0, 480, [(0, "#7fd8d0"), (1, "#3fb8af")]) +
            linear("lgFront", 0, 230, 0, 640, [(0, "#ffb08a"), (1, "#ff6f6a")]) +
            linear("lgHeart", 0, 320, 0, 540, [(0, "#ffffff"), (1, "#ffe0e6")]))
    back = speech_bubble(420, 280, 200, 160, ((500, 420), (590, 500), (430, 438)), "url(#lgBack)")
    back += path("M290 200 Q330 150 400 140", None, "#ffffff", 14, opacity=0.5)
    front = speech_bubble(300, 430, 230, 180, ((190, 580), (120, 660), (280, 606)), "url(#lgFront)")
    front += path("M130 380 Q160 310 240 290", None, "#ffffff", 16, opacity=0.45)
    heart = path(heart_d(300, 440, 92), "url(#lgHeart)", INK, 8)
    heart += path("M238 420 Q244 396 266 390", None, "#ffffff", 12)
    dots = "".join(circle(x, 214, 16, "#ffffff", INK, 6) for x in (430, 490, 550))
    spark = polygon(star_points(610, 120, 40, 14, 4), PAL["yellow"], INK, 6)
    spark += polygon(star_points(90, 220, 26, 9, 4), PAL["yellow"], INK, 5)
    return defs, back + dots + front + heart + spark


def logo():
    defs, body = logo_mark()
    return document(700, 700, body, defs)


def app_icon():
    defs, mark = logo_mark()
    defs += (linear("icBg", 0, 0, 0, 512, [(0, "#ffe08a"), (1, "#ffa05c")]) +
             radial("icGlow", 256, 220, 260, [(0, "#fffbe8", 0.9), (1, "#fffbe8", 0)]))
    body = rect(4, 4, 504, 504, 112, "url(#icBg)", INK, 6)
    body += circle(256, 230, 250, "url(#icGlow)", None)
    body += group(mark, "translate(27 30) scale(0.62)")
    return document(512, 512, body, defs)


def studio_logo():
    defs = linear("stBlock", 0, 40, 0, 170, [(0, "#ff9a86"), (1, "#ef6a5a")])
    body = group(rect(40, 50, 110, 110, 30, "url(#stBlock)", INK, 6), "rotate(-10 95 105)")
    body += circle(214, 112, 52, PAL["yellow"], INK, 6)
    body += polygon([(300, 160), (350, 64), (400, 160)], PAL["teal"], INK, 6)
    body += path("M60 80 Q70 66 90 64", None, "#ffffff", 8, opacity=0.5)
    body += path("M186 86 Q196 74 212 72", None, "#ffffff", 8, opacity=0.6)
    body += path("M30 186 Q210 150 396 186", None, INK, 6)
    return document(420, 200, body, defs)


def tile(gid, top, bottom, content):
    defs = linear(gid, 0, 10, 0, 410, [(0, top), (1, bottom)])
    body = rect(12, 22, 400, 392, 64, INK, None, opacity=0.18)
    body += rect(6, 6, 404, 404, 64, f"url(#{gid})", INK, 6) + content
    body += path("M60 50 Q120 30 200 32", None, "#ffffff", 10, opacity=0.45)
    return document(420, 420, body, defs)


def smiley(cx, cy, r):
    return (circle(cx - r * 0.35, cy - r * 0.05, r * 0.09, INK, None) +
            circle(cx + r * 0.35, cy - r * 0.05, r * 0.09, INK, None) +
            path(f"M{cx - r * 0.25} {cy + r * 0.25} Q{cx} {cy + r * 0.45} {cx + r * 0.25} {cy + r * 0.25}",
                 None, INK, 5))


def promo_fruit_tower():
    c = path("M60 360 L360 360", None, INK, 14) + path("M60 360 L360 360", None, "#c98b5a", 8)
    c += circle(210, 296, 60, PAL["orange"]) + smiley(210, 296, 60)
    c += circle(210, 192, 46, PAL["red"]) + smiley(210, 192, 46)
    c += ellipse(210, 118, 46, 32, PAL["yellow"]) + smiley(210, 120, 32)
    c += path("M210 86 Q214 66 232 56", None, INK, 6) + ellipse(244, 64, 18, 9, "#6cc77a", INK, 4)
    c += polygon(star_points(330, 110, 26, 10, 4), "#ffffff", INK, 4)
    return tile("tileA", "#b6f0d6", "#6cc7a2", c)


def promo_paper_flight():
    c = (ellipse(110, 300, 70, 34, "#ffffff", None, opacity=0.8) +
         ellipse(320, 120, 60, 28, "#ffffff", None, opacity=0.8))
    c += path("M60 330 Q140 250 200 280 Q250 304 280 240", None, "#ffffff", 8, opacity=0.9,
              stroke_dasharray="18 18")
    c += polygon([(180, 210), (370, 120), (270, 280)], "#ffffff")
    c += polygon([(370, 120), (240, 232), (250, 290)], "#d8ecf8")
    c += polygon([(370, 120), (240, 232), (180, 210)], "#f3f9ff")
    return tile("tileB", "#9fdcff", "#5b9bd5", c)


def promo_kitty_puzzle():
    c = path("M110 200 L100 90 L180 140 Z", "#ffb36b") + path("M310 200 L320 90 L240 140 Z", "#ffb36b")
    c += ellipse(210, 230, 130, 110, "#ffc98a")
    c += path("M124 104 L150 140 L118 150 Z M296 104 L270 140 L302 150 Z", "#ff8fab", None)
    c += ellipse(160, 222, 14, 20, INK, None) + ellipse(260, 222, 14, 20, INK, None)
    c += circle(165, 214, 5, "#ffffff", None) + circle(265, 214, 5, "#ffffff", None)
    c += polygon([(200, 250), (220, 250), (210, 262)], "#ff8fab", INK, 3)
    c += path("M186 276 Q198 290 210 276 Q222 290 234 276", None, INK, 5)
    c += path("M120 260 L60 250 M120 276 L64 290 M300 260 L360 250 M300 276 L356 290", None, INK, 4)
    piece = ("M290 300 L330 300 Q326 280 344 278 Q362 280 358 300 L398 300 L398 340 Q378 336 376 354 "
             "Q378 372 398 368 L398 400 L290 400 Z")
    c += group(path(piece, PAL["purple"]), "translate(-24 -24)")
    return tile("tileC", "#e2d4ff", "#b49ae6", c)


def sprites():
    return {
        "logo": logo(), "app_icon": app_icon(), "studio_logo": studio_logo(),
        "promo_a": promo_fruit_tower(), "promo_b": promo_paper_flight(), "promo_c": promo_kitty_puzzle(),
    }
