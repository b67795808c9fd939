// Reports whose parameter names a file as its file system holds it (UTF-8),
// shown as it is whatever the set-up's script: a PDF's path in the note that
// says where it went.  The shell installs what shows them beside the other
// reports (store/store_reports.h).
#pragma once

#include "platform/toolbox_types.h"

// What shows them: the parameter length-prefixed, its bytes UTF-8.  NULL:
// DlgInfNew takes its bytes.
struct DlgInfUtfHok {
    void (*show)(UInt32 kind, SInt16 code, ConstStr255Param utf8);
};
extern DlgInfUtfHok global_dlg_inf_utf_hok;

// Reports `code` with `utf8` beside it, and for a failed write the system's
// reason after it as DlgInfNew gives it (store_reports.h).  A text longer
// than 255 bytes keeps its end (a path's innermost folders and its name,
// the reason), cut between characters.
void DlgInfNewUtf(UInt32 kind, SInt16 code, const char *utf8);
