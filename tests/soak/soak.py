#!/usr/bin/env python3
"""Plays many levels headless in one process and checks that it stays healthy.

The driver script comes from make_script.py; tools/measure.sh samples the process's RSS while
it runs. The run passes when the script ends with status 0, nothing is written to standard
error, no line is an engine error (the game's own diagnostics are "log error" lines and are
expected), and the resident memory after the warm-up stays within --bound-kb of its peak during
the warm-up, up to the end of play (the exit, which pages in the teardown's code, is left out).

Short form (ctest): soak.py --binary build/sayitright --plays 40
Long form:          soak.py --binary build/sayitright --plays 1000   (or tools/measure.sh soak)
"""
import argparse
import csv
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
import make_script  # noqa: E402

# A fault, whatever found it; the game's own error-level diagnostics are "log error" lines.
FAULT_LINE = re.compile(r"^@[0-9.]+ log engine error: ")
WARMUP_MARK = "time = "


def can_start_over(binary, work):
    """Whether the driver has the services command, so the sequence can start over."""
    probe = subprocess.run([binary, "--headless", "--script", "-", "--prefs", os.path.join(work, "probe.db")],
                           input="services level 1\n", capture_output=True, text=True)
    return probe.returncode == 0


def unexpected_lines(out_path, err_text):
    bad = [f"stderr: {l}" for l in err_text.splitlines() if l.strip()]
    with open(out_path, encoding="utf-8", errors="replace") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if FAULT_LINE.match(line) or line.startswith(("tap ignored", "expect failed")):
                bad.append(f"line {n}: {line}")
    return bad


def warmup_offset(out_path):
    """The byte offset of the warm-up mark (the first `time` answer) in the output."""
    offset = 0
    with open(out_path, "rb") as f:
        for line in f:
            if line.startswith(WARMUP_MARK.encode()):
                return offset
            offset += len(line)
    return None


def end_offset(out_path):
    """The byte offset just past the script's last `time` answer, the end of play: what the
    process does after it is its exit (the teardown's code paged in), not play. None when the
    only `time` answer is the warm-up mark."""
    offset, marks = 0, []
    with open(out_path, "rb") as f:
        for line in f:
            offset += len(line)
            if line.startswith(WARMUP_MARK.encode()):
                marks.append(offset)
    return marks[-1] if len(marks) > 1 else None


def played_samples(samples, out_path):
    """The samples between the warm-up mark and the end of play."""
    mark, end = warmup_offset(out_path), end_offset(out_path)
    if mark is None:
        return []
    return [s for s in samples if s["watched_bytes"] > mark and (end is None or s["watched_bytes"] < end)]


def game_seconds(text):
    """Game time played: a restart starts the clock at 0 again, so each stretch counts to its
    last time."""
    total = last = 0.0
    for m in re.finditer(r"^(?:@([0-9.]+) |time = ([0-9.]+)$)", text, re.M):
        t = float(m.group(1) or m.group(2))
        if t < last:
            total += last
        last = t
    return total + last


def read_samples(path):
    with open(path, newline="") as f:
        return [{k: float(v) for k, v in row.items()} for row in csv.DictReader(f)]


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--binary", required=True)
    p.add_argument("--plays", type=int, default=40)
    p.add_argument("--seed", type=int, default=7)
    p.add_argument("--bound-kb", type=int, default=2048, help="allowed RSS growth after the warm-up")
    p.add_argument("--every", default="0.02", help="seconds between RSS samples")
    p.add_argument("--keep", help="keep the script, output and samples in this folder")
    a = p.parse_args()

    work = a.keep or tempfile.mkdtemp(prefix="sir-soak.")
    os.makedirs(work, exist_ok=True)
    try:
        wrap = can_start_over(a.binary, work)
        warmup = max(12, a.plays // 10)
        script = make_script.make(a.plays, a.seed, wrap)
        # The first `time` query marks the end of the warm-up: every language read, the first
        # levels built and left, the result screens seen.
        lines = script.splitlines()
        marker = f"# play {warmup + 1}:"
        at = next((i for i, l in enumerate(lines) if l.startswith(marker)), None)
        if at is not None:
            lines.insert(at, "time")
        paths = {k: os.path.join(work, k) for k in ("script.txt", "out.txt", "err.txt", "rss.csv", "services.json")}
        with open(paths["script.txt"], "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        with open(paths["services.json"], "w") as f:
            f.write('{"loaded": "now"}\n')
        store = os.path.join(work, "store.db")
        for suffix in ("", "-wal", "-shm"):
            if os.path.exists(store + suffix):
                os.remove(store + suffix)
        cmd = [os.path.join(ROOT, "tools", "measure.sh"), "sample", paths["rss.csv"], a.binary, "--headless",
               "--script", paths["script.txt"], "--prefs", store, "--services", paths["services.json"]]
        env = dict(os.environ, WATCH=paths["out.txt"], EVERY=a.every)
        with open(paths["out.txt"], "w") as out, open(paths["err.txt"], "w") as err:
            status = subprocess.run(cmd, stdout=out, stderr=err, env=env).returncode
        with open(paths["err.txt"], encoding="utf-8", errors="replace") as f:
            err_text = f.read()

        failures = []
        if status != 0:
            failures.append(f"the driver exited with status {status}")
        failures += unexpected_lines(paths["out.txt"], err_text)[:20]

        with open(paths["out.txt"], encoding="utf-8", errors="replace") as f:
            text = f.read()
        levels_opened = len(re.findall(r"^@[0-9.]+ scene Level\d+$", text, re.M))
        game = game_seconds(text)
        samples = read_samples(paths["rss.csv"])
        mark = warmup_offset(paths["out.txt"])
        if not samples:
            failures.append("no RSS samples")
        before = [s for s in samples if mark is None or s["watched_bytes"] <= mark]
        after = played_samples(samples, paths["out.txt"])
        peak = max((s["hwm_kb"] for s in samples), default=0)
        warm = max((s["rss_kb"] for s in before), default=0)
        late = max((s["rss_kb"] for s in after), default=0)
        wall = samples[-1]["seconds"] if samples else 0
        print(f"soak: {a.plays} plays ({'sequence started over' if wrap else 'one pass of the sequence'}), "
              f"{levels_opened} level scenes opened, {game:.0f} game s in {wall:.1f} s wall"
              + (f" ({game / wall:.0f} x real time)" if wall else ""))
        print(f"soak: RSS peak {peak / 1024:.1f} MB; highest {warm / 1024:.1f} MB up to play {warmup}, "
              f"{late / 1024:.1f} MB after it to the end of play ({len(before)} + {len(after)} samples)")
        if after and late - warm > a.bound_kb:
            failures.append(f"RSS grew by {late - warm:.0f} kB after the warm-up (bound {a.bound_kb} kB)")
        if not after and status == 0:
            failures.append("the run was too short to sample after the warm-up")
        for f in failures:
            print(f"soak: FAIL: {f}")
        if failures:
            print(f"soak: files in {work}" if a.keep else "soak: rerun with --keep DIR to look at the files")
        return 1 if failures else 0
    finally:
        if not a.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
