#!/usr/bin/python3
"""Gives the characters no key of the X keyboard types keys of their own.

    lend_keys.py TEXT   each character of TEXT beyond ASCII that is on no key
                        gets a free keycode (one without any keysym) for the
                        rest of the X server's life

xdotool types such characters by binding a free keycode, pressing it and
unbinding it at once; a program that reads the key after the unbinding (a
loaded machine) reads no character.  With the keys given first, xdotool finds
each character on a key and changes no binding while it types.

Runs on the DISPLAY of its environment (a test's own Xvfb), through libX11.
"""
import ctypes
import ctypes.util
import os
import sys


def keysym_for(ch):
    code = ord(ch)
    return code if 0xA0 <= code <= 0xFF else 0x01000000 + code


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    x = ctypes.CDLL(ctypes.util.find_library("X11"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    x.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
    x.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                         ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
    x.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
    x.XFree.argtypes = [ctypes.c_void_p]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x.XOpenDisplay(os.environ.get("DISPLAY", "").encode())
    if not display:
        print("lend_keys.py: cannot open the display", file=sys.stderr)
        return 1
    low, high = ctypes.c_int(), ctypes.c_int()
    x.XDisplayKeycodes(display, ctypes.byref(low), ctypes.byref(high))
    per = ctypes.c_int()
    count = high.value - low.value + 1
    table = x.XGetKeyboardMapping(display, low.value, count, ctypes.byref(per))
    width = per.value
    keysyms = [[table[k * width + i] for i in range(width)] for k in range(count)]
    x.XFree(table)

    wanted = []
    for ch in sys.argv[1]:
        sym = keysym_for(ch)
        if ord(ch) >= 0x80 and sym not in wanted and not any(sym in row for row in keysyms):
            wanted.append(sym)
    free = [low.value + k for k in range(count) if not any(keysyms[k])]
    # The lower half stays free for xdotool's own use.
    free = free[len(free) // 2:]
    if len(free) < len(wanted):
        print("lend_keys.py: not enough free keycodes", file=sys.stderr)
        return 1
    for code, sym in zip(free, wanted):
        row = (ctypes.c_ulong * width)(*([sym] + [0] * (width - 1)))
        x.XChangeKeyboardMapping(display, code, width, row, 1)
    x.XSync(display, 0)
    x.XCloseDisplay(display)
    return 0


if __name__ == "__main__":
    sys.exit(main())
