#include "shell/modal_dialogs.h"

#include "platform/controls/controls.h"
#include "platform/resources/resources.h"
#include "platform/services/sound.h"
#include "platform/text_engine/text_engine.h"
#include "shell/cursor_region.h"
#include "shell/window_base.h"
#include "shell/window_globals.h"

namespace {

DlgShnPrc dlg_shn_prc;
SInt16 dlg_shn_alr;  // the alert the filter still has to report, 0 when none

// Whether a dialog, item list, alert or string list has this id (the one
// found is read, as its caller is about to read it).
bool DlgRscHas(SInt16 id)
{
    for (ResType type : {FOUR_CHAR_CODE("DLOG"), FOUR_CHAR_CODE("DITL"), FOUR_CHAR_CODE("ALRT"), FOUR_CHAR_CODE("STR#")})
        if (GetResource(type, id))
            return true;
    return false;
}

}  // namespace

// A dialog not written in the interface's language comes up in English
// rather than not at all (a store in that language could not even reach
// the Language pop-up of Preferences otherwise).
SInt16 DlgRscId(SInt16 id)
{
    const SInt16 own = SInt16(id + WinBasGen().lng_base);
    return own == id || DlgRscHas(own) ? own : id;
}

void DlgShnSet(DlgShnPrc proc) { dlg_shn_prc = std::move(proc); }

void DlgShnAlr(SInt16 id) { dlg_shn_alr = id; }

Boolean DlgShnFlt(DialogRef dialog, EventRecord *, DialogItemIndex *)
{
    if (dlg_shn_alr != 0) {
        const SInt16 id = dlg_shn_alr;
        dlg_shn_alr = 0;
        if (dlg_shn_prc)
            dlg_shn_prc(dialog, id);
    }
    return false;
}

Boolean DlgMdlFlt(DialogRef dialog, EventRecord *event, DialogItemIndex *itemHit)
{
    (void)DlgShnFlt(dialog, event, itemHit);  // only shows the alert to the test hook
    if (!dialog || !event || (event->what != keyDown && event->what != autoKey) || !(event->modifiers & cmdKey))
        return false;
    const UInt8 ch = UInt8(event->message & charCodeMask);
    // Command-period is the dialog's Cancel.
    if (ch == '.')
        return false;
    // A text field takes its own editing commands, and the arrows that move
    // its caret.
    ControlRef focus = nullptr;
    if (GetKeyboardFocus(GetDialogWindow(dialog), &focus) == noErr && focus) {
        if (WEFieldTakesKey(ch, event->modifiers))
            return false;
        switch (ch | 0x20) {
        case 'a':
        case 'c':
        case 'v':
        case 'x': return false;
        default: break;
        }
    }
    // Any other command key is a menu's, and the menus wait until the
    // dialog is answered: refused with a beep, as a click outside it is.
    SysBeep(30);
    event->what = nullEvent;
    event->message = 0;
    event->modifiers = 0;
    return false;
}

bool DlgMdlNew(DlgMdl *m, SInt16 id)
{
    GetPort(&m->saved);
    m->id = id;
    CsrSetAlt(0);
    m->dialog = WinNewDlg(DlgRscId(id), reinterpret_cast<WindowRef>(-1), nullptr);
    if (!m->dialog) {
        SetPort(m->saved);
        return false;
    }
    SetPortDialogPort(m->dialog);
    (void)SetDialogDefaultItem(m->dialog, kStdOkItemIndex);  // fails only for a null dialog
    (void)SetDialogCancelItem(m->dialog, kStdCancelItemIndex);  // fails only for a null dialog
    return true;
}

DialogItemIndex DlgMdlRun(DlgMdl *m)
{
    WindowRef window = GetDialogWindow(m->dialog);
    ShowWindow(window);
    SelectWindow(window);
    DrawDialog(m->dialog);
    if (dlg_shn_prc)
        dlg_shn_prc(m->dialog, m->id);
    DialogItemIndex item = 0;
    for (;;) {
        ModalDialog(DlgMdlFlt, &item);
        if (item == kStdOkItemIndex || item == kStdCancelItemIndex)
            return item;
        // The headless host answers 0 (or the cancel item) when no one is
        // left to answer; take that as Cancel so that nothing waits forever.
        if (item == 0)
            return kStdCancelItemIndex;
    }
}

void DlgMdlCls(DlgMdl *m)
{
    if (!m->dialog)
        return;
    (void)ClearKeyboardFocus(GetDialogWindow(m->dialog));  // always answers noErr
    WinClsDlg(m->dialog);
    m->dialog = nullptr;
    SetPort(m->saved);
}

ControlRef DlgItmCtl(DialogRef dialog, DialogItemIndex item)
{
    ControlRef control = nullptr;
    (void)GetDialogItemAsControl(dialog, item, &control);  // NULL when the item is not a control
    return control;
}

void DlgItmTxtSet(DialogRef dialog, DialogItemIndex item, ConstStr255Param text)
{
    DialogItemType type;
    Handle h = nullptr;
    Rect box;
    GetDialogItem(dialog, item, &type, &h, &box);
    if (h)
        SetDialogItemText(h, text);
}

void DlgItmTxtGet(DialogRef dialog, DialogItemIndex item, Str255 text)
{
    text[0] = 0;
    DialogItemType type;
    Handle h = nullptr;
    Rect box;
    GetDialogItem(dialog, item, &type, &h, &box);
    if (h)
        GetDialogItemText(h, text);
}
