#!/usr/bin/python3
"""Reads the nickname file "Nic" with struct, independently of the program:
u32 version, u32 count, then per entry a 256-byte name block (length byte,
the name), five text fields (u32 length counting the NUL, the text, its NUL;
the first is the note), u32 address count, that many text fields and a
20-byte block whose first bit (the high bit of its first byte) says the
nickname is in the Nickname menu.

  nic_reader.py entries FILE    one line per entry: "E name flag note" then
                                "A text display address decoded" per
                                address, as email.utils.parseaddr reads its
                                text, and the text with its RFC 2047 words
                                decoded by email.header
  nic_reader.py split HEX       what email.utils.getaddresses finds in one
                                typed line: "A - display address" per address
  nic_reader.py place FILE      the 'RsmW' 128 of the AppleDouble sidecar
                                "._Nic": "W top left bottom right" and
                                "U ..." and "S scroll"
Texts are Shift_JIS on disk; they are turned into UTF-8 through iconv before
getaddresses reads them.  Every text is printed as hex of its UTF-8 form
("-" when empty)."""
import struct, subprocess, sys
from email.header import decode_header, make_header
from email.utils import getaddresses, parseaddr


def utf8(raw):
    if not raw:
        return ''
    out = subprocess.run(['iconv', '-f', 'SHIFT_JIS', '-t', 'UTF-8'], input=raw, capture_output=True, check=True)
    return out.stdout.decode('utf-8')


def hx(text):
    return text.encode('utf-8').hex() if text else '-'


def text_field(data, at):
    (n,) = struct.unpack_from('>I', data, at)
    raw = data[at + 4:at + 4 + n]
    return raw.rstrip(b'\0'), at + 4 + n


def entries(path):
    data = open(path, 'rb').read()
    version, count = struct.unpack_from('>II', data, 0)
    at = 8
    for _ in range(count):
        name = data[at + 1:at + 1 + data[at]]
        at += 256
        texts = []
        for _ in range(5):
            t, at = text_field(data, at)
            texts.append(t)
        (na,) = struct.unpack_from('>I', data, at)
        at += 4
        addresses = []
        for _ in range(na):
            t, at = text_field(data, at)
            addresses.append(utf8(t))
        block = data[at:at + 20]
        at += 20
        print('E', hx(utf8(name)), 1 if block[0] & 0x80 else 0, hx(utf8(texts[0])))
        for a in addresses:
            # One stored text is one address: parseaddr reads it.  (The
            # stricter getaddresses of Debian's security updates refuses a
            # comment holding a comma, "l@z.example (Ell, L.)", which
            # parseaddr reads alike before and after them.)
            one = len(getaddresses([a])) == 1
            display, address = parseaddr(a) if one else ('?', '?')
            print('A', hx(a), hx(display), hx(address), hx(str(make_header(decode_header(a)))))


def split(hexline):
    for display, address in getaddresses([utf8(bytes.fromhex(hexline))]):
        print('A', '-', hx(display), hx(address))


def place(path):
    """The resource fork of an AppleDouble file: entry 2 holds it."""
    data = open(path, 'rb').read()
    (n,) = struct.unpack_from('>H', data, 24)
    fork = None
    for i in range(n):
        eid, off, length = struct.unpack_from('>III', data, 26 + 12 * i)
        if eid == 2:
            fork = data[off:off + length]
    data_off, map_off = struct.unpack_from('>II', fork, 0)
    type_list = map_off + struct.unpack_from('>H', fork, map_off + 24)[0]
    (types,) = struct.unpack_from('>H', fork, type_list)
    for t in range(types + 1):
        rtype, count, ref = struct.unpack_from('>4sHH', fork, type_list + 2 + 8 * t)
        if rtype != b'RsmW':
            continue
        for r in range(count + 1):
            rid, _, attr_off = struct.unpack_from('>hhI', fork, type_list + ref + 12 * r)
            if rid != 128:
                continue
            off = data_off + (attr_off & 0xFFFFFF)
            (size,) = struct.unpack_from('>I', fork, off)
            body = fork[off + 4:off + 4 + size]
            w = struct.unpack_from('>4h', body, 0)
            u = struct.unpack_from('>4h', body, 8)
            (s,) = struct.unpack_from('>i', body, 16)
            print('W', *w)
            print('U', *u)
            print('S', s)


if __name__ == '__main__':
    {'entries': entries, 'split': split, 'place': place}[sys.argv[1]](sys.argv[2])
