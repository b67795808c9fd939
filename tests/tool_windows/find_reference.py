#!/usr/bin/python3
"""What the find window's tests compare with, worked out apart from the
program.

  find_reference.py search DIR H B C WORD...  the names of the message files
      of DIR (sorted) in which every word (hex) occurs in the header (H 1)
      and/or the body (B 1), with case when C is 1; header and body as the
      email package splits them
  find_reference.py day Y M D   seconds from 1904-01-01 to that day's
      midnight, plus the machine's offset from GMT now
  find_reference.py mail CHARSET KIND SENDER TEXT   a message from SENDER
      whose text (hex of UTF-8) is in CHARSET, as the email package writes
      it: KIND "single" a text body, "multipart" that text as the first part
      of a multipart/mixed body beside a small attachment
"""
import datetime
import email
import email.policy
import os
import sys
import time


def parts(raw):
    """The header block and the body of a message, split by the parser."""
    msg = email.message_from_bytes(raw, policy=email.policy.compat32)
    body = msg.get_payload(decode=False)
    if isinstance(body, list):
        body = "".join(p.as_string() for p in body)
    body = body.encode("latin-1", "replace") if isinstance(body, str) else body
    header = raw[: len(raw) - len(body)] if body and raw.endswith(body) else raw.split(b"\n\n", 1)[0]
    return header, body


def search(folder, h, b, c, words):
    for name in sorted(os.listdir(folder)):
        raw = open(os.path.join(folder, name), "rb").read()
        header, body = parts(raw)
        text = (header if h else b"") + b"\0" + (body if b else b"")
        if not c:
            text = text.lower()
        if words and all((w if c else w.lower()) in text for w in words):
            print(name)


def day(y, m, d):
    secs = (datetime.datetime(y, m, d) - datetime.datetime(1904, 1, 1)).total_seconds()
    print(int(secs) + time.localtime().tm_gmtoff)


def mail(charset, kind, sender, text):
    from email.mime.application import MIMEApplication
    from email.mime.multipart import MIMEMultipart
    from email.mime.text import MIMEText

    from email.charset import BASE64, Charset

    # The text goes in its own charset (the package would turn EUC-JP into
    # ISO-2022-JP), in base64 but for ISO-2022-JP, which is 7-bit.
    cs = Charset(charset)
    cs.output_charset = charset
    cs.output_codec = charset
    if charset != "iso-2022-jp":
        cs.body_encoding = BASE64
    part = MIMEText(text, "plain", cs)
    if kind == "multipart":
        msg = MIMEMultipart()
        msg.attach(part)
        msg.attach(MIMEApplication(b"\x00\x01 binary", Name="data.bin"))
    else:
        msg = part
    msg["From"] = sender
    msg["Subject"] = "Report " + charset + " " + kind
    msg["Date"] = "Mon, 1 Jan 2024 10:00:00 +0000"
    sys.stdout.buffer.write(msg.as_bytes(policy=email.policy.compat32.clone(linesep="\n")))


def main():
    if sys.argv[1] == "search":
        h, b, c = (sys.argv[i] == "1" for i in (3, 4, 5))
        search(sys.argv[2], h, b, c, [bytes.fromhex(w) for w in sys.argv[6:]])
    elif sys.argv[1] == "mail":
        mail(sys.argv[2], sys.argv[3], sys.argv[4], bytes.fromhex(sys.argv[5]).decode("utf-8"))
    elif sys.argv[1] == "day":
        day(*(int(x) for x in sys.argv[2:5]))


if __name__ == "__main__":
    main()
