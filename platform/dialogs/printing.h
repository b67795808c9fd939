// The Printing Manager: page formats, print settings and print sessions; the
// Page Setup and Print dialogs (our own Dialog Manager, 'DLOG' 210 and 211
// plus the language base); pages drawn with QuickDraw into a port that is
// written as PDF (pdf_port.h), then sent to the default printer with `lp`
// (spawned directly, the PDF's path one argument) or kept as a PDF file.
//
// Objects are reference counted (PMRetain, PMRelease).  A session's error
// (PMSessionError) is the first error of its document; every call after it
// does nothing and answers it.
#pragma once

#include "platform/dialogs/dialogs.h"
#include "platform/files/files.h"
#include "platform/quickdraw/qd_types.h"

struct PMObjectRecord;
using PMPrintSession = PMObjectRecord *;
using PMPageFormat = PMObjectRecord *;
using PMPrintSettings = PMObjectRecord *;
using PMObject = PMObjectRecord *;

struct PMRect {
    double top;
    double left;
    double bottom;
    double right;
};

enum : OSStatus {
    kPMNoError = 0,
    kPMCancel = 128,  // the user cancelled a dialog
    kPMGeneralError = -30870,
    kPMInvalidParameter = paramErr,
    kPMOutOfScope = -30871,  // a call out of order (a page outside a document ...)
    kPMInvalidPrintSession = -30876,
    kPMInvalidPageFormat = -30877,
    kPMInvalidPrintSettings = -30878,
};

// Paper sizes and orientations of a page format.
enum PMPaper : UInt8 { kPMPaperA4 = 0, kPMPaperLetter = 1 };
enum : UInt16 { kPMPortrait = 1, kPMLandscape = 2 };
// Where a job goes.
enum PMDestination : UInt8 { kPMDestinationPrinter = 1, kPMDestinationFile = 2 };

// The graphics context kind of PMSessionGetGraphicsContext.
constexpr const char *kPMGraphicsContextQuickDraw = "com.apple.graphicscontext.quickdraw";

// Margins kept round the printable area, in points (half an inch).
constexpr SInt16 kPMMargin = 36;

[[nodiscard]] OSStatus PMCreateSession(PMPrintSession *session);
[[nodiscard]] OSStatus PMCreatePageFormat(PMPageFormat *format);
[[nodiscard]] OSStatus PMCreatePrintSettings(PMPrintSettings *settings);
[[nodiscard]] OSStatus PMRetain(PMObject object);
// Releases one reference; the object goes with the last one (a session with
// an open document closes it without sending anything).
[[nodiscard]] OSStatus PMRelease(PMObject object);

// Defaults: the paper of the locale (US Letter for en_US and en_CA, A4
// elsewhere), portrait; all pages, to the printer when `lp` is on PATH, else
// to a file.
[[nodiscard]] OSStatus PMSessionDefaultPageFormat(PMPrintSession session, PMPageFormat format);
[[nodiscard]] OSStatus PMSessionValidatePageFormat(PMPrintSession session, PMPageFormat format, Boolean *changed);
[[nodiscard]] OSStatus PMSessionDefaultPrintSettings(PMPrintSession session, PMPrintSettings settings);

[[nodiscard]] OSStatus PMSetPaper(PMPageFormat format, PMPaper paper);
[[nodiscard]] OSStatus PMGetPaper(PMPageFormat format, PMPaper *paper);
[[nodiscard]] OSStatus PMSetOrientation(PMPageFormat format, UInt16 orientation, Boolean lock);
[[nodiscard]] OSStatus PMGetOrientation(PMPageFormat format, UInt16 *orientation);
// The printable area in the page's own coordinates ((0, 0) at its top-left)
// and the paper in the same coordinates (so its top-left is negative).
[[nodiscard]] OSStatus PMGetAdjustedPageRect(PMPageFormat format, PMRect *pageRect);
[[nodiscard]] OSStatus PMGetAdjustedPaperRect(PMPageFormat format, PMRect *paperRect);

// The pages the dialog offers (min .. max) and the pages chosen.
[[nodiscard]] OSStatus PMSetPageRange(PMPrintSettings settings, UInt32 minPage, UInt32 maxPage);
[[nodiscard]] OSStatus PMGetPageRange(PMPrintSettings settings, UInt32 *minPage, UInt32 *maxPage);
[[nodiscard]] OSStatus PMSetFirstPage(PMPrintSettings settings, UInt32 first, Boolean lock);
[[nodiscard]] OSStatus PMGetFirstPage(PMPrintSettings settings, UInt32 *first);
[[nodiscard]] OSStatus PMSetLastPage(PMPrintSettings settings, UInt32 last, Boolean lock);
[[nodiscard]] OSStatus PMGetLastPage(PMPrintSettings settings, UInt32 *last);
[[nodiscard]] OSStatus PMSetDestination(PMPrintSettings settings, PMDestination destination, const FSSpec *file);
[[nodiscard]] OSStatus PMGetDestination(PMPrintSettings settings, PMDestination *destination, FSSpec *file);
// The job's name, in UTF-8 as file names on disk are: a PDF file is named
// after it.
[[nodiscard]] OSStatus PMSetJobName(PMPrintSettings settings, ConstStr255Param name);

// The dialogs, run modally: *accepted true for OK/Print, false for Cancel.
// The Print dialog's choice of a PDF file asks for its place through the
// save-location procedure (PMSetSaveLocationProc); without one the file goes
// to the desktop folder under the job's name, numbered ("name 2.pdf") when
// that name is taken, so that no file is replaced unasked.  The name
// proposed or given is the job's name cut between characters so that it
// and ".pdf" (and the number) fit in 255 bytes.
[[nodiscard]] OSStatus PMSessionPageSetupDialog(PMPrintSession session, PMPageFormat format, Boolean *accepted);
[[nodiscard]] OSStatus PMSessionPrintDialog(PMPrintSession session, PMPrintSettings settings, PMPageFormat format, Boolean *accepted);

// Where a PDF is saved, proposing `defaultName` (UTF-8): true with *file
// chosen, false when cancelled.  A procedure that copies a UTF-8 name into
// `chosenName` (256 bytes, NUL-terminated) names the file by it, in the folder
// of *file; one that leaves it empty names the file by *file.
using PMSaveLocationProc = Boolean (*)(const char *defaultName, FSSpec *file, char *chosenName);
void PMSetSaveLocationProc(PMSaveLocationProc proc);
// Called when a printing dialog is up, before its first event (tests answer
// the dialog from here).  kind: 0 Page Setup, 1 Print.
using PMDialogShownProc = void (*)(DialogRef dialog, int kind);
void PMSetDialogShownProc(PMDialogShownProc proc);
// The language base of the dialogs' resources (0, 1000, 2000).
void PMSetDialogLanguageBase(SInt16 base);

// The document: begun into a temporary PDF (in the destination's folder for
// a file, so that the finished file replaces any old one by a rename, never
// before it is complete); each page gets the port erased; the end sends it to
// `lp` or renames it into place.  kPMOutOfScope for calls out of order.
[[nodiscard]] OSStatus PMSessionBeginDocument(PMPrintSession session, PMPrintSettings settings, PMPageFormat format);
[[nodiscard]] OSStatus PMSessionBeginPage(PMPrintSession session, PMPageFormat format, const PMRect *pageFrame);
[[nodiscard]] OSStatus PMSessionEndPage(PMPrintSession session);
[[nodiscard]] OSStatus PMSessionEndDocument(PMPrintSession session);
// The port pages are drawn into (between BeginPage and EndPage).
[[nodiscard]] OSStatus PMSessionGetGraphicsContext(PMPrintSession session, const char *graphicsContext, void **context);
[[nodiscard]] OSStatus PMSessionError(PMPrintSession session);
[[nodiscard]] OSStatus PMSessionSetError(PMPrintSession session, OSStatus error);
