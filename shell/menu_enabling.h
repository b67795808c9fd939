// The enable entries of the File, View, Mail, Special and Window menus
// (`global_ena`), computed from the front window, its kind and the modes of
// the running background jobs.  The Edit entries are in
// shell/edit_enabling.h.
#pragma once

#include "platform/windows/windows.h"

// Job classes: a job belongs to class 24, 25, 26 or 27 when its mode has
// that bit; the first three are the jobs that work on mailboxes, the last
// the network jobs (receiving, listing, sending).
constexpr UInt32 kMnuJobCls24 = 0x1000000;
constexpr UInt32 kMnuJobCls25 = 0x2000000;
constexpr UInt32 kMnuJobCls26 = 0x4000000;
constexpr UInt32 kMnuJobCls27 = 0x8000000;
constexpr UInt32 kMnuJobMbx = kMnuJobCls24 | kMnuJobCls25 | kMnuJobCls26;

// The network pause and whether the accounts dialog is open.
bool MnuAdjPau();
bool MnuAdjAcoOpn();

// Entries 0 to 6 and 9 to 12.
void MnuAdjCalFle(WindowRef window, SInt16 kind, UInt32 jobs);
// Entries 33 to 35; the View submenu's three marks (check or none) go to
// `marks`.
void MnuAdjCalViw(WindowRef window, SInt16 kind, UInt8 marks[3]);
// Entries 8, 38 to 51 (44 kept for a folder window, 0 for any other), 53 to
// 55.
void MnuAdjCalMal(WindowRef window, SInt16 kind, UInt32 jobs);
// Entries 56 to 62.
void MnuAdjCalSpe(WindowRef window, SInt16 kind, UInt32 jobs);
// Entries 66 and 67.
void MnuAdjCalWin(SInt16 kind);
// Whether the read window in front has a selection in its message text (the
// Mail items then take their selection texts).
bool MnuAdjRedSel(WindowRef window, SInt16 kind);
