#!/usr/bin/python3
"""Checks message-list row lines written by the row text test.

Each input line is a JSON case: the summary's fields, the column widths and
the line the program built (hex).  The expected line is computed here from
the column rules, the date with datetime on the 1904 epoch; every line must
also decode with the strict Shift_JIS decoder (no character cut in two)."""
import datetime
import json
import sys

BUF = 1024
DAYS = ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"]


def lead(b):
    return 0x81 <= b <= 0x9F or 0xE0 <= b <= 0xFC


def safe(text, n):
    """n, less one when byte n-1 opens a two-byte character."""
    i = 0
    while i < n:
        if lead(text[i]):
            if i == n - 1:
                return n - 1
            i += 2
        else:
            i += 1
    return n


def size_text(n):
    if n <= 1024:
        return b"%5d" % n
    if n <= 1048576:
        return b"%5.1fK" % (n / 1024.0)
    return b"%5.1fM" % (n / 1048576.0)


def date_text(c):
    t = datetime.datetime(1904, 1, 1) + datetime.timedelta(seconds=c["secs"])
    head = "%2d/%2d %3s %2d:%02d:%02d" % (t.month, t.day, DAYS[t.weekday()], t.hour, t.minute, t.second)
    if c["nozone"]:
        return ("%s %04d" % (head, t.year)).encode()
    z = c["zone"]
    a = abs(z)
    return ("%s %s%02d:%02d %04d" % (head, "-" if z > 0 else "+", a // 3600, a % 3600 // 60, t.year)).encode()


def field_ends(t):
    """Where the date text's fields end: at a space after neither a space
    nor a slash, and at its end."""
    return [i for i in range(1, len(t)) if t[i:i + 1] == b" " and t[i - 1:i] not in (b" ", b"/")] + [len(t)]


# The fields of every date with its zone: month and day, weekday, time, zone, year.
ZONED_ENDS = [5, 9, 18, 25, 30]


def date_width(stored):
    """The column's width in characters: the stored one, widened to the end
    of the field it reaches into."""
    if stored == 0:
        return 0
    return max(stored, min([e for e in ZONED_ENDS if e >= stored] or [30]))


def date_cell(c, w):
    """The date cut at the end of the last whole field within w."""
    d = date_text(c)
    if len(d) <= w:
        return d
    return d[:max([e for e in field_ends(d) if e <= w] or [0])]


def subject(c):
    s = bytes.fromhex(c["subj"]) if c["subj"] is not None else None
    if s is not None and c["strip"] and s[:1] == b"[":
        i, close = 0, -1
        while i < len(s):
            if lead(s[i]):
                i += 2
                continue
            if s[i] == ord("]"):
                close = i
                break
            i += 1
        if close >= 0:
            s = s[close + 1:]
            if s[:1] == b" ":
                s = s[1:]
    return s


def expected(c):
    w = c["widths"]
    out = b""
    if w[2]:
        s = subject(c)
        end = 0
        if s is not None:
            indent, length = c["depth"] * 2, len(s)
            end = indent + length
            if end >= w[2]:
                end = w[2] - 1
                length = max(0, end - indent)
                indent = end - length
            cut = safe(s, length)
            end -= length - cut
            out += b" " * indent + s[:cut]
        out += b" " * (w[2] - end + 1)
    ads = bytes.fromhex(c["ads"]) if c["ads"] is not None else None
    if ads is not None:
        p = 2 if c["fromme"] else 0
        length = len(ads)
        if p + length >= w[3]:
            length = max(0, w[3] - p - 1)
        length = safe(ads, length)
        out += b"=>"[:p] + ads[:length] + b" " * max(0, w[3] - (p + length) + 1)
    else:
        out += b" " * (w[3] + 1)
    if w[4]:
        m = bytes.fromhex(c["mbx"])
        length = safe(m, min(len(m), w[4]))
        out += m[:length] + b" " * (w[4] - length + 1)
    dw = date_width(w[5])
    d = date_cell(c, dw)
    out += d + b" " * (dw - len(d) + 3)
    if w[6] - 2 > 0:
        z = size_text(c["size"])
        out += z[: safe(z, min(len(z), w[6] - 2))]
    if len(out) > BUF - 1:
        out = out[: safe(out, BUF - 1)]
    return out


def main():
    bad = 0
    for n, line in enumerate(open(sys.argv[1], encoding="ascii")):
        c = json.loads(line)
        got = bytes.fromhex(c["line"])
        want = expected(c)
        try:
            got.decode("shift_jis", errors="strict")
        except UnicodeDecodeError as e:
            print("case %d (%s): not whole Shift_JIS characters: %s" % (n, c["name"], e))
            bad += 1
        if got != want:
            print("case %d (%s):\n  got  %r\n  want %r" % (n, c["name"], got, want))
            bad += 1
    print("%d cases, %d wrong" % (n + 1, bad))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
