#!/usr/bin/python3
"""Tests of scripts/glossary_check.py: it passes on the tree as it stands and
fails, naming the fault, on a small tree of its own with one fault planted
each.  Run by the layers step of scripts/test.sh."""

import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.environ.get("TOVANO_SOURCE_DIR") or os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CHECK = os.path.join(ROOT, "scripts", "glossary_check.py")

GLOSSARY = """# Name syllables

Plain words (`Is`, `For`, …) are not listed.

## Syllables

| Syllable | Meaning | Example |
|---|---|---|
| Fle | the store | `FleTocSmrNew` |
| Smr | summary | `FleTocSmrNew` |
| Toc | table of contents (FleTocSmrNew) | `FleTocSmrNew` |
| New | make one | `FleTocSmrNew` |
"""

SOURCE = """// FleTocDtyOld in a comment is no name
void FleTocSmrNew() { const char *s = "FleTocXyzNew"; (void)s; }
bool FleTocIsForSmr();
"""


def run_check(root):
    run = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


class GlossaryCheckTest(unittest.TestCase):
    def test_the_tree_passes(self):
        status, out = run_check(ROOT)
        self.assertEqual(status, 0, out)

    def planted(self, glossary, source):
        with tempfile.TemporaryDirectory(prefix="glossary-check-test-") as root:
            os.makedirs(os.path.join(root, "docs"))
            os.makedirs(os.path.join(root, "store"))
            with open(os.path.join(root, "docs", "glossary.md"), "w", encoding="utf-8") as f:
                f.write(glossary)
            with open(os.path.join(root, "store", "summaries.cpp"), "w", encoding="utf-8") as f:
                f.write(source)
            return run_check(root)

    def test_a_small_true_glossary_passes(self):
        status, out = self.planted(GLOSSARY, SOURCE)
        self.assertEqual(status, 0, out)

    # One fault a case: what is changed, and the line the check must print.
    PLANTED = [
        ("an example no code has", GLOSSARY.replace("| New | make one | `FleTocSmrNew` |",
                                                    "| New | make one | `FleTocDtyNew` |"), SOURCE,
         "glossary: `FleTocDtyNew` is no name of the code"),
        ("a name in a meaning no code has", GLOSSARY.replace("(FleTocSmrNew)", "(FleMbxSplSpc)"), SOURCE,
         "glossary: FleMbxSplSpc, in the row of Toc, is no part of a name of the code"),
        ("a syllable without a row", GLOSSARY, SOURCE + "void FleTocSmrRsn();\n",
         "glossary: the syllable Rsn has no row (it is used by FleTocSmrRsn)"),
        ("a row no name uses", GLOSSARY + "| Eol | end of line | `FleTocSmrNew` |\n", SOURCE,
         "glossary: no name of the code uses the syllable Eol"),
    ]

    def test_each_planted_fault_is_named(self):
        for what, glossary, source, line in self.PLANTED:
            with self.subTest(what):
                status, out = self.planted(glossary, source)
                self.assertEqual(status, 1, out)
                self.assertIn(line, out.splitlines())


if __name__ == "__main__":
    unittest.main()
