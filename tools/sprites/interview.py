"""The interview scene: the seated candidate (our man) and the interviewer at her desk."""
from .characters import MAN, arm, hand, man_face, man_head
from .svg import INK, PAL, circle, document, ellipse, group, linear, path, polygon, rect

W, H = 560, 900

CHAIR = {"wood": "#c98b5a", "wood_dark": "#a86f45", "cushion": "#ffa94d"}
BOSS = {"blazer": "#3fb8af", "blazer_dark": "#2a968e", "hair": "#5b4340", "hair_light": "#7a5a55",
        "glasses": "#3d2b2e"}
DESK = {"top": "#d99a66", "front": "#c4844f", "front_dark": "#a86f45"}


# ---------------------------------------------------------------- candidate

def chair_back():
    return (rect(96, 330, 96, 340, 40, CHAIR["wood"]) +
            rect(114, 352, 60, 290, 28, CHAIR["cushion"], INK, 3))


def chair_front():
    legs = (rect(128, 690, 26, 206, 10, CHAIR["wood_dark"]) +
            rect(400, 690, 26, 206, 10, CHAIR["wood_dark"]))
    seat = rect(96, 650, 360, 50, 22, CHAIR["wood"])
    return legs + seat


def candidate_legs():
    c = MAN
    thigh = path("M164 560 L404 570 Q446 574 446 622 Q446 660 404 664 L176 660 Q150 640 164 560 Z",
                 c["trousers"])
    shin = path("M372 610 L452 610 L458 842 L382 842 Z", c["trousers"])
    shoe = path("M372 896 L372 858 Q374 836 402 836 L440 838 Q498 846 502 880 L502 896 Z", c["shoes"])
    shine = path("M396 850 Q416 844 434 846", None, "#ffffff", 5, opacity=0.35)
    knee = path("M404 620 Q430 630 440 650", None, INK, 3, opacity=0.4)
    return shin + thigh + knee + shoe + shine


def candidate_torso():
    c = MAN
    neck = rect(228, 300, 44, 70, 12, PAL["skin"])
    body = path("M196 362 Q250 348 304 362 Q338 372 342 410 L334 600 Q250 614 166 600 "
                "L158 410 Q162 372 196 362 Z", "url(#candShirt)")
    placket = path("M250 380 L250 600", None, INK, 3, opacity=0.45)
    buttons = "".join(circle(250, y, 5, PAL["cream"], INK, 3) for y in (420, 480, 540))
    collar = (polygon([(216, 360), (250, 380), (230, 406)], PAL["white"]) +
              polygon([(284, 360), (250, 380), (270, 406)], PAL["white"]))
    tie = (polygon([(242, 382), (258, 382), (264, 500), (250, 516), (236, 500)], PAL["coral"]) +
           polygon([(240, 376), (260, 376), (256, 392), (244, 392)], PAL["coral_dark"]))
    return neck + body + placket + buttons + collar + tie


CANDIDATE_ARMS = {
    # (shoulder, elbow, hand); the forearms lie over the body and thighs
    "idle": (((186, 392), (168, 500), (262, 566)), ((316, 392), (338, 498), (396, 570))),
    "talk": (((186, 392), (168, 500), (262, 566)), ((316, 392), (360, 500), (430, 430))),
    "good": (((186, 392), (168, 500), (262, 566)), ((316, 392), (366, 490), (414, 404))),
    "bad": (((186, 392), (106, 330), (122, 214)), ((316, 392), (338, 498), (396, 570))),
}


def thumbs_up(x, y):
    thumb = rect(x - 10, y - 50, 22, 44, 11, PAL["skin"])
    fist = rect(x - 26, y - 16, 52, 44, 16, PAL["skin"])
    knuckles = path(f"M{x - 12} {y} L{x + 20} {y} M{x - 12} {y + 12} L{x + 20} {y + 12}",
                    None, INK, 3, opacity=0.6)
    return thumb + fist + knuckles


def sweat_drop(x, y):
    return (path(f"M{x} {y} Q{x + 22} {y + 30} {x + 22} {y + 44} Q{x + 22} {y + 66} {x} {y + 66} "
                 f"Q{x - 22} {y + 66} {x - 22} {y + 44} Q{x - 22} {y + 30} {x} {y} Z", "#9fd6ff") +
            path(f"M{x - 10} {y + 40} Q{x - 10} {y + 54} {x} {y + 56}", None, "#ffffff", 4))


def seated(mood):
    face = {"idle": "idle", "talk": "talk", "good": "happy", "bad": "embarrassed"}[mood]
    behind = ahead = hands = ""
    for i, (shoulder, elbow, hnd) in enumerate(CANDIDATE_ARMS[mood]):
        b, a = arm(shoulder, elbow, hnd, MAN["shirt"], 46, front=hnd[1] > 500)
        behind += b
        ahead += a
        if mood == "good" and i == 1:
            hands += thumbs_up(hnd[0], hnd[1])
        else:
            hands += hand(hnd[0], hnd[1], 23)
    defs = linear("candShirt", 0, 350, 0, 610, [(0, MAN["shirt"]), (1, MAN["shirt_dark"])])
    head = group(man_head(man_face(face)), "translate(40 -14) scale(0.8)")
    raised = "".join(h for h in [hands] if mood != "idle")
    body = chair_back() + chair_front() + candidate_legs()
    if mood == "idle":
        body += behind + candidate_torso() + ahead + hands + head
    else:
        body += behind + candidate_torso() + ahead + raised + head
    if mood == "bad":
        body += sweat_drop(420, 90)
    return document(W, H, body, defs)


# ---------------------------------------------------------------- interviewer

def desk():
    top = rect(6, 600, 548, 44, 18, DESK["top"])
    front = rect(26, 636, 508, 262, 12, "url(#deskFront)")
    drawer = rect(300, 676, 190, 80, 12, None, INK, 3) + rect(370, 706, 50, 14, 7, PAL["gold"], INK, 3)
    papers = (polygon([(60, 602), (196, 602), (206, 584), (72, 584)], PAL["paper"]) +
              polygon([(80, 586), (208, 586), (200, 572), (86, 572)], "#f3ece2"))
    pen = path("M120 566 L196 548", None, INK, 10) + path("M120 566 L196 548", None, PAL["coral"], 5)
    mug = (rect(430, 528, 62, 74, 14, PAL["yellow"]) +
           path("M492 546 Q520 548 518 568 Q516 588 492 588", None, INK, 8) +
           path("M446 520 Q440 506 450 494 M468 520 Q462 506 472 494", None, INK, 3, opacity=0.5))
    return papers + pen + mug + top + front + drawer


def interviewer_torso():
    c = BOSS
    neck = rect(266, 330, 44, 70, 12, PAL["skin"])
    shirt = path("M250 390 L328 390 L318 640 L260 640 Z", PAL["white"])
    blazer = path("M226 392 Q288 376 350 392 Q392 402 398 446 L392 660 L182 660 L178 446 "
                  "Q184 402 226 392 Z", "url(#blazer)")
    opening = path("M264 392 L288 470 L312 392 L330 400 L300 640 L276 640 L246 400 Z", PAL["white"])
    lapels = (polygon([(246, 396), (264, 392), (288, 470), (270, 500), (254, 450)], c["blazer_dark"]) +
              polygon([(330, 396), (312, 392), (288, 470), (306, 500), (322, 450)], c["blazer_dark"]))
    necklace = path("M268 400 Q288 432 308 400", None, PAL["gold"], 4) + circle(288, 430, 7, PAL["gold"], INK, 3)
    return neck + shirt + blazer + opening + lapels + necklace


def interviewer_head(mood):
    c = BOSS
    bun = circle(300, 82, 42, c["hair"]) + path("M274 78 Q300 56 326 74", None, c["hair_light"], 7)
    back = path("M182 250 C170 140 230 96 292 96 C356 96 412 140 400 250 L404 330 Q292 350 178 330 Z",
                c["hair"])
    ears = ellipse(400, 236, 18, 26, PAL["skin"]) + circle(404, 268, 7, PAL["gold"], INK, 3)
    head = ellipse(290, 226, 114, 122, PAL["skin"])
    fringe = path("M176 238 C170 150 226 108 292 108 C364 108 414 160 404 250 C392 200 360 170 318 164 "
                  "C284 186 226 190 196 190 C186 204 180 220 176 238 Z", c["hair"])
    shine = path("M226 136 Q256 118 290 118", None, c["hair_light"], 8)
    return bun + back + ears + head + fringe + shine + interviewer_face(mood)


def interviewer_face(mood):
    brows = (path("M216 192 Q234 182 252 188", None, INK, 6) + path("M298 188 Q316 182 334 192", None, INK, 6))
    eyes = ellipse(236, 228, 10, 14, INK, None) + ellipse(314, 228, 10, 14, INK, None)
    eyes += circle(239, 223, 4, PAL["white"], None) + circle(317, 223, 4, PAL["white"], None)
    glasses = (circle(236, 228, 32, PAL["white"], INK, 5, fill_opacity=0.25) +
               circle(314, 228, 32, PAL["white"], INK, 5, fill_opacity=0.25) +
               path("M268 226 Q275 218 282 226", None, INK, 5) + path("M346 222 L392 214", None, INK, 5))
    nose = path("M264 262 Q252 276 266 280", None, INK, 4)
    cheeks = (ellipse(212, 284, 18, 10, PAL["blush"], None, opacity=0.5) +
              ellipse(340, 284, 18, 10, PAL["blush"], None, opacity=0.5))
    lips = "#d9475a"
    if mood == "talk":
        mouth = path("M250 298 Q268 290 286 298 Q284 326 268 326 Q252 326 250 298 Z", "#8c3b3f")
    elif mood == "stand":
        mouth = (path("M238 292 Q268 298 298 292 Q294 330 268 332 Q242 330 238 292 Z", "#8c3b3f") +
                 path("M244 296 Q268 302 292 296", None, PAL["white"], 6))
    else:
        mouth = path("M248 302 Q268 316 288 300", None, lips, 6)
    return brows + eyes + glasses + nose + cheeks + mouth


def handshake_hand(x, y):
    palm = path(f"M{x + 30} {y - 22} L{x - 20} {y - 22} Q{x - 44} {y - 20} {x - 44} {y} "
                f"Q{x - 44} {y + 20} {x - 20} {y + 22} L{x + 30} {y + 22} Z", PAL["skin"])
    thumb = path(f"M{x + 8} {y - 22} Q{x - 6} {y - 46} {x - 22} {y - 40} Q{x - 26} {y - 30} {x - 10} {y - 20}",
                 PAL["skin"])
    fingers = path(f"M{x - 40} {y + 8} L{x - 6} {y + 8}", None, INK, 3, opacity=0.6)
    return palm + thumb + fingers


def interviewer(mood):
    defs = (linear("blazer", 0, 380, 0, 660, [(0, BOSS["blazer"]), (1, BOSS["blazer_dark"])]) +
            linear("deskFront", 0, 636, 0, 900, [(0, DESK["front"]), (1, DESK["front_dark"])]))
    # Seated she sits low behind the desk; standing lifts her by about a head.
    lift = -36 if mood == "stand" else 60
    person = interviewer_torso() + interviewer_head(mood)
    if mood == "stand":
        arms = arm((214, 420), (166, 520), (104, 476), BOSS["blazer"], 48)[0]
        arms += circle(108, 478, 26, PAL["white"]) + handshake_hand(74, 470)
        arms += arm((362, 420), (396, 540), (380, 620), BOSS["blazer"], 48)[0] + hand(380, 626, 24)
        body = group(person + arms, f"translate(0 {lift})")
    else:
        if mood == "talk":
            left = arm((214, 420), (168, 500), (128, 420), BOSS["blazer"], 48)[0] + hand(128, 414, 24)
        else:
            left = arm((214, 420), (184, 510), (272, 530), BOSS["blazer"], 48)[0] + hand(276, 528, 24)
        right = arm((362, 420), (392, 510), (306, 530), BOSS["blazer"], 48)[0] + hand(300, 530, 24)
        body = group(person + right + left, f"translate(0 {lift})")
    return document(W, H, body + desk(), defs)


def sprites():
    out = {f"seated_{m}": seated(m) for m in ("idle", "talk", "good", "bad")}
    out.update({f"interviewer_{m}": interviewer(m) for m in ("idle", "talk", "stand")})
    return out
