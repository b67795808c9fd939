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

## Folders

| Folder | Names begin with |
|---|---|
| `store/` | `Fle` (the store) |
| `shell/` | `Shl` |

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


HEADER = """// The summaries.
void FleTocSmrNew();
"""


def run_check(root):
    run = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


class GlossaryCheckTest(unittest.TestCase):
    def test_the_tree_passes(self):
        status, out = run_check(ROOT)
        self.assertEqual(status, 0, out)

    def planted(self, glossary, source, headers=None):
        """A tree of store/summaries.cpp and the headers given (path: text)."""
        headers = headers if headers is not None else {"store/summaries.h": HEADER}
        with tempfile.TemporaryDirectory(prefix="glossary-check-test-") as root:
            os.makedirs(os.path.join(root, "docs"))
            os.makedirs(os.path.join(root, "store"))
            with open(os.path.join(root, "docs", "glossary.md"), "w", encoding="utf-8") as f:
                f.write(glossary)
            with open(os.path.join(root, "store", "summaries.cpp"), "w", encoding="utf-8") as f:
                f.write(source)
            for path, text in headers.items():
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                    f.write(text)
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
        ("a header's prefix the folder's row does not give", GLOSSARY, SOURCE,
         "glossary: the row of store/ does not give `Toc` (its headers declare TocSmrNew)",
         {"store/summaries.h": HEADER + "void TocSmrNew();\n"}),
        ("a longer prefix another row gives", GLOSSARY.replace("`Shl` |", "`Shl`, `FleToc` |"), SOURCE,
         "glossary: the row of store/ does not give `FleToc` (its headers declare FleTocSmrNew)", None),
        ("a folder with no row", GLOSSARY, SOURCE,
         "glossary: the folder views/ has no row in the Folders table",
         {"store/summaries.h": HEADER, "views/lists.h": "void FleTocSmrNew();\n"}),
    ]

    def test_each_planted_fault_is_named(self):
        for what, glossary, source, line, *headers in self.PLANTED:
            with self.subTest(what):
                status, out = self.planted(glossary, source, *headers)
                self.assertEqual(status, 1, out)
                self.assertIn(line, out.splitlines())


if __name__ == "__main__":
    unittest.main()
