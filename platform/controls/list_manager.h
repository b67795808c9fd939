// List Manager: a grid of cells holding bytes of text, drawn in a rectangle of
// a window with optional scroll bars, with selection by click, shift-click
// and arrow keys.  List box controls are built on it.
//
// Cells are (h column, v row) from (0, 0).  Data bytes are text in the system
// script, drawn in the port's font; a list made with kListDefUnicodeText holds
// UTF-8 instead, each run drawn in a face that holds it (DrawUnicodeText).
// Every call does nothing for a NULL list.
#pragma once

#include "platform/controls/controls.h"

using Cell = Point;
using ListBounds = Rect;
using DataHandle = Handle;

struct ListRec;
using ListPtr = ListRec *;
using ListHandle = ListRec **;

// Selection flags (GetListSelectionFlags / SetListSelectionFlags).
enum : SInt8 {
    lExtendDrag = 0x02,
    lNoDisjoint = 0x04,
    lNoExtend = 0x08,
    lNoRect = 0x10,
    lUseSense = 0x20,
    lNoNilHilite = 0x40,
    lOnlyOne = SInt8(0x80),
};

// The list definitions: text in the system script (0, the usual one), or
// UTF-8 text, for names the system script cannot hold all of.
enum : SInt16 { kListDefSystemText = 0, kListDefUnicodeText = 1 };

// A list in rView (local coordinates, the scroll bars outside it) of
// dataBounds (usually (0, 0, rows, columns)) with cells of cSize (0 gives
// the view's width by the font's line height).  `theProc` is one of the
// definitions above; any other id gives the system text one.
ListHandle LNew(const Rect *rView, const ListBounds *dataBounds, Point cSize, SInt16 theProc, WindowRef theWindow,
                Boolean drawIt, Boolean hasGrow, Boolean scrollHoriz, Boolean scrollVert);
void LDispose(ListHandle lHandle);
// Rows and columns inserted before rowNum / colNum (past the end: appended);
// answer the first new one.
SInt16 LAddRow(SInt16 count, SInt16 rowNum, ListHandle lHandle);
SInt16 LAddColumn(SInt16 count, SInt16 colNum, ListHandle lHandle);
// Deletes `count` rows / columns from rowNum; count 0 deletes them all.
void LDelRow(SInt16 count, SInt16 rowNum, ListHandle lHandle);
void LDelColumn(SInt16 count, SInt16 colNum, ListHandle lHandle);
// A cell's data: set, appended to, cleared, read (at most *dataLen bytes;
// *dataLen becomes the count copied).
void LSetCell(const void *dataPtr, SInt16 dataLen, Cell theCell, ListHandle lHandle);
void LAddToCell(const void *dataPtr, SInt16 dataLen, Cell theCell, ListHandle lHandle);
void LClrCell(Cell theCell, ListHandle lHandle);
void LGetCell(void *dataPtr, SInt16 *dataLen, Cell theCell, ListHandle lHandle);
// The offset and length of a cell's data within the list's data (for the
// classic callers that read it); -1 offset for a cell outside the list.
void LGetCellDataLocation(SInt16 *offset, SInt16 *len, Cell theCell, ListHandle lHandle);
// With `next`, the first selected cell at or after *theCell (row by row);
// without it whether *theCell is selected.  True with *theCell set when found.
Boolean LGetSelect(Boolean next, Cell *theCell, ListHandle lHandle);
void LSetSelect(Boolean setIt, Cell theCell, ListHandle lHandle);
// A click at a local point: selects as the modifiers ask (shift extends,
// command toggles) and follows a drag; true for the second click of a
// double click on the same cell.
Boolean LClick(Point pt, EventModifiers modifiers, ListHandle lHandle);
Cell LLastClick(ListHandle lHandle);
// Arrow keys move the selection (up 30, down 31); a typed character selects
// the first row whose text begins with what was typed recently (letters
// A-Z matched without case).  Typed characters are in the system script, one
// byte per call (a Shift_JIS character as its two bytes, one after the
// other); a UTF-8 list compares them as UTF-8.  True when the key was used.
Boolean LKeyDown(SInt16 charCode, EventModifiers modifiers, ListHandle lHandle);
void LDraw(Cell theCell, ListHandle lHandle);
void LUpdate(RgnHandle theRgn, ListHandle lHandle);
void LActivate(Boolean act, ListHandle lHandle);
void LSetDrawingMode(Boolean drawIt, ListHandle lHandle);
// Scrolls by rows and columns; LAutoScroll brings the first selected cell
// into view.
void LScroll(SInt16 dCols, SInt16 dRows, ListHandle lHandle);
void LAutoScroll(ListHandle lHandle);
void LSize(SInt16 listWidth, SInt16 listHeight, ListHandle lHandle);
void LCellSize(Point cSize, ListHandle lHandle);
Boolean LNextCell(Boolean hNext, Boolean vNext, Cell *theCell, ListHandle lHandle);
void LRect(Rect *cellRect, Cell theCell, ListHandle lHandle);

ListBounds *GetListDataBounds(ListHandle list, ListBounds *bounds);
Rect *GetListViewBounds(ListHandle list, Rect *view);
Point *GetListCellSize(ListHandle list, Point *size);
ListBounds *GetListVisibleCells(ListHandle list, ListBounds *visible);
SInt8 GetListSelectionFlags(ListHandle list);
void SetListSelectionFlags(ListHandle list, SInt8 selectionFlags);
std::intptr_t GetListRefCon(ListHandle list);
void SetListRefCon(ListHandle list, std::intptr_t refCon);
ControlRef GetListVerticalScrollBar(ListHandle list);
WindowRef GetListPort(ListHandle list);
Boolean GetListActive(ListHandle list);
