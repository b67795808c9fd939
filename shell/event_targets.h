// Small helpers around Apple events: addressing an event to another process
// (by serial number, or by the file type and creator of a running
// application), and reading a descriptor's data and an event's attributes.
#pragma once

#include "platform/apple_events/apple_events.h"
#include "platform/system/processes.h"

// A new event (class, id) addressed to the process, with a fresh return id
// and any transaction id.  The target descriptor is released in every case;
// on failure *event is left typeNull.  The Apple Event Manager's error or 0.
[[nodiscard]] OSErr AEHMakeEventProcessTarget(const ProcessSerialNumber *psn, AEEventClass eventClass, AEEventID eventID,
                                AppleEvent *event);
// The same for the running process of that file type and creator;
// procNotFound when none runs.
[[nodiscard]] OSErr AEHMakeAppleEventSignatureTarget(OSType type, OSType creator, AEEventClass eventClass, AEEventID eventID,
                                       AppleEvent *event);

// Copies a descriptor's data into `buffer` (at most `size` bytes); nothing
// without a descriptor or a buffer.
void AevAccGetDat(const AEDesc *desc, void *buffer, Size size);
// The size of its data; 0 without a descriptor.
Size AevAccGetDatSiz(const AEDesc *desc);
// The event's id attribute.
[[nodiscard]] OSErr AevGetIdd(const AppleEvent *event, AEEventID *id);
// Its class, then its id.
[[nodiscard]] OSErr AevGetTyp(const AppleEvent *event, AEEventClass *eventClass, AEEventID *id);
