// Saving the selected messages as one text file, one after the other, each
// opened by its separator line; the whole then made into the user's text
// (store/user_files.h: the locale's encoding, LF line ends, no sidecar).
// The Save As command asks for the file and writes each message as its read
// window shows it (views/saved_text.h); a drag of messages to the desktop
// gives a file in the "Temporary" folder of the messages as stored, in the
// layout of a mailbox file, and, when it ends on the desktop's Trash, also
// deletes each message once written (then the last row is written first).
#pragma once

#include "platform/dialogs/navigation.h"
#include "foundation/file_streams.h"
#include "platform/files/files.h"
#include "platform/threads/threads.h"
#include "shell/progress_window.h"
#include "store/tables_of_contents.h"
#include "store/user_files.h"

// The job data in the progress window's record.
struct WinFolSvaJob {
    WinPgsJobHdr hdr;  // no connection: not a network job
    Toc *toc;
    SInt16 vRefNum;
    SInt32 parID;
    Str63 name;        // the file's name, also the parameter of an error
    UInt8 fromDialog;  // the save dialog chose the file: `reply` is to be completed
    NavReplyRecord reply;
    UInt8 move;  // delete each written message
};

// Starts the job on the selected rows of `toc`: into `file`, or, without
// one, into a file chosen in the save dialog (a cancelled dialog starts
// nothing).  Answers the job's thread, 0 when none runs.  48 and 58 are
// shown.
ThreadID WinFolMnuSelSva(Toc *toc, const FSSpec *file, UInt8 move);

// The job's body; its argument is the progress window.
void *ThrWinFolMnuSelSva(void *window);

// Writes the selected messages of `toc` (not sub-mailbox rows; closed
// threads included) to `out` in list order, or last first with move, each
// deleted once written: as stored, or with `shown` as the read window shows
// each (views/saved_text.h); with `ranges`, the texts each stretch is in are
// appended there (store/user_files.h).  0, 13 a message
// file does not open or position, 7 a read failed, 8 a write failed, 63
// stopped.
[[nodiscard]] SInt16 ThrWinFolMnuSelSvaSva(WindowRef window, Toc *toc, PavFio *out, UInt8 move,
                                           std::vector<FleUsrRng> *ranges, UInt8 shown = 0);

// The code the last save job ended with (0 when it wrote everything): the
// drag to the desktop hands over only a file written whole.
[[nodiscard]] SInt16 WinFolSvaLastErr();
