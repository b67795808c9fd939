// Notification Manager: requests that call the user back to the program
// while it is in the background.  A request's mark puts a bullet before the
// host window's title, its text becomes the title's tail and the host is
// asked for attention (the taskbar's urgency hint); its sound plays (the
// system beep for (Handle)-1); its response procedure runs once the request
// has been posted (and (NMUPP)-1 removes it at once).  Removing the last
// marked request restores the title.
#pragma once

#include <cstdint>

#include "platform/memory/memory.h"
#include "platform/toolbox_types.h"

struct NMRec;
using NMRecPtr = NMRec *;
using NMProcPtr = void (*)(NMRecPtr nmReqPtr);
using NMUPP = NMProcPtr;
NMUPP NewNMUPP(NMProcPtr proc);
void DisposeNMUPP(NMUPP upp);

constexpr SInt16 nmType = 8;

struct NMRec {
    void *qLink;
    SInt16 qType;  // nmType
    SInt16 nmFlags;
    std::intptr_t nmPrivate;
    SInt16 nmReserved;
    SInt16 nmMark;    // 1: mark the program
    Handle nmIcon;    // an icon suite shown in the menu bar (kept, not shown here)
    Handle nmSound;   // a 'snd ' handle, (Handle)-1 for the system beep, NULL for silence
    StringPtr nmStr;  // text to show, or NULL
    NMUPP nmResp;     // called after posting; (NMUPP)-1 removes the request
    std::intptr_t nmRefCon;
};

enum : OSErr { nmTypErr = -299 };

// Posts a request.  nmTypErr when qType is not nmType; paramErr for NULL.
[[nodiscard]] OSErr NMInstall(NMRecPtr nmReqPtr);
// Takes a posted request out; nmTypErr when it is not posted.
[[nodiscard]] OSErr NMRemove(NMRecPtr nmReqPtr);

// The program's title on the host window, before any mark (for the marks
// and texts of requests).  Default "Tovano".
void NMSetProgramTitle(const char *utf8);
// Requests posted now (for tests).
long NMPendingCount();
