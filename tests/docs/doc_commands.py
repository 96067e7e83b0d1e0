#!/usr/bin/env python3
"""Runs the commands README.md and docs/*.md show, so that an example that rots fails a test.

Every fenced block must name its language. In ```sh blocks each command (a line with its
backslash continuations and here-document) is run with bash from a scratch folder that mirrors
the source tree, with `build` the build folder, `sayitright` on the PATH the build's binary, HOME
an empty folder and /tmp/ a folder of the scratch's own; it must exit 0. In ```console blocks
each `$ ` line is run the same way and every line shown after it must be in what it prints
(its exit status is not checked: such blocks show errors too). A command that cannot run here
(it needs root, a fresh machine, hours, or tools Debian lacks) must match a line of ELSEWHERE,
which names the test, the CI step or the dry check that stands for it; every line there must
still match a command of the docs.

Usage: doc_commands.py SOURCE_DIR BUILD_DIR [CTEST]
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

# (command pattern, kind, what): kind "test" is a ctest of this build folder that runs the
# command or its equal; "ci" a file of CI's run that holds the words given; "dry" a shell check
# run in the scratch folder instead of the command, for commands that take far too long (or
# tools Debian lacks) for a test; "none" says why nothing can run it here.
ELSEWHERE = [  # the first line that matches counts
    (r"^\./play\b", "test", "packaging/chroot-play"),
    (r"^tools/bench-report\.py\b", "test", "bench/report"),
    (r"^\./test\b", "ci", ".ci/run:./test"),
    # The browser build: ./web --build-only is the web/build test; serving waits for Ctrl-C.
    (r"^\./web\b", "ci", "CMakeLists.txt:web --build-only"),
    (r"^source scripts/web-deps\.sh && export SIR_WEB_PREFIX=", "ci", 'web:SIR_WEB_PREFIX="$(sir_web_deps)"'),
    (r"^cmake --preset web && cmake --build --preset web$", "ci", "web:cmake --build --preset web"),
    (r"^cmake --preset release && cmake --build --preset release", "ci",
     'scripts/deps.sh:cmake --preset "$preset"'),
    (r"^cmake --preset release$", "ci", 'scripts/deps.sh:cmake --preset "$preset"'),
    (r"^cmake --build --preset release -j8$", "ci", 'scripts/deps.sh:cmake --build --preset "$preset"'),
    (r"^ctest --preset release$", "ci", "test:ctest --preset release"),
    (r"^cmake --preset asan && cmake --build --preset asan && ctest --preset asan", "ci",
     ".ci/run:ctest --preset asan"),
    (r"^cmake --build build --target package$", "test", "packaging/deb"),
    (r"^cmake --install build --prefix ~/.local$", "test", "packaging/install"),
    (r"^sudo apt-get install \./build/sayitright_", "test", "packaging/chroot-deb"),
    (r"^sudo apt-get remove sayitright$", "test", "packaging/chroot-deb"),
    (r"^sayitright --headless --script /usr/share/doc/sayitright/examples/demo\.txt$", "test", "packaging/chroot-deb"),
    # A script played in the window, under Xvfb and openbox, against the same script headless.
    (r"^sayitright --script tests/scenarios/demo\.txt$", "test", "window/FullHd"),
    # A recorded session and its replay, and live reload, in the window under Xvfb and openbox.
    (r"^sayitright --record /tmp/session\.txt --prefs /tmp/session\.db$", "test", "window/FullHd"),
    (r"^sayitright --headless --script /tmp/session\.txt --prefs /tmp/replay\.db$", "test", "window/FullHd"),
    (r"^sayitright --watch$", "test", "window/FullHd"),
    # Remaking the goldens in a test would write over the ones the golden scenarios compare with
    # while they run; the script's form is checked instead (its runs are the golden scenarios').
    (r"^tools/update-goldens\.sh build/sayitright$", "dry", "test -x tools/update-goldens.sh && bash -n tools/update-goldens.sh"),
    # A window run, ended by a signal once its first level has started, for each terminal setting.
    (r"^sayitright -[vq]$", "test", "BinaryLog.AWindowRunsTerminalShowsFaultsAndItsLogFileEverything"),
    # ./play configures a new build folder this way and builds the game alone, in a clean chroot.
    (r"^cmake -S \. -B build-game -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF$", "test",
     "packaging/chroot-play"),
    (r"^cmake --build build-game --target sayitright$", "test", "packaging/chroot-play"),
    # The benchmarks are built by the bench/build test; listing a program's benchmarks shows it
    # starts and that a filter still names some, without the minutes of a timed run.
    (r"^cmake --build build --target benchmarks && build/bench_engine", "dry",
     "build/bench_engine --benchmark_list_tests=true | grep -q ."),
    (r"^cmake --preset fuzz && cmake --build --preset fuzz --target fuzzers$", "dry",
     "cmake --list-presets | grep -q '\"fuzz\"' && grep -q 'add_custom_target(fuzzers)' cmake/fuzz.cmake"),
    (r"^fuzz/seed\.sh\b", "dry", "test -x fuzz/seed.sh && bash -n fuzz/seed.sh"),
    (r"^fuzz/run\.sh\b", "dry", "test -x fuzz/run.sh && bash -n fuzz/run.sh"),
    (r"^cmake -S \. -B build-android-arm64\b", "none", "needs the Android NDK, which Debian does not package"),
]

FENCE = re.compile(r"^```(\S*)\s*$")
HEREDOC = re.compile(r"<<-?\s*'?\"?(\w+)'?\"?")


def blocks(path):
    """(language, first line number, lines) of each fenced block; an untagged one is an error."""
    found, errors = [], []
    lang, start, body = None, 0, []
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            m = FENCE.match(line)
            if lang is None:
                if m:
                    if not m.group(1):
                        errors.append(f"{path}:{n}: a fenced block without a language (sh, console, text, json, ...)")
                    lang, start, body = m.group(1) or "?", n + 1, []
            elif m and not m.group(1):
                found.append((lang, start, body))
                lang = None
            else:
                body.append(line)
    if lang is not None:
        errors.append(f"{path}:{start - 1}: a fenced block that does not end")
    return found, errors


def commands(start, lines):
    """(line number, command text) of each command of an sh block."""
    out, i = [], 0
    while i < len(lines):
        n, text = start + i, lines[i]
        i += 1
        if not text.strip() or text.lstrip().startswith("#"):
            continue
        while text.endswith("\\") and i < len(lines):
            text += "\n" + lines[i]
            i += 1
        m = HEREDOC.search(text)
        if m:
            while i < len(lines):
                text += "\n" + lines[i]
                i += 1
                if lines[i - 1].strip() == m.group(1):
                    break
        out.append((n, text))
    return out


def console(start, lines):
    """(line number, command, lines it must print) of each `$ ` line of a console block."""
    out = []
    for i, text in enumerate(lines):
        if text.startswith("$ "):
            out.append([start + i, text[2:], []])
        elif out and text.strip():
            out[-1][2].append(text.strip())
    return out


def without_comment(command):
    """The first line without a trailing comment, for matching against ELSEWHERE."""
    return re.sub(r"\s+#\s.*$", "", command.split("\n")[0]).strip()


def scratch_folder(src, build):
    root = tempfile.mkdtemp(prefix="sir-doc-")
    for name in os.listdir(src):
        if name == ".git" or name.startswith("build"):
            continue
        os.symlink(os.path.join(src, name), os.path.join(root, name))
    os.symlink(build, os.path.join(root, "build"))
    for sub in ("home", "tmp", "bin"):
        os.mkdir(os.path.join(root, sub))
    os.symlink(os.path.join(build, "sayitright"), os.path.join(root, "bin", "sayitright"))
    return root


def run(root, command, timeout=300):
    env = {k: v for k, v in os.environ.items() if not k.startswith(("XDG_", "SIR_"))}
    env.update(HOME=os.path.join(root, "home"), PATH=os.path.join(root, "bin") + ":" + env.get("PATH", ""),
               TMPDIR=os.path.join(root, "tmp"))
    command = command.replace("/tmp/", os.path.join(root, "tmp") + "/")
    try:
        p = subprocess.run(["bash", "-c", "set -eo pipefail\n" + command], cwd=root, env=env,
                           stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=timeout)
        return p.returncode, p.stdout + p.stderr
    except subprocess.TimeoutExpired:
        return -1, f"timed out after {timeout} s"


def main():
    src, build = os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2])
    ctest = sys.argv[3] if len(sys.argv) > 3 else "ctest"
    docs = [os.path.join(src, "README.md")] + sorted(
        os.path.join(src, "docs", f) for f in os.listdir(os.path.join(src, "docs")) if f.endswith(".md"))
    tests = subprocess.run([ctest, "--test-dir", build, "-N"], capture_output=True, text=True).stdout
    test_names = set(re.findall(r"Test\s+#\d+: (\S+)", tests))

    root = scratch_folder(src, build)
    failures, ran, elsewhere, used = [], 0, 0, set()
    try:
        for path in docs:
            rel = os.path.relpath(path, src)
            found, errors = blocks(path)
            failures += errors
            for lang, start, lines in found:
                if lang == "sh":
                    items = [(n, c, None) for n, c in commands(start, lines)]
                elif lang == "console":
                    items = console(start, lines)
                else:
                    continue
                for n, command, shown in items:
                    where = f"{rel}:{n}: {command.splitlines()[0]}"
                    first = without_comment(command)
                    rule = next((r for r in ELSEWHERE if re.search(r[0], first)), None)
                    if rule:
                        used.add(rule[0])
                        elsewhere += 1
                        problem = check_elsewhere(rule, first, root, src, test_names)
                        if problem:
                            failures.append(f"{where}\n  {problem}")
                        continue
                    ran += 1
                    status, output = run(root, command)
                    if shown is None and status != 0:
                        failures.append(f"{where}\n  exited {status}:\n" + indent(output))
                    missing = [line for line in (shown or []) if line not in output]
                    if missing:
                        failures.append(f"{where}\n  does not print {missing!r}; it printed:\n" + indent(output))
        for pattern, kind, what in ELSEWHERE:
            if pattern not in used:
                failures.append(f"ELSEWHERE has \"{pattern}\" ({kind} {what}), which matches no command of the docs")
    finally:
        shutil.rmtree(root, ignore_errors=True)

    for f in failures:
        print("FAIL:", f)
    print(f"{ran} doc commands ran, {elsewhere} checked elsewhere; {len(failures)} problem(s)")
    return 1 if failures else 0


def check_elsewhere(rule, command, root, src, test_names):
    """'' when what stands for the command is there, else what is wrong."""
    _, kind, what = rule
    if kind == "test":
        return "" if what in test_names else f"the test {what} that runs it does not exist"
    if kind == "ci":
        file, words = what.split(":", 1)
        try:
            with open(os.path.join(src, file), encoding="utf-8") as f:
                return "" if words in f.read() else f"{file} no longer holds {words!r}"
        except OSError as e:
            return f"{file}: {e.strerror}"
    if kind == "dry":
        status, output = run(root, what.replace("{command}", command))
        return "" if status == 0 else f"its dry check ({what}) failed:\n" + indent(output)
    return ""  # "none": said in the table


def indent(text, lines=15):
    return "\n".join("    " + t for t in text.strip().splitlines()[-lines:])


if __name__ == "__main__":
    sys.exit(main())
