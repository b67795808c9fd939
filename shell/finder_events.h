// What we ask of the Finder: opening an item and putting one in the Trash.
// Both go out as Apple events to the Finder's signature; on Linux the Apple
// Event Manager performs them itself with the desktop's opener (xdg-open) and
// the freedesktop.org trash (platform/apple_events/apple_events.h).
#pragma once

#include "foundation/error_codes.h"
#include "platform/apple_events/apple_events.h"
#include "platform/files/files.h"

// Sends the Finder the event (eventClass, eventID) about one item, named by
// `alias` or, when that is NULL, by an alias made of `file`.  Without a reply
// the alias (given or made) is disposed of at once.  With `wantReply` the
// event asks for a queued answer and the request {alias, request} is kept in
// the pending Finder requests under the event's return id until the answer
// comes (shell/pending_finder_requests.h), which then moves the item to the
// Trash.
// 0 when sent.  kErrMemory when memory runs out at any step of building the event or
// keeping the request.  A failed send answers the send's code (fnfErr for an
// item that no longer exists or when nothing can open it), and nothing is
// left pending.
[[nodiscard]] SInt16 ExtFdrOpn(AEEventClass eventClass, AEEventID eventID, const FSSpec *file, AliasHandle alias, UInt8 wantReply,
                 UInt8 request);

// Has the desktop put the item in its Trash (event 'core'/'delo'), so the user
// can still get it back.  A given `alias` is used as it is and stays the
// caller's; otherwise one is made from `file` for the request and freed.  0 once the Finder took it; kErrMemory when
// the request cannot be built; otherwise the send's error (the item then stays
// where it was).
[[nodiscard]] SInt16 ExtFdrDel(const FSSpec *file, AliasHandle alias);

// The notice the text export gives after writing a file: the desktop sees
// new files by itself, so there is nothing to do.
void ExtFdrUpd();

// The handler of the 'aevt'/'ansr' event: the answer to a pending request
// (found by the answer's return id) moves the request's item to the Trash
// (ExtFdrDel with its alias), then the request is dropped.  An answer that
// carries no return id or matches no request does nothing.  Always 0.
[[nodiscard]] OSErr AEHandler_ANSR(const AppleEvent *answer, AppleEvent *reply, SRefCon refcon);
