// Where every control of a folder window goes: the scroll bars, the
// quick-filter switch, the column header items, the toolbar buttons, the
// quick-filter buttons and the footer, all computed from the window's port
// rectangle, its shown bars and its mailbox.  Nothing here changes a control.
#pragma once

#include "shell/mailbox_window_records.h"

// The heights of the toolbar, the quick-filter bar and the column header, 0
// for a hidden bar.
void WinFolBarHgt(const WinFolRfc *fol, SInt16 *tb, SInt16 *qf, SInt16 *hd);
// The number of toolbar buttons shown for the window's mailbox.
SInt16 WinFolTolCnt(WindowRef window);

// The vertical and the horizontal scroll bar (the latter empty when the
// window shows none).
void WinFolCtlClcScl(Rect *vertical, Rect *horizontal, WindowRef window);
// The quick-filter switch at the top of the scroll-bar column.
void WinFolCtlClcSws(Rect *rect, WindowRef window);
// Header item `id` (1 to 8) starting at x; *width gets the step to the next
// item.
void WinFolCtlClcItm(Rect *rect, WindowRef window, SInt16 id, SInt16 x, SInt16 *width);
// The title of toolbar button `id` (9 to 18) in the window's mailbox.
void WinFolTolTtl(WindowRef window, SInt16 id, Str255 title);
// Whether the window's mailbox shows toolbar button `id` (the filler is
// not a button).
Boolean WinFolTolShn(WindowRef window, SInt16 id);
// Splits the toolbar's width: each button shown as wide as its own title
// asks (by id; 0 for those not shown), what is left over for the stretched
// one, and whether the titles still fit beside the icons (when the width
// is short, each button gets its share).
void WinFolCtlClcTolInt(WindowRef window, SInt16 widths[kFolCtlCnt], SInt16 *spareWidth, Boolean *fits);
// Toolbar button `id` (9 to 18) starting at x: its rectangle, its step and
// its contents flags, from its width, the spare width and the fit.
void WinFolCtlClcTol(Rect *rect, WindowRef window, SInt16 id, SInt16 x, SInt16 *width, UInt16 *contents,
                     SInt16 buttonWidth, SInt16 spareWidth, Boolean fits);
// The quick-filter buttons Reset (19) and Extract (20).
void WinFolCtlClcExt(Rect *rect, WindowRef window, SInt16 id);
// The footer line (21) and the footer text (22).
void WinFolCtlClcFot(Rect *rect, WindowRef window, SInt16 id);

// Every control's rectangle, by id, as the layout above gives it (the scroll
// bars in the last two places); for the relayout and for tests.
constexpr int kFolRctCnt = kFolCtlCnt + 2;
constexpr int kFolRctVsc = kFolCtlCnt;
constexpr int kFolRctHsc = kFolCtlCnt + 1;
void WinFolCtlClcAll(Rect rects[kFolRctCnt], UInt16 contents[kFolCtlCnt], WindowRef window);
