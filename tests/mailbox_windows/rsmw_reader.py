#!/usr/bin/env python3
"""Prints every 'RsmW' resource of an AppleDouble sidecar's resource fork.

Usage: rsmw_reader.py SIDECAR
One line per resource: "id top left bottom right  top left bottom right  scroll"
(window rectangle, user-state rectangle, scroll value; big-endian fields).
"""
import struct
import sys


def resource_fork(data):
    magic, version = struct.unpack_from(">II", data, 0)
    if magic != 0x00051607:
        raise SystemExit("not an AppleDouble file")
    (count,) = struct.unpack_from(">H", data, 24)
    for i in range(count):
        entry_id, offset, length = struct.unpack_from(">III", data, 26 + 12 * i)
        if entry_id == 2:
            return data[offset:offset + length]
    raise SystemExit("no resource fork")


def resources(fork, wanted):
    data_off, map_off, _data_len, _map_len = struct.unpack_from(">IIII", fork, 0)
    type_list_off, _name_list_off = struct.unpack_from(">HH", fork, map_off + 24)
    types_at = map_off + type_list_off
    (ntypes,) = struct.unpack_from(">H", fork, types_at)
    for t in range(ntypes + 1):
        rtype, nres, ref_off = struct.unpack_from(">4sHH", fork, types_at + 2 + 8 * t)
        if rtype != wanted:
            continue
        for r in range(nres + 1):
            rid, _name, attr_off = struct.unpack_from(">hhI", fork, types_at + ref_off + 12 * r)
            at = data_off + (attr_off & 0xFFFFFF)
            (length,) = struct.unpack_from(">I", fork, at)
            yield rid, fork[at + 4:at + 4 + length]


def main():
    with open(sys.argv[1], "rb") as f:
        fork = resource_fork(f.read())
    for rid, body in resources(fork, b"RsmW"):
        if len(body) < 20:
            print(rid, "short", len(body))
            continue
        w = struct.unpack_from(">4h", body, 0)
        u = struct.unpack_from(">4h", body, 8)
        (scroll,) = struct.unpack_from(">i", body, 16)
        print(rid, *w, "", *u, "", scroll)


if __name__ == "__main__":
    main()
