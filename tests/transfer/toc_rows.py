"""Prints each summary of a table of contents (version 6) as one line:
"me" or "-" for the flag that marks the user's own mail (0x80), the subject
and the address the list shows, the texts as Latin-1 so every byte stays.

  toc_rows.py TOC_FILE
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from e2e_check import read_toc  # noqa: E402 - the table reader of the end-to-end checks

for row in read_toc(sys.argv[1]):
    print("%s\t%s\t%s" % ("me" if row["flags"] & 0x80 else "-", row["subject"].decode("latin-1"),
                          row["addr"].decode("latin-1")))
