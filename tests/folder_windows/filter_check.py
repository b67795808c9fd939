#!/usr/bin/python3
"""Which rows a quick filter keeps, computed with re from the stored bytes.

Input (stdin), JSON lines: first the typed texts {"subject", "address",
"body"} as hex (empty: no condition), then one row each: {"row", "subject",
"address" (hex, or null when the summary has none), and either "file",
"start", "length" (the body's slice of the mailbox file) or "draft" (the
draft's body as hex, or null when the draft cannot be read)}.

A row is kept when each typed text occurs in its field, ASCII letters
compared without case.  In a stored body a line end may stand between any
two bytes of the text (the program finds words wrapped at a line end).
Output: the kept rows' numbers, one a line."""
import json
import re
import sys


def contains(text, piece, line_ends):
    if text is None:
        return False
    sep = b"[\r\n]*" if line_ends else b""
    pattern = sep.join(re.escape(bytes([b])) for b in piece)
    return re.search(pattern, text, re.IGNORECASE | re.DOTALL) is not None


def main():
    lines = [json.loads(l) for l in sys.stdin if l.strip()]
    typed = {k: bytes.fromhex(v) for k, v in lines[0].items()}
    for row in lines[1:]:
        keep = True
        if typed["address"]:
            a = row["address"]
            keep = a is not None and contains(bytes.fromhex(a), typed["address"], False)
        if keep and typed["subject"]:
            s = row["subject"]
            keep = s is not None and contains(bytes.fromhex(s), typed["subject"], False)
        if keep and typed["body"]:
            if "draft" in row:
                d = row["draft"]
                keep = d is None or contains(bytes.fromhex(d), typed["body"], False)
            else:
                with open(row["file"], "rb") as f:
                    f.seek(row["start"])
                    body = f.read(row["length"])
                keep = contains(body, typed["body"], True)
        if keep:
            print(row["row"])


if __name__ == "__main__":
    main()
