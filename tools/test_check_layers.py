#!/usr/bin/env python3
"""Builds small trees with a Layers table and known faults and checks that the
include checker names each one. Run: python3 tools/test_check_layers.py"""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, "check_layers.py")

TABLE = """# Page

## Layers

Some words before the table.

| layer | folders | may use | what |
|---|---|---|---|
| engine | `src/engine/` | — | the engine |
| presentation | `src/engine/text/` | engine | text |
| services | `src/services/` | engine | services |
| peers | `src/flow/`, `src/level/` | engine, services | scenes |

## Next section

| layer | folders | may use |
|---|---|---|
| ignored | `src/ignored/` | nothing |
"""


LIBRARY_TABLE = """## Layers

| layer | folders | may use | library |
|---|---|---|---|
| engine | `src/engine/` | — | `lib_engine` |
| services | `src/services/` | engine | `lib_services` |
| peers | `src/flow/`, `src/level/` | engine, services | `lib_peers` |
"""


def tree(files, table=TABLE):
    """A temporary root with docs/README.md and the files {path: text}."""
    root = tempfile.mkdtemp()
    os.makedirs(os.path.join(root, "docs"))
    with open(os.path.join(root, "docs", "README.md"), "w", encoding="utf-8") as f:
        f.write(table)
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
    return root


def run(root):
    r = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)
    return r.returncode, r.stdout.splitlines()


BASE = {
    "src/engine/core/World.h": "#pragma once\n",
    "src/engine/text/Font.h": '#pragma once\n#include "engine/core/World.h"\n',
    "src/services/Ads.h": '#pragma once\n#include "engine/core/World.h"\n',
    "src/flow/Boot.cpp": '#include "services/Ads.h"\n#include "level/Level.h"\n#include <vector>\n',
    "src/level/Level.h": '#pragma once\n#include "flow/Boot.h"\n',
    "src/flow/Boot.h": "#pragma once\n",
}


class CheckLayers(unittest.TestCase):
    def test_a_tree_that_keeps_the_table_passes(self):
        self.assertEqual(run(tree(BASE)), (0, []))

    def test_each_fault_names_file_line_and_rule(self):
        # (name, file added to the tree, the line expected)
        cases = [
            ("an include upwards", "src/services/Bad.cpp", 'int a;\n#include "flow/Boot.h"\n',
             'src/services/Bad.cpp:2: #include "flow/Boot.h": layer services may not use layer peers '
             "(it may use engine)"),
            ("the engine reaching presentation: the longest folder decides", "src/engine/core/Bad.cpp",
             '#include "engine/text/Font.h"\n',
             'src/engine/core/Bad.cpp:1: #include "engine/text/Font.h": layer engine may not use layer '
             "presentation (it may use no other layer)"),
            ("an include of no file", "src/flow/Bad.cpp", '  #  include "flow/Gone.h"\n',
             'src/flow/Bad.cpp:1: #include "flow/Gone.h" names no file under src/'),
            ("a file in no layer", "src/tools/Thing.cpp", "int x;\n",
             "src/tools/Thing.cpp: no layer of docs/README.md holds this file (add its folder to the table)"),
            ("a folder of a later section is no layer", "src/ignored/Thing.h", "#pragma once\n",
             "src/ignored/Thing.h: no layer of docs/README.md holds this file (add its folder to the table)"),
        ]
        for name, path, text, expected in cases:
            with self.subTest(name):
                files = dict(BASE)
                files[path] = text
                self.assertEqual(run(tree(files)), (1, [expected]))

    def test_an_include_beside_the_file_is_found_there(self):
        files = dict(BASE)
        files["src/services/Near.cpp"] = '#include "Ads.h"\n'
        files["src/engine/core/Near.cpp"] = '#include "../text/Font.h"\n'
        code, lines = run(tree(files))
        self.assertEqual(code, 1)
        self.assertEqual(lines, ['src/engine/core/Near.cpp:1: #include "../text/Font.h": layer engine may not use '
                                 "layer presentation (it may use no other layer)"])

    def test_libraries_build_their_layer_and_link_below_it(self):
        good = ("add_library(lib_engine STATIC x.cpp)\n"
                "sir_layer(lib_services DIRS services LINKS lib_engine)\n"
                "sir_layer(lib_peers DIRS flow level LINKS lib_services Other::Lib)\n")
        # (name, CMakeLists.txt, the line expected)
        cases = [
            ("as the table says", good, None),
            ("a folder left out", good.replace("DIRS flow level", "DIRS flow"),
             "CMakeLists.txt:3: lib_peers builds src/flow/; layer peers is src/flow/, src/level/"),
            ("a link upwards", good.replace("LINKS lib_engine", "LINKS lib_peers"),
             "CMakeLists.txt:2: lib_services links lib_peers: layer services may not use layer peers"),
            ("a library of no layer", good + "sir_layer(lib_extra DIRS extra LINKS lib_engine)\n",
             "CMakeLists.txt:4: lib_extra is the library of no layer in docs/README.md"),
        ]
        for name, cmake, expected in cases:
            with self.subTest(name):
                files = dict(BASE)
                del files["src/engine/text/Font.h"]  # the table here has no presentation layer
                files["CMakeLists.txt"] = cmake
                self.assertEqual(run(tree(files, LIBRARY_TABLE)), (1, [expected]) if expected else (0, []))

    def test_a_broken_table_is_named(self):
        cases = [
            ("no section", "# Page\n\nNo table here.\n", 'docs/README.md: no section "## Layers"'),
            ("no table", "## Layers\n\nWords only.\n", "docs/README.md: the Layers section holds no table"),
            ("a column missing", "## Layers\n\n| layer | folders |\n|---|---|\n| a | `src/a/` |\n",
             'docs/README.md:3: the Layers table has no column "may use"'),
            ("an unknown layer used", "## Layers\n\n| layer | folders | may use |\n|---|---|---|\n"
             "| a | `src/a/` | b |\n", 'docs/README.md:5: layer a may use "b", which is no layer of the table'),
            ("a row without folders", "## Layers\n\n| layer | folders | may use |\n|---|---|---|\n"
             "| a | src/a/ | — |\n",
             "docs/README.md:5: a row needs a layer name and its folders in `backticks`"),
        ]
        for name, table, expected in cases:
            with self.subTest(name):
                root = tree(BASE, table)
                code, lines = run(root)
                self.assertEqual(code, 1)
                self.assertEqual([l.replace(root + os.sep, "") for l in lines], [expected])


if __name__ == "__main__":
    unittest.main()
