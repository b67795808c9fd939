// Printing from a read window.  The page format survives between jobs so a
// Page Setup choice sticks for the run (a cancelled Page Setup drops it); the
// print settings and session belong to one job and are freed however that
// job ends, so a failed print leaks nothing.
#pragma once

#include <string>

#include "platform/dialogs/printing.h"

// The read window's layout: called once the page rectangle is known, it sets
// the page count (and its own lines per page) for that rectangle.
using PrtCbnLayPrc = void (*)(void *context, PMRect *pageRect, SInt32 *pageCount, SInt32 *linesPerPage);

// Page Setup: 0, kPMCancel (the page format is then forgotten) or the
// Printing Manager's error.
[[nodiscard]] OSStatus PrtCbnSsnPgeInt();
// Starts a job: page format (Page Setup first when there is none), settings,
// the layout callback, the print dialog (pages 1 .. count offered), then the
// document and its first page.  0 when the caller may draw the first page;
// kPMCancel or an error otherwise, with the job's settings and session
// released.  *pageFlag is set to 0; *pageCount is lowered to the last page
// chosen.  `jobName` (a file-name-safe C string in UTF-8, or NULL for "Untitled")
// names the job and the PDF file the save dialog proposes; a PDF file's
// place is asked in the save dialog, which never replaces a file without
// the user's word.
[[nodiscard]] OSStatus PrtCbnSsnBgn(void *context, PMRect *pageRect, SInt32 *pageCount, SInt32 *linesPerPage, UInt8 *pageFlag,
                      PrtCbnLayPrc layout, const char *jobName);
// Ends the page and the document (the PDF goes to the printer or its file)
// and releases the job's settings and session.  The document's result.  A
// PDF file written is named in a note, with its folder.
[[nodiscard]] OSStatus PrtCbnSsnEnd();
// The Linux path of a file in UTF-8, its names as the file system holds
// them (the note that names a PDF file shows it).
std::string PrtCbnSsnPth(const FSSpec *file);

// The job's first and last page (after PrtCbnSsnBgn).
UInt32 PrtCbnSsnFstPge();
UInt32 PrtCbnSsnLstPge();
// The port of the current page (between PrtCbnSsnBgn and PrtCbnSsnEnd).
CGrafPtr PrtCbnSsnPot();
// Ends the current page and begins the next one: 0 or the error.
[[nodiscard]] OSStatus PrtCbnSsnNxtPge();
