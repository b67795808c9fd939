// Saving the shown message as a text file: the bytes its mailbox file holds
// for it (separator line, header and body, less the store's own lines),
// made into the user's text (the locale's encoding, LF line ends, no
// sidecar).
#pragma once

#include "shell/read_window_record.h"

// Save As: asks where (the name proposed from the subject), then writes the
// message there as the user's text (store/user_files.h).  The chosen file is
// replaced only once the copy is whole.
// Errors are shown; answers the code (0 also when the user cancelled).
[[nodiscard]] SInt16 WinRedMnuFleSva(WindowRef window);

// Copies the summary's stored bytes, unchanged but for the lines the store
// keeps originals on (store/header_originals.h), into the file `spec`: 0, 13 when the
// message file cannot be opened or positioned, 7 when a byte cannot be read,
// else the code of the file's writing (9, 6, 8, 10).  On any failure an
// existing file keeps its contents.
[[nodiscard]] SInt16 WinRedMnuFleSvaCpy(const TocSmr *smr, const FSSpec *spec);
