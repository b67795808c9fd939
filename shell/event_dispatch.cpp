// Update and activate dispatch to the windows' handler slots; the quit flag.
#include "shell/event_dispatch.h"

#include "platform/windows/windows.h"
#include "shell/window_base.h"

namespace {

bool evt_qut;

}  // namespace

bool EvtSel(EventRecord *event)
{
    if (!event)
        return false;
    WindowRef w = reinterpret_cast<WindowRef>(event->message);
    if (event->what == updateEvt && w) {
        BeginUpdate(w);
        WinRfc *rfc = WinRfcGet(w);
        if (rfc && rfc->update)
            rfc->update(w);
        EndUpdate(w);
        return true;
    }
    if (event->what == activateEvt && w) {
        WinRfc *rfc = WinRfcGet(w);
        if (rfc && rfc->activate)
            rfc->activate(w, (event->modifiers & activeFlag) != 0);
        return true;
    }
    return false;
}

void EvtQutSet() { evt_qut = true; }
void EvtQutClr() { evt_qut = false; }
bool EvtQutIss() { return evt_qut; }
