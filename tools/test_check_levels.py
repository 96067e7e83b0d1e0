#!/usr/bin/env python3
"""Breaks copies of the real level table in known ways and checks that the
checker names each fault. Run: python3 tools/test_check_levels.py"""

import copy
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "data")
TABLE = os.path.join(DATA, "levels", "levels.json")
CHECKER = os.path.join(HERE, "check_levels.py")


def setter(n, field, value):
    return lambda d: d["levels"][n - 1].__setitem__(field, value)


def swap(d, i, j):
    d["levels"][i], d["levels"][j] = d["levels"][j], d["levels"][i]


# (name, change to the table, expected line after the file name)
CASES = [
    ("too many questions", setter(12, "questions", 11),
     ": level 12, questions: expected a whole number from 1 to 10, got 11"),
    ("a fraction of a question", setter(1, "questions", 2.5),
     ": level 1, questions: expected a whole number from 1 to 10, got 2.5"),
    ("a time as text", setter(4, "sadAfter", "1.5"), ': level 4, sadAfter: expected a number from 0 to 30, got "1.5"'),
    ("a flag for a number", setter(4, "startFill", True), ": level 4, startFill: expected a number from 1 to 100, got true"),
    ("a negative step", lambda d: d["defaults"].__setitem__("wrongStep", -5),
     ": defaults, wrongStep: expected a number from 0 to 100, got -5"),
    ("an unknown voice", setter(3, "replyVoice", "boy"),
     ': level 3, replyVoice: expected "man", "girl" or "none", got "boy"'),
    ("a flag as a number", setter(1, "rightStepIsStartFill", 1), ": level 1, rightStepIsStartFill: expected true or false, got 1"),
    ("a misspelt field", setter(3, "hart", True), ": level 3, hart: unknown field (the fields: questions,"),
    ("a misspelt extra", setter(2, "extras", ["heart"]),
     ': level 2, extras: unknown extra "heart" (the extras: angryMarks, hearts,'),
    ("an extra twice", setter(2, "extras", ["hearts", "hearts"]), ': level 2, extras: "hearts" is given twice'),
    ("a default left out", lambda d: d["defaults"].pop("sadLasts"),
     ": defaults, sadLasts: missing (this section gives every field)"),
    ("a level left out", lambda d: d["levels"].pop(), ': "levels" is a list of 39 rows, got 38 rows'),
    ("rows out of order", lambda d: swap(d, 4, 5), ": level 5, level: is 6; the rows are numbered 1 to 39 in order"),
    ("a row without its number", lambda d: d["levels"][6].pop("level"), ": level 7, level: missing;"),
    ("the interview left out", lambda d: d.pop("interview"), ': section "interview" is missing'),
    ("a misspelt section", lambda d: d.__setitem__("levles", []), ': unknown section "levles"'),
    ("an interview meter that starts full", lambda d: d["interview"].__setitem__("startFill", 100),
     ": interview, startFill: expected a number from 1 to 99, got 100"),
    ("an interview timing missing", lambda d: d["interview"].pop("answersAfter"), ": interview, answersAfter: missing"),
    ("an unknown interview field", lambda d: d["interview"].__setitem__("extras", []), ": interview, extras: unknown field"),
    ("an unknown place", setter(31, "place", "snow"),
     ': level 31, place: expected one of cafe, restaurant, park, beach, city_night, living_room, winter, wedding, '
     'cinema, campsite, hill, fair, kitchen, got "snow"'),
    ("an unknown outfit", lambda d: d["defaults"].__setitem__("outfit", "suit"),
     ': defaults, outfit: expected one of everyday, winter, wedding, got "suit"'),
    ("questions that the texts do not have", setter(20, "questions", 9),
     ": level 20, questions: 9, but "),
]


class CheckLevelsTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        with open(TABLE, encoding="utf-8") as f:
            self.table = json.load(f)
        # The checker finds the English texts beside the table's folder, as in data/.
        os.makedirs(os.path.join(self.dir, "levels"))
        os.symlink(os.path.abspath(os.path.join(DATA, "content")), os.path.join(self.dir, "content"))

    def tearDown(self):
        shutil.rmtree(self.dir)

    def run_checker(self, path):
        done = subprocess.run([sys.executable, CHECKER, path], capture_output=True, text=True)
        return done.returncode, done.stdout

    def write(self, data):
        path = os.path.join(self.dir, "levels", "levels.json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(data, f)
        return path

    def test_real_table_passes(self):
        code, out = self.run_checker(TABLE)
        self.assertEqual((code, out), (0, ""))

    def test_each_fault_is_named(self):
        for name, change, expected in CASES:
            with self.subTest(name):
                data = copy.deepcopy(self.table)
                change(data)
                path = self.write(data)
                status, out = self.run_checker(path)
                self.assertEqual(status, 1, out)
                self.assertIn(path + expected, out)

    def test_a_place_or_outfit_without_its_pictures_is_named(self):
        # A sprites folder with one background and one wedding frame taken away.
        sprites = os.path.join(self.dir, "sprites")
        os.makedirs(sprites)
        os.symlink(os.path.abspath(os.path.join(DATA, "anim")), os.path.join(self.dir, "anim"))
        for name in os.listdir(os.path.join(DATA, "sprites")):
            if name not in ("bg_winter.svg", "girl_sad_wedding.svg"):
                os.symlink(os.path.abspath(os.path.join(DATA, "sprites", name)), os.path.join(sprites, name))
        path = self.write(self.table)
        status, out = self.run_checker(path)
        self.assertEqual(status, 1, out)
        self.assertEqual(out.splitlines(), [
            path + ": level 31, place: winter has no background (data/sprites/bg_winter.svg is missing)",
            path + ": level 39, outfit: wedding has no girl_sad_wedding "
            "(tools/make_sprites.py draws every frame in every outfit)",
        ])

    def test_unreadable_files_are_reported_with_place(self):
        path = os.path.join(self.dir, "levels", "levels.json")
        with open(path, "w", encoding="utf-8") as f:
            f.write('{\n  "defaults": {,\n}\n')
        status, out = self.run_checker(path)
        self.assertEqual(status, 1)
        self.assertIn("levels.json: line 2", out)

        with open(path, "w", encoding="utf-8") as f:
            f.write('{"defaults": {}, "defaults": {}}')
        status, out = self.run_checker(path)
        self.assertEqual(status, 1)
        self.assertIn("duplicate key 'defaults'", out)


if __name__ == "__main__":
    unittest.main()
