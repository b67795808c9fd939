#!/usr/bin/python3
"""Reads a message file of the store with python3's mailbox module.

Usage: mbox_read.py MESSAGE_FILE

The store ends its lines with CR; they are made LF first.  For every
message prints "message", then "header <Name><TAB><hex>" for each header
field (as the email package reads it) and "body<TAB><hex>" (the body as
text, UTF-8 hex).
"""
import mailbox
import os
import sys
import tempfile


def main():
    data = open(sys.argv[1], "rb").read().replace(b"\r", b"\n")
    fd, path = tempfile.mkstemp()
    try:
        os.write(fd, data)
        os.close(fd)
        box = mailbox.mbox(path, create=False)
        for msg in box:
            print("message")
            for name, value in msg.items():
                print("header " + name + "\t" + str(value).encode("utf-8").hex())
            body = msg.get_payload(decode=True) or b""
            print("body\t" + body.decode("latin-1").encode("utf-8").hex())
        box.close()
    finally:
        os.unlink(path)


main()
