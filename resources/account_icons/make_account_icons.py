#!/usr/bin/env python3
"""Writes the account list's icon of an account left out of "check all"
(account_excluded16.png): the accounts menu icon in light grey,
so the row reads as switched off.  Run it again after the menu icon changes.
Needs only the standard library (8-bit RGBA PNGs without interlacing)."""
import os, struct, zlib

HERE = os.path.dirname(os.path.abspath(__file__))
MENU = os.path.join(HERE, '..', 'menu_icons')


def read_png(path):
    data = open(path, 'rb').read()
    pos, idat, width = 8, b'', 0
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b'IHDR':
            width, height, depth, colour, _, _, lace = struct.unpack('>IIBBBBB', body)
            assert depth == 8 and colour == 6 and lace == 0, path
        elif kind == b'IDAT':
            idat += body
        pos += 12 + n
    raw, stride, rows, prev = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    for y in range(height):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b''.join(b'\0' + bytes(r) for r in rows)
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)) +
                chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


for size in (16,):
    w, h, rows = read_png(os.path.join(MENU, 'accounts%d.png' % size))
    for r in rows:
        for x in range(w):
            grey = (r[4 * x] * 30 + r[4 * x + 1] * 59 + r[4 * x + 2] * 11) // 100
            r[4 * x:4 * x + 3] = bytes([min(255, 110 + grey // 2)] * 3)
    write_png(os.path.join(HERE, 'account_excluded%d.png' % size), w, h, rows)
