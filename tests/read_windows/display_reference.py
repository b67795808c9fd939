#!/usr/bin/python3
# What python's email package finds in each message given on the command
# line, in the terms of the read window's display: the text parts a reply
# quotes and the parts shown as placards.  With --any first, a message with
# defects is read as python reads it all the same (not skipped), and every
# file name is given in UTF-8 (not only ASCII ones).  One block per message:
#   M <file> ok|skip <reason>
#   T <charset> <hex> <top>    a text part: the decoded bytes, line ends CR
#                              (charset "mac": in another charset python
#                              reads, given as Mac Roman with "?" for what
#                              it lacks, or for a UTF-8 message that
#                              Shift_JIS holds better, as Shift_JIS)
#                              (top 1: the message itself, whose line ends
#                              at the end the store may keep)
#   P <html> <base64> <hex name or -> <hex bytes> <type>   a placard's part
#   E                          end of the message
# The display walk keeps the line end before a delimiter with an unencoded
# part (it belongs to the delimiter in MIME); the T lines add it likewise.
import codecs
import email
import email.policy
import os
import quopri
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "store"))
from charset_messages import keeps_sjs, to_mac, to_sjis  # noqa: E402 - the program's texts, as the store tests judge them

PLACARD_MAJOR = ("image", "application", "audio", "video")


def cr(data):
    return data.replace(b"\r\n", b"\r").replace(b"\n", b"\r")


def charset_of(part):
    cs = (part.get_content_charset() or "").lower()
    if cs in ("iso-8859-1", "latin1", "latin-1", "iso_8859-1"):
        return "latin"
    if cs == "iso-2022-jp":
        return "jis"
    if cs and cs not in ("us-ascii", "ascii") and not cs.startswith(("euc-jp", "shift_jis", "shift-jis")):
        try:
            codecs.lookup(cs)
            return "mac"  # any other charset: the text is given as the program keeps it
        except LookupError:
            pass
    return "other"


def walk(part, top, out, skip):
    ctype = part.get_content_type()
    major = part.get_content_maintype()
    cte = part.get("Content-Transfer-Encoding", "").strip().lower()
    if part.is_multipart():
        if ctype in ("multipart/appledouble", "multipart/applesingle"):
            skip.append("appledouble")
            return
        if not part.get_boundary():
            skip.append("no boundary")
            return
        for sub in part.get_payload():
            walk(sub, False, out, skip)
        return
    if ctype == "message/rfc822" or major == "message":
        skip.append("message part")
        return
    if cte in ("x-uuencode", "uuencode", "x-uue"):
        skip.append("uuencode")
        return
    payload = part.get_payload(decode=True) or b""
    raw = part.get_payload()
    if not isinstance(raw, str):
        skip.append("odd payload")
        return
    name = part.get_filename()
    if ANY:
        hexname = name.encode("utf-8").hex() if name else "-"
    else:
        hexname = name.encode("latin-1", "replace").hex() if name and name.isascii() else "-"
    b64 = "1" if cte == "base64" else "0"
    if major == "text" or part.get("Content-Type") is None:
        if ctype == "text/enriched":
            return
        if ctype not in ("text/plain", "text/html") and ctype.startswith("text/") is False:
            skip.append("odd text")
            return
        if not top and cte == "quoted-printable":
            # The display cuts the line ends around an encoded body first.
            payload = quopri.decodestring(raw.strip("\r\n").encode("latin-1", "replace"))
        if not top and not payload:
            # Whether the line end before the delimiter is there cannot be
            # told from the payload.
            skip.append("empty text part")
            return
        text = cr(payload)
        if not top and cte not in ("base64", "quoted-printable"):
            text += b"\r"
        disposition = part.get("Content-Disposition", "") or ""
        if ctype == "text/html":
            # A page attached by name is a file like any other.
            page = "0" if name and "inline" not in disposition.lower() else "1"
            out.append("P %s %s %s %s %s" % (page, b64, hexname, cr(payload).hex() or "-", ctype))
            return
        kind = charset_of(part)
        if kind == "mac":
            decoded = text.decode(part.get_content_charset(), "replace")
            # A received UTF-8 message that Shift_JIS holds better is kept so.
            japanese = top and part.get_content_charset() == "utf-8" and keeps_sjs(decoded)
            text = to_sjis(decoded) if japanese else to_mac(decoded)
        out.append("T %s %s %d" % (kind, text.hex() or "-", 1 if top else 0))
        if name and "inline" not in disposition.lower():
            out.append("P 0 %s %s %s %s" % (b64, hexname, text.hex() or "-", ctype))
        return
    if major in PLACARD_MAJOR:
        if raw.strip("\r\n") == "":
            return
        out.append("P 0 %s %s %s %s" % (b64, hexname, payload.hex() or "-", ctype))
        return
    skip.append("unknown type " + ctype)


ANY = sys.argv[1:2] == ["--any"]
for path in sys.argv[2 if ANY else 1:]:
    with open(path, "rb") as f:
        msg = email.message_from_binary_file(f, policy=email.policy.compat32)
    out, skip = [], []
    try:
        walk(msg, True, out, skip)
    except Exception as e:  # noqa: BLE001 - any failure means python cannot judge it
        skip.append("python failed: %s" % type(e).__name__)
    defects = list(msg.defects)
    for p in msg.walk():
        defects += p.defects
    if defects and not ANY:
        skip.append("defects")
    print("M %s %s" % (path, "skip " + skip[0].replace(" ", "_") if skip else "ok"))
    for line in out:
        print(line)
    print("E")
