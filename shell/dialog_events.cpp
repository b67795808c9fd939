#include "shell/dialog_events.h"

#include "platform/text_engine/text_engine.h"
#include "shell/dialog_stand_ins.h"
#include "shell/event_dispatch.h"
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

namespace {

// A key that a note or caution in front does not take (all but Return and
// Enter) goes on to the first of the program's windows behind it: text typed
// on while a note says something reaches the text, as it would without the
// note.  False when the front window is no such dialog.
bool EvtDlgKeyPas(const EventRecord *event)
{
    WindowRef front = FrontNonFloatingWindow();
    const auto informs = [](WindowRef w) {
        const SInt16 kind = WinGetKnd(w);
        return kind == kWinKndNte || kind == kWinKndCau;
    };
    if (!informs(front))
        return false;
    for (WindowRef w = GetNextWindow(front); w; w = GetNextWindow(w)) {
        if (!IsWindowVisible(w) || informs(w))
            continue;
        if (WinRfc *rfc = EvtRfc(w); rfc && rfc->key)
            rfc->key(w, SInt16(event->message & charCodeMask), SInt16(event->modifiers));
        break;
    }
    return true;
}

}  // namespace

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
    if (event->what == keyDown || event->what == autoKey) {
        if (event->modifiers & cmdKey) {
            const UInt8 ch = UInt8(event->message & charCodeMask);
            // The arrows move a text field's caret (nothing without one).
            if (WEFieldTakesKey(ch, event->modifiers)) {
                EvtDlgDoo(event);
                return true;
            }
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
        if (EvtDlgRet(event) || EvtDlgKeyPas(event))
            return true;
    }
    EvtDlgDoo(event);
    return true;
}
