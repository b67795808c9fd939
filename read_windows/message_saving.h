// Saving the shown message as a text file: its separator line and header
// as its mailbox file holds them (less the store's own lines) and its body
// as the window shows it (views/saved_text.h), made into the user's text
// (the locale's encoding, LF line ends, no sidecar).
#pragma once

#include <vector>

#include "shell/read_window_record.h"
#include "store/user_files.h"

// Save As: asks where (the name proposed from the subject), then writes the
// message there as the user's text (store/user_files.h).  The chosen file is
// replaced only once the copy is whole.
// Errors are shown; answers the code (0 also when the user cancelled).
[[nodiscard]] SInt16 WinRedMnuFleSva(WindowRef window);

// Writes the summary's message as Save As Text gives it (MalSavTxt) into the
// file `spec`, in the store's texts; the stretches written go to `ranges`
// when given.  0, 13 when the message file cannot be opened or positioned,
// 7 when a byte cannot be read, else the code of the file's writing (9, 6,
// 8, 10).  On any failure an existing file keeps its contents.
[[nodiscard]] SInt16 WinRedMnuFleSvaCpy(const TocSmr *smr, const FSSpec *spec,
                                        std::vector<FleUsrRng> *ranges = nullptr);
