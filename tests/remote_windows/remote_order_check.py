#!/usr/bin/python3
"""Judges a sort of the remote-mailbox rows by what it must give, not by how.

Reads the rows as they stood before the sort from stdin (id, status flags or
'-', receive, delete, size, date, zone, then From, Subject and body in hex or
'-', tab-separated) and takes the ids as the window left them from argv:

  remote_order_check.py COLUMN DESCENDING ID...

The ids must be the rows' ids, each once.  Every column then has a key, and
the ascending direction lists the keys from small to large (the descending
one from large to small); equal keys may stand in any order, since the sort
promises none.  The keys: 1 the status word, larger first; 2 and 3 the
choice, set first; 4 the size; 6 to 8 the text, byte by byte as signed
characters, a missing text first; the date plus the zone, modulo 2^32, for 5
and any other column.  A row without a status record compares with no row
under column 1: it keeps its place, and only the runs of rows between such
rows come out in order.

Prints "ok" or what is wrong, and exits 0 or 1."""

import sys


def signed_text(value):
    # A missing text sorts before every text; a text ends in a 0 that sorts
    # above the bytes from 0x80, as a NUL-ended string compares.
    if value is None:
        return (0,)
    return (1, [b - 256 if b > 127 else b for b in value] + [0])


def key_of(column, row):
    if column == 1:
        return -row['sts']
    if column in (2, 3):
        return 0 if row['rcv' if column == 2 else 'del'] else 1
    if column == 4:
        return row['size']
    if column in (6, 7, 8):
        return signed_text(row[{6: 'from', 7: 'subject', 8: 'body'}[column]])
    return (row['date'] + row['zone']) % (1 << 32)


def in_order(keys, descending):
    return all((b <= a) if descending else (a <= b) for a, b in zip(keys, keys[1:]))


def read_rows(text):
    rows = []
    for line in text.splitlines():
        f = line.split('\t')
        hexed = lambda v: None if v == '-' else bytes.fromhex(v)
        rows.append({'id': f[0], 'sts': None if f[1] == '-' else int(f[1]), 'rcv': f[2] == '1',
                     'del': f[3] == '1', 'size': int(f[4]), 'date': int(f[5]), 'zone': int(f[6]),
                     'from': hexed(f[7]), 'subject': hexed(f[8]), 'body': hexed(f[9])})
    return rows


def fault(column, descending, before, ids):
    if sorted(ids) != sorted(r['id'] for r in before):
        return 'the ids are not the rows, each once: %s' % ' '.join(ids)
    by_id = {r['id']: r for r in before}
    after = [by_id[i] for i in ids]
    if column != 1:
        if not in_order([key_of(column, r) for r in after], descending):
            return 'out of order: %s' % ' '.join(ids)
        return None
    run = []
    for place, (old, new) in enumerate(zip(before, after)):
        if (old['sts'] is None) != (new['sts'] is None) or (old['sts'] is None and old['id'] != new['id']):
            return 'a row without status moved, at place %d: %s' % (place, ' '.join(ids))
        if new['sts'] is not None:
            run.append(key_of(1, new))
            continue
        if not in_order(run, descending):
            return 'a run before place %d is out of order: %s' % (place, ' '.join(ids))
        run = []
    return None if in_order(run, descending) else 'the last run is out of order: %s' % ' '.join(ids)


def main():
    column, descending, ids = int(sys.argv[1]), sys.argv[2] == '1', sys.argv[3:]
    wrong = fault(column, descending, read_rows(sys.stdin.read()), ids)
    print(wrong or 'ok')
    return 1 if wrong else 0


if __name__ == '__main__':
    sys.exit(main())
