// The menu commands of a compose window: File (close, delete, save, save as
// text), the Edit commands on the active field (clipboard, paste as
// quotation, select, the reshaping of quoted text), nickname expansion,
// attaching a file, the related messages of the message answered, the
// header, signature and sending commands of the toolbar, and the view
// toggles.
#pragma once

#include <string>

#include "compose_windows/compose_controls.h"  // WinWrtCon
#include "compose_windows/compose_keys.h"      // WinWrtKey
#include "shell/message_window_records.h"

// The menu-command slot: true when the command was the window's.
Boolean WinWrtMnuSel(WindowRef window, UInt32 command, std::uintptr_t reference);
// The Edit commands 'quit'+16 to +30 on the active field (also Escape).
void WinWrtMnuEdt(WindowRef window, UInt32 command);
// Puts the clipboard's text in place of the selection with the quote mark
// before every line; nothing when the clipboard has no text.
void WinWrtMnuEdt_paste_q(WEReference we);
// A paste (`quote`: as quotation) whose text needs the field's script
// looked at.  Japanese copied in the program (text in a Japanese face) into
// a field kept in Mac Roman in a Roman set-up: a field of plain ASCII
// becomes a Shift_JIS one first (FleWegSptSet, its text in the Japanese
// face), and the caller pastes, the text keeping its script; into any other
// field this pastes the text in Mac Roman itself, naming what Mac Roman
// lacks (ReportLostText), and answers true.  Text from another program, in
// either set-up: a field of plain ASCII first takes the script that holds
// more of it (ChsU8Tly); then this pastes it by the field's script, naming
// what that lacks, and answers true.  False, with nothing done, for any
// other paste.
Boolean WinWrtWegPstSpt(WegEmt *field, WEReference we, Boolean quote);
// Another program's text (UTF-8, from the clipboard or a drop) put in place
// of the field's selection (`quote`: as quotation) by the field's script, in
// the field's face; a field that holds only ASCII first takes the other
// script when that one holds more of the text's characters (Japanese in a
// Roman set-up, Latin letters in a Japanese one).  What the script cannot
// hold becomes "?" and is named (ReportLostText).  True: the text was
// taken, even when no memory was left to insert it.
Boolean WinWrtWegPstHst(WegEmt *field, WEReference we, const std::string &utf8, Boolean quote);
// Asks for a file and attaches it at the end of the body.
void WinWrtMnuEdtAta(WindowRef window);
// Opens a folder window with the message this draft answers (named by its
// In-Reply-To field) and every message related to it.
void WinWrtMnuSelRel(WindowRef window);
