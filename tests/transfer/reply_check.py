#!/usr/bin/python3
"""Reads addresses as python3's email package does, for the reply tests.

Usage:
  reply_check.py words NAME CHARSET
      NAME as encoded words of CHARSET (email.header.Header).
  reply_check.py oneword NAME CHARSET
      NAME as one B word of CHARSET, however long (as some mailers write a
      name).
  reply_check.py parse VALUE
      The addresses of an address field holding VALUE, as policy.default
      reads them: one line "name<TAB>address" a mailbox, each as hex of its
      UTF-8 bytes.
  reply_check.py show VALUE
      The addresses of VALUE as policy.default writes them, one line.
  reply_check.py wire VALUE
      The same for VALUE as it went out (folded with CR LF), then one line
      "plain<TAB>address" (hex) per address email.utils.getaddresses reads
      from the unfolded value.
  reply_check.py both VALUE
      The mailboxes of VALUE as it went out (folded with CR LF), one line
      "policy<TAB>name<TAB>address" each as policy.default reads them, then
      one line "rfc2047<TAB>name<TAB>address" each as RFC 2047's reading
      (decode_header, make_header, then getaddresses) does; hex of UTF-8.
  reply_check.py decoded VALUE
      VALUE as it went out (folded with CR LF) read as an RFC 2047 reader
      reads it (email.header.decode_header, then make_header), as hex of
      its UTF-8 bytes.
  reply_check.py reply LETTER SENT MODE SUBJECT TO CC [RCPT...]
      Compares a reply as sent (SENT, CR LF lines) with the letter it
      answers (LETTER) and with what its window showed (TO and CC, UTF-8).
      MODE "reply": To holds the letter's Reply-To, else its From; "all":
      Cc holds the letter's To and Cc too, without owner@example.org and
      the addresses in To, each once.  Names and addresses as policy.default
      reads the letter; the sent fields must hold the same, read by
      policy.default, and the same addresses read by getaddresses; the
      window's fields must read the same; the recipients given (RCPT) must
      be those addresses.  SUBJECT "yes": the sent Subject is "Re: " and the
      letter's.  No header line of only white space.  A window's name
      that policy.default reads otherwise must be what an RFC 2047 reader
      reads.  Prints "ok" or one line per difference.
"""
import base64
import email
import email.header
import email.policy
import email.utils
import re
import sys


def mailboxes(value):
    msg = email.message_from_string("To: " + value + "\n\n", policy=email.policy.default)
    return [(a.display_name, a.addr_spec) for a in msg["To"].addresses]


def fields(msg, name):
    h = msg[name]
    return [] if h is None else [(a.display_name, a.addr_spec) for a in h.addresses]


def unfold(value):
    return re.sub(r"\r?\n(?=[ \t])", "", value)


def rfc2047(value):
    """The mailboxes of a field as an RFC 2047 reader decodes it: python3's
    policy.default puts a blank between two encoded words of a name (the
    words of a name a sender split inside a word), decode_header does not."""
    if not value:
        return []
    text = str(email.header.make_header(email.header.decode_header(unfold(value))))
    return [(n, a) for n, a in email.utils.getaddresses([text])]


def hexed(*values):
    return "\t".join(v.encode("utf-8").hex() for v in values)


def reply(letter_path, sent_path, mode, subject, to_shown, cc_shown, rcpts):
    letter = email.message_from_bytes(open(letter_path, "rb").read(), policy=email.policy.default)
    data = open(sent_path, "rb").read()
    sent = email.message_from_bytes(data, policy=email.policy.default)
    raw = email.message_from_bytes(data, policy=email.policy.compat32)
    problems = []
    to = fields(letter, "Reply-To") or fields(letter, "From")
    cc = []
    if mode == "all":
        seen = {a.lower() for _, a in to} | {"owner@example.org"}
        for n, a in fields(letter, "To") + fields(letter, "Cc"):
            if a.lower() not in seen:
                seen.add(a.lower())
                cc.append((n, a))
    for line in data.split(b"\r\n\r\n", 1)[0].split(b"\r\n"):
        if line.strip(b" \t") == b"":
            problems.append("a header line of only white space: %r" % line)
    for field, want, shown in (("To", to, to_shown), ("Cc", cc, cc_shown)):
        got = fields(sent, field)
        if got != want:
            problems.append("%s sent %r, the letter's %r" % (field, got, want))
        value = raw.get(field)
        plain = [a for _, a in email.utils.getaddresses([unfold(value)])] if value else []
        if plain != [a for _, a in want]:
            problems.append("%s by getaddresses %r" % (field, plain))
        window = mailboxes(shown) if shown.strip() else []
        if window != got and window != rfc2047(value):
            problems.append("%s shown %r, sent %r" % (field, window, got))
    if sorted(r.lower() for r in rcpts) != sorted(a.lower() for _, a in to + cc):
        problems.append("recipients %r" % rcpts)
    if subject == "yes":
        want = "Re: " + str(letter["Subject"])
        if str(sent["Subject"]) != want:
            problems.append("Subject sent %r, the letter's %r" % (str(sent["Subject"]), want))
    print("\n".join(problems) if problems else "ok")


def main():
    what = sys.argv[1]
    if what == "words":
        print(email.header.Header(sys.argv[2], sys.argv[3]).encode())
    elif what == "oneword":
        data = base64.b64encode(sys.argv[2].encode(sys.argv[3])).decode("ascii")
        print("=?%s?B?%s?=" % (sys.argv[3].upper(), data))
    elif what == "parse":
        for name, address in mailboxes(sys.argv[2]):
            print(hexed(name, address))
    elif what == "show":
        print(", ".join(str(a) for a in
                        email.message_from_string("From: " + sys.argv[2] + "\n\n", policy=email.policy.default)["From"].addresses))
    elif what == "wire":
        value = sys.argv[2]
        for name, address in mailboxes(unfold(value)):
            print(hexed(name, address))
        for _, address in email.utils.getaddresses([unfold(value)]):
            print("plain\t" + address.encode("utf-8").hex())
    elif what == "both":
        for name, address in mailboxes(unfold(sys.argv[2])):
            print("policy\t" + hexed(name, address))
        for name, address in rfc2047(sys.argv[2]):
            print("rfc2047\t" + hexed(name, address))
    elif what == "decoded":
        header = email.header.make_header(email.header.decode_header(unfold(sys.argv[2])))
        print(str(header).encode("utf-8").hex())
    elif what == "reply":
        reply(sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5], sys.argv[6], sys.argv[7], sys.argv[8:])


main()
