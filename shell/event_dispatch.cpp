// The dispatchers of the main loop and the quit flag.
#include "shell/event_dispatch.h"

#include "foundation/dates_ids.h"
#include "platform/apple_events/apple_events.h"
#include "platform/menus/menus.h"
#include "shell/colours.h"
#include "shell/mailbox_window_hooks.h"
#include "shell/cursor_region.h"
#include "shell/global_records.h"
#include "shell/menu_adjust.h"
#include "shell/menu_dispatch.h"
#include "shell/menu_shortcuts.h"
#include "shell/template_menus.h"
#include "shell/tool_window_hooks.h"
#include "shell/window_globals.h"
#include "shell/window_positions.h"

namespace {

// The transfer layer still reaches the flag through WinBasQutGet, so the
// record stays its one home.
WinBasQut evt_qut;

UInt32 user_count = 0;
UInt32 user_tick = 0;
int user_depth = 0;

// Counts a key or click of the user's while it is handled.
struct EvtUsr {
    EvtUsr()
    {
        user_count++;
        user_tick = TickCount();
        user_depth++;
    }
    ~EvtUsr() { user_depth--; }
    EvtUsr(const EvtUsr &) = delete;
    EvtUsr &operator=(const EvtUsr &) = delete;
};

// Closes the compose windows, each through its close slot; the successor is
// taken before a window may go away.  A cancelled save question clears the
// flag and ends the walk, leaving the rest open.
void EvtQutClsCmp()
{
    WindowRef w = WinFrtWin(false);
    while (w && evt_qut.pending) {
        WindowRef next = WinAccGetNxt(w);
        WinRfc *rfc = EvtRfc(w);
        if (rfc && rfc->kind == kWinKndCmp && rfc->close)
            rfc->close(w);
        w = next;
    }
}

// Records this content click and tells whether it makes a double click with
// the one before.
void EvtMseDblSet(const EventRecord *event)
{
    GenGbl &gen = *global_gen;
    const SInt32 dv = SInt32(event->where.v) - gen.mse_point.v;
    const SInt32 dh = SInt32(event->where.h) - gen.mse_point.h;
    gen.dbl_click = UInt32(event->when - gen.mse_tick) < GetDblTime() && dv >= -4 && dv <= 4 && dh >= -4 && dh <= 4;
    gen.mse_tick = event->when;
    gen.mse_point = event->where;
}

void EvtMseCnt(const EventRecord *event, WindowRef window)
{
    EvtMseDblSet(event);
    if (WinGetKnd(window) & 0x100) {
        WinRfc *rfc = EvtRfc(window);
        if (rfc && rfc->content && rfc->content(window, nullptr, 0, event->where, event->modifiers))
            SelectWindow(window);
        return;
    }
    SelectWindow(window);
}

void EvtMseDrg(const EventRecord *event, WindowRef window)
{
    WinRfc *rfc = EvtRfc(window);
    if (global_ges->sys85_proxies && rfc && rfc->pathSelect && IsWindowPathSelectClick(window, event))
        rfc->pathSelect(window);
    else
        WinMovDrg(window, event->where);
    CsrSet();
}

}  // namespace

WinRfc *EvtRfc(WindowRef window)
{
    if (!window || !(WinGetKnd(window) & 0x100))
        return nullptr;
    WinRfc *rfc = WinRfcGet(window);
    return rfc && rfc->bare == 0 ? rfc : nullptr;
}

bool EvtSel(EventRecord *event)
{
    if (!event)
        return false;
    WindowRef w = reinterpret_cast<WindowRef>(event->message);
    switch (event->what) {
    case mouseDown: {
        const EvtUsr user;
        EvtMse(event);
        MnuAdjTol();
        return true;
    }
    case keyDown:
    case autoKey: {
        const EvtUsr user;
        EvtKey(event);
        return true;
    }
    case updateEvt: EvtUdt(w); return true;
    case diskEvt: return true;
    case activateEvt: EvtAct(event); return true;
    case osEvt: EvtOse(event, WinFrtWin(true)); return true;
    case kHighLevelEvent: (void)AEProcessAppleEvent(event); return true;  // a handler's failure goes to its sender
    default: return false;
    }
}

void EvtMse(const EventRecord *event)
{
    WindowRef w = nullptr;
    const WindowPartCode part = FindWindow(event->where, &w);
    if (part == inMenuBar) {
        MnuAdj();
        MnuSel(MenuSelect(event->where));
        return;
    }
    if (!w)
        return;
    WinRfc *rfc = EvtRfc(w);
    switch (part) {
    case inContent: EvtMseCnt(event, w); break;
    case inDrag: EvtMseDrg(event, w); break;
    case inGrow:
        if (rfc && rfc->grow)
            rfc->grow(w, event->where);
        CsrSet();
        WinPosSet(w);
        break;
    case inGoAway:
        if (TrackGoAway(w, event->where) && rfc && rfc->close)
            rfc->close(w);
        break;
    case inZoomIn:
    case inZoomOut:
        if (TrackBox(w, event->where, part) && rfc && rfc->zoom)
            rfc->zoom(w, part);
        CsrSet();
        break;
    case inProxyIcon:
        if (global_ges->sys85_proxies)
            (void)TrackWindowProxyDrag(w, event->where);  // a proxy drag that is refused is nothing to report
        break;
    default: break;
    }
}

void EvtKey(const EventRecord *event)
{
    const UInt8 ch = UInt8(event->message & charCodeMask);
    bool handled = false;
    if (ch == 0x10) {
        handled = EvtKey_function_key(event);
    } else if (event->modifiers & cmdKey) {
        MnuAdj();
        if (const UInt32 choice = MenuEvent(event)) {
            handled = MnuSel(SInt32(choice));
            if (handled)
                MnuAdj();
        }
    }
    if (handled)
        return;
    WindowRef front = WinFrtWin(true);
    WinRfc *rfc = EvtRfc(front);
    if (rfc && rfc->key)
        rfc->key(front, SInt16(ch), SInt16(event->modifiers));
}

UInt32 EvtUsrCnt() { return user_count; }
UInt32 EvtUsrTck() { return user_tick; }
bool EvtUsrNow() { return user_depth > 0; }
void EvtUsrRst() { user_tick = 0; }
void EvtUsrTckNow() { user_tick = TickCount(); }

bool EvtUsrRcn()
{
    // Two seconds: a pause between keys of someone typing is far shorter.
    constexpr UInt32 kEvtUsrRcnTck = 120;
    return user_tick != 0 && TickCount() - user_tick < kEvtUsrRcnTck;
}

void EvtUdt(WindowRef window)
{
    WinRfc *rfc = EvtRfc(window);
    if (!rfc || !rfc->update)
        return;
    BeginUpdate(window);
    rfc->update(window);
    EndUpdate(window);
}

void EvtAct(const EventRecord *event)
{
    EvtActWin(reinterpret_cast<WindowRef>(event->message), (event->modifiers & activeFlag) != 0);
    global_csr->dirty = 1;
}

void EvtActWin(WindowRef window, bool active)
{
    WinRfc *rfc = EvtRfc(window);
    if (!rfc)
        return;
    if (rfc->activate)
        rfc->activate(window, active);
    if (rfc->update)
        rfc->update(window);
}

void EvtOse(const EventRecord *event, WindowRef front)
{
    const UInt32 what = (event->message & osEvtMessageMask) >> 24;
    if (what == suspendResumeMessage) {
        if (!front)
            return;
        const bool resume = (event->message & resumeFlag) != 0;
        if (resume) {
            ColSetAcc();
            MnuRstTep();
            TimCur();
        }
        EvtActWin(front, resume);
        global_gen->in_background = resume ? 0 : 1;
    } else if (what == mouseMovedMessage) {
        global_csr->dirty = 1;
        // The pointer left the mouse region: a mailbox or signature name
        // clicked once starts its rename now rather than after the delay.
        WinMbxHokTedEnt();
        WinSigHokTedEnt();
    }
}

bool EvtMseDbl() { return global_gen->dbl_click != 0; }

void EvtQutSet(bool noClose)
{
    evt_qut.pending = true;
    if (noClose)
        evt_qut.fatal = true;
    else
        EvtQutClsCmp();
}

void EvtQutClr() { evt_qut = WinBasQut{}; }
bool EvtQutIss() { return evt_qut.pending; }
bool EvtQutIssFtl() { return evt_qut.pending && evt_qut.fatal; }

WinBasQut &WinBasQutGet() { return evt_qut; }
bool WinBasQutIss() { return EvtQutIss(); }
