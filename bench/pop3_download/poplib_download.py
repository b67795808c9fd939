#!/usr/bin/env python3
"""Downloads every message of a POP3 maildrop with python3's poplib and
writes them one after the other to a file, each as its lines ended with
CR LF (dot-stuffing undone), then says QUIT.

Usage: poplib_download.py HOST PORT USER PASSWORD OUTPUT
"""
import poplib
import sys


def main():
    host, port, user, password, output = sys.argv[1:6]
    p = poplib.POP3(host, int(port), timeout=60)
    p.user(user)
    p.pass_(password)
    count, _ = p.stat()
    with open(output, "wb") as out:
        for i in range(1, count + 1):
            out.write(b"".join(line + b"\r\n" for line in p.retr(i)[1]))
    p.quit()


if __name__ == "__main__":
    main()
