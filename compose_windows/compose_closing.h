// Closing a compose window: the questions (missing reply headers of a reply
// template, saving changes), giving up a document never saved, and taking a
// draft out of the Draft table of contents.
#pragma once

#include "shell/message_window_records.h"

// The close slot; also the Close command and the send jobs' close.
void WinWrtCls(WindowRef window);
// Asks whether to save; *proceed is set when the close may go on.
void WinWrtCls_Ask(WindowRef window, UInt8 *proceed);
// False when the user keeps a reply template open to add its reply headers.
Boolean WinWrtCls_Ask_header_check(WindowRef window);
// Clears the pending reply and forward marks and frees the summary of a
// document that was never saved.
void WinWrtCls_fre(WindowRef window);
// Removes a draft's element from the Draft table of contents, with its
// summary when `freeSummary` is set.
void WinWrtTolDelToc(PavQdrEmt *element, UInt8 freeSummary);
