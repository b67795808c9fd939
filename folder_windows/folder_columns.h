// The message list's geometry in a folder window: the list rectangle and the
// rows per page from the shown bars, the columns' total width, and the
// horizontal scroll of the columns (the header follows the rows).
#pragma once

#include "shell/mailbox_window_records.h"

// The scroll-bar column at the right of the list and the footer below it.
constexpr SInt16 kFolSclWid = 15;
constexpr SInt16 kFolFotHgt = 15;

// The list rectangle (its left edge moved by the horizontal scroll), the
// header height and the page and shown rows.
void WinFolLstClcVrw(WindowRef window);
// clmChr and the list's total width in pixels (the horizontal range).
void WinFolLstClmClc(WindowRef window);

// A press in the horizontal bar: live tracking on the thumb, else the
// arrows and page parts step through the action routine.
void WinFolCtlHriScl(ControlRef bar, Point where, ControlPartCode part);
// The action routine: one character per arrow step, sixteen per page.
void WinFolCtlHriSclPrc(ControlRef bar, ControlPartCode part);
// The window's horizontal-scroll slot: scrolls by `delta` pixels (positive
// toward the start) and redraws the header and the rows when anything moved.
void WinFolCtlHriSclPrcPrc(WindowRef window, ControlRef bar, SInt32 delta);
// Sets the bar's value to value - delta within its range; answers the pixels
// actually scrolled.
SInt32 WinFolCtlHriSclPrcPrc_Adj(ControlRef bar, SInt32 delta);
