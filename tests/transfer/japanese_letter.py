"""A letter as a Japanese mailer sends it, on standard output: header words
and body in ISO-2022-JP, a Received line (so the store takes it for received
mail), From, To, Subject, Message-ID and Date.

Arguments: subject, the sender's name, the sender's address, the recipient,
the Message-ID, the body (UTF-8, LF line ends), and optionally the charset
of the words and body in place of ISO-2022-JP (iso-8859-1: a Western
letter)."""
import sys
from email.header import Header
from email.mime.text import MIMEText

subject, name, address, to, message_id, body = sys.argv[1:7]
charset = sys.argv[7] if len(sys.argv) > 7 else 'iso-2022-jp'
m = MIMEText(body, 'plain', charset)
m['Received'] = 'from mx.example.jp by mail.example.org; Mon, 14 Dec 2026 09:00:01 +0900'
m['From'] = Header(name, charset).encode() + ' <' + address + '>'
m['To'] = to
m['Subject'] = Header(subject, charset)
m['Message-ID'] = message_id
m['Date'] = 'Mon, 14 Dec 2026 09:00:00 +0900'
sys.stdout.write(m.as_string())
