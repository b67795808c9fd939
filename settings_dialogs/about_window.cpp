#include "settings_dialogs/about_window.h"

#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/error_codes.h"
#include "foundation/resource_utils.h"
#include "foundation/small_utils.h"
#include "platform/events/events.h"
#include "platform/resources/icons.h"
#include "platform/resources/resources.h"
#include "platform/system/date_time.h"
#include "shell/cursor_region.h"
#include "shell/global_records.h"
#include "shell/offscreen_world.h"
#include "shell/toolbox_wrappers.h"
#include "shell/window_globals.h"
#include "shell/window_stand_ins.h"
#include "store/store_reports.h"
#include "views/icon_plotting.h"

namespace {

constexpr SInt16 kAbtWid = 500, kAbtHgt = 210;
constexpr SInt16 kAbtTtlLst = 128;   // item 1: the window's title
constexpr SInt16 kAbtPic = 128;      // the title card
constexpr OSType kAbtCrdTyp = FOUR_CHAR_CODE("CrdX");
constexpr SInt16 kAbtCrd = 128;      // the credits picture
constexpr SInt16 kAbtIcnNml = 503, kAbtIcnKey = 504;
constexpr SInt16 kAbtStrPad = 80;    // blank pixels above and below the credits
constexpr SInt16 kAbtStrVis = 76;    // height of the strip's visible part
constexpr UInt32 kAbtTicStp = 4;     // ticks between two frames
constexpr SInt16 kKeyCmd = 55, kKeyShf = 56, kKeyOpt = 58, kKeyCtl = 59;

WinAbtTicFnc gClock = TickCount;
WinAbtThrNewFnc gThrNew = ThrNew;
UInt32 gFrames = 0;

bool WinAbtRun() { return global_win && global_win->n_abt != 0; }

// A picture of the interface's language (its id plus the language base),
// the English one where that language has none.
Handle WinAbtRsc(ResType type, SInt16 id)
{
    const SInt16 base = global_gen ? SInt16(global_gen->lng_base) : 0;
    if (base)
        if (Handle h = GetResource(type, SInt16(id + base)))
            return h;
    return GetResource(type, id);
}

bool WinAbtKeyDwn(SInt16 code)
{
    KeyMap keys;
    GetKeys(keys);
    return PavMscKeyMapTst(keys, code) != 0;
}

// The version line: the program's short version, then this system.
void WinAbtThrDrwVer()
{
    TextFont(applFont);
    TextSize(9);
    if (WinAbtKeyDwn(kKeyShf)) {
        static const RGBColor kMagenta{0xFFFF, 0x0000, 0xFFFF};
        RGBForeColor(&kMagenta);
        TextFace(bold);
    } else if (global_col) {
        RGBForeColor(&global_col->col[5]);
    }
    MoveTo(230, 62);
    if (Handle vers = GetResource(FOUR_CHAR_CODE("vers"), 1); vers && GetHandleSize(vers) > 7) {
        const UInt8 *p = reinterpret_cast<const UInt8 *>(*vers) + 6;
        if (6 + 1 + long(p[0]) <= GetHandleSize(vers))
            DrawString(p);
    }
    Move(4, 0);
    Str255 system;
    const char *text = WinAbtSysTxt();
    system[0] = UInt8(std::strlen(text));
    std::memcpy(system + 1, text, system[0]);
    DrawString(system);
    ForeColor(blackColor);
    TextFace(normal);
}

// The icon under the mouse, once the button was pressed in the window.
void WinAbtThrDrwUsr(const WinAbtRfc *rfc)
{
    if (!rfc->mouseDown)
        return;
    const Rect r{SInt16(rfc->mouse.v - 30), SInt16(rfc->mouse.h - 30), SInt16(rfc->mouse.v + 2),
                 SInt16(rfc->mouse.h + 2)};
    const UInt8 suites = global_ges ? global_ges->sys85_icons : 0;
    if (rfc->keys)
        PavIcnPlt(&r, kAlignNone, kTransformNone, kAbtIcnKey, nullptr, suites);
    else
        PavIcnPlt(&r, kAlignNone, kTransformNone, kAbtIcnNml, global_win ? global_win->icn_about : nullptr,
                  suites);
}

// The visible part of the strip over the card (the darker of the two wins,
// so the credits show over the picture), then one pixel further down.
void WinAbtThrDrwPix(WinAbtRfc *rfc, const Rect &port)
{
    if (!rfc->strip)
        return;
    Rect src = rfc->stripRect;
    src.bottom = kAbtStrVis;
    Rect dst = src;
    OffsetRect(&src, 0, rfc->scroll);
    OffsetRect(&dst, SInt16(port.right - 16 - dst.right), 70);
    CopyBits(GetPortBitMapForCopyBits(rfc->strip), GetPortBitMapForCopyBits(rfc->frame), &src, &dst, adMin,
             nullptr);
    rfc->scroll++;
    if (rfc->scroll > rfc->stripRect.bottom - kAbtStrVis)
        rfc->scroll = 0;
}

// The frame world onto the window, in one copy.
void WinAbtThr_update(WindowRef window)
{
    WinAbtRfc *rfc = WinAbtRfcGet(window);
    Rect port;
    GetWindowPortBounds(window, &port);
    CGrafPtr windowPort = GetWindowPort(window);
    SetGWorld(windowPort, nullptr);
    ForeColor(blackColor);
    BackColor(whiteColor);
    CopyBits(GetPortBitMapForCopyBits(rfc->frame), GetPortBitMapForCopyBits(windowPort), &port, &port, srcCopy,
             nullptr);
    QDFlushPortBuffer(windowPort, nullptr);
    gFrames++;
}

// One frame composed and shown; the caller's port and device stay current.
void WinAbtThrFrm(WindowRef window)
{
    CGrafPtr savedPort;
    GDHandle savedDevice;
    GetGWorld(&savedPort, &savedDevice);
    WinAbtThrDrw(window);
    WinAbtThr_update(window);
    SetGWorld(savedPort, savedDevice);
}

void WinAbtWldFre(WinAbtRfc *rfc)
{
    if (rfc->frame)
        DisposeGWorld(rfc->frame);
    if (rfc->strip)
        DisposeGWorld(rfc->strip);
    rfc->frame = rfc->strip = nullptr;
}

// Whether the window is still in the window list, found by its address
// alone: nothing of a window that went is read.
bool WinAbtLst(WindowRef window)
{
    for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w))
        if (w == window)
            return true;
    return false;
}

// Whether the window is still the thread's: in the window list with the
// same record.  A window taken down without its close (a sweep of all
// windows) must not be drawn into, nor its record read.
bool WinAbtLiv(WindowRef window, const WinAbtRfc *rfc)
{
    return WinAbtLst(window) && GetWRefCon(window) == rfc;
}

// The running animation: its thread and its own hold on the two worlds
// (one About window at most).  The thread frees the worlds when it ends; at
// the end of the process (a quit leaves the About window open) whatever is
// still running is removed here.
struct WinAbtAnm {
    ThreadID thread;
    GWorldPtr frame;
    GWorldPtr strip;
};
WinAbtAnm gAnm;

void WinAbtAnmFre()
{
    if (gAnm.frame)
        DisposeGWorld(gAnm.frame);
    if (gAnm.strip)
        DisposeGWorld(gAnm.strip);
    gAnm = WinAbtAnm{};
}

void WinAbtAnmEnd()
{
    ThreadState state;
    if (gAnm.thread && GetThreadState(gAnm.thread, &state) == noErr)
        (void)DisposeThread(gAnm.thread, nullptr, false);  // a thread that ended already has nothing to dispose
    WinAbtAnmFre();
}

// The animation: a frame whenever more than three ticks passed since the
// last one, a yield after every look.  Once the flag is down, or the window
// went without its close, the thread frees both worlds and ends.
void *WinAbtThr(void *parameter)
{
    auto window = static_cast<WindowRef>(parameter);
    // The window may have gone before this first turn: its record is read
    // only once it is known to be listed.
    WinAbtRfc *rfc = WinAbtLst(window) ? WinAbtRfcGet(window) : nullptr;
    UInt32 last = gClock() - kAbtTicStp;
    while (rfc && WinAbtRun() && WinAbtLiv(window, rfc)) {
        if (gClock() - last > kAbtTicStp - 1) {
            WinAbtThrFrm(window);
            last = gClock();
        }
        (void)YieldToAnyThread();  // a yield always answers noErr
    }
    if (rfc && WinAbtLiv(window, rfc))
        rfc->frame = rfc->strip = nullptr;
    WinAbtAnmFre();
    return nullptr;
}

// The two worlds, the strip drawn once.  0 or kErrMemory.
[[nodiscard]] SInt16 WinAbtNew_Scr(WindowRef window)
{
    WinAbtRfc *rfc = WinAbtRfcGet(window);
    Rect port;
    GetWindowPortBounds(window, &port);
    CGrafPtr savedPort;
    GDHandle savedDevice;
    GetGWorld(&savedPort, &savedDevice);
    if (ScrNew(&rfc->frame, 0, &port) != noErr || !rfc->frame)
        return kErrMemory;
    auto credits = reinterpret_cast<PicHandle>(WinAbtRsc(kAbtCrdTyp, kAbtCrd));
    if (!credits)
        return 0;  // no credits, no strip
    Rect frame;
    GetPictureFrame(credits, &frame);
    rfc->stripRect = frame;
    rfc->stripRect.bottom = SInt16(rfc->stripRect.bottom + 2 * kAbtStrPad);
    if (ScrNew(&rfc->strip, 0, &rfc->stripRect) != noErr || !rfc->strip)
        return kErrMemory;
    SetGWorld(rfc->strip, nullptr);
    BackColor(whiteColor);
    EraseRect(&rfc->stripRect);
    OffsetRect(&frame, 0, kAbtStrPad);
    DrawPicture(credits, &frame);
    SetGWorld(savedPort, savedDevice);
    return 0;
}

void WinAbtUpd(WindowRef) {}

Boolean WinAbtCon(WindowRef window, ControlRef, SInt16, Point where, EventModifiers)
{
    WinAbtRfc *rfc = WinAbtRfcGet(window);
    if (!rfc)
        return true;
    rfc->mouseDown = 1;
    rfc->mouse = where;
    GrafPtr saved;
    GetPort(&saved);
    while (StillDown()) {
        (void)YieldToAnyThread();  // a yield always answers noErr
        SetPortWindowPort(window);
        Point p;
        GetMouse(&p);
        rfc->mouse = p;
    }
    SetPort(saved);
    return true;
}

// Takes back what a failed opening made, then reports the error.
void WinAbtNewFal(WindowRef window, WinAbtRfc *rfc, SInt16 err)
{
    if (global_win)
        global_win->n_abt = 0;
    WinAbtWldFre(rfc);
    if (window)
        WinClsWin(window);
    else
        std::free(rfc);
    DlgInfNew(kDlgInfKndCau, err, nullptr);
}

}  // namespace

WinAbtRfc *WinAbtRfcGet(WindowRef window)
{
    return window && WinGetKnd(window) == kWinKndAbt ? reinterpret_cast<WinAbtRfc *>(WinRfcGet(window)) : nullptr;
}

Rect WinAbtNew_rect(const Rect &screen)
{
    const SInt16 left = SInt16((screen.right - kAbtWid) / 2);
    const SInt16 top = SInt16((screen.bottom - kAbtHgt) / 5 + 47);
    return Rect{top, left, SInt16(top + kAbtHgt), SInt16(left + kAbtWid)};
}

WindowRef WinAbtNew()
{
    auto *rfc = static_cast<WinAbtRfc *>(WinRfcNew(kWinKndAbt, sizeof(WinAbtRfc), 0));
    if (!rfc) {
        DlgInfNew(kDlgInfKndCau, kErrMemory, nullptr);
        return nullptr;
    }
    Rect screen{0, 0, 768, 1024};
    if (GDHandle gd = GetMainDevice(); gd && *gd)
        screen = (*gd)->gdRect;
    const Rect bounds = WinAbtNew_rect(screen);
    Str255 title;
    StrGetIdx(title, kAbtTtlLst, 1);
    WindowRef window = WinNewWin(&bounds, title, kWindowDocumentProc, reinterpret_cast<WindowRef>(-1), true, rfc);
    if (!window) {
        WinAbtNewFal(nullptr, rfc, kErrMemory);
        return nullptr;
    }
    SetIconPlotter(VwsPltIcn);  // the icon under the mouse is plotted by the views' plotter
    rfc->rfc.update = WinAbtUpd;
    rfc->rfc.content = WinAbtCon;
    rfc->rfc.close = WinAbtCls;
    WinShw(window);
    if (const SInt16 err = WinAbtNew_Scr(window)) {
        WinAbtNewFal(window, rfc, err);
        return nullptr;
    }
    rfc->keys = WinAbtKeyDwn(kKeyOpt) && WinAbtKeyDwn(kKeyCtl) && WinAbtKeyDwn(kKeyCmd);
    if (gThrNew(WinAbtThr, window, &rfc->thread) != noErr) {
        WinAbtNewFal(window, rfc, kErrThread);
        return nullptr;
    }
    static const bool kEndHooked = std::atexit(WinAbtAnmEnd) == 0;
    (void)kEndHooked;
    gAnm = WinAbtAnm{rfc->thread, rfc->frame, rfc->strip};
    if (global_win)
        global_win->n_abt = 1;
    WinAbtThrFrm(window);
    return window;
}

WindowRef WinAbtOpn_core()
{
    WindowRef window = WinFnd(kWinKndAbt);
    if (!window) {
        CsrSetAlt(kCsrBsy);
        window = WinAbtNew();
        CsrSetAlt(0);
    }
    if (!window)
        return nullptr;
    if (!IsWindowVisible(window))
        WinShw(window);
    SelectWindow(window);
    return window;
}

void WinAbtThrDrw(WindowRef window)
{
    WinAbtRfc *rfc = WinAbtRfcGet(window);
    if (!rfc || !rfc->frame || !WinAbtRun())
        return;
    Rect port;
    GetWindowPortBounds(window, &port);
    SetGWorld(rfc->frame, nullptr);
    ForeColor(blackColor);
    BackColor(whiteColor);
    EraseRect(&port);
    if (auto card = reinterpret_cast<PicHandle>(WinAbtRsc(FOUR_CHAR_CODE("PICT"), kAbtPic))) {
        Rect frame;
        GetPictureFrame(card, &frame);
        DrawPicture(card, &frame);
    }
    WinAbtThrDrwVer();
    WinAbtThrDrwUsr(rfc);
    WinAbtThrDrwPix(rfc, port);
}

void WinAbtCls(WindowRef window)
{
    WinAbtRfc *rfc = WinAbtRfcGet(window);
    if (!rfc)
        return;
    if (global_win)
        global_win->n_abt = 0;
    // The thread sees the flag down, frees the worlds and ends; it is given
    // the processor until it is gone, so nothing of it outlives the window.
    ThreadState state;
    for (int tries = 0; rfc->thread && GetThreadState(rfc->thread, &state) == noErr && tries < 1000; tries++)
        (void)YieldToThread(rfc->thread);  // a thread that is gone only means no switch
    if (rfc->thread && GetThreadState(rfc->thread, &state) == noErr)
        (void)DisposeThread(rfc->thread, nullptr, false);  // never seen: it would outlive the window
    rfc->thread = 0;
    if (rfc->frame || rfc->strip) {
        WinAbtWldFre(rfc);
        gAnm = WinAbtAnm{};
    }
    WinClsWin(window);
}

void WinAbtHokIns() { global_abt_opn = [] { WinAbtOpn_core(); }; }

void WinAbtTicSet(WinAbtTicFnc clock) { gClock = clock ? clock : TickCount; }

void WinAbtThrNewSet(WinAbtThrNewFnc start) { gThrNew = start ? start : ThrNew; }

UInt32 WinAbtFrmCnt() { return gFrames; }

const char *WinAbtSysTxt()
{
    static char text[256];
    struct utsname name {};
    if (uname(&name) != 0)
        return "";
    std::snprintf(text, sizeof text, "%.60s %.60s (%.60s)", name.sysname, name.release, name.machine);
    return text;
}
