// Editing templates: a standard template (made again when its file is
// missing), a user template, or a new empty one, opened in a compose window
// of a template mode.
#pragma once

#include "platform/files/files.h"
#include "store/composed_documents.h"

// Builds the document of the template file (none: a new template) and opens
// it in a compose window of `mode` (0x1000 a user template, 0x1110, 0x1120,
// 0x1140 or 0x1180 a standard one).  0 or the code it showed.
[[nodiscard]] SInt16 CmdTepEdtRun(const FSSpec *tpl, UInt16 mode);
// Makes CmdTepEdtRun the shell's template command (CmdTepEdt).
void CmdTepEdtIns();

// Fills the empty document: a standard template as read (after the missing
// standard templates are made again when it is not found); a user template
// completed with the From line of the first account that has one; a new
// template with the standard fields, the From line, the first signature and
// the body wrapped at 72.  0 or the code.
[[nodiscard]] SInt16 CmdTep_gen(Weg *doc, const FSSpec *tpl, UInt16 mode);
