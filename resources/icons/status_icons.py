#!/usr/bin/env python3
"""Writes the message list's 16 x 16 status icons as PNG files beside this
script: the status of a message (read, unread, draft, waiting, sent, queued,
a draft that may have arrived, being sent in four frames), replied and forwarded marks with their pending
forms, the attachment clip, the folder of a sub-mailbox row and its unread
badge.  Drawn as character grids like the toolbar's icons, whose palette and
PNG writer are used."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import toolbar_icons  # noqa: E402

PALETTE = toolbar_icons.PALETTE
PALETTE.update({
    'u': (0x2a, 0x7a, 0xe8, 255),  # unread blue
    'U': (0x18, 0x50, 0xb0, 255),
    'R': (0xa8, 0x20, 0x20, 255),
})

BLANK = ["................"] * 16


def grid(rows, top=3, left=4):
    """Places a small drawing into a blank 16 x 16 grid."""
    out = [list(r) for r in BLANK]
    for y, row in enumerate(rows):
        for x, c in enumerate(row):
            if c != '.':
                out[top + y][left + x] = c
    return ["".join(r) for r in out]


DOT = ["..UUU..", ".UuuuU.", "UuuuuuU", "UuuuuuU", "UuuuuuU", ".UuuuU.", "..UUU.."]
PENCIL = ["......kk", ".....koo", "....kook", "...kook.", "..kook..", ".kook...", "kkkk....", "kk......"]
CLOCK = ["..kkkk..", ".kwwwwk.", "kwwkwwwk", "kwwkwwwk", "kwwkkkwk", "kwwwwwwk", ".kwwwwk.", "..kkkk.."]
CLOCKQ = [r.replace('w', 'G') for r in CLOCK]
CHECK = [".......n", "......nn", ".....nn.", "n...nn..", "nn.nn...", ".nnn....", "..n....."]
QUERY = [".RRR.", "RR.RR", "...RR", "..RR.", "..RR.", ".....", "..RR."]
CLIP = ["..kkk...", ".k...k..", ".k.k.k..", ".k.k.k..", ".k.k.k..", ".k.k.k..", ".k...k..", "..k.k...", "...k...."]
LEFT = ["..b.....", ".bb.....", "bbbbbbb.", ".bb....b", "..b....b"]
RIGHT = [".....b..", ".....bb.", ".bbbbbbb", "b....bb.", "b....b.."]
FOLDER = ["kkkkk.........", "kyyyyk........", "kkkkkkkkkkkkkk", "kyyyyyyyyyyyyk", "kyyyyyyyyyyyyk",
          "kyyyyyyyyyyyyk", "kyyyyyyyyyyyyk", "kYYYYYYYYYYYYk", "kkkkkkkkkkkkkk"]





def merge(a, b):
    return ["".join(y if y != '.' else x for x, y in zip(ra, rb)) for ra, rb in zip(a, b)]


def red(rows):
    return [r.replace('b', 'r') for r in rows]


def sending(frame):
    return grid(RIGHT, top=2, left=1 + 2 * frame)


BADGE = [".UUU.", "UuuuU", "UuuuU", "UuuuU", ".UUU."]

# Rows shorter than 17 pixels show the top 9 rows of an icon; the set for
# taller rows (the "_tall" files) has the same pictures centred.
ICONS = {
    'status_read16.png': BLANK,
    'status_unread16.png': grid(DOT, top=1, left=4),
    'status_draft16.png': grid(PENCIL, top=0, left=4),
    'status_waiting16.png': grid(CLOCK, top=0, left=4),
    'status_sent16.png': grid(CHECK, top=1, left=4),
    'status_queued16.png': grid(CLOCKQ, top=0, left=4),
    'status_unsure16.png': merge(grid(CHECK, top=1, left=1), grid(QUERY, top=1, left=10)),
    'attachment16.png': grid(CLIP, top=0, left=4),
    'status_sending0_16.png': sending(0),
    'status_sending1_16.png': sending(1),
    'status_sending2_16.png': sending(2),
    'status_sending3_16.png': sending(3),
    'folder_row16.png': grid(FOLDER, top=0, left=1),
    'folder_unread_badge16.png': grid(BADGE, top=4, left=10),
    'status_replied16.png': grid(LEFT, top=2, left=4),
    'status_forwarded16.png': grid(RIGHT, top=2, left=4),
    'status_replied_forwarded16.png': merge(grid(LEFT, top=0, left=4), grid(RIGHT, top=4, left=4)),
    'status_reply_pending16.png': grid(red(LEFT), top=2, left=4),
    'status_forward_pending16.png': grid(red(RIGHT), top=2, left=4),
    'status_reply_pending_mix16.png': merge(grid(red(LEFT), top=0, left=4), grid(RIGHT, top=4, left=4)),
    'status_forward_pending_mix16.png': merge(grid(LEFT, top=0, left=4), grid(red(RIGHT), top=4, left=4)),
    'status_both_pending16.png': merge(grid(red(LEFT), top=0, left=4), grid(red(RIGHT), top=4, left=4)),
}
TALL = {name.replace('16.png', '_tall16.png'): ["." * 16] * 4 + rows[:12] for name, rows in ICONS.items()
        if name not in ('attachment16.png', 'folder_unread_badge16.png')}
ICONS.update(TALL)


def main():
    toolbar_icons.write_icons(ICONS)


if __name__ == '__main__':
    main()
