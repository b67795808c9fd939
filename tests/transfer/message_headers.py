#!/usr/bin/python3
"""What python3's email package reads from message files (CR, LF or CR LF
line ends): for each file one line per header, its name, a tab and its
value decoded from encoded words (UTF-8, as hex), then a line "BODY" with
the body bytes, line ends made LF (hex), then a line "--".

Usage: message_headers.py [--stored] FILE...
  --stored: the files are as the program stores them, in its own character
            set (Shift_JIS), header lines already unfolded and decoded; the
            lines that keep a line's original as it came (the store's own,
            never shown or sent) are left out
"""
import email
import email.header
import re
import sys


def main():
    stored = sys.argv[1] == "--stored"
    for path in sys.argv[2 if stored else 1:]:
        with open(path, "rb") as f:
            raw = f.read()
        if stored:
            msg = email.message_from_string(raw.decode("cp932"))
            body = msg.get_payload()
        else:
            msg = email.message_from_bytes(raw)
            payload = msg.get_payload(decode=True) or b""
            body = payload.decode(msg.get_content_charset() or "latin-1")
        for name, value in msg.items():
            if stored and name == "X-Tovano-Original":
                continue
            value = re.sub(r"\r\n|\r|\n", "", str(value))  # unfolded
            decoded = str(email.header.make_header(email.header.decode_header(value)))
            print(name + "\t" + decoded.encode("utf-8").hex())
        print("BODY " + re.sub(r"\r\n|\r", "\n", body).encode("utf-8").hex())
        print("--")


if __name__ == "__main__":
    main()
