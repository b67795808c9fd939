#!/usr/bin/python3
"""Reads the mailbox file "Mbx" (version 7) with struct, on its own, and
prints one line per mailbox record: tab-separated fields, texts as hex ("-"
for an empty one).

  mbx_reader.py FILE

Fields: id, parent, name (hex), option word (hex), body option byte, account
id, sent-copy mailbox word (hex), properties page, To, Cc, Bcc (hex), and the
sizes of the four template aliases."""
import struct
import sys


def main():
    data = open(sys.argv[1], 'rb').read()
    pos = 0

    def take(n):
        nonlocal pos
        assert pos + n <= len(data), 'file ends inside a field'
        chunk = data[pos:pos + n]
        pos += n
        return chunk

    def u32():
        return struct.unpack('>I', take(4))[0]

    def text():
        n = u32()  # the bytes and their NUL
        body = take(n)
        assert n >= 1 and body[-1] == 0, 'text field without its NUL'
        return body[:-1]

    def handle():
        return take(u32())

    version, _next_id, count = u32(), u32(), u32()
    assert version == 7, 'version %d' % version
    for _ in range(count + 3):  # the permanent records, then the three result mailboxes
        name = take(64)
        ident, parent = struct.unpack('>HH', take(4))
        take(2)  # has children, expanded
        to, cc, bcc, _fourth = text(), text(), text(), text()
        block = take(80)
        _label, _word4, flags, account, sent = struct.unpack_from('>5I', block, 0)
        page, body = block[20], block[21]
        aliases = [len(handle()) for _ in range(4)]
        take(2 + 14 + 3 + 1 + 1 + 1)
        fields = [str(ident), str(parent), name[1:1 + name[0]].hex() or '-', '%08x' % flags, str(body),
                  str(account), '%08x' % sent, str(page)]
        fields += [t.hex() or '-' for t in (to, cc, bcc)]
        fields += [str(a) for a in aliases]
        print('\t'.join(fields))
    assert pos == len(data), 'bytes after the last record'


if __name__ == '__main__':
    main()
