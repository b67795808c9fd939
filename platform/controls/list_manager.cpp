// List Manager: a grid of text cells with a vertical scroll bar of its own.
#include "platform/controls/list_manager.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/clip_scope.h"
#include "platform/windows/control_look.h"
#include "platform/controls/scroll_bar.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/regions.h"
#include "platform/quickdraw/text_drawing.h"
#include "platform/quickdraw/unicode_text.h"
#include "platform/scrap/scrap.h"
#include "platform/system/date_time.h"
#include "platform/system/script.h"
#include "platform/windows/windows.h"

// Keeps a grid of strings with a matching grid of selection flags, and paints, scrolls and selects
// it inside a window. Callers hold a handle to this record; the public calls unpack it, change the
// grids or the view, and repaint through drawAll or LDraw, which do nothing while drawing is off
// or there is no window. The bounds in data, cells and selected must change together, because
// rows() and cols() come from data and index both grids. Clicks and keys both end in selected and
// in lastClick, the cell a later shift-click extends from. Scrolling moves one number, top.
struct ListRec {
    Rect view{0, 0, 0, 0};
    ListBounds data{0, 0, 0, 0};
    Point cell{0, 0};  // v height, h width
    WindowRef window = nullptr;
    bool drawIt = true;
    bool active = true;
    bool hasV = false, hasH = false;
    SInt16 top = 0, left = 0;                     // first visible row and column
    std::vector<std::vector<std::string>> cells;  // [row][column]
    std::vector<std::vector<bool>> selected;
    SInt8 flags = 0;
    // (-1, -1) until a click or a key selects something; keys set it too.
    Cell lastClick{-1, -1};
    // Set to 0 after a double click, so that a third click does not pair with the second.
    UInt32 lastClickTick = 0;
    std::intptr_t refCon = 0;
    bool unicode = false;  // cells hold UTF-8 (kListDefUnicodeText)
    std::string typed;     // in the cells' encoding
    UInt8 typedLead = 0;   // a Shift_JIS lead byte waiting for its second byte
    UInt32 typedTick = 0;
    // The scroll bar part held down, in SBPart's numbers, or 0; trackBar sets it and drawAll shows
    // it.
    SInt16 pressedPart = 0;
};

namespace {

ListRec *rec(ListHandle h) { return h ? *h : nullptr; }

SInt16 rows(const ListRec *l) { return SInt16(l->data.bottom - l->data.top); }
SInt16 cols(const ListRec *l) { return SInt16(l->data.right - l->data.left); }
// Counts whole rows only: a view 100 high with rows of 16 gives 6. The answer is at least 1, even
// for a view shorter than one row.
SInt16 shownRows(const ListRec *l)
{
    return SInt16(l->cell.v > 0 ? std::max(1, (l->view.bottom - l->view.top) / l->cell.v) : 1);
}
// The largest first row that still leaves the view full: 20 rows with 6 shown give 14. A list that
// fits gives 0, which also leaves the scroll bar without a thumb.
SInt16 maxTop(const ListRec *l) { return SInt16(std::max(0, rows(l) - shownRows(l))); }

// The bar lies just outside the view, 16 wide and one pixel taller at each end: a view from 10 to
// 110 has a bar from 9 to 111.
Rect vBar(const ListRec *l)
{
    return Rect{SInt16(l->view.top - 1), l->view.right, SInt16(l->view.bottom + 1), SInt16(l->view.right + 16)};
}

// Cells count from 0 because LNew sets the top and left of data to 0; both grids may be indexed
// only after this test passes.
bool valid(const ListRec *l, Cell c) { return c.v >= 0 && c.v < rows(l) && c.h >= 0 && c.h < cols(l); }

void resizeGrid(ListRec *l)
{
    l->cells.resize(size_t(rows(l)));
    l->selected.resize(size_t(rows(l)));
    for (auto &r : l->cells)
        r.resize(size_t(cols(l)));
    for (auto &r : l->selected)
        r.resize(size_t(cols(l)));
}

void drawCell(ListRec *l, Cell c)
{
    Rect r;
    // LRect takes a handle, so the address of the local pointer serves as one for the length of
    // the call.
    LRect(&r, c, &l);
    Rect shown;
    // A cell scrolled out of view, or one outside the list, has no overlap with the view and is
    // left undrawn.
    if (!SectRect(&r, &l->view, &shown))
        return;
    bool sel = valid(l, c) && l->selected[size_t(c.v)][size_t(c.h)];
    // The background goes first, since it also wipes the old text. A selected cell turns grey when
    // the list is inactive, and its text then stays black.
    LookFill(shown, sel ? (l->active ? kLookListSelection : 0x00D4D4D4) : 0x00FFFFFF);
    if (!valid(l, c))
        return;
    const std::string &t = l->cells[size_t(c.v)][size_t(c.h)];
    ClipScope clip(shown);
    FontInfo fi;
    GetFontInfo(&fi);
    LookForeColor(sel && l->active ? 0x00FFFFFF : 0x00000000);
    // Centres the text by its ascent and descent: in a row 16 high with ascent 12 and descent 3,
    // the baseline is (16 + 12 - 3) / 2 = 12 below the top.
    MoveTo(SInt16(r.left + 5), SInt16(r.top + (r.bottom - r.top + fi.ascent - fi.descent) / 2));
    if (l->unicode)
        DrawUnicodeText(t);
    else
        DrawText(t.data(), 0, SInt16(std::min<size_t>(t.size(), 32767)));
    LookForeColor(0);
}

void drawAll(ListRec *l)
{
    if (!l->drawIt || !l->window)
        return;
    GrafPtr saved;
    GetPort(&saved);
    // Drawing goes to the current port, so the list's window is made current here and the caller's
    // port is put back at the end.
    SetPortWindowPort(l->window);
    LookFill(l->view, 0x00FFFFFF);
    // One row more than shownRows covers the partial row at the bottom: with 100 pixels and rows
    // of 16, the seventh row shows its first 4 pixels. drawCell clips it to the view.
    for (SInt16 r = l->top; r < rows(l) && r < l->top + shownRows(l) + 1; r++)
        for (SInt16 c = l->left; c < cols(l); c++)
            drawCell(l, Cell{r, c});
    if (l->hasV)
        SBDraw(vBar(l), l->top, 0, maxTop(l), shownRows(l), l->active ? LookState::normal : LookState::inactive,
               l->pressedPart);
    SetPort(saved);
}

// Clamps first, so callers may pass a row before the start or past the end, and repaints only when
// the first row really changes.
void scrollTo(ListRec *l, SInt16 top)
{
    top = std::clamp<SInt16>(top, 0, maxTop(l));
    if (top != l->top) {
        l->top = top;
        drawAll(l);
    }
}

void clearSelection(ListRec *l)
{
    for (auto &r : l->selected)
        std::fill(r.begin(), r.end(), false);
}

// GetMouse answers in the current port's coordinates, so the list's window must be current while
// it is asked.
Point localMouse(ListRec *l)
{
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(l->window);
    Point p;
    GetMouse(&p);
    SetPort(saved);
    return p;
}

// Follows a press in the scroll bar until the button is released. The thumb is dragged; arrows and
// track repeat a step while the pointer stays on the part first pressed.
void trackBar(ListRec *l, Point start)
{
    Rect bar = vBar(l);
    ScrollBarGeometry g = SBGeometry(bar, l->top, 0, maxTop(l), shownRows(l));
    SInt16 part = SBPart(g, start);
    if (!part)
        return;
    if (part == 129) {
        // The thumb's place at the press. Adding the pointer's movement to it, against the
        // geometry of that moment, keeps the thumb from jumping to the pointer or drifting as the
        // list scrolls.
        SInt32 startOffset = g.thumb.top - g.track.top;
        l->pressedPart = 129;
        for (;;) {
            bool down = WaitMouseUp();
            Point p = localMouse(l);
            SInt32 v = SBValueForOffset(g, startOffset + (p.v - start.v), 0, maxTop(l));
            if (v != l->top)
                scrollTo(l, SInt16(v));
            else
                drawAll(l);
            if (!down)
                break;
        }
        l->pressedPart = 0;
        drawAll(l);
        return;
    }
    // An arrow moves one row. A click in the track moves a page less one row, so that with 6 rows
    // shown it moves 5 and one row stays in sight.
    SInt16 step = (part == 20 || part == 21) ? 1 : SInt16(std::max(1, shownRows(l) - 1));
    if (part == 20 || part == 22)
        step = SInt16(-step);
    for (;;) {
        Point p = localMouse(l);
        // Measured again on each pass because the thumb moves. Once it reaches the pointer, the
        // part there is no longer the one pressed and paging stops.
        ScrollBarGeometry now = SBGeometry(bar, l->top, 0, maxTop(l), shownRows(l));
        bool inside = SBPart(now, p) == part;
        l->pressedPart = inside ? part : 0;
        if (inside)
            scrollTo(l, SInt16(l->top + step));
        // Needed even after scrollTo, which paints nothing at either end of the list or when the
        // pointer has left the part.
        drawAll(l);
        // Tested after the step, so a quick click still scrolls once.
        if (!WaitMouseUp())
            break;
    }
    l->pressedPart = 0;
    drawAll(l);
}

// Turns a local point into the nearest cell, also for points outside the view during a drag. An
// empty list gives (0, 0), which is not a valid cell, so callers must rule that case out.
Cell cellAt(ListRec *l, Point p)
{
    // The divisor is kept at 1 or more to avoid dividing by zero.
    SInt16 r = SInt16(l->top + (p.v - l->view.top) / std::max<SInt16>(1, l->cell.v));
    SInt16 c = SInt16(l->left + (p.h - l->view.left) / std::max<SInt16>(1, l->cell.h));
    r = std::clamp<SInt16>(r, 0, SInt16(std::max(0, rows(l) - 1)));
    c = std::clamp<SInt16>(c, 0, SInt16(std::max(0, cols(l) - 1)));
    return Cell{r, c};
}

// Replaces the selection with the rectangle between two corners given in either order: rows 4 and
// 2 with columns 0 and 1 select rows 2 to 4 in both columns. It does not repaint; the caller does.
void selectRange(ListRec *l, Cell a, Cell b)
{
    clearSelection(l);
    SInt16 r0 = std::min(a.v, b.v), r1 = std::max(a.v, b.v);
    SInt16 c0 = std::min(a.h, b.h), c1 = std::max(a.h, b.h);
    for (SInt16 r = r0; r <= r1; r++)
        for (SInt16 c = c0; c <= c1; c++)
            if (valid(l, Cell{r, c}))
                l->selected[size_t(r)][size_t(c)] = true;
}

}  // namespace

ListHandle LNew(const Rect *rView, const ListBounds *dataBounds, Point cSize, SInt16 theProc, WindowRef theWindow,
                Boolean drawIt, Boolean, Boolean scrollHoriz, Boolean scrollVert)
{
    if (!rView || !dataBounds)
        return nullptr;
    auto *l = new ListRec;
    l->view = *rView;
    l->data = *dataBounds;
    // The grid starts at (0, 0) whatever was passed, and bottom and right then serve as the row
    // and column counts. Negative counts become 0.
    l->data.top = l->data.left = 0;
    l->data.bottom = std::max<SInt16>(0, dataBounds->bottom);
    l->data.right = std::max<SInt16>(0, dataBounds->right);
    l->window = theWindow;
    l->unicode = theProc == kListDefUnicodeText;
    l->drawIt = drawIt;
    l->hasV = scrollVert;
    l->hasH = scrollHoriz;
    FontInfo fi;
    GrafPtr saved;
    GetPort(&saved);
    // The default row height must come from the font of the window the cells are drawn in. Without
    // a window the current port's font is used.
    if (theWindow)
        SetPortWindowPort(theWindow);
    GetFontInfo(&fi);
    SetPort(saved);
    // With ascent 12, descent 3 and leading 1, the default row is 18 high.
    l->cell.v = cSize.v > 0 ? cSize.v : SInt16(fi.ascent + fi.descent + fi.leading + 2);
    // Shares the view's width among the columns, 200 over 2 columns giving 100 each. It needs data
    // to be set already, and it is not worked out again when columns are added later.
    l->cell.h =
        cSize.h > 0 ? cSize.h : SInt16(std::max(1, (rView->right - rView->left) / std::max<SInt16>(1, cols(l))));
    resizeGrid(l);
    // The handle is a small allocation of its own that points to the record; LDispose frees both.
    return new ListRec *(l);
}

void LDispose(ListHandle h)
{
    if (!h)
        return;
    // The record goes first, because its address is read from the handle.
    delete *h;
    delete h;
}

SInt16 LAddRow(SInt16 count, SInt16 rowNum, ListHandle h)
{
    ListRec *l = rec(h);
    if (!l || count <= 0)
        return 0;
    // A row past the end becomes an append: adding 2 rows at 9 to a list of 3 inserts them at 3
    // and answers 3.
    rowNum = std::clamp<SInt16>(rowNum, 0, rows(l));
    l->cells.insert(l->cells.begin() + rowNum, size_t(count), std::vector<std::string>(size_t(cols(l))));
    l->selected.insert(l->selected.begin() + rowNum, size_t(count), std::vector<bool>(size_t(cols(l))));
    // Changed only after both grids have grown, and before the repaint that reads them through
    // rows().
    l->data.bottom = SInt16(l->data.bottom + count);
    drawAll(l);
    return rowNum;
}

SInt16 LAddColumn(SInt16 count, SInt16 colNum, ListHandle h)
{
    ListRec *l = rec(h);
    if (!l || count <= 0)
        return 0;
    colNum = std::clamp<SInt16>(colNum, 0, cols(l));
    // Every row gets the new columns at the same place, so that the rows stay equally long.
    for (auto &r : l->cells)
        r.insert(r.begin() + colNum, size_t(count), std::string());
    for (auto &r : l->selected)
        r.insert(r.begin() + colNum, size_t(count), false);
    l->data.right = SInt16(l->data.right + count);
    drawAll(l);
    return colNum;
}

// rowNum must be an existing row even when count asks for all rows to go; otherwise nothing is
// deleted.
void LDelRow(SInt16 count, SInt16 rowNum, ListHandle h)
{
    ListRec *l = rec(h);
    if (!l || rowNum < 0 || rowNum >= rows(l))
        return;
    // A count that runs past the end is cut: 5 rows from row 8 of 10 deletes 2.
    SInt16 n = count <= 0 ? rows(l) : std::min<SInt16>(count, SInt16(rows(l) - rowNum));
    if (count <= 0)
        rowNum = 0;
    l->cells.erase(l->cells.begin() + rowNum, l->cells.begin() + rowNum + n);
    l->selected.erase(l->selected.begin() + rowNum, l->selected.begin() + rowNum + n);
    l->data.bottom = SInt16(l->data.bottom - n);
    // Fewer rows may leave top beyond the last useful position, which would show blank space below
    // the list.
    l->top = std::min(l->top, maxTop(l));
    drawAll(l);
}

void LDelColumn(SInt16 count, SInt16 colNum, ListHandle h)
{
    ListRec *l = rec(h);
    if (!l || colNum < 0 || colNum >= cols(l))
        return;
    // As with rows, 0 or less means all columns, and a count past the last column is cut. The rows
    // themselves remain, without cells.
    SInt16 n = count <= 0 ? cols(l) : std::min<SInt16>(count, SInt16(cols(l) - colNum));
    if (count <= 0)
        colNum = 0;
    for (auto &r : l->cells)
        r.erase(r.begin() + colNum, r.begin() + colNum + n);
    for (auto &r : l->selected)
        r.erase(r.begin() + colNum, r.begin() + colNum + n);
    l->data.right = SInt16(l->data.right - n);
    drawAll(l);
}

// Copies the bytes, so the caller's buffer may be reused. A null pointer or a length of 0 or less
// empties the cell, which is how LClrCell works. Only this cell is repainted.
void LSetCell(const void *dataPtr, SInt16 dataLen, Cell theCell, ListHandle h)
{
    ListRec *l = rec(h);
    if (!l || !valid(l, theCell))
        return;
    l->cells[size_t(theCell.v)][size_t(theCell.h)] =
        dataPtr && dataLen > 0 ? std::string(static_cast<const char *>(dataPtr), size_t(dataLen)) : std::string();
    LDraw(theCell, h);
}

void LAddToCell(const void *dataPtr, SInt16 dataLen, Cell theCell, ListHandle h)
{
    ListRec *l = rec(h);
    // Nothing to append leaves the cell as it is, whereas LSetCell would empty it.
    if (!l || !valid(l, theCell) || !dataPtr || dataLen <= 0)
        return;
    l->cells[size_t(theCell.v)][size_t(theCell.h)].append(static_cast<const char *>(dataPtr), size_t(dataLen));
    LDraw(theCell, h);
}

void LClrCell(Cell theCell, ListHandle h) { LSetCell(nullptr, 0, theCell, h); }

// *dataLen is the buffer's size on entry and the count copied on return. No terminator is added.
void LGetCell(void *dataPtr, SInt16 *dataLen, Cell theCell, ListHandle h)
{
    ListRec *l = rec(h);
    if (!dataLen)
        return;
    if (!l || !valid(l, theCell) || !dataPtr) {
        *dataLen = 0;
        return;
    }
    const std::string &t = l->cells[size_t(theCell.v)][size_t(theCell.h)];
    // A buffer of 4 receives "Hell" from "Hello". The cut is by bytes and can fall inside a
    // multi-byte character.
    SInt16 n = SInt16(std::min<size_t>(t.size(), size_t(std::max<SInt16>(0, *dataLen))));
    std::memcpy(dataPtr, t.data(), size_t(n));
    *dataLen = n;
}

void LGetCellDataLocation(SInt16 *offset, SInt16 *len, Cell theCell, ListHandle h)
{
    ListRec *l = rec(h);
    if (!offset || !len)
        return;
    if (!l || !valid(l, theCell)) {
        *offset = -1;
        *len = 0;
        return;
    }
    // Adds up the lengths of the cells before this one, row by row. With "ab" and "c" in row 0,
    // the first cell of row 1 is at offset 3.
    long at = 0;
    for (SInt16 r = 0; r < rows(l); r++)
        for (SInt16 c = 0; c < cols(l); c++) {
            if (r == theCell.v && c == theCell.h) {
                *offset = SInt16(std::min<long>(at, 32767));
                *len = SInt16(l->cells[size_t(r)][size_t(c)].size());
                return;
            }
            at += long(l->cells[size_t(r)][size_t(c)].size());
        }
}

// A search includes the starting cell, so a caller walking the selection must step on, for example
// with LNextCell, before asking again. When nothing is found *theCell is unchanged.
Boolean LGetSelect(Boolean next, Cell *theCell, ListHandle h)
{
    ListRec *l = rec(h);
    if (!l || !theCell)
        return kFalse;
    if (!next)
        return valid(l, *theCell) && l->selected[size_t(theCell->v)][size_t(theCell->h)];
    Cell c = *theCell;
    c.v = std::max<SInt16>(0, c.v);
    c.h = std::max<SInt16>(0, c.h);
    // Only the first row starts at the given column; later rows start at 0.
    for (; c.v < rows(l); c.v++, c.h = 0)
        for (; c.h < cols(l); c.h++)
            if (l->selected[size_t(c.v)][size_t(c.h)]) {
                *theCell = c;
                return kTrue;
            }
    return kFalse;
}

void LSetSelect(Boolean setIt, Cell theCell, ListHandle h)
{
    ListRec *l = rec(h);
    if (!l || !valid(l, theCell))
        return;
    // A single-selection list drops the old selection before the new cell is set.
    if (setIt && (l->flags & lOnlyOne))
        clearSelection(l);
    l->selected[size_t(theCell.v)][size_t(theCell.h)] = setIt;
    drawAll(l);
}

// Runs the whole click, from press to release, before it returns. Presses in the scroll bar go to
// trackBar and never count as a click on a cell.
Boolean LClick(Point pt, EventModifiers modifiers, ListHandle h)
{
    ListRec *l = rec(h);
    if (!l)
        return kFalse;
    if (l->hasV) {
        Rect bar = vBar(l);
        if (PtInRect(pt, &bar)) {
            trackBar(l, pt);
            return kFalse;
        }
    }
    if (!PtInRect(pt, &l->view) || rows(l) == 0) {
        // Waits for the release so that a press outside the cells is used up here.
        while (WaitMouseUp()) {
        }
        return kFalse;
    }
    Cell first = cellAt(l, pt);
    bool onlyOne = l->flags & lOnlyOne;
    bool toggle = (modifiers & cmdKey) && !onlyOne;
    bool extend = (modifiers & shiftKey) && !onlyOne && !(l->flags & lNoExtend);
    Cell anchor = first;
    // Extends from the last clicked cell only if it still exists, since rows may have been deleted
    // in the meantime.
    if (extend && l->lastClick.v >= 0 && valid(l, l->lastClick))
        anchor = l->lastClick;
    bool setting = true;
    if (toggle) {
        // The first cell decides for the whole drag: if it was selected, the cells dragged over
        // are deselected too, otherwise they are selected.
        setting = !l->selected[size_t(first.v)][size_t(first.h)];
        l->selected[size_t(first.v)][size_t(first.h)] = setting;
    } else {
        selectRange(l, anchor, first);
    }
    drawAll(l);
    Cell last = first;
    for (;;) {
        // The button is read before the position, so the place of release is still handled in the
        // last pass.
        bool down = WaitMouseUp();
        Point p = localMouse(l);
        // Outside the view the list scrolls one row per pass, and cellAt then picks the cell from
        // the new top.
        if (p.v < l->view.top)
            scrollTo(l, SInt16(l->top - 1));
        else if (p.v >= l->view.bottom)
            scrollTo(l, SInt16(l->top + 1));
        Cell now = cellAt(l, p);
        if (now.v != last.v || now.h != last.h) {
            last = now;
            if (toggle)
                l->selected[size_t(now.v)][size_t(now.h)] = setting;
            else if (!onlyOne)
                selectRange(l, anchor, now);
            else
                selectRange(l, now, now);
            drawAll(l);
        }
        if (!down)
            break;
    }
    UInt32 tick = TickCount();
    // Both clicks must end on the same cell, and the time runs from release to release. The
    // unsigned subtraction holds even when the tick count wraps.
    bool twice = l->lastClick.v == last.v && l->lastClick.h == last.h && tick - l->lastClickTick <= GetDblTime();
    l->lastClick = last;
    l->lastClickTick = twice ? 0 : tick;
    return twice ? kTrue : kFalse;
}

Cell LLastClick(ListHandle h)
{
    ListRec *l = rec(h);
    return l ? l->lastClick : Cell{-1, -1};
}

// Selection by key works on column 0 only. False leaves the key to the caller.
Boolean LKeyDown(SInt16 charCode, EventModifiers modifiers, ListHandle h)
{
    ListRec *l = rec(h);
    if (!l || rows(l) == 0)
        return kFalse;
    Cell cur{0, 0};
    bool any = LGetSelect(kTrue, &cur, h);
    if (charCode == 30 || charCode == 31) {
        // With nothing selected, Down starts from -1 and lands on row 0, while Up starts past the
        // end and lands on the last row.
        SInt16 row = any ? cur.v : SInt16(charCode == 31 ? -1 : rows(l));
        // With rows 2 to 4 selected, Down goes to 5 and Up to 1.
        if (charCode == 31 && any) {
            // From the last selected row when moving down.
            for (SInt16 r = SInt16(rows(l) - 1); r >= 0; r--)
                if (l->selected[size_t(r)][0]) {
                    row = r;
                    break;
                }
        }
        row = std::clamp<SInt16>(SInt16(row + (charCode == 31 ? 1 : -1)), 0, SInt16(rows(l) - 1));
        if ((modifiers & shiftKey) && !(l->flags & lOnlyOne) && any)
            l->selected[size_t(row)][0] = true;
        else
            selectRange(l, Cell{row, 0}, Cell{row, 0});
        l->lastClick = Cell{row, 0};
        // Scrolls just far enough: with 6 rows shown, moving to row 6 makes row 1 the first.
        // Setting top directly leaves one repaint for both scroll and selection.
        if (row < l->top)
            l->top = row;
        else if (row >= l->top + shownRows(l))
            l->top = SInt16(row - shownRows(l) + 1);
        drawAll(l);
        return kTrue;
    }
    if (charCode < 0x20 || (modifiers & cmdKey))
        return kFalse;
    UInt32 now = TickCount();
    // Ticks are sixtieths of a second, so a pause of more than about a second starts a new search
    // and drops a waiting lead byte.
    if (now - l->typedTick > 60) {
        l->typed.clear();
        l->typedLead = 0;
    }
    l->typedTick = now;
    if (!l->unicode) {
        l->typed.push_back(char(charCode));
    } else {
        // The typed character in UTF-8, once it is whole.
        std::string character;
        if (l->typedLead) {
            character = {char(l->typedLead), char(charCode)};
            l->typedLead = 0;
        } else if (GetSystemScript() == smJapanese && IsShiftJISLeadByte(UInt8(charCode))) {
            // Half a character cannot be compared yet; it is kept for the next call and the key
            // counts as used.
            l->typedLead = UInt8(charCode);
            return kTrue;
        } else {
            character = std::string(1, char(charCode));
        }
        l->typed += ScrapSystemTextToUTF8(character);
    }
    for (SInt16 r = 0; r < rows(l); r++) {
        const std::string &t = l->cells[size_t(r)][0];
        bool match = t.size() >= l->typed.size();
        // The size test above keeps t[i] in range. The casts matter because std::tolower must not
        // be given a negative char.
        for (size_t i = 0; match && i < l->typed.size(); i++)
            match = std::tolower(UInt8(t[i])) == std::tolower(UInt8(l->typed[i]));
        if (match) {
            selectRange(l, Cell{r, 0}, Cell{r, 0});
            l->lastClick = Cell{r, 0};
            // Finds the row just selected and scrolls only if it is hidden, so the repaint below
            // is still needed.
            LAutoScroll(h);
            drawAll(l);
            return kTrue;
        }
    }
    return kTrue;
}

void LDraw(Cell theCell, ListHandle h)
{
    ListRec *l = rec(h);
    if (!l || !l->drawIt || !l->window)
        return;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(l->window);
    drawCell(l, theCell);
    SetPort(saved);
}

// Repaints the whole list whatever region is given.
void LUpdate(RgnHandle, ListHandle h)
{
    ListRec *l = rec(h);
    if (l)
        drawAll(l);
}

void LActivate(Boolean act, ListHandle h)
{
    ListRec *l = rec(h);
    // The active state changes only colours and the bar, so an unchanged state needs no repaint.
    if (!l || l->active == bool(act))
        return;
    l->active = act;
    drawAll(l);
}

// Switching drawing off lets a caller fill many cells without a repaint for each; switching it on
// paints the result once.
void LSetDrawingMode(Boolean drawIt, ListHandle h)
{
    ListRec *l = rec(h);
    if (!l)
        return;
    l->drawIt = drawIt;
    if (drawIt)
        drawAll(l);
}

void LScroll(SInt16, SInt16 dRows, ListHandle h)
{
    ListRec *l = rec(h);
    if (l)
        scrollTo(l, SInt16(l->top + dRows));
}

// A first selected row already wholly visible causes no scrolling; otherwise it goes to the top,
// as far as scrollTo allows. With 20 rows and 6 shown, row 17 gives a top of 14.
void LAutoScroll(ListHandle h)
{
    ListRec *l = rec(h);
    Cell c{0, 0};
    if (!l || !LGetSelect(kTrue, &c, h))
        return;
    if (c.v < l->top || c.v >= l->top + shownRows(l))
        scrollTo(l, c.v);
}

void LSize(SInt16 listWidth, SInt16 listHeight, ListHandle h)
{
    ListRec *l = rec(h);
    if (!l)
        return;
    l->view.right = SInt16(l->view.left + listWidth);
    l->view.bottom = SInt16(l->view.top + listHeight);
    // A taller view has a smaller maxTop: growing from 6 to 10 shown rows of 20 moves a top of 14
    // to 10.
    l->top = std::min(l->top, maxTop(l));
    drawAll(l);
}

// A dimension of 0 or less keeps its present value.
void LCellSize(Point cSize, ListHandle h)
{
    ListRec *l = rec(h);
    if (!l)
        return;
    if (cSize.v > 0)
        l->cell.v = cSize.v;
    if (cSize.h > 0)
        l->cell.h = cSize.h;
    drawAll(l);
}

// With both flags it walks the grid in reading order, wrapping to column 0 of the next row; with
// vNext alone it stays in its column. At the end *theCell is unchanged.
Boolean LNextCell(Boolean hNext, Boolean vNext, Cell *theCell, ListHandle h)
{
    ListRec *l = rec(h);
    if (!l || !theCell)
        return kFalse;
    Cell c = *theCell;
    if (hNext && c.h + 1 < cols(l)) {
        c.h++;
    } else if (vNext && c.v + 1 < rows(l)) {
        c.v++;
        if (hNext)
            c.h = 0;
    } else {
        return kFalse;
    }
    *theCell = c;
    return kTrue;
}

// The answer follows scrolling and may lie outside the view. With the view's top at 10, rows of 16
// and row 2 first, row 5 spans 58 to 74.
void LRect(Rect *cellRect, Cell theCell, ListHandle h)
{
    ListRec *l = rec(h);
    if (!cellRect)
        return;
    if (!l || !valid(l, theCell)) {
        *cellRect = Rect{0, 0, 0, 0};
        return;
    }
    SInt16 top = SInt16(l->view.top + (theCell.v - l->top) * l->cell.v);
    SInt16 left = SInt16(l->view.left + (theCell.h - l->left) * l->cell.h);
    *cellRect = Rect{top, left, SInt16(top + l->cell.v), SInt16(left + l->cell.h)};
}

ListBounds *GetListDataBounds(ListHandle h, ListBounds *bounds)
{
    if (bounds)
        *bounds = rec(h) ? rec(h)->data : ListBounds{0, 0, 0, 0};
    return bounds;
}

Rect *GetListViewBounds(ListHandle h, Rect *view)
{
    if (view)
        *view = rec(h) ? rec(h)->view : Rect{0, 0, 0, 0};
    return view;
}

Point *GetListCellSize(ListHandle h, Point *size)
{
    if (size)
        *size = rec(h) ? rec(h)->cell : Point{0, 0};
    return size;
}

// Bottom is one past the last wholly visible row, cut to the number of rows.
ListBounds *GetListVisibleCells(ListHandle h, ListBounds *visible)
{
    ListRec *l = rec(h);
    if (!visible)
        return nullptr;
    if (!l) {
        *visible = ListBounds{0, 0, 0, 0};
        return visible;
    }
    *visible = ListBounds{l->top, l->left, SInt16(std::min<int>(rows(l), l->top + shownRows(l))), cols(l)};
    return visible;
}

SInt8 GetListSelectionFlags(ListHandle h) { return rec(h) ? rec(h)->flags : 0; }
// Applies to later clicks and keys; the present selection is left as it is.
void SetListSelectionFlags(ListHandle h, SInt8 selectionFlags)
{
    if (rec(h))
        rec(h)->flags = selectionFlags;
}
std::intptr_t GetListRefCon(ListHandle h) { return rec(h) ? rec(h)->refCon : 0; }
void SetListRefCon(ListHandle h, std::intptr_t refCon)
{
    if (rec(h))
        rec(h)->refCon = refCon;
}
// The list draws and tracks its bar itself, so there is no control to hand out.
ControlRef GetListVerticalScrollBar(ListHandle) { return nullptr; }
WindowRef GetListPort(ListHandle h) { return rec(h) ? rec(h)->window : nullptr; }
Boolean GetListActive(ListHandle h) { return rec(h) && rec(h)->active; }
