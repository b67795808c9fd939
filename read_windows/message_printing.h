// Printing a read window's message as its pane shows it: the pane's lines in
// the print font, each style run in its colour and face, pictures and
// placards drawn by their own handlers, page after page through the shell's
// print session.
#pragma once

#include "platform/dialogs/printing.h"
#include "shell/read_window_record.h"

// Print: the print dialog (pages 1 to the message's page count offered),
// then the chosen pages.  A cancelled dialog says nothing; a session that
// cannot be begun shows kErrPrint.
void WinRedMnuFlePrt(WindowRef window);

// The page layout for a page rectangle (the print session's callback), in
// the page's own orientation.  *pageCount is the number of pages the message prints on,
// *linesPerPage the lines a page holds below its first one.
void WinRedMnuFlePrt_new_calc_page(void *window, PMRect *pageRect, SInt32 *pageCount, SInt32 *linesPerPage);
// The same from the page's top and bottom (either output may be NULL).
void WinRedMnuFlePrt_calc_page(WindowRef window, SInt32 *pageCount, SInt32 *linesPerPage, SInt32 pageTop,
                               SInt32 pageBottom);
