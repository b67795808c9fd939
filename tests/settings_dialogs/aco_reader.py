#!/usr/bin/python3
"""Reads the accounts file "Aco" with struct, on its own, and prints one line
per account: tab-separated fields, texts as hex ("-" for an empty one).

  aco_reader.py FILE [KEY]

Fields: name, id, flags, interval, days, red, green, blue, address, full
name, POP server, POP user, POP password (unscrambled), SMTP server, Reply-To,
AUTH user, AUTH password (unscrambled).  KEY is the password scrambler's
constant (default 0x5A)."""
import struct
import sys


def main():
    data = open(sys.argv[1], 'rb').read()
    key = int(sys.argv[2], 0) if len(sys.argv) > 2 else 0x5A
    pos = 0

    def u32():
        nonlocal pos
        (v,) = struct.unpack_from('>I', data, pos)
        pos += 4
        return v

    def text():
        nonlocal pos
        n = u32()  # length + 1, then the bytes and a NUL
        body = data[pos:pos + n - 1]
        assert data[pos + n - 1] == 0, 'text field without its NUL'
        pos += n
        return body

    def unscramble(b):
        return bytes(c ^ ((i + key) & 0xFF) for i, c in enumerate(b))

    def hx(b):
        return b.hex() if b else '-'

    version = u32()
    assert 1 <= version <= 4, version
    for _ in range(15):
        text()
    pos += 200
    count = u32()
    for _ in range(count):
        t = [text() for _ in range(5)]
        pop_pw = unscramble(text())
        t += [text() for _ in range(3)]
        aut_pw = unscramble(text())
        text()  # the spare text
        block = data[pos:pos + 80]
        pos += 80
        ivl, flags, days, ident = struct.unpack_from('>IIiI', block, 0)
        red, green, blue = struct.unpack_from('>HHH', block, 72)
        name, adr, ful, pop, usr = t[:5]
        smt, rpl, aut_usr = t[5:8]
        print('\t'.join([hx(name), str(ident), '%08x' % flags, str(struct.unpack('>i', struct.pack('>I', ivl))[0]),
                         str(days), str(red), str(green), str(blue), hx(adr), hx(ful), hx(pop), hx(usr), hx(pop_pw),
                         hx(smt), hx(rpl), hx(aut_usr), hx(aut_pw)]))
    assert pos == len(data), 'bytes left after the accounts'


main()
