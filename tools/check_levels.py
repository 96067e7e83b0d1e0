#!/usr/bin/env python3
"""Check the level table, data/levels/levels.json.

Usage: python3 tools/check_levels.py [data/levels/levels.json]

Checks what the game checks when it starts (it refuses to start on any of
these): the sections "defaults", "levels" and "interview"; every field known,
of its type and in its range; the defaults and the interview giving every
field; 39 level rows numbered 1 to 39 in order; extras known and not repeated;
places and outfits known. Also checks, against the data folder the table is
in, that each level asks as many questions as data/content/en.json has for it,
that each place's background sprite is there, and that every frame the man's
and the girl's animations (DRESSED) show is drawn in each outfit the table names. Exits 1 and prints one line per problem,
naming the file, the level (or section) and the field.
"""

import json
import math
import os
import sys

# The same reading as the texts get: line and column on a syntax error, duplicate keys refused
# (the game would keep the last one).
from check_content import load_json

LEVEL_COUNT = 39
MAX_SECONDS = 30

# Where a level may play and what the couple may wear; the game holds the same lists in
# src/level/LevelTable.cpp. A place P is drawn by the sprite bg_P; a frame NAME in outfit O
# is NAME_O ("everyday" is NAME itself).
PLACES = ("cafe", "restaurant", "park", "beach", "city_night", "living_room", "winter", "wedding",
          "cinema", "campsite", "hill", "fair", "kitchen")
OUTFITS = ("everyday", "winter", "wedding")
DRESSED = ("Man", "ManRight", "ManWrong", "Girl")  # the animations whose frames each outfit redraws

# name: (kind, low, high). Kinds: "int", "number", "bool", "voice", "place", "outfit". The game
# holds the same table in src/level/LevelTable.cpp: change both together.
LEVEL_FIELDS = {
    "questions": ("int", 1, 10),
    "startFill": ("number", 1, 100),
    "rightStep": ("number", 0, 100),
    "rightStepIsStartFill": ("bool", None, None),
    "wrongStep": ("number", 0, 100),
    "nextQuestionAfter": ("number", 0, MAX_SECONDS),
    "failedPanelAfter": ("number", 0, MAX_SECONDS),
    "questionVoice": ("voice", None, None),
    "girlTalks": ("number", 0, MAX_SECONDS),
    "replyVoice": ("voice", None, None),
    "manTalks": ("number", 0, MAX_SECONDS),
    "happyAfter": ("number", 0, MAX_SECONDS),
    "sadAfter": ("number", 0, MAX_SECONDS),
    "happyLasts": ("number", 0, MAX_SECONDS),
    "sadLasts": ("number", 0, MAX_SECONDS),
    "place": ("place", None, None),
    "outfit": ("outfit", None, None),
}

EXTRAS = ("angryMarks", "hearts", "shootMarks", "girlIdleAtEnd", "silent",
          "ownTitles", "numberedAttemptEvent", "dotsLog", "ffLog", "fbiLog")

# The interview's meter starts below 100: a full meter is what it resets.
INTERVIEW_FIELDS = {
    "startFill": ("number", 1, 99),
    "rightStep": ("number", 0, 100),
    "wrongStep": ("number", 0, 100),
}
for _name in ("firstQuestionAfter", "answersAfter", "replyAfter", "idleAfterWrong",
              "interviewerTalks", "interviewerStandsAfter", "interviewerSitsAfter",
              "nextQuestionAfter", "completePanelAfter", "confettiAfter",
              "failedPanelAfter", "adAfterComplete", "adAfterFailed",
              "candidateTalksAfter", "candidateStopsAfter"):
    INTERVIEW_FIELDS[_name] = ("number", 0, MAX_SECONDS)

SECTIONS = ("defaults", "levels", "interview")
VOICES = ("man", "girl", "none")


def shown(value):
    return json.dumps(value, ensure_ascii=False)


def bound(x):
    return "%g" % x


def value_problem(value, kind, low, high):
    """What is wrong with a field's value, or None."""
    if kind == "bool":
        return None if isinstance(value, bool) else "expected true or false, got %s" % shown(value)
    if kind == "voice":
        return None if value in VOICES else 'expected "man", "girl" or "none", got %s' % shown(value)
    if kind in ("place", "outfit"):
        names = PLACES if kind == "place" else OUTFITS
        return None if value in names else "expected one of %s, got %s" % (", ".join(names), shown(value))
    number = isinstance(value, (int, float)) and not isinstance(value, bool)
    if kind == "int":
        ok = number and float(value).is_integer() and low <= value <= high
        what = "a whole number"
    else:
        ok = number and math.isfinite(value) and low <= value <= high
        what = "a number"
    return None if ok else "expected %s from %s to %s, got %s" % (what, bound(low), bound(high), shown(value))


def extras_problem(value):
    if not isinstance(value, list):
        return "expected a list of names, got %s" % shown(value)
    seen = set()
    for name in value:
        if name not in EXTRAS:
            return "unknown extra %s (the extras: %s)" % (shown(name), ", ".join(EXTRAS))
        if name in seen:
            return '"%s" is given twice' % name
        seen.add(name)
    return None


def check_fields(errors, where, obj, fields, complete, level_row=False):
    if not isinstance(obj, dict):
        errors.append("%s: expected an object of fields, got %s" % (where, shown(obj)))
        return
    is_level = fields is LEVEL_FIELDS
    for key, value in obj.items():
        if key in fields:
            problem = value_problem(value, *fields[key])
        elif is_level and key == "extras":
            problem = extras_problem(value)
        elif level_row and key == "level":
            continue
        else:
            names = list(fields) + (["extras"] if is_level else [])
            problem = "unknown field (the fields: %s)" % ", ".join(names)
        if problem:
            errors.append("%s, %s: %s" % (where, key, problem))
    if complete:
        for key in fields:
            if key not in obj:
                errors.append("%s, %s: missing (this section gives every field)" % (where, key))


def check_rows(errors, where, rows):
    if not isinstance(rows, list) or len(rows) != LEVEL_COUNT:
        got = "%d rows" % len(rows) if isinstance(rows, list) else shown(rows)
        errors.append('%s: "levels" is a list of %d rows, got %s' % (where, LEVEL_COUNT, got))
        return
    for n, row in enumerate(rows, start=1):
        at = "%s: level %d" % (where, n)
        number = row.get("level") if isinstance(row, dict) else None
        if number != n or isinstance(number, bool):
            said = "is %s; " % shown(number) if isinstance(row, dict) and "level" in row else "missing; "
            errors.append("%s, level: %sthe rows are numbered 1 to %d in order" % (at, said, LEVEL_COUNT))
            continue
        check_fields(errors, at, row, LEVEL_FIELDS, complete=False, level_row=True)


def check_questions(errors, where, doc, content_path):
    """Each level's question count against the English texts, when they are there."""
    if not os.path.exists(content_path):
        return
    content, error = load_json(content_path)
    if error or not isinstance(content, dict) or not isinstance(content.get("levels"), dict):
        return  # check_content.py reports that file
    default = doc["defaults"].get("questions")
    for n, row in enumerate(doc["levels"], start=1):
        asked = row.get("questions", default)
        texts = content["levels"].get(str(n))
        if isinstance(texts, list) and isinstance(asked, int) and asked != len(texts):
            errors.append("%s: level %d, questions: %d, but %s has %d for it" %
                          (where, n, asked, os.path.relpath(content_path), len(texts)))


def row_values(doc, field):
    """The value of field in each row, the defaults' where a row says nothing."""
    return [row.get(field, doc["defaults"].get(field)) for row in doc["levels"]]


def check_pictures(errors, where, doc, data):
    """The sprites the table's places and outfits stand for, when the data folder has sprites."""
    sprites = os.path.join(data, "sprites")
    if not os.path.isdir(sprites):
        return
    have = {name[:-4] for name in os.listdir(sprites) if name.endswith((".svg", ".png"))}
    for n, place in enumerate(row_values(doc, "place"), start=1):
        if "bg_" + place not in have:
            errors.append("%s: level %d, place: %s has no background (data/sprites/bg_%s.svg is missing)" %
                          (where, n, place, place))
    frames = set()
    for name in DRESSED:
        controller, error = load_json(os.path.join(data, "anim", name + ".json"))
        if error or not isinstance(controller, dict):
            continue  # the game reports a broken controller when it loads it
        for state in controller.get("states", {}).values():
            for track in state.get("tracks", []):
                if track.get("property") == "sprite":
                    frames.update(key[1] for key in track.get("keys", []) if len(key) > 1)
    used = sorted(set(row_values(doc, "outfit")) - {"everyday"})
    for outfit in used:
        first = row_values(doc, "outfit").index(outfit) + 1
        for frame in sorted(frames):
            if "%s_%s" % (frame, outfit) not in have:
                errors.append("%s: level %d, outfit: %s has no %s_%s (tools/make_sprites.py draws every frame in "
                              "every outfit)" % (where, first, outfit, frame, outfit))


def check(path):
    """The problems of one table file, as lines."""
    doc, error = load_json(path)
    if error:
        return [error]
    where = path
    if not isinstance(doc, dict):
        return ['%s: expected an object with "defaults", "levels" and "interview"' % where]
    errors = []
    for key in doc:
        if key not in SECTIONS:
            errors.append('%s: unknown section "%s" (the sections: %s)' % (where, key, ", ".join(SECTIONS)))
    missing = [s for s in SECTIONS if s not in doc]
    for s in missing:
        errors.append('%s: section "%s" is missing' % (where, s))
    if missing:
        return errors
    check_fields(errors, where + ": defaults", doc["defaults"], LEVEL_FIELDS, complete=True)
    check_rows(errors, where, doc["levels"])
    check_fields(errors, where + ": interview", doc["interview"], INTERVIEW_FIELDS, complete=True)
    if not errors:
        data = os.path.dirname(os.path.dirname(os.path.abspath(path)))
        check_questions(errors, where, doc, os.path.join(data, "content", "en.json"))
        check_pictures(errors, where, doc, data)
    return errors


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.relpath(os.path.join(here, "..", "data", "levels", "levels.json"))
    paths = argv[1:] or [default]
    errors = []
    for path in paths:
        errors += check(path)
    for line in errors:
        print(line)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
