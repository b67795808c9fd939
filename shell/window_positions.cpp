#include "shell/window_positions.h"

#include "platform/quickdraw/quickdraw.h"
#include "shell/progress_window.h"
#include "shell/window_base.h"
#include "shell/window_globals.h"
#include "store/mailbox_file.h"
#include "store/window_state_resources.h"

namespace {

// The remembered rectangles live in the window globals.
struct WinPosPair {
    Rect *window;
    Rect *user;
};

WinPosBarPrc win_pos_red_bars;
WinPosBarPrc win_pos_cmp_bars;

bool WinPosPairGet(SInt16 id, WinPosPair *pair)
{
    WinGbl &g = WinBasWin();
    switch (id) {
    case kWinPosRed: *pair = {&g.rct_red, &g.rct_red_usr}; return true;
    case kWinPosCmp: *pair = {&g.rct_cmp, &g.rct_cmp_usr}; return true;
    case kWinPosRmt: *pair = {&g.rct_rmt, &g.rct_rmt_usr}; return true;
    default: return false;
    }
}

Rect WinPosRctMak(SInt16 left, SInt16 top, SInt32 width, SInt32 height)
{
    return Rect{top, left, SInt16(top + height), SInt16(left + width)};
}

void WinPosDefSet(SInt16 id)
{
    WinGbl &g = WinBasWin();
    switch (id) {
    case kWinPosCmp:
        g.rct_cmp = WinPosRctMak(9, 47, WinBasChrWid(kFntCmp) * 80 + 23, WinBasRowHgt(kWinHgtCmp) * 12);
        g.rct_cmp_usr = g.rct_cmp;
        break;
    case kWinPosRed:
        g.rct_red = WinPosRctMak(9, 47, WinBasChrWid(kFntRed) * 80 + 23, WinBasRowHgt(kWinHgtRed) * 16);
        g.rct_red_usr = g.rct_red;
        break;
    case kWinPosRmt: {
        g.rct_rmt = WinPosRctMak(9, 47, WinBasChrWid(kFntLst) * (kWinRmtColSum + 77) + 15,
                                 18 + WinBasRowHgt(kWinHgtFol) * 10 + 54);
        g.rct_rmt_usr = g.rct_rmt;
        PrfGbl &prf = WinBasPrf();
        prf.rmt_widths[0] = 9;
        prf.rmt_widths[1] = 14;
        prf.rmt_widths[2] = 16;
        prf.rmt_sort = 5;
        break;
    }
    case kWinPosPgs: {
        Rect s;
        QDScreenBounds(&s);
        g.rct_pgs = WinPosRctMak(SInt16((s.right - 305) / 2), SInt16((s.bottom - 65) / 4), 305, 65);
        break;
    }
    }
}

// Whether a remembered read or compose rectangle (its text area) is too
// small to show text: a window grown down to its bars and closed leaves a
// text area of no lines, and a damaged or empty record in the mailbox file
// reads back the same.  A window made from it would be its bars alone, with
// no body to type in.  A compose text area shows the header fields above the
// body, so it needs a few more lines than a read window's.
bool WinPosIssBad(SInt16 id, const Rect &r)
{
    const bool cmp = id == kWinPosCmp;
    const SInt32 rows = cmp ? 6 : 3;
    const SInt32 minHeight = rows * WinBasRowHgt(cmp ? kWinHgtCmp : kWinHgtRed);
    const SInt32 minWidth = 20 * SInt32(WinBasChrWid(cmp ? kFntCmp : kFntRed));
    return SInt32(r.bottom) - r.top < minHeight || SInt32(r.right) - r.left < minWidth;
}

SInt16 WinPosBarHgtGet(WindowRef window, SInt16 kind)
{
    WinPosBarPrc proc = kind == kWinKndRed ? win_pos_red_bars : kind == kWinKndCmp ? win_pos_cmp_bars : nullptr;
    return SInt16(8 + (proc ? proc(window) : 0));
}

}  // namespace

void WinPosBarSet(SInt16 kind, WinPosBarPrc proc)
{
    if (kind == kWinKndRed)
        win_pos_red_bars = proc;
    else if (kind == kWinKndCmp)
        win_pos_cmp_bars = proc;
}

void WinPosLod(const FSSpec *mailboxFile)
{
    for (SInt16 id : {kWinPosCmp, kWinPosRed, kWinPosRmt, kWinPosPgs}) {
        RsmW state;
        if (!mailboxFile || !RsmWLod(mailboxFile, id, &state)) {
            WinPosDefSet(id);
            continue;
        }
        WinPosPair pair;
        if (id == kWinPosPgs) {
            WinBasWin().rct_pgs = state.window;
        } else if (WinPosPairGet(id, &pair)) {
            *pair.window = state.window;
            *pair.user = state.user;
        }
    }
}

SInt16 WinPosSav(const FSSpec *mailboxFile)
{
    SInt16 first = 0;
    for (SInt16 id : {kWinPosCmp, kWinPosRed, kWinPosPgs, kWinPosRmt}) {
        RsmW state{};
        WinPosPair pair;
        if (id == kWinPosPgs) {
            state.window = WinBasWin().rct_pgs;
            state.user = state.window;
        } else if (WinPosPairGet(id, &pair)) {
            state.window = *pair.window;
            state.user = *pair.user;
        }
        // The list's file may not have kept a resource yet.
        const SInt16 err = RsmWSavMak(mailboxFile, id, state, kMbxFioCrt, kMbxFioTyp);
        if (err && !first)
            first = err;
    }
    return first;
}

void WinPosGet(Rect *window, Rect *user, Boolean *equal, SInt16 id)
{
    if (id == kWinPosPgs) {
        const Rect &r = WinBasWin().rct_pgs;
        if (window)
            *window = r;
        if (user)
            *user = r;
        if (equal)
            *equal = false;
        return;
    }
    WinPosPair pair;
    if (!WinPosPairGet(id, &pair))
        return;
    // A place too small for any text is forgotten: the default place serves,
    // and is what the mailbox file keeps from now on.
    if ((id == kWinPosCmp || id == kWinPosRed) && (WinPosIssBad(id, *pair.window) || WinPosIssBad(id, *pair.user)))
        WinPosDefSet(id);
    if (window)
        *window = *pair.window;
    if (user)
        *user = *pair.user;
    if (equal)
        *equal = EqualRect(pair.window, pair.user);
}

void WinPosSet(WindowRef window)
{
    SInt16 kind = WinGetKnd(window);
    WinGbl &g = WinBasWin();
    Rect content, user;
    switch (kind) {
    case kWinKndRed:
    case kWinKndCmp: {
        (void)GetWindowBounds(window, kWindowContentRgn, &content);  // a live window always has its bounds
        (void)GetWindowUserState(window, &user);  // fails only for a null window
        SInt16 bars = WinPosBarHgtGet(window, kind);
        content.bottom = SInt16(content.bottom - bars);
        user.bottom = SInt16(user.bottom - bars);
        *(kind == kWinKndRed ? &g.rct_red : &g.rct_cmp) = content;
        *(kind == kWinKndRed ? &g.rct_red_usr : &g.rct_cmp_usr) = user;
        break;
    }
    case kWinKndRmt:
        (void)GetWindowBounds(window, kWindowContentRgn, &content);  // a live window always has its bounds
        (void)GetWindowUserState(window, &user);  // fails only for a null window
        g.rct_rmt = content;
        g.rct_rmt_usr = user;
        break;
    case kWinKndPgs: {
        const auto *rfc = static_cast<const WinPgsRfc *>(GetWRefCon(window));
        if (rfc->shown) {
            (void)GetWindowBounds(window, kWindowContentRgn, &content);  // a live window always has its bounds
        } else {
            Rect port;
            GetWindowPortBounds(window, &port);
            content = WinPosRctMak(rfc->home.h, rfc->home.v, port.right - port.left, port.bottom - port.top);
        }
        g.rct_pgs = content;
        break;
    }
    default: break;
    }
}

void WinPosOfs(WindowRef window)
{
    WinGbl &g = WinBasWin();
    switch (WinGetKnd(window)) {
    case kWinKndRed:
        OffsetRect(&g.rct_red, -20, -18);
        OffsetRect(&g.rct_red_usr, -20, -18);
        break;
    case kWinKndCmp:
        OffsetRect(&g.rct_cmp, -20, -18);
        OffsetRect(&g.rct_cmp_usr, -20, -18);
        break;
    case kWinKndRmt:
        OffsetRect(&g.rct_rmt, -20, -18);
        OffsetRect(&g.rct_rmt_usr, -20, -18);
        break;
    case kWinKndPgs: OffsetRect(&g.rct_pgs, -20, -18); break;
    default: break;
    }
}

void WinPosRst()
{
    for (SInt16 id : {kWinPosCmp, kWinPosRed, kWinPosRmt, kWinPosPgs})
        WinPosDefSet(id);
}
