#include "shell/information_dialogs.h"

#include <cstdlib>
#include <cstring>

#include "foundation/error_codes.h"
#include "platform/dialogs/dialogs.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/services/services.h"
#include "shell/event_dispatch.h"
#include "shell/cursor_region.h"
#include "shell/window_base.h"
#include "shell/window_globals.h"

namespace {

DlgInfRpt dlg_inf_rpt;

// The count of open notes and cautions is a field of the window globals.
UInt16 &DlgInfOpnCntRef() { return WinBasWin().n_inf; }
NMRec dlg_inf_ntf;  // the background notification
bool dlg_inf_ntf_on;
Str255 dlg_inf_ntf_txt;

void DlgInfCpyPstr(Str255 dst, ConstStr255Param src)
{
    if (!src) {
        dst[0] = 0;
        return;
    }
    std::memcpy(dst, src, size_t(src[0]) + 1);
}

// Codes of failures to create, write, rename or delete a file of the store:
// what a save at quit can end in.
bool DlgInfIssSavErr(SInt16 code)
{
    switch (code) {
    case kErrFolder:
    case kErrOpenWrite:
    case kErrWrite:
    case kErrCreate:
    case kErrRename:
    case kErrDelete: return true;
    default: return false;
    }
}

void DlgInfClsKndWin(SInt16 kind)
{
    if (DlgInfOpnCntRef() > 0)
        if (WindowRef w = WinFnd(kind))
            DlgInfCls(GetDialogFromWindow(w));
}

void DlgInfNtfIns()
{
    DlgInfNtfRmv();
    WinBasStrGet(dlg_inf_ntf_txt, kDlgInfStrLst, kNteAttention);
    std::memset(&dlg_inf_ntf, 0, sizeof dlg_inf_ntf);
    dlg_inf_ntf.qType = nmType;
    dlg_inf_ntf.nmMark = 1;
    dlg_inf_ntf.nmSound = reinterpret_cast<Handle>(-1);
    dlg_inf_ntf.nmStr = dlg_inf_ntf_txt;
    dlg_inf_ntf_on = NMInstall(&dlg_inf_ntf) == noErr;
}

// Item 4 of both dialogs: the note or caution icon.
void DlgInfIcnDrw(DialogRef dialog, DialogItemIndex item)
{
    DialogItemType type;
    Handle h;
    Rect box;
    GetDialogItem(dialog, item, &type, &h, &box);
    ALDrawIcon(WinGetKnd(GetDialogWindow(dialog)) == kWinKndNte ? 1 : 2, box);
}

void DlgInfStpAlr(ConstStr255Param param)
{
    dlg_inf_rpt.kind = kDlgInfKndStp;
    DlgInfCpyPstr(dlg_inf_rpt.param, param);
    if (WinBasGen().in_background || !IsProgramInForeground()) {
        DlgInfNtfIns();
        return;
    }
    static const unsigned char kNone[] = {0};
    ParamText(dlg_inf_rpt.message, param ? param : kNone, kNone, kNone);
    dlg_inf_rpt.shown = 1;
    if (StopAlert(kDlgInfAlrStp, nullptr) == -1) {
        dlg_inf_rpt.shown = 0;
        EvtQutSet(true);
    }
}

void DlgInfDlgNew(UInt32 kind, SInt16 code, ConstStr255Param param)
{
    dlg_inf_rpt.kind = kind;
    DlgInfPrmTak(dlg_inf_rpt.param, code, param);

    void *rfc = WinRfcNew(SInt16(kind), sizeof(WinRfcBar), 1);
    DialogRef dialog =
        rfc ? WinNewDlg(kind == kDlgInfKndNte ? kDlgInfDlgNte : kDlgInfDlgCau, kFirstWindowOfClass, rfc) : nullptr;
    if (!dialog) {
        std::free(rfc);
        EvtQutSet(true);
        return;
    }
    WindowRef window = GetDialogWindow(dialog);
    GrafPtr saved;
    GetPort(&saved);
    SetPortDialogPort(dialog);
    DialogItemType type;
    Handle item;
    Rect box;
    GetDialogItem(dialog, 2, &type, &item, &box);
    SetDialogItemText(item, dlg_inf_rpt.message);
    ControlFontStyleRec face{};
    face.flags = kControlUseFaceMask;
    face.style = bold;
    SetControlFontStyle(reinterpret_cast<ControlRef>(item), &face);
    GetDialogItem(dialog, 4, &type, &item, &box);
    if (type != 0 || box.right > box.left)
        SetDialogItem(dialog, 4, type, reinterpret_cast<Handle>(DlgInfIcnDrw), &box);
    GetDialogItem(dialog, 3, &type, &item, &box);
    SetDialogItemText(item, dlg_inf_rpt.param);
    SetDialogDefaultItem(dialog, 1);
    AutoSizeDialog(dialog);
    Rect at;
    GetWindowBounds(window, kWindowContentRgn, &at);
    MoveWindow(window, SInt16(at.left + 20 * DlgInfOpnCntRef()), SInt16(at.top + 18 * DlgInfOpnCntRef()), false);
    ShowWindow(window);
    SelectWindow(window);
    DlgInfOpnCntRef()++;
    dlg_inf_rpt.shown = 1;
    SetPort(saved);
    if (DlgInfOpnCntRef() <= 2 && code != kNteSilent && code != kNteNoNewMail && code != kNteStoreConverted)
        SysBeep(30);
}

}  // namespace

void DlgInfInt() { global_dlg_inf_hok.show = DlgInfShw; }

void DlgInfShw(UInt32 kind, SInt16 code, ConstStr255Param param)
{
    dlg_inf_rpt.count++;
    dlg_inf_rpt.code = code;
    dlg_inf_rpt.shown = 0;
    dlg_inf_rpt.param[0] = 0;
    WinBasStrGet(dlg_inf_rpt.message, kDlgInfStrLst, code);
    CsrSetAlt(0);

    DlgInfClsAll();

    if (EvtQutIss()) {
        // A save that fails while the program quits would otherwise be lost
        // without a word: show it, modally, with the file's name.
        if (!EvtQutIssFtl() && DlgInfIssSavErr(code)) {
            if (!param && DlgInfPrmGet()[0] != 0)
                param = DlgInfPrmGet();
            Str255 shown;
            DlgInfCpyPstr(shown, param);
            DlgInfPrmClr();
            DlgInfStpAlr(shown);
            return;
        }
        dlg_inf_rpt.kind = kind == kDlgInfKndStp || code == kErrMemory ? kDlgInfKndStp : kind;
        DlgInfPrmClr();
        return;
    }
    if (kind == kDlgInfKndStp || code == kErrMemory)
        DlgInfStpAlr(param);
    else
        DlgInfDlgNew(kind, code, param);
}

void DlgInfClsAll()
{
    DlgInfClsKndWin(kWinKndNte);
    DlgInfClsKndWin(kWinKndCau);
}

void DlgInfCls(DialogRef dialog)
{
    if (!dialog)
        return;
    GrafPtr saved;
    GetPort(&saved);
    bool ownPort = saved == reinterpret_cast<GrafPtr>(GetDialogPort(dialog));
    SetPortDialogPort(dialog);
    if (DlgInfOpnCntRef() > 0)
        DlgInfOpnCntRef()--;
    WinBasMnuAdj();
    WinClsDlg(dialog);
    SetPort(ownPort ? reinterpret_cast<GrafPtr>(QDScreenPort()) : saved);
}

void DlgInfEvtHit(DialogRef dialog, DialogItemIndex item)
{
    if (dialog && item == 1)
        DlgInfCls(dialog);
}

Boolean DlgInfEvtKey(DialogRef dialog, const EventRecord *event)
{
    if (!dialog || !event)
        return false;
    char c = char(event->message & charCodeMask);
    if (c != 13 && c != 3)
        return false;
    ControlRef ok = nullptr;
    if (GetDialogItemAsControl(dialog, 1, &ok) == noErr && ok) {
        HiliteControl(ok, kControlButtonPart);
        QDFlushPortBuffer(GetDialogPort(dialog), nullptr);
        HiliteControl(ok, 0);
    }
    DlgInfCls(dialog);
    return true;
}

void DlgInfNtfRmv()
{
    if (dlg_inf_ntf_on)
        NMRemove(&dlg_inf_ntf);
    dlg_inf_ntf_on = false;
}

SInt16 DlgInfOpnCnt() { return SInt16(DlgInfOpnCntRef()); }

const DlgInfRpt *DlgInfRptGet() { return &dlg_inf_rpt; }

void DlgInfRptClr()
{
    std::memset(&dlg_inf_rpt, 0, sizeof dlg_inf_rpt);
    DlgInfPrmClr();
}
