#!/usr/bin/env python3
"""Independent model of the folder window's row sort.

Reads one JSON case per line: the rows (summaries), the keys, the mailbox
kind and the order the program produced.  Sorts the same rows with its own
comb sort (gap / 1.3 truncated, 9 and 10 become 11, 0 becomes 1) and its own
comparators, then compares the orders, and checks that every neighbour pair
of the result is in order under the primary key (the secondary key inside a
run of primary-equal rows).  Prints "<n> cases, <m> wrong".
"""
import json
import sys

NODE = 0x88000000


def s8(b):
    return b - 256 if b >= 128 else b


def strcmp(a, b):
    for x, y in zip(a + b"\0", b + b"\0"):
        if x != y:
            return s8(x) - s8(y)
        if x == 0:
            return 0
    return 0


def fold_eq(x, y):
    if x == y:
        return True
    if 65 <= x <= 90:
        return y == x + 32
    if 65 <= y <= 90:
        return x == y + 32
    return False


def strcmp_isv(a, b):
    for x, y in zip(a + b"\0", b + b"\0"):
        if not fold_eq(x, y):
            return x - y
        if x == 0:
            return 0
    return 0


def order(a, b):
    return (a > b) - (a < b)


class Model:
    def __init__(self, case):
        self.addr = {int(k): (None if v[0] is None else bytes.fromhex(v[0]), bytes.fromhex(v[1]))
                     for k, v in case["addr"].items()}
        self.virtual = case["virtual"]
        self.draft = case["draft"]

    def node_rule(self, a, b):
        na, nb = a["flags"] & NODE != 0, b["flags"] & NODE != 0
        if na and nb:
            return a["nord"] - b["nord"]
        if nb:
            return 1
        if na:
            return -1
        return None

    def mark(self, a, b):
        r = self.node_rule(a, b)
        if r is not None:
            return r

        def key(s):
            k = s["flags"] & 0x70000061
            return k | 0x80000000 if s["flags"] & 1 else k
        ka, kb = key(a), key(b)
        return 0 if ka == kb else (-1 if ka >= kb else 1)

    def subject(self, a, b):
        r = self.node_rule(a, b)
        if r is not None:
            return r

        def body(s):
            t = b"" if s["subj"] is None else bytes.fromhex(s["subj"])
            if len(t) >= 3 and t[0] in b"Rr" and t[1] in b"Ee" and t[2] == ord(":"):
                t = t[3:]
                if t[:1] == b" ":
                    t = t[1:]
                return t, True
            return t, False
        (ta, ha), (tb, hb) = body(a), body(b)
        c = strcmp(ta, tb)
        if c:
            return c
        return 0 if ha == hb else (1 if ha else -1)

    def address(self, a, b):
        r = self.node_rule(a, b)
        if r is not None:
            return r
        ia, ib = a["addr"], b["addr"]
        if ia == ib:
            return 0
        if ia < 0 or ib < 0:
            return -1 if ia >= 0 else 1
        (na, aa), (nb, ab) = self.addr[ia], self.addr[ib]
        ta = na if na is not None else aa
        tb = nb if nb is not None else ab
        if not ta or not tb:
            return 0 if bool(ta) == bool(tb) else (-1 if ta else 1)
        if na is not None or nb is not None:
            return strcmp(ta, tb)
        return strcmp_isv(ta, tb)

    def mailbox(self, a, b):
        return a["oord"] - b["oord"]

    def date(self, a, b):
        r = self.node_rule(a, b)
        if r is not None:
            return r
        def moment(s):
            z = s["dsecs"]
            return s["secs"] + (z - (1 << 32) if z >= 1 << 31 else z)
        return order(moment(a), moment(b))

    def draft_date(self, a, b):
        return order(a["secs"], b["secs"])

    def size(self, a, b):
        r = self.node_rule(a, b)
        if r is not None:
            return r
        return order(a["head"] + a["bd"], b["head"] + b["bd"])

    def routine(self, key):
        k = abs(key)
        if k == 1:
            return self.mark
        if k == 4:
            return self.address
        if k == 5:
            return self.mailbox if self.virtual else None
        if k == 6:
            return self.draft_date if self.draft else self.date
        if k == 7:
            return self.size
        return self.subject


def next_gap(gap):
    gap = int(gap / 1.3)
    if gap in (9, 10):
        return 11
    return gap or 1


def comb(rows, start, count, descending, cmp):
    if not count or cmp is None:
        return
    gap = count
    while True:
        swapped = False
        gap = next_gap(gap)
        for i in range(start, start + count - gap):
            r = cmp(rows[i], rows[i + gap])
            if (r < 0) if descending else (r > 0):
                rows[i], rows[i + gap] = rows[i + gap], rows[i]
                swapped = True
        if not swapped and gap <= 1:
            break


def sort_case(model, rows, key, key2):
    comb(rows, 0, len(rows), key < 0, model.routine(key))
    runs = list(range(len(rows)))
    cmp = model.routine(key)
    if abs(key) != 6 and cmp is not None:
        pos, run = 0, 0
        while pos < len(rows):
            n = 1
            while pos + n < len(rows) and cmp(rows[pos], rows[pos + n]) == 0:
                n += 1
            if n > 1:
                comb(rows, pos, n, key2 < 0, model.routine(key2))
            for i in range(pos, pos + n):
                runs[i] = -1 - run
            run += 1
            pos += n
    return runs


def neighbours_in_order(model, rows, runs, key, key2):
    c1, c2 = model.routine(key), model.routine(key2)
    d1, d2 = (-1 if key < 0 else 1), (-1 if key2 < 0 else 1)
    if c1 is None:
        return True
    for i in range(len(rows) - 1):
        a, b = rows[i], rows[i + 1]
        if runs[i] != runs[i + 1]:
            if d1 * c1(a, b) > 0:
                return False
        elif abs(key) != 6 and c2 is not None and d2 * c2(a, b) > 0:
            return False
    return True


def main():
    cases = wrong = 0
    with open(sys.argv[1]) as f:
        for line in f:
            case = json.loads(line)
            cases += 1
            model = Model(case)
            rows = list(case["rows"])
            for i, r in enumerate(rows):
                r["index"] = i
            runs = sort_case(model, rows, case["key"], case["key2"])
            expected = [r["index"] for r in rows]
            ok = expected == case["order"] and neighbours_in_order(model, rows, runs, case["key"], case["key2"])
            if not ok:
                wrong += 1
                if wrong <= 5:
                    print("case", cases, "key", case["key"], "key2", case["key2"], "rows", len(rows),
                          "first difference at",
                          next((i for i, (x, y) in enumerate(zip(expected, case["order"])) if x != y), None))
    print(cases, "cases,", wrong, "wrong")
    return 0 if cases and not wrong else 1


if __name__ == "__main__":
    sys.exit(main())
