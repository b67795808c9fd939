// Drawing the rows of a folder window's message list: the background
// (separator, sorted-column tint, the dot of a recent message, selection),
// the disclosure triangle, the status icon, the columns' text in a
// monospaced or a proportional list font, the rows of sub-mailboxes, and the
// sending animation of the status column.
#pragma once

#include <cstddef>

#include "shell/mailbox_window_records.h"

// The draw-row callback of the list view: into the offscreen world, in row
// coordinates, the row erased.
void WinFolLstDrwEmt(void *container, void *element, WindowRef window);
// The drag image's rows: every selected shown row drawn as selected, in
// the label colour or grey, where it lies in the list.  `first` is the
// dragged rows' bounds (window coordinates); the world's origin is moved.
void WinFolDrgImgImg(void *first, void *second, WindowRef window);
// The text and icons of one row; the element (or NULL) lets a collapsed
// thread root stand for its replies.
void WinFolLstDrwEmt_Txt(PavQdrEmt *element, const TocSmr *smr, SInt16 depth, bool selected, WindowRef window);
void WinFolLstDrwEmtTxtFix(PavQdrEmt *element, const TocSmr *smr, SInt16 depth, bool strip, WindowRef window);
void WinFolLstDrwEmtTxtVal(PavQdrEmt *element, const TocSmr *smr, SInt16 depth, bool strip, WindowRef window);
void WinFolLstDrwEmtTxtFol(const TocSmr *smr, bool selected, WindowRef window);
// The row's background; *white is set when the text must be drawn white.
void WinFolLstDrwEmtBak(const TocSmr *smr, bool selected, UInt8 *white, WindowRef window);
void WinFolLstDrwEmtBakSrt(const Rect *rect, bool active);
// The label colours of a summary and of a mailbox.
RGBColor WinFolLstDrwEmtlblCol(const TocSmr *smr);
RGBColor WinFolLstDrwEmtlblColMbx(const Mbx *mbx);
// Paints a row's left part, to the mark column's right edge, in the label
// colour.
void WinFolLstDrwEmtLbl(WindowRef window, const TocSmr *smr);
// Draws a NUL-ended text (or n bytes of one) at the pen, without a last
// byte that opens a two-byte character.
void WinFolLstDrwEmtTxtDrw(const char *text);
void WinFolLstDrwEmtTxtDrw(const char *text, std::size_t n);
// One step of the sending animation: the left part of each shown row again.
void WinFolLstDrwPgs(WindowRef window);
