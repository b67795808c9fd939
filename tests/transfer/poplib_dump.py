#!/usr/bin/python3
"""What python3's poplib reads from a POP3 server, one line per result, in
the form the transfer tests build from their own client's results.

Usage: poplib_dump.py HOST PORT USER PASSWORD apop|user|stls|ssl all|listing|subjects|top5 [japanese]
  all:      STAT, LIST, UIDL, then for each message TOP 0, TOP 5 (lines
            joined with CR, as hex) and RETR (lines ended with CR LF, hex)
  listing:  STAT and UIDL only
  subjects: the Subject of each message, one a line, nothing else
  top5:     for each message TOP 40 as python's email reads it: From,
            Subject (decoded, as Shift_JIS hex) and the first five lines of
            its first text part, decoded, joined by blanks with "..." after them,
            tab-separated: in Shift_JIS when Japanese (always with
            "japanese"), else in Mac Roman
"""
import email
import email.header
import poplib
import ssl
import sys


def first_lines(msg, japanese):
    """The first five lines of the first text part, decoded, the non-empty
    ones joined by blanks and "..." after them: Shift_JIS where the text is Japanese
    (or in the Japanese set-up), else Mac Roman."""
    for part in msg.walk():
        if part.is_multipart() or part.get_content_type() != "text/plain":
            continue
        if part.get_filename() and "inline" not in (part.get("Content-Disposition") or "").lower():
            continue
        data = part.get_payload(decode=True) or b""
        if not data:
            return b""
        # Mail without a declared charset is taken as ISO-2022-JP, which
        # leaves plain ASCII as it is.
        text = data.decode(part.get_content_charset() or "iso2022_jp", "replace")
        lines = text.replace("\r\n", "\n").split("\n")[:5]
        shown = " ".join(l for l in lines if l) + "..."
        wide = japanese or any(ord(c) > 0xFF for c in shown)
        return shown.encode("cp932" if wide else "mac_roman", "replace")
    return b""


def main():
    host, port, user, password, login, what = sys.argv[1:7]
    # "stls" and "ssl" log in with USER and PASS after STLS, or over TLS from
    # the first byte; the authority is the one SSL_CERT_FILE names.
    if login == "ssl":
        p = poplib.POP3_SSL(host, int(port), timeout=60, context=ssl.create_default_context())
    else:
        p = poplib.POP3(host, int(port), timeout=60)
    if login == "stls":
        p.stls(ssl.create_default_context())
    if login == "apop":
        p.apop(user, password)
    else:
        p.user(user)
        p.pass_(password)
    out = []
    count, size = p.stat()
    if what in ("subjects", "top5"):
        for i in range(1, count + 1):
            lines = p.top(i, 0 if what == "subjects" else 40)[1]
            msg = email.message_from_bytes(b"\r\n".join(lines))
            if what == "subjects":
                out.append(msg.get("Subject", ""))
                continue
            row = []
            for name in ("From", "Subject"):
                value = msg.get(name)
                text = "" if value is None else str(email.header.make_header(email.header.decode_header(value)))
                row.append(text.encode("cp932").hex())
            row.append(first_lines(msg, len(sys.argv) > 7 and sys.argv[7] == "japanese").hex())
            out.append("\t".join(row))
        p.quit()
        if out:
            print("\n".join(out))
        return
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
