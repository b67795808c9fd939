#!/usr/bin/env python3
"""Writes the compose window's 16 x 16 toolbar and footer icons as PNG files
beside this script, drawn as character grids in the palette of
toolbar_icons.py; run it again after a change."""
import os

from toolbar_icons import PALETTE, png

ICONS = {
    # 218 header fields: a sheet whose top lines are labelled.
    'headers16.png': [
        "................",
        ".kkkkkkkkkkkk...",
        ".keeeeeeeeeek...",
        ".kebbeggggeek...",
        ".keeeeeeeeeek...",
        ".kebbegggggek...",
        ".keeeeeeeeeek...",
        ".kebbeggggeek...",
        ".kffffffffffk...",
        ".keeeeeeeeeek.n.",
        ".kegggggggeek.n.",
        ".keeeeeeeeeknnnn",
        ".kegggggeeeek.n.",
        ".keeeeeeeeeek.n.",
        ".kkkkkkkkkkkk...",
        "................",
    ],
    # 219 signature: a pen writing a flourish on a line.
    'signature16.png': [
        "................",
        "............kk..",
        "...........koBk.",
        "..........kooBk.",
        ".........kookk..",
        "........kookk...",
        ".......kookk....",
        "......kwokk.....",
        "......kkkk......",
        ".bb..bkk........",
        "b..bb.b...bb....",
        "b..b..b..b..b.b.",
        ".bb....bb....b..",
        "................",
        "gggggggggggggggg",
        "................",
    ],
    # 230 template parameters: a field in braces.
    'parameters16.png': [
        "................",
        "................",
        "...kk......kk...",
        "..k..........k..",
        "..k..........k..",
        "..k..bbbbbb..k..",
        "..k..bwwwwb..k..",
        ".k...bwwwwb...k.",
        "..k..bwwwwb..k..",
        "..k..bbbbbb..k..",
        "..k..........k..",
        "..k..........k..",
        "...kk......kk...",
        "................",
        "................",
        "................",
    ],
    # 232 template options: a list with check marks.
    'options16.png': [
        "................",
        "................",
        ".kkkk...........",
        ".k..k.n.........",
        ".k..knn.gggggggg",
        ".kkkkn..........",
        "................",
        ".kkkk...........",
        ".k..k...gggggggg",
        ".kkkk...........",
        "................",
        ".kkkk...........",
        ".k..k.n.........",
        ".k..knn.gggggggg",
        ".kkkkn..........",
        "................",
    ],
    # 241 send later: a clock in front of an envelope.
    'send_later16.png': [
        "................",
        "kkkkkkkkkkkk....",
        "kBeeeeeeeeBk....",
        "keBeeeeeeBek....",
        "keeBeeeekkkkk...",
        "keeeBBBkwwwwwk..",
        "keeeeeekwwkwwwk.",
        "keeeeekwwwkwwwwk",
        "kkkkkkkwwwkwwwwk",
        "......kwwwkkkwwk",
        "......kwwwwwwwwk",
        ".......kwwwwwwk.",
        "........kwwwwk..",
        ".........kkkk...",
        "................",
        "................",
    ],
    # 243 spelling: letters with a check mark.
    'spelling16.png': [
        "................",
        "..k....kkk...kk.",
        ".k.k...k..k.k...",
        ".kkk...kkk..k...",
        ".k.k...k..k.k...",
        ".k.k...kkk...kk.",
        "................",
        "...........n....",
        "..........nn....",
        ".........nn.....",
        "..n.....nn......",
        "..nn...nn.......",
        "...nn.nn........",
        "....nnn.........",
        ".....n..........",
        "................",
    ],
    # 245 keep as draft: a disk.
    'keep16.png': [
        "................",
        ".kkkkkkkkkkkkk..",
        ".kBkwwwwwwwkBBk.",
        ".kBkwwwwwwwkBBBk",
        ".kBkwwwwwwwkBBBk",
        ".kBkwwwwwwwkBBBk",
        ".kBBkkkkkkkBBBBk",
        ".kBBBBBBBBBBBBBk",
        ".kBBkkkkkkkkkBBk",
        ".kBkGGGGGGGGGkBk",
        ".kBkGGggggggGkBk",
        ".kBkGGGGGGGGGkBk",
        ".kBkGGggggggGkBk",
        ".kBkGGGGGGGGGkBk",
        ".kkkkkkkkkkkkkkk",
        "................",
    ],
    # 290 charset 1 (Western): a page marked with a Latin letter.
    'charset_latin16.png': [
        "................",
        "..kkkkkkkkkkk...",
        "..keeeeeeeeek...",
        "..keeeekeeeek...",
        "..keeekekeeek...",
        "..keeekekeeek...",
        "..keekeeekeek...",
        "..keekeeekeek...",
        "..keekkkkkeek...",
        "..kekeeeeekek...",
        "..kekeeeeekek...",
        "..keeeeeeeeek...",
        "..kbbbbbbbbbk...",
        "..kkkkkkkkkkk...",
        "................",
        "................",
    ],
    # 291 charset 2 (Japanese): a page marked with a kana.
    'charset_japanese16.png': [
        "................",
        "..kkkkkkkkkkk...",
        "..keeeeeeeeek...",
        "..keekeeeeeek...",
        "..kkkkkkkkeek...",
        "..keekeeeeeek...",
        "..keekkkkkeek...",
        "..keekkeeekek...",
        "..kekekeeekek...",
        "..kekeekeekek...",
        "..keekkkkkeek...",
        "..keeeeeeeeek...",
        "..krrrrrrrrrk...",
        "..kkkkkkkkkkk...",
        "................",
        "................",
    ],
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, rows in ICONS.items():
        assert len(rows) == 16 and all(len(r) == 16 for r in rows), name
        with open(os.path.join(here, name), 'wb') as f:
            f.write(png(rows))


if __name__ == '__main__':
    main()
