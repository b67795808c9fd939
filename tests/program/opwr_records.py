#!/usr/bin/python3
"""Prints the 'Opwr' records of a resume file, one "id kind mailbox" line each
(hexadecimal kind and mailbox id), in resource-id order.

The resource fork is read from the file's AppleDouble sidecar ("._" + name):
a version 2 header, the entry table, entry 2 the resource fork.  The fork is
the classic layout: a 16-byte header (data offset, map offset, data length,
map length), the data (each resource a u32 length and its bytes) and the map
(type list after 28 bytes, reference lists of 12-byte entries)."""
import os
import struct
import sys


def resource_fork(path):
    folder, name = os.path.split(path)
    with open(os.path.join(folder, "._" + name), "rb") as f:
        data = f.read()
    magic, version = struct.unpack_from(">II", data, 0)
    if magic != 0x00051607 or version != 0x00020000:
        raise SystemExit("not an AppleDouble sidecar")
    (count,) = struct.unpack_from(">H", data, 24)
    for i in range(count):
        entry, offset, length = struct.unpack_from(">III", data, 26 + 12 * i)
        if entry == 2:
            return data[offset:offset + length]
    raise SystemExit("no resource fork")


def resources(fork, wanted):
    data_off, map_off, _, _ = struct.unpack_from(">IIII", fork, 0)
    type_list_off, _ = struct.unpack_from(">HH", fork, map_off + 24)
    types = map_off + type_list_off
    (type_count,) = struct.unpack_from(">H", fork, types)
    found = []
    for t in range(type_count + 1):
        rtype, count, ref_off = struct.unpack_from(">4sHH", fork, types + 2 + 8 * t)
        if rtype != wanted:
            continue
        for r in range(count + 1):
            rid, _, attrs_and_off = struct.unpack_from(">hhI", fork, types + ref_off + 12 * r)
            off = data_off + (attrs_and_off & 0xFFFFFF)
            (length,) = struct.unpack_from(">I", fork, off)
            found.append((rid, fork[off + 4:off + 4 + length]))
    return sorted(found)


for rid, body in resources(resource_fork(sys.argv[1]), b"Opwr"):
    kind, mailbox = struct.unpack(">HH", body)
    print("%d %04x %04x" % (rid, kind, mailbox))
