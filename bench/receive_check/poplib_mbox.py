#!/usr/bin/env python3
"""Fetches every message of a POP3 maildrop with python3's poplib and adds
each to an mbox with mailbox.mbox.add, as a small fetching script would,
then says QUIT.

Usage: poplib_mbox.py HOST PORT USER PASSWORD MBOX
"""
import mailbox
import poplib
import sys


def main():
    host, port, user, password, path = sys.argv[1:6]
    p = poplib.POP3(host, int(port), timeout=60)
    p.user(user)
    p.pass_(password)
    count, _ = p.stat()
    box = mailbox.mbox(path)
    box.lock()
    try:
        for i in range(1, count + 1):
            box.add(b"\n".join(p.retr(i)[1]) + b"\n")
        box.flush()
    finally:
        box.unlock()
        box.close()
    p.quit()


if __name__ == "__main__":
    main()
