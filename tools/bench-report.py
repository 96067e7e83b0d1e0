#!/usr/bin/env python3
"""Runs every benchmark beside its plain baseline and prints one table for docs/performance.md.

    tools/bench-report.py [--build build] [--reps 5] [--runs 20] [--soak-plays 1000]
                          [--cpu N | --no-pin] [--write-doc docs/performance.md] [--quick]

In process, each pair runs in one benchmark process with its repetitions interleaved at random
(Google Benchmark's --benchmark_enable_random_interleaving), so both sides see the same
machine; a row gives the median and the range of the repetitions, and the ratio is taken
repetition by repetition. Whole processes (the headless start, level 20, the RSS figures) are
started alternately, game then baseline, --runs times each. Every measured process is pinned to
one core (the quietest one at the start, or --cpu). The window benchmarks need a display: without
DISPLAY they run under xvfb-run (or on the video driver SDL_VIDEODRIVER names).

--write-doc replaces the part of the page between the "bench-report" markers with the output.
--quick (what ctest runs) runs each benchmark once and each process once, to check that the
report itself works: its figures mean nothing.

Stdout is the report; progress goes to stderr. Exits 1 when a benchmark stopped with an error or
a run did not reach its goal, 2 when something it needs is missing.
"""
import argparse
import json
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "soak"))
import make_script  # noqa: E402
import soak  # noqa: E402

BEGIN = "<!-- bench-report begin -->"
END = "<!-- bench-report end -->"


class Failed(Exception):
    pass


def say(*parts):
    print("bench-report:", *parts, file=sys.stderr, flush=True)


# --- figures ------------------------------------------------------------------------------


def spread(values):
    """(median, low, high)."""
    return statistics.median(values), min(values), max(values)


def fmt_number(v):
    if v >= 1000:
        return f"{v:,.0f}"
    if v >= 100:
        return f"{v:.0f}"
    if v >= 10:
        return f"{v:.1f}"
    if v >= 1:
        return f"{v:.2f}"
    return f"{v:.3g}"


def fmt(values, unit):
    if unit == "ms":  # times read best in the unit of their size
        m = statistics.median(values)
        if m < 0.0001:
            values, unit = [v * 1e6 for v in values], "ns"
        elif m < 0.1:
            values, unit = [v * 1e3 for v in values], "µs"
    m, lo, hi = spread(values)
    if len(values) == 1 or fmt_number(lo) == fmt_number(hi):
        return f"{fmt_number(m)} {unit}".strip()
    return f"{fmt_number(m)} {unit} ({fmt_number(lo)}-{fmt_number(hi)})".strip()


def fmt_ratio(nows, bases):
    ratios = [a / b for a, b in zip(nows, bases) if b]
    if not ratios:
        return "-"
    m, lo, hi = spread(ratios)
    if len(ratios) == 1 or f"{lo:.2f}" == f"{hi:.2f}":
        return f"{m:.2f}x"
    return f"{m:.2f}x ({lo:.2f}-{hi:.2f})"


# --- processes ----------------------------------------------------------------------------


def quietest_cpu():
    """The core that was idle the longest over a quarter of a second."""
    def idle():
        out = {}
        with open("/proc/stat") as f:
            for line in f:
                m = re.match(r"cpu(\d+) (.*)", line)
                if m:
                    v = [int(x) for x in m.group(2).split()]
                    out[int(m.group(1))] = v[3] + v[4]
        return out
    allowed = os.sched_getaffinity(0)
    a = idle()
    time.sleep(0.25)
    b = idle()
    return max((c for c in b if c in allowed), key=lambda c: b[c] - a.get(c, 0))


class Runner:
    def __init__(self, args):
        self.args = args
        self.build = os.path.abspath(args.build)
        self.cpu = None if args.no_pin else (args.cpu if args.cpu is not None else quietest_cpu())
        self.work = tempfile.mkdtemp(prefix="sir-bench-report.")
        self.disk = tempfile.mkdtemp(prefix="sir-bench-report-store.", dir=os.environ.get("TMPDIR", "/tmp"))
        self.display = bool(os.environ.get("DISPLAY") or os.environ.get("WAYLAND_DISPLAY"))
        self.window_note = "a display" if self.display else "Xvfb"
        self.errors = []

    def close(self):
        shutil.rmtree(self.work, ignore_errors=True)
        shutil.rmtree(self.disk, ignore_errors=True)

    def binary(self, name):
        path = os.path.join(self.build, name)
        if not os.access(path, os.X_OK):
            raise SystemExit(f"bench-report: no {path}; build it: cmake --build --preset release --target benchmarks sayitright")
        return path

    def pinned(self):
        if self.cpu is None:
            return None
        cpu = self.cpu
        return lambda: os.sched_setaffinity(0, {cpu})

    # Google Benchmark programs --------------------------------------------------------

    def bench(self, name, filter_, window=False, reps=None):
        """Runs the benchmarks of one program matching the filter; {run_name: [entries]}."""
        reps = 1 if self.args.quick else (reps or self.args.reps)
        out = os.path.join(self.work, f"{name}.json")
        cmd = [self.binary(name), f"--benchmark_filter={filter_}", f"--benchmark_out={out}",
               "--benchmark_out_format=json", f"--benchmark_repetitions={reps}"]
        if reps > 1:
            cmd.append("--benchmark_enable_random_interleaving=true")
        env = dict(os.environ)
        if self.args.quick:
            env["SIR_BENCH_SMOKE"] = "1"
            cmd.append("--benchmark_min_time=0.000001")
        if window:
            env.setdefault("SDL_AUDIODRIVER", "dummy")
            if env.get("SDL_VIDEODRIVER"):
                self.window_note = f"SDL's {env['SDL_VIDEODRIVER']} video driver (SDL_VIDEODRIVER)"
            elif not self.display:
                if shutil.which("xvfb-run"):
                    cmd = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"] + cmd
                else:
                    env["SDL_VIDEODRIVER"] = "offscreen"
                    self.window_note = "SDL's offscreen video driver (no Xvfb here)"
        say(f"{name} {filter_}, {reps} repetition(s)")
        status = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env,
                                preexec_fn=self.pinned()).returncode
        try:
            with open(out) as f:
                doc = json.load(f)
        except (OSError, ValueError):
            doc = None
        if status != 0 or not doc or not doc.get("benchmarks"):
            raise Failed(f"{name} --benchmark_filter={filter_} exited with status {status} and no results")
        runs = {}
        for b in doc["benchmarks"]:
            if b.get("run_type") == "aggregate":
                continue
            key = re.sub(r"/(min_time:[0-9.]+|real_time|manual_time|iterations:\d+|repeats:\d+)", "", b["run_name"])
            if b.get("error_occurred"):
                self.errors.append(f"{name} {key}: {b.get('error_message')}")
            runs.setdefault(key, []).append(b)
        return runs

    # Whole processes -----------------------------------------------------------------

    def process(self, cmd, env=None):
        """(wall seconds, peak RSS in KiB, status) of one run."""
        t = time.perf_counter()
        p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env,
                             preexec_fn=self.pinned())
        _, status, usage = os.wait4(p.pid, 0)
        wall = time.perf_counter() - t
        p.returncode = os.waitstatus_to_exitcode(status)
        return wall, usage.ru_maxrss, p.returncode

    def store(self, tag):
        # Every play starts as a first run: no store and none of the files kept beside it.
        path = os.path.join(self.disk, f"{tag}.db")
        for other in (path, path + "-wal", path + "-shm", path + ".lock",
                      os.path.join(self.disk, f"{tag}.tracking.jsonl")):
            if os.path.exists(other):
                os.remove(other)
        return path

    def services(self):
        path = os.path.join(self.work, "services.json")
        if not os.path.exists(path):
            with open(path, "w") as f:
                f.write('{"loaded": "now"}\n')
        return path

    def script(self, name, text):
        path = os.path.join(self.work, name)
        with open(path, "w") as f:
            f.write(text)
        return path

    def game(self, script, tag, out=None):
        cmd = [self.binary("sayitright"), "--headless", "--script", script, "--prefs", self.store(tag),
               "--services", self.services()]
        if out is None:
            return cmd
        with open(out, "w") as f:
            status = subprocess.run(cmd, stdout=f, stderr=subprocess.STDOUT, preexec_fn=self.pinned()).returncode
        if status != 0:
            raise Failed(f"the game's run of {os.path.basename(script)} failed (status {status}); see {out}")
        return cmd


# --- the scripts the whole-process runs play -----------------------------------------------

FIRST_FRAME = 'waitfor 10 scene Level1\nframes 1\nexpect seen "event level_attempts_1"\n'


def level_script(level):
    """From the start straight into `level` (as `services level N` opens it), won, to the next
    level's opening; then the game time."""
    import random
    with open(make_script.default_answers(), encoding="utf-8") as f:
        answers = {int(k): v for k, v in json.load(f)["levels"].items()}
    s = make_script.Script(answers, random.Random(7), False, True)
    s.level = level
    s.emit(f"services level {level}")
    s.play(True)
    s.emit("time")
    return "\n".join(s.lines) + "\n"


def game_seconds(out_path):
    with open(out_path, encoding="utf-8", errors="replace") as f:
        return soak.game_seconds(f.read())


# --- the report -----------------------------------------------------------------------------


class Report:
    def __init__(self, runner):
        self.r = runner
        self.rows = []

    def add(self, section, measure, now, base="-", ratio="-", goal="", order=(2, 0)):
        """order: (0, k) the k-th goal not met yet, (1, k) the k-th one met and kept, (2, 0) the
        other pairs, in the order they were added."""
        self.rows.append((order, len(self.rows), (section, measure, now, base, ratio, goal)))

    @staticmethod
    def values(runs, name, field="real_time", scale=1.0):
        entries = runs.get(name)
        if not entries:
            raise Failed(f"no result for {name}")
        if any(e.get("error_occurred") for e in entries):
            return None
        out = []
        for e in entries:
            v = e[field]
            if field in ("real_time", "cpu_time"):
                v = v * {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[e["time_unit"]]
            out.append(v * scale)
        return out

    def pair(self, section, measure, runs, now, base, goal="", unit="ms", field="real_time", order=(2, 0)):
        a, b = self.values(runs, now, field), self.values(runs, base, field)
        if a is None or b is None:
            self.add(section, measure, "ERROR (see below)", "", "", goal, order)
            return
        self.add(section, measure, fmt(a, unit), fmt(b, unit), fmt_ratio(a, b), goal, order)

    def single(self, section, measure, runs, name, field, unit, goal="", order=(2, 0)):
        a = self.values(runs, name, field)
        self.add(section, measure, "ERROR (see below)" if a is None else fmt(a, unit), "-", "-", goal, order)

    # In process -------------------------------------------------------------------------

    def frames(self):
        runs = self.r.bench("bench_render", "LevelFrameDrawn|RawSdlQuadsAndTexts|BM_GalleryFrame|BM_RawSdlSameTextures")
        s = "drawn frame"
        self.pair(s, "1080x1920 software frame, level 8 answers view, vs a plain SDL frame of 40 blended quads + 10 texts",
                  runs, "LevelFrameDrawn/answers:1", "RawSdlQuadsAndTexts", "<= 1.3x", order=(0, 0))
        self.pair(s, "same, level 8 home view (camera zoomed)", runs, "LevelFrameDrawn/answers:0", "RawSdlQuadsAndTexts",
                  "<= 1.3x", order=(0, 1))
        mpx = self.values(runs, "LevelFrameDrawn/answers:1", "Mpx") or [0]
        mpx_home = self.values(runs, "LevelFrameDrawn/answers:0", "Mpx") or [0]
        self.add(s, "canvas pixels drawn per frame, answers / home view", f"{mpx[0]:.1f} / {mpx_home[0]:.1f} Mpx", "2.1 Mpx (one screen)")
        self.pair(s, "gallery frame through the draw pass vs its own SDL calls replayed", runs, "BM_GalleryFrame",
                  "BM_RawSdlSameTextures", "<= 1.3x")

    def window(self):
        runs = self.r.bench("bench_window", "WindowStart|EmptyWindowStart", window=True)
        self.pair("start", "start to the first presented level frame, window, SDL software renderer, vs an empty window "
                  "program (in process)", runs, "WindowStart", "EmptyWindowStart", "<= 2x", order=(0, 2))
        self.single("start", "start to the first present of all, window (the first level frame since a scene gets its first frame before it is drawn)",
                    runs, "WindowStart", "first_present_ms", "ms")
        peaks = {}
        for lang in (1, 3) if self.r.args.quick else (1, 3, 5):
            runs = self.r.bench("bench_window", f"WindowLanguage/language:{lang}/", window=True, reps=1)
            peaks[lang] = self.values(runs, f"WindowLanguage/language:{lang}", "peak_rss_mb")
        if any(v is None for v in peaks.values()):
            self.add("memory", "peak RSS, window, level 1 to its answers", "ERROR (see below)", "", "", "<= 60 MiB",
                     order=(0, 5))
            return
        cjk = " / ".join(f"{peaks[l][0]:.1f}" for l in peaks if l != 1)
        names = " / ".join({3: "Japanese", 5: "Chinese"}[l] for l in peaks if l != 1)
        self.add("memory", f"peak RSS, window, {names} on screen, software renderer", f"{cjk} MiB",
                 f"{peaks[1][0]:.1f} MiB (English)", fmt_ratio([max(v[0] for l, v in peaks.items() if l != 1)], peaks[1]),
                 "<= 60 MiB", order=(0, 5))

    def start_in_process(self):
        runs = self.r.bench("bench_start", ".")
        self.pair("start", "start to the first level frame, headless, in process, store on disk, vs an empty scene's",
                  runs, "StartToFirstLevelFrame/tmpfs:0", "StartToEmptySceneFrame/tmpfs:0")
        self.pair("start", "start to the first level frame, headless, in process, store on tmpfs, vs an empty scene's", runs, "StartToFirstLevelFrame/tmpfs:1", "StartToEmptySceneFrame/tmpfs:1")

    def play_in_process(self):
        runs = self.r.bench("bench_game", "OneLevel|PlainLevelWrites|AllLevels|LevelSceneLoad|LevelFrame|PlainTree|AllocationsPerFrame")
        s = "headless play"
        for on, where, was in ((0, "disk", "3,300x"), (1, "tmpfs", "6,500x")):
            x = self.values(runs, f"OneLevel/level:20/tmpfs:{on}", "x_real_time")
            self.add(s, f"level 20 played in process, store on {where}: x real time",
                     "ERROR (see below)" if x is None else fmt(x, "x"), "-", "-", f"keep (was {was})", order=(1, 0))
        for level in (1, 8, 20):
            for on, where in ((0, "disk"), (1, "tmpfs")):
                self.pair(s, f"level {level} in process, store on {where}, vs its store commits as raw upserts", runs,
                          f"OneLevel/level:{level}/tmpfs:{on}", f"PlainLevelWrites/level:{level}/tmpfs:{on}")
        for on, where in ((0, "disk"), (1, "tmpfs")):
            self.single(s, f"all 39 levels in process, boot to the end scene, store on {where}: x real time", runs,
                        f"AllLevels/tmpfs:{on}", "x_real_time", "x")
        commits = self.values(runs, "OneLevel/level:20/tmpfs:0", "store_commits")
        self.add("saves", "store commits in level 20 (in process)", "ERROR" if commits is None else f"{commits[0]:.0f}",
                 "-", "-", "")
        self.pair("frame", "level 8 update frame, home view, vs a plain tree of its live components", runs,
                  "LevelFrame/playing:0", "PlainTreeOfTheLevel/playing:0", unit="ms")
        self.pair("frame", "level 8 update frame, question typed, vs the same plain tree", runs,
                  "LevelFrame/playing:1", "PlainTreeOfTheLevel/playing:1", unit="ms")
        self.single("frame", "level 8 scene loaded again (data parsed already)", runs, "LevelSceneLoad", "real_time", "ms")
        for phase in ("home_view", "question_typed", "answers_shown", "failed_countdown", "complete_panel"):
            self.single("allocations", f"allocations per frame, level 8, {phase.replace('_', ' ')}", runs,
                        f"AllocationsPerFrame/{phase}", "allocs_per_frame", "", "0")

    def engine(self):
        runs = self.r.bench("bench_engine", ".")
        self.pair("frame", "update-only frame, 2,000 objects x 3 components, vs a plain tree of 2,000 x 3 virtual updates",
                  runs, "BM_WorldFrame", "BM_PlainTree", "keep (was 0.98x)", unit="ms", order=(1, 1))
        self.pair("frame", "update-only frame, 2,000 x 3, vs 6,000 virtual calls on a dense array (the floor)", runs, "BM_WorldFrame",
                  "BM_PlainVirtualLoop", unit="ms")
        self.pair("data", "a 640 KB scene parsed and built vs parsed by the JSON library", runs, "BM_LoadBigScene",
                  "BM_ParseBigScene")

    def store(self):
        runs = self.r.bench("bench_store", ".")
        self.pair("saves", "one preference write vs a raw SQLite upsert in the same mode, synchronous=FULL", runs,
                  "BM_SetInt/sync:2", "BM_RawUpsert/sync:2", "keep (was 0.97x)", unit="ms", order=(1, 2))
        self.pair("saves", "one preference write vs a raw SQLite upsert, synchronous=NORMAL", runs, "BM_SetInt/sync:1", "BM_RawUpsert/sync:1", unit="ms")
        self.pair("saves", "one preference read vs a plain map", runs, "BM_GetInt", "BM_PlainMapGet", unit="ms")

    def text(self):
        runs = self.r.bench("bench_text", ".")
        for i, lang in enumerate(("en", "ar", "ja")):
            self.pair("text", f"layout of a 60-character {lang} sentence, cold, vs TTF_SizeUTF8 of it", runs,
                      f"BM_Layout/{i}/0/0", f"BM_PlainTtfSize/{i}")
        self.pair("text", "label texture, cache hit, vs a plain map lookup", runs, "BM_TextureHit", "BM_PlainTtfTextureHit")
        self.pair("text", "label texture, cache miss, vs SDL_ttf drawing it wrapped and uploading it", runs,
                  "BM_TextureMiss", "BM_PlainTtfTextureMiss")
        self.pair("text", "typewriter frame (one more character), vs SDL_ttf drawing the prefix", runs,
                  "BM_TypewriterFrame", "BM_PlainTtfTypewriterFrame")

    def driver(self):
        runs = self.r.bench("bench_driver", ".")
        self.pair("driver", "60 s of game time through the driver's script vs the same frames and taps without it", runs,
                  "DriverSixtySecondsOfGameTime", "PlainSixtySecondsOfGameTime")
        self.pair("driver", "30,000 script lines read vs read and split at blanks", runs, "ScriptReaderLines", "PlainLineSplit")

    # Whole processes --------------------------------------------------------------------

    def headless_start(self):
        r = self.r
        first = r.script("first-frame.txt", FIRST_FRAME)
        r.game(first, "check", os.path.join(r.work, "first-frame.out"))  # it gets there, or this fails
        game, plain, game_rss, plain_rss = [], [], [], []
        runs = 1 if r.args.quick else r.args.runs
        say(f"whole process: start to the first level frame against plain_empty_sdl, {runs} runs each")
        for _ in range(runs):
            wall, rss, status = r.process(r.game(first, "start"))
            if status != 0:
                raise Failed(f"the game's start run failed (status {status})")
            game.append(wall * 1000)
            game_rss.append(rss / 1024)
            wall, rss, status = r.process([r.binary("plain_empty_sdl")])
            plain.append(wall * 1000)
            plain_rss.append(rss / 1024)
        self.add("start", "start to the first level frame, headless, whole process, store on disk, vs an empty SDL program",
                 fmt(game, "ms"), fmt(plain, "ms"), fmt_ratio(game, plain), "<= 1.5x", order=(0, 3))
        self.add("memory", "peak RSS, headless, to the first level frame, vs the empty SDL program", fmt(game_rss, "MiB"),
                 fmt(plain_rss, "MiB"), fmt_ratio(game_rss, plain_rss))

    def whole_levels(self):
        r = self.r
        runs = 1 if r.args.quick else max(3, r.args.runs // 2)
        level20 = r.script("level20.txt", level_script(20))
        out = os.path.join(r.work, "level20.out")
        r.game(level20, "check", out)
        seconds = game_seconds(out)
        say(f"whole process: level 20, {runs} runs")
        xs, rss = [], []
        for _ in range(runs):
            wall, peak, status = r.process(r.game(level20, "level20"))
            if status != 0:
                raise Failed(f"the level 20 run failed (status {status})")
            xs.append(seconds / wall)
            rss.append(peak / 1024)
        self.add("headless play", f"level 20 played as a whole process, headless, store on disk ({seconds:.0f} game s, "
                 "start included): x real time", fmt(xs, "x"), "-", "-", ">= 2,000x", order=(0, 4))
        self.add("memory", "peak RSS, headless, level 20 played (whole process)", fmt(rss, "MiB"), "-", "-",
                 "keep (was 21.5 MiB)", order=(1, 3))

        one = r.script("one.txt", make_script.make(1, wins_only=True))
        all39 = r.script("all.txt", make_script.make(39, wins_only=True))
        r.game(one, "check", os.path.join(r.work, "one.out"))
        r.game(all39, "check", os.path.join(r.work, "all.out"))
        g1, g39 = game_seconds(os.path.join(r.work, "one.out")), game_seconds(os.path.join(r.work, "all.out"))
        per1, per39, rss1, rss39 = [], [], [], []
        say(f"whole process: 1 level and 39 levels, {runs} runs each")
        for _ in range(runs):
            wall, peak, _s = r.process(r.game(one, "one"))
            per1.append(wall / g1 * 1000)
            rss1.append(peak / 1024)
            wall, peak, _s = r.process(r.game(all39, "all"))
            per39.append(wall / g39 * 1000)
            rss39.append(peak / 1024)
        self.add("headless play", "39 levels in one process vs level 1 alone (whole process, disk): wall ms per game s",
                 fmt(per39, "ms"), fmt(per1, "ms"), fmt_ratio(per39, per1), "keep (linear)", order=(1, 4))
        self.add("memory", "peak RSS, 39 levels in one process vs level 1 alone", fmt(rss39, "MiB"), fmt(rss1, "MiB"),
                 fmt_ratio(rss39, rss1), "keep (linear)", order=(1, 4))

    def syncs(self):
        r = self.r
        if not shutil.which("strace"):
            self.add("saves", "fsyncs per level played (level 20)", "no strace here", "-", "-", "<= 5", order=(0, 6))
            return
        to_level = r.script("to-level20.txt", "services level 20\nwaitfor 10 scene Level20\nframes 1\n")
        level20 = r.script("level20.txt", level_script(20))

        def count(script):
            trace = os.path.join(r.work, "strace.txt")
            cmd = ["strace", "-f", "-c", "-e", "trace=fsync,fdatasync", "-o", trace] + r.game(script, "syncs")
            # A sanitizer build's leak check cannot run under ptrace.
            env = dict(os.environ, ASAN_OPTIONS=(os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":"))
            if subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env).returncode != 0:
                raise Failed(f"the traced run of {os.path.basename(script)} failed")
            calls = 0
            with open(trace) as f:
                for line in f:
                    m = re.match(r"\s*[0-9.]+\s+[0-9.]+\s+\d+\s+(\d+)\s+(?:\d+\s+)?(fsync|fdatasync)$", line)
                    if m:
                        calls += int(m.group(1))
            return calls

        first = r.script("first-frame.txt", FIRST_FRAME)
        say("strace: syncs of level 20 and of the start")
        start, whole, opening = count(to_level), count(level20), count(first)
        self.add("saves", "fsyncs per level played (level 20; the start's syncs taken off)", f"{whole - start}",
                 f"{start} (a run to level 20's first frame, its end included)", "-", "<= 5, nothing answered lost",
                 order=(1, 5))
        self.add("saves", "fsyncs of a first start to level 1's first frame, its end included", f"{opening}", "-", "-")

    def soak(self):
        r = self.r
        plays = 20 if r.args.quick else r.args.soak_plays
        keep = os.path.join(r.work, "soak")
        say(f"soak: {plays} plays")
        status = subprocess.run([sys.executable, os.path.join(ROOT, "tests", "soak", "soak.py"), "--binary",
                                 r.binary("sayitright"), "--plays", str(plays), "--keep", keep, "--bound-kb", "1000000"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=r.pinned()).returncode
        if status != 0:
            raise Failed(f"the soak failed (status {status}); rerun tests/soak/soak.py --keep DIR to see why")
        samples = soak.read_samples(os.path.join(keep, "rss.csv"))
        after = soak.played_samples(samples, os.path.join(keep, "out.txt"))
        if len(after) < 8:
            self.add("memory", f"RSS over a {plays}-level soak after the warm-up", "too short to tell", "-", "-",
                     "flat after warm-up", order=(0, 7))
            return
        xs = [s["seconds"] for s in after]
        ys = [s["rss_kb"] for s in after]
        mx, my = statistics.fmean(xs), statistics.fmean(ys)
        slope = sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / (sum((x - mx) ** 2 for x in xs) or 1)
        # The level on screen moves RSS up and down by about 0.1 MiB, which tilts a line fitted
        # to a short run; the means of the run's quarters show a plateau or a climb for what it is.
        n = len(ys)
        quarters = " / ".join(f"{statistics.fmean(ys[i * n // 4:(i + 1) * n // 4]) / 1024:.2f}" for i in range(4))
        self.add("memory", f"RSS over a {plays}-level soak after the warm-up to the end of play ({xs[-1] - xs[0]:.0f} s "
                 "sampled; the exit left out): fitted slope; means of the run's quarters",
                 f"{slope:+.1f} kB/s; {quarters} MiB", "-", "-", "flat after warm-up", order=(0, 7))

    # Output -----------------------------------------------------------------------------

    def text_out(self, started, load):
        a = self.r.args
        lines = []
        cpu = "?"
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    cpu = line.split(":", 1)[1].strip()
                    break
        lines.append(f"Machine: {os.cpu_count()} cores ({cpu}), load average {load} at the start; "
                     f"{time.strftime('%Y-%m-%d %H:%M', started)}.")
        pin = "not pinned" if self.r.cpu is None else f"pinned to core {self.r.cpu}"
        lines.append(f"Benchmarks {pin}; in process: median (range) of {1 if a.quick else a.reps} interleaved repetitions, "
                     f"ratio per repetition; whole processes: {1 if a.quick else a.runs} alternating runs; "
                     f"window runs on {self.r.window_note}; store on disk is {os.environ.get('TMPDIR', '/tmp')} "
                     f"({fs_type(self.r.disk)}), tmpfs is /dev/shm.")
        if a.quick:
            lines.append("QUICK RUN: each benchmark once; these figures mean nothing.")
        lines.append("")
        titles = {0: "Goals set", 1: "Met already, to keep", 2: "Every other pair"}
        group = None
        for order, _, (section, measure, now, base, ratio, goal) in sorted(self.rows):
            first = order[0] == 0
            if order[0] != group:
                group = order[0]
                lines += ["", f"**{titles[group]}**", "", "| | measure | now | baseline | ratio | goal |"
                          + (" met |" if first else ""), "|---|---|---|---|---|---|" + ("---|" if first else "")]
            lines.append(f"| {section} | {measure} | {now} | {base} | {ratio} | {goal} |"
                         + (f" {verdict(now, ratio, goal)} |" if first else ""))
        if self.r.errors:
            lines.append("")
            lines.append("Errors (a benchmark that did not reach what it measures):")
            lines += [f"- {e}" for e in self.r.errors]
        return "\n".join(lines) + "\n"


def numbers(text):
    return [float(n.replace(",", "")) for n in re.findall(r"\d[\d,]*(?:\.\d+)?", text)]


def verdict(now, ratio, goal):
    """Whether a row meets its goal: by the median, and by the whole range where there is one."""
    m = re.match(r"(<=|>=)\s*([\d,.]+)\s*(x|MiB)?", goal)
    if not m:
        return "see the row"
    limit = float(m.group(2).replace(",", ""))
    ok = (lambda v: v <= limit) if m.group(1) == "<=" else (lambda v: v >= limit)
    shown = ratio if m.group(3) == "x" and numbers(ratio) else now
    values = numbers(shown)
    if not values:
        return "-"
    if m.group(3) == "MiB":
        return "yes" if all(ok(v) for v in values) else "no"
    if not ok(values[0]):
        return "no"
    return "yes" if all(ok(v) for v in values[1:3]) else "the median; not the whole range"


def fs_type(path):
    out = subprocess.run(["findmnt", "-n", "-o", "FSTYPE", "--target", path], capture_output=True, text=True).stdout
    return out.strip() or "?"


def write_doc(path, text):
    with open(path, encoding="utf-8") as f:
        page = f.read()
    if BEGIN not in page or END not in page:
        raise SystemExit(f"bench-report: {path} has no {BEGIN} ... {END} block to replace")
    head, rest = page.split(BEGIN, 1)
    _, tail = rest.split(END, 1)
    with open(path, "w", encoding="utf-8") as f:
        f.write(head + BEGIN + "\n" + text + END + tail)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--build", default=os.path.join(ROOT, "build"))
    p.add_argument("--reps", type=int, default=5, help="repetitions of each in-process benchmark")
    p.add_argument("--runs", type=int, default=20, help="runs of each whole process")
    p.add_argument("--soak-plays", type=int, default=1000)
    p.add_argument("--cpu", type=int, help="pin the measured processes to this core")
    p.add_argument("--no-pin", action="store_true")
    p.add_argument("--write-doc", help="replace the bench-report block of this page with the output")
    p.add_argument("--quick", action="store_true", help="each benchmark and process once (a check, not figures)")
    p.add_argument("--only", help="comma-separated parts: frames,window,start,play,engine,store,text,driver,"
                                  "process,levels,syncs,soak")
    args = p.parse_args()
    # A stopped report still removes its folders.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))

    runner = Runner(args)
    report = Report(runner)
    started = time.localtime()
    load = " ".join(f"{x:.1f}" for x in os.getloadavg())
    parts = [("frames", report.frames), ("window", report.window), ("process", report.headless_start),
             ("start", report.start_in_process), ("levels", report.whole_levels), ("play", report.play_in_process),
             ("engine", report.engine), ("store", report.store), ("syncs", report.syncs), ("soak", report.soak),
             ("text", report.text), ("driver", report.driver)]
    wanted = set(args.only.split(",")) if args.only else None
    failed = []
    try:
        for name, part in parts:
            if wanted and name not in wanted:
                continue
            try:
                part()
            except Failed as e:
                failed.append(f"{name}: {e}")
                report.add(name, f"({name})", f"FAILED: {e}", order=(0, -1))
        out = report.text_out(started, load)
    finally:
        runner.close()
    sys.stdout.write(out)
    if args.write_doc:
        write_doc(args.write_doc, out)
    for f in failed:
        say("FAILED", f)
    return 1 if failed or runner.errors else 0


if __name__ == "__main__":
    sys.exit(main())
