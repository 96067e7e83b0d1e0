#!/usr/bin/env python3
"""Check one language file of the game's texts.

Usage: python3 tools/check_content.py data/content/xx.json [--notes]

The file is checked on its own and against answers.json and en.json from the
same folder: every level with the right number of questions, every text
present and short enough for its place on screen, every caption key there.
Exits 1 and prints one line per problem (language, level, question, field).
--notes also lists English texts outside the comfortable lengths, which are
allowed but worth a second look.
"""

import json
import math
import os
import re
import sys
import unicodedata

LANGUAGES = ("en", "vi", "ja", "pt", "zh", "fr", "de", "ar", "es", "ru", "ko")

# Japanese, Chinese and Korean glyphs are about twice as wide as Latin letters,
# so those languages get half of every limit (rounded up).
WIDE_LANGUAGES = ("ja", "zh", "ko")

# Questions asked per level, in level order.
LEVEL_COUNTS = {
    1: 2, 2: 2, 3: 3, 4: 4, 5: 4, 6: 4, 7: 4, 8: 4, 9: 4, 10: 1,
    11: 6, 12: 4, 13: 6, 14: 6, 15: 4, 16: 4, 17: 4, 18: 4, 19: 4, 20: 10,
    21: 3, 22: 4, 23: 5, 24: 5, 25: 5, 26: 5, 27: 3, 28: 6, 29: 4, 30: 4,
    31: 2, 32: 4, 33: 5, 34: 4, 35: 4, 36: 4, 37: 4, 38: 1, 39: 3,
}
INTERVIEW_COUNT = 10
# The right answer of a question is the number of its button.
RIGHT_ANSWERS = (1, 2)

# Lengths in UTF-16 units, before halving for wide scripts.
QUESTION_MIN = 12
QUESTION_MAX = 80
ANSWER_MAX = 40
# Comfortable ranges: not enforced, listed by --notes.
QUESTION_GOOD = (30, 50)
ANSWER_GOOD = (12, 32)

# Every caption the screens show, with the room it has.
CAPTION_LIMITS = {
    "home.play": 12, "home.level": 10, "home.skip": 14, "home.coins": 10,
    "settings.title": 14, "settings.sound": 12, "settings.music": 12,
    "settings.haptics": 12, "settings.language": 14, "settings.chat": 22,
    "settings.close": 10, "settings.access": 22,
    "a11y.title": 18, "a11y.textsize": 18, "a11y.motion": 18, "a11y.contrast": 18,
    "a11y.captions": 18, "a11y.voice": 18, "a11y.on": 12, "a11y.off": 12,
    "a11y.says.girl": 20, "a11y.says.man": 20, "a11y.sound.coins": 20, "a11y.sound.clear": 20,
    "a11y.sound.failed": 20,
    "a11y.name.settings": 30,  # only read aloud: the settings button shows a gear
    "language.title": 18,
    "complete.title": 20, "complete.claim": 14, "complete.x3": 16,
    "complete.novideo": 20, "complete.next": 12, "complete.reward": 14,
    "failed.title": 20, "failed.continue": 16, "failed.coins": 16,
    "failed.video": 16, "failed.novideo": 20, "failed.nothanks": 12,
    "failed.retry": 12, "failed.lowcoins": 20,
    "end.title": 24, "end.body": 90, "end.more": 20,
    "interview.title": 20, "interview.start": 12, "interview.round": 10,
    "interview.complete": 22, "interview.failed": 22, "interview.next": 12,
    "interview.retry": 12, "interview.result": 10,
    "flow.loading": 14, "flow.level": 10, "flow.win": 14, "flow.skip": 14,
    "flow.next": 12, "flow.result": 22, "flow.end": 24, "flow.retry": 12,
    "ad.interstitial": 24, "ad.badge": 12, "ad.close": 10, "ad.rewarded": 24, "ad.rewarded.line": 60,
    "ad.watch": 14,
    "ad.skip": 14, "ad.banner": 40,
    "promo.more": 20, "toast.copied": 30,
}

# The language picker shows each name in its own script, the same in every file.
LANGUAGE_NAMES_KEY = "language.names"
LANGUAGE_NAMES = {
    "1": "English", "2": "Tiếng Việt", "3": "日本語", "4": "Português",
    "5": "中文", "6": "Français", "7": "Deutsch", "8": "العربية",
    "9": "Español", "10": "Русский", "11": "한국어",
}

TOP_KEYS = ("language", "levels", "interview", "captions")
ENTRY_KEYS = ("q", "a1", "a2")

MARKUP = re.compile(r"<[^>]*>|&[A-Za-z]+;|&#[0-9]+;")
# Pictographs and emoji blocks; the game's fonts have no colour glyphs.
EMOJI_RANGES = ((0x2600, 0x27BF), (0x1F000, 0x1FAFF), (0xFE0F, 0xFE0F), (0x200D, 0x200D))


def utf16_len(text):
    return len(text.encode("utf-16-le")) // 2


def scaled(limit, lang):
    return math.ceil(limit / 2) if lang in WIDE_LANGUAGES else limit


class Report:
    def __init__(self, lang):
        self.lang = lang
        self.errors = []
        self.notes = []

    def error(self, where, message):
        self.errors.append("%s: %s: %s" % (self.lang, where, message))

    def note(self, where, message):
        self.notes.append("%s: %s: %s" % (self.lang, where, message))


def load_json(path):
    """Parse a JSON file, refusing duplicate keys (a silent overwrite hides a lost text)."""
    def no_duplicates(pairs):
        seen = {}
        for key, value in pairs:
            if key in seen:
                raise ValueError("duplicate key %r" % key)
            seen[key] = value
        return seen

    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f, object_pairs_hook=no_duplicates), None
    except OSError as e:
        return None, "%s: cannot read: %s" % (path, e.strerror)
    except json.JSONDecodeError as e:
        return None, "%s: line %d, column %d: %s" % (path, e.lineno, e.colno, e.msg)
    except (UnicodeDecodeError, ValueError) as e:
        return None, "%s: %s" % (path, e)


def text_problems(text):
    """Reasons a text cannot go on screen as it is, or an empty list."""
    problems = []
    if text != text.strip():
        problems.append("leading or trailing spaces")
    if any(unicodedata.category(c) == "Cc" for c in text):
        problems.append("control character (line break or tab)")
    if MARKUP.search(text):
        problems.append("markup")
    if any(lo <= ord(c) <= hi for c in text for lo, hi in EMOJI_RANGES):
        problems.append("emoji or pictograph")
    return problems


def check_text(report, where, text, max_units, min_units=0):
    if not isinstance(text, str):
        report.error(where, "expected a text, got %s" % type(text).__name__)
        return False
    if not text.strip():
        report.error(where, "empty")
        return False
    units = utf16_len(text)
    if units > max_units:
        report.error(where, "%d units, limit %d: %r" % (units, max_units, text))
    if units < min_units:
        report.error(where, "%d units, at least %d: %r" % (units, min_units, text))
    for problem in text_problems(text):
        report.error(where, "%s: %r" % (problem, text))
    return True


def unknown_levels(report, prefix, levels):
    for key in sorted(set(levels) - {str(n) for n in LEVEL_COUNTS}):
        report.error("%slevel %s" % (prefix, key), "no such level, allowed 1 to %d" % len(LEVEL_COUNTS))


def check_entries(report, label, entries, count, lang):
    if not isinstance(entries, list):
        report.error(label, "expected a list of questions")
        return
    if len(entries) != count:
        report.error(label, "%d questions, allowed exactly %d" % (len(entries), count))
    q_max, q_min = scaled(QUESTION_MAX, lang), scaled(QUESTION_MIN, lang)
    a_max = scaled(ANSWER_MAX, lang)
    for i, entry in enumerate(entries, start=1):
        at = "%s, question %d" % (label, i)
        if not isinstance(entry, dict):
            report.error(at, "expected an object with q, a1, a2")
            continue
        for key in sorted(set(entry) - set(ENTRY_KEYS)):
            report.error(at, "unknown field %r" % key)
        for key in ENTRY_KEYS:
            if key not in entry:
                report.error("%s, %s" % (at, key), "missing")
                continue
            if key == "q":
                ok = check_text(report, at + ", q", entry[key], q_max, q_min)
                good = QUESTION_GOOD
            else:
                ok = check_text(report, "%s, %s" % (at, key), entry[key], a_max)
                good = ANSWER_GOOD
            if ok and lang not in WIDE_LANGUAGES:
                units = utf16_len(entry[key])
                if not good[0] <= units <= good[1]:
                    report.note("%s, %s" % (at, key), "%d units (comfortable %d-%d): %r"
                                % (units, good[0], good[1], entry[key]))
        if entry.get("a1") and entry.get("a1") == entry.get("a2"):
            report.error(at, "a1 and a2 are the same text")


def check_levels(report, levels, lang):
    if not isinstance(levels, dict):
        report.error("levels", "expected an object keyed by level number")
        return
    unknown_levels(report, "", levels)
    for n, count in LEVEL_COUNTS.items():
        if str(n) not in levels:
            report.error("level %d" % n, "missing")
            continue
        check_entries(report, "level %d" % n, levels[str(n)], count, lang)


def check_captions(report, captions, english_captions, lang):
    if not isinstance(captions, dict):
        report.error("captions", "expected an object")
        return
    wanted = set(CAPTION_LIMITS) | {LANGUAGE_NAMES_KEY}
    if isinstance(english_captions, dict):
        for key in sorted(set(english_captions) - wanted):
            report.error("captions", "en.json has %r, which this checker does not know" % key)
    for key in sorted(set(captions) - wanted):
        report.error("captions", "unknown key %r" % key)
    for key, limit in CAPTION_LIMITS.items():
        if key not in captions:
            report.error("caption %s" % key, "missing")
            continue
        check_text(report, "caption %s" % key, captions[key], scaled(limit, lang))
    names = captions.get(LANGUAGE_NAMES_KEY)
    if names is None:
        report.error("caption %s" % LANGUAGE_NAMES_KEY, "missing")
    elif names != LANGUAGE_NAMES:
        report.error("caption %s" % LANGUAGE_NAMES_KEY,
                     "must be exactly the eleven names in their own scripts, the same in every file")


def check_answers(report, answers):
    if not isinstance(answers, dict):
        report.error("answers.json", "expected an object with levels and interview")
        return

    def check_list(where, values, count):
        if not isinstance(values, list):
            report.error(where, "expected a list of 1 or 2")
            return
        if len(values) != count:
            report.error(where, "%d right answers, allowed exactly %d" % (len(values), count))
        for i, value in enumerate(values, start=1):
            # bool is an int in Python and 1.0 == 1; true, 1.0 or "1" in the file is a mistake.
            if type(value) is not int or value not in RIGHT_ANSWERS:
                report.error("%s, question %d" % (where, i), "right answer %s, allowed %s"
                             % (json.dumps(value), " or ".join(str(v) for v in RIGHT_ANSWERS)))

    levels = answers.get("levels")
    if not isinstance(levels, dict):
        report.error("answers.json levels", "missing or not an object")
    else:
        unknown_levels(report, "answers.json ", levels)
        for n, count in LEVEL_COUNTS.items():
            if str(n) not in levels:
                report.error("answers.json level %d" % n, "missing")
            else:
                check_list("answers.json level %d" % n, levels[str(n)], count)
    if "interview" not in answers:
        report.error("answers.json interview", "missing")
    else:
        check_list("answers.json interview", answers["interview"], INTERVIEW_COUNT)


def check_file(path):
    folder = os.path.dirname(os.path.abspath(path))
    stem = os.path.splitext(os.path.basename(path))[0]
    data, failure = load_json(path)
    if failure:
        return Report(stem), [failure]
    lang = data.get("language") if isinstance(data, dict) else None
    report = Report(lang if isinstance(lang, str) else stem)
    if not isinstance(data, dict):
        report.error(os.path.basename(path), "expected an object at the top")
        return report, []
    if lang not in LANGUAGES:
        report.error("language", "%r is not one of %s" % (lang, " ".join(LANGUAGES)))
        lang = stem
    elif lang != stem:
        report.error("language", "%s, allowed %s (the file's name)" % (json.dumps(lang), json.dumps(stem)))
    for key in sorted(set(data) - set(TOP_KEYS)):
        report.error("file", "unknown top-level key %r" % key)

    failures = []
    english, failure = (data, None) if stem == "en" else load_json(os.path.join(folder, "en.json"))
    if failure:
        failures.append(failure)
    answers, failure = load_json(os.path.join(folder, "answers.json"))
    if failure:
        failures.append(failure)

    if "levels" not in data:
        report.error("levels", "missing")
    else:
        check_levels(report, data["levels"], lang)
    if "interview" not in data:
        report.error("interview", "missing")
    else:
        check_entries(report, "interview", data["interview"], INTERVIEW_COUNT, lang)
    english_captions = english.get("captions") if isinstance(english, dict) else None
    if "captions" not in data:
        report.error("captions", "missing")
    else:
        check_captions(report, data["captions"], english_captions, lang)
    if answers is not None:
        check_answers(report, answers)
    return report, failures


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    flags = [a for a in argv[1:] if a.startswith("--")]
    if len(args) != 1 or any(f != "--notes" for f in flags):
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    report, failures = check_file(args[0])
    for line in failures + report.errors:
        print(line)
    if "--notes" in flags:
        for line in report.notes:
            print("note: " + line)
    if failures or report.errors:
        print("%s: %d problem(s)" % (report.lang, len(failures) + len(report.errors)))
        return 1
    total = sum(LEVEL_COUNTS.values())
    print("%s: ok, %d questions in %d levels, %d interview questions, %d captions (%d notes)"
          % (report.lang, total, len(LEVEL_COUNTS), INTERVIEW_COUNT, len(CAPTION_LIMITS) + 1,
             len(report.notes)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
