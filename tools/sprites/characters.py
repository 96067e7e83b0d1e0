"""The man and the girl, full body, standing and facing each other.

Every frame of a character draws the same legs, body and head at the same
place; only the arms and the face change, so swapping sprites reads as an
animation frame change.
"""
from .svg import (INK, LINE, PAL, circle, document, ellipse, group, linear, path, polygon,
                  rect)

W, H = 520, 1100

MAN = {
    "shirt": "#5b9bd5", "shirt_dark": "#4a86c0", "trousers": "#3f4a72", "shoes": "#7a4a33",
    "hair": "#6b4330", "hair_light": "#8a5a3f",
}
GIRL = {
    "dress": "#ff7f6e", "dress_light": "#ff9b83", "belt": "#ffd45c", "shoes": "#d9475a",
    "hair": "#8c4a32", "hair_light": "#a65d3f", "bow": "#ff8fab",
}

# What the couple wear. "everyday" is the sprite without a suffix; every other outfit makes
# NAME_<outfit> for each frame, with the same pose and face.
OUTFITS = ("everyday", "winter", "wedding")

MAN_OUTFIT = {
    "everyday": MAN,
    # A mustard duffel coat, a striped scarf and a knitted hat; he has the gloves she asks for.
    "winter": dict(MAN, shirt="#e0a943", shirt_dark="#c98f2e", trousers="#4b4f6b", shoes="#6b3f2c",
                   scarf="#ef5d5d", scarf_stripe="#fff6e9", hat="#3fb8af", hat_light="#7fd3cc",
                   glove="#3fb8af"),
    # A charcoal suit with a white shirt, a bow tie and a flower on the lapel.
    "wedding": dict(MAN, shirt="#4a4f68", shirt_dark="#3a3e55", trousers="#3a3e55", shoes="#2f2628",
                    tie="#3d2b2e", flower="#ff8fab"),
}
GIRL_OUTFIT = {
    "everyday": GIRL,
    # A plum coat over warm tights, boots, a scarf and a bobble hat.
    "winter": dict(GIRL, dress="#8e6cc4", dress_light="#a788d8", belt="#fff6e9", shoes="#7a4a33",
                   bow="#fff6e9", scarf="#ffd45c", scarf_stripe="#ff7f6e", hat="#ff7f6e",
                   hat_light="#ffa08f", legs="#6b5a8a"),
    # A white gown with a golden sash, a flower crown and a long veil.
    "wedding": dict(GIRL, dress="#fff3ea", dress_light="#ffffff", belt="#ffd98a", shoes="#fff6e9",
                    bow="#ff8fab", veil="#ffffff"),
}


def arm(shoulder, elbow, hand, colour, thickness, front=False):
    """Returns (behind, in_front) drawing for one arm as a bent tube.

    The whole arm goes behind the body; an arm crossing the body draws its
    forearm again in front, starting at the elbow outside the body outline.
    """
    d = f"M{shoulder[0]} {shoulder[1]} L{elbow[0]} {elbow[1]} L{hand[0]} {hand[1]}"
    behind = path(d, None, INK, thickness + 2 * LINE) + path(d, None, colour, thickness)
    ahead = ""
    if front:
        f = f"M{elbow[0]} {elbow[1]} L{hand[0]} {hand[1]}"
        ahead = path(f, None, INK, thickness + 2 * LINE) + path(f, None, colour, thickness)
    return behind, ahead


def hand(x, y, r):
    return circle(x, y, r, PAL["skin"])


def eye(x, y, rx=12, ry=17):
    return (ellipse(x, y, rx, ry, INK, None) +
            circle(x + rx * 0.35, y - ry * 0.38, rx * 0.42, PAL["white"], None) +
            circle(x - rx * 0.3, y + ry * 0.4, rx * 0.18, PAL["white"], None))


def happy_eye(x, y, size=18):
    return path(f"M{x - size} {y + 6} Q{x} {y - size} {x + size} {y + 6}", None, INK, 7)


def blush(x, y, rx=20, ry=11, opacity=0.55):
    return ellipse(x, y, rx, ry, PAL["blush"], None, opacity=opacity)


def open_mouth(x, y, w, h, smile=True):
    """A rounded open mouth with a tongue; smile=True gives the wide D shape."""
    top = y
    if smile:
        d = (f"M{x - w} {top} Q{x} {top + 8} {x + w} {top} "
             f"Q{x + w * 0.8} {top + h} {x} {top + h} Q{x - w * 0.8} {top + h} {x - w} {top} Z")
    else:
        d = (f"M{x - w} {top + h * 0.45} Q{x - w} {top} {x} {top} Q{x + w} {top} {x + w} "
             f"{top + h * 0.45} Q{x + w} {top + h} {x} {top + h} Q{x - w} {top + h} {x - w} "
             f"{top + h * 0.45} Z")
    tongue = ellipse(x, top + h * 0.78, w * 0.55, h * 0.22, "#ff8a8a", None)
    return path(d, "#8c3b3f") + tongue + path(d, None)


# ---------------------------------------------------------------- the man

def man_legs(c=MAN):
    trousers = path("M180 700 L340 700 Q348 880 346 1052 L272 1052 L261 812 L250 1052 "
                    "L176 1052 Q172 880 180 700 Z", c["trousers"])
    crease = path("M261 740 L261 812", None, INK, 3, opacity=0.5)
    shoe_l = path("M172 1096 L172 1062 Q174 1040 200 1040 L226 1041 Q268 1048 272 1082 "
                  "L272 1096 Z", c["shoes"])
    shoe_r = path("M258 1096 L258 1062 Q260 1040 286 1040 L312 1041 Q354 1048 358 1082 "
                  "L358 1096 Z", c["shoes"])
    shine = (path("M196 1054 Q210 1048 224 1050", None, "#ffffff", 5, opacity=0.35) +
             path("M282 1054 Q296 1048 310 1050", None, "#ffffff", 5, opacity=0.35))
    return trousers + crease + shoe_l + shoe_r + shine


def man_torso(c=MAN, outfit="everyday"):
    neck = rect(236, 380, 50, 84, 14, PAL["skin"])
    if outfit == "wedding":
        return neck + _man_suit(c)
    if outfit == "winter":
        return neck + _man_coat(c)
    body = path("M196 450 Q261 434 326 450 Q368 460 374 508 L358 736 Q261 750 164 736 "
                "L148 508 Q154 460 196 450 Z", "url(#manShirt)")
    placket = path("M261 470 L261 736", None, INK, 3, opacity=0.45)
    buttons = "".join(circle(261, y, 6, PAL["cream"], INK, 3) for y in (520, 590, 660))
    collar = (polygon([(220, 448), (260, 470), (236, 500)], PAL["white"]) +
              polygon([(302, 448), (262, 470), (286, 500)], PAL["white"]))
    pocket = path("M296 540 L336 540 L334 582 Q316 590 298 582 Z", None, INK, 3, opacity=0.5)
    return neck + body + placket + buttons + collar + pocket


def _man_suit(c):
    body = path("M196 450 Q261 434 326 450 Q368 460 374 508 L358 736 Q261 750 164 736 "
                "L148 508 Q154 460 196 450 Z", "url(#manShirt)")
    shirt = path("M222 452 L300 452 L282 600 L261 640 L240 600 Z", PAL["white"])
    lapels = (path("M222 452 L240 600 L206 520 L214 470 Z", c["shirt_dark"]) +
              path("M300 452 L282 600 L316 520 L308 470 Z", c["shirt_dark"]))
    tie = (path("M261 478 L226 460 L226 500 Z", c["tie"]) + path("M261 478 L296 460 L296 500 Z", c["tie"]) +
           circle(261, 479, 9, c["tie"]))
    buttons = "".join(circle(261, y, 5, c["shirt_dark"], INK, 3) for y in (664, 700))
    flower = (circle(318, 520, 14, c["flower"]) + circle(318, 520, 6, PAL["yellow"], None) +
              path("M318 534 L314 556", None, "#6cc77a", 5))
    pocket = path("M190 610 L228 610", None, INK, 3, opacity=0.5)
    return body + shirt + lapels + tie + buttons + flower + pocket


def _man_coat(c):
    body = path("M192 446 Q261 430 330 446 Q374 458 380 508 L370 760 Q261 776 154 760 "
                "L142 508 Q150 458 192 446 Z", "url(#manShirt)")
    placket = path("M261 500 L261 758", None, INK, 3, opacity=0.45)
    toggles = "".join(rect(236, y - 6, 50, 12, 6, PAL["cream"], INK, 3) for y in (560, 630, 700))
    pockets = (path("M170 640 L224 640 L222 700 L172 700 Z", None, INK, 3, opacity=0.5) +
               path("M298 640 L352 640 L350 700 L300 700 Z", None, INK, 3, opacity=0.5))
    return body + placket + toggles + pockets + _scarf(c, 261, 452, 118, tail=(300, 470, 316, 600))


def _scarf(c, cx, y, half, tail):
    """A striped scarf round the neck; tail is (x top, y top, x bottom, y bottom) of the end."""
    x0, y0, x1, y1 = tail
    wrap = path(f"M{cx - half * 0.55} {y - 40} Q{cx} {y - 10} {cx + half * 0.55} {y - 40} "
                f"L{cx + half * 0.6} {y + 10} Q{cx} {y + 44} {cx - half * 0.6} {y + 10} Z", c["scarf"])
    end = path(f"M{x0} {y0} L{x0 + 40} {y0 + 6} L{x1 + 34} {y1} L{x1 - 8} {y1 - 4} Z", c["scarf"])
    stripes = "".join(path(f"M{x0 + (x1 - x0) * t + 2} {y0 + (y1 - y0) * t} "
                           f"L{x0 + (x1 - x0) * t + 38} {y0 + (y1 - y0) * t + 5}",
                           None, c["scarf_stripe"], 7) for t in (0.35, 0.6))
    fringe = "".join(path(f"M{x1 + dx} {y1 - 2 + dx * 0.1} L{x1 + dx - 2} {y1 + 16}", None, c["scarf"], 5)
                     for dx in (-2, 10, 22, 32))
    band = path(f"M{cx - half * 0.45} {y - 24} Q{cx} {y + 2} {cx + half * 0.45} {y - 24}",
                None, c["scarf_stripe"], 7)
    return end + stripes + fringe + wrap + band


def _knit_hat(c, cx, top, half, brim_y):
    """A knitted hat over the crown of the head, with a bobble."""
    cap = path(f"M{cx - half} {brim_y} Q{cx - half} {top} {cx} {top} Q{cx + half} {top} {cx + half} {brim_y} Z",
               c["hat"])
    ribs = "".join(path(f"M{cx + dx} {brim_y - 8} Q{cx + dx * 0.9} {(top + brim_y) / 2} {cx + dx * 0.6} {top + 20}",
                        None, INK, 3, opacity=0.3) for dx in (-half * 0.5, 0, half * 0.5))
    brim = rect(cx - half - 8, brim_y - 16, 2 * half + 16, 42, 20, c["hat_light"])
    bobble = circle(cx, top - 10, 30, c["hat_light"])
    return cap + ribs + brim + bobble


def man_head(face, c=MAN, outfit="everyday"):
    ears = (ellipse(132, 272, 24, 32, PAL["skin"]) + ellipse(134, 272, 10, 16, PAL["skin_shade"], None)
            + ellipse(392, 272, 16, 28, PAL["skin"]))
    head = ellipse(262, 254, 134, 142, PAL["skin"])
    hair = path("M128 282 C108 160 178 92 266 90 C356 88 416 152 398 268 C390 236 376 214 356 204 "
                "C326 218 290 212 262 190 C240 208 204 216 176 208 C156 226 140 252 128 282 Z",
                c["hair"])
    tuft = path("M236 100 Q246 60 292 66 Q270 78 276 98", c["hair"])
    shine = path("M186 140 Q220 112 262 110", None, c["hair_light"], 9, opacity=0.9)
    if outfit == "winter":
        return ears + head + hair + face + _knit_hat(c, 264, 70, 140, 196)
    return ears + head + hair + tuft + shine + face


def man_face(mood):
    if mood == "embarrassed":
        return _man_embarrassed_face()
    if mood == "sad":
        return _man_sad_face()
    brows_y = 214 if mood == "happy" else 222
    brows = (path(f"M220 {brows_y + 6} Q240 {brows_y - 6} 260 {brows_y + 4}", None, INK, 8) +
             path(f"M308 {brows_y + 4} Q328 {brows_y - 6} 348 {brows_y + 6}", None, INK, 8))
    eyes = eye(240, 264) + eye(328, 264)
    nose = path("M300 296 Q314 310 298 318", None, INK, 5)
    cheeks = blush(206, 312) + blush(366, 312)
    if mood == "talk":
        mouth = open_mouth(292, 334, 24, 34, smile=False)
    elif mood == "happy":
        mouth = open_mouth(292, 330, 34, 42, smile=True)
        mouth += path("M266 334 Q292 340 318 334", None, PAL["white"], 6)
    else:
        mouth = path("M266 338 Q292 358 318 336", None, INK, 7)
    return brows + eyes + nose + cheeks + mouth


def _man_embarrassed_face():
    # Worried brows (inner ends up), glancing eyes, a wobbly smile and flushed cheeks.
    brows = (path("M222 222 Q242 214 258 206", None, INK, 8) +
             path("M310 206 Q326 214 346 222", None, INK, 8))
    eyes = eye(236, 268, 10, 13) + eye(324, 268, 10, 13)
    nose = path("M300 296 Q314 310 298 318", None, INK, 5)
    cheeks = blush(206, 312, 26, 14, 0.8) + blush(366, 312, 26, 14, 0.8)
    lines = "".join(path(f"M{x} 300 L{x - 8} 322", None, PAL["coral_dark"], 4, opacity=0.7)
                    for x in (200, 214, 360, 374))
    mouth = path("M264 344 Q274 334 284 344 Q294 354 304 344 Q314 334 322 342", None, INK, 6)
    return brows + eyes + nose + cheeks + lines + mouth


def tear(x, y, s=1.0):
    return (path(f"M{x} {y} Q{x + 13 * s} {y + 18 * s} {x + 13 * s} {y + 27 * s} "
                 f"Q{x + 13 * s} {y + 40 * s} {x} {y + 40 * s} Q{x - 13 * s} {y + 40 * s} "
                 f"{x - 13 * s} {y + 27 * s} Q{x - 13 * s} {y + 18 * s} {x} {y} Z", "#9fd6ff") +
            path(f"M{x - 6 * s} {y + 24 * s} Q{x - 6 * s} {y + 32 * s} {x} {y + 34 * s}",
                 None, "#ffffff", 3))


def _man_sad_face():
    # Brows raised at the inner ends, eyes cast down under heavy lids, a downturned mouth, pale
    # cheeks and one tear: let down, not cross.
    brows = (path("M220 226 Q240 220 258 208", None, INK, 8) +
             path("M310 208 Q328 220 348 226", None, INK, 8))
    eyes = eye(240, 272, 11, 14) + eye(328, 272, 11, 14)
    lids = (path("M226 266 Q240 256 254 266", None, INK, 6) +
            path("M314 266 Q328 256 342 266", None, INK, 6))
    nose = path("M300 296 Q314 310 298 318", None, INK, 5)
    cheeks = blush(206, 314, 18, 9, 0.3) + blush(366, 314, 18, 9, 0.3)
    mouth = path("M268 352 Q292 330 316 350", None, INK, 7)
    return brows + eyes + lids + nose + cheeks + mouth + tear(348, 292, 0.9)


MAN_ARMS = {
    # (shoulder, elbow, hand) for the left and right arm
    "idle": (((176, 484), (134, 600), (132, 704)), ((346, 484), (388, 600), (390, 704))),
    "talk": (((176, 484), (134, 600), (132, 704)), ((346, 484), (412, 584), (466, 516))),
    "happy": (((176, 484), (98, 400), (70, 296)), ((346, 484), (424, 400), (452, 296))),
    # Shoulders let go: the arms hang close in, the hands a little lower than at rest.
    "sad": (((176, 484), (146, 606), (150, 716)), ((346, 484), (376, 606), (372, 716))),
}


def man(mood, outfit="everyday"):
    c = MAN_OUTFIT[outfit]
    behind = ahead = hands = ""
    cuff = PAL["white"] if outfit != "winter" else c["shirt_dark"]
    for shoulder, elbow, hnd in MAN_ARMS[mood]:
        b, a = arm(shoulder, elbow, hnd, c["shirt"], 54)
        behind += b
        ahead += a
        hands += circle(hnd[0], hnd[1], 27, c.get("glove", PAL["skin"]))
        cuff_dir = (hnd[0] - elbow[0], hnd[1] - elbow[1])
        length = (cuff_dir[0] ** 2 + cuff_dir[1] ** 2) ** 0.5
        cx = hnd[0] - cuff_dir[0] / length * 26
        cy = hnd[1] - cuff_dir[1] / length * 26
        hands = circle(cx, cy, 27, cuff) + hands
    defs = linear("manShirt", 0, 440, 0, 750, [(0, c["shirt"]), (1, c["shirt_dark"])])
    body = (man_legs(c) + behind + hands + man_torso(c, outfit) + ahead +
            man_head(man_face(mood), c, outfit))
    return document(W, H, body, defs)


# ---------------------------------------------------------------- the girl

def girl_legs(c=GIRL, outfit="everyday"):
    skin = c.get("legs", PAL["skin"])
    legs = (path("M220 830 L220 1050", None, INK, 52) + path("M220 830 L220 1050", None, skin, 44) +
            path("M300 830 L300 1050", None, INK, 52) + path("M300 830 L300 1050", None, skin, 44))
    socks = rect(196, 1010, 48, 40, 8, PAL["white"]) + rect(276, 1010, 48, 40, 8, PAL["white"])
    if outfit == "winter":
        # Boots to the calf instead of socks.
        socks = rect(192, 960, 56, 96, 14, c["shoes"]) + rect(272, 960, 56, 96, 14, c["shoes"])
        socks += (path("M194 976 L246 976", None, PAL["cream"], 8) + path("M274 976 L326 976", None, PAL["cream"], 8))
    shoe_l = path("M250 1096 L250 1064 Q248 1044 224 1044 L202 1045 Q166 1052 162 1082 "
                  "L162 1096 Z", c["shoes"])
    shoe_r = path("M330 1096 L330 1064 Q328 1044 304 1044 L282 1045 Q246 1052 242 1082 "
                  "L242 1096 Z", c["shoes"])
    straps = (path("M196 1046 L240 1046", None, INK, 4) + path("M276 1046 L320 1046", None, INK, 4))
    shine = (path("M186 1060 Q196 1054 208 1054", None, "#ffffff", 5, opacity=0.4) +
             path("M266 1060 Q276 1054 288 1054", None, "#ffffff", 5, opacity=0.4))
    return legs + socks + shoe_l + shoe_r + straps + shine


def girl_back_hair(c=GIRL, outfit="everyday"):
    veil = ""
    if outfit == "wedding":
        # The veil falls from the crown behind her back to below the waist.
        veil = path("M150 170 Q96 420 70 900 Q258 960 446 900 Q420 420 366 170 Z", c["veil"], INK, 3, opacity=0.55)
        veil += path("M120 520 Q110 700 104 880", None, INK, 2, opacity=0.2)
        veil += path("M396 520 Q406 700 412 880", None, INK, 2, opacity=0.2)
    return veil + path("M116 300 C104 160 172 104 258 104 C344 104 412 160 400 300 L410 520 "
                "Q390 556 352 540 Q330 556 306 536 L212 536 Q188 556 166 540 Q128 556 106 520 Z",
                GIRL["hair"])


def girl_torso(c=GIRL, outfit="everyday"):
    neck = rect(238, 390, 42, 80, 14, PAL["skin"])
    if outfit == "wedding":
        return neck + _gown(c)
    dress = path("M206 460 Q258 446 310 460 Q348 470 352 512 L342 642 Q370 760 398 852 "
                 "Q258 884 118 852 Q146 760 174 642 L164 512 Q168 470 206 460 Z", "url(#girlDress)")
    if outfit == "winter":
        buttons = "".join(circle(258, y, 8, c["belt"], INK, 3) for y in (560, 720, 790))
        return (neck + dress + path("M258 480 L258 852", None, INK, 3, opacity=0.4) + buttons +
                path("M172 630 Q258 646 344 630 L342 664 Q258 680 174 664 Z", c["dress_light"]) +
                _scarf(c, 258, 470, 110, tail=(214, 486, 200, 610)))
    hem = path("M126 836 Q258 866 390 836", None, PAL["white"], 6, opacity=0.7)
    folds = (path("M214 690 Q200 770 190 850", None, INK, 3, opacity=0.35) +
             path("M302 690 Q316 770 326 850", None, INK, 3, opacity=0.35))
    belt = path("M172 630 Q258 646 344 630 L342 664 Q258 680 174 664 Z", c["belt"])
    bow_knot = (path("M258 648 L228 628 L228 672 Z", c["bow"]) + path("M258 648 L288 628 L288 672 Z", c["bow"])
                + circle(258, 648, 11, c["bow"]))
    collar = (path("M258 470 Q238 500 210 484 Q206 466 226 460 Z", PAL["white"]) +
              path("M258 470 Q278 500 306 484 Q310 466 290 460 Z", PAL["white"]))
    return neck + dress + hem + folds + belt + bow_knot + collar


def _gown(c):
    # A fitted bodice and a full skirt to the ankles, with a sash and a lace hem.
    gown = path("M206 460 Q258 446 310 460 Q348 470 352 512 L342 640 Q400 800 440 1000 "
                "Q258 1040 76 1000 Q116 800 174 640 L164 512 Q168 470 206 460 Z", "url(#girlDress)")
    neckline = path("M214 466 Q258 510 302 466", None, INK, 3, opacity=0.4)
    folds = "".join(path(f"M{x0} 690 Q{(x0 + x1) / 2} 850 {x1} 1004", None, INK, 3, opacity=0.25)
                    for x0, x1 in ((214, 170), (258, 258), (302, 346)))
    lace = "".join(circle(x, 1004 + 0.0006 * (x - 258) ** 2 * -1 + 8, 9, PAL["white"], INK, 2, opacity=0.9)
                   for x in range(96, 430, 28))
    sash = path("M172 630 Q258 646 344 630 L342 664 Q258 680 174 664 Z", c["belt"])
    rose = circle(300, 648, 16, c["bow"]) + circle(300, 648, 7, PAL["pink_light"], None)
    return gown + neckline + folds + lace + sash + rose


def _flower_crown(c):
    flowers = ""
    for i, (x, y) in enumerate(((160, 220), (196, 176), (238, 152), (282, 150), (324, 166), (362, 204))):
        colour = c["bow"] if i % 2 == 0 else PAL["white"]
        flowers += circle(x, y, 17, colour) + circle(x, y, 6, PAL["yellow"], None)
    leaves = "".join(ellipse(x, y, 12, 6, "#6cc77a", INK, 3) for x, y in ((178, 196), (260, 146), (344, 182)))
    return leaves + flowers


def girl_head(face, c=GIRL, outfit="everyday"):
    ears = ellipse(136, 294, 20, 28, PAL["skin"]) + ellipse(382, 294, 20, 28, PAL["skin"])
    head = ellipse(258, 274, 126, 134, PAL["skin"])
    bangs = path("M132 310 C118 176 182 124 262 124 C346 124 402 180 386 306 C376 262 360 230 334 210 "
                 "C300 238 252 242 218 222 C200 242 168 262 132 310 Z", c["hair"])
    locks = (path("M134 280 Q118 360 140 430 Q156 392 160 330 Z", c["hair"]) +
             path("M384 280 Q400 360 378 430 Q362 392 358 330 Z", c["hair"]))
    shine = path("M190 160 Q226 136 270 136", None, c["hair_light"], 9)
    bow = (path("M350 150 L318 116 Q306 150 322 178 Z", c["bow"]) +
           path("M350 150 L390 130 Q398 166 372 184 Z", c["bow"]) +
           circle(350, 152, 14, PAL["pink_light"]))
    if outfit == "wedding":
        bow = _flower_crown(c)
    elif outfit == "winter":
        bow = _knit_hat(c, 258, 90, 134, 214)
    return ears + head + bangs + locks + shine + bow + face


def girl_face(mood):
    if mood == "sad":
        brows = (path("M180 246 L222 262", None, INK, 7) + path("M276 262 L316 246", None, INK, 7))
        eyes = (eye(204, 298, 12, 15) + eye(292, 298, 12, 15) +
                path("M186 290 L222 292", None, INK, 6) + path("M274 292 L310 290", None, INK, 6))
        mouth = path("M210 378 Q232 360 254 378", None, INK, 7)
        cheeks = blush(186, 336, 18, 10, 0.4) + blush(316, 336, 18, 10, 0.4)
        pout = path("M224 388 Q232 392 240 388", None, INK, 3, opacity=0.5)
        return brows + eyes + mouth + cheeks + pout
    brows = (path("M184 250 Q202 240 220 246", None, INK, 5) + path("M276 246 Q294 240 312 250", None, INK, 5))
    if mood == "happy":
        eyes = happy_eye(204, 294) + happy_eye(292, 294)
        mouth = open_mouth(232, 346, 34, 44, smile=True)
        cheeks = blush(186, 332, 22, 12, 0.75) + blush(318, 332, 22, 12, 0.75)
    else:
        eyes = (eye(204, 294, 13, 19) + eye(292, 294, 13, 19) +
                path("M194 279 L183 270", None, INK, 4) + path("M302 279 L313 270", None, INK, 4))
        cheeks = blush(186, 336, 18, 10) + blush(316, 336, 18, 10)
        if mood == "talk":
            mouth = open_mouth(232, 350, 20, 30, smile=False)
        else:
            mouth = path("M210 356 Q232 374 254 356", None, INK, 6)
    nose = path("M232 320 Q222 330 234 334", None, INK, 4)
    return brows + eyes + nose + cheeks + mouth


GIRL_ARMS = {
    # (shoulder, elbow, hand, crosses the body)
    "idle": (((182, 494), (148, 606), (146, 708), True), ((334, 494), (368, 606), (370, 708), True)),
    "talk": (((182, 494), (120, 590), (76, 526), True), ((334, 494), (368, 606), (370, 708), True)),
    "happy": (((182, 494), (150, 606), (238, 570), True), ((334, 494), (366, 606), (278, 570), True)),
    "sad": (((182, 494), (148, 592), (326, 570), True), ((334, 494), (370, 628), (192, 628), True)),
}


def girl(mood, outfit="everyday"):
    c = GIRL_OUTFIT[outfit]
    behind = ahead = front_hands = back_hands = sleeves = ""
    # A coat has long sleeves: the arms are the coat's colour down to the mittens.
    arm_colour = c["dress"] if outfit == "winter" else PAL["skin"]
    for shoulder, elbow, hnd, crosses in GIRL_ARMS[mood]:
        # The puff sleeve hides the shoulder end, so the girl's arms all sit in front.
        ahead += arm(shoulder, elbow, hnd, arm_colour, 42)[0]
        if crosses:
            # Crossed arms tuck the hands under the other arm: only a small hand shows.
            front_hands += hand(hnd[0], hnd[1], 22)
        else:
            back_hands += hand(hnd[0], hnd[1], 22)
        sx = shoulder[0]
        sleeves += ellipse(sx, shoulder[1] - 2, 30, 26, c["dress_light"])
    skirt_end = 1040 if outfit == "wedding" else 880
    defs = linear("girlDress", 0, 450, 0, skirt_end, [(0, c["dress_light"]), (1, c["dress"])])
    if mood == "sad":
        # The second forearm lies over the first; its hand hides under the first elbow.
        ahead, front_hands = _crossed_arms(arm_colour)
    if outfit == "winter":
        # Mittens: the hands take the hat's colour (the arms are the coat's, never skin).
        ahead = ahead.replace(PAL["skin"], c["hat"])
        front_hands = front_hands.replace(PAL["skin"], c["hat"])
    body = (girl_back_hair(c, outfit) + girl_legs(c, outfit) + behind + back_hands + girl_torso(c, outfit) +
            sleeves + ahead + front_hands + girl_head(girl_face(mood), c, outfit))
    return document(W, H, body, defs)


def _crossed_arms(colour=PAL["skin"]):
    (s1, e1, h1), (s2, e2, h2) = [a[:3] for a in GIRL_ARMS["sad"]]
    first = arm(s1, e1, h1, colour, 42)[0] + hand(h1[0], h1[1], 22)
    second = arm(s2, e2, h2, colour, 42)[0] + hand(h2[0], h2[1], 22)
    return first + second, ""


def _suffix(outfit):
    return "" if outfit == "everyday" else "_" + outfit


def sprites():
    out = {}
    for outfit in OUTFITS:
        out.update({f"man_{m}{_suffix(outfit)}": man(m, outfit) for m in MAN_ARMS})
        out.update({f"girl_{m}{_suffix(outfit)}": girl(m, outfit) for m in GIRL_ARMS})
    return out
