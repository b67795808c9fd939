#!/usr/bin/python3
"""Reads a mailbox of the program's store back, as a check that it is whole.

  store_read.py mailbox TOC MESSAGES
      TOC is a whole table of contents (version 6, big-endian: u32 version,
      u32 count, per summary six u32, three u16 text lengths, the address,
      the subject, the Message-ID as a u32 length and its bytes, two u32
      ids; then the trailer 'TEnd', the u32 length of the message file it
      covers and the u32 next summary id, and nothing after it); it covers
      the whole message file MESSAGES (missing: empty); it lists each
      message of MESSAGES (split at its "From " lines, CR line ends, read by
      python3's email package) as often as the file holds it, by
      Message-ID.  Prints the Message-IDs, one a line, in the table's order;
      exits 1 with the differences.
  store_read.py count TOC
      TOC is whole; prints how many summaries it holds.
"""
import email
import email.policy
import os
import re
import struct
import sys


def read_toc(path):
    data = open(path, "rb").read()
    if len(data) < 20:
        raise SystemExit("%s: %d bytes, not a whole table" % (path, len(data)))
    version, count = struct.unpack_from(">II", data, 0)
    if version != 6:
        raise SystemExit("%s: version %d" % (path, version))
    at = 8
    ids = []
    for _ in range(count):
        a, s, t = struct.unpack_from(">3H", data, at + 24)
        at += 30 + a + s
        (n,) = struct.unpack_from(">I", data, at)
        ids.append(data[at + 4:at + 4 + n].rstrip(b"\0").decode("latin-1"))
        at += 4 + n + 8
    if at + 12 != len(data) or data[at:at + 4] != b"TEnd":
        raise SystemExit("%s: no trailer right after the %d summaries" % (path, count))
    (end,) = struct.unpack_from(">I", data, at + 4)
    return ids, end


def message_ids(path):
    data = open(path, "rb").read() if os.path.exists(path) else b""
    starts = [m.start() for m in re.finditer(rb"(?:^|(?<=\r))From ", data)]
    ids = []
    for i, start in enumerate(starts):
        chunk = data[start:starts[i + 1] if i + 1 < len(starts) else len(data)]
        head, _, body = chunk.partition(b"\r")
        msg = email.message_from_bytes(body.replace(b"\r", b"\n"), policy=email.policy.compat32)
        ids.append((msg.get("Message-ID") or "").strip().strip("<>"))
    return ids, len(data)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "count":
        print(len(read_toc(sys.argv[2])[0]))
        return 0
    if len(sys.argv) != 4 or sys.argv[1] != "mailbox":
        raise SystemExit(__doc__)
    listed, end = read_toc(sys.argv[2])
    held, size = message_ids(sys.argv[3])
    problems = []
    if end != size:
        problems.append("the table covers %d bytes of a %d-byte message file" % (end, size))
    if sorted(listed) != sorted(held):
        problems.append("listed %s, the message file holds %s" % (sorted(listed), sorted(held)))
    for p in problems:
        print(p, file=sys.stderr)
    print("\n".join(listed))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
