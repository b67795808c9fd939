/*
 * Lets the user resize a column of the message list by dragging the divider at the right edge of
 * its header item. WinFolLstDivDrg asks WinFolLstDivInnRct which divider was pressed, follows the
 * mouse with a grey line, and passes the distance to WinFolLstDivDrg_upd. That function turns
 * pixels into whole characters and stores the width in clmWid, where header item n owns entry n -
 * 1. The columns, header and scroll bars are then adjusted to the new width.
 */
#include "folder_windows/folder_dividers.h"

#include <algorithm>

#include "folder_windows/folder_columns.h"
#include "folder_windows/folder_control_states.h"
#include "folder_windows/folder_records.h"
#include "folder_windows/folder_row_text.h"
#include "folder_windows/folder_window_events.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "platform/quickdraw/regions.h"
#include "shell/cursor_region.h"
#include "shell/window_globals.h"
#include "store/mailboxes.h"

// The zone is five pixels wide around the item's right edge: an edge at 100 gives 98 to 103, the
// last not included. A bad item or a missing control gives an empty rectangle, which contains no
// point.
Rect WinFolLstDivRct(WindowRef window, SInt16 item)
{
    const WinFolRfc *fol = WinFolGet(window);
    Rect r{};
    if (!fol || item < 1 || item > 7 || !fol->ctl[item])
        return r;
    GetControlBounds(fol->ctl[item], &r);
    r.left = SInt16(r.right - 2);
    r.right = SInt16(r.right + 3);
    return r;
}

UInt8 WinFolLstDivInnRct(WindowRef window, Point where, SInt16 *item)
{
    const WinFolRfc *fol = WinFolGet(window);
    if (!fol || !fol->barShw[kFolBarHdr])
        return 0;
    const bool vtl = fol->toc && FleMbxIssVtl(fol->toc->mbx);
    UInt8 hit = 0;
    // The loop goes on after a hit, so where zones overlap the later item wins. On a miss *item is
    // left untouched.
    for (SInt16 k = kFolCtlHdrSbj; k <= kFolCtlHdrDat; k++) {
        if (k == kFolCtlHdrMbx && !vtl)
            continue;
        const Rect r = WinFolLstDivRct(window, k);
        if (PtInRect(where, &r)) {
            *item = k;
            hit = 1;
        }
    }
    return hit;
}

UInt8 WinFolLstDivDrg_upd(WindowRef window, SInt16 item, SInt16, SInt32 dh)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol || item < 1 || item > 7)
        return 1;
    const SInt32 c = WinBasChrWid(kFntLst), h = global_fnt[kFntLst] ? global_fnt[kFntLst]->half_width : c / 2;
    if (c <= 0)
        return 1;
    // Rounds to the nearest character. Division drops the fraction toward zero, so the remainder
    // keeps the sign of dh. With c = 6 and h = 3, 16 pixels give 2 remainder 4, hence 3; 15 pixels
    // stay at 2; -10 pixels give -1 remainder -4, hence -2.
    SInt32 d = dh / c;
    const SInt32 r = dh - d * c;
    if (r > 0 && r > h)
        d++;
    else if (r <= 0 && r < -h)
        d--;
    UInt16 &width = fol->clmWid[item - 1];
    // From the width the column is shown at (a widened date column's).
    const UInt16 shown = WinFolLstClmWid(fol->clmWid, item - 1);
    SInt32 wanted = SInt32(shown) + d;
    // A date column narrowed shows one field less: the widest width that
    // is shown narrower than now.
    if (item == 6 && d < 0) {
        // The search tries widths on a copy, so the record keeps its old width until the result is
        // known. If 19 to 17 were all still shown as 20, it would go on down to 16.
        UInt16 probe[7];
        std::copy(fol->clmWid, fol->clmWid + 7, probe);
        for (SInt32 w = wanted; w > 0; w--) {
            probe[5] = UInt16(w);
            if (WinFolLstClmWid(probe, 5) < shown) {
                wanted = w;
                break;
            }
        }
    }
    // A width of 0 or less keeps the old one; the widest is capped so that
    // the row text stays within reach of its buffer.
    if (wanted > 0)
        width = UInt16(wanted > kFolClmWidMax ? kFolClmWidMax : wanted);
    return 1;
}

UInt8 WinFolLstDivDrg(WindowRef window, Point where)
{
    WinFolRfc *fol = WinFolGet(window);
    SInt16 item = 0;
    if (!fol || !WinFolLstDivInnRct(window, where, &item))
        return 0;
    SInt16 following = SInt16(item + 1);
    if (following <= 7 && fol->clmWid[following - 1] == 0)
        following = SInt16(item + 2);
    Rect port;
    GetWindowPortBounds(window, &port);
    const WinLst &lst = fol->rfc.lst;
    RgnHandle line = NewRgn();
    // A line one pixel wide at the mouse, from the top of the list to 15 pixels above the window's
    // bottom.
    const Rect outline{lst.rect.top, where.h, SInt16(port.bottom - 15), SInt16(where.h + 1)};
    RectRgn(line, &outline);
    Rect ctl{};
    GetControlBounds(fol->ctl[item], &ctl);
    // The left limit keeps about two characters of the column: with its left edge at 100 and
    // characters 6 wide, the line stops at 111.
    const Rect limit{lst.rect.top, SInt16(ctl.left + 2 * WinBasChrWid(kFntLst) - 1), lst.rect.bottom, port.right};
    const long moved = DragGrayRgn(line, where, &limit, &port, hAxisOnly, nullptr);
    DisposeRgn(line);
    // DragGrayRgn packs the vertical distance in the high word and the horizontal one in the low
    // word. The signed cast matters for drags to the left: 0xFFF4 becomes -12.
    const SInt16 dh = SInt16(moved & 0xFFFF);
    // 0x80008000 is the answer when the mouse is released outside the allowed area, and the width
    // then stays as it was.
    if (UInt32(moved) != 0x80008000u && dh != 0) {
        WinFolLstDivDrg_upd(window, item, following, dh);
        (void)InvalWindowRect(window, &fol->rfc.lst.rect);  // fails only for a null window or rectangle
        WinFolLstClmClc(window);
        WinFolCtlAdjItm(window);
        WinCtlAdjScl(window);
        WinFolRsz(window);
    }
    global_mbx->dirty = 1;
    // The press was on a divider, so it counts as handled even when nothing moved.
    return 1;
}
