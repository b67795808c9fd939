#!/usr/bin/python3
"""Checks that docs/glossary.md tells the truth about the code's names.

  scripts/glossary_check.py [--root DIR]

Three checks, each printing every fault it finds:

  examples   every name the glossary shows in backticks, in a syllable's row
             or in the text around the table, is a name the code has (a
             syllable or a folder's prefix may also stand alone, and a name
             may be the start of several, as `WinRed` is);
  syllables  every three-letter syllable that a name of the program's own
             folders strings together has a row of the table, or is one of
             the plain words the glossary lists in backticks before it; and
             every row's syllable is part of some name of the code;
  folders    every function a header of one of those folders declares
             begins with a prefix that folder's row of the Folders table
             gives in backticks (`Win`, `DlgInf`, …); where another
             folder's row gives a longer prefix of it (`WinWrt` beside
             `Win`), that longer one must stand in the row too, so a
             reader who looks a name up by its prefix finds every folder
             that defines such names.

Names are read from the code with comments and string literals left out.
The platform's and the tools' folders name things in whole words and are
not read for syllables.  Exit status 0 when both pass, 1 when a fault was
found.
"""

import argparse
import os
import re
import sys

# Folders whose names are strung from syllables.
SYLLABLE_FOLDERS = [
    "foundation", "store", "shell", "views", "transfer", "folder_windows",
    "mailbox_windows", "read_windows", "compose_windows", "tool_windows",
    "settings_dialogs", "remote_windows", "program",
]
# Folders read only for the names the glossary may give as examples.
OTHER_FOLDERS = ["platform", "tools"]
# Names of formats and things outside the code that a row's meaning may use.
PROPER_WORDS = {"BinHex"}

ROW = re.compile(r"^\| (\w+) \| (.*) \| (.*) \|$")
FOLDER_ROW = re.compile(r"^\| `([a-z_]+)/` \| (.*) \|$")
# A function declared or defined at the start of a line (the code's own
# style): its return type, then a syllable name and its parameters.
DECLARED = re.compile(r"^(?:[A-Za-z_][\w:<>*&,]*[\s*&]+)+\**&?((?:[A-Z][a-z0-9]{2}){2,}\w*)\s*\(", re.M)
IDENT = re.compile(r"\b[A-Za-z_][A-Za-z0-9_]*\b")
SYLLABLE_NAME = re.compile(r"^((?:[A-Z][a-z0-9]{2}){2,})(?:_|$)")


def strip_comments_and_strings(text):
    """The source with comments, string and character literals blanked."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
            out.append(" ")
        elif c == 'R' and text.startswith('R"', i):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i)
            i = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""')
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
            out.append(c + c)
        else:
            out.append(c)
            i += 1
    return "".join(out)


def code_names(root, folders):
    names = set()
    for folder in folders:
        for base, _, files in os.walk(os.path.join(root, folder)):
            for f in files:
                if f.endswith((".cpp", ".h", ".c")):
                    with open(os.path.join(base, f), encoding="utf-8", errors="replace") as fh:
                        names.update(IDENT.findall(strip_comments_and_strings(fh.read())))
    return names


def declared_in_headers(root, folder):
    """The syllable names of the functions the folder's headers declare."""
    names = set()
    for base, _, files in os.walk(os.path.join(root, folder)):
        for f in files:
            if f.endswith(".h"):
                with open(os.path.join(base, f), encoding="utf-8", errors="replace") as fh:
                    found = DECLARED.findall(strip_comments_and_strings(fh.read()))
                    names.update(n for n in found if SYLLABLE_NAME.match(n))
    return names


def check_folders(root, glossary):
    """The folders check; returns the number of faults it printed."""
    prefixes = {}
    for line in glossary.splitlines():
        m = FOLDER_ROW.match(line)
        if m:
            prefixes[m.group(1)] = set(re.findall(r"`([A-Z][A-Za-z0-9]*)`", m.group(2)))
    every = set().union(*prefixes.values()) if prefixes else set()
    faults = 0
    for folder in SYLLABLE_FOLDERS:
        names = declared_in_headers(root, folder)
        if not names:
            continue
        if folder not in prefixes:
            print(f"glossary: the folder {folder}/ has no row in the Folders table")
            faults += 1
            continue
        missing = {}
        for name in names:
            # The longest prefix any row gives is the one a reader looks up.
            best = max((p for p in every if name.startswith(p)), key=len, default=None)
            if best is None or best not in prefixes[folder]:
                key = best or name[:3]
                missing.setdefault(key, []).append(name)
        for key in sorted(missing):
            print(f"glossary: the row of {folder}/ does not give `{key}` "
                  f"(its headers declare {', '.join(sorted(missing[key])[:3])})")
            faults += 1
    return faults


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = ap.parse_args()
    root = os.path.abspath(args.root)
    with open(os.path.join(root, "docs", "glossary.md"), encoding="utf-8") as fh:
        glossary = fh.read()

    rows = {}
    for line in glossary.splitlines():
        m = ROW.match(line)
        if m and m.group(1) not in ("Syllable", "Folder"):
            rows[m.group(1)] = line
    table_at = glossary.find("## Syllables")
    plain_words = set(re.findall(r"`([A-Z][a-z]{1,3})`", glossary[:table_at]))

    own = code_names(root, SYLLABLE_FOLDERS)
    every = own | code_names(root, OTHER_FOLDERS)
    faults = 0

    # Names a row's meaning gives in passing, often as the tail of several
    # ("…FalPrc"): some name of the code must hold them.
    for syllable, line in rows.items():
        meaning = line.split(" | ")[1]
        for name in re.findall(r"\b[A-Z][a-z0-9]{2}(?:[A-Z][a-z0-9]+)+\b", meaning):
            if name not in PROPER_WORDS and not any(name in n for n in every):
                print(f"glossary: {name}, in the row of {syllable}, is no part of a name of the code")
                faults += 1

    for name in sorted(set(re.findall(r"`([A-Za-z_][A-Za-z0-9_]*)`", glossary))):
        if name in every or name in rows or name in plain_words:
            continue
        if any(n.startswith(name) for n in every):
            continue
        print(f"glossary: `{name}` is no name of the code")
        faults += 1

    used = {}
    for name in own:
        m = SYLLABLE_NAME.match(name)
        if m:
            for s in re.findall(r"[A-Z][a-z0-9]{2}", m.group(1)):
                used.setdefault(s, []).append(name)
    for s in sorted(used):
        if s not in rows and s not in plain_words:
            print(f"glossary: the syllable {s} has no row (it is used by {', '.join(sorted(used[s])[:3])})")
            faults += 1

    chunks = set()
    for name in every:
        chunks.update(re.findall(r"[A-Z][a-z0-9]*", name))
    for s in sorted(rows):
        if s not in chunks:
            print(f"glossary: no name of the code uses the syllable {s}")
            faults += 1

    faults += check_folders(root, glossary)

    if faults:
        print(f"glossary_check: {faults} faults")
        return 1
    print("glossary_check: every example is a name of the code, every syllable has a row, every folder gives its prefixes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
