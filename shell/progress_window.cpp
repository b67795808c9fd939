#include "shell/progress_window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/error_codes.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/services/services.h"
#include "platform/system/system.h"
#include "shell/abort_key.h"
#include "shell/event_dispatch.h"
#include "shell/information_dialogs.h"
#include "shell/window_globals.h"
#include "shell/window_positions.h"

namespace {

struct WinPgsModInf {
    UInt32 mode;
    SInt16 title;  // STR# 135 item of the window title
    SInt16 first;  // first status text
};

constexpr WinPgsModInf kWinPgsMod[] = {
    {kPgsModRcv, 7, 1},  {kPgsModRmt, 8, 1},  {kPgsModSnd, 6, 1},  {kPgsModQfl, 11, 2}, {kPgsModInc, 10, 2},
    {kPgsModImp, 9, 2},  {kPgsModDrf, 17, 2}, {kPgsModEmp, 14, 2}, {kPgsModSva, 16, 2}, {kPgsModTra, 12, 2},
    {kPgsModTrf, 13, 2}, {kPgsModGar, 15, 2}, {kPgsModReb, 18, 2},
};

WinPgsModInf WinPgsModInfGet(UInt32 mode)
{
    for (const WinPgsModInf &m : kWinPgsMod)
        if (m.mode == mode)
            return m;
    return {mode, 19, 2};
}

bool WinPgsIssRcvMod(UInt32 mode) { return mode == kPgsModRcv || mode == kPgsModRmt; }

constexpr SInt16 kWinPgsStsTxt = 3;  // the status text after a cancel
constexpr SInt16 kWinPgsStpTtl = 4;  // the Stop button's title
constexpr SInt16 kWinPgsHngTtl = 5;  // the hang-up box's title

// Brings a job's window to the front as it first shows, unless the user is
// working in another window: then it shows just behind the front window,
// inactive, and the keys keep going where they were going.  The window of a
// job the user has just started (by a key or click, nothing since) comes to
// the front.
void WinPgsIdl_front(WindowRef window, const WinPgsRfc *p)
{
    WindowRef front = FrontWindow();
    const bool ownCommand = p->byUser && EvtUsrCnt() == p->userCount;
    // A key or click of the user's a moment ago: a job's window that comes
    // up then (the send job after a check, a filter's delayed window) must
    // not take the keys that follow.
    if (front && front != window && !ownCommand && EvtUsrRcn()) {
        SendBehind(window, front);
        WinPgsAct(window, false);
    } else {
        SelectWindow(window);
    }
}

// What the bar control shows.  A mail check counts the messages it fetches
// while its bar measures the bytes of the one being fetched, which for a
// long run of small messages is empty nearly all the time: there the bar
// covers the whole run, the messages done and the share of the current one.
void WinPgsBarShownClc(const WinPgsRfc *p, SInt32 *maximum, SInt32 *value, Boolean *indeterminate)
{
    *maximum = p->barMax > 0 ? p->barMax : 1;
    *value = p->barValue;
    *indeterminate = p->barMax == 0;
    if (p->mode != kPgsModRcv || p->cancel || p->cntTotal == 0)
        return;
    double done = p->cntCurrent > 0 ? double(p->cntCurrent - 1) : 0.0;
    if (p->cntCurrent > 0 && p->barMax > 0)
        done += double(p->barValue) / double(p->barMax);
    *maximum = 32767;
    *value = SInt32(std::min(1.0, done / double(p->cntTotal)) * 32767.0);
    *indeterminate = false;
}

void WinPgsBarSyncVal(WinPgsRfc *p)
{
    double v = p->barJob * double(p->barScale);
    if (v > p->barMax)
        v = p->barMax;
    if (v < 0)
        v = 0;
    p->barValue = SInt16(v);
}

// Tracking a control of a progress window: the controls idle and the jobs go
// on while the mouse is held down.
void WinPgsTrkIdl(ControlRef control, ControlPartCode)
{
    IdleControls(GetControlOwner(control));
    (void)YieldToAnyThread();  // a yield always answers noErr
}

void WinPgsClsWin(WindowRef window)
{
    WinPgsRfc *p = WinPgsRfcGet(window);
    GrafPtr saved;
    GetPort(&saved);
    bool ownPort = saved == reinterpret_cast<GrafPtr>(GetWindowPort(window));
    SetPortWindowPort(window);
    p->cancel = 0;
    p->mode = 0;
    if (WinBasWin().n_pgs > 1)
        WinPosOfs(window);
    if (WinBasWin().n_pgs > 0)
        WinBasWin().n_pgs--;
    WinBasMnuAdj();
    WinClsWin(window);
    SetPort(ownPort ? reinterpret_cast<GrafPtr>(QDScreenPort()) : saved);
}

bool WinPgsCtlNewAll(WindowRef window, WinPgsRfc *p, UInt32 layout, bool withBox)
{
    const Rect none = {0, 0, 0, 0};
    SInt16 dv = layout == kPgsLayNet ? 24 : 0;
    Rect stop = {SInt16(31 + dv), 234, SInt16(51 + dv), 290};
    Rect bar = {SInt16(35 + dv), 13, SInt16(48 + dv), 223};
    Rect box = {81, 13, 97, 223};
    if (layout == kPgsLayBar)
        bar = Rect{35, 13, 48, 279};
    Str255 title;
    WinBasStrGet(title, kPgsStrLst, kWinPgsStpTtl);
    p->stop = NewControl(window, layout == kPgsLayBar ? &none : &stop, title, true, 0, 0, 1, kControlPushButtonProc, 0);
    p->bar = NewControl(window, &bar, nullptr, true, 0, 0, 1, kControlProgressBarProc, 0);
    WinBasStrGet(title, kPgsStrLst, kWinPgsHngTtl);
    p->hangUp = NewControl(window, withBox ? &box : &none, title, true, WinBasHngUp() ? 1 : 0, 0, 1, checkBoxProc, 0);
    if (!p->stop || !p->bar || !p->hangUp)
        return false;
    if (layout == kPgsLayBar)
        HideControl(p->stop);
    if (!withBox)
        HideControl(p->hangUp);
    ControlFontStyleRec style{};
    style.flags = kControlUseFontMask | kControlUseSizeMask;
    style.font = applFont;
    style.size = 9;
    (void)SetControlFontStyle(p->hangUp, &style);  // fails only for a null control
    Boolean determinate = false;
    // A tag this control's kind takes.
    (void)SetControlData(p->bar, 0, kControlProgressBarIndeterminateTag, sizeof determinate, &determinate);
    if (p->background) {
        (void)DeactivateControl(p->stop);  // fails only for a null control
        (void)DeactivateControl(p->bar);  // fails only for a null control
        (void)DeactivateControl(p->hangUp);  // fails only for a null control
    }
    return true;
}

}  // namespace

WinPgsRfc *WinPgsRfcGet(WindowRef window)
{
    return WinGetKnd(window) == kWinKndPgs ? static_cast<WinPgsRfc *>(GetWRefCon(window)) : nullptr;
}

void *WinPgsJob(WindowRef window)
{
    WinPgsRfc *p = WinPgsRfcGet(window);
    return p ? p->job : nullptr;
}

SInt16 WinPgsOpnCnt() { return SInt16(WinBasWin().n_pgs); }

namespace {

WindowRef WinPgsNew_core(UInt32 mode, UInt32 layout, UInt8 background, WindowRef *made);

}  // namespace

WindowRef WinPgsNew(UInt32 mode, UInt32 layout, UInt8 background)
{
    // Memory running out at any step takes back what was made and is
    // reported as a record or window that could not be had is.
    WindowRef made = nullptr;
    try {
        return WinPgsNew_core(mode, layout, background, &made);
    } catch (const std::bad_alloc &) {
        if (made)
            WinClsWin(made);
        DlgInfNew(kDlgInfKndStp, kErrMemory, nullptr);
        return nullptr;
    }
}

namespace {

WindowRef WinPgsNew_core(UInt32 mode, UInt32 layout, UInt8 background, WindowRef *made)
{
    if (layout > kPgsLayBar)
        layout = kPgsLayStd;
    const WinPgsModInf inf = WinPgsModInfGet(mode);
    GrafPtr saved;
    GetPort(&saved);
    WindowRef window = nullptr;
    auto *p = static_cast<WinPgsRfc *>(WinRfcNew(kWinKndPgs, sizeof(WinPgsRfc), 0));
    if (p) {
        p->background = background;
        p->byUser = EvtUsrNow() ? 1 : 0;
        p->userCount = EvtUsrCnt();
        Str255 title;
        WinBasStrGet(title, kPgsStrLst, inf.title);
        // The box shows only for a dial-up link with dial-up handling on;
        // the link test answers no on this system.
        const bool dialUp = false;
        bool withBox = layout == kPgsLayNet && !BitTst(WinBasPrf().bits_a, kPrfA_NoDial) && dialUp;
        SInt16 height = layout == kPgsLayNet ? (withBox ? 101 : 89) : 65;
        SInt16 procID = layout == kPgsLayBar ? kWindowModalDialogProc : kWindowDocumentProc;
        Rect bounds = {-200, -200, SInt16(-200 + height), SInt16(-200 + 305)};
        window = WinNewWin(&bounds, title, procID, nullptr, false, p);
        *made = window;
        if (window) {
            SetPortWindowPort(window);
            (void)SetThemeBackground(WinBasAqa() ? kThemeBrushUtilityWindowBackgroundActive
                                           : kThemeBrushListViewSortColumnBackground,
                               32, true);  // a brush it does not know leaves the background as it was
            p->rfc.update = WinPgsUpd;
            p->rfc.content = WinPgsCon;
            p->rfc.activate = WinPgsAct;
            p->rfc.close = WinPgsCls;
            p->rfc.idle = WinPgsIdl;
            p->rfc.key = WinPgsKey;
            p->mode = mode;
            if (WinPgsCtlNewAll(window, p, layout, withBox)) {
                WinPgsBarSetTot(window, 0);
                WinPgsTxtSetIdx(window, inf.first, nullptr);
                Rect home;
                WinPosGet(&home, nullptr, nullptr, kWinPosPgs);
                home.right = SInt16(home.left + 305);
                home.bottom = SInt16(home.top + height);
                OffsetRect(&home, SInt16(20 * WinBasWin().n_pgs), SInt16(18 * WinBasWin().n_pgs));
                WinSht(&home, nullptr);
                p->home.v = home.top;
                p->home.h = home.left;
                ShowWindow(window);
                p->statusRect = Rect{8, 11, 28, 294};
                SetPort(saved);
                WinBasWin().n_pgs++;
                return window;
            }
        }
    }
    SetPort(saved);
    if (window)
        WinClsWin(window);
    else
        std::free(p);
    DlgInfNew(kWinKndCau, kErrMemory, nullptr);
    return nullptr;
}

}  // namespace

void WinPgsShtSet(WindowRef window, UInt32 ticks)
{
    if (WinPgsRfc *p = WinPgsRfcGet(window))
        p->showTick = TickCount() + ticks;
}

Boolean WinPgsShtGet(WindowRef window)
{
    const WinPgsRfc *p = WinPgsRfcGet(window);
    return p && SInt32(TickCount() - p->showTick) >= 0;
}

void WinPgsTxtSetIdx(WindowRef window, SInt16 index, ConstStr255Param param)
{
    WinPgsRfc *p = WinPgsRfcGet(window);
    if (!p)
        return;
    p->statusIndex = index;
    if (param)
        std::memcpy(p->statusParam, param, size_t(param[0]) + 1);
    else
        p->statusParam[0] = 0;
    p->redraw = 1;
}

void WinPgsSubSet(WindowRef window, const char *line1, const char *line2)
{
    WinPgsRfc *p = WinPgsRfcGet(window);
    if (!p || !WinPgsIssRcvMod(p->mode))
        return;
    auto *hdr = reinterpret_cast<WinPgsRcvHdr *>(p->job);
    for (auto [dst, src] : {std::pair{hdr->line1, line1}, std::pair{hdr->line2, line2}}) {
        size_t n = src ? std::strlen(src) : 0;
        if (n > 255)
            n = 255;
        dst[0] = UInt8(n);
        if (n)
            std::memcpy(dst + 1, src, n);
    }
    p->redraw = 1;
}

void WinPgsBarSetTot(WindowRef window, SInt32 total)
{
    WinPgsRfc *p = WinPgsRfcGet(window);
    if (!p)
        return;
    if (total <= 32767) {
        p->barMax = SInt16(total < 0 ? 0 : total);
        p->barScale = 1.0f;
    } else {
        p->barMax = 32767;
        p->barScale = float(32767.0 / double(total));
    }
    p->barJob = 0;
    p->barValue = 0;
    p->redraw = 1;
}

void WinPgsBarSetCrt(WindowRef window, SInt32 value)
{
    WinPgsRfc *p = WinPgsRfcGet(window);
    if (!p)
        return;
    p->barJob = value;
    WinPgsBarSyncVal(p);
}

// The sum is kept in the job's own units, so that steps smaller than one bar
// unit still move the bar once they add up.
void WinPgsBarAddCrt(WindowRef window, SInt32 delta)
{
    WinPgsRfc *p = WinPgsRfcGet(window);
    if (!p)
        return;
    p->barJob += delta;
    WinPgsBarSyncVal(p);
}

void WinPgsBarMaxCrt(WindowRef window)
{
    WinPgsRfc *p = WinPgsRfcGet(window);
    if (!p)
        return;
    p->barValue = p->barMax;
    p->barJob = p->barScale > 0 ? double(p->barMax) / double(p->barScale) : 0;
    p->redraw = 1;
}

void WinPgsCntSetTot(WindowRef window, UInt32 total)
{
    if (WinPgsRfc *p = WinPgsRfcGet(window))
        p->cntTotal = total;
}

void WinPgsCntSetCrt(WindowRef window, UInt32 current)
{
    if (WinPgsRfc *p = WinPgsRfcGet(window))
        p->cntCurrent = current;
}

void WinPgsCntAddTot(WindowRef window, UInt32 delta)
{
    if (WinPgsRfc *p = WinPgsRfcGet(window)) {
        p->cntTotal += delta;
        p->redraw = 1;
    }
}

void WinPgsCntAddCur(WindowRef window, UInt32 delta)
{
    if (WinPgsRfc *p = WinPgsRfcGet(window)) {
        p->cntCurrent += delta;
        p->redraw = 1;
    }
}

UInt32 WinPgsModGet(WindowRef window)
{
    const WinPgsRfc *p = WinPgsRfcGet(window);
    return p ? p->mode : 0;
}

void WinPgsModSet(WindowRef window, UInt32 mode)
{
    if (WinPgsRfc *p = WinPgsRfcGet(window))
        p->mode = mode;
}

void WinPgsModClr(WindowRef window) { WinPgsModSet(window, 0); }

UInt32 WinPgsModGetSys()
{
    UInt32 all = 0;
    for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w))
        if (const WinPgsRfc *p = WinPgsRfcGet(w))
            all |= p->mode;
    return all;
}

void WinPgsCanSet(WindowRef window)
{
    WinPgsRfc *p = WinPgsRfcGet(window);
    if (!p)
        return;
    p->cancel = 1;
    WinPgsTxtSetIdx(window, kWinPgsStsTxt, nullptr);
    WinPgsBarSetTot(window, 0);
    if (p->mode == kPgsModRcv || p->mode == kPgsModRmt || p->mode == kPgsModSnd) {
        OtpAsyEptBits *con = reinterpret_cast<WinPgsJobHdr *>(p->job)->connection;
        if (con) {
            // The network notifier writes these words too.
            __atomic_fetch_or(&con->state, kOtpAsyAbt, __ATOMIC_SEQ_CST);
            __atomic_fetch_or(&con->lookupState, kOtpAsyAbt, __ATOMIC_SEQ_CST);
        }
    }
}

UInt8 WinPgsCanGet(WindowRef window)
{
    const WinPgsRfc *p = WinPgsRfcGet(window);
    return p ? p->cancel : 0;
}

void WinPgsPos(WindowRef window, UInt8 onScreen)
{
    const WinPgsRfc *p = WinPgsRfcGet(window);
    if (!p)
        return;
    if (onScreen)
        MoveWindow(window, p->home.h, p->home.v, false);
    else
        MoveWindow(window, -200, -200, false);
}

void WinPgsIdl(WindowRef window)
{
    WinPgsRfc *p = WinPgsRfcGet(window);
    if (!p || p->closeLater)
        return;
    if (!p->shown) {
        if (!WinPgsShtGet(window))
            return;
        if (!p->background)
            WinPgsIdl_front(window, p);
        MoveWindow(window, p->home.h, p->home.v, false);
        // The frame was drawn off screen, where the title could not be
        // measured against the buttons: draw it again in its place.
        (void)ReshapeCustomWindow(window);  // fails only for a null window
        p->shown = 1;
        p->redraw = 1;
    }
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    SInt32 maximum = 1, value = 0;
    Boolean indeterminate = false;
    WinPgsBarShownClc(p, &maximum, &value, &indeterminate);
    // A tag this control's kind takes.
    (void)SetControlData(p->bar, 0, kControlProgressBarIndeterminateTag, sizeof indeterminate, &indeterminate);
    SetControl32BitMaximum(p->bar, maximum);
    SetControl32BitValue(p->bar, value);
    SInt16 hang = WinBasHngUp() ? 1 : 0;
    if (GetControlValue(p->hangUp) != hang) {
        SetControlValue(p->hangUp, hang);
        p->redraw = 1;
    }
    IdleControls(window);
    if (p->redraw)
        WinPgsUpd(window);
    SetPort(saved);
    if (EvtQutIss())
        WinPgsCanSet(window);
}

void WinPgsUpd(WindowRef window)
{
    WinPgsRfc *p = WinPgsRfcGet(window);
    if (!p)
        return;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    RGBColor savedFore;
    GetForeColor(&savedFore);
    RgnHandle savedClip = NewRgn();
    GetClip(savedClip);

    TextFont(applFont);
    TextSize(12);
    // The whole window in the theme's background, then its controls: the
    // window is small and drawn at most once per idle pass.
    Rect port;
    GetWindowPortBounds(window, &port);
    EraseRect(&port);
    DrawControls(window);
    EraseRect(&p->statusRect);
    static const RGBColor kBlack = {0, 0, 0};
    static const RGBColor kGrey = {0x7777, 0x7777, 0x7777};
    RGBForeColor(IsWindowHilited(window) ? &kBlack : &kGrey);

    SInt16 counterWidth = 0;
    if (p->cntTotal != 0) {
        char text[48];
        int n = std::snprintf(text, sizeof text, "%ld / %ld", long(p->cntCurrent), long(p->cntTotal));
        Str255 s;
        s[0] = UInt8(n);
        std::memcpy(s + 1, text, size_t(n));
        counterWidth = StringWidth(s);
        MoveTo(SInt16(292 - counterWidth), 22);
        DrawString(s);
    }
    Rect clip = p->statusRect;
    clip.right = SInt16(clip.right - counterWidth - 4);
    ClipRect(&clip);
    Str255 status;
    WinBasStrGet(status, kPgsStrLst, p->statusIndex);
    MoveTo(13, 22);
    DrawString(status);
    DrawString(p->statusParam);
    SetClip(savedClip);

    if (WinPgsIssRcvMod(p->mode)) {
        const auto *hdr = reinterpret_cast<const WinPgsRcvHdr *>(p->job);
        Rect sub = {26, 13, 50, 292};
        EraseRect(&sub);
        TextSize(9);
        if (hdr->line1[0]) {
            MoveTo(13, 37);
            DrawString(hdr->line1);
        }
        if (hdr->line2[0]) {
            MoveTo(13, 48);
            DrawString(hdr->line2);
        }
        TextSize(12);
    }
    p->redraw = 0;
    DisposeRgn(savedClip);
    RGBForeColor(&savedFore);
    WinAccUpdAqa(window);
    SetPort(saved);
}

Boolean WinPgsCon(WindowRef window, ControlRef control, SInt16 part, Point where, EventModifiers)
{
    WinPgsRfc *p = WinPgsRfcGet(window);
    if (!p)
        return true;
    GrafPtr saved;
    GetPort(&saved);
    SetPortWindowPort(window);
    Point local = where;
    GlobalToLocal(&local);
    SetPort(saved);
    if (!control)
        part = FindControl(local, window, &control);
    if (!control || (control != p->stop && control != p->hangUp))
        return true;
    SInt16 before = GetControlValue(p->hangUp);
    p->tracking = 1;
    ControlPartCode released = TrackControl(control, local, WinPgsTrkIdl);
    p->tracking = 0;
    if (released != 0) {
        if (control == p->stop && part == kControlButtonPart) {
            WinPgsCanSet(window);
        } else if (control == p->hangUp) {
            if (GetControlValue(p->hangUp) == before)
                SetControlValue(p->hangUp, before ? 0 : 1);
            WinBasHngUpSet(GetControlValue(p->hangUp) != 0);
        }
    }
    // The job may have ended while the mouse was held: its close waited.
    if (p->closeLater)
        WinPgsClsWin(window);
    return false;
}

void WinPgsAct(WindowRef window, Boolean active)
{
    WinPgsRfc *p = WinPgsRfcGet(window);
    if (!p)
        return;
    for (ControlRef c : {p->stop, p->bar, p->hangUp}) {
        if (active)
            (void)ActivateControl(c);  // fails only for a null control
        else
            (void)DeactivateControl(c);  // fails only for a null control
    }
    Rect port;
    GetWindowPortBounds(window, &port);
    (void)InvalWindowRect(window, &port);  // fails only for a null window or rectangle
    p->redraw = 1;
}

void WinPgsKey(WindowRef window, SInt16 character, SInt16 modifiers)
{
    WinPgsRfc *p = WinPgsRfcGet(window);
    if (!p)
        return;
    if (!KeyIssAbr() && !(character == '.' && (modifiers & cmdKey)))
        return;
    HiliteControl(p->stop, kControlButtonPart);
    QDFlushPortBuffer(GetWindowPort(window), nullptr);
    UInt32 until = TickCount() + 6;
    while (SInt32(TickCount() - until) < 0)
        (void)YieldToAnyThread();  // a yield always answers noErr
    HiliteControl(p->stop, 0);
    WinPgsCanSet(window);
}

void WinPgsCls(WindowRef window)
{
    WinPgsRfc *p = WinPgsRfcGet(window);
    if (!p)
        return;
    if (p->tracking) {
        p->closeLater = 1;
        return;
    }
    WinPgsClsWin(window);
}
