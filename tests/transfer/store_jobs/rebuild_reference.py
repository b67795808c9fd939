#!/usr/bin/python3
# For each mail file named on stdin, the Message-ID its reply link points at,
# as python's email package reads the header: "irt" or "ref" (the header
# used: In-Reply-To, else References when the second argument is 1) and the
# id in hex ("-" when the value holds no usable id), or "none" without
# either header.  The id is the last <local@domain> of the unfolded value,
# with three or more characters before its '@' and two or more after, of
# ASCII without blanks.
import email
import re
import sys
from email import policy

use_references = sys.argv[1] == '1'


def last_id(value):
    raw = value.encode('ascii', 'surrogateescape') if isinstance(value, str) else str(value).encode()
    raw = re.sub(rb'\r?\n[ \t]+', b'', raw)
    start = raw.rfind(b'<')
    if start < 0:
        return '-'
    token = b''
    for c in raw[start + 1:]:
        if c == 0 or c >= 0x80:
            return '-'
        if c in b'><\t\r\n ':
            break
        token += bytes([c])
    else:
        return '-'
    end = start + 1 + len(token)
    if raw[end:end + 1] != b'>' or b'@' not in token:
        return '-'
    local, _, domain = token.partition(b'@')
    if len(local) < 3 or len(domain) < 2 or len(token) >= 256:
        return '-'
    return token.hex()


for path in sys.stdin.read().split('\n'):
    if not path:
        continue
    with open(path, 'rb') as f:
        msg = email.message_from_bytes(f.read(), policy=policy.compat32)
    irt = msg.get('In-Reply-To')
    ref = msg.get('References')
    if irt is not None:
        print('irt\t' + last_id(irt))
    elif ref is not None and use_references:
        print('ref\t' + last_id(ref))
    else:
        print('none\t-')
