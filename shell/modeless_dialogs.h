// What the program's modeless dialogs share: their idle time, and building a
// tabbed dialog from several item lists whose items are embedded in each
// other by a table.
#pragma once

#include "platform/dialogs/dialogs.h"

// One embedding: the items first..last go into the control of `container`.
// A table ends with an entry whose container is 0; the entries apply in
// order, so an item embedded by one entry may hold the items of a later one.
struct DlgHerEnt {
    SInt16 container;
    SInt16 first;
    SInt16 last;
};

// The idle time of a modeless dialog: with its port current and the system
// font at 12 points, its controls idle (the caret blinks, animations turn).
void DlgIdl(DialogRef dialog);

// Brings a modeless dialog's controls in line with its window: active
// exactly while the window is the active one.  The idle time does it for
// every dialog, so that an activation whose event was taken by a job's own
// modal alert (a check that reported a failure, then could not save its
// lists) cannot leave a note or caution in front drawn dimmed, its OK
// refusing Return.
void DlgActSyn(DialogRef dialog);

// Appends the item lists 'DITL' first..last (each plus the language base),
// overlaid at their own coordinates, then applies the embedding table (NULL:
// none).  A missing list is skipped.
void DlgHerInt(DialogRef dialog, const DlgHerEnt *table, SInt16 first, SInt16 last);
