"""Reads the preferences file "Pfs" of a spool from its byte layout alone,
for the preferences dialog tests.

  pfs_reader.py FILE    version, then "headers HHHHHHHH", then one line per
                        colour the dialog offers ("colour K R G B"), then one
                        line per set shortcut entry ("key INDEX CHR MOD GLY FLG")

The data fork: a big-endian u32 version, the 648-byte second preferences
block (shown-header word at 0, colour k as three u16 at 8 + 6k), then 512
shortcut entries of four big-endian 32-bit words.
"""
import struct
import sys

COLOURS = list(range(0, 15)) + list(range(42, 49))


def main(path):
    data = open(path, "rb").read()
    (version,) = struct.unpack_from(">I", data, 0)
    block = data[4:652]
    print(version, len(data))
    (headers,) = struct.unpack_from(">I", block, 0)
    print("headers %08X" % headers)
    for k in COLOURS:
        r, g, b = struct.unpack_from(">HHH", block, 8 + 6 * k)
        print("colour", k, r, g, b)
    for i in range(512):
        chr_, mod, gly, flg = struct.unpack_from(">iiiI", data, 652 + 16 * i)
        if chr_ or mod or gly or flg:
            print("key", i, chr_, mod, gly, flg)


if __name__ == "__main__":
    main(sys.argv[1])
