#!/usr/bin/python3
"""Judges the folder window's row sort by what it must give, not by how.

Reads one JSON case per line: the rows (summaries) as they stood, the two
keys, the mailbox kind and the order the program left (each row by its
place before the sort).  A case is right when the order holds every row
once, and the rows stand in the order of the primary key's value (from
small to large, or from large to small for a negative key) and, among rows
equal under it, of the secondary key's (its own direction), unless the
primary key is the date, which has no second key.  Rows equal under both
may stand in any order: the sort is not stable.  A key without a meaning in
the mailbox (the mailbox column outside a virtual mailbox) leaves the order
as it was, or, as the secondary key, the runs as the first key left them.

Each key is a value of the row, worked out from the row alone:
  mark     unread first, then labels high to low, forwarded, replied
  subject  the text after one "Re:" (and one space after it), byte by byte
           as signed characters; a stripped subject after the same text
           unstripped
  address  the display name, else the address, byte by byte (the cases'
           bare addresses are lower-case ASCII, where comparing them without
           regard to case is the same), then the rows without text, then
           those without an address
  mailbox  the position of the row's own mailbox in the trees
  date     the moment in universal time (the date plus the signed zone);
           in the Draft mailbox the date alone
  size     header and body lengths together
Sub-mailbox rows (flags 0x88000000) come before the messages, by the
position of their mailbox, except under the mailbox key and the Draft date.

Prints "<n> cases, <m> wrong" and exits 0 when none is wrong."""
import json
import sys

NODE = 0x88000000


def signed_text(raw):
    # A NUL-ended text compares its end as a 0, above the bytes from 0x80.
    return [b - 256 if b >= 128 else b for b in raw] + [0]


class Keys:
    def __init__(self, case):
        self.addr = {int(k): (None if v[0] is None else bytes.fromhex(v[0]), bytes.fromhex(v[1]))
                     for k, v in case["addr"].items()}
        self.virtual = case["virtual"]
        self.draft = case["draft"]

    def mark(self, s):
        k = s["flags"] & 0x70000061
        if s["flags"] & 1:
            k |= 0x80000000
        return -k

    def subject(self, s):
        t = b"" if s["subj"] is None else bytes.fromhex(s["subj"])
        stripped = t[:3].lower() == b"re:"
        if stripped:
            t = t[3:]
            if t[:1] == b" ":
                t = t[1:]
        return (signed_text(t), stripped)

    def address(self, s):
        if s["addr"] < 0:
            return (2,)
        name, address = self.addr[s["addr"]]
        text = name if name is not None else address
        if not text:
            return (1,)
        return (0, signed_text(text))

    def date(self, s):
        z = s["dsecs"]
        return s["secs"] + (z - (1 << 32) if z >= 1 << 31 else z)

    def key(self, key):
        """The row's value under a key, or None when the key has none here."""
        k = abs(key)
        if k == 5:
            return (lambda s: s["oord"]) if self.virtual else None
        if k == 6 and self.draft:
            return lambda s: s["secs"]
        value = {1: self.mark, 4: self.address, 6: self.date,
                 7: lambda s: s["head"] + s["bd"]}.get(k, self.subject)
        return lambda s: (0, s["nord"]) if s["flags"] & NODE else (1, value(s))


def ordered(values, descending):
    return all((b <= a) if descending else (a <= b) for a, b in zip(values, values[1:]))


def fault(case):
    rows, order = case["rows"], case["order"]
    if sorted(order) != list(range(len(rows))):
        return "not the rows, each once"
    keys = Keys(case)
    first, second = keys.key(case["key"]), keys.key(case["key2"])
    if first is None:
        return None if order == list(range(len(rows))) else "moved under a key without meaning"
    values = [first(rows[i]) for i in order]
    if not ordered(values, case["key"] < 0):
        return "out of order under the first key"
    if abs(case["key"]) == 6 or second is None:
        return None
    start = 0
    for end in range(1, len(order) + 1):
        if end < len(order) and values[end] == values[start]:
            continue
        if not ordered([second(rows[i]) for i in order[start:end]], case["key2"] < 0):
            return "a run of equal rows out of order under the second key, from place %d" % start
        start = end
    return None


def main():
    cases = wrong = 0
    with open(sys.argv[1]) as f:
        for line in f:
            case = json.loads(line)
            cases += 1
            why = fault(case)
            if why:
                wrong += 1
                if wrong <= 5:
                    print("case", cases, "key", case["key"], "key2", case["key2"], "rows", len(case["rows"]), ":", why)
    print(cases, "cases,", wrong, "wrong")
    return 0 if cases and not wrong else 1


if __name__ == "__main__":
    sys.exit(main())
