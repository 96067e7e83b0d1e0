#!/usr/bin/env python3
"""Writes a driver script that plays many levels of the main build in one process.

A play is one visit of a level scene, from its home view to leaving it: a win (coins, then the
next level), a skip, or a loss that ends in a retry (the scene opens again). Losses also
continue with coins or a video, sometimes to lose again. Languages and settings change at the
home view. Right answers come from data/content/answers.json; the coin balance is followed and
checked after every change.

When the level sequence is finished the script can start it over (`services level 1`, then
`restart`) if the binary has the services command; without it, the plays are spread over one
pass of the 39 levels, so most of them are losses with retries.

    make_script.py --plays 1000 [--seed 7] [--wrap] [--wins-only] [--language N]
                   [--answers data/content/answers.json]

--wins-only plays every level straight to a win and takes the plain coins (speed runs);
--language sets the stored language before the first frame and keeps it.
"""
import argparse
import json
import os
import random
import sys

HOME_PLAY = "Canvas/HomeUI/Play"
QUESTION = "Canvas/GameUIC/QuestionBase"
ANSWER1 = "Canvas/GameUIC/1"
COMPLETE = "LvCandLvF/LevelComplete/Card"
FAILED = "LvCandLvF/LevelFailed/Card"
CONTINUE_COST = 300
CLAIM_COINS = 100
X3_COINS = 300
LANGUAGES = 11


class Script:
    def __init__(self, answers, rng, wrap, wins_only):
        self.answers = answers  # level number -> right button per question
        self.rng = rng
        self.wrap = wrap
        self.wins_only = wins_only
        self.lines = []
        self.money = 0
        self.level = 1
        self.language = 1
        self.plays = 0

    def emit(self, *lines):
        self.lines.extend(lines)

    # --- pieces of a play ---------------------------------------------------------------

    def at_home(self):
        self.emit(f"waitfor 10 active {HOME_PLAY} 1", f"expect scene Level{self.level}")

    def change_language(self):
        if self.plays <= LANGUAGES:
            lang = self.plays % LANGUAGES + 1  # 2, 3, ... 11, then 1
        else:
            lang = self.rng.choice([n for n in range(1, LANGUAGES + 1) if n != self.language])
        self.language = lang
        self.emit("tap Canvas/HomeUI/Language",
                  "waitfor 2 active LanguagesPop 1",
                  f"tap LanguagesPop/Card/Buttons/{lang}",
                  "tap LanguagesPop/Card/Close",
                  "waitfor 2 active LanguagesPop 0",
                  f"expect pref int CurrentLanguage {lang}")

    def toggle_sound_twice(self):
        self.emit("tap Canvas/HomeUI/Settings",
                  "waitfor 2 active Settingsop 1",
                  "tap Settingsop/Card/Sound/Button",
                  "tap Settingsop/Card/Sound/Button",
                  "tap Settingsop/Card/Close",
                  "waitfor 2 active Settingsop 0",
                  "expect pref int Sound 1")

    def next_question(self):
        self.emit(f"waitfor 30 active {QUESTION} 1", f"waitfor 30 active {ANSWER1} 1")

    def answer(self, button):
        self.emit(f"press LevelController.QuestionsAnswer {button}")

    def answer_rest(self, start):
        """Answers questions start.. right, to the win."""
        rights = self.answers[self.level]
        for q in range(start, len(rights)):
            self.next_question()
            self.answer(rights[q])

    def lose_first(self):
        """A wrong answer to the first question (or to it again after a continue) empties the
        meter in every level: a loss."""
        self.next_question()
        self.answer(3 - self.answers[self.level][0])
        self.emit(f"waitfor 10 active {FAILED} 1")

    def collect(self):
        """On the complete panel: takes the coins, checks the balance, goes on."""
        if not self.wins_only and self.rng.random() < 0.3:
            self.emit(f"waitfor 10 active {COMPLETE}/AllBTNDisable/x3Button/Ready 1",
                      f"tap {COMPLETE}/AllBTNDisable/x3Button/Ready")
            self.money += X3_COINS
        else:
            self.emit(f"waitfor 10 active {COMPLETE}/AllBTNDisable/Claim 1", f"tap {COMPLETE}/AllBTNDisable/Claim")
            self.money += CLAIM_COINS
        self.emit(f"waitfor 5 active {COMPLETE}/NextBtn/Next 1",
                  f"expect pref int Money {self.money}",
                  f"tap {COMPLETE}/NextBtn/Next")
        self.moved_on()

    def moved_on(self):
        if self.level < 39:
            self.level += 1
            self.emit(f"waitfor 5 scene Level{self.level}")
            return
        self.emit("waitfor 5 scene EndGame")
        if self.wrap:
            self.level = 1
            self.emit("services level 1", "restart", "waitfor 10 scene Level1")
        else:
            self.level = 0

    def retry(self, via_no_thanks):
        if via_no_thanks:
            self.emit(f"tap {FAILED}/AllLevelFailBTN/NoThanks")
        self.emit(f"waitfor 10 active {FAILED}/AllLevelFailRetry 1", f"tap {FAILED}/AllLevelFailRetry/Retry")

    def continue_offer(self, coins):
        if coins:
            self.emit(f"waitfor 3 active {FAILED}/AllLevelFailBTN/CoinsSlot/LevelFailMoney 1",
                      f"tap {FAILED}/AllLevelFailBTN/CoinsSlot/LevelFailMoney",
                      "frames 1")
            self.money -= CONTINUE_COST
            self.emit(f"expect pref int Money {self.money}")
        else:
            self.emit("press GameUI.OnRetryByRV")

    # --- plays -----------------------------------------------------------------------------

    def play(self, advance):
        """One visit of the current level; `advance` says whether it leaves for the next one."""
        self.plays += 1
        self.emit(f"# play {self.plays}: level {self.level}")
        self.at_home()
        if self.wins_only:
            self.emit(f"tap {HOME_PLAY}")
            self.answer_rest(0)
            self.collect()
            return
        # Every language early (each one's texts are read once), then now and then.
        if self.plays <= LANGUAGES or self.plays % 7 == 3:
            self.change_language()
        if self.plays % 17 == 5:
            self.toggle_sound_twice()
        if advance and self.rng.random() < 0.08:
            self.emit("tap Canvas/HomeUI/Skip")
            self.moved_on()
            return
        self.emit(f"tap {HOME_PLAY}")
        if advance:
            roll = self.rng.random()
            if roll < 0.6:
                self.answer_rest(0)
            else:
                # Lose the first question, continue at it, then win.
                self.lose_first()
                self.continue_offer(coins=self.money >= CONTINUE_COST and roll < 0.8)
                self.answer_rest(0)
            self.collect()
            return
        self.lose_first()
        roll = self.rng.random()
        if roll < 0.25:
            # A continue that is lost again.
            self.continue_offer(coins=self.money >= CONTINUE_COST and roll < 0.1)
            self.lose_first()
        self.retry(via_no_thanks=self.rng.random() < 0.5)


def advancing_plays(total, wrap, rng):
    """Which plays leave their level: at random when the sequence can start over, else spread
    evenly so the 39 levels last for all the plays."""
    if wrap:
        return [rng.random() < 0.65 for _ in range(total)]
    wins = min(39, total)
    marks = {round((k + 1) * total / wins) - 1 for k in range(wins)}
    return [i in marks for i in range(total)]


def make(plays, seed=7, wrap=False, answers_path=None, wins_only=False, language=None):
    with open(answers_path or default_answers(), encoding="utf-8") as f:
        answers = {int(k): v for k, v in json.load(f)["levels"].items()}
    rng = random.Random(seed)
    s = Script(answers, rng, wrap, wins_only)
    s.emit(f"# {plays} plays, seed {seed}{', starting over after the last level' if wrap else ''}")
    if language:
        s.language = language
        s.emit(f"setpref int CurrentLanguage {language}")
    s.emit("waitfor 10 scene Level1")
    for advance in [True] * plays if wins_only else advancing_plays(plays, wrap, rng):
        if s.level == 0:
            break  # the sequence is finished and cannot start over
        s.play(advance)
    s.emit(f"expect pref int Money {s.money}", "time", "quit")
    return "\n".join(s.lines) + "\n"


def default_answers():
    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.join(here, "..", "..", "data", "content", "answers.json")


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--plays", type=int, default=1000)
    p.add_argument("--seed", type=int, default=7)
    p.add_argument("--wrap", action="store_true", help="start the sequence over (needs the services command)")
    p.add_argument("--wins-only", action="store_true", help="win every level with the plain coins")
    p.add_argument("--language", type=int, choices=range(1, LANGUAGES + 1), help="the stored language, 1..11")
    p.add_argument("--answers", default=default_answers())
    a = p.parse_args()
    if a.plays < 1:
        p.error("--plays must be at least 1")
    sys.stdout.write(make(a.plays, a.seed, a.wrap, a.answers, a.wins_only, a.language))


if __name__ == "__main__":
    main()
