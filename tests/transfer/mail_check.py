#!/usr/bin/python3
"""Reads a message as a mail reader would, for the transfer tests.

Usage: mail_check.py MESSAGE_FILE OUT_DIR

Prints one "key<TAB>value" line per fact, the value as hex of its UTF-8
bytes: "maxline" (longest line without CR LF), "bare" (1 when a CR or LF
stands outside a CR LF pair), "date" (the Date header as email.utils reads
it, ISO form), "header <Name>" (each header as the email package decodes
it, in order), "rfc2047 <Name>" (the header as decode_header reads its
encoded words, white space between two of them dropped as RFC 2047 says), and for the n-th part of msg.walk(): "<n> type", "<n> cte",
"<n> filename", "<n> param <name>", "<n> cid" (its Content-ID), "<n> parent"
(the index of the multipart holding it), "<n> text" (text parts decoded to str),
"<n> raw" and "<n> data" (files in OUT_DIR holding the part's body as sent
and decoded).
"""
import email
import email.header
import email.policy
import email.utils
import os
import re
import sys


def put(key, value):
    sys.stdout.write(key + "\t" + str(value).encode("utf-8").hex() + "\n")


def main():
    path, out = sys.argv[1], sys.argv[2]
    data = open(path, "rb").read()
    lines = data.split(b"\r\n")
    put("maxline", max(len(x) for x in lines))
    put("bare", 1 if re.search(rb"\r(?!\n)|(?<!\r)\n", data) else 0)
    msg = email.message_from_bytes(data, policy=email.policy.default)
    if msg["Date"] is not None:
        put("date", email.utils.parsedate_to_datetime(str(msg["Date"])).isoformat())
    for name, value in msg.items():
        put("header " + name, str(value))
    raw = email.message_from_bytes(data, policy=email.policy.compat32)
    for name, value in raw.items():
        unfolded = re.sub(r"\r\n(?=[ \t])", "", value)
        put("rfc2047 " + name, str(email.header.make_header(email.header.decode_header(unfolded))))
    parents = {}
    for n, part in enumerate(msg.walk()):
        if id(part) in parents:
            put("%d parent" % n, parents[id(part)])
        if part.is_multipart():
            for child in part.get_payload():
                parents[id(child)] = n
        if part.get("Content-ID") is not None:
            put("%d cid" % n, str(part.get("Content-ID")).strip())
        put("%d type" % n, part.get_content_type())
        put("%d cte" % n, part.get("Content-Transfer-Encoding", ""))
        if part.get_filename() is not None:
            put("%d filename" % n, part.get_filename())
        for key in ("x-mac-type", "x-mac-creator", "charset"):
            if part.get_param(key) is not None:
                put("%d param %s" % (n, key), part.get_param(key))
        if part.is_multipart():
            continue
        raw = os.path.join(out, "%d.raw" % n)
        with open(raw, "wb") as f:
            f.write(part.get_payload(decode=False).encode("latin-1"))
        put("%d raw" % n, raw)
        decoded = os.path.join(out, "%d.data" % n)
        with open(decoded, "wb") as f:
            f.write(part.get_payload(decode=True) or b"")
        put("%d data" % n, decoded)
        if part.get_content_maintype() == "text":
            put("%d text" % n, part.get_content())


main()
