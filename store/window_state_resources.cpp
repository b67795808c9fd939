/*
 * Loads and saves single resources of a file, and keeps a window's two rectangles and scroll
 * position in one of them as big-endian bytes. Each load, save or count opens the resource fork
 * for itself and closes it on return, so no fork stays open between calls. Handles are copied both
 * ways: the caller disposes of what a load returns and keeps what it passes to a save. The window
 * state calls pack or unpack the bytes and leave the rest to the general ones.
 */
#include "store/window_state_resources.h"

#include <cstring>

#include "foundation/error_codes.h"
#include "foundation/resource_utils.h"

#include "platform/memory/memory.h"
#include "platform/resources/resources.h"

namespace {

// Opens the fork for one call and makes it the current resource file; the
// destructor restores the previous current file and closes the fork.
class RscRsmFrkOpn {
public:
    // The current file is noted before the fork is opened, since opening a fork can change it.
    RscRsmFrkOpn(const FSSpec *file, SInt8 permission) : previous_(CurResFile())
    {
        ref_ = file ? PavRscOpn(file, permission) : -1;
        if (ref_ != -1)
            UseResFile(ref_);
    }
    ~RscRsmFrkOpn()
    {
        if (ref_ != -1) {
            PavRscCls(ref_);
            // Restored after the close, because closing the current resource file makes another
            // one current.
            UseResFile(previous_);
        }
    }
    bool open() const { return ref_ != -1; }

private:
    SInt16 previous_;
    SInt16 ref_;
};

void RsmPutRctBe(UInt8 *p, const Rect &r)
{
    PutS16BE(p, r.top);
    PutS16BE(p + 2, r.left);
    PutS16BE(p + 4, r.bottom);
    PutS16BE(p + 6, r.right);
}

Rect RsmGetRctBe(const UInt8 *p) { return Rect{GetS16BE(p), GetS16BE(p + 2), GetS16BE(p + 4), GetS16BE(p + 6)}; }

// A new handle holding the state's stored bytes; NULL when memory is short.
Handle RsmWHdl(const RsmW &state)
{
    Handle h = NewHandle(kRsmWSiz);
    if (h)
        RsmWPut(state, reinterpret_cast<UInt8 *>(*h));
    return h;
}

}  // namespace

SInt16 RscRsmCnt(const FSSpec *file, ResType type)
{
    RscRsmFrkOpn fork(file, fsRdWrShPerm);
    return fork.open() ? Count1Resources(type) : 0;
}

// The result is a plain handle that outlives the fork. A size above 0 fixes its length: with 20
// asked for and 16 stored, the last 4 bytes are zero, and a longer resource is cut. Otherwise the
// stored length is taken.
Handle RscRsmLod(const FSSpec *file, ResType type, long size, SInt16 id)
{
    RscRsmFrkOpn fork(file, fsRdWrShPerm);
    if (!fork.open())
        return nullptr;
    Handle rsc = Get1Resource(type, id);
    if (!rsc)
        return nullptr;
    long have = GetHandleSize(rsc);
    long want = size > 0 ? size : have;
    Handle out = NewHandleClear(want);
    if (out)
        std::memcpy(*out, *rsc, size_t(have < want ? have : want));
    ReleaseResource(rsc);
    return out;
}

SInt16 RscRsmSav(const FSSpec *file, Handle data, ResType type, SInt16 id, ConstStr255Param name)
{
    if (!data)
        return kErrWrite;
    RscRsmFrkOpn fork(file, fsCurPerm);
    if (!fork.open())
        return kErrOpenWrite;
    Handle rsc = Get1Resource(type, id);
    // One that is there but could not be loaded (memory) is no missing one:
    // a second resource of that id would be saved behind it, never read.
    if (!rsc && ResError() != resNotFound)
        return kErrWrite;
    if (!rsc) {
        // AddResource makes the handle it is given part of the fork, so it gets a duplicate and
        // the caller's handle stays the caller's. Until it succeeds, the duplicate has to be
        // disposed of here.
        Handle copy = data;
        if (HandToHand(&copy) != noErr)
            return kErrWrite;
        static const unsigned char kRsc[] = {3, 'R', 's', 'c'};
        AddResource(copy, type, id, name ? name : kRsc);
        if (ResError() != noErr) {
            DisposeHandle(copy);
            return kErrWrite;
        }
        rsc = copy;
    } else {
        // An existing resource is resized and overwritten in place; it keeps its name, and the
        // name argument is not used.
        long n = GetHandleSize(data);
        SetHandleSize(rsc, n);
        if (MemError() != noErr)
            return kErrWrite;
        std::memcpy(*rsc, *data, size_t(n));
        ChangedResource(rsc);
        if (ResError() != noErr)
            return kErrWrite;
    }
    WriteResource(rsc);
    if (ResError() != noErr)
        return kErrWrite;
    UpdateResFile(CurResFile());
    return ResError() != noErr ? kErrWrite : 0;
}

// Bytes 0 to 7 hold the window rectangle, 8 to 15 the user one and 16 to 19 the scroll position.
// RsmWGet reads the same offsets, so both must change together.
void RsmWPut(const RsmW &state, UInt8 out[kRsmWSiz])
{
    RsmPutRctBe(out, state.window);
    RsmPutRctBe(out + 8, state.user);
    PutS32BE(out + 16, state.scroll);
}

void RsmWGet(const UInt8 in[kRsmWSiz], RsmW *state)
{
    state->window = RsmGetRctBe(in);
    state->user = RsmGetRctBe(in + 8);
    state->scroll = GetS32BE(in + 16);
}

// A stored state shorter than kRsmWSiz reads as if filled up with zeros. When nothing can be
// loaded, *state is left untouched.
bool RsmWLod(const FSSpec *file, SInt16 id, RsmW *state)
{
    Handle h = RscRsmLod(file, kRscTypRsmW, kRsmWSiz, id);
    if (!h)
        return false;
    RsmWGet(reinterpret_cast<const UInt8 *>(*h), state);
    DisposeHandle(h);
    return true;
}

SInt16 RscRsmSavMak(const FSSpec *file, Handle data, ResType type, SInt16 id, ConstStr255Param name, OSType creator,
                    OSType fileType)
{
    const SInt16 err = RscRsmSav(file, data, type, id, name);
    // Only a fork that would not open leads to creating one; success and other errors go straight
    // back.
    if (err != kErrOpenWrite)
        return err;
    // A fork that already holds a map is left as it is, and so fails again.
    FSpCreateResFile(file, creator, fileType, 0);
    return ResError() == noErr ? RscRsmSav(file, data, type, id, name) : kErrOpenWrite;
}

SInt16 RsmWSav(const FSSpec *file, SInt16 id, const RsmW &state)
{
    Handle h = RsmWHdl(state);
    if (!h)
        return kErrWrite;
    const SInt16 err = RscRsmSav(file, h, kRscTypRsmW, id, nullptr);
    DisposeHandle(h);
    return err;
}

SInt16 RsmWSavMak(const FSSpec *file, SInt16 id, const RsmW &state, OSType creator, OSType fileType)
{
    Handle h = RsmWHdl(state);
    if (!h)
        return kErrWrite;
    const SInt16 err = RscRsmSavMak(file, h, kRscTypRsmW, id, nullptr, creator, fileType);
    DisposeHandle(h);
    return err;
}
