// The folder window's gathering of a message's thread, for windows that show
// "related messages" without holding a folder window of their own (the
// compose window, for the message its draft answers).  Filled by the
// program at start-up beside the folder window's other hooks.
#pragma once

#include "store/tables_of_contents.h"

// Adds the summary and every message related to it to a table being built:
// 0, or the folder window's error.
using WinFolRelRelFnc = SInt16 (*)(Toc *related, TocSmr *smr);
extern WinFolRelRelFnc global_fol_rel_hok;

// Through the hook: 0 with nothing added while it is not filled.
SInt16 WinFolHokRelRel(Toc *related, TocSmr *smr);
