#include "shell/dialog_stand_ins.h"

#include <cstdlib>

#include "shell/window_base.h"
#include "shell/window_globals.h"

namespace {

constexpr SInt16 kDlgAcoRsc = 150;
constexpr SInt16 kDlgPrrRsc = 151;

void **DlgSlot_core(SInt16 kind)
{
    WinGbl &win = WinBasWin();
    return kind == kWinKndAco ? &win.dlg_aco : kind == kWinKndPrf ? &win.dlg_prf : nullptr;
}

void DlgOpn_core(SInt16 kind, SInt16 resource)
{
    void **slot = DlgSlot_core(kind);
    if (*slot) {
        SelectWindow(GetDialogWindow(static_cast<DialogRef>(*slot)));
        return;
    }
    void *record = WinRfcNew(kind, sizeof(WinRfcBar), 1);
    if (!record)
        return;
    DialogRef dialog = WinNewDlg(resource, reinterpret_cast<WindowRef>(-1), record);
    if (!dialog) {
        std::free(record);
        return;
    }
    *slot = dialog;
    WinShw(GetDialogWindow(dialog));
    SelectWindow(GetDialogWindow(dialog));
}

void DlgCls_core(DialogRef dialog)
{
    if (!dialog)
        return;
    if (void **slot = DlgSlot_core(WinGetKnd(GetDialogWindow(dialog))); slot && *slot == dialog)
        *slot = nullptr;
    WinClsDlg(dialog);
}

void DlgHit_core(DialogRef dialog, DialogItemIndex item)
{
    if (item == 1)
        DlgCls_core(dialog);
}

Boolean DlgKey_core(DialogRef dialog, const EventRecord *event)
{
    if (!dialog || !event || (event->what != keyDown && event->what != autoKey) || (event->modifiers & cmdKey))
        return false;
    const UInt8 ch = UInt8(event->message & charCodeMask);
    if (ch != 13 && ch != 3 && ch != 27)
        return false;
    DlgCls_core(dialog);
    return true;
}

}  // namespace

void DlgAcoOpn() { DlgOpn_core(kWinKndAco, kDlgAcoRsc); }
void DlgPrrOpn() { DlgOpn_core(kWinKndPrf, kDlgPrrRsc); }
void DlgAcoEvtHit(DialogRef dialog, DialogItemIndex item) { DlgHit_core(dialog, item); }
void DlgPrrEvtHit(DialogRef dialog, DialogItemIndex item) { DlgHit_core(dialog, item); }
void DlgMbpEvtHit(DialogRef dialog, DialogItemIndex item) { DlgHit_core(dialog, item); }
Boolean DlgAcoEvtKey(DialogRef dialog, const EventRecord *event) { return DlgKey_core(dialog, event); }
Boolean DlgPrrEvtKey(DialogRef dialog, const EventRecord *event) { return DlgKey_core(dialog, event); }
Boolean DlgMbpEvtKey(DialogRef dialog, const EventRecord *event) { return DlgKey_core(dialog, event); }
