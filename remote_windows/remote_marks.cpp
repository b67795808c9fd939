/*
 * Changes the receive and delete marks of selected rows and the widths of the columns with movable
 * dividers. A click in a mark cell is turned into the matching toolbar button number and passed to
 * WinRmtTol, so clicks and buttons share one path. A divider drag converts the pixels moved into
 * whole characters, writes the new width through the record's pointer, and has the header buttons
 * laid out again. Cell and divider positions come from the header buttons' bounds, so rows and
 * header stay aligned.
 */
#include "remote_windows/remote_marks.h"

#include <algorithm>

#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/regions.h"
#include "remote_windows/remote_layout.h"
#include "remote_windows/remote_rows.h"
#include "shell/cursor_region.h"
#include "shell/scroll_values.h"
#include "shell/window_globals.h"
#include "transfer/remote_listing.h"
#include "views/list_view.h"

namespace {

void WinRmtTol_set(WindowRef window, UInt8 value, bool receive)
{
    PavLst *rows = WinRmtRows(window);
    for (PavLstEmt *e = rows ? rows->head : nullptr; e; e = e->next) {
        if (!(e->flags & kLstSel))
            continue;
        if (UdlEnt *entry = static_cast<RmtSmr *>(e->data)->entry)
            (receive ? entry->chsRcv : entry->chsDel) = value ? 1 : 0;
    }
}

// The row at the window's current row, walked from the first shown row.
const UdlEnt *WinRmtLstMrk_current(WindowRef window)
{
    const WinRmtWin *w = WinRmtGet(window);
    if (!w)
        return nullptr;
    const WinLst &lst = w->rmt.rfc.lst;
    // Counts from the first shown row: current row 7 with scroll value 5 is two steps down. A row
    // above the view or past the list's end gives NULL.
    SInt32 steps = w->rmt.lstCrt - WinGetSclVal(window);
    const auto *e = static_cast<const PavLstEmt *>(lst.topElement);
    for (; e && steps > 0; steps--)
        e = e->next;
    if (!e || steps < 0)
        return nullptr;
    return static_cast<const RmtSmr *>(e->data)->entry;
}

}  // namespace

void WinRmtTol_togle_recv(WindowRef window, UInt8 value) { WinRmtTol_set(window, value, true); }
void WinRmtTol_togle_dele(WindowRef window, UInt8 value) { WinRmtTol_set(window, value, false); }

// The window's current row must already be the clicked one, as the cell's top is worked out from
// it: a list top of 20, rows of 16, current row 7 and scroll value 5 give 52.
Boolean WinRmtLstMrk(WindowRef window, Point where, UInt16)
{
    const WinRmtWin *w = WinRmtGet(window);
    if (!w)
        return false;
    const WinLst &lst = w->rmt.rfc.lst;
    const SInt16 top = SInt16(lst.rect.top + WinGetHgt(window) * (w->rmt.lstCrt - WinGetSclVal(window)));
    const SInt16 line = SInt16(WinBasWin().lst_line);
    for (SInt16 number : {kRmtCtlRcv, kRmtCtlDel}) {
        Rect cell = WinRmtItmRct(w, number);
        cell.top = top;
        cell.bottom = SInt16(top + line);
        if (!PtInRect(where, &cell))
            continue;
        const UdlEnt *entry = WinRmtLstMrk_current(window);
        // A row without an entry counts as unmarked, so clicking it asks for the mark to be turned
        // on.
        const bool on = entry && (number == kRmtCtlRcv ? entry->chsRcv : entry->chsDel);
        WinRmtTol(window, number == kRmtCtlRcv ? (on ? kRmtCtlRcvOff : kRmtCtlRcvOn) : (on ? kRmtCtlDelOff : kRmtCtlDelOn));
        return true;
    }
    return false;
}

bool WinRmtLstDivInnRct(WindowRef window, Point where, SInt16 *column, Rect *hot)
{
    const WinRmtWin *w = WinRmtGet(window);
    if (!w)
        return false;
    bool found = false;
    for (SInt16 number = kRmtCtlDte; number <= kRmtCtlSbj; number++) {
        const Rect item = WinRmtItmRct(w, number);
        // Five pixels wide around the edge: a button ending at 200 is caught from 198 to 202.
        const Rect r{item.top, SInt16(item.right - 2), item.bottom, SInt16(item.right + 3)};
        if (PtInRect(where, &r)) {
            *column = number;
            if (hot)
                *hot = r;
            found = true;
        }
    }
    return found;
}

// With cw 6 and hw 3, a move of 10 is one character and 4 left over, which rounds to 2; a move of
// 9 leaves exactly 3 and stays 1; -10 gives -2. The lower limit of 1 matters because
// WinRmtCtlClcItm gives a width of 0 no column, and so no divider to drag back.
UInt8 WinRmtLstDivWid(UInt8 width, SInt16 moved, SInt16 cw, SInt16 hw)
{
    if (cw <= 0)
        return width;
    SInt32 n = moved / cw;
    const SInt32 r = moved - n * cw;
    if (r > 0 && r > hw)
        n++;
    else if (r <= 0 && r < -hw)
        n--;
    return UInt8(std::clamp<SInt32>(SInt32(width) + n, 1, 255));
}

bool WinRmtLstDivDrg(WindowRef window, Point where)
{
    WinRmtWin *w = WinRmtGet(window);
    SInt16 column = 0;
    if (!w || !WinRmtLstDivInnRct(window, where, &column))
        return false;
    const WinLst &lst = w->rmt.rfc.lst;
    Rect port;
    GetWindowPortBounds(window, &port);
    const SInt16 cw = WinBasChrWid(kFntLst);
    const SInt16 hw = global_fnt[kFntLst] && global_fnt[kFntLst]->half_width ? global_fnt[kFntLst]->half_width
                                                                              : SInt16(cw / 2);
    RgnHandle line = NewRgn();
    const Rect outline{lst.rect.top, where.h, lst.rect.bottom, SInt16(where.h + 1)};
    RectRgn(line, &outline);
    const Rect item = WinRmtItmRct(w, column);
    Rect limit = lst.rect;
    // Stops the line about where a one-character column ends, since such a column takes two
    // character widths.
    limit.left = SInt16(item.left + 2 * cw - 1);
    const long moved = DragGrayRgn(line, where, &limit, &port, hAxisOnly, nullptr);
    DisposeRgn(line);
    const SInt16 dh = SInt16(moved & 0xFFFF);
    // The low word is the horizontal move, the high word the vertical; 0x8000 in both means the
    // button was released outside the port. The press still counts as handled.
    if (UInt32(moved) == 0x80008000u || dh == 0)
        return true;
    // A reference into the preferences, so the assignment below is all that storing the new width
    // takes.
    UInt8 &width = *w->rmt.clmWid[column - 1];
    width = WinRmtLstDivWid(width, dh, cw, hw);
    EraseRect(&lst.rect);
    (void)InvalWindowRect(window, &lst.rect);  // fails only for a null window or rectangle
    WinRmtCtlAdjItm(window);
    WinRmtCtlShw(window);
    return true;
}
