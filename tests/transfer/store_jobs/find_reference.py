#!/usr/bin/python3
# Which stored messages meet a search request, read straight from a message
# file.  stdin: the file's path, then one line per message "offset head body
# date label"; argv: headers bodies exact lower upper label header-name
# header-value word... (texts in hex, "-" for a condition not set).  Prints
# the indices of the messages found, one per line.  Words and the header text
# fold ASCII case unless exact; header lines are unfolded.
import sys


def fold(b, exact):
    return b if exact else b.lower()


def header_lines(block):
    lines = []
    for line in block.replace(b'\r\n', b'\r').replace(b'\n', b'\r').split(b'\r'):
        if lines and line[:1] in (b' ', b'\t') and lines[-1] != b'':
            lines[-1] += line.lstrip(b' \t')
        else:
            lines.append(line)
    return lines


def unhex(t):
    return None if t == '-' else bytes.fromhex(t)


headers, bodies, exact = (a == '1' for a in sys.argv[1:4])
lower, upper, label = (None if a == '-' else int(a) for a in sys.argv[4:7])
name, value = unhex(sys.argv[7]), unhex(sys.argv[8])
words = [bytes.fromhex(w) for w in sys.argv[9:]]
lines = sys.stdin.read().split('\n')
data = open(lines[0], 'rb').read()
words_count = bool(words) and (headers or bodies)
for i, row in enumerate(l for l in lines[1:] if l):
    off, head, body, date, lab = (int(x) for x in row.split())
    if lower is None and upper is None and label is None and name is None and not words_count:
        continue
    if label is not None and lab != label:
        continue
    if upper is not None and date > upper:
        continue
    if lower is not None and date < lower:
        continue
    if name is not None:
        found = None
        for line in header_lines(data[off:off + head])[1:]:
            if line == b'':
                break
            if line[:len(name)].lower() == name.lower():
                found = line[len(name):]
                break
        if found is None or fold(value, exact) not in fold(found, exact):
            continue
    if words_count:
        start = off if headers else off + head
        end = (off + head if headers else start) + (body if bodies else 0)
        text = fold(data[start:end], exact)
        if not all(fold(w, exact) in text for w in words):
            continue
    print(i)
