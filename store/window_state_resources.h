// Resources kept in the resource forks of settings files, chiefly 'RsmW': a
// settings file remembers where the window that edits it was last shown.
//
// 'RsmW' is 20 bytes, big-endian: the window rectangle (top, left, bottom,
// right; the content area in global coordinates), the user-state rectangle,
// and the value of the window's vertical list scroll bar (i32).
#pragma once

#include "foundation/error_codes.h"
#include "platform/files/files.h"
#include "platform/memory/memory.h"
#include "platform/toolbox_types.h"

constexpr ResType kRscTypRsmW = FOUR_CHAR_CODE("RsmW");
constexpr long kRsmWSiz = 20;

struct RsmW {
    Rect window;    // content area in global coordinates
    Rect user;      // user-state rectangle
    SInt32 scroll;  // vertical list scroll value
};

// How many resources of that type the file's resource fork holds (0 also
// when the fork cannot be read).
SInt16 RscRsmCnt(const FSSpec *file, ResType type);
// A new handle with the data of (type, id): `size` bytes (zero beyond a
// shorter resource) or, for size 0, the resource's own length.  NULL when the
// fork cannot be opened, the resource is missing or memory is short.
Handle RscRsmLod(const FSSpec *file, ResType type, long size, SInt16 id);
// Stores the handle's data as (type, id): added from a copy under `name`
// ("Rsc" when NULL) when missing, else replaced, marked changed and written.
// 0, kErrOpenWrite (the fork cannot be opened) or kErrWrite (a resource
// error).
[[nodiscard]] SInt16 RscRsmSav(const FSSpec *file, Handle data, ResType type, SInt16 id, ConstStr255Param name);
// As RscRsmSav, for a file that may have only its data fork so far (written
// before it ever kept a resource): such a file is given an empty resource
// fork, (creator, fileType) if it has to be made, and the save is tried again.
[[nodiscard]] SInt16 RscRsmSavMak(const FSSpec *file, Handle data, ResType type, SInt16 id, ConstStr255Param name,
                                  OSType creator, OSType fileType);

// The 20 stored bytes of a window state, and back.
void RsmWPut(const RsmW &state, UInt8 out[kRsmWSiz]);
void RsmWGet(const UInt8 in[kRsmWSiz], RsmW *state);
// Loads and saves an 'RsmW' resource.  Load: false when there is none.
bool RsmWLod(const FSSpec *file, SInt16 id, RsmW *state);
[[nodiscard]] SInt16 RsmWSav(const FSSpec *file, SInt16 id, const RsmW &state);
// As RsmWSav, giving the file a resource fork first if it has none (RscRsmSavMak).
[[nodiscard]] SInt16 RsmWSavMak(const FSSpec *file, SInt16 id, const RsmW &state, OSType creator, OSType fileType);
