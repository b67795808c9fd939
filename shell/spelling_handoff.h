// Handing the front compose window's text to a spelling application: a
// batch-check request ('WSrv'/'Btch') whose direct object is text 1 of
// window 1, sent to the application the user chose (kept as an alias in the
// preferences), launched first when it is not running.  No Linux program
// answers that request, so a chosen program is launched and the request then
// finds nobody to take it (connectionInvalid).
#pragma once

#include "platform/apple_events/apple_events.h"
#include "platform/files/files.h"

// The hand-off: asks for an application when none is chosen, then opens it
// and sends the request.  0, -1 when no application was chosen, or the first
// error (a stale alias answers the Alias Manager's error and sends nothing).
[[nodiscard]] OSErr SvcDoo();
// Resolves the chosen application, reads its creator into *creator and
// launches it unless a process of type 'APPL' with that creator runs.  0,
// the resolution's error, or the launch's.
[[nodiscard]] OSErr SvcDoo_open(OSType *creator);
// Builds and sends the request to the running process of `creator`: 0 or
// the first error (procNotFound when none runs).
[[nodiscard]] OSErr SvcDoo_send(OSType creator);
// Lets the user choose the application and keeps an alias of it: 0, -1 when
// nothing was chosen, or the Alias Manager's error.
[[nodiscard]] OSErr SvcSetApp();
// The chosen application's file name (at most 63 bytes), or the set-up's word
// for none ("<None>" in English).
void SvcGetAppNam(Str63 name);
// The first running process of that type and signature: 0 with its serial
// number, else procNotFound (-600) with {0, 0}.
[[nodiscard]] OSErr FindProcessBySignature(OSType processType, OSType creator, ProcessSerialNumber *psn);

// The request's direct object: a list holding the specifier of text 1 of
// window 1.  0 or the Apple Event Manager's error.
[[nodiscard]] OSErr SvcTxtNew(SInt32 windowIndex, SInt32 textIndex, AEDesc *specifier);
