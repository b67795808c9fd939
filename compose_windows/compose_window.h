// The compose window: one composed document (a draft or a template) shown as
// a stack of fields.  This module makes, finds, titles, activates, redraws
// and re-lays out the window; closing is compose_closing.h, the fields
// compose_fields.h, saving compose_saving.h.
#pragma once

#include <string>

#include "compose_windows/compose_layout.h"  // WinWrtRsz
#include "shell/message_window_records.h"
#include "views/compose_services.h"  // WinWrtGet, WinWrtWinOfWe

// Gives the views' reshaping and body marks this window's services (done by
// the first WinWrtNew).
void WinWrtHokIns();
// Makes this window the shell's way of opening a draft (WinWrtOpnDrf), which
// the folder window's open command uses.
void WinWrtOpnDrfIns();
// Puts this window behind the mail commands' compose-window hooks
// (transfer/compose_window_hooks.h).
void WinWrtCmdHokIns();

// Brings the open window of the mode, draft summary and template file to the
// front, or makes and shows one.
void WinWrtOpn(UInt16 mode, TocSmr *smr, Weg *doc, UInt8 isNew, const FSSpec *tpl);
// The front-most window of the mode that shows the draft summary, or, for a
// template mode, the template file of that name.  NULL when none.
WindowRef WinWrtFnd(UInt16 mode, const TocSmr *smr, const FSSpec *tpl);
// Makes the window, invisible.  A draft needs its summary (its document is
// read from the draft file when none is given), a template its document.
// Failures are shown and leave no window: NULL.
WindowRef WinWrtNew(UInt16 mode, TocSmr *smr, Weg *doc, UInt8 isNew, const FSSpec *tpl);
void WinWrtNew_Prc(WindowRef window);
Boolean WinWrtIssTep(WindowRef window);
// The title the mode gives the window (a draft's follows its Subject field
// as it is typed); set only when it changed.
void WinWrtAdjTtl(WindowRef window);
// The name a draft goes by in its title and its save question: the first
// line of its Subject field as it stands, else its summary's subject; at most
// 255 bytes, never ending in half a character.  "untitled" in the set-up's
// language when it has none, as a new message has.
void WinWrtDrfNamGet(const WinWrtRfc *rfc, Str255 name);
// That name in UTF-8, read in the script its Subject field keeps (Japanese
// in a Roman set-up, Latin letters in a Japanese one): how the save question
// and a failed save's report name the draft.  Empty for "untitled" (a word
// of the system script) and when it has no UTF-8 form.
std::string WinWrtDrfNamUtf(const WinWrtRfc *rfc);
void WinWrtAct(WindowRef window, Boolean active);
void WinWrtUpd(WindowRef window);
void WinWrtUpdAll();
// Lays out and redraws the window of a draft again; false when none is open.
Boolean WinWrtUpdBsm(const TocSmr *smr);
// Saves the open window of a draft, marking it modified first when asked:
// 0 (also without a window), or the failure, which has been shown and
// leaves the window modified.
[[nodiscard]] SInt16 WinWrtSavBsm(const TocSmr *smr, UInt8 markChanged);
// After a key or an edit: moves the fields below the active one by the
// change of its height, keeps the caret in view, refreshes the footer.
void WinWrtKeyPst(WindowRef window, SInt32 heightBefore, UInt8 fitEnd);
