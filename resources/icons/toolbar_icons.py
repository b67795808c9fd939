#!/usr/bin/env python3
"""Writes the toolbar's 16 x 16 icons as PNG files beside this script.

The icons are drawn here as character grids, one character a pixel, so that
they can be read and changed without an image editor; run the script again
after a change.
"""
import os
import struct
import zlib

PALETTE = {
    '.': (0, 0, 0, 0),
    'k': (0x38, 0x3c, 0x44, 255),  # outline
    'w': (0xff, 0xff, 0xff, 255),
    'e': (0xf6, 0xf2, 0xe6, 255),  # paper
    'f': (0xd8, 0xd2, 0xc0, 255),  # paper fold
    'b': (0x2a, 0x6a, 0xd0, 255),  # blue arrow
    'B': (0x1c, 0x48, 0x98, 255),
    'g': (0x86, 0x8c, 0x96, 255),  # metal
    'G': (0xc4, 0xc8, 0xd0, 255),
    'y': (0xf2, 0xc4, 0x4a, 255),  # folder
    'Y': (0xd0, 0x9a, 0x20, 255),
    'o': (0xe8, 0x7a, 0x20, 255),  # pencil
    'r': (0xd0, 0x30, 0x30, 255),
    'n': (0x3a, 0xa0, 0x50, 255),  # green
}

ICONS = {
    # 200 new message: a sheet with a pencil.
    'new_message16.png': [
        "................",
        "..kkkkkkkk......",
        "..keeeeeefk.....",
        "..keeeeeeffk....",
        "..kegggeeekkk...",
        "..keeeeeeeeek.oo",
        "..keggggggeeko.k",
        "..keeeeeeeeeko.k",
        "..keggggggeok.k.",
        "..keeeeeeeok.k..",
        "..kegggggokk.k..",
        "..keeeeeokkk....",
        "..keeeeekkeek...",
        "..keeeeeeeeek...",
        "..kkkkkkkkkkk...",
        "................",
    ],
    # 202 reply: an arrow turning back to the left.
    'reply16.png': [
        "................",
        "................",
        ".....k..........",
        "....kbk.........",
        "...kbbkkkkkk....",
        "..kbbbbbbbbbkk..",
        ".kbbbbbbbbbbbbk.",
        "..kbbbbbbbbbbbbk",
        "...kbbkkkkkkbbbk",
        "....kbk.....kbbk",
        ".....k......kbbk",
        "............kbk.",
        "...........kbk..",
        "..........kk....",
        "................",
        "................",
    ],
    # 203 forward: an arrow going on to the right.
    'forward16.png': [
        "................",
        "................",
        "..........k.....",
        ".........kbk....",
        "....kkkkkkbbk...",
        "..kkbbbbbbbbbk..",
        ".kbbbbbbbbbbbbk.",
        "kbbbbbbbbbbbbk..",
        "kbbbkkkkkkbbk...",
        "kbbk.....kbk....",
        "kbbk......k.....",
        ".kbk............",
        "..kbk...........",
        "....kk..........",
        "................",
        "................",
    ],
    # 205 trash: a can with a lid.
    'trash16.png': [
        "................",
        "......kkkk......",
        "..kkkkkkkkkkkk..",
        "..kGGGGGGGGGGk..",
        "..kkkkkkkkkkkk..",
        "...kGwGgGwGgk...",
        "...kGwGgGwGgk...",
        "...kGwGgGwGgk...",
        "...kGwGgGwGgk...",
        "...kGwGgGwGgk...",
        "...kGwGgGwGgk...",
        "...kGwGgGwGgk...",
        "...kGwGgGwGgk...",
        "...kGGGGGGGGk...",
        "....kkkkkkkk....",
        "................",
    ],
    # 206 filters: a funnel.
    'filters16.png': [
        "................",
        ".kkkkkkkkkkkkkk.",
        ".kGGGGGGGGGGGGk.",
        "..kGwwGGGGGGGk..",
        "...kGwGGGGGGk...",
        "....kGGGGGGk....",
        ".....kGGGGk.....",
        "......kGGk......",
        "......kGgk......",
        "......kGgk......",
        "......kGgk......",
        "......kGgk.bb...",
        "......kGgk.bb...",
        ".......kk..bb...",
        "...........bb...",
        "................",
    ],
    # 207 move to a mailbox: a folder with an arrow.
    'move16.png': [
        "................",
        "................",
        ".kkkkk..........",
        "kyyyyyk.........",
        "kyyyyyykkkkkkk..",
        "kYYYYYYYYYYYYk..",
        "kyyyyyyyyyykyk..",
        "kyyyyyyyyyykbk..",
        "kyyyykkkkkkkbbk.",
        "kyyyykbbbbbbbbbk",
        "kyyyykbbbbbbbbk.",
        "kyyyyykkkkkkbk..",
        "kyyyyyyyyyykk...",
        "kkkkkkkkkkkk....",
        "................",
        "................",
    ],
    # 208 check mail: an envelope under a down arrow.
    'check_mail16.png': [
        "......kkkk......",
        "......kbbk......",
        "......kbbk......",
        "....kkkbbkkk....",
        ".....kbbbbk.....",
        "......kbbk......",
        ".......kk.......",
        "kkkkkkkkkkkkkkkk",
        "kekeeeeeeeeeekek",
        "keekeeeeeeeekeek",
        "keeekeeeeeekeeek",
        "keeeekkeekkeeeek",
        "keeekeekkeekeeek",
        "keekeeeeeeeekeek",
        "kkkkkkkkkkkkkkkk",
        "................",
    ],
    # 212 send: an envelope under an up arrow.
    'send16.png': [
        ".......kk.......",
        "......knnk......",
        ".....knnnnk.....",
        "....kkknnkkk....",
        "......knnk......",
        "......knnk......",
        "......kkkk......",
        "kkkkkkkkkkkkkkkk",
        "kekeeeeeeeeeekek",
        "keekeeeeeeeekeek",
        "keeekeeeeeekeeek",
        "keeeekkeekkeeeek",
        "keeekeekkeekeeek",
        "keekeeeeeeeekeek",
        "kkkkkkkkkkkkkkkk",
        "................",
    ],
    # 228 ascending: a small triangle pointing up.
    'sort_up16.png': [
        "................",
        "................",
        "................",
        "................",
        "................",
        ".......kk.......",
        "......kkkk......",
        ".....kkkkkk.....",
        "....kkkkkkkk....",
        "...kkkkkkkkkk...",
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
    ],
    # 229 descending: a small triangle pointing down.
    'sort_down16.png': [
        "................",
        "................",
        "................",
        "................",
        "................",
        "...kkkkkkkkkk...",
        "....kkkkkkkk....",
        ".....kkkkkk.....",
        "......kkkk......",
        ".......kk.......",
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
    ],
    # 234 flat list: four even lines.
    'rows_flat16.png': [
        "................",
        "................",
        "..kkkkkkkkkkkk..",
        "................",
        "................",
        "..kkkkkkkkkkkk..",
        "................",
        "................",
        "..kkkkkkkkkkkk..",
        "................",
        "................",
        "..kkkkkkkkkkkk..",
        "................",
        "................",
        "................",
        "................",
    ],
    # 235 threads under their root: one line, the rest indented once.
    'rows_root16.png': [
        "................",
        "................",
        "..bbbbbbbbbbbb..",
        "................",
        "................",
        "..k..kkkkkkkkk..",
        "..k.............",
        "..k.............",
        "..k..kkkkkkkkk..",
        "..k.............",
        "..k.............",
        "..k..kkkkkkkkk..",
        "................",
        "................",
        "................",
        "................",
    ],
    # 236 threads under their parent: a staircase.
    'rows_parent16.png': [
        "................",
        "................",
        "..bbbbbbbbbbbb..",
        "................",
        "................",
        "..k..kkkkkkkkk..",
        ".....k..........",
        ".....k..........",
        ".....k..kkkkkk..",
        "........k.......",
        "........k.......",
        "........k..kkk..",
        "................",
        "................",
        "................",
        "................",
    ],
    # 237 a filter result, flat: lines behind a small funnel.
    'rows_filtered16.png': [
        "................",
        "................",
        "..kkkkkkkkkkkk..",
        "................",
        "................",
        "..kkkkkk........",
        "........ooooooo.",
        ".........ooooo..",
        "..kkkkkk..ooo...",
        "..........ooo...",
        "..........ooo...",
        "..kkkkkk..oo....",
        "................",
        "................",
        "................",
        "................",
    ],
    # 240 reset the received list: a tray with a circular arrow.
    'reset16.png': [
        "................",
        "......kkkk......",
        "....kkbbbbkk....",
        "...kbbkkkkbbk...",
        "...kbk....kbbk..",
        "..kkkkk....kbk..",
        "...kbk.....kbk..",
        "....k.....kbbk..",
        "..........kbk...",
        "........kkbk....",
        "................",
        "kkkkkkkkkkkkkkkk",
        "keeeeeeeeeeeeeek",
        "keeeeekkkkeeeeek",
        "keeeeeeeeeeeeeek",
        "kkkkkkkkkkkkkkkk",
    ],
}


def png(rows):
    raw = b''.join(b'\0' + b''.join(bytes(PALETTE[c]) for c in row) for row in rows)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack('>IIBBBBB', len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')


def write_icons(icons):
    """Writes each 16 x 16 icon of the table as a PNG beside this script."""
    here = os.path.dirname(os.path.abspath(__file__))
    for name, rows in icons.items():
        assert len(rows) == 16 and all(len(r) == 16 for r in rows), name
        with open(os.path.join(here, name), 'wb') as f:
            f.write(png(rows))


def main():
    write_icons(ICONS)


if __name__ == '__main__':
    main()
