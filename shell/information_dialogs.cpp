#include "shell/information_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "foundation/error_codes.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/unicode_alerts.h"
#include "platform/controls/unicode_static_text.h"
#include "platform/events/events.h"
#include "platform/quickdraw/quickdraw.h"
#include "store/name_reports.h"
#include "store/pending_text.h"
#include "platform/resources/resources.h"
#include "platform/services/services.h"
#include "platform/system/script.h"
#include "shell/event_dispatch.h"
#include "shell/modal_dialogs.h"
#include "shell/cursor_region.h"
#include "shell/start_reports.h"
#include "shell/window_base.h"
#include "shell/window_globals.h"

namespace {

DlgInfRpt dlg_inf_rpt;
bool dlg_inf_utf8;  // the report being made has its parameter in UTF-8 (DlgInfShwUtf)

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

// The message of a code whose text could not be loaded (memory being short,
// or the resources damaged): a line of our own that names the code, in
// ASCII, which every script draws as it is.
void DlgInfMsgCod(Str255 out, SInt16 code)
{
    char *text = reinterpret_cast<char *>(out + 1);
    const int n = std::snprintf(text, 255, "Error %d (its message could not be loaded).", int(code));
    out[0] = UInt8(n < 0 ? 0 : n > 254 ? 254 : n);
}

// Whether a dialog or alert that could not be made is missing from the
// resources (or damaged): its template of `type`, or the item list it names
// at byte `itemsAt`, is not there.  A resource that could not be read for
// want of memory is not missing; nor is one that is there: the dialog then
// failed for want of memory.
bool DlgInfIssMis(ResType type, SInt16 id, long itemsAt)
{
    Handle made = GetResource(type, id);
    if (!made)
        return ResError() != memFullErr;
    if (GetHandleSize(made) < itemsAt + 2)
        return true;
    const auto *p = reinterpret_cast<const UInt8 *>(*made);
    const SInt16 items = SInt16((p[itemsAt] << 8) | p[itemsAt + 1]);
    return !GetResource(FOUR_CHAR_CODE("DITL"), items) && ResError() != memFullErr;
}

// A report that memory was too short to show: one line on standard error,
// made without allocating, so that it is never lost in silence.
void DlgInfLinMem(SInt16 code)
{
    const DlgInfRpt &r = dlg_inf_rpt;
    std::fprintf(stderr, "tovano: not enough memory to show this alert (code %d): %.*s [%.*s]\n", int(code),
                 int(r.message[0]), reinterpret_cast<const char *>(r.message + 1), int(r.param[0]),
                 reinterpret_cast<const char *>(r.param + 1));
    std::fflush(stderr);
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
    if (dlg_inf_utf8 && param) {
        // Drawn as it is, in the faces that hold it, as a note draws it.
        const std::string utf8(reinterpret_cast<const char *>(param + 1), param[0]);
        ParamTextUTF8(nullptr, utf8.c_str(), nullptr, nullptr);
    }
    dlg_inf_rpt.shown = 1;
    if (StopAlert(kDlgInfAlrStp, DlgMdlFlt) == -1) {
        dlg_inf_rpt.shown = 0;
        // Memory too short for the alert is told on standard error and the
        // program goes on; an alert missing from the resources ends it.
        if (!DlgInfIssMis(FOUR_CHAR_CODE("ALRT"), kDlgInfAlrStp, 8)) {
            DlgInfLinMem(dlg_inf_rpt.code);
            return;
        }
        EvtQutSet(true);
    }
}

void DlgInfDlgFil(DialogRef dialog);

void DlgInfDlgNew(UInt32 kind, SInt16 code, ConstStr255Param param)
{
    dlg_inf_rpt.kind = kind;
    DlgInfPrmTak(dlg_inf_rpt.param, code, param);

    void *rfc = WinRfcNew(SInt16(kind), sizeof(WinRfcBar), 1);
    DialogRef dialog =
        rfc ? WinNewDlg(kind == kDlgInfKndNte ? kDlgInfDlgNte : kDlgInfDlgCau, kFirstWindowOfClass, rfc) : nullptr;
    if (!dialog) {
        std::free(rfc);
        // Memory too short for the dialog is told on standard error and the
        // program goes on; a dialog missing from the resources ends it.
        if (!rfc || !DlgInfIssMis(FOUR_CHAR_CODE("DLOG"), kind == kDlgInfKndNte ? kDlgInfDlgNte : kDlgInfDlgCau, 18)) {
            DlgInfLinMem(code);
            return;
        }
        EvtQutSet(true);
        return;
    }
    GrafPtr saved;
    GetPort(&saved);
    try {
        DlgInfDlgFil(dialog);
    } catch (const std::bad_alloc &) {
        // Not shown after all: the dialog goes, and the report is told on
        // standard error by DlgInfShw.
        SetPort(saved);
        WinClsDlg(dialog);
        throw;
    }
    DlgInfOpnCntRef()++;
    dlg_inf_rpt.shown = 1;
    SetPort(saved);
    if (DlgInfOpnCntRef() <= 2 && code != kNteSilent && code != kNteNoNewMail && code != kNteStoreConverted &&
        code != kNteTextLost && code != kNtePdfSaved)
        SysBeep(30);
}

// Fills a new note or caution with the report's texts, sizes, places and
// shows it; the dialog's port is left current.
void DlgInfDlgFil(DialogRef dialog)
{
    WindowRef window = GetDialogWindow(dialog);
    SetPortDialogPort(dialog);
    DialogItemType type;
    Handle item;
    Rect box;
    GetDialogItem(dialog, 2, &type, &item, &box);
    SetDialogItemText(item, dlg_inf_rpt.message);
    ControlFontStyleRec face{};
    face.flags = kControlUseFaceMask;
    face.style = bold;
    (void)SetControlFontStyle(reinterpret_cast<ControlRef>(item), &face);  // fails only for a null control
    GetDialogItem(dialog, 4, &type, &item, &box);
    if (type != 0 || box.right > box.left)
        SetDialogItem(dialog, 4, type, reinterpret_cast<Handle>(DlgInfIcnDrw), &box);
    GetDialogItem(dialog, 3, &type, &item, &box);
    SetDialogItemText(item, dlg_inf_rpt.param);
    if (dlg_inf_utf8) {
        // A name as the file system holds it, in the faces that hold it.
        const Boolean utf8 = true;
        (void)SetControlData(reinterpret_cast<ControlRef>(item), 0, kControlStaticTextUTF8Tag, sizeof utf8,
                             &utf8);  // fails only for a null control
    }
    (void)SetDialogDefaultItem(dialog, 1);  // fails only for a null dialog
    (void)AutoSizeDialog(dialog);  // fails only for a null dialog
    ShlRptAlrDlg(dialog);
    Rect at;
    (void)GetWindowBounds(window, kWindowContentRgn, &at);  // a live window always has its bounds
    // Each note open already moves the next one down and right, by steps
    // that begin again after eight so that a pile stays on the screen.
    const SInt16 step = SInt16(DlgInfOpnCntRef() % 8);
    MoveWindow(window, SInt16(at.left + 20 * step), SInt16(at.top + 18 * step), false);
    ShowWindow(window);
    SelectWindow(window);
}

}  // namespace

void DlgInfShwUtf(UInt32 kind, SInt16 code, ConstStr255Param utf8);

void DlgInfInt()
{
    global_dlg_inf_hok.show = DlgInfShw;
    global_dlg_inf_utf_hok.show = DlgInfShwUtf;
    ShlRptAlrIns();
}

namespace {

void DlgInfShw_core(UInt32 kind, SInt16 code, ConstStr255Param param)
{
    CsrSetAlt(0);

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

}  // namespace

void DlgInfShw(UInt32 kind, SInt16 code, ConstStr255Param param)
{
    // The record first, with nothing that can throw: whatever happens
    // next, the report is counted and has a message.
    dlg_inf_rpt.count++;
    dlg_inf_rpt.code = code;
    dlg_inf_rpt.shown = 0;
    dlg_inf_rpt.param[0] = 0;
    WinBasStrGet(dlg_inf_rpt.message, kDlgInfStrLst, code);
    if (dlg_inf_rpt.message[0] == 0)
        DlgInfMsgCod(dlg_inf_rpt.message, code);
    try {
        DlgInfShw_core(kind, code, param);
    } catch (const std::bad_alloc &) {
        // Too little memory to show it: said on standard error instead.
        dlg_inf_rpt.shown = 0;
        DlgInfLinMem(code);
    }
}

// DlgInfShw with a parameter in UTF-8 (DlgInfNewUtf): a note, a caution
// and the stop alert draw it in the faces that hold it.
void DlgInfShwUtf(UInt32 kind, SInt16 code, ConstStr255Param utf8)
{
    dlg_inf_utf8 = utf8 != nullptr;
    DlgInfShw(kind, code, utf8);
    dlg_inf_utf8 = false;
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
        (void)NMRemove(&dlg_inf_ntf);  // a request already gone has nothing to remove
    dlg_inf_ntf_on = false;
}

SInt16 DlgInfOpnCnt() { return SInt16(DlgInfOpnCntRef()); }

const DlgInfRpt *DlgInfRptGet() { return &dlg_inf_rpt; }

void DlgInfRptClr()
{
    std::memset(&dlg_inf_rpt, 0, sizeof dlg_inf_rpt);
    DlgInfPrmEndAll();
}
