"""Writes received parts for the export tests, made by independent tools.

Usage: part_fixtures.py FOLDER

For each case NAME it writes NAME.part (the part as the store keeps it: CR
line ends, the part's header then its encoded body), NAME.info (kind,
encoding, header length, body length, no-header flag, file name) and the
originals the exported files must equal: NAME.data and, for parts with a
resource fork, NAME.rsrc.
"""
import base64, binascii, os, random, struct, subprocess, sys
from email.message import EmailMessage

out = sys.argv[1]
rnd = random.Random(34)
binary = bytes(rnd.randrange(256) for _ in range(3000))
rsrc = bytes(rnd.randrange(256) for _ in range(700))
text = "Line one\rLine two with caf\xe9\rLast line\r".encode("latin-1")


def cr(b):
    return b.replace(b"\r\n", b"\r").replace(b"\n", b"\r")


def write(name, header, body, kind, enc, original, no_header=0, fname="", rsrc_fork=None):
    header = cr(header)
    body = cr(body)
    data = body if no_header else header + body
    with open(os.path.join(out, name + ".part"), "wb") as f:
        f.write(data)
    with open(os.path.join(out, name + ".info"), "w") as f:
        f.write("%d %d %d %d %d %s\n" % (kind, enc, len(header), len(body), no_header, fname))
    with open(os.path.join(out, name + ".data"), "wb") as f:
        f.write(original)
    if rsrc_fork is not None:
        with open(os.path.join(out, name + ".rsrc"), "wb") as f:
            f.write(rsrc_fork)


def split(msg):
    raw = msg.as_bytes()
    cut = raw.index(b"\n\n") + 2
    return raw[:cut], raw[cut:]


def attachment(data, enc, fname, maintype="application", subtype="octet-stream"):
    m = EmailMessage()
    m.set_content(data, maintype=maintype, subtype=subtype, filename=fname, cte=enc)
    return split(m)


# text/plain with its header: the body is written as it stands.
m = EmailMessage()
m["Content-Type"] = "text/plain; charset=iso-8859-1"
m["Content-Transfer-Encoding"] = "8bit"
h, _ = split(m)
write("plain", h, text, 0, 4, text, fname="notes.txt")

# An HTML part is kept as its body alone.
html = b"<html><body><p>Hello</p></body></html>\r"
write("html", b"", html, 1, 3, html, no_header=1)

# application/octet-stream in base64, by python's email.
h, b = attachment(binary, "base64", "blob.bin")
write("base64", h, b, 14, 1, binary, fname="blob.bin")

# Quoted-printable, by binascii in binary mode (line ends encoded too, lines
# folded with soft breaks).
h = b"Content-Type: application/octet-stream; name=\"q.bin\"\nContent-Transfer-Encoding: quoted-printable\n\n"
b = binascii.b2a_qp(text + bytes(range(256)), quotetabs=True, istext=False)
write("qp", h, b, 14, 5, text + bytes(range(256)), fname="q.bin")

# uuencode, by binascii.
lines = [b"begin 644 u.bin\n"]
for i in range(0, len(binary), 45):
    lines.append(binascii.b2a_uu(binary[i:i + 45]))
lines.append(b"`\nend\n")
h = b"Content-Type: application/octet-stream; name=\"u.bin\"\nContent-Transfer-Encoding: x-uuencode\n\n"
write("uu", h, b"".join(lines), 14, 2, binary, fname="u.bin")

# Raw 7bit.
raw = b"plain bytes of an attachment\rsecond line\r"
h = b"Content-Type: application/x-thing; name=\"raw.dat\"\nContent-Transfer-Encoding: 7bit\n\n"
write("raw", h, raw, 16, 3, raw, fname="raw.dat")


# BinHex 4.0 with both forks, by macutils' binhex from a MacBinary II file.
def crc16(data):
    crc = 0
    for byte in data:
        crc ^= byte << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x1021) & 0xFFFF if crc & 0x8000 else (crc << 1) & 0xFFFF
    return crc


def macbinary(name, ftype, creator, data, res):
    hdr = bytearray(128)
    hdr[1] = len(name)
    hdr[2:2 + len(name)] = name
    hdr[65:69] = ftype
    hdr[69:73] = creator
    struct.pack_into(">II", hdr, 83, len(data), len(res))
    hdr[122] = 129
    hdr[123] = 129
    struct.pack_into(">H", hdr, 124, crc16(bytes(hdr[:124])))
    pad = lambda b: b + b"\0" * ((128 - len(b) % 128) % 128)
    return bytes(hdr) + pad(data) + pad(res)


mb = os.path.join(out, "hqx.bin")
with open(mb, "wb") as f:
    f.write(macbinary(b"Report.sit", b"SIT!", b"SIT!", binary, rsrc))
hqx = subprocess.run(["binhex", mb], capture_output=True, check=True).stdout
os.remove(mb)
h = b"Content-Type: application/mac-binhex40; name=\"Report.sit\"\n\n"
write("binhex", h, hqx, 15, 0, binary, fname="Report.sit", rsrc_fork=rsrc)


# AppleDouble (multipart/appledouble): a header part with the name, the Finder
# information and the resource fork, then the data fork.
def appledouble(name, ftype, creator, res):
    entries = [(3, name), (9, ftype + creator + b"\0" * 24), (2, res)]
    at = 26 + 12 * len(entries)
    head = struct.pack(">II16sH", 0x00051607, 0x00020000, b"", len(entries))
    descs, body = b"", b""
    for eid, payload in entries:
        descs += struct.pack(">III", eid, at + len(body), len(payload))
        body += payload
    return head + descs + body


def b64lines(data):
    return base64.encodebytes(data)


def appledouble_part(name, ad, data):
    inner = b"=_inner_boundary"
    parts = [b"--" + inner + b"\nContent-Type: application/applefile; name=\"" + name + b"\"\n"
             b"Content-Transfer-Encoding: base64\n\n" + b64lines(ad)]
    if data is not None:
        parts.append(b"--" + inner + b"\nContent-Type: application/octet-stream; name=\"" + name + b"\"\n"
                     b"Content-Transfer-Encoding: base64\n\n" + b64lines(data))
    header = (b"--outer\nContent-Type: multipart/appledouble; boundary=\"" + inner + b"\"\n"
              b"Content-Disposition: attachment; filename=\"" + name + b"\"\n\n")
    body = b"".join(parts) + b"--" + inner + b"--\n"
    return header, body


ad = appledouble(b"Picture.pict", b"PICT", b"ttxt", rsrc)
h, b = appledouble_part(b"Picture.pict", ad, binary)
write("appledouble", h, b, 6, 0, binary, fname="Picture.pict", rsrc_fork=rsrc)
h, b = appledouble_part(b"Only Header", ad, None)
write("appledouble_rsrc", h, b, 6, 0, b"", fname="Only Header", rsrc_fork=rsrc)

# Bodies that give nothing: empty, and base64 that decodes to no byte.
write("empty", b"Content-Type: application/octet-stream; name=\"e.bin\"\n\n", b"", 14, 1, b"", fname="e.bin")
write("nothing", b"Content-Type: application/octet-stream; name=\"n.bin\"\n\n", b"====\n", 14, 1, b"",
      fname="n.bin")
