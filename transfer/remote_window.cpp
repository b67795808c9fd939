#include "transfer/remote_window.h"

#include <cstdlib>
#include <cstring>

#include "platform/quickdraw/quickdraw.h"
#include "shell/window_base.h"
#include "shell/window_globals.h"
#include "transfer/remote_listing.h"

namespace {

struct WinRmtStd {
    WinRfc rfc;
    PavLst *rows;
    WinRmtAns *answer;
};

constexpr SInt16 kRmtRowHgt = 14;

WinRmtStd *WinRmtGet_core(WindowRef window)
{
    return WinGetKnd(window) == kWinKndRmt ? static_cast<WinRmtStd *>(GetWRefCon(window)) : nullptr;
}

// One text line of a row: the sender and the subject, then the first lines.
void WinRmtUpd_core(WindowRef window)
{
    WinRmtStd *rfc = WinRmtGet_core(window);
    SetPortWindowPort(window);
    Rect r;
    GetWindowPortBounds(window, &r);
    EraseRect(&r);
    if (!rfc || !rfc->rows)
        return;
    SInt16 v = SInt16(r.top + kRmtRowHgt);
    for (PavLstEmt *e = rfc->rows->head; e && v < r.bottom; e = e->next, v = SInt16(v + kRmtRowHgt)) {
        const RmtSmr *row = static_cast<const RmtSmr *>(e->data);
        Str255 text;
        const char *parts[] = {row->entry && row->entry->chsRcv ? "R " : "  ",
                               row->entry && row->entry->chsDel ? "D " : "  ",
                               row->from ? row->from : "",
                               "  ",
                               row->subject ? row->subject : "",
                               "  ",
                               row->body ? row->body : ""};
        text[0] = 0;
        for (const char *p : parts)
            for (; *p && text[0] < 255; p++)
                text[++text[0]] = static_cast<unsigned char>(*p);
        MoveTo(SInt16(r.left + 4), v);
        DrawString(text);
    }
}

void WinRmtCls_core(WindowRef window) { WinRmtEnd(window, false); }

}  // namespace

WindowRef WinRmtOpn(PavLst *rows, const char *suffix, WinRmtAns *answer)
{
    answer->open = 0;
    answer->accepted = 0;
    auto *rfc = static_cast<WinRmtStd *>(WinRfcNew(kWinKndRmt, sizeof(WinRmtStd), 0));
    if (!rfc)
        return nullptr;
    rfc->rfc.update = WinRmtUpd_core;
    rfc->rfc.close = WinRmtCls_core;
    rfc->rows = rows;
    rfc->answer = answer;
    Str255 title;
    title[0] = 0;
    for (const char *p = suffix ? suffix : ""; *p && title[0] < 255; p++)
        title[++title[0]] = static_cast<unsigned char>(*p);
    Rect usable;
    WinScrUsb(&usable);
    Rect bounds{SInt16(usable.top + 60), SInt16(usable.left + 80), SInt16(usable.top + 360), SInt16(usable.left + 680)};
    WindowRef w =
        WinNewWin(&bounds, title, kWindowFullZoomGrowDocumentProc, reinterpret_cast<WindowRef>(-1), true, rfc);
    if (!w) {
        std::free(rfc);
        return nullptr;
    }
    answer->open = 1;
    WinBasWin().n_rmt++;
    WinShw(w);
    SelectWindow(w);
    return w;
}

void WinRmtCls(WindowRef window) { WinRmtEnd(window, false); }

void WinRmtChs(WindowRef window, UInt32 row, Boolean receive, Boolean remove)
{
    WinRmtStd *rfc = WinRmtGet_core(window);
    if (!rfc || !rfc->rows)
        return;
    PavLstEmt *e = rfc->rows->head;
    for (; e && row > 0; row--)
        e = e->next;
    if (!e)
        return;
    if (UdlEnt *entry = static_cast<RmtSmr *>(e->data)->entry) {
        entry->chsRcv = receive ? 1 : 0;
        entry->chsDel = remove ? 1 : 0;
    }
}

void WinRmtEnd(WindowRef window, Boolean ok)
{
    WinRmtStd *rfc = WinRmtGet_core(window);
    if (!rfc)
        return;
    if (rfc->answer) {
        rfc->answer->accepted = ok ? 1 : 0;
        rfc->answer->open = 0;
    }
    if (WinBasWin().n_rmt > 0)
        WinBasWin().n_rmt--;
    WinClsWin(window);
}

PavLst *WinRmtRows(WindowRef window)
{
    WinRmtStd *rfc = WinRmtGet_core(window);
    return rfc ? rfc->rows : nullptr;
}
