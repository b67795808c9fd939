#!/usr/bin/python3
# Writes the mail files named on stdin into one mbox file with python's
# mailbox module, then reads it back and prints, per message, the header
# block as python's email parser delimits it, unfolded (each line end before a blank or TAB
# taken out), and the body (hex, LF line ends; the body without its trailing
# line ends), tab-separated, one line per message.
import mailbox
import re
import sys
from email.feedparser import headerRE

out = sys.argv[1]
box = mailbox.mbox(out, create=True)
box.lock()
for path in sys.stdin.read().split('\n'):
    if path:
        with open(path, 'rb') as f:
            box.add(f.read())
box.flush()
box.unlock()
box.close()

box = mailbox.mbox(out, create=False)
for key in box.keys():
    raw = box.get_bytes(key).replace(b'\r\n', b'\n')
    # Where python's email parser ends the header: at the empty line, or at
    # the first line that is no header line (which then begins the body).
    lines = raw.split(b'\n')
    n = 0
    while n < len(lines) and lines[n] and headerRE.match(lines[n].decode('latin-1')):
        n += 1
    header = b''.join(line + b'\n' for line in lines[:n])
    rest = lines[n + 1:] if n < len(lines) and not lines[n] else lines[n:]
    body = b'\n'.join(rest)
    header = re.sub(b'\n(?=[ \t])', b'', header)
    print(header.hex() + '\t' + body.rstrip(b'\n').hex())
