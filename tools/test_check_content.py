#!/usr/bin/env python3
"""Breaks copies of the real content in known ways and checks that the checker
names each fault. Run: python3 tools/test_check_content.py"""

import copy
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "..", "data", "content")
CHECKER = os.path.join(HERE, "check_content.py")


def load(name):
    with open(os.path.join(CONTENT, name), encoding="utf-8") as f:
        return json.load(f)


def as_language(data, code):
    out = copy.deepcopy(data)
    out["language"] = code
    return out


def as_wide_language(data, code):
    """A well-formed file in a wide script: every text replaced by short glyph runs."""
    out = as_language(data, code)
    for entries in list(out["levels"].values()) + [out["interview"]]:
        for entry in entries:
            entry.update({"q": "あ" * 20, "a1": "い" * 10, "a2": "う" * 10})
    for key in out["captions"]:
        if key != "language.names":
            out["captions"][key] = "え"
    return out


WIDE = ("ja", "zh", "ko")


def set_answer(data, level, index, field, text):
    data["levels"][level][index][field] = text


# (name, language code, change to the language file, change to answers.json, expected message)
FILE_CASES = [
    ("missing level", "fr", lambda d: d["levels"].pop("17"), None, "fr: level 17: missing"),
    ("short level", "fr", lambda d: d["levels"]["20"].pop(), None, "fr: level 20: 9 questions, allowed exactly 10"),
    ("empty answer", "de", lambda d: set_answer(d, "5", 2, "a1", "  "), None, "de: level 5, question 3, a1: empty"),
    ("missing field", "de", lambda d: d["levels"]["8"][0].pop("q"), None, "de: level 8, question 1, q: missing"),
    ("long answer", "ru", lambda d: set_answer(d, "3", 0, "a2", "x" * 41), None,
     "ru: level 3, question 1, a2: 41 units, limit 40"),
    # Wide scripts get half the room: 21 glyphs do not fit a button.
    ("wide answer", "ja", lambda d: set_answer(d, "3", 0, "a2", "あ" * 21), None,
     "ja: level 3, question 1, a2: 21 units, limit 20"),
    ("wide question fits", "ko", lambda d: set_answer(d, "3", 0, "q", "가" * 40), None, None),
    ("wide question too long", "ko", lambda d: set_answer(d, "3", 0, "q", "가" * 41), None,
     "ko: level 3, question 1, q: 41 units, limit 40"),
    ("wide caption", "zh", lambda d: d["captions"].update({"home.play": "开始游戏吧吧吧"}), None,
     "zh: caption home.play: 7 units, limit 6"),
    ("short question", "es", lambda d: set_answer(d, "9", 1, "q", "¿Sí?"), None,
     "es: level 9, question 2, q: 4 units, at least 12"),
    # Units are UTF-16: a character outside the BMP counts twice.
    ("surrogates count twice", "zh", lambda d: set_answer(d, "1", 0, "a1", "\U00020000" * 11), None,
     "zh: level 1, question 1, a1: 22 units, limit 20"),
    ("line break", "pt", lambda d: set_answer(d, "2", 0, "q", "Olá!\nTudo bem com você hoje?"), None,
     "control character"),
    ("markup", "pt", lambda d: set_answer(d, "2", 0, "a1", "<b>Sim!</b>"), None, "pt: level 2, question 1, a1: markup"),
    ("emoji", "vi", lambda d: set_answer(d, "2", 0, "a1", "Có chứ \u2764\ufe0f"), None, "emoji or pictograph"),
    ("same answers", "vi", lambda d: set_answer(d, "4", 1, "a2", d["levels"]["4"][1]["a1"]), None,
     "vi: level 4, question 2: a1 and a2 are the same text"),
    ("interview short", "ar", lambda d: d["interview"].pop(), None, "ar: interview: 9 questions, allowed exactly 10"),
    ("missing caption", "es", lambda d: d["captions"].pop("failed.retry"), None, "es: caption failed.retry: missing"),
    ("long caption", "es", lambda d: d["captions"].update({"home.level": "NIVEL DEL JUEGO"}), None,
     "es: caption home.level: 15 units, limit 10"),
    ("unknown caption", "es", lambda d: d["captions"].update({"home.plya": "JUGAR"}), None, "unknown key 'home.plya'"),
    ("translated names", "fr", lambda d: d["captions"]["language.names"].update({"1": "Anglais"}), None,
     "fr: caption language.names: must be exactly"),
    ("wrong language field", "fr", lambda d: d.update({"language": "de"}), None, 'language: "de", allowed "fr" (the file\'s name)'),
    ("answer not 1 or 2", "en", None, lambda a: a["levels"]["7"].__setitem__(2, 3),
     "answers.json level 7, question 3: right answer 3, allowed 1 or 2"),
    ("answer as bool", "en", None, lambda a: a["levels"]["7"].__setitem__(0, True), "right answer true, allowed 1 or 2"),
    ("answers short", "en", None, lambda a: a["levels"]["11"].pop(), "answers.json level 11: 5 right answers, allowed exactly 6"),
    ("answers interview", "en", None, lambda a: a.pop("interview"), "answers.json interview: missing"),
]


class CheckContentTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.en = load("en.json")
        self.answers = load("answers.json")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def write(self, name, data):
        path = os.path.join(self.dir, name)
        with open(path, "w", encoding="utf-8") as f:
            json.dump(data, f, ensure_ascii=False)
        return path

    def run_checker(self, path):
        done = subprocess.run([sys.executable, CHECKER, path], capture_output=True, text=True)
        return done.returncode, done.stdout

    def test_real_files_pass(self):
        for name in sorted(os.listdir(CONTENT)):
            if name.endswith(".json") and name != "answers.json":
                with self.subTest(name):
                    code, out = self.run_checker(os.path.join(CONTENT, name))
                    self.assertEqual(code, 0, out)

    def test_each_fault_is_named(self):
        for name, code, change, change_answers, expected in FILE_CASES:
            with self.subTest(name):
                data = (as_wide_language if code in WIDE else as_language)(self.en, code)
                answers = copy.deepcopy(self.answers)
                if change:
                    change(data)
                if change_answers:
                    change_answers(answers)
                self.write("en.json", self.en)
                self.write("answers.json", answers)
                path = self.write("%s.json" % code, data)
                status, out = self.run_checker(path)
                if expected is None:
                    self.assertEqual(status, 0, out)
                else:
                    self.assertEqual(status, 1, out)
                    self.assertIn(expected, out)

    def test_unreadable_files_are_reported_with_place(self):
        self.write("answers.json", self.answers)
        broken = os.path.join(self.dir, "de.json")
        with open(broken, "w", encoding="utf-8") as f:
            f.write('{\n  "language": "de",\n  "levels": {,\n}\n')
        status, out = self.run_checker(broken)
        self.assertEqual(status, 1)
        self.assertIn("de.json: line 3", out)

        with open(broken, "w", encoding="utf-8") as f:
            f.write('{"language": "de", "language": "de"}')
        status, out = self.run_checker(broken)
        self.assertEqual(status, 1)
        self.assertIn("duplicate key 'language'", out)

        # A translation checked without en.json beside it cannot be compared.
        path = self.write("it.json", as_language(self.en, "ru"))
        status, out = self.run_checker(path)
        self.assertEqual(status, 1)
        self.assertIn("en.json: cannot read", out)


if __name__ == "__main__":
    unittest.main()
