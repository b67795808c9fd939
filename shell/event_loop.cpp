// The main loop, null events and the mouse wheel.
#include "shell/event_loop.h"

#include "platform/dialogs/dialogs.h"
#include "platform/threads/threads.h"
#include "shell/cursor_region.h"
#include "shell/dialog_events.h"
#include "shell/event_dispatch.h"
#include "shell/global_records.h"
#include "shell/lost_text.h"
#include "shell/modeless_dialogs.h"
#include "shell/menu_adjust.h"
#include "shell/offscreen_world.h"
#include "shell/progress_window.h"
#include "shell/quit_signals.h"
#include "shell/text_services.h"
#include "store/accounts.h"
#include "store/pending_text.h"

namespace {

// Kinds with this bit are the program's modeless dialogs.
constexpr SInt16 kEvtKndDlg = 0x0200;

OSStatus EvtCbnWinInt_proc(EventHandlerCallRef, EventRef event, void *userData)
{
    WindowRef window = static_cast<WindowRef>(userData);
    // A bare record has no slots to read.
    WinRfc *rfc = EvtRfc(window);
    if (!rfc)
        return eventNotHandledErr;
    EventMouseWheelAxis axis = 0;
    SInt32 delta = 0;
    // A parameter missing from the event stays 0.
    (void)GetEventParameter(event, kEventParamMouseWheelAxis, typeMouseWheelAxis, nullptr, sizeof axis, nullptr, &axis);
    (void)GetEventParameter(event, kEventParamMouseWheelDelta, typeSInt32, nullptr, sizeof delta, nullptr, &delta);
    if (rfc->wheel)
        return rfc->wheel(window, axis, delta);
    ControlRef bar = rfc->lst.vScroll;
    if (!bar || axis != kEventMouseWheelAxisY || delta == 0)
        return eventNotHandledErr;
    // One row per wheel event, whatever the delta.
    const SInt16 part = delta > 0 ? kControlUpButtonPart : kControlDownButtonPart;
    global_win->scl_part = part;
    InvokeControlActionUPP(bar, part, GetControlAction(bar));
    return noErr;
}

// A quit asked for by the host (the session's close box, a logout) or by a
// signal (SIGTERM, SIGHUP, SIGINT) is the Quit command.  Each request is
// taken once, so a second logout after a cancelled save question is the
// Quit command again.
void EvtLopHstQutTak()
{
    const bool host = HostQuitTake();
    const bool signal = SigQutPol(EvtQutIss());
    if (host || signal)
        EvtQutSet(false);
}

}  // namespace

UInt32 EvtLopSlp()
{
    if (WinPgsModGetSys() != 0)
        return 0;
    return global_gen->in_background ? 255 : 2;
}

bool EvtLopOne()
{
    if (EvtQutIss() && global_win->n_pgs == 0 && global_win->n_rmt == 0)
        return false;
    EventRecord event{};
    const bool got = WaitNextEvent(everyEvent, &event, EvtLopSlp(), global_csr->mse_rgn);
    EvtLopHstQutTak();
    if (global_ges->tsm_in_use && TsmEvt(&event) != 0)
        return true;
    if (got) {
        if (!(IsDialogEvent(&event) && EvtDlg(&event)))
            EvtSel(&event);
        // The event's work is done and reported: a name it left pending
        // must not stand beside a later, unrelated report.
        DlgInfPrmEnd();
    } else {
        EvtNul();
        FleAcoIvlChk();
    }
    if (global_csr->dirty)
        CsrSet();
    return true;
}

void EvtLop()
{
    while (EvtLopOne()) {
    }
}

void EvtNul()
{
    (void)YieldToAnyThread();  // a yield always answers noErr
    if (global_gen->mnu_adjust)
        MnuAdj();
    for (WindowRef w = WinFrtWin(false); w;) {
        WindowRef next = WinAccGetNxt(w);
        WinRfc *rfc = EvtRfc(w);
        if (rfc && rfc->idle)
            rfc->idle(w);
        else if (DialogRef dialog = GetDialogFromWindow(w); dialog && (WinGetKnd(w) & kEvtKndDlg)) {
            DlgActSyn(dialog);
            DlgIdl(dialog);
        }
        w = next;
    }
    ScrIntIvl();
    TxtLosShw();
}

void EvtCbnWinInt(WindowRef window)
{
    static const EventTypeSpec spec{kEventClassMouse, kEventMouseWheelMoved};
    static const EventHandlerUPP proc = NewEventHandlerUPP(EvtCbnWinInt_proc);
    // Fails only for a null target.
    (void)InstallEventHandler(GetWindowEventTarget(window), proc, 1, &spec, window, nullptr);
}
