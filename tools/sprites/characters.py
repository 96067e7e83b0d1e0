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

def man_legs():
    c = MAN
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


def man_torso():
    c = MAN
    neck = rect(236, 380, 50, 84, 14, PAL["skin"])
    body = path("M196 450 Q261 434 326 450 Q368 460 374 508 L358 736 Q261 750 164 736 "
                "L148 508 Q154 460 196 450 Z", "url(#manShirt)")
    placket = path("M261 470 L261 736", None, INK, 3, opacity=0.45)
    buttons = "".join(circle(261, y, 6, PAL["cream"], INK, 3) for y in (520, 590, 660))
    collar = (polygon([(220, 448), (260, 470), (236, 500)], PAL["white"]) +
              polygon([(302, 448), (262, 470), (286, 500)], PAL["white"]))
    pocket = path("M296 540 L336 540 L334 582 Q316 590 298 582 Z", None, INK, 3, opacity=0.5)
    return neck + body + placket + buttons + collar + pocket


def man_head(face):
    c = MAN
    ears = (ellipse(132, 272, 24, 32, PAL["skin"]) + ellipse(134, 272, 10, 16, PAL["skin_shade"], None)
            + ellipse(392, 272, 16, 28, PAL["skin"]))
    head = ellipse(262, 254, 134, 142, PAL["skin"])
    hair = path("M128 282 C108 160 178 92 266 90 C356 88 416 152 398 268 C390 236 376 214 356 204 "
                "C326 218 290 212 262 190 C240 208 204 216 176 208 C156 226 140 252 128 282 Z",
                c["hair"])
    tuft = path("M236 100 Q246 60 292 66 Q270 78 276 98", c["hair"])
    shine = path("M186 140 Q220 112 262 110", None, c["hair_light"], 9, opacity=0.9)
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


def man(mood):
    behind = ahead = hands = ""
    for shoulder, elbow, hnd in MAN_ARMS[mood]:
        b, a = arm(shoulder, elbow, hnd, MAN["shirt"], 54)
        behind += b
        ahead += a
        hands += hand(hnd[0], hnd[1], 27)
        cuff_dir = (hnd[0] - elbow[0], hnd[1] - elbow[1])
        length = (cuff_dir[0] ** 2 + cuff_dir[1] ** 2) ** 0.5
        cx = hnd[0] - cuff_dir[0] / length * 26
        cy = hnd[1] - cuff_dir[1] / length * 26
        hands = circle(cx, cy, 27, PAL["white"]) + hands
    defs = linear("manShirt", 0, 440, 0, 750, [(0, MAN["shirt"]), (1, MAN["shirt_dark"])])
    body = (man_legs() + behind + hands + man_torso() + ahead +
            man_head(man_face(mood)))
    return document(W, H, body, defs)


# ---------------------------------------------------------------- the girl

def girl_legs():
    legs = (path("M220 830 L220 1050", None, INK, 52) + path("M220 830 L220 1050", None, PAL["skin"], 44) +
            path("M300 830 L300 1050", None, INK, 52) + path("M300 830 L300 1050", None, PAL["skin"], 44))
    socks = rect(196, 1010, 48, 40, 8, PAL["white"]) + rect(276, 1010, 48, 40, 8, PAL["white"])
    c = GIRL
    shoe_l = path("M250 1096 L250 1064 Q248 1044 224 1044 L202 1045 Q166 1052 162 1082 "
                  "L162 1096 Z", c["shoes"])
    shoe_r = path("M330 1096 L330 1064 Q328 1044 304 1044 L282 1045 Q246 1052 242 1082 "
                  "L242 1096 Z", c["shoes"])
    straps = (path("M196 1046 L240 1046", None, INK, 4) + path("M276 1046 L320 1046", None, INK, 4))
    shine = (path("M186 1060 Q196 1054 208 1054", None, "#ffffff", 5, opacity=0.4) +
             path("M266 1060 Q276 1054 288 1054", None, "#ffffff", 5, opacity=0.4))
    return legs + socks + shoe_l + shoe_r + straps + shine


def girl_back_hair():
    return path("M116 300 C104 160 172 104 258 104 C344 104 412 160 400 300 L410 520 "
                "Q390 556 352 540 Q330 556 306 536 L212 536 Q188 556 166 540 Q128 556 106 520 Z",
                GIRL["hair"])


def girl_torso():
    c = GIRL
    neck = rect(238, 390, 42, 80, 14, PAL["skin"])
    dress = path("M206 460 Q258 446 310 460 Q348 470 352 512 L342 642 Q370 760 398 852 "
                 "Q258 884 118 852 Q146 760 174 642 L164 512 Q168 470 206 460 Z", "url(#girlDress)")
    hem = path("M126 836 Q258 866 390 836", None, PAL["white"], 6, opacity=0.7)
    folds = (path("M214 690 Q200 770 190 850", None, INK, 3, opacity=0.35) +
             path("M302 690 Q316 770 326 850", None, INK, 3, opacity=0.35))
    belt = path("M172 630 Q258 646 344 630 L342 664 Q258 680 174 664 Z", c["belt"])
    bow_knot = (path("M258 648 L228 628 L228 672 Z", c["bow"]) + path("M258 648 L288 628 L288 672 Z", c["bow"])
                + circle(258, 648, 11, c["bow"]))
    collar = (path("M258 470 Q238 500 210 484 Q206 466 226 460 Z", PAL["white"]) +
              path("M258 470 Q278 500 306 484 Q310 466 290 460 Z", PAL["white"]))
    return neck + dress + hem + folds + belt + bow_knot + collar


def girl_head(face):
    c = GIRL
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


def girl(mood):
    behind = ahead = front_hands = back_hands = sleeves = ""
    for shoulder, elbow, hnd, crosses in GIRL_ARMS[mood]:
        # The puff sleeve hides the shoulder end, so the girl's arms all sit in front.
        ahead += arm(shoulder, elbow, hnd, PAL["skin"], 42)[0]
        if crosses:
            # Crossed arms tuck the hands under the other arm: only a small hand shows.
            front_hands += hand(hnd[0], hnd[1], 22)
        else:
            back_hands += hand(hnd[0], hnd[1], 22)
        sx = shoulder[0]
        sleeves += ellipse(sx, shoulder[1] - 2, 30, 26, GIRL["dress_light"])
    defs = linear("girlDress", 0, 450, 0, 880, [(0, GIRL["dress_light"]), (1, GIRL["dress"])])
    if mood == "sad":
        # The second forearm lies over the first; its hand hides under the first elbow.
        ahead, front_hands = _crossed_arms()
    body = (girl_back_hair() + girl_legs() + behind + back_hands + girl_torso() + sleeves +
            ahead + front_hands + girl_head(girl_face(mood)))
    return document(W, H, body, defs)


def _crossed_arms():
    (s1, e1, h1), (s2, e2, h2) = [a[:3] for a in GIRL_ARMS["sad"]]
    first = arm(s1, e1, h1, PAL["skin"], 42)[0] + hand(h1[0], h1[1], 22)
    second = arm(s2, e2, h2, PAL["skin"], 42)[0] + hand(h2[0], h2[1], 22)
    return first + second, ""


def sprites():
    out = {f"man_{m}": man(m) for m in ("idle", "talk", "happy", "sad")}
    out.update({f"girl_{m}": girl(m) for m in ("idle", "talk", "happy", "sad")})
    return out
