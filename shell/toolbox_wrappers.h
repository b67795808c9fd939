// Thin wrappers over the platform that the rest of the program goes through:
// indexed strings with the language base, cooperative threads, the scrap,
// date and time text and the network layer's start and stop.  Each gives a
// safe answer when its object is missing.
#pragma once

#include "platform/system/system.h"
#include "platform/threads/threads.h"
#include "platform/windows/windows.h"
#include "platform/toolbox_types.h"

// String `index` of 'STR#' (listId + the language base of the general record:
// 0 English, 1000 Japanese, 2000 German).  Every string-list look-up of the
// program goes through here.  An empty string when the list or item is
// missing.
void StrGetIdx(Str255 out, SInt16 listId, SInt16 index);

// A cooperative thread running entry(parameter), default stack, made when
// needed; the Thread Manager's result (0 on success) and *thread.
[[nodiscard]] SInt16 ThrNew(ThreadEntryProcPtr entry, void *parameter, ThreadID *thread);
// Yields to any other thread, then answers -128 (cancelled by the user) when a
// progress window is given and its cancel flag is set, else 0.
[[nodiscard]] SInt32 ThrGivTim(WindowRef progressWindow);

// The scrap.
// Whether the current scrap can be obtained.
bool ScpCanPas();
// Clears the current scrap; its result.
[[nodiscard]] OSStatus ScpClr();
// Fetches a flavor of the scrap into h (resized to fit) and answers its size.
// -102 for any failure (no handle, no scrap, no such flavor, no memory); h is
// then left as it was.
[[nodiscard]] SInt32 ScpGet(Handle h, OSType flavor);
// Stores `size` bytes under the flavor (plain, no flags).  0, the scrap's own
// error, or -100 for missing data, in which case the scrap is not touched.
[[nodiscard]] OSStatus ScpPut(Size size, OSType flavor, const void *data);

// Date and time text by the system's international settings; nothing when no
// string is given.
void TxtAccGetDte(UInt32 seconds, DateForm form, Str255 out);
void TxtAccGetTim(UInt32 seconds, Boolean withSeconds, Str255 out);

// The network layer for the application (start: its result) and its stop.
[[nodiscard]] SInt16 OtpAccInt();
void OtpAccFin();
