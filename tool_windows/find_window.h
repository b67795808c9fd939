// The find window: one modeless utility window in which the user describes a
// search (words looked for in headers and/or bodies, a header with a value,
// a label, a date range) over the mailbox of the front folder window or over
// the mailboxes checked in its list (tool_windows/find_mailboxes.h), and
// starts it with Find or Return.  The request goes to the find job
// (tool_windows/find_request.h, transfer/find_job.h).
#pragma once

#include "shell/tool_window_records.h"
#include "shell/window_base.h"

// The controls, each at the index that is also its reference value.
enum : SInt16 {
    kFndCtlWrd = 0,   // the words field's label
    kFndCtlTri = 1,   // opens and closes the mailbox area
    kFndCtlMlt = 2,   // search the checked mailboxes
    kFndCtlHdr = 3,   // look in headers
    kFndCtlBdy = 4,   // look in bodies
    kFndCtlCas = 5,   // case-sensitive
    kFndCtlFnd = 6,   // Find
    kFndCtlSet = 7,   // the set popup over the mailbox list
    kFndCtlTim = 8,   // the date popup
    kFndCtlDt1 = 9,   // first date
    kFndCtlDt2 = 10,  // second date
    kFndCtlHon = 11,  // header criterion on
    kFndCtlHnm = 12,  // header names
    kFndCtlLon = 13,  // label criterion on
    kFndCtlLbl = 14,  // the label popup
};
// The text fields.
enum : SInt16 { kFndFldNon = -1, kFndFldWrd = 0, kFndFldHnm = 1, kFndFldHvl = 2 };

// Heights and the narrowest width.
constexpr SInt16 kFndHgtCls = 68, kFndHgtOpn = 246, kFndWidMin = 364;

// The window's record, NULL for another window (the shell's stand-in too).
WinFndRfc *WinFndGet(WindowRef window);
// The open window, brought to the front when asked.
WindowRef WinFndFnd(Boolean front);
// Opens the window (or brings it forward).
void WinFndWinOpn();
// Makes the window; failures are shown.  NULL when none results.
WindowRef WinFndNew();

// Builds the request from the window and starts the find job: nothing (a
// beep) while any background job runs.
void WinFndExe(WindowRef window);

// Enables and shows the controls by the settings and the window's state,
// then redraws the fields and the list.
void WinFndCtlHil(WindowRef window);
// Lays the window out again after its size changed.
void WinFndRsz(WindowRef window);

// Frees what the window owns beside its record (the fields, the scroll
// bar's range, the rows), as closing does; for a close that saves nothing.
void WinFndRls(WindowRef window);

// Fills the shell's hook record (shell/tool_window_hooks.h).
void WinFndHokIns();
