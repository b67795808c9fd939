// The remembered places of the read, compose, progress and remote-mailbox
// windows: loaded from the mailbox file at start-up, following the windows
// while the program runs, saved at quit.  Read and compose rectangles leave
// out the height their windows add below the text for their bars.
#pragma once

#include "platform/files/files.h"
#include "platform/windows/windows.h"

// Resource ids in the mailbox file.
enum : SInt16 {
    kWinPosRed = 129,
    kWinPosCmp = 130,
    kWinPosPgs = 132,
    kWinPosRmt = 133,
};

// The height a read or compose window shows below its text (its bars as
// shown), registered by the window's module; none is 0.
using WinPosBarPrc = SInt16 (*)(WindowRef window);
void WinPosBarSet(SInt16 kind, WinPosBarPrc proc);

// Reads the remembered rectangles from the mailbox file's 'RsmW' resources;
// a missing one gets its default.
void WinPosLod(const FSSpec *mailboxFile);
// Saves them (130, 129, 132, 133 in that order); the first failure code, or 0.
[[nodiscard]] SInt16 WinPosSav(const FSSpec *mailboxFile);
// The remembered pair for 129, 130 or 133 (`equal` set when the two are
// the same); for 132 the progress rectangle in both, `equal` cleared; other
// ids leave everything untouched.  A read or compose pair whose text area is
// too small to show text (fewer than three lines for a read window, six for
// a compose window, whose header fields come first, or narrower than twenty
// characters) is replaced by the default place, which is answered.
void WinPosGet(Rect *window, Rect *user, Boolean *equal, SInt16 id);
// Remembers where a read, compose, progress or remote window is now.
void WinPosSet(WindowRef window);
// Moves the remembered rectangles of the window's kind back one cascade step.
void WinPosOfs(WindowRef window);
// Forgets every remembered place (tests); the next WinPosLod gives defaults.
void WinPosRst();
