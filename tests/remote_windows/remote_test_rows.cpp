/*
 * Turns rows and controls of the remote window into screen points for posted clicks, and reads
 * back which rows are chosen. RowCell and Control compute a local point from control bounds and
 * pass it to Global for conversion. Chosen walks the list through Rows.
 */
#include "tests/remote_windows/remote_test_rows.h"

#include <algorithm>

#include "platform/quickdraw/ports.h"
#include "shell/scroll_values.h"
#include "views/list_view.h"

namespace remote_test {

Point Global(WindowRef window, Point local)
{
    GrafPtr saved;
    GetPort(&saved);
    // LocalToGlobal works in the current port, so the window's port is set for the call and the
    // caller's put back after it.
    SetPortWindowPort(window);
    LocalToGlobal(&local);
    SetPort(saved);
    return local;
}

Point RowCell(WindowRef window, SInt32 row, SInt16 column)
{
    const WinRmtWin *w = WinRmtGet(window);
    Rect item{};
    GetControlBounds(w->rmt.ctl[column - 1], &item);
    const SInt16 h = WinGetHgt(window);
    // Rows are counted from the top of the page: row 12 with the scroll value at 10 is at 2, two
    // row heights down.
    const SInt32 page = row - WinGetSclVal(window);
    return Global(window, Point{SInt16(w->rmt.rfc.lst.rect.top + page * h + h / 2 - 1),
                                SInt16((item.left + item.right) / 2)});
}

Point Control(WindowRef window, SInt16 number)
{
    Rect r{};
    GetControlBounds(WinRmtGet(window)->rmt.ctl[number - 1], &r);
    return Global(window, Point{SInt16((r.top + r.bottom) / 2), SInt16((r.left + r.right) / 2)});
}

std::vector<RmtSmr *> Rows(WindowRef window)
{
    std::vector<RmtSmr *> out;
    for (PavLstEmt *e = WinRmtRows(window)->head; e; e = e->next)
        out.push_back(static_cast<RmtSmr *>(e->data));
    return out;
}

std::vector<UInt32> Chosen(WindowRef window, bool receive)
{
    std::vector<UInt32> out;
    for (const RmtSmr *row : Rows(window))
        if (row->entry && (receive ? row->entry->chsRcv : row->entry->chsDel))
            out.push_back(row->entry->number);
    // The list may be sorted by any column, so the numbers are put in ascending order for
    // comparison.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace remote_test
