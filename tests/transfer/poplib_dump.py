#!/usr/bin/env python3
"""What python3's poplib reads from a POP3 server, one line per result, in
the form the transfer tests build from their own client's results.

Usage: poplib_dump.py HOST PORT USER PASSWORD apop|user all|listing
  all:     STAT, LIST, UIDL, then for each message TOP 0, TOP 5 (lines
           joined with CR, as hex) and RETR (lines ended with CR LF, hex)
  listing: STAT and UIDL only
"""
import poplib
import sys


def main():
    host, port, user, password, login, what = sys.argv[1:7]
    p = poplib.POP3(host, int(port), timeout=60)
    if login == "apop":
        p.apop(user, password)
    else:
        p.user(user)
        p.pass_(password)
    out = []
    count, size = p.stat()
    out.append("STAT %d %d" % (count, size))
    if what == "all":
        out += ["LIST " + l.decode("latin-1") for l in p.list()[1]]
    out += ["UIDL " + l.decode("latin-1") for l in p.uidl()[1]]
    if what == "all":
        for i in range(1, count + 1):
            for lines in (0, 5):
                out.append("TOP%d %d %s" % (lines, i, b"\r".join(p.top(i, lines)[1]).hex()))
            out.append("RETR %d %s" % (i, b"".join(l + b"\r\n" for l in p.retr(i)[1]).hex()))
    p.quit()
    print("\n".join(out))


if __name__ == "__main__":
    main()
