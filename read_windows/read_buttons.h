// What a click in the read window's content does (a control, the pane, or
// nothing), and the actions of its buttons: new message, replies and
// forwarding with a quotation, template replies, the Trash, the filters,
// moving to a mailbox, the page keys and the header-view switch.
#pragma once

#include <string>

#include "shell/read_window_record.h"

// The content-click slot; `where` in global coordinates.  True asks the
// shell to bring the window forward.
Boolean WinRedCon(WindowRef window, ControlRef control, SInt16 part, Point where, EventModifiers mods);
// The action of control `id` (also what the menu commands reuse).
void WinRedConBtn(WindowRef window, SInt16 id, ControlRef control);
// Reply (kind 1), reply to all (2), forward (3) or reply from a template (5,
// `tpl` its file) quoting the selection when it is not empty or Shift is (or
// was, at the last menu adjustment) held, else the body without the header
// block; the quotation leaves out embedded objects.
void WinRedConBtnRft(WindowRef window, SInt16 kind, const FSSpec *tpl);
// Moves the message to the mailbox whose id is the reference's low 16 bits;
// nothing for the mailbox that already holds it.
void WinRedConBtnMalTra(WindowRef window, URefCon reference);
// The text a reply or forward quotes, as WinRedConBtnRft takes it.
std::string WinRedQteTxt(WindowRef window);
