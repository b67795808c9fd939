#!/usr/bin/python3
"""Writes the twenty messages of the end-to-end run, one file each
(NN.eml, LF line ends) in OUT_DIR.

Usage: make_mail.py OUT_DIR [--list]

With --list ten more (21 to 30) come from the list address
walkers@lists.example.org, in English, one of them in ISO-8859-1.

The Japanese messages are ISO-2022-JP made by nkf from the UTF-8 texts of
python3's CJK codec tests; their names and subjects are encoded words made
by nkf -M (the long subject so comes in several folded words).  The picture
is a JPEG drawn by PIL, the face an X-Face made by compface.  Message 13
is in UTF-8, its body 8-bit.  Each message
has a Message-ID <NN.e2e@example.org> and a Date a minute after the last.
"""
import base64
import email.header
import email.utils
import os
import subprocess
import sys
import sysconfig

CJK = os.path.join(sysconfig.get_paths()["stdlib"], "test", "cjkencodings")


def nkf(args, text):
    return subprocess.run(["nkf"] + args, input=text.encode("utf-8"), check=True,
                          stdout=subprocess.PIPE).stdout.decode("ascii")


def jis_words(text):
    """An ISO-2022-JP header value in B encoded words, folded by nkf."""
    return nkf(["-W", "-j", "-M"], text).rstrip("\n")


def jis_body(text):
    return nkf(["-W", "-j"], text)


def cjk_lines(name):
    with open(os.path.join(CJK, name), encoding="utf-8") as f:
        return [line.rstrip("\n") for line in f if line.strip()]


def jpeg():
    from io import BytesIO
    from PIL import Image
    img = Image.new("RGB", (160, 100))
    px = img.load()
    for y in range(100):
        for x in range(160):
            sun = (x - 80) ** 2 + (y - 55) ** 2 < 400
            px[x, y] = (255, 200, 60) if sun else ((240 - y, 120 + y // 2, 60 + y) if y < 60 else (20, 60, 90 + y))
    out = BytesIO()
    img.save(out, "JPEG", quality=90)
    return out.getvalue()


def xface():
    """A smiling face as compface encodes it, folded as a header value."""
    rows = []
    for y in range(48):
        words = []
        for w in range(3):
            v = 0
            for b in range(16):
                x = w * 16 + b
                dx, dy = x - 24, y - 24
                d = dx * dx + dy * dy
                on = (400 <= d < 484 or (dx + 8) ** 2 + (dy + 6) ** 2 < 10 or (dx - 8) ** 2 + (dy + 6) ** 2 < 10 or
                      (4 < dy < 12 and 100 <= d < 160))
                v = v << 1 | int(on)
            words.append("0x%04X," % v)
        rows.append("".join(words))
    enc = subprocess.run(["compface"], input="\n".join(rows).encode() + b"\n", check=True,
                         stdout=subprocess.PIPE).stdout.decode("ascii")
    flat = "".join(c for c in enc if c > " ")
    return "\n ".join(flat[i:i + 70] for i in range(0, len(flat), 70))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    messages = []
    when = 1765800000  # 15 Dec 2025

    def add(headers, body, sender="Alice Walker <alice@example.org>", mime=None, in_reply=None):
        n = len(messages) + 1
        h = ["From: " + sender, "To: Reader <reader@example.org>", "Subject: " + headers,
             "Date: " + email.utils.formatdate(when + 60 * n, localtime=False),
             "Message-ID: <%02d.e2e@example.org>" % n]
        if in_reply:
            h.append("In-Reply-To: <%02d.e2e@example.org>" % in_reply)
            h.append("References: " + " ".join("<%02d.e2e@example.org>" % r for r in in_reply_chain(in_reply)))
        h += mime or ["MIME-Version: 1.0", "Content-Type: text/plain; charset=us-ascii"]
        messages.append("\n".join(h) + "\n\n" + body)

    parents = {}

    def in_reply_chain(n):
        chain = [n]
        while chain[0] in parents:
            chain.insert(0, parents[chain[0]])
        return chain

    add("Meeting on Thursday", "Hi,\n\nThe meeting moves to Thursday at ten.\n\nAlice\n")
    add("=?ISO-8859-1?Q?Caf=E9_cr=E8me_br=FBl=E9e?=",
        "Ch=E8re Marie,\n\nLe caf=E9 est pr=EAt =E0 la cr=E8me br=FBl=E9e.\n\n=C0 bient=F4t,\nFran=E7ois\n",
        sender="=?ISO-8859-1?Q?Fran=E7ois_L=E9ger?= <francois@example.fr>",
        mime=["MIME-Version: 1.0", "Content-Type: text/plain; charset=ISO-8859-1",
              "Content-Transfer-Encoding: quoted-printable"])
    jis = ["MIME-Version: 1.0", "Content-Type: text/plain; charset=ISO-2022-JP", "Content-Transfer-Encoding: 7bit"]
    lines = cjk_lines("iso2022_jp-utf8.txt")
    add(jis_words("Python の開発について"), jis_body("\n".join(lines[0:3]) + "\n"),
        sender=jis_words("山田 太郎") + " <taro@example.jp>", mime=jis)
    add(jis_words("Python の言語設計は「シンプル」で「習得が容易」という目標に重点が置かれています"),
        jis_body("\n".join(cjk_lines("euc_jp-utf8.txt")[3:5]) + "\n"),
        sender=jis_words("佐藤 花子") + " <hanako@example.jp>", mime=jis)
    add(jis_words("モンティ パイソン"), jis_body("\n".join(cjk_lines("shift_jis-utf8.txt")[1:3]) + "\n"),
        sender=jis_words("鈴木 一郎") + " <ichiro@example.jp>", mime=jis)
    picture = base64.encodebytes(jpeg()).decode("ascii")
    add("Photo of the sunset", "--sea\nContent-Type: text/plain; charset=us-ascii\n\nThe sunset from Saturday.\n\n"
        "--sea\nContent-Type: image/jpeg; name=\"sunset.jpg\"\nContent-Disposition: inline; filename=\"sunset.jpg\"\n"
        "Content-Transfer-Encoding: base64\n\n" + picture + "--sea--\n",
        mime=["MIME-Version: 1.0", "Content-Type: multipart/mixed; boundary=\"sea\""])
    add("A face to the name", "This message carries my face.\n\nBob\n", sender="Bob Stone <bob@example.net>",
        mime=["MIME-Version: 1.0", "Content-Type: text/plain; charset=us-ascii", "X-Face: " + xface()])
    add("Newsletter: winter issue", "--alt\nContent-Type: text/plain; charset=us-ascii\n\nWinter issue: skating, "
        "soup and snow.\n\n--alt\nContent-Type: text/html; charset=us-ascii\n\n<html><body><h1>Winter issue</h1>"
        "<p>Skating, <b>soup</b> and snow.</p></body></html>\n--alt--\n", sender="News <news@example.com>",
        mime=["MIME-Version: 1.0", "Content-Type: multipart/alternative; boundary=\"alt\""])
    first = len(messages) + 1
    add("Plans for the weekend", "Shall we walk up the hill on Saturday?\n\nAlice\n")
    for i, (who, text) in enumerate([("Bob Stone <bob@example.net>", "Yes, if it does not rain.\n"),
                                     ("Alice Walker <alice@example.org>", "The forecast says sun.\n"),
                                     ("Carol Reed <carol@example.net>", "Count me in, I will bring tea.\n")]):
        parents[first + i + 1] = first + i
        add("Re: Plans for the weekend", text + "\n> earlier words\n", sender=who, in_reply=first + i)
    # Mail as most of it is sent today: UTF-8, its subject and name in B
    # words, its body 8-bit.
    utf8 = cjk_lines("iso2022_jp-utf8.txt")
    add(email.header.Header("UTF-8 のお知らせ：会議の議事録", "utf-8").encode(),
        "\n".join(utf8[3:5]) + "\n\n高橋\n",
        sender=email.header.Header("高橋 美咲", "utf-8").encode() + " <misaki@example.jp>",
        mime=["MIME-Version: 1.0", "Content-Type: text/plain; charset=UTF-8", "Content-Transfer-Encoding: 8bit"])
    while len(messages) < 20:
        n = len(messages) + 1
        add("Note number %d" % n, "Short note %d.\nSecond line of note %d.\n" % (n, n),
            sender="Dave Hill <dave%d@example.com>" % n)
    if "--list" in sys.argv[2:]:
        for n in range(21, 31):
            latin = n == 24
            body = ("Walk %d starts at the caf=E9 by the bridge.\n" if latin else
                    "Walk %d starts at the stone bridge.\nBring boots and water.\n") % n
            add("[walkers] Route for walk %d" % n, body, sender="Hill Walkers <walkers@lists.example.org>",
                mime=["MIME-Version: 1.0", "Content-Type: text/plain; charset=ISO-8859-1",
                      "Content-Transfer-Encoding: quoted-printable"] if latin else None)
    for i, m in enumerate(messages):
        with open(os.path.join(out, "%02d.eml" % (i + 1)), "w", encoding="utf-8") as f:
            f.write(m)


if __name__ == "__main__":
    main()
