/*
 * Sends each open, hit and key call of three dialogs to its hook when that is filled, and
 * otherwise to shared plain handling. The plain accounts and preferences dialogs are remembered in
 * slots of the window globals: opening fills the slot, a second opening finds it and only selects
 * the window, and closing empties it. Mailbox properties share the plain hit and key handling but
 * have no plain opening.
 */
#include "shell/dialog_stand_ins.h"

#include <cstdlib>

#include "shell/window_base.h"
#include "shell/global_records.h"
#include "shell/window_globals.h"

namespace {

constexpr SInt16 kDlgAcoRsc = 150;
constexpr SInt16 kDlgPrrRsc = 151;

// Null for any other kind, so closing must test the answer; DlgOpnStd does not, and may be called
// with these two kinds only.
void **DlgStdSlot(SInt16 kind)
{
    WinGbl &win = WinBasWin();
    return kind == kWinKndAco ? &win.dlg_aco : kind == kWinKndPrf ? &win.dlg_prf : nullptr;
}

void DlgOpnStd(SInt16 kind, SInt16 resource)
{
    void **slot = DlgStdSlot(kind);
    if (*slot) {
        SelectWindow(GetDialogWindow(static_cast<DialogRef>(*slot)));
        return;
    }
    void *record = WinRfcNew(kind, sizeof(WinRfcBar), 1);
    if (!record)
        return;
    DialogRef dialog = WinNewDlg(resource, reinterpret_cast<WindowRef>(-1), record);
    if (!dialog) {
        // No dialog took the record over, so it is still ours to free.
        std::free(record);
        return;
    }
    *slot = dialog;
    WinShw(GetDialogWindow(dialog));
    SelectWindow(GetDialogWindow(dialog));
}

void DlgClsStd(DialogRef dialog)
{
    if (!dialog)
        return;
    // Done before the close, while the window's kind can still be read. A slot left set would make
    // the next opening select a window that is gone.
    if (void **slot = DlgStdSlot(WinGetKnd(GetDialogWindow(dialog))); slot && *slot == dialog)
        *slot = nullptr;
    WinClsDlg(dialog);
}

void DlgHitStd(DialogRef dialog, DialogItemIndex item)
{
    if (item == 1)
        DlgClsStd(dialog);
}

Boolean DlgKeyStd(DialogRef dialog, const EventRecord *event)
{
    if (!dialog || !event || (event->what != keyDown && event->what != autoKey) || (event->modifiers & cmdKey))
        return false;
    const UInt8 ch = UInt8(event->message & charCodeMask);
    if (ch != 13 && ch != 3 && ch != 27)
        return false;
    DlgClsStd(dialog);
    return true;
}

}  // namespace

DlgAcoHok global_aco_hok;
DlgPrrHok global_prr_hok;

void DlgAcoOpn()
{
    // The hook only makes new dialogs, so an open one goes to DlgOpnStd, which finds the filled
    // slot and selects it.
    if (global_aco_hok.opn && !(global_win && global_win->dlg_aco))
        global_aco_hok.opn();
    else
        DlgOpnStd(kWinKndAco, kDlgAcoRsc);
}
void DlgPrrOpn()
{
    if (global_prr_hok.opn && !(global_win && global_win->dlg_prf))
        global_prr_hok.opn();
    else
        DlgOpnStd(kWinKndPrf, kDlgPrrRsc);
}
void DlgAcoEvtHit(DialogRef dialog, DialogItemIndex item)
{
    if (global_aco_hok.hit)
        global_aco_hok.hit(dialog, item);
    else
        DlgHitStd(dialog, item);
}
void DlgPrrEvtHit(DialogRef dialog, DialogItemIndex item)
{
    if (global_prr_hok.hit)
        global_prr_hok.hit(dialog, item);
    else
        DlgHitStd(dialog, item);
}
void DlgMbpEvtHit(DialogRef dialog, DialogItemIndex item)
{
    if (global_mbp_hok.hit)
        global_mbp_hok.hit(dialog, item);
    else
        DlgHitStd(dialog, item);
}
Boolean DlgAcoEvtKey(DialogRef dialog, const EventRecord *event)
{
    return global_aco_hok.key ? global_aco_hok.key(dialog, event) : DlgKeyStd(dialog, event);
}
Boolean DlgPrrEvtKey(DialogRef dialog, const EventRecord *event)
{
    return global_prr_hok.key ? global_prr_hok.key(dialog, event) : DlgKeyStd(dialog, event);
}
Boolean DlgMbpEvtKey(DialogRef dialog, const EventRecord *event)
{
    return global_mbp_hok.key ? global_mbp_hok.key(dialog, event) : DlgKeyStd(dialog, event);
}

DlgMbpHok global_mbp_hok;

void DlgMbpOpn(Mbx *mailbox)
{
    if (global_mbp_hok.opn && mailbox)
        global_mbp_hok.opn(mailbox);
}
