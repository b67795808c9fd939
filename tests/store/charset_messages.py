#!/usr/bin/python3
# Messages in UTF-8 and the other charsets of today's mail, made with
# python3's email package, and what the store must keep of each: python's own
# decoding of the subject, the sender's name and the body, encoded as the
# program keeps text (cp932 in a Japanese set-up, mac_roman with the Latin-1
# table's letters otherwise) with
# one replacement per character those cannot hold.  In the English set-up a
# UTF-8 message whose body and header words have more characters that only
# cp932 holds than characters that only mac_roman holds is kept in cp932 too.
#
# One line per message, tab-separated hex: the message, then subject, name
# and body for the Japanese set-up, then the same three for the English one.
import base64
import email
import email.charset
import email.header
import email.policy
import sys
from email.mime.text import MIMEText

GETA = b'\x81\xac'


def jis_pair_to_sjis(j1, j2):
    s1 = ((j1 + 1) >> 1) + 0x70
    if s1 > 0x9F:
        s1 += 0x40
    if j1 & 1:
        s2 = j2 + 0x1F
        if s2 >= 0x7F:
            s2 += 1
    else:
        s2 = j2 + 0x7E
    return bytes([s1, s2])


# Characters the program keeps at codes of their own, so that each comes
# back as itself: the Windows forms of the cells that python's iso2022_jp
# reads otherwise (cp932 would fold them into those cells), the em dash
# (beside the horizontal bar), and, at the end of the user-defined area, the
# signs Roman text no longer holds.  A yen sign and an overline are kept as
# their full-width forms, never as the backslash and tilde bytes.
OWN_CODES = {
    '\uff5e': b'\xf9\xf7', '\u2225': b'\xf9\xf8', '\uff0d': b'\xf9\xf9', '\uffe0': b'\xf9\xfa',
    '\uffe1': b'\xf9\xfb', '\u2014': b'\xf9\xfc', '\uffe2': b'\xee\xf9',
    '\u00a5': b'\x81\x8f', '\u203e': b'\x81\x50',
}
for _k, _ch in enumerate('\u2264\u2265\u2248\u220f\u25ca\u2044\ufb01\ufb02'
                         '\u0131\u02d8\u02d9\u02da\u02dd\u02db\u02c7\uf8ff'):
    OWN_CODES[_ch] = bytes([0xf9, 0xe7 + _k])
# Private-use characters whose user-defined codes those took.
TAKEN = {chr(0xe000 + 188 * 9 + (0xe7 - 0x40) - 1 + k) for k in range(22)}


def to_sjis(text):
    out = b''
    for ch in text:
        if ch in OWN_CODES:
            out += OWN_CODES[ch]
            continue
        if ch in TAKEN:
            out += GETA
            continue
        try:
            out += ch.encode('cp932')
            continue
        except UnicodeEncodeError:
            pass
        # What the same character sent in ISO-2022-JP gives (mail's JIS
        # mapping: wave dash, minus sign, yen sign, ...).
        try:
            jis = ch.encode('iso2022_jp')
        except UnicodeEncodeError:
            out += GETA
            continue
        if jis.startswith(b'\x1b$B') and len(jis) >= 5:
            out += jis_pair_to_sjis(jis[3], jis[4])
        elif jis.startswith(b'\x1b(J') and len(jis) >= 4:
            out += jis[3:4]
        else:
            out += GETA
    return out


def roman_bytes():
    """The program's Roman text: mac_roman, except where the Latin-1 table
    (resources/latin1_tables.rsrc.txt) pairs a byte with a Latin-1 or
    Windows-1252 character that mac_roman lacks: there the byte is that
    character."""
    import os
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'resources', 'latin1_tables.rsrc.txt')
    text = open(path, encoding='utf-8').read()
    block = text[text.index('"Mac Roman to ISO-8859-1"'):]
    table = [int(h, 16) for line in block.split('\n') if line.strip().startswith('hex')
             for h in line.split('#')[0].split()[1:]]
    chars = {}
    for b in range(256):
        mac = bytes([b]).decode('mac_roman')
        try:
            partner = bytes([table[b]]).decode('cp1252')
        except UnicodeDecodeError:
            partner = mac  # paired with a control code: the Mac Roman sign stays
        chars[partner] = bytes([b])
    chars['\u0394'] = b'\xc6'  # iconv's reading of 0xC6 (Apple's is U+2206)
    chars['\u2206'] = b'\xc6'
    return chars


ROMAN = roman_bytes()


def to_mac(text):
    return b''.join(ROMAN.get(ch, b'?') for ch in text)


def words(raw_bytes, charset, split=None):
    """Encoded words of raw bytes, cut at `split` (may fall inside a character)."""
    pieces = [raw_bytes] if split is None else [raw_bytes[:split], raw_bytes[split:]]
    return ' '.join('=?%s?B?%s?=' % (charset, base64.b64encode(p).decode()) for p in pieces)


CASES = [
    # (charset, subject, name, body)
    ('utf-8', '日本語の件名です', '山田太郎', '本文です。\nよろしくお願いします。\n〜ｶﾀｶﾅ①Ⅱ\n'),
    ('utf-8', 'Café crème brûlée', 'Zoë Ærøskøbing', 'Voilà: naïve façade, “quotes” – dash…\n'),
    ('utf-8', 'Привет, мир', 'Иван Петров', 'Съешь же ещё этих мягких французских булок.\n'),
    ('utf-8', 'Γειά σου Κόσμε', 'Νίκος Δ', 'Ξεσκεπάζω την ψυχοφθόρα βδελυγμία.\n'),
    ('utf-8', '你好，世界', '张伟', '我能吞下玻璃而不伤身体。\n'),
    ('utf-8', '안녕하세요 세계', '김철수', '나는 유리를 먹을 수 있어요.\n'),
    ('utf-8', 'Party 🎉 time 😀', 'Emoji 👍 Fan', 'Cake 🍰 and ✓ check\n'),
    ('utf-8', 'ⅰⅱ 髙﨑 ∵ ￢ 纊', '髙橋', 'IBM: ⅰⅱⅲ 纊褜鍈 ∵￢\n'),
    ('windows-1252', 'Smart “quotes” – €5 …', 'François Müller', 'Price: €10 — “ok” ‰ Œuvre\n'),
    ('iso-8859-15', 'Œuvre à €3', 'Šárka Žák', 'Le cœur: € Š š Ž ž Œ œ Ÿ\n'),
    ('gb2312', '中文邮件主题', '李娜', '这是一封中文邮件。\n谢谢！\n'),
    ('big5', '繁體中文主旨', '陳大文', '這是一封繁體中文郵件。\n'),
    ('euc-kr', '한국어 제목', '이영희', '한국어 본문입니다.\n'),
    ('koi8-r', 'Русская тема', 'Ольга', 'Текст письма по-русски.\n'),
]


def build(charset, subject, name, body, subject_words=None, name_words=None, body_bytes=None, cte=None):
    cs = email.charset.Charset(charset)
    if cte == '8bit':
        cs.body_encoding = None
    elif cte == 'qp':
        cs.body_encoding = email.charset.QP
    elif cte == 'base64':
        cs.body_encoding = email.charset.BASE64
    msg = MIMEText(body, 'plain', cs)
    msg['Subject'] = subject_words or email.header.Header(subject, charset)
    if name_words is None:
        name_words = email.header.Header(name, charset).encode()
    msg['From'] = name_words + ' <sender@example.com>'
    msg['Date'] = 'Wed, 3 Jul 2024 12:00:00 +0900'
    raw = msg.as_bytes(policy=email.policy.compat32.clone(linesep='\n'))
    if body_bytes is not None:
        # Bytes no codec would write (invalid UTF-8), set as they stand.
        head = raw[:raw.index(b'\n\n')].replace(b'base64', b'8bit')
        raw = head + b'\n\n' + body_bytes
    return raw


def decode(value):
    """python's reading of a header value: adjacent words of one charset joined, then decoded."""
    return ''.join(b.decode(cs or 'ascii', errors='replace') if isinstance(b, bytes) else b
                   for b, cs in email.header.decode_header(value))


def expected(raw):
    parsed = email.message_from_bytes(raw, policy=email.policy.compat32)
    subject = decode(parsed['Subject'])
    from_raw = parsed['From']
    name_raw = from_raw[:from_raw.rindex('<')].strip()
    name = decode(name_raw)
    payload = parsed.get_payload(decode=True)
    body = payload.decode(parsed.get_content_charset(), errors='replace')
    body = body.replace('\r\n', '\n').rstrip('\n')
    return subject, name, body


def keeps_sjs(text):
    """Whether the English set-up keeps this UTF-8 text in cp932: more of its
    characters only cp932 holds than only mac_roman holds."""
    def sjs(ch):
        return ch == '\u3013' or to_sjis(ch) != GETA

    def mac(ch):
        return to_mac(ch) != b'?'

    wide = [ch for ch in text if ord(ch) >= 0x80]
    return sum(sjs(ch) and not mac(ch) for ch in wide) > sum(mac(ch) and not sjs(ch) for ch in wide)


def english_keeps_sjs(raw):
    # The UTF-8 words of the header count with the body.
    parsed = email.message_from_bytes(raw, policy=email.policy.compat32)
    if parsed.get_content_charset() != 'utf-8':
        return False
    subject, name, body = expected(raw)
    return keeps_sjs(subject + name + parsed.get_payload(decode=True).decode('utf-8', errors='replace'))


def row(raw):
    subject, name, body = expected(raw)
    cols = [raw]
    for convert in (to_sjis, to_sjis if english_keeps_sjs(raw) else to_mac):
        cols += [convert(subject), convert(name), convert(body).replace(b'\n', b'\r')]
    return '\t'.join(c.hex() for c in cols)


def main():
    rows = []
    for charset, subject, name, body in CASES:
        for cte in ((None, '8bit', 'qp') if charset == 'utf-8' else (None,)):
            rows.append(row(build(charset, subject, name, body, cte=cte)))
    # One character split across two words of the subject.
    jp = '分割された文字'.encode('utf-8')
    rows.append(row(build('utf-8', '', '', 'x\n', subject_words=words(jp, 'UTF-8', split=4),
                          name_words=words('名前'.encode(), 'utf-8', split=2))))
    # Invalid UTF-8: stray continuation bytes, a cut sequence, a surrogate,
    # an overlong form, bytes that never occur.
    bad = b'ok \x80 \xe3\x81 x \xed\xa0\x80 \xc0\xaf \xf0\x9f\x98 \xff end'
    rows.append(row(build('utf-8', '', '', 'x', subject_words=words(bad, 'utf-8'),
                          name_words=words(b'N\xe3\x81\x82\xfe', 'UTF-8'), body_bytes=bad + b'\n\xe6\x97\xa5\n')))
    print('\n'.join(rows))


if __name__ == '__main__':
    sys.exit(main())
