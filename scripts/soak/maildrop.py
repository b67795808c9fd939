#!/usr/bin/python3
"""The soak run's mail: messages put straight into the Dovecot user's
maildir, each with its own Message-ID, every one recorded (one Message-ID a
line, written after the message is in place) so that the end of the run can
compare the store with what the server was given.

As a script it is the appender that runs beside the program:

  maildrop.py MAILDIR IDS_FILE TOKEN FIRST PER_ROUND START EVERY UNTIL [UID GID]

puts PER_ROUND messages (numbered from FIRST on) into MAILDIR at START +
EVERY/2, START + EVERY * 1.5, ... (halfway between two checks) until UNTIL
(seconds since the epoch).
"""
import email.utils
import os
import sys
import time

WORDS = ("walk", "bridge", "river", "stone", "lantern", "harbour", "meadow", "winter", "letter", "garden",
         "orchard", "station", "ferry", "market", "valley", "copper")


def message_id(n, token):
    return "<soak-%06d.%s@example.org>" % (n, token)


def message(n, token):
    """Message n: a few hundred bytes to some 40 KB, plain ASCII, no body line
    that starts with "From " (the store keeps mail in one file)."""
    lines = 4 + (n * 37) % 60
    if n % 97 == 0:
        lines = 800  # now and then a longer one
    body = "\n".join("%s %d: %s" % ("Line", i, " ".join(WORDS[(n + i + k) % len(WORDS)] for k in range(9)))
                     for i in range(lines))
    head = ["From: Soak Sender %d <sender%d@example.org>" % (n % 13, n % 13),
            "To: Reader <reader@example.org>",
            "Subject: Soak message %d (%s)" % (n, WORDS[n % len(WORDS)]),
            "Date: " + email.utils.formatdate(1765800000 + 7 * n),
            "Message-ID: " + message_id(n, token),
            "MIME-Version: 1.0",
            "Content-Type: text/plain; charset=us-ascii"]
    return ("\n".join(head) + "\n\n" + body + "\n").encode("ascii")


def put(maildir, n, token, owner):
    name = "%d.%06d.soak" % (int(time.time()), n)
    tmp = os.path.join(maildir, "tmp", name)
    with open(tmp, "wb") as f:
        f.write(message(n, token))
    if owner:
        os.chown(tmp, *owner)
    os.rename(tmp, os.path.join(maildir, "new", name))


def fill(maildir, ids, first, count, token, owner):
    """Puts messages first .. first+count-1 in place and records them."""
    with open(ids, "a") as f:
        for n in range(first, first + count):
            put(maildir, n, token, owner)
            f.write(message_id(n, token) + "\n")


def main():
    maildir, ids, token, first, per_round, start, every, until = sys.argv[1:9]
    first, per_round, start, every, until = int(first), int(per_round), float(start), float(every), float(until)
    owner = (int(sys.argv[9]), int(sys.argv[10])) if len(sys.argv) > 10 else None
    at = start + every / 2
    rounds = 0
    while at < until:
        time.sleep(max(0.0, at - time.time()))
        fill(maildir, ids, first, per_round, token, owner)
        first += per_round
        rounds += 1
        at += every
    print("appended %d rounds of %d" % (rounds, per_round), flush=True)


if __name__ == "__main__":
    main()
