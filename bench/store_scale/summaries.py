# The summary fields of every message of a message file, as the table of
# contents keeps them, printed one message a line as bench/ours_cli's
# "rebuild" prints them: offset, header length, body length, subject,
# Message-ID (no brackets), sender's name and address.  Only the headers are
# parsed; the date is parsed too (the table keeps it) but not printed, since
# the table keeps it in local time.
import re
import sys
from email.parser import BytesHeaderParser
from email.utils import parseaddr, parsedate_tz

data = open(sys.argv[1], 'rb').read()
starts = [0] + [m.start() + 1 for m in re.finditer(rb'\rFrom ', data)]
starts.append(len(data))
parser = BytesHeaderParser()
out = []
for start, end in zip(starts, starts[1:]):
    blank = data.find(b'\r\r', start, end)
    head = (blank + 2 if blank >= 0 else end) - start
    first = data.find(b'\r', start, end) + 1
    msg = parser.parsebytes(data[first:start + head])
    parsedate_tz(msg.get('date', ''))
    name, address = parseaddr(msg.get('from', ''))
    msgid = msg.get('message-id', '').strip().strip('<>').replace(' ', '')
    out.append('%d\t%d\t%d\t%s\t%s\t%s\t%s\n' % (start, head, end - start - head, msg.get('subject', ''), msgid,
                                                 name, address))
sys.stdout.buffer.write(''.join(out).encode('latin-1', 'surrogateescape'))
