#!/usr/bin/env python3
"""The remote-mailbox list's comb sort, written independently: reads rows
from stdin (id, status flags or '-', receive, delete, size, date, zone, then
From, Subject and body in hex or '-', tab-separated) and prints the ids in
sorted order.

  comb_sort.py COLUMN DESCENDING"""

import sys


def signed_bytes(text):
    return [b - 256 if b > 127 else b for b in text]


def text_cmp(a, b):
    if a is None or b is None:
        return 0 if a is b else (1 if a is not None else -1)
    x, y = signed_bytes(a), signed_bytes(b)
    for i in range(max(len(x), len(y)) + 1):
        p = x[i] if i < len(x) else 0
        q = y[i] if i < len(y) else 0
        if p != q:
            return p - q
        if p == 0:
            return 0
    return 0


def out_of_order(column, a, b, desc):
    if column == 1:
        if a['sts'] is None or b['sts'] is None:
            return False
        return a['sts'] > b['sts'] if desc else a['sts'] < b['sts']
    if column in (2, 3):
        key = 'rcv' if column == 2 else 'del'
        return (a[key] and not b[key]) if desc else (not a[key] and b[key])
    if column == 4:
        return a['size'] < b['size'] if desc else a['size'] > b['size']
    if column in (6, 7, 8):
        key = {6: 'from', 7: 'subject', 8: 'body'}[column]
        c = text_cmp(a[key], b[key])
        return c < 0 if desc else c > 0
    x, y = (a['date'] + a['zone']) & 0xFFFFFFFF, (b['date'] + b['zone']) & 0xFFFFFFFF
    return x < y if desc else x > y


def main():
    column, desc = int(sys.argv[1]), sys.argv[2] == '1'
    rows = []
    for line in sys.stdin.read().splitlines():
        f = line.split('\t')
        text = lambda v: None if v == '-' else bytes.fromhex(v)
        rows.append({'id': f[0], 'sts': None if f[1] == '-' else int(f[1]), 'rcv': f[2] == '1', 'del': f[3] == '1',
                     'size': int(f[4]), 'date': int(f[5]), 'zone': int(f[6]),
                     'from': text(f[7]), 'subject': text(f[8]), 'body': text(f[9])})
    n = len(rows)
    if n:
        gap, swapped = n, True
        while gap > 1 or swapped:
            gap = int(gap / 1.3)
            if gap in (9, 10):
                gap = 11
            if gap < 1:
                gap = 1
            swapped = False
            for i in range(n - gap):
                if out_of_order(column, rows[i], rows[i + gap], desc):
                    rows[i], rows[i + gap] = rows[i + gap], rows[i]
                    swapped = True
    print(' '.join(r['id'] for r in rows))


if __name__ == '__main__':
    main()
