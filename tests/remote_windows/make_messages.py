#!/usr/bin/python3
"""Writes the test's server messages, made with python3's email package, to
stdout, each ended by a NUL byte: plain ASCII ones, Japanese subjects and
senders in ISO-2022-JP, some without a Date, a multipart one from the pet
mailer, one-line and several-line bodies.

  make_messages.py COUNT"""

import sys
from email.header import Header
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText
from email.utils import format_datetime
import datetime


def message(i):
    if i == 7:
        m = MIMEMultipart()
        m.attach(MIMEText("pet body line\n", "plain", "us-ascii"))
        m["X-Mailer"] = "PostPet 2.0"
    else:
        lines = 1 if i % 3 == 0 else 7
        m = MIMEText("".join(f"line {k} of message {i}\n" for k in range(lines)), "plain", "us-ascii")
    if i % 5 == 2:
        m["Subject"] = Header(f"日本語の件名 {i:02d}", "iso-2022-jp").encode()
        m["From"] = f"{Header('山田', 'iso-2022-jp').encode()} <yamada{i}@example.jp>"
    else:
        m["Subject"] = f"Message {i:02d} about {'zebra apple mango kiwi'.split()[i % 4]}"
        m["From"] = f"Sender {chr(65 + (i * 7) % 26)} <s{i}@example.org>"
    if i % 4 != 1:
        zone = datetime.timezone(datetime.timedelta(hours=(i % 5) - 2, minutes=30 * (i % 2)))
        when = datetime.datetime(2026, 1 + i % 12, 1 + (i * 3) % 27, (i * 5) % 24, (i * 11) % 60, i % 60, tzinfo=zone)
        m["Date"] = format_datetime(when)
    m["Message-ID"] = f"<m{i:02d}@remote.test>"
    return m.as_string()


def main():
    count = int(sys.argv[1])
    out = sys.stdout.buffer
    for i in range(count):
        out.write(message(i).encode("ascii"))
        out.write(b"\0")


if __name__ == "__main__":
    main()
