#!/usr/bin/env python3
"""Writes the find window's 16 x 16 icons as PNG files beside this script,
drawn as character grids in the palette of toolbar_icons.py; run it again
after a change."""

from toolbar_icons import write_icons

ICONS = {
    # 176 a checked row: a green tick.
    'find_check16.png': [
        "................",
        "................",
        "................",
        "............nn..",
        "...........nnn..",
        "..........nnn...",
        ".........nnn....",
        "..nn....nnn.....",
        "..nnn..nnn......",
        "...nnnnnn.......",
        "....nnnn........",
        ".....nn.........",
        "................",
        "................",
        "................",
        "................",
    ],
    # 310 the checked-mailboxes button: a stack of trays with a tick.
    'find_mailboxes16.png': [
        "................",
        "................",
        ".kkkkkkkkkkk....",
        ".kGGGGGGGGGk....",
        ".kkkkkkkkkkk....",
        "................",
        ".kkkkkkkkkkk....",
        ".kGGGGGGGGGk..n.",
        ".kkkkkkkkkkk.nn.",
        "............nn..",
        ".kkkkkkkkkknn...",
        ".kGGGGGGGnnn....",
        ".kkkkkkkkknk....",
        "................",
        "................",
        "................",
    ],
}


def main():
    write_icons(ICONS)


if __name__ == '__main__':
    main()
