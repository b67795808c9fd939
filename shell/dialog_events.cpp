#include "shell/dialog_events.h"

#include "shell/dialog_stand_ins.h"
#include "shell/information_dialogs.h"
#include "shell/window_base.h"

void EvtDlgDoo(const EventRecord *event)
{
    if (!event)
        return;
    DialogRef dialog = nullptr;
    DialogItemIndex item = 0;
    if (!DialogSelect(event, &dialog, &item) || !dialog)
        return;
    switch (WinGetKnd(GetDialogWindow(dialog))) {
    case kWinKndNte:
    case kWinKndCau:
    case kWinKndStp: DlgInfEvtHit(dialog, item); break;
    case kWinKndAco: DlgAcoEvtHit(dialog, item); break;
    case kWinKndPrf: DlgPrrEvtHit(dialog, item); break;
    case kWinKndMpr: DlgMbpEvtHit(dialog, item); break;
    default: break;
    }
}

Boolean EvtDlgRet(const EventRecord *event)
{
    if (!event)
        return false;
    DialogRef dialog = GetDialogFromWindow(FrontNonFloatingWindow());
    if (!dialog)
        return false;
    switch (WinGetKnd(GetDialogWindow(dialog))) {
    case kWinKndNte:
    case kWinKndCau:
    case kWinKndStp: return DlgInfEvtKey(dialog, event);
    case kWinKndAco: return DlgAcoEvtKey(dialog, event);
    case kWinKndPrf: return DlgPrrEvtKey(dialog, event);
    case kWinKndMpr: return DlgMbpEvtKey(dialog, event);
    default: return false;
    }
}

Boolean EvtDlg(const EventRecord *event)
{
    if (!event)
        return false;
    if (event->what == mouseDown) {
        // A click in a modeless dialog behind other windows brings it to the
        // front; only the front dialog's items take clicks.
        WindowRef window = nullptr;
        if (FindWindow(event->where, &window) == inContent && window && window != FrontNonFloatingWindow()) {
            SelectWindow(window);
            return true;
        }
    }
    if (event->what == keyDown) {
        if (event->modifiers & cmdKey) {
            const UInt8 ch = UInt8(event->message & charCodeMask);
            switch (ch) {
            case 'C':
            case 'V':
            case 'X':
            case 'c':
            case 'v':
            case 'x': EvtDlgDoo(event); return true;
            default: return false;
            }
        }
        if (EvtDlgRet(event))
            return true;
    }
    EvtDlgDoo(event);
    return true;
}
