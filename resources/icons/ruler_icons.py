#!/usr/bin/env python3
"""Writes the compose ruler's slider icon (152) as a PNG beside this script.

Drawn as a character grid like the toolbar's icons, whose PNG writer and
colours it uses.  The ruler shows only the top rows (it is 12 pixels high),
and the slider's point, column 3, stands on the wrap column's divider.
"""

import toolbar_icons

ICONS = {
    'ruler_slider16.png': [
        "BBBBBBB.........",
        "BbbbbbB.........",
        "BbGGGbB.........",
        "BbbbbbB.........",
        ".BbbbB..........",
        "..BbB...........",
        "...B............",
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
    ],
}


def main():
    toolbar_icons.write_icons(ICONS)


if __name__ == '__main__':
    main()
