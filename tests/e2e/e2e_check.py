#!/usr/bin/python3
"""Checks of the end-to-end run, each printing what differs and exiting 1
on a difference.

  e2e_check.py toc TOC_FILE MAIL_DIR
      The table of contents (version 6, big-endian: u32 version, u32 count,
      then per summary six u32, three u16 text lengths, the address and the
      subject texts, the Message-ID as u32 length and bytes, two u32 ids)
      holds one summary for each message of MAIL_DIR, and its subjects equal
      the subjects python3's email package decodes, as the Japanese set-up
      keeps them: Shift_JIS, a geta mark for each character it lacks (the
      accented letters of ISO-8859-1 words among them).
  e2e_check.py reply SENT_FILE ORIGINAL_FILE TYPED_UTF8
      The message an SMTP server received answers ORIGINAL_FILE: In-Reply-To
      is its Message-ID, the subject "Re: " and its subject, the charset
      ISO-2022-JP, the body (read by nkf -w) the typed line and the
      original's lines quoted; every header line at most 78 characters, a
      fold a line starting with white space, each encoded word whole on one
      line, no CR or LF alone.
  e2e_check.py dump TOC_FILE
      One line per summary: its Message-ID, flags (hex) and subject (hex),
      in the table's order ("-" for an empty field: a draft's summary has
      no Message-ID).
  e2e_check.py face SCREENSHOT
      The screenshot shows the face make_mail.py encoded, black on light,
      pixel for pixel somewhere.
  e2e_check.py picture SCREENSHOT
      The screenshot shows the JPEG's sun: at least 600 pixels of its
      colour (the sun is a disc of some 1,250 pixels).
"""
import email
import email.header
import email.policy
import glob
import os
import re
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "store"))
from charset_messages import to_sjis  # noqa: E402 - the store's Shift_JIS, as the store tests judge it

problems = []


def fail(text):
    problems.append(text)


def decoded(value):
    return str(email.header.make_header(email.header.decode_header(value)))


def read_toc(path):
    data = open(path, "rb").read()
    version, count = struct.unpack_from(">II", data, 0)
    if version != 6:
        raise SystemExit("table version %d" % version)
    at = 8
    rows = []
    for _ in range(count):
        off, head, bd, secs, dsecs, flags = struct.unpack_from(">6I", data, at)
        a, s, t = struct.unpack_from(">3H", data, at + 24)
        at += 30
        addr = data[at:at + a].rstrip(b"\0")
        at += a
        subj = data[at:at + s].rstrip(b"\0")
        at += s
        (n,) = struct.unpack_from(">I", data, at)
        msgid = data[at + 4:at + 4 + n].rstrip(b"\0")
        at += 4 + n + 8
        rows.append({"addr": addr, "subject": subj, "flags": flags, "id": msgid.decode("latin-1")})
    return rows


def check_toc(toc, folder):
    rows = read_toc(toc)
    want = {}
    for path in sorted(glob.glob(os.path.join(folder, "*.eml"))):
        with open(path, "rb") as f:
            msg = email.message_from_binary_file(f)
        want[msg["Message-ID"].strip().strip("<>")] = (decoded(msg["Subject"]), "cp932")
    if len(rows) != len(want):
        fail("%d summaries, %d messages" % (len(rows), len(want)))
    for r in rows:
        if r["id"] not in want:
            fail("a summary of the unknown message %r" % r["id"])
            continue
        subject, charset = want.pop(r["id"])
        got = r["subject"].decode(charset, "replace")
        if r["subject"] != to_sjis(subject):
            fail("%s: the subject %r, python3 reads %r" % (r["id"], got, subject))
        print("%08x %s | %s" % (r["flags"], got, r["addr"].decode(charset, "replace")))
    for missing in want:
        fail("no summary of %s" % missing)


def check_reply(sent, original, typed):
    raw = open(sent, "rb").read()
    if re.search(rb"\r(?!\n)|(?<!\r)\n", raw):
        fail("a CR or LF outside a CR LF pair")
    head = raw.split(b"\r\n\r\n", 1)[0].decode("ascii", "replace")
    for line in head.split("\r\n"):
        if len(line) > 78:
            fail("header line of %d characters: %r" % (len(line), line))
        if line.strip() == "":
            fail("a header line of blanks only")
    # Every encoded word whole on one line.
    for line in head.split("\r\n"):
        for word in re.findall(r"=\?[^?\s]*\?[BbQq]\?[^?\s]*\?=", line):
            line = line.replace(word, "")
        if "=?" in line:
            fail("an encoded word cut by a fold: %r" % line)
    msg = email.message_from_bytes(raw)
    with open(original, "rb") as f:
        orig = email.message_from_binary_file(f)
    if msg["In-Reply-To"] is None or msg["In-Reply-To"].strip() != orig["Message-ID"].strip():
        fail("In-Reply-To %r, the original's Message-ID %r" % (msg["In-Reply-To"], orig["Message-ID"]))
    want = "Re: " + decoded(orig["Subject"])
    got = decoded(msg["Subject"] or "")
    # The words' folds are white space between encoded words, which decoding drops.
    if got != want:
        fail("subject %r, wanted %r" % (got, want))
    if (msg.get_content_charset() or "").lower() != "iso-2022-jp":
        fail("charset %r" % msg.get_content_charset())
    body = subprocess.run(["nkf", "-w"], input=msg.get_payload(decode=True), check=True,
                          stdout=subprocess.PIPE).stdout.decode("utf-8")
    lines = body.replace("\r\n", "\n").split("\n")
    if typed not in lines:
        fail("the typed line %r is not a line of the body" % typed)
    quoted = " ".join(l.lstrip(">").strip() for l in lines if l.startswith(">"))
    orig_body = orig.get_payload(decode=True).decode(orig.get_content_charset() or "latin-1")
    # Quoting may wrap long lines again: compare the words without blanks.
    flat = re.sub(r"\s+", "", quoted)
    for line in orig_body.split("\n"):
        if re.sub(r"\s+", "", line) not in flat:
            fail("the original line %r is not quoted" % line)
    print(body)


def face_cells():
    """The face of make_mail.py, 48 rows of 48 cells (1 = black)."""
    rows = []
    for y in range(48):
        row = ""
        for x in range(48):
            dx, dy = x - 24, y - 24
            d = dx * dx + dy * dy
            on = (400 <= d < 484 or (dx + 8) ** 2 + (dy + 6) ** 2 < 10 or (dx - 8) ** 2 + (dy + 6) ** 2 < 10 or
                  (4 < dy < 12 and 100 <= d < 160))
            row += "1" if on else "0"
        rows.append(row)
    return rows


def check_face(shot):
    from PIL import Image
    img = Image.open(shot).convert("L")
    w, h = img.size
    px = img.load()
    screen = ["".join("1" if px[x, y] < 96 else "0" for x in range(w)) for y in range(h)]
    face = face_cells()
    for y in range(h - 47):
        at = screen[y].find(face[0])
        while at >= 0:
            if all(screen[y + r][at:at + 48] == face[r] for r in range(48)):
                print("the face at %d,%d" % (at, y))
                return
            at = screen[y].find(face[0], at + 1)
    fail("the face is nowhere on the screen")


def check_picture(shot):
    from PIL import Image
    img = Image.open(shot).convert("RGB")
    sun = sum(1 for r, g, b in img.getdata() if abs(r - 255) < 24 and abs(g - 200) < 24 and abs(b - 60) < 24)
    print("%d pixels of the sun's colour" % sun)
    if sun < 600:
        fail("the picture is not shown (%d pixels of the sun's colour)" % sun)


def main():
    what = sys.argv[1]
    if what == "toc":
        check_toc(sys.argv[2], sys.argv[3])
    elif what == "dump":
        for r in read_toc(sys.argv[2]):
            print("%s %08x %s" % (r["id"] or "-", r["flags"], r["subject"].hex() or "-"))
    elif what == "face":
        check_face(sys.argv[2])
    elif what == "picture":
        check_picture(sys.argv[2])
    elif what == "reply":
        check_reply(sys.argv[2], sys.argv[3], sys.argv[4])
    else:
        raise SystemExit("unknown check " + what)
    for p in problems:
        print("PROBLEM: " + p)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
