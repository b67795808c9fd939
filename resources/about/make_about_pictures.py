#!/usr/bin/env python3
"""Writes ../about_window.rsrc.txt: the About window's title card ('PICT'
128, 500 x 210) and its scrolling credits ('CrdX' 128), both as picture data
(version 2) drawn with rectangles, rounded rectangles, lines and text.  Run
it again after a change."""

import os
import struct

WIDTH, HEIGHT = 500, 210
CREDITS_WIDTH = 220
LINE = 13

# The credits and the card's two lines in each set-up's language, with the
# language base of its resource ids, the font of its text (the application
# font of its script) and the encoding its text is kept in.
LANGUAGES = [
    (0, 1, 'mac_roman', ("A desktop mail client", "for Linux"), [
        (True, "Tovano"),
        (False, "A desktop mail client for Linux"),
        (False, ""),
        (True, "Drawn with"),
        (False, "SDL2, pixman, FreeType,"),
        (False, "Fontconfig and cairo"),
        (True, "Pictures read with"),
        (False, "libpng, libjpeg and giflib"),
        (True, "Secure connections"),
        (False, "OpenSSL"),
        (True, "Face pictures"),
        (False, "compface"),
        (True, "Tested with"),
        (False, "GoogleTest and Python"),
        (False, ""),
        (True, "Fonts"),
        (False, "DejaVu fonts, IPA fonts"),
        (False, ""),
        (False, "Thank you for reading mail"),
        (False, "with Tovano."),
    ]),
    (1000, 16384, 'shift_jis', ("Linux 用デスクトップ", "メールクライアント"), [
        (True, "Tovano"),
        (False, "Linux 用デスクトップメールクライアント"),
        (False, ""),
        (True, "描画"),
        (False, "SDL2、pixman、FreeType、"),
        (False, "Fontconfig、cairo"),
        (True, "画像の読み込み"),
        (False, "libpng、libjpeg、giflib"),
        (True, "安全な接続"),
        (False, "OpenSSL"),
        (True, "顔画像"),
        (False, "compface"),
        (True, "テスト"),
        (False, "GoogleTest、Python"),
        (False, ""),
        (True, "フォント"),
        (False, "DejaVu フォント、IPA フォント"),
        (False, ""),
        (False, "Tovano でメールを読んでいただき"),
        (False, "ありがとうございます。"),
    ]),
    (2000, 1, 'mac_roman', ("Ein E-Mail-Programm", "für Linux"), [
        (True, "Tovano"),
        (False, "Ein E-Mail-Programm für Linux"),
        (False, ""),
        (True, "Gezeichnet mit"),
        (False, "SDL2, pixman, FreeType,"),
        (False, "Fontconfig und cairo"),
        (True, "Bilder gelesen mit"),
        (False, "libpng, libjpeg und giflib"),
        (True, "Sichere Verbindungen"),
        (False, "OpenSSL"),
        (True, "Gesichtsbilder"),
        (False, "compface"),
        (True, "Getestet mit"),
        (False, "GoogleTest und Python"),
        (False, ""),
        (True, "Schriften"),
        (False, "DejaVu- und IPA-Schriften"),
        (False, ""),
        (False, "Danke, dass Sie Ihre Mail"),
        (False, "mit Tovano lesen."),
    ]),
]


class Pict:
    def __init__(self, top, left, bottom, right):
        self.frame = (top, left, bottom, right)
        self.ops = bytearray()
        self.op(0x0011, struct.pack('>H', 0x02FF))
        self.op(0x0C00, struct.pack('>hhII4hI', -2, 0, 0x00480000, 0x00480000, top, left, bottom, right, 0))

    def op(self, code, data=b''):
        self.ops += struct.pack('>H', code) + data
        if len(self.ops) % 2:
            self.ops += b'\0'

    def colour(self, rgb):
        r, g, b = ((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF)
        self.op(0x001A, struct.pack('>3H', r * 257, g * 257, b * 257))

    def rect(self, top, left, bottom, right, rgb):
        self.colour(rgb)
        self.op(0x0031, struct.pack('>4h', top, left, bottom, right))

    def rrect(self, top, left, bottom, right, radius, rgb, verb=1):
        self.colour(rgb)
        self.op(0x000B, struct.pack('>2h', radius, radius))
        self.op(0x0040 + verb, struct.pack('>4h', top, left, bottom, right))

    def line(self, v1, h1, v2, h2, rgb, width):
        self.colour(rgb)
        self.op(0x0007, struct.pack('>2h', width, width))
        self.op(0x0020, struct.pack('>4h', v1, h1, v2, h2))

    def text(self, v, h, words, size, bold, rgb, font=1, encoding='mac_roman'):
        self.colour(rgb)
        self.op(0x0003, struct.pack('>h', font))
        self.op(0x000D, struct.pack('>h', size))
        self.op(0x0004, struct.pack('>B', 1 if bold else 0))
        raw = words.encode(encoding)
        self.op(0x0028, struct.pack('>2hB', v, h, len(raw)) + raw)

    def data(self):
        body = self.ops + struct.pack('>H', 0x00FF)
        head = struct.pack('>H4h', (10 + len(body)) & 0xFFFF, *self.frame)
        return head + body


def mix(a, b, t):
    out = 0
    for shift in (16, 8, 0):
        x, y = (a >> shift) & 0xFF, (b >> shift) & 0xFF
        out |= int(round(x + (y - x) * t)) << shift
    return out


def card(font, encoding, lines):
    p = Pict(0, 0, HEIGHT, WIDTH)
    top, bottom = 0xDCE8FA, 0xFFFFFF
    for v in range(0, HEIGHT, 3):
        p.rect(v, 0, min(v + 3, HEIGHT), WIDTH, mix(top, bottom, v / HEIGHT))
    # The envelope: a blue body, its flap drawn in white, a stamp.
    p.rrect(44, 36, 134, 172, 14, 0x2A62C9)
    p.line(50, 44, 92, 104, 0xFFFFFF, 4)
    p.line(92, 104, 50, 164, 0xFFFFFF, 4)
    p.line(126, 44, 100, 80, 0x9DB9EA, 2)
    p.line(126, 164, 100, 128, 0x9DB9EA, 2)
    p.rrect(34, 140, 62, 166, 4, 0xF29B38)
    p.rrect(38, 144, 58, 162, 3, 0xFFFFFF, verb=0)
    p.text(166, 36, lines[0], 10, False, 0x4A5670, font, encoding)
    p.text(180, 36, lines[1], 10, False, 0x4A5670, font, encoding)
    # The name above the version line, which the program draws at (230, 62).
    p.text(46, 228, "Tovano", 30, True, 0x1B2A4A)
    # The frame the credits scroll in (70 to 146 down, 264 to 484 across).
    p.rrect(66, 258, 150, 490, 10, 0xF7FAFF)
    p.rrect(66, 258, 150, 490, 10, 0xB4C6E4, verb=0)
    p.line(196, 228, 196, 484, 0xC9D6EE, 1)
    return p.data()


def credits(font, encoding, lines):
    height = LINE * len(lines) + 4
    p = Pict(0, 0, height, CREDITS_WIDTH)
    for i, (bold, words) in enumerate(lines):
        if words:
            p.text(LINE * (i + 1), 10, words, 10, bold, 0x1B2A4A if bold else 0x3A4660, font, encoding)
    return p.data()


def hexlines(data):
    return '\n'.join('    hex ' + data[i:i + 32].hex(' ').upper() for i in range(0, len(data), 32))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, '..', 'about_window.rsrc.txt')
    with open(out, 'w') as f:
        f.write("# The About window's pictures, written by about/make_about_pictures.py\n"
                "# (change that script, not this file): 'PICT' 128 the title card,\n"
                "# 'CrdX' 128 the credits that scroll over it (Japanese at + 1000,\n"
                "# German at + 2000).  Also its two mouse icons:\n"
                "# 503 (a letter) and 504 (a pen), the latter shown when Command, Option\n"
                "# and Control were held as the window opened.\n\n")
        for base, font, encoding, card_lines, credit_lines in LANGUAGES:
            f.write("resource 'PICT' %d \"About card\" purgeable {\n%s\n}\n\n"
                    % (128 + base, hexlines(card(font, encoding, card_lines))))
            f.write("resource 'CrdX' %d \"About credits\" purgeable {\n%s\n}\n\n"
                    % (128 + base, hexlines(credits(font, encoding, credit_lines))))
        for ident, name, png in ((503, "About letter", "compose"), (504, "About pen", "signature")):
            f.write("resource 'icns' %d \"%s\" purgeable { png \"menu_icons/%s16.png\"  "
                    "png \"menu_icons/%s32.png\" }\n" % (ident, name, png, png))
            # The classic icons, for plotting without icon suites.
            for kind in ('ICN#', 'icl8'):
                f.write("resource '%s' %d { png \"menu_icons/%s32.png\" }\n" % (kind, ident, png))


if __name__ == '__main__':
    main()
