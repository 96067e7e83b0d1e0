#!/usr/bin/env python3
"""The game's real window under a window manager (openbox on Xvfb), as a player meets it.

FullHd: a 1920x1080 screen. The window opens where it was closed, launch after launch; a
remembered position off the screen is dropped; the terminal shows no ALSA lines and no start-up
notes; a --script run in the window prints what the headless run prints, at real time; a --record
session replays headless to the same stream and store; --watch reloads changed data, shows a
broken file over the scene, and F5 reloads by hand.
FourK: a 3840x2160 screen at 192 dpi with GDK_SCALE=2: the first window is 1080x1920 pixels.

Run: window_test.py --binary build/sayitright [unittest arguments, e.g. FullHd]
"""
import ctypes
import json
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

BINARY = None
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
TITLE = "^Say It Right$"
WAIT = 60  # seconds any one step may take on a loaded machine before the test gives up


class XSession:
    """An Xvfb server on a free display number with openbox managing its windows."""

    def __init__(self, screen, dpi):
        for tool in ("Xvfb", "openbox", "xwininfo", "xprop", "xdotool", "xwd"):
            if not shutil.which(tool):
                raise RuntimeError(tool + " is not installed (./test installs xvfb, openbox, x11-utils, x11-apps, xdotool)")
        problem = self.start(screen, dpi)
        if problem:
            self.close()
            raise RuntimeError("no X session: " + problem)

    def start(self, screen, dpi):
        """Starts the server and the window manager; what went wrong, or "" when both run."""
        self.wm = None
        read, write = os.pipe()
        self.serverlog = tempfile.TemporaryFile("w+")
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", screen, "-dpi", str(dpi),
                                        "-nolisten", "tcp", "-noreset"], pass_fds=(write,), preexec_fn=die_with_parent,
                                       stdout=self.serverlog, stderr=self.serverlog)
        os.close(write)
        # The server writes the number and then a newline: closing the pipe before the newline
        # comes would kill it.
        said = b""
        while not said.endswith(b"\n") and select.select([read], [], [], WAIT)[0]:
            chunk = os.read(read, 16)
            if not chunk:
                break
            said += chunk
        os.close(read)
        number = said.decode().strip()
        if not number:
            return "Xvfb gave no display number"
        self.display = ":" + number
        self.wmlog = tempfile.TemporaryFile("w+")
        self.wm = subprocess.Popen(["openbox"], env=self.env(), stdout=self.wmlog, stderr=self.wmlog,
                                   preexec_fn=die_with_parent)
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline and self.wm.poll() is None:
            if "window id" in self.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"):
                return ""
            time.sleep(0.1)
        self.wmlog.seek(0)
        self.serverlog.seek(0)
        return "openbox on %s (status %s; server status %s): %s; the server said: %s" % (
            self.display, self.wm.poll(), self.server.poll(), self.wmlog.read().strip(), self.serverlog.read()[-500:])

    def env(self, **extra):
        env = dict(os.environ, DISPLAY=self.display)
        env.pop("WAYLAND_DISPLAY", None)
        if "ASAN_OPTIONS" in env:
            # Under the sanitizers: the system's D-Bus and GL libraries that SDL loads for a real
            # window keep memory to the exit. The engine's own leaks are looked for on SDL's
            # offscreen driver (tests/render/desktop_test.cpp).
            env["ASAN_OPTIONS"] += ":detect_leaks=0"
        env.update(extra)
        return env

    def x(self, *command):
        r = subprocess.run(command, env=self.env(), capture_output=True, text=True, timeout=WAIT)
        return r.stdout

    def close(self):
        for p in (self.wm, self.server):
            if p and p.poll() is None:
                p.terminate()
                p.wait(timeout=WAIT)


def die_with_parent():
    """In a child: a SIGTERM when this test's process ends, however it ends (a ctest timeout
    kills it), so no server, window manager or game outlives it."""
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def until(check, what):
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline:
        value = check()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError("gave up waiting for " + what)


class Game:
    """One launch of the game with its own config and data folders."""

    def __init__(self, session, folder, args, env):
        self.session = session
        self.out = open(os.path.join(folder, "out.txt"), "w+")
        self.err = open(os.path.join(folder, "err.txt"), "w+")
        self.started = time.monotonic()
        self.process = subprocess.Popen([BINARY, *args], env=session.env(**env), stdin=subprocess.DEVNULL,
                                        stdout=self.out, stderr=self.err, preexec_fn=die_with_parent)

    def window(self):
        """The game window's id once it is shown and the window manager has placed it."""
        def shown():
            ids = self.session.x("xdotool", "search", "--name", TITLE).split()
            if not ids or "IsViewable" not in self.session.x("xwininfo", "-id", ids[0]):
                return None
            return ids[0]
        return until(shown, "the game window")

    def geometry(self):
        """(x, y, width, height) of the drawing area on the screen, once it holds still."""
        keys = ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")

        def read():
            # The window is looked up each time: one the game makes again (a move off every
            # display) has a new id, and the old one reads as nothing.
            info = self.session.x("xwininfo", "-id", self.window())
            field = {line.split(":")[0].strip(): line.split(":")[1].strip() for line in info.splitlines() if ":" in line}
            return tuple(int(field[k]) for k in keys) if all(k in field for k in keys) else None

        def still():
            first = read()
            time.sleep(0.3)
            return first if first and read() == first else None
        return until(still, "the window to hold still")

    def close(self):
        """Closes the window as the desktop does when the session ends (SIGTERM); the status."""
        self.process.send_signal(signal.SIGTERM)
        return self.finish()

    def finish(self):
        status = self.process.wait(timeout=WAIT)
        self.seconds = time.monotonic() - self.started
        for f in (self.out, self.err):
            f.seek(0)
        self.stdout, self.stderr = self.out.read(), self.err.read()
        self.out.close()
        self.err.close()
        return status

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.finish()


def distinct_colours(xwd):
    """The number of distinct pixel values in an XWD dump (ZPixmap, 32 bits a pixel)."""
    header = struct.unpack(">25I", xwd[:100])
    header_size, width, height, bits, line, colours = header[0], header[4], header[5], header[11], header[12], header[19]
    assert bits == 32, "expected 32 bits a pixel, got %d" % bits
    pixels = xwd[header_size + 12 * colours:]
    seen = set()
    for y in range(0, height, 7):
        row = pixels[y * line:y * line + width * 4]
        seen.update(row[i:i + 4] for i in range(0, len(row), 28))
    return len(seen)


class WindowTest(unittest.TestCase):
    SCREEN, DPI, ENV = "1920x1080x24", 96, {}

    @classmethod
    def setUpClass(cls):
        cls.session = XSession(cls.SCREEN, cls.DPI)

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="sir-window-")
        self.games = []

    def tearDown(self):
        for g in self.games:
            g.kill()
        shutil.rmtree(self.home, ignore_errors=True)

    def launch(self, *args, **env):
        """A launch on this test's desktop: every launch shares the player's config folder."""
        folder = os.path.join(self.home, "launch%d" % len(self.games))
        os.makedirs(folder)
        env = dict(self.ENV, XDG_CONFIG_HOME=self.config, XDG_DATA_HOME=os.path.join(self.home, "data"), **env)
        # A store of its own: launches leave the player's progress behind them.
        game = Game(self.session, folder, ["--prefs", os.path.join(folder, "prefs.db"), *args], env)
        game.folder = folder
        self.games.append(game)
        return game

    @property
    def config(self):
        return os.path.join(self.home, "config")

    def remember(self, text):
        os.makedirs(os.path.join(self.config, "sayitright"), exist_ok=True)
        with open(os.path.join(self.config, "sayitright", "window.json"), "w") as f:
            f.write(text)

    def remembered(self):
        with open(os.path.join(self.config, "sayitright", "window.json")) as f:
            return json.load(f)

    def assert_drawn(self, game):
        """The window shows a picture of the game (many colours), not an empty area."""
        wid = game.window()

        def drawn():
            dump = subprocess.run(["xwd", "-silent", "-id", wid], env=self.session.env(),
                                  capture_output=True, timeout=WAIT).stdout
            return len(dump) > 100 and distinct_colours(dump) > 50
        until(drawn, "the game drawn in its window")


class FullHd(WindowTest):
    def test_opens_where_it_was_closed_launch_after_launch(self):
        first = self.launch()
        wid = first.window()
        # The player moves it (the frame's corner to 300,150), then quits.
        self.session.x("xdotool", "windowmove", "--sync", wid, "300", "150")
        moved = first.geometry()
        self.assertEqual(first.close(), 0, first.stderr)
        kept = self.remembered()
        for launch in (2, 3, 4):
            game = self.launch()
            self.assertEqual(game.geometry(), moved, "launch %d" % launch)
            self.assertEqual(game.close(), 0, game.stderr)
            self.assertEqual(self.remembered(), kept, "launch %d" % launch)

    def test_a_position_off_every_display_is_dropped(self):
        self.remember(json.dumps({"x": 5000, "y": -4000, "width": 540, "height": 960}))
        game = self.launch()
        x, y, w, h = game.geometry()
        self.assertTrue(0 <= x and x + w <= 1920 and 0 <= y and y + h <= 1080, (x, y, w, h))
        self.assertEqual(game.close(), 0, game.stderr)
        kept = self.remembered()
        self.assertTrue(0 <= kept["x"] < 1920 and 0 <= kept["y"] < 1080, kept)

    def test_the_terminal_shows_the_player_a_fault_and_one_sound_note(self):
        # A damaged window.json is a fault the player is told of; ALSA on a device that does not
        # exist writes its own lines on any machine.
        self.remember("{damaged")
        game = self.launch(SDL_AUDIODRIVER="alsa", AUDIODEV="no_such_device")
        game.window()
        self.assertEqual(game.close(), 0, game.stderr)
        lines = game.stderr.splitlines()
        self.assertEqual([l for l in lines if "ALSA lib" in l], [], game.stderr)
        # Nor the game's diagnostic lines nor the engine's notes of a normal start.
        self.assertEqual([l for l in lines if l.startswith(("info:", "error:"))], [], game.stderr)
        self.assertEqual(len([l for l in lines if "no sound device" in l]), 1, game.stderr)
        self.assertTrue(any(l.startswith("engine error: window placement") for l in lines), game.stderr)

    def script(self, text):
        path = os.path.join(self.home, "script%d.txt" % len(self.games))
        with open(path, "w") as f:
            f.write(text)
        return path

    def both_ways(self, script, *args, after=lambda: None):
        """Plays the script headless and then in the window: (status, stream, game) of each;
        `after` is called when each has ended."""
        runs = []
        for headless in (True, False):
            game = self.launch(*(["--headless"] if headless else []), "--script", script, *args)
            if not headless:
                self.assert_drawn(game)
            runs.append((game.finish(), game.stdout.replace(game.folder, "LAUNCH"), game))
            after()
        return runs

    def test_a_script_plays_in_the_window_as_it_does_headless(self):
        # The demo the docs show (docs/cli.md).
        demo = os.path.join(ROOT, "tests", "scenarios", "demo.txt")
        (hs, hout, _), (ws, wout, window) = self.both_ways(demo, "--data", os.path.join(ROOT, "data"))
        self.assertEqual((ws, wout), (hs, hout), window.stderr)
        self.assertEqual(ws, 0, window.stderr)
        # A screenshot is the headless one, byte for byte, and a failed expectation is status 1.
        shot = os.path.join(self.home, "shot.png")
        script = self.script("waitfor 5 scene Level1\npress LevelController.LevelPlay\n"
                             "waitfor 20 active Canvas/GameUIC/2 1\ntap Canvas/GameUIC/2\nwait 1\n"
                             "screenshot %s\ntime\nexpect pref float Level1Fill 100\nframes 30\n" % shot)
        shots = []

        def keep_shot():
            with open(shot, "rb") as f:
                shots.append(f.read())
            os.remove(shot)
        (hs, hout, _), (ws, wout, window) = self.both_ways(script, after=keep_shot)
        self.assertEqual((ws, wout), (hs, hout), window.stderr)
        self.assertEqual(ws, 1)  # the meter stands at 14 after one right answer, not 100
        self.assertEqual(shots[0], shots[1], "the screenshot is the headless one")
        played = float([l for l in wout.splitlines() if l.startswith("time = ")][0].split("=")[1])
        self.assertGreaterEqual(window.seconds, played, "frames are shown at real time")

    def test_a_recorded_session_replays_headless_to_the_same_stream_and_store(self):
        """--record: the player's taps, keys and a minimise written as a script; played headless
        it prints the session's stream and leaves its store, byte for byte."""
        record = os.path.join(self.home, "session.txt")
        flags = ["--data", os.path.join(ROOT, "data"),
                 "--services", os.path.join(ROOT, "tests", "scenarios", "classic_pacing.json")]
        game = self.launch("--record", record, *flags)
        x, y, w, h = game.geometry()
        wid = game.window()

        def stream():
            with open(game.out.name) as f:
                return f.read()

        def tap(cx, cy):
            """A click at a point of the 1080x1920 canvas, letterboxed in the window."""
            scale = min(w / 1080, h / 1920)
            sx, sy = x + (w - 1080 * scale) / 2 + cx * scale, y + (h - 1920 * scale) / 2 + cy * scale
            self.session.x("xdotool", "mousemove", "--sync", str(int(sx)), str(int(sy)), "click", "1")

        # Where PLAY is on the canvas, as a headless run of the same start finds it.
        where = subprocess.run([BINARY, "--headless", "--prefs", os.path.join(self.home, "where.db"), "--script", "-", *flags],
                               input="waitfor 5 scene Level1\nframes 1\nposition Canvas/HomeUI/Play\n", capture_output=True,
                               text=True, timeout=WAIT).stdout
        play = [float(v) for v in where.split("position Canvas/HomeUI/Play = ")[1].split()[:2]]
        until(lambda: "scene Level1" in stream(), "the home view")
        time.sleep(0.5)
        tap(*play)
        until(lambda: "trigger" in stream() and "sound" in stream(), "the level to start")
        time.sleep(4)
        self.session.x("xdotool", "key", "--window", wid, "2")
        time.sleep(3)
        self.session.x("xdotool", "windowminimize", "--sync", wid)
        until(lambda: "app pause" in stream(), "the pause")
        self.session.x("xdotool", "windowactivate", "--sync", wid)
        until(lambda: "app resume" in stream(), "the resume")
        time.sleep(1)
        self.assertEqual(game.close(), 0, game.stderr)
        with open(record) as f:
            script = f.read()
        for line in ("\ntap Canvas/HomeUI/Play\n", "\nkey 2\n", "\napp pause\n", "\napp resume\n"):
            self.assertIn(line, script)
        self.assertIn("# flags: --services ", script)
        replay = self.launch("--headless", "--script", record, *flags)
        self.assertEqual(replay.finish(), 0, replay.stderr)
        self.assertEqual(replay.stdout.replace(replay.folder, "LAUNCH"), game.stdout.replace(game.folder, "LAUNCH"))
        with open(os.path.join(game.folder, "prefs.db"), "rb") as a, open(os.path.join(replay.folder, "prefs.db"), "rb") as b:
            self.assertEqual(a.read(), b.read(), "the replay's store is the session's")

    def test_watch_reloads_changed_data_and_shows_a_broken_file(self):
        """--watch: a question changed in a content file is in the level on screen within a
        moment; a broken scene file leaves the scene running under an error naming the file,
        the object and the field, until the file is mended; F5 reloads by hand."""
        data = os.path.join(self.home, "data")
        shutil.copytree(os.path.join(ROOT, "data"), data, symlinks=True)
        content, scene = os.path.join(data, "content", "en.json"), os.path.join(data, "scenes", "levels", "Level1.json")
        with open(content) as f:
            original = f.read()
        with open(scene) as f:
            level = f.read()
        first = "Oh no, I spilled my coffee on you! Are you okay?"
        script = self.script("services level 1\nservices loaded now\nwaitfor 5 scene Level1\n"
                             "expect get LevelController.EnglishQ[1] \"%s\"\n"
                             "waitfor 60 get LevelController.EnglishQ[1] \"Tea this time!\"\n"
                             "waitfor 60 exists ReloadError 1\nexpect scene Level1\nexpect text ReloadError/Message "
                             "\"reload: scene %s: object Canvas/GameUIC/1, field fillAmount: expected a number, got a string\"\n"
                             "waitfor 60 exists ReloadError 0\n"
                             "waitfor 60 get LevelController.EnglishQ[1] \"F5 it is\"\nexpect scene Level1\n" % (first, scene))
        game = self.launch("--watch", "--script", script, "--data", data)

        def stream():
            with open(game.out.name) as f:
                return f.read()
        wid = game.window()
        until(lambda: "scene Level1" in stream(), "level 1")
        with open(content, "w") as f:
            f.write(original.replace(first, "Tea this time!", 1))
        until(lambda: "reload: Level1 reloaded" in stream(), "the reload")
        broken = dict(json.loads(level), overrides=[{"path": "Canvas/GameUIC/1", "components": {"Image": {"fillAmount": "lots"}}}])
        with open(scene, "w") as f:
            json.dump(broken, f)
        until(lambda: "field fillAmount: expected a number" in stream(), "the reload's error")
        with open(scene, "w") as f:
            f.write(level)
        until(lambda: stream().count("reload: Level1 reloaded") >= 2, "the mended reload")
        # The old time stamp kept: only F5 sees the change.
        stat = os.stat(content)
        with open(content, "w") as f:
            f.write(original.replace(first, "F5 it is", 1))
        os.utime(content, ns=(stat.st_atime_ns, stat.st_mtime_ns))
        time.sleep(1)
        self.session.x("xdotool", "windowactivate", "--sync", wid)

        def pressed():
            # A key sent while the window manager is still busy with the window can be lost.
            self.session.x("xdotool", "key", "--window", wid, "F5")
            time.sleep(0.5)
            return "reload: F5" in stream()
        until(pressed, "F5's reload")
        self.assertEqual(game.finish(), 0, stream() + game.stderr)

    def test_closing_the_window_stops_the_script(self):
        game = self.launch("--script", self.script("wait 600\n"))
        game.window()
        self.assertEqual(game.close(), 1)
        self.assertIn("the window was closed", game.stderr)


class FourK(WindowTest):
    SCREEN, DPI, ENV = "3840x2160x24", 192, {"GDK_SCALE": "2"}

    def test_the_first_window_is_sized_for_the_density(self):
        game = self.launch()
        x, y, w, h = game.geometry()
        self.assertEqual((w, h), (1080, 1920))
        self.assert_drawn(game)
        self.assertEqual(game.close(), 0, game.stderr)
        self.assertEqual((self.remembered()["width"], self.remembered()["height"]), (1080, 1920))


if __name__ == "__main__":
    args = sys.argv[1:]
    if len(args) < 2 or args[0] != "--binary":
        sys.exit("usage: window_test.py --binary PATH [unittest arguments]")
    BINARY = os.path.abspath(args[1])
    unittest.main(argv=[sys.argv[0], *args[2:]])
