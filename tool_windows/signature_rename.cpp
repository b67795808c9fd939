/*
 * Edits a signature's name in a TextEdit field laid over its row. The field is made once and stays
 * for the window's life; opening only moves it, fills it and sets the focus to kSigFocRen, and
 * that focus value is what the other calls test to see whether it is open. A rename waits as
 * renPnd in the window's record plus a start tick in global_win, and WinSigTicRst clears the two
 * together. Closing is the single way a typed name reaches the signature.
 */
#include "tool_windows/signature_rename.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/error_codes.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/services/sound.h"
#include "platform/system/date_time.h"
#include "shell/global_records.h"
#include "shell/list_menus.h"
#include "shell/menu_commands.h"
#include "shell/text_services.h"
#include "store/store_reports.h"
#include "tool_windows/signature_names.h"
#include "tool_windows/signature_pane.h"
#include "tool_windows/signature_window.h"
#include "views/list_view.h"

UInt32 (*WinSigTicPrc)() = nullptr;

UInt32 WinSigTic() { return WinSigTicPrc ? WinSigTicPrc() : TickCount(); }

namespace {

void SigTedFnt()
{
    const FntGbl *f = global_fnt[kFntApp];
    TextFont(f ? f->font : 1);
    TextSize(f && f->size > 0 ? f->size : 12);
    TextFace(0);
}

std::string SigTedTxt(TEHandle te)
{
    Str255 text;
    // The length is cleared first, so an untouched buffer reads as an empty name.
    text[0] = 0;
    TedGetStr(text, te);
    return std::string(reinterpret_cast<const char *>(text + 1), text[0]);
}

// The view's right edge follows the name, within the list.
void SigTedWid(WinSigRfc *rfc, const std::string &name)
{
    TERec &te = **rfc->tedNam;
    SigTedFnt();
    // With the left edge at 40 and a name 75 pixels wide the field ends at 117; a list ending at
    // 100 would cut it to 100.
    const SInt32 right = te.viewRect.left + TextWidth(name.data(), 0, SInt16(name.size())) + 2;
    te.viewRect.right = SInt16(std::min<SInt32>(right, rfc->rfc.lst.rect.right));
}

void SigTedRowUpd(WindowRef window, WinSigRfc *rfc)
{
    RgnHandle old = NewRgn(), clip = NewRgn();
    GetClip(old);
    // Rows are clipped to the list so that redrawing them cannot spill over the pane; the old clip
    // returns before the field is drawn.
    RectRgn(clip, &rfc->rfc.lst.rect);
    SetClip(clip);
    LstUpdAllCb(window);
    SetClip(old);
    DisposeRgn(old);
    DisposeRgn(clip);
    WinSigTedUpd(window);
}

}  // namespace

SInt16 WinSigTedInt(WindowRef window)
{
    WinSigRfc *rfc = WinSigGet(window);
    if (!rfc)
        return kErrMemory;
    SetPortWindowPort(window);
    SigTedFnt();
    const Rect r{0, 0, 16, 100};
    rfc->tedNam = TEStyleNew(&r, &r);
    TextFont(1);
    TextSize(12);
    if (!rfc->tedNam)
        return kErrMemory;
    TEAutoView(true, rfc->tedNam);
    TEDeactivate(rfc->tedNam);
    return 0;
}

void WinSigTicRst(WindowRef window)
{
    global_win->tmr_sig_ren = kWinTmrNone;
    if (WinSigRfc *rfc = WinSigGet(window))
        rfc->renPnd = 0;
}

Boolean WinSigTicDue()
{
    const UInt32 armed = global_win->tmr_sig_ren;
    // The comparison is strict: armed at tick 1000, the rename is still waiting at 1060 and due at
    // 1061.
    return armed != kWinTmrNone && WinSigTic() > armed + kSigRenDly;
}

void WinSigTedEnt(WindowRef window)
{
    WinSigRfc *rfc = WinSigGet(window);
    if (!rfc || !rfc->renPnd)
        return;
    // Disarming comes first, so the same click cannot start the rename a second time.
    WinSigTicRst(window);
    WinSigTedCls(window);
    WinSigTedOpn(window);
    WinSigUpd(window);
}

void WinSigTedOpn(WindowRef window)
{
    WinSigRfc *rfc = WinSigGet(window);
    const Sig *sig = WinSigSel(rfc);
    if (!sig || !rfc->tedNam)
        return;
    SetPortWindowPort(window);
    Rect name, text;
    WinSigRowRct(window, rfc->selPos, &name, &text);
    InsetRect(&name, 1, 1);
    name.right = std::min<SInt16>(name.right, SInt16(rfc->rfc.lst.rect.right - 1));
    TERec &te = **rfc->tedNam;
    te.viewRect = name;
    te.destRect = name;
    // The far right edge keeps a long name on one line instead of wrapping inside the view.
    te.destRect.right = 32767;
    SigTedFnt();
    TECalText(rfc->tedNam);
    TEActivate(rfc->tedNam);
    TESetText(sig->name + 1, sig->name[0], rfc->tedNam);
    TESetSelect(0, sig->name[0], rfc->tedNam);
    // Deactivating the pane sets the focus to the list, so the rename focus has to be set after
    // it.
    WinSigWeeDea(window);
    rfc->focus = kSigFocRen;
}

void WinSigTedCls(WindowRef window)
{
    WinSigRfc *rfc = WinSigGet(window);
    if (!rfc || rfc->focus != kSigFocRen)
        return;
    Sig *sig = WinSigSel(rfc);
    // What was typed or pasted is cut and cleaned here as well as after a key.
    const std::string typed = SigNamFit(SigTedTxt(rfc->tedNam), kSigNamTyp);
    if (sig && !typed.empty()) {
        Str255 name;
        name[0] = UInt8(typed.size());
        std::memcpy(name + 1, typed.data(), typed.size());
        // The row's own position goes with the name, whereas the naming of a new signature passes
        // -1 because it has no row yet.
        if (FleSigChk(name, rfc->selPos)) {
            // Clearing the whole field leaves no bytes of a longer old name behind the new one.
            std::memset(sig->name, 0, sizeof sig->name);
            std::memcpy(sig->name, name, typed.size() + 1);
            WinSigDrt();
        } else {
            DlgInfNew(kDlgInfKndCau, kErrNameUsed, nullptr);
        }
    }
    TEDeactivate(rfc->tedNam);
    // The list is the fallback focus; WinSigWeeAct moves it on to the text if a signature is
    // selected.
    rfc->focus = kSigFocLst;
    WinSigWeeAct(window);
    WinSigUpd(window);
    MnuRstSig();
}

void WinSigTedKey(WindowRef window, SInt16 character, SInt16 modifiers)
{
    WinSigRfc *rfc = WinSigGet(window);
    if (!rfc || rfc->focus != kSigFocRen)
        return;
    if (character == 13 || character == 3) {
        WinSigTedCls(window);
        return;
    }
    if (character == ':' || !WEFieldTakesKey(character, EventModifiers(modifiers)))
        return;
    SetPortWindowPort(window);
    SigTedFnt();
    TEKey(character, EventModifiers(modifiers), rfc->tedNam);
    std::string name = SigTedTxt(rfc->tedNam);
    if (name.size() > kSigNamTyp) {
        // If byte 27 is the first half of a two-byte character, 26 bytes remain.
        name = SigNamFit(name, kSigNamTyp);
        SysBeep(1);
        TESetText(name.data(), long(name.size()), rfc->tedNam);
    }
    SigTedWid(rfc, name);
    SigTedRowUpd(window, rfc);
}

void WinSigTedUpd(WindowRef window)
{
    WinSigRfc *rfc = WinSigGet(window);
    if (!rfc || rfc->focus != kSigFocRen || !IsWindowHilited(window))
        return;
    SetPortWindowPort(window);
    SigTedFnt();
    const Rect view = (*rfc->tedNam)->viewRect;
    EraseRect(&view);
    TEUpdate(&view, rfc->tedNam);
    Rect frame = view;
    // The frame grows one pixel above and below so that it does not cover the text.
    InsetRect(&frame, 0, -1);
    ForeColor(blackColor);
    FrameRect(&frame);
}

Boolean WinSigTedClk(WindowRef window, Point where, EventModifiers modifiers)
{
    WinSigRfc *rfc = WinSigGet(window);
    if (!rfc || rfc->focus != kSigFocRen || !PtInRect(where, &(*rfc->tedNam)->viewRect))
        return false;
    TEClick(where, (modifiers & shiftKey) != 0, rfc->tedNam);
    return true;
}

Boolean WinSigTedMnu(WindowRef window, UInt32 command)
{
    WinSigRfc *rfc = WinSigGet(window);
    if (!rfc || rfc->focus != kSigFocRen)
        return false;
    TEHandle te = rfc->tedNam;
    switch (command) {
    case MnuCmdQut(17): TECut(te); break;
    case MnuCmdQut(18): TECopy(te); return true;
    case MnuCmdQut(19): TEPaste(te); break;
    case MnuCmdQut(21):
        TESetSelect(0, TEGetTextLength(te), te);
        TEDelete(te);
        break;
    case MnuCmdQut(22): TESetSelect(0, TEGetTextLength(te), te); return true;
    case MnuCmdQut(23): TESetSelect(0, 0, te); return true;
    default: return false;
    }
    // Commands that only copy or select have returned by now, so they do not mark the list as
    // changed.
    WinSigDrt();
    WinSigTedUpd(window);
    return true;
}

void WinSigTedIdl(WindowRef window)
{
    WinSigRfc *rfc = WinSigGet(window);
    if (rfc && rfc->focus == kSigFocRen)
        TEIdle(rfc->tedNam);
}
