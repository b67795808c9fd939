/*
 * Opens and finds tool windows, through a hook when its slot is set and otherwise through a plain
 * window built here. The plain path first looks for an open window of the kind and calls WinStdNew
 * only when there is none. WinStdNew ties a WinStdRfc to the window as its record and sets the
 * update, close and menu slots, so those events reach the small functions at the top.
 */
#include "shell/window_stand_ins.h"

#include <cstdlib>

#include "platform/quickdraw/quickdraw.h"
#include "shell/tool_window_hooks.h"
#include "shell/toolbox_wrappers.h"

namespace {

constexpr SInt16 kWinTtlLst = 306;  // titles of the tool windows

// Null for a window of kind 0 or without a record. The cast fits only windows made by WinStdNew,
// whose record has the command fields behind the union.
WinStdRfc *WinStdRfcGet(WindowRef window)
{
    return WinGetKnd(window) && GetWRefCon(window) ? static_cast<WinStdRfc *>(GetWRefCon(window)) : nullptr;
}

void WinStdUpdErs(WindowRef window)
{
    SetPortWindowPort(window);
    Rect r;
    GetWindowPortBounds(window, &r);
    EraseRect(&r);
}

void WinStdClsWin(WindowRef window) { WinClsWin(window); }

Boolean WinStdMnuRec(WindowRef window, UInt32 command, std::uintptr_t reference)
{
    if (WinStdRfc *rfc = WinStdRfcGet(window)) {
        rfc->last_cmd = command;
        rfc->last_ref = reference;
        // The count tells two equal commands in a row from one.
        rfc->cmd_count++;
    }
    return false;  // a plain window carries nothing out
}

// The open window of a kind, brought to the front when asked.
WindowRef WinStdFndFrt(SInt16 kind, Boolean front)
{
    WindowRef w = WinFnd(kind);
    if (w && front)
        SelectWindow(w);
    return w;
}

void WinStdOpnKnd(SInt16 kind, SInt16 listId, SInt16 item)
{
    if (WinStdFndFrt(kind, true))
        return;
    Str255 title;
    StrGetIdx(title, listId, item);
    WinStdNew(kind, title);
}

// Selections and active fields start at none.
void WinStdSelNon(WinStdRfc *rfc)
{
    // The kind picks the union member in use; writing another's fields would overwrite this one's.
    switch (rfc->rfc.kind) {
    case kWinKndFol:
        rfc->fol.tedAct = -1;
        rfc->fol.dspModSav = -1;
        rfc->fol.extVis = -1;
        break;
    case kWinKndMbx: rfc->mbx.selRow = -1; break;
    case kWinKndSig: rfc->sig.selPos = -1; break;
    case kWinKndFil: rfc->fil.selPos = -1; break;
    case kWinKndNic:
        rfc->nic.selRow = -1;
        rfc->nic.panAct = -1;
        break;
    case kWinKndFnd: rfc->fnd.focus = -1; break;
    default: break;
    }
}

}  // namespace

WindowRef WinStdNew(SInt16 kind, ConstStr255Param title)
{
    // Sized for the whole WinStdRfc, so the command fields fit behind the largest kind's record.
    auto *rfc = static_cast<WinStdRfc *>(WinRfcNew(kind, sizeof(WinStdRfc), 0));
    if (!rfc)
        return nullptr;
    rfc->rfc.update = WinStdUpdErs;
    rfc->rfc.close = WinStdClsWin;
    rfc->rfc.menu = WinStdMnuRec;
    WinStdSelNon(rfc);
    // Each new window a step right and down from the last, within the screen.
    int open = 0;
    // Windows of kind 0 do not count, and the new one is not in the list yet, so the first gets
    // step 0.
    for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w))
        open += WinGetKnd(w) ? 1 : 0;
    Rect usable;
    WinScrUsb(&usable);
    // Twelve places, then back to the first. With usable top 49 and left 9, step 3 gives top 49 +
    // 40 + 54 = 143 and left 9 + 60 + 60 = 129; the size stays 300 high by 500 wide.
    const SInt16 step = SInt16(open % 12);
    Rect bounds{SInt16(usable.top + 40 + step * 18), SInt16(usable.left + 60 + step * 20),
                SInt16(usable.top + 340 + step * 18), SInt16(usable.left + 560 + step * 20)};
    static const unsigned char kNone[] = {0};
    WindowRef w = WinNewWin(&bounds, title ? title : kNone, kWindowFullZoomGrowDocumentProc,
                            reinterpret_cast<WindowRef>(-1), true, rfc);
    if (!w) {
        // No window took the record over, so it is freed here.
        std::free(rfc);
        return nullptr;
    }
    WinShw(w);
    SelectWindow(w);
    return w;
}

void (*global_abt_opn)();

void WinAbtOpn()
{
    if (global_abt_opn)
        global_abt_opn();
    else
        WinStdOpnKnd(kWinKndAbt, 128, 1);
}
void WinSigOpn()
{
    if (global_sig_hok.opn)
        global_sig_hok.opn();
    else
        WinStdOpnKnd(kWinKndSig, kWinTtlLst, 1);
}
void WinFilOpn()
{
    if (global_fil_hok.opn)
        global_fil_hok.opn();
    else
        WinStdOpnKnd(kWinKndFil, kWinTtlLst, 2);
}
void WinNicHokOpn()
{
    if (global_nic_hok.opn)
        global_nic_hok.opn();
    else
        WinStdOpnKnd(kWinKndNic, kWinTtlLst, 3);
}
void WinFndOpn()
{
    if (global_fnd_hok.opn)
        global_fnd_hok.opn();
    else
        WinStdOpnKnd(kWinKndFnd, kWinTtlLst, 4);
}
WindowRef WinSigFnd(Boolean front)
{
    // opn and fnd are tested apart, so they belong filled together: with opn alone, this would
    // still search by kind.
    return global_sig_hok.fnd ? global_sig_hok.fnd(front) : WinStdFndFrt(kWinKndSig, front);
}
WindowRef WinFilFnd(Boolean front)
{
    return global_fil_hok.fnd ? global_fil_hok.fnd(front) : WinStdFndFrt(kWinKndFil, front);
}
WindowRef WinNicHokFnd(Boolean front)
{
    return global_nic_hok.fnd ? global_nic_hok.fnd(front) : WinStdFndFrt(kWinKndNic, front);
}

void WinSigMnuFleNew(WindowRef window, ConstStr255Param name)
{
    if (global_sig_hok.mnuFleNew) {
        global_sig_hok.mnuFleNew(window, name);
        return;
    }
    // Without the hook the name goes unused, and the window is only shown.
    if (window)
        SelectWindow(window);
    else
        WinSigOpn();
}

void WinFilMnuFleNew(WindowRef window)
{
    if (global_fil_hok.mnuFleNew) {
        global_fil_hok.mnuFleNew(window);
        return;
    }
    if (window)
        SelectWindow(window);
    else
        WinFilOpn();
}

void WinNicHokMnuFleNew(WindowRef window, ConstStr255Param name, const char *address)
{
    if (global_nic_hok.mnuFleNew) {
        global_nic_hok.mnuFleNew(window, name, address);
        return;
    }
    if (window)
        SelectWindow(window);
    else
        WinNicHokOpn();
}
