#!/usr/bin/env python3
"""Which RSS samples the soak judges: after the warm-up mark, up to the end of play; what the
process does after the script's last `time` answer is its exit, not play.
Run: python3 tests/soak/test_soak.py"""

import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import soak  # noqa: E402

WARM = "@0.000 scene Boot\n@1.000 scene Level1\n"
MARK = "time = 1.000\n"
PLAY = "@2.000 scene Level2\n@3.000 scene Level3\n"
END = "time = 3.000\n"


def sample(watched):
    return {"seconds": 0.0, "rss_kb": 0.0, "hwm_kb": 0.0, "watched_bytes": float(watched)}


class PlayedSamples(unittest.TestCase):
    def played(self, text, watched):
        with tempfile.TemporaryDirectory() as d:
            out = os.path.join(d, "out.txt")
            with open(out, "w") as f:
                f.write(text)
            return [int(s["watched_bytes"]) for s in soak.played_samples([sample(w) for w in watched], out)]

    def test_the_samples_between_the_warm_up_and_the_end_of_play(self):
        mark, play_end = len(WARM), len(WARM + MARK + PLAY)  # the mark: where its line starts
        whole = len(WARM + MARK + PLAY + END)
        cases = [
            # (what, output, samples' watched sizes, the ones judged)
            ("the exit after the last time answer is left out", WARM + MARK + PLAY + END,
             [0, mark, mark + 1, play_end, whole, whole], [mark + 1, play_end]),
            ("no end mark: everything after the warm-up", WARM + MARK + PLAY, [mark, mark + 1, play_end], [mark + 1, play_end]),
            ("no time answer at all: nothing to judge", WARM + PLAY, [0, 10, 20], []),
        ]
        for what, text, watched, judged in cases:
            with self.subTest(what):
                self.assertEqual(self.played(text, watched), judged)


if __name__ == "__main__":
    unittest.main()
