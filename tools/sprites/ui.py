"""Interface pieces: bubble, buttons, panels, meter, dots, icons, gauge, cards.

Buttons have a darker lip under the face so they read as pressable; text is
drawn over them by the game, so faces are left clear in the middle.
"""
import math

from .svg import (INK, LINE, PAL, circle, document, ellipse, group, line, linear, path, polygon,
                  radial, rect, star_points)

BADGE = {
    "on": ("#ffc35c", "#ff9a3c", "#e07a24"),
    "off": ("#d8d0ca", "#b9b0aa", "#968c86"),
    "red": ("#ff8a7a", "#ef5d5d", "#c7434c"),
}


def pressable(w, h, rx, top, bottom, lip, gid="face", inset=6, lip_depth=12, shine=True):
    """A rounded button face over a darker lip, filling a w x h box."""
    half = LINE / 2
    face_h = h - lip_depth - LINE
    defs = linear(gid, 0, half, 0, half + face_h, [(0, top), (1, bottom)])
    body = rect(half, half + lip_depth, w - LINE, face_h, rx, lip)
    body += rect(half, half, w - LINE, face_h, rx, f"url(#{gid})")
    if shine:
        body += rect(rx * 0.6 + inset, inset + 6, w - 2 * (rx * 0.6 + inset), max(8, face_h * 0.16),
                     face_h * 0.08, "#ffffff", None, opacity=0.45)
    return defs, body


def bubble():
    # One outline around the body and the tail, pointing down-right at the girl.
    d = ("M100 24 L860 24 Q936 24 936 100 L936 276 Q936 352 860 352 L812 352 L850 440 "
         "L720 352 L100 352 Q24 352 24 276 L24 100 Q24 24 100 24 Z")
    defs = linear("bubble", 0, 24, 0, 440, [(0, "#ffffff"), (1, "#fff3e6")])
    body = path(d, "#e9d6c4", None, transform="translate(0 10)", opacity=0.6)
    body += path(d, "url(#bubble)", INK, 5)
    body += path("M90 60 Q200 46 320 50", None, "#ffffff", 10, opacity=0.9)
    return document(960, 460, body, defs)


ANSWER_COLOURS = {
    "none": ("#fffdf8", "#f6ede2", "#d8c7b5"),
    "right": ("#c9f2c4", "#8fdc8a", "#5fb865"),
    "wrong": ("#ffc9c2", "#ff9186", "#d9605a"),
}


def answer_button(kind):
    # The face stays clear to its ends: the label may use the whole width, and the tick or cross
    # is a badge of its own beside the button (answer_mark).
    defs, body = pressable(900, 170, 62, *ANSWER_COLOURS[kind])
    return document(900, 170, body, defs)


def answer_mark(kind):
    """The tick or cross badge hung on an answered button's right end, in the button's colours."""
    top, bottom, lip = ANSWER_COLOURS[kind]
    defs = linear("mark", 0, 4, 0, 76, [(0, top), (1, bottom)])
    body = circle(42, 46, 36, lip) + circle(42, 40, 36, "url(#mark)")
    d = "M24 41 L37 54 L60 27" if kind == "right" else "M28 26 L56 54 M56 26 L28 54"
    body += path(d, None, INK, 14) + path(d, None, "#ffffff", 7)
    return document(84, 84, body, defs)


def pill(w, h, top, bottom, lip):
    defs, body = pressable(w, h, (h - 16) / 2, top, bottom, lip)
    return document(w, h, body, defs)


def small_button():
    defs, body = badge("on")
    return document(140, 140, body, defs)


def badge(kind, gid="badge"):
    top, bottom, lip = BADGE[kind]
    defs = linear(gid, 0, 8, 0, 124, [(0, top), (1, bottom)])
    body = circle(70, 76, 62, lip) + circle(70, 68, 62, f"url(#{gid})")
    body += path("M32 46 Q46 22 76 18", None, "#ffffff", 8, opacity=0.45)
    return defs, body


def panel():
    body = rect(20, 44, 920, 1180, 64, INK, None, opacity=0.14)
    body += rect(12, 12, 936, 1196, 64, "#fff8ee", INK, 5)
    body += rect(36, 36, 888, 1148, 46, "#ffffff", "#f3dcc4", 6)
    defs = ""
    return document(960, 1240, body, defs)


def panel_header():
    defs = linear("ribbon", 0, 20, 0, 170, [(0, "#ff9a86"), (1, "#ef6a5a")])
    # Tails sit behind the band; a dark fold joins each tail to the band's lower corner.
    body = polygon([(8, 66), (150, 66), (150, 190), (8, 190), (52, 128)], "#e05a4f")
    body += polygon([(892, 66), (750, 66), (750, 190), (892, 190), (848, 128)], "#e05a4f")
    body += polygon([(110, 152), (150, 190), (150, 146)], "#a83c3a")
    body += polygon([(790, 152), (750, 190), (750, 146)], "#a83c3a")
    body += path("M110 30 Q450 2 790 30 L790 152 Q450 124 110 152 Z", "url(#ribbon)", INK, 5)
    body += path("M140 52 Q450 26 760 52", None, "#ffffff", 8, opacity=0.45)
    return document(900, 200, body, defs)


def meter_frame():
    defs = linear("track", 0, 10, 0, 80, [(0, "#6b4f52"), (1, "#8a6a6c")])
    body = rect(3, 3, 814, 84, 42, "#fff8ee", INK, 5)
    body += rect(12, 12, 796, 66, 33, "url(#track)", None)
    return document(820, 90, body, defs)


def meter_fill():
    defs = linear("fill", 0, 0, 0, 70, [(0, "#ffb3c1"), (0.5, "#ff7f8e"), (1, "#ef5d7a")])
    body = rect(0, 0, 800, 70, 35, "url(#fill)", None)
    body += rect(26, 10, 748, 14, 7, "#ffffff", None, opacity=0.5)
    return document(800, 70, body, defs)


def dot(full):
    if full:
        defs = linear("dot", 0, 4, 0, 52, [(0, "#ff9fb0"), (1, "#ef5d7a")])
        body = circle(28, 28, 24, "url(#dot)")
        body += path("M16 20 Q20 12 30 11", None, "#ffffff", 5, opacity=0.7)
    else:
        defs = ""
        body = circle(28, 28, 24, "#efe6dd") + circle(28, 30, 16, "#ddd1c5", None)
    return document(56, 56, body, defs)


# ---------------------------------------------------------------- icons

def glyph(d, width=LINE):
    return path(d, "#ffffff", INK, width)


def stroke_glyph(d, thick=12):
    return path(d, None, INK, thick + 2 * LINE) + path(d, None, "#ffffff", thick)


def slash():
    d = "M34 32 L106 104"
    return path(d, None, INK, 18) + path(d, None, PAL["red"], 10)


def speaker():
    return glyph("M34 56 L52 56 L74 36 L74 100 L52 80 L34 80 Z")


def note():
    return glyph("M62 38 L98 30 L98 88 Q98 100 84 100 Q72 100 72 90 Q72 80 86 78 L90 78 L90 48 L70 52 "
                 "L70 96 Q70 108 56 108 Q44 108 44 98 Q44 88 58 86 L62 86 Z")


def phone():
    return rect(50, 30, 40, 76, 10, "#ffffff") + rect(62, 94, 16, 5, 2, INK, None)


def buzz():
    return (stroke_glyph("M36 52 Q30 68 36 84", 6) + stroke_glyph("M104 52 Q110 68 104 84", 6) +
            stroke_glyph("M24 46 Q16 68 24 90", 5) + stroke_glyph("M116 46 Q124 68 116 90", 5))


def gear():
    pts = []
    for i in range(8):
        for offset, r in ((-15, 33), (-9, 45), (9, 45), (15, 33)):
            a = math.radians(i * 45 + offset)
            pts.append((70 + r * math.cos(a), 68 + r * math.sin(a)))
    return polygon(pts, "#ffffff") + circle(70, 68, 14, BADGE["on"][1])


def globe():
    body = circle(70, 68, 38, "#9fd6ff")
    body += path("M70 30 Q44 68 70 106 Q96 68 70 30 Z", None, INK, 4)
    body += path("M36 54 L104 54 M36 82 L104 82 M70 30 L70 106", None, INK, 4)
    body += path("M48 44 Q56 36 64 40 Q60 52 50 52 Z M80 70 Q94 66 96 80 Q86 92 78 84 Z", "#8fd08a", None)
    return body


def balloons():
    back = path("M60 34 L104 34 Q116 34 116 46 L116 70 Q116 82 104 82 L100 82 L104 96 L88 82 "
                "L60 82 Q48 82 48 70 L48 46 Q48 34 60 34 Z", "#9fd6ff")
    front = path("M36 52 L84 52 Q96 52 96 64 L96 88 Q96 100 84 100 L52 100 L36 114 L40 100 L36 100 "
                 "Q24 100 24 88 L24 64 Q24 52 36 52 Z", "#ffffff")
    dots = "".join(circle(x, 76, 5, INK, None) for x in (44, 60, 76))
    return back + front + dots


def fast_forward():
    body = glyph("M28 40 L66 68 L28 96 Z") + glyph("M64 40 L102 68 L64 96 Z")
    body += rect(96, 36, 20, 64, 4, INK, None)
    body += "".join(rect(100, y, 12, 8, 2, "#ffffff", None) for y in (42, 56, 70, 84))
    return body


def cross():
    return stroke_glyph("M44 42 L96 94 M96 42 L44 94", 14)


def camera():
    return (rect(24, 44, 64, 50, 12, "#ffffff") + polygon([(88, 60), (114, 46), (114, 92), (88, 78)], "#ffffff") +
            polygon([(48, 56), (68, 69), (48, 82)], PAL["coral"], INK, 3))


def coin_stack():
    body = ""
    for y in (92, 76, 60):
        body += path(f"M38 {y} L38 {y + 12} Q70 {y + 26} 102 {y + 12} L102 {y} Z", "#f7b733")
        body += ellipse(70, y, 32, 12, "#ffe27a")
    body += polygon(star_points(70, 60, 8, 3.5), "#f7b733", None)
    return body


def retry_arrow():
    return (stroke_glyph("M98 62 A30 30 0 1 1 84 40", 14) +
            polygon([(70, 22), (100, 30), (84, 56)], "#ffffff"))


def person():
    # A figure with open arms: the sign players know for accessibility options.
    return circle(70, 34, 12, "#ffffff") + stroke_glyph("M36 54 L104 54 M70 52 L70 80 M70 80 L54 106 M70 80 L86 106", 10)


ICONS = {
    "icon_sound_on": ("on", lambda: speaker() + stroke_glyph("M86 54 Q96 68 86 82", 6) +
                      stroke_glyph("M98 44 Q114 68 98 92", 6)),
    "icon_sound_off": ("off", lambda: speaker() + slash()),
    "icon_music_on": ("on", note),
    "icon_music_off": ("off", lambda: note() + slash()),
    "icon_haptic_on": ("on", lambda: phone() + buzz()),
    "icon_haptic_off": ("off", lambda: phone() + slash()),
    "icon_settings": ("on", gear),
    "icon_language": ("on", globe),
    "icon_chat": ("on", balloons),
    "icon_skip": ("on", fast_forward),
    "icon_close": ("red", cross),
    "icon_video": ("on", camera),
    "icon_coin_stack": ("on", coin_stack),
    "icon_retry": ("on", retry_arrow),
    "icon_access": ("on", person),
}


def icon(name):
    kind, draw = ICONS[name]
    defs, body = badge(kind)
    return document(140, 140, body + draw(), defs)


# ---------------------------------------------------------------- misc

def lang_button(selected):
    colours = ("#a6e3a1", "#6cc77a", "#46a65a") if selected else ("#f1ece7", "#d8d0ca", "#aaa19b")
    defs, body = pressable(420, 120, 40, *colours, lip_depth=10)
    if selected:
        d = "M360 52 L376 68 L400 40"
        body += path(d, None, INK, 12) + path(d, None, "#ffffff", 6)
    return document(420, 120, body, defs)


def gauge_ring():
    body = circle(130, 130, 106, None, INK, 40) + circle(130, 130, 106, None, "#efe6dd", 32)
    body += circle(130, 130, 82, "#fffdf8") + circle(130, 130, 70, None, "#f3dcc4", 4)
    return document(260, 260, body)


def gauge_fill():
    defs = linear("gauge", 0, 20, 0, 240, [(0, "#ffd45c"), (1, "#ff8a4d")])
    body = circle(130, 130, 106, None, "url(#gauge)", 28)
    return document(260, 260, body, defs)


def banner_bg():
    defs = linear("banner", 0, 0, 0, 160, [(0, "#fff3e4"), (1, "#f6e0c8")])
    body = rect(0, 0, 1080, 160, 0, "url(#banner)", None)
    body += rect(0, 0, 1080, 6, 0, "#e8c7a6", None) + rect(0, 6, 1080, 4, 0, "#ffffff", None, opacity=0.8)
    return document(1080, 160, body, defs)


def ad_card():
    # The picture only: the overlay's own labels and buttons (drawn by the game) say what it is.
    defs = linear("adSky", 0, 60, 0, 900, [(0, "#8fd1f5"), (1, "#fff0d6")])
    body = rect(16, 30, 928, 1456, 60, INK, None, opacity=0.14)
    body += rect(8, 8, 944, 1470, 60, "#ffffff", INK, 5)
    body += rect(40, 40, 880, 860, 40, "url(#adSky)", INK, 4)
    body += path("M44 700 Q300 560 520 690 Q740 580 916 680 L916 860 Q916 896 880 896 L80 896 "
                 "Q44 896 44 860 Z", "#9fd68a", None)
    body += path("M44 780 Q360 700 916 790 L916 860 Q916 896 880 896 L80 896 Q44 896 44 860 Z", "#86c26e", None)
    body += circle(760, 220, 70, "#fff2be", None)
    for x, y in ((180, 200), (260, 300), (700, 420)):
        body += polygon(star_points(x, y, 22, 9), PAL["yellow"], INK, 3)
    return document(960, 1500, body, defs)


def white():
    return document(8, 8, rect(0, 0, 8, 8, 0, "#ffffff", None))


def vignette():
    defs = radial("vig", 0, 0, 1, [(0, "#2a1a1e", 0), (0.6, "#2a1a1e", 0), (1, "#2a1a1e", 0.6)],
                  transform="translate(540 960) scale(760 1200)")
    return document(1080, 1920, rect(0, 0, 1080, 1920, 0, "url(#vig)", None), defs)


def sprites():
    out = {
        "bubble": bubble(),
        "btn_answer_none": answer_button("none"), "btn_answer_right": answer_button("right"),
        "btn_answer_wrong": answer_button("wrong"),
        "mark_right": answer_mark("right"), "mark_wrong": answer_mark("wrong"),
        "btn_primary": pill(560, 170, "#ffb08a", "#ff7f6e", "#d9524a"),
        "btn_secondary": pill(560, 150, "#7fd8d0", "#3fb8af", "#2a8a84"),
        "btn_small": small_button(), "panel": panel(), "panel_header": panel_header(),
        "meter_frame": meter_frame(), "meter_fill": meter_fill(),
        "dot_empty": dot(False), "dot_full": dot(True),
        "lang_green": lang_button(True), "lang_gray": lang_button(False),
        "gauge_ring": gauge_ring(), "gauge_fill": gauge_fill(), "banner_bg": banner_bg(),
        "ad_card": ad_card(), "white": white(), "vignette": vignette(),
    }
    out.update({name: icon(name) for name in ICONS})
    return out
