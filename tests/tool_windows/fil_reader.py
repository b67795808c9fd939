#!/usr/bin/python3
"""Reads a filters file ("Fil") with struct, by the stored layout: u32
version, u32 count, then per rule scope u8, header 1 i16, pattern 1 (length
byte and 63), kind 1 u16, header 2 i16, pattern 2, kind 2 u16, actions u16,
destination u16, label u32, size u32, 24 reserved bytes, extra length u16 and
the extra data, all big-endian.  Prints "version N", one line per rule of
tab-separated fields (patterns and extra data in hex), and "trailing N".

usage: fil_reader.py FILE
"""
import struct
import sys


def main():
    data = open(sys.argv[1], 'rb').read()
    version, count = struct.unpack_from('>II', data, 0)
    print('version %d' % version)
    at = 8
    for _ in range(count):
        scope, hdr1 = struct.unpack_from('>Bh', data, at)
        pat1 = data[at + 3:at + 67]
        kind1, hdr2 = struct.unpack_from('>Hh', data, at + 67)
        pat2 = data[at + 71:at + 135]
        kind2, actions, dest, label, size = struct.unpack_from('>HHHII', data, at + 135)
        reserved = data[at + 149:at + 173]
        (xlen,) = struct.unpack_from('>H', data, at + 173)
        extra = data[at + 175:at + 175 + xlen]
        fields = [scope, hdr1, pat1[1:1 + pat1[0]].hex() or '-', kind1, hdr2, pat2[1:1 + pat2[0]].hex() or '-',
                  kind2, actions, dest, label, size, reserved.hex(), extra.hex() or '-']
        print('\t'.join(str(f) for f in fields))
        at += 175 + xlen
    print('trailing %d' % (len(data) - at))


if __name__ == '__main__':
    main()
