// The global records as the window base, the reporter and the progress
// windows see them.  Each accessor answers the record made at start-up
// (GblInt) or, before it exists (code run by a test of a lower layer, or a
// report made while the program starts), a record of this module holding the
// same built-in defaults, so that no caller ever meets a null record.
//
// Also here, until the event loop carries them: the quit request.
#pragma once

#include "shell/global_records.h"
#include "store/preferences.h"

WinGbl &WinBasWin();
GenGbl &WinBasGen();
PrfGbl &WinBasPrf();

// Row height of a use (kWinHgtFol ... kWinHgtDlg); the records' value as it
// stands, which may be 0 (WinGetHgt guards its division).
SInt16 WinBasRowHgt(int use);
// Character width of a font record (kFntLst ... kFntSys), 7 when none.
SInt16 WinBasChrWid(int font);
bool WinBasAqa();
// The hang-up preference (option bit B 3).
bool WinBasHngUp();
void WinBasHngUpSet(bool on);
// The menus must be recomputed at the next pass.
void WinBasMnuAdj();

// Item `index` of string list `listId` plus the language base; the English
// list's item when the language's list lacks it.
void WinBasStrGet(Str255 out, SInt16 listId, SInt16 index);

// Quitting moved to the event loop (shell/event_dispatch.h: EvtQutSet,
// EvtQutClr, EvtQutIss).  These two still serve the transfer layer, which
// reads and sets the same flag through them.
struct WinBasQut {
    bool pending = false;
    bool fatal = false;
};
WinBasQut &WinBasQutGet();
bool WinBasQutIss();

// The sum of the remote-mailbox window's four column widths, from that
// window's constant table (its default place is made from it).
constexpr SInt16 kWinRmtColSum = 44;
