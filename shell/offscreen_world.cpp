/*
 * Polls the main screen's pixel depth at intervals and, when it differs from the one remembered in
 * global_gen or no world exists, replaces the world held in global_win and has the windows
 * repaint. The timed check calls the rebuild, and the new depth is stored only after the windows
 * have redrawn. ScrNew stands apart from this: it touches none of the shared state and hands its
 * world to the caller.
 */
#include "shell/offscreen_world.h"

#include "foundation/error_codes.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/system/system.h"
#include "platform/windows/windows.h"
#include "shell/global_records.h"
#include "shell/window_base.h"

namespace {

UInt32 scr_due = 0;

SInt16 ScrDepth()
{
    GDHandle gd = GetMainDevice();
    if (!gd || !*gd || !(*gd)->gdPMap)
        return 0;
    return GetPixDepth((*gd)->gdPMap);
}

// A new shared world at `depth`; 0 or kErrMemory.
[[nodiscard]] SInt16 ScrInt_Set(SInt16 depth)
{
    Rect port;
    GetPortBounds(QDGetCurrentPort(), &port);
    // A port 500 pixels wide gives 1500 on Aqua and 1000 otherwise; the floor of 1 below keeps an
    // empty port from asking for an empty world.
    SInt16 width = SInt16((port.right - port.left) * ((global_ges && global_ges->aqua) ? 3 : 2));
    if (width <= 0)
        width = 1;
    Rect r = {0, 0, 32, width};
    GWorldPtr world = nullptr;
    if (NewGWorld(&world, depth, &r, nullptr, nullptr, useTempMem) != noErr || !world)
        return kErrMemory;
    LockPixels(GetGWorldPixMap(world));
    global_win->offscreen = world;
    return 0;
}

}  // namespace

SInt16 ScrInt()
{
    if (!global_gen || !global_win)
        return 0;
    SInt16 depth = ScrDepth();
    if (depth == global_gen->scr_depth && global_win->offscreen)
        return 0;
    // The pointer is cleared at once, so a failed rebuild leaves null instead of a freed world,
    // and null defeats the early return above.
    if (GWorldPtr old = global_win->offscreen) {
        UnlockPixels(GetGWorldPixMap(old));
        DisposeGWorld(old);
        global_win->offscreen = nullptr;
    }
    if (ScrInt_Set(depth) != 0)
        return kErrMemory;
    for (WindowRef w = FrontNonFloatingWindow(); w; w = GetNextWindow(w)) {
        if (!(WinGetKnd(w) & 0x100))
            continue;
        WinRfc *rfc = WinRfcGet(w);
        if (!rfc || rfc->bare)
            continue;
        if (rfc->activate)
            rfc->activate(w, IsWindowHilited(w));
        if (rfc->update)
            rfc->update(w);
    }
    global_gen->scr_depth = depth;
    return 0;
}

void ScrIntIvl()
{
    UInt32 now = TickCount();
    // The signed difference survives the tick counter's wrap: due at 0x10 with now at 0xFFFFFFF0
    // gives -32, still too early.
    if (SInt32(now - scr_due) < 0)
        return;
    (void)ScrInt();  // a world that cannot be made now is tried again at the next look
    scr_due = now + kScrIntIvl;
}

UInt32 ScrIntIvlDue() { return scr_due; }

void ScrIntIvlSetDue(UInt32 tick) { scr_due = tick; }

OSStatus ScrNew(GWorldPtr *world, SInt16 depth, const Rect *rect)
{
    (void)depth;
    if (!world)
        return paramErr;
    CGrafPtr oldPort = nullptr;
    GDHandle oldDev = nullptr;
    GetGWorld(&oldPort, &oldDev);
    OSStatus err = NewGWorld(world, 0, rect, nullptr, nullptr, useTempMem);
    if (err != noErr)
        err = NewGWorld(world, 0, rect, nullptr, nullptr, 0);
    SetGWorld(oldPort, oldDev);
    return err;
}
