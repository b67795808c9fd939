#!/usr/bin/env python3
"""Draws the small icons of the program's menus and writes them as PNG files
(16 and 32 pixels) beside this script, and the label colour icons ('cicn' 401
to 407) as resource text.  Run it again after changing a drawing; the PNGs and
menu_icons.rsrc.txt are kept in the tree.  Needs only the standard library."""
import math, os, struct, zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SS = 4  # supersampling per pixel


class Canvas:
    def __init__(self, size):
        self.size = size
        self.scale = size / 16.0
        n = size * SS
        self.n = n
        self.cov = [[None] * n for _ in range(n)]  # (r, g, b, a) per subsample

    def _paint(self, inside, colour, alpha=1.0):
        n, s = self.n, self.scale * SS
        for y in range(n):
            fy = (y + 0.5) / s
            row = self.cov[y]
            for x in range(n):
                if inside((x + 0.5) / s, fy):
                    row[x] = (colour[0], colour[1], colour[2], alpha)

    def rect(self, l, t, r, b, colour):
        self._paint(lambda x, y: l <= x < r and t <= y < b, colour)

    def frame(self, l, t, r, b, colour, w=1.0):
        self._paint(lambda x, y: l <= x < r and t <= y < b and not (l + w <= x < r - w and t + w <= y < b - w), colour)

    def circle(self, cx, cy, rad, colour):
        self._paint(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= rad * rad, colour)

    def ring(self, cx, cy, rad, w, colour):
        self._paint(lambda x, y: (rad - w) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= rad * rad, colour)

    def poly(self, pts, colour):
        def inside(x, y):
            c = False
            j = len(pts) - 1
            for i in range(len(pts)):
                xi, yi = pts[i]
                xj, yj = pts[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    c = not c
                j = i
            return c
        self._paint(inside, colour)

    def line(self, x0, y0, x1, y1, w, colour):
        dx, dy = x1 - x0, y1 - y0
        ll = dx * dx + dy * dy or 1e-9
        def inside(x, y):
            t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / ll))
            px, py = x0 + t * dx - x, y0 + t * dy - y
            return px * px + py * py <= (w / 2) ** 2
        self._paint(inside, colour)

    def pixels(self):
        out = []
        for y in range(self.size):
            row = []
            for x in range(self.size):
                r = g = b = a = 0.0
                for sy in range(SS):
                    for sx in range(SS):
                        c = self.cov[y * SS + sy][x * SS + sx]
                        if c:
                            r += c[0] * c[3]; g += c[1] * c[3]; b += c[2] * c[3]; a += c[3]
                k = SS * SS
                if a == 0:
                    row.append((0, 0, 0, 0))
                else:
                    row.append((round(r / a), round(g / a), round(b / a), round(255 * a / k)))
            out.append(row)
        return out


def write_png(path, px):
    h, w = len(px), len(px[0])
    raw = b''.join(b'\0' + bytes(v for p in row for v in p) for row in px)
    def chunk(tag, data):
        return struct.pack('>I', len(data)) + tag + data + struct.pack('>I', zlib.crc32(tag + data) & 0xFFFFFFFF)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
    data += chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    open(path, 'wb').write(data)


INK = (60, 64, 72)
PAPER = (252, 252, 250)
BLUE = (40, 110, 220)
TRAY = (120, 150, 190)
FOLDER = (110, 160, 220)
FOLDER_TAB = (80, 130, 200)
RED = (210, 60, 50)
GREEN = (60, 160, 80)
ORANGE = (230, 140, 40)
GREY = (150, 150, 150)


def page(c, l=3, t=1.5, r=13, b=14.5):
    c.rect(l, t, r, b, PAPER)
    c.frame(l, t, r, b, INK, 0.9)


def lines(c, l, t, r, n, step=2.2, colour=GREY):
    for i in range(n):
        c.line(l, t + i * step, r, t + i * step, 0.8, colour)


def tray(c, colour=TRAY):
    c.poly([(1, 8), (4, 3), (12, 3), (15, 8), (15, 14), (1, 14)], colour)
    c.poly([(1, 8), (5, 8), (6, 10), (10, 10), (11, 8), (15, 8), (15, 14), (1, 14)], tuple(int(v * 0.8) for v in colour))
    c.line(1, 8, 1, 14, 0.8, INK); c.line(15, 8, 15, 14, 0.8, INK); c.line(1, 14, 15, 14, 0.8, INK)
    c.line(1, 8, 4, 3, 0.8, INK); c.line(15, 8, 12, 3, 0.8, INK); c.line(4, 3, 12, 3, 0.8, INK)


def folder(c, colour=FOLDER):
    c.poly([(1, 4), (6, 4), (7.5, 5.5), (15, 5.5), (15, 14), (1, 14)], FOLDER_TAB)
    c.rect(1, 6.5, 15, 14, colour)
    c.frame(1, 6.5, 15, 14, INK, 0.7)


def envelope(c, colour=PAPER):
    c.rect(1.5, 4, 14.5, 13, colour)
    c.frame(1.5, 4, 14.5, 13, INK, 0.9)
    c.line(2, 4.5, 8, 9.5, 0.9, INK); c.line(14, 4.5, 8, 9.5, 0.9, INK)


def pencil(c):
    c.poly([(8, 13), (14, 7), (15.5, 8.5), (9.5, 14.5), (7.5, 15)], ORANGE)
    c.poly([(7.5, 15), (8, 13), (9.5, 14.5)], INK)


def arrow(c, x0, y0, x1, y1, colour):
    c.line(x0, y0, x1, y1, 1.6, colour)
    ang = math.atan2(y1 - y0, x1 - x0)
    for d in (2.5, -2.5):
        c.line(x1, y1, x1 - 3 * math.cos(ang + d / 3), y1 - 3 * math.sin(ang + d / 3), 1.6, colour)


def draw(name, c):
    if name == 'unread':
        c.circle(8, 8, 4.5, BLUE); c.circle(6.8, 6.8, 1.3, (140, 190, 255))
    elif name == 'excluded':
        c.ring(8, 8, 6, 1.6, (170, 60, 60)); c.line(4, 12, 12, 4, 1.6, (170, 60, 60))
    elif name == 'about':
        envelope(c, (235, 242, 255)); c.circle(12, 4.5, 3, BLUE); c.line(10.6, 4.5, 13.4, 4.5, 0.9, PAPER); c.line(12, 4, 12, 6.5, 0.9, PAPER)
    elif name == 'read':
        page(c); lines(c, 5, 4.5, 11, 5)
    elif name == 'preferences':
        for i in range(3):
            c.line(2, 4 + i * 4, 14, 4 + i * 4, 1.0, INK)
        for i, x in enumerate((5, 10, 7)):
            c.rect(x - 1.5, 2.5 + i * 4, x + 1.5, 5.5 + i * 4, BLUE); c.frame(x - 1.5, 2.5 + i * 4, x + 1.5, 5.5 + i * 4, INK, 0.6)
    elif name == 'mailboxes':
        for i, col in enumerate(((150, 175, 210), (120, 150, 190), (95, 125, 170))):
            t = 2 + i * 4.3
            c.rect(1.5, t, 14.5, t + 3.6, col); c.frame(1.5, t, 14.5, t + 3.6, INK, 0.7)
            c.line(6, t + 1.8, 10, t + 1.8, 0.9, INK)
    elif name in ('template_reply', 'template_forward'):
        page(c); lines(c, 5, 4, 11, 2)
        if name == 'template_reply':
            arrow(c, 11.5, 11, 5, 11, BLUE)
        else:
            arrow(c, 4.5, 11, 11, 11, GREEN)
    elif name == 'signature':
        page(c); lines(c, 5, 4, 11, 2)
        pts = [(4.5 + i * 0.25, 11 + 1.6 * math.sin(i * 0.55)) for i in range(27)]
        for a, b in zip(pts, pts[1:]):
            c.line(a[0], a[1], b[0], b[1], 1.0, BLUE)
    elif name == 'filter':
        c.poly([(1.5, 2.5), (14.5, 2.5), (9.5, 8.5), (9.5, 14), (6.5, 12.5), (6.5, 8.5)], (120, 170, 230))
        c.line(1.5, 2.5, 14.5, 2.5, 0.9, INK); c.line(1.5, 2.5, 6.5, 8.5, 0.9, INK); c.line(14.5, 2.5, 9.5, 8.5, 0.9, INK)
        c.line(6.5, 8.5, 6.5, 12.5, 0.9, INK); c.line(9.5, 8.5, 9.5, 14, 0.9, INK)
    elif name in ('filter_some', 'filter_none'):
        # The rule applies to some kinds of mail, or to none.
        fill = (185, 205, 230) if name == 'filter_some' else (215, 215, 215)
        c.poly([(1.5, 2.5), (14.5, 2.5), (9.5, 8.5), (9.5, 14), (6.5, 12.5), (6.5, 8.5)], fill)
        c.line(1.5, 2.5, 14.5, 2.5, 0.9, INK); c.line(1.5, 2.5, 6.5, 8.5, 0.9, INK); c.line(14.5, 2.5, 9.5, 8.5, 0.9, INK)
        c.line(6.5, 8.5, 6.5, 12.5, 0.9, INK); c.line(9.5, 8.5, 9.5, 14, 0.9, INK)
        if name == 'filter_none':
            c.line(2.5, 14, 14, 2.5, 1.6, (170, 60, 60))
    elif name == 'accounts':
        c.circle(8, 5, 3, (110, 140, 190)); c.poly([(2, 15), (3, 10.5), (6, 9), (10, 9), (13, 10.5), (14, 15)], (110, 140, 190))
        c.ring(8, 5, 3, 0.8, INK)
    elif name == 'nicknames':
        c.rect(1, 3, 15, 13.5, (255, 248, 225)); c.frame(1, 3, 15, 13.5, INK, 0.9)
        c.circle(5, 7, 1.8, (110, 140, 190)); c.poly([(2.5, 11.5), (3, 9.8), (7, 9.8), (7.5, 11.5)], (110, 140, 190))
        lines(c, 9, 6.5, 13, 3, 2.0)
    elif name == 'nicknames_menu':  # the card of a nickname listed in the Nickname menu
        c.rect(1, 3, 15, 13.5, (255, 248, 225)); c.frame(1, 3, 15, 13.5, INK, 0.9)
        c.circle(5, 7, 1.8, (110, 140, 190)); c.poly([(2.5, 11.5), (3, 9.8), (7, 9.8), (7.5, 11.5)], (110, 140, 190))
        lines(c, 9, 6.5, 13, 3, 2.0)
        c.circle(12.5, 12.5, 3.3, (40, 150, 70))
        c.line(10.8, 12.6, 12.1, 13.9, 1.0, PAPER); c.line(12.1, 13.9, 14.3, 11.0, 1.0, PAPER)
    elif name == 'window':
        c.rect(1.5, 2.5, 14.5, 13.5, PAPER); c.rect(1.5, 2.5, 14.5, 5, (190, 200, 215)); c.frame(1.5, 2.5, 14.5, 13.5, INK, 0.9)
        c.circle(3.5, 3.75, 0.8, RED)
    elif name == 'inbox':
        tray(c); arrow(c, 8, 0.5, 8, 7.5, BLUE)
    elif name == 'draft':
        page(c, 2, 1.5, 12, 14.5); lines(c, 4, 4.5, 10, 3); pencil(c)
    elif name == 'trash':
        c.rect(3, 4, 13, 5.5, GREY); c.rect(6, 2.5, 10, 4, GREY)
        c.poly([(4, 6), (12, 6), (11.2, 15), (4.8, 15)], (185, 190, 195))
        c.line(4, 6, 4.8, 15, 0.8, INK); c.line(12, 6, 11.2, 15, 0.8, INK); c.line(4.8, 15, 11.2, 15, 0.8, INK)
        for x in (6.5, 8, 9.5):
            c.line(x, 7.5, x, 13.5, 0.7, INK)
    elif name == 'entire':
        for i, col in enumerate(((200, 210, 225), (160, 180, 210), (120, 150, 190))):
            o = i * 2.2
            c.rect(1 + o, 1 + o, 11 + o, 10 + o, col); c.frame(1 + o, 1 + o, 11 + o, 10 + o, INK, 0.7)
    elif name == 'unread_box':
        tray(c); c.circle(8, 4.5, 3, BLUE)
    elif name == 'just_received':
        tray(c)
        pts = [(8 + (4 if i % 2 == 0 else 1.8) * math.cos(-math.pi / 2 + i * math.pi / 5),
                4.5 + (4 if i % 2 == 0 else 1.8) * math.sin(-math.pi / 2 + i * math.pi / 5)) for i in range(10)]
        c.poly(pts, (240, 190, 40))
    elif name == 'mailbox':
        folder(c)
    elif name == 'compose':
        envelope(c); pencil(c)
    elif name == 'template':
        c.rect(3, 1.5, 13, 14.5, PAPER)
        for y in range(2, 15, 2):
            c.line(3, y, 3, y + 1, 0.9, INK); c.line(13, y, 13, y + 1, 0.9, INK)
        for x in range(3, 14, 2):
            c.line(x, 1.5, x + 1, 1.5, 0.9, INK); c.line(x, 14.5, x + 1, 14.5, 0.9, INK)
        lines(c, 5, 5, 11, 4)
    elif name == 'progress':
        c.ring(8, 8, 6.5, 2.0, (120, 150, 190))
        c.poly([(8, 8), (8, 1.5), (11.5, 2.3), (14, 5), (14.5, 8)], BLUE)
        c.ring(8, 8, 6.5, 0.6, INK)
    else:
        raise SystemExit('no drawing for ' + name)


ICONS = {
    150: 'unread', 159: 'excluded', 154: 'about', 155: 'read', 156: 'preferences', 157: 'mailboxes',
    202: 'template_reply', 203: 'template_forward', 219: 'signature', 220: 'filter', 221: 'filter_some',
    222: 'filter_none', 223: 'accounts',
    226: 'nicknames', 227: 'nicknames_menu', 233: 'window', 300: 'inbox', 301: 'draft', 302: 'trash', 303: 'entire',
    304: 'unread_box', 305: 'just_received', 306: 'mailbox', 422: 'compose', 433: 'progress', 435: 'template',
}


def cicn_hex(index):
    """A 12 x 12 colour icon: a rounded square in colour 0 (the label's
    colour, which the program writes into the colour table's first entry)
    with a darker rim (colour 1) and a light corner (colour 2)."""
    w = h = 12
    out = bytearray()
    p16 = lambda v: out.extend(struct.pack('>H', v & 0xFFFF))
    p32 = lambda v: out.extend(struct.pack('>I', v & 0xFFFFFFFF))
    p32(0); p16(0x8000 | 6); p16(0); p16(0); p16(h); p16(w)
    p16(0); p16(0); p32(0); p32(0x00480000); p32(0x00480000)
    p16(0); p16(4); p16(1); p16(4); p32(0); p32(0); p32(0)
    for _ in range(2):
        p32(0); p16(2); p16(0); p16(0); p16(h); p16(w)
    p32(0)
    def inside(x, y, inset):
        r = 2.5 - inset
        l, t, rr, b = inset, inset, w - inset, h - inset
        cx = min(max(x + 0.5, l + r), rr - r); cy = min(max(y + 0.5, t + r), b - r)
        return l <= x + 0.5 <= rr and t <= y + 0.5 <= b and (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r + 1e-9
    mask = bytearray(2 * h)
    for y in range(h):
        for x in range(w):
            if inside(x, y, 0.0):
                mask[y * 2 + x // 8] |= 0x80 >> (x % 8)
    out += mask + mask
    assert len(out) == 130
    p32(0); p16(0); p16(2)
    for value, rgb in ((0, (0, 0, 0)), (1, (0x40, 0x40, 0x40)), (2, (0xFF, 0xFF, 0xFF))):
        p16(value)
        for c in rgb:
            p16(c * 257)
    for y in range(h):
        row = []
        for x in range(w):
            v = 0
            if inside(x, y, 0.0) and not inside(x, y, 1.0):
                v = 1
            elif 2 <= x <= 4 and 2 <= y <= 3:
                v = 2
            row.append(v)
        for x in range(0, w, 2):
            out.append((row[x] << 4) | row[x + 1])
    return out.hex().upper()


def main():
    lines_out = [
        "# The menus' icons, made by menu_icons/draw_menu_icons.py from its drawings:",
        "# the icon families of the mailbox, template and window items, and the",
        "# label colour icons 'cicn' 401 to 407 (12 x 12, four bits a pixel; the",
        "# first colour-table entry, at bytes 140, 142 and 144 of the data, is the",
        "# label's colour, which the program writes there when it builds the menu).",
        "",
    ]
    for rid, name in ICONS.items():
        for size in (16, 32):
            c = Canvas(size)
            draw(name, c)
            write_png(os.path.join(HERE, f'{name}{size}.png'), c.pixels())
        lines_out.append(f"resource 'icns' {rid} \"{name}\" purgeable {{ png \"menu_icons/{name}16.png\"  png \"menu_icons/{name}32.png\" }}")
    lines_out.append("")
    for n in range(1, 8):
        data = cicn_hex(n)
        lines_out.append(f"resource 'cicn' {400 + n} \"Label {n}\" {{")
        for i in range(0, len(data), 64):
            chunk = data[i:i + 64]
            lines_out.append('    hex ' + ' '.join(chunk[j:j + 4] for j in range(0, len(chunk), 4)))
        lines_out.append("}")
        lines_out.append("")
    open(os.path.join(HERE, '..', 'menu_icons.rsrc.txt'), 'w').write('\n'.join(lines_out))


if __name__ == '__main__':
    main()
