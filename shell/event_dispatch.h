// Dispatching events that no dialog took, and the pending-quit flag.
//
// This is the part of the event loop that the file dialogs need while they
// are up: update and activate events of the program's windows go to the
// windows' handler slots.  The event loop completes the dispatch (mouse,
// keys, menus, high-level events) around it.
#pragma once

#include "platform/events/events.h"

// An update event: BeginUpdate, the window's update slot, EndUpdate.  An
// activate event: the window's activate slot.  Other kinds are not handled
// here yet (false).  True when the event was handled.
bool EvtSel(EventRecord *event);

// The quit flag: set when a quit was asked for and is under way, cleared when
// a save question is cancelled.
void EvtQutSet();
void EvtQutClr();
bool EvtQutIss();
