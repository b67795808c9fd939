#include "shell/window_positions.h"

#include "platform/quickdraw/quickdraw.h"
#include "platform/quickdraw/screen.h"
#include "shell/progress_window.h"
#include "shell/window_base.h"
#include "shell/window_globals.h"
#include "shell/window_state_resources.h"

namespace {

struct WinPosPair {
    Rect window;
    Rect user;
};

struct WinPosGbl {
    WinPosPair red{};
    WinPosPair cmp{};
    WinPosPair rmt{};
    Rect pgs{};
    WinPosBarPrc redBars = nullptr;
    WinPosBarPrc cmpBars = nullptr;
};

WinPosGbl &WinPosGblGet_core()
{
    static WinPosGbl g;
    return g;
}

WinPosPair *WinPosPairOf_core(SInt16 id)
{
    WinPosGbl &g = WinPosGblGet_core();
    switch (id) {
    case kWinPosRed: return &g.red;
    case kWinPosCmp: return &g.cmp;
    case kWinPosRmt: return &g.rmt;
    default: return nullptr;
    }
}

Rect WinPosRct_core(SInt16 left, SInt16 top, SInt32 width, SInt32 height)
{
    return Rect{top, left, SInt16(top + height), SInt16(left + width)};
}

void WinPosDef_core(SInt16 id)
{
    const WinBasGbl &g = WinBasGblGet();
    const WinBasMtr &m = WinBasMtrGet();
    WinPosGbl &p = WinPosGblGet_core();
    switch (id) {
    case kWinPosCmp:
        p.cmp.window = WinPosRct_core(9, 47, m.composeCharWidth * 80 + 23, g.composeLineHeight * 12);
        p.cmp.user = p.cmp.window;
        break;
    case kWinPosRed:
        p.red.window = WinPosRct_core(9, 47, m.readCharWidth * 80 + 23, g.readLineHeight * 16);
        p.red.user = p.red.window;
        break;
    case kWinPosRmt:
        p.rmt.window = WinPosRct_core(9, 47, m.listCharWidth * (m.remoteColumnSum + 77) + 15,
                                      18 + g.folderListRowHeight * 10 + 54);
        p.rmt.user = p.rmt.window;
        break;
    case kWinPosPgs: {
        Rect s;
        QDScreenBounds(&s);
        p.pgs = WinPosRct_core(SInt16((s.right - 305) / 2), SInt16((s.bottom - 65) / 4), 305, 65);
        break;
    }
    }
}

SInt16 WinPosBarHgt_core(WindowRef window, SInt16 kind)
{
    const WinPosGbl &p = WinPosGblGet_core();
    WinPosBarPrc proc = kind == kWinKndRed ? p.redBars : kind == kWinKndCmp ? p.cmpBars : nullptr;
    return SInt16(8 + (proc ? proc(window) : 0));
}

}  // namespace

void WinPosBarSet(SInt16 kind, WinPosBarPrc proc)
{
    WinPosGbl &p = WinPosGblGet_core();
    if (kind == kWinKndRed)
        p.redBars = proc;
    else if (kind == kWinKndCmp)
        p.cmpBars = proc;
}

void WinPosLod(const FSSpec *mailboxFile)
{
    WinPosGbl &p = WinPosGblGet_core();
    for (SInt16 id : {kWinPosCmp, kWinPosRed, kWinPosRmt, kWinPosPgs}) {
        RsmW state;
        if (!mailboxFile || !RsmWLod(mailboxFile, id, &state)) {
            WinPosDef_core(id);
            continue;
        }
        if (id == kWinPosPgs) {
            p.pgs = state.window;
        } else {
            WinPosPair *pair = WinPosPairOf_core(id);
            pair->window = state.window;
            pair->user = state.user;
        }
    }
}

SInt16 WinPosSav(const FSSpec *mailboxFile)
{
    const WinPosGbl &p = WinPosGblGet_core();
    SInt16 first = 0;
    for (SInt16 id : {kWinPosCmp, kWinPosRed, kWinPosPgs, kWinPosRmt}) {
        RsmW state{};
        if (id == kWinPosPgs) {
            state.window = p.pgs;
            state.user = p.pgs;
        } else {
            const WinPosPair *pair = WinPosPairOf_core(id);
            state.window = pair->window;
            state.user = pair->user;
        }
        SInt16 err = RsmWSav(mailboxFile, id, state);
        if (err && !first)
            first = err;
    }
    return first;
}

void WinPosGet(Rect *window, Rect *user, Boolean *equal, SInt16 id)
{
    if (id == kWinPosPgs) {
        const Rect &r = WinPosGblGet_core().pgs;
        if (window)
            *window = r;
        if (user)
            *user = r;
        if (equal)
            *equal = false;
        return;
    }
    const WinPosPair *pair = WinPosPairOf_core(id);
    if (!pair)
        return;
    if (window)
        *window = pair->window;
    if (user)
        *user = pair->user;
    if (equal)
        *equal = EqualRect(&pair->window, &pair->user);
}

void WinPosSet(WindowRef window)
{
    SInt16 kind = WinGetKnd(window);
    WinPosGbl &p = WinPosGblGet_core();
    Rect content, user;
    switch (kind) {
    case kWinKndRed:
    case kWinKndCmp: {
        GetWindowBounds(window, kWindowContentRgn, &content);
        GetWindowUserState(window, &user);
        SInt16 bars = WinPosBarHgt_core(window, kind);
        content.bottom = SInt16(content.bottom - bars);
        user.bottom = SInt16(user.bottom - bars);
        WinPosPair &pair = kind == kWinKndRed ? p.red : p.cmp;
        pair.window = content;
        pair.user = user;
        break;
    }
    case kWinKndRmt:
        GetWindowBounds(window, kWindowContentRgn, &content);
        GetWindowUserState(window, &user);
        p.rmt.window = content;
        p.rmt.user = user;
        break;
    case kWinKndPgs: {
        const auto *rfc = static_cast<const WinPgsRfc *>(GetWRefCon(window));
        if (rfc->shown) {
            GetWindowBounds(window, kWindowContentRgn, &content);
        } else {
            Rect port;
            GetWindowPortBounds(window, &port);
            content = WinPosRct_core(rfc->home.h, rfc->home.v, port.right - port.left, port.bottom - port.top);
        }
        p.pgs = content;
        break;
    }
    default: break;
    }
}

void WinPosOfs(WindowRef window)
{
    WinPosGbl &p = WinPosGblGet_core();
    switch (WinGetKnd(window)) {
    case kWinKndRed:
        OffsetRect(&p.red.window, -20, -18);
        OffsetRect(&p.red.user, -20, -18);
        break;
    case kWinKndCmp:
        OffsetRect(&p.cmp.window, -20, -18);
        OffsetRect(&p.cmp.user, -20, -18);
        break;
    case kWinKndRmt:
        OffsetRect(&p.rmt.window, -20, -18);
        OffsetRect(&p.rmt.user, -20, -18);
        break;
    case kWinKndPgs: OffsetRect(&p.pgs, -20, -18); break;
    default: break;
    }
}

void WinPosRst()
{
    WinPosGbl &p = WinPosGblGet_core();
    WinPosBarPrc red = p.redBars, cmp = p.cmpBars;
    p = WinPosGbl{};
    p.redBars = red;
    p.cmpBars = cmp;
    for (SInt16 id : {kWinPosCmp, kWinPosRed, kWinPosRmt, kWinPosPgs})
        WinPosDef_core(id);
}
