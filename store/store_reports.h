// How failures reach the user, seen from below the windows.  A function that
// fails deep down leaves a text (the name of the file that failed, a server's
// reply line) as the pending parameter and returns its error code; the
// caller that gives up reports the code with DlgInfNew.  The code is also the
// number of the message's string in the alert list 'STR#' 303 of the
// interface language.
//
// The store and the layers below the shell only leave texts and make
// reports; showing them is the shell's business.  The shell installs its
// information dialogs here when it makes its global records (GblInt, through
// DlgInfInt).  Until then, in a tool or a test without windows, each report
// is written as one line on standard error and nothing waits for an answer.
//
// Reports run on the calling thread (main or job thread); the pending text is
// touched only between yields, so no lock.
#pragma once

#include <string>

#include "foundation/error_codes.h"
#include "platform/toolbox_types.h"

// Report kinds.
constexpr UInt32 kDlgInfKndNte = 0x4201;  // note, modeless
constexpr UInt32 kDlgInfKndCau = 0x4202;  // caution, modeless
constexpr UInt32 kDlgInfKndStp = 0x4204;  // stop alert, modal

// The alert string list of the messages (without the language base).
constexpr SInt16 kDlgInfStrLst = 303;

// What shows the reports.  NULL `show`: the line on standard error.
struct DlgInfHok {
    void (*show)(UInt32 kind, SInt16 code, ConstStr255Param param);
};
extern DlgInfHok global_dlg_inf_hok;

// Reports a failure or a notice: the code's message, with `param` (a
// length-prefixed text or NULL) beside it.  Which text is shown when `param`
// is NULL: DlgInfPrmTak.  A failed write (kErrOpenWrite, kErrWrite,
// kErrCreate, kErrRename, kErrDelete) after a write the File Manager could
// not make (platform/files/write_failures.h) shows what failed, named as
// `param` or the pending text names it (else the file's own name), and the
// system's reason: "In: No space left on device".  Every report forgets
// that write.
void DlgInfNew(UInt32 kind, SInt16 code, ConstStr255Param param);

// The system's reason for the last write the File Manager could not make
// ("No space left on device") when `code` reports a failed write; empty
// otherwise.  The record of that write is forgotten either way, as every
// report forgets it (DlgInfNew).
std::string DlgInfRsnTak(SInt16 code);

// Leaves a length-prefixed text (a file name) as the pending parameter for the
// next report.  NULL leaves an empty text.
void DlgInfSetPrmStr(ConstStr255Param text);
// The same from a NUL-terminated text, cut at 255 bytes; NULL leaves an empty
// text.
void DlgInfSetPrmTxt(const char *text);
// Forgets the pending text: for a caller whose failure goes unreported (the
// preferences reader at start-up), so that the name never appears beside a
// later, unrelated error.
void DlgInfPrmClr();
// The pending parameter text (length-prefixed; length 0 = none).
ConstStr255Param DlgInfPrmGet();

// The text that a note or caution of `code` shows beside its message, into
// `out`: `param` when one is given; else, for a code below kErrUnreported, the
// pending text when it is not empty, which is then emptied; else a single
// space.
// Codes from kErrUnreported up never take the pending text.
void DlgInfPrmTak(Str255 out, SInt16 code, ConstStr255Param param);
