#!/usr/bin/python3
"""Tests of scripts/layer_check.py: it passes on the tree as it stands and
fails, naming the fault, on copies of the tree with one fault planted each.
Run by the layers step of scripts/test.sh."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.environ.get("TOVANO_SOURCE_DIR") or os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CHECK = os.path.join(ROOT, "scripts", "layer_check.py")


def run_check(root, configure=True):
    command = [sys.executable, CHECK, "--root", root] + ([] if configure else ["--no-configure"])
    run = subprocess.run(command, capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


def left_out(folder, names):
    """What a planted tree does without: the history, the build folders and
    the fuzz corpora (five sixths of the tree's bytes, which neither the
    check nor CMake reads)."""
    top = os.path.samefile(folder, ROOT)
    fuzz = os.path.samefile(folder, os.path.join(ROOT, "fuzz"))
    return [n for n in names if n == ".git" or (top and n == "build") or (fuzz and n == "corpus")]


class PlantedTree:
    """A copy of the tree's sources that a test may change."""

    def __enter__(self):
        self.scratch = tempfile.TemporaryDirectory(prefix="layer-check-test-")
        self.root = os.path.join(self.scratch.name, "tree")
        shutil.copytree(ROOT, self.root, symlinks=True, ignore=left_out)
        return self

    def __exit__(self, *exc):
        self.scratch.cleanup()

    def append(self, relative, text):
        with open(os.path.join(self.root, relative), "a", encoding="utf-8") as f:
            f.write(text)


class LayerCheckTest(unittest.TestCase):
    def test_the_tree_passes(self):
        status, out = run_check(ROOT)
        self.assertEqual(status, 0, out)
        self.assertIn("the layers point one way", out)

    # One fault planted per case: the file appended to, the text appended, the
    # line the check must print for it, and whether the link graph is needed
    # to see it (a cmake run, the slow part).
    PLANTED = [
        ("an include of a higher layer", "store/mailboxes.cpp", '\n#include "shell/window_base.h"\n',
         r"store/mailboxes\.cpp:\d+: includes shell/window_base\.h, of the higher layer shell", False),
        ("an include of a higher platform manager", "platform/text_engine/text_store.cpp",
         '\n#include "platform/controls/controls.h"\n',
         r"platform/text_engine/text_store\.cpp:\d+: includes platform/controls/controls\.h, "
         r"of the higher layer platform/controls", False),
        ("a window folder including another", "folder_windows/folder_commands.cpp",
         '\n#include "read_windows/read_window.h"\n',
         r"folder_windows/folder_commands\.cpp:\d+: includes read_windows/read_window\.h, of the sibling read_windows", False),
        ("an upward link without a cycle", "platform/memory/CMakeLists.txt",
         "\ntarget_link_libraries(platform_memory PUBLIC platform_threads)\n",
         r"platform_memory links platform_threads, of the higher layer platform/threads", True),
        ("a link cycle repeated on the link line", "views/CMakeLists.txt",
         "\nset_property(TARGET views PROPERTY LINK_INTERFACE_MULTIPLICITY 2)\n",
         r"views/CMakeLists\.txt:\d+: sets LINK_INTERFACE_MULTIPLICITY", False),
        ("sources in a folder outside the order", "gadgets/gadget.cpp", '#include "store/mailboxes.h"\n',
         r"gadgets/: a folder with sources that has no place in the layer order", False),
    ]

    def test_each_planted_fault_fails(self):
        for what, relative, text, expected, configure in self.PLANTED:
            with self.subTest(what), PlantedTree() as tree:
                os.makedirs(os.path.dirname(os.path.join(tree.root, relative)), exist_ok=True)
                tree.append(relative, text)
                status, out = run_check(tree.root, configure)
                self.assertEqual(status, 1, out)
                self.assertRegex(out, expected)
                self.assertIn("layer_check: 1 fault(s)", out)

    def test_link_cycle_fails(self):
        with PlantedTree() as tree:
            tree.append("store/CMakeLists.txt", "\ntarget_link_libraries(store PUBLIC transfer)\n")
            status, out = run_check(tree.root)
        self.assertEqual(status, 1, out)
        cycle = [line for line in out.splitlines() if line.startswith("link cycle:")]
        self.assertEqual(len(cycle), 1, out)
        for library in ("store", "shell", "transfer"):
            self.assertIn(library, cycle[0].split(": ", 1)[1].split(" <-> "))
        self.assertIn("store links transfer, of the higher layer transfer", out)
        self.assertIn("layer_check: 2 fault(s)", out)


if __name__ == "__main__":
    unittest.main(verbosity=2)
