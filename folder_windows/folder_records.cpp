/*
 * Recognises folder windows, finds one by mailbox or table, forwards calls to the handlers in its
 * slots and switches the drawing port for a scope. All lookups rest on WinFolClsPrc: until it is
 * set WinFolGet returns null, so the slot calls do nothing and WinFolFnd finds no window.
 */
#include "folder_windows/folder_records.h"

#include "platform/quickdraw/ports.h"

WinSltWin WinFolClsPrc = nullptr;
void (*WinFolLstSrtPrc)(WindowRef window) = nullptr;

WinFolRfc *WinFolGet(WindowRef window)
{
    // Only a record with the folder window's close handler is a folder
    // window's.
    WinRfc *rfc = WinGetKnd(window) == kWinKndFol ? WinRfcGet(window) : nullptr;
    // The cast relies on rfc being the first member of WinFolRfc.
    return rfc && !rfc->bare && WinFolClsPrc && rfc->close == WinFolClsPrc ? reinterpret_cast<WinFolRfc *>(rfc)
                                                                          : nullptr;
}

WindowRef WinFolFnd(const Mbx *mbx, const Toc *toc)
{
    if (!mbx && !toc)
        return nullptr;
    for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w)) {
        const WinFolRfc *fol = WinFolGet(w);
        if (!fol || !fol->toc)
            continue;
        // When both arguments are given only the mailbox id decides; creation ticks are compared
        // when mbx is null.
        if (mbx ? fol->toc->mbx && fol->toc->mbx->id == mbx->id : fol->toc->created == toc->created)
            return w;
    }
    return nullptr;
}

void WinFolSltUpd(WindowRef window)
{
    if (WinFolRfc *fol = WinFolGet(window); fol && fol->rfc.update)
        fol->rfc.update(window);
}

void WinFolSltRsz(WindowRef window)
{
    if (WinFolRfc *fol = WinFolGet(window); fol && fol->rfc.relayout)
        fol->rfc.relayout(window);
}

void WinFolSltCls(WindowRef window)
{
    if (WinFolRfc *fol = WinFolGet(window); fol && fol->rfc.close)
        fol->rfc.close(window);
}

WinFolPot::WinFolPot(WindowRef window)
{
    GetPort(&saved_);
    SetPortWindowPort(window);
}

WinFolPot::~WinFolPot() { SetPort(saved_); }
