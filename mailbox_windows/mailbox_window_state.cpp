#include "mailbox_windows/mailbox_window_state.h"

#include "platform/quickdraw/geometry.h"
#include "store/mailbox_file.h"
#include "store/spool_folder.h"

namespace {

// The mailbox file; `made` also accepts one that does not exist yet.
[[nodiscard]] bool WinMbxRsmSpcGet(FSSpec *spec, bool made)
{
    static const unsigned char kMbxNam[] = "\x03Mbx";
    if (!global_fle || !global_fle->dirSpool)
        return false;
    const OSErr err = FSMakeFSSpec(global_fle->vRefNum, global_fle->dirSpool, kMbxNam, spec);
    return err == noErr || (!made && err == fnfErr);
}

bool WinMbxRsmRctIssOk(const Rect &r) { return r.right > r.left && r.bottom > r.top; }

}  // namespace

bool WinMbxRsmRed(RsmW *state)
{
    FSSpec spec;
    if (!state || !WinMbxRsmSpcGet(&spec, true))
        return false;
    // Read at its own length: a resource cut short must not pass for one
    // whose missing bytes are zero rectangles.
    Handle h = RscRsmLod(&spec, kRscTypRsmW, 0, kMbxRsmIdd);
    if (!h)
        return false;
    const bool whole = GetHandleSize(h) >= kRsmWSiz;
    if (whole)
        RsmWGet(reinterpret_cast<const UInt8 *>(*h), state);
    DisposeHandle(h);
    return whole && WinMbxRsmRctIssOk(state->window) && WinMbxRsmRctIssOk(state->user);
}

SInt16 WinMbxRsmWrt(const RsmW &state)
{
    FSSpec spec;
    if (!WinMbxRsmSpcGet(&spec, false))
        return kErrOpenWrite;
    return RsmWSavMak(&spec, kMbxRsmIdd, state, kMbxFioCrt, kMbxFioTyp);
}
