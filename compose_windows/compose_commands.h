// The menu commands of a compose window: File (close, delete, save, save as
// text), the Edit commands on the active field (clipboard, paste as
// quotation, select, the reshaping of quoted text), nickname expansion,
// attaching a file, the related messages of the message answered, the
// header, signature and sending commands of the toolbar, and the view
// toggles.
#pragma once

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
// Asks for a file and attaches it at the end of the body.
void WinWrtMnuEdtAta(WindowRef window);
// Opens a folder window with the message this draft answers (named by its
// In-Reply-To field) and every message related to it.
void WinWrtMnuSelRel(WindowRef window);
