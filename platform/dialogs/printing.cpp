// Printing Manager on cairo's PDF output and `lp`.
#include "platform/dialogs/printing.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/controls/controls.h"
#include "platform/dialogs/dialog_items.h"
#include "platform/files/file_names.h"
#include "platform/quickdraw/ports.h"
#include "platform/resources/resources.h"
#include "platform/services/pdf_port.h"
#include "platform/windows/windows.h"

// Turns QuickDraw drawing into a PDF that is handed to `lp` or renamed to a chosen file, and runs
// the two dialogs that set such a job up. Page formats, print settings and sessions share one
// reference-counted record, told apart by its kind. A caller creates them, fills in defaults, may
// run the dialogs, then begins the document, brackets the drawing of each page with begin and end
// page, and ends the document. Between those calls the session carries the open PDF, its temporary
// file and the first error. The dialog hooks and the language base are process-wide.
extern char **environ;

namespace {

enum class PMKind : UInt8 { session, format, settings };

}  // namespace

// One record serves the three kinds, so their handles are the same pointer type and the compiler
// can't tell them apart; Valid checks `kind` at run time instead. Fields outside a record's own
// group just keep their initial values.
struct PMObjectRecord {
    PMKind kind;
    // Starts with the creator's own reference, given back through PMRelease.
    int refs = 1;
    // page format
    PMPaper paper = kPMPaperA4;
    UInt16 orientation = kPMPortrait;
    // print settings
    UInt32 minPage = 1, maxPage = 0xFFFFFFFF, firstPage = 1, lastPage = 0xFFFFFFFF;
    PMDestination destination = kPMDestinationPrinter;
    FSSpec file{};
    // While false, `file` and `filePath` are ignored, whatever an earlier choice left in them.
    bool haveFile = false;
    std::string filePath;  // a file named in UTF-8 by the Print dialog: its whole path ("" : `file` says)
    std::string jobName;  // UTF-8; none: the file dialogs' word for an untitled file
    // session
    OSStatus error = kPMNoError;
    // Non-null from a successful begin until the document is closed or discarded, so it doubles as
    // the test for an open document.
    PdfDocument *doc = nullptr;
    // Empty means there is no temporary file to delete; Discard relies on this.
    std::string tempPath;   // the PDF being written
    std::string finalPath;  // for a file: where it goes at the end
    // Copied from the settings when the document begins, so changing the settings later doesn't
    // redirect a running job.
    bool toPrinter = false;
    bool pageOpen = false;
};

namespace {

// When null, the Print dialog places a PDF in the desktop folder without asking.
PMSaveLocationProc g_saveProc;

// A PDF's file name from the job's name: the name, then `tail` and ".pdf",
// cut between characters so that the whole stays within the 255 bytes of a
// name on disk.
std::string PdfName(const std::string &jobName, const std::string &tail)
{
    const std::string end = tail + ".pdf";
    // The tail is kept whole and the job's name gives way: ".pdf" alone leaves it 251 bytes, "
    // 2.pdf" leaves 249.
    const size_t room = files::kMaxDiskNameBytes - end.size();
    std::string name = jobName;
    if (name.empty()) {
        // The file dialogs' texts (212) name it, item 13.
        Str255 untitled;
        GetIndStringOfSystemLanguage(untitled, 212, 13);
        name = DISystemTextUtf8(std::string(reinterpret_cast<const char *>(untitled + 1), untitled[0]));
    }
    return name.substr(0, files::Utf8CutLength(name, room)) + end;
}
PMDialogShownProc g_shownProc;
SInt16 g_langBase;

constexpr SInt16 kPageSetupDialog = 210;
constexpr SInt16 kPrintDialog = 211;

// Page Setup items: 1 OK, 2 Cancel, 3 "Paper:", 4 A4, 5 US Letter,
// 6 "Orientation:", 7 Portrait, 8 Landscape.
enum : DialogItemIndex { kPsA4 = 4, kPsLetter = 5, kPsPortrait = 7, kPsLandscape = 8 };
// Print items: 1 Print, 2 Cancel, 3 "Pages:", 4 All, 5 From, 6 first,
// 7 "to", 8 last, 9 "Destination:", 10 Printer, 11 PDF file.
enum : DialogItemIndex { kPrAll = 4, kPrFrom = 5, kPrFirst = 6, kPrLast = 8, kPrPrinter = 10, kPrFile = 11 };

// Sizes are whole points, 72 to the inch. Landscape exchanges the sides, so A4 becomes 842 wide
// and 595 high.
void PaperSize(PMPaper paper, UInt16 orientation, SInt16 *w, SInt16 *h)
{
    *w = paper == kPMPaperLetter ? 612 : 595;
    *h = paper == kPMPaperLetter ? 792 : 842;
    if (orientation == kPMLandscape)
        std::swap(*w, *h);
}

// Refuses null and a handle of the wrong kind, such as settings passed where a format belongs.
bool Valid(PMObject o, PMKind kind) { return o && o->kind == kind && o->refs > 0; }

// Whether a program is found on PATH.
bool OnPath(const char *name)
{
    const char *path = getenv("PATH");
    std::string p = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // "/usr/bin:/bin" has 13 characters: the first element is 0 to 8, the second 9 to 13, then
    // start becomes 14 and the loop ends. The `<=` lets start reach the end of the string, where a
    // trailing colon leaves one last empty element.
    while (start <= p.size()) {
        size_t end = p.find(':', start);
        if (end == std::string::npos)
            end = p.size();
        std::string dir = p.substr(start, end - start);
        // Empty elements are skipped, not taken as the current directory.
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

ControlRef Item(DialogRef d, DialogItemIndex i)
{
    ControlRef c = nullptr;
    (void)GetDialogItemAsControl(d, i, &c);  // NULL when the item is not a control
    return c;
}

// Writes both buttons of a pair, so one is lit and the other dark whatever they showed before.
void Radio(DialogRef d, DialogItemIndex on, DialogItemIndex off)
{
    SetControlValue(Item(d, on), 1);
    SetControlValue(Item(d, off), 0);
}

// Looks for the dialog at the language's number first, then at the plain one: with base 1000, Page
// Setup is tried as 1210 and then as 210. The result is null when neither exists, and the callers
// answer resNotFound. A non-null dialog belongs to the caller, who must dispose of it.
DialogRef OpenDialog(SInt16 id)
{
    DialogRef d = GetNewDialog(SInt16(id + g_langBase), nullptr, kFirstWindowOfClass);
    if (!d && g_langBase != 0)
        d = GetNewDialog(id, nullptr, kFirstWindowOfClass);
    if (d) {
        (void)SetDialogDefaultItem(d, 1);  // fails only for a null dialog
        (void)SetDialogCancelItem(d, 2);  // fails only for a null dialog
    }
    return d;
}

// The hook runs last, once the dialog is visible and drawn, so it can work on the items before
// ModalDialog starts waiting.
void Show(DialogRef d, int kind)
{
    ShowWindow(GetDialogWindow(d));
    SelectWindow(GetDialogWindow(d));
    DrawDialog(d);
    if (g_shownProc)
        g_shownProc(d, kind);
}

// Reads a number field strictly: an empty field gives 0, and so does a stray character, as in
// "12a". The caller decides what 0 means.
UInt32 ItemNumber(DialogRef d, DialogItemIndex i)
{
    DialogItemType type;
    Handle h;
    Rect r;
    GetDialogItem(d, i, &type, &h, &r);
    Str255 s;
    GetDialogItemText(h, s);
    UInt32 n = 0;
    for (int k = 1; k <= s[0]; k++) {
        if (s[k] < '0' || s[k] > '9')
            return 0;
        n = n * 10 + UInt32(s[k] - '0');
        // Stopping as soon as the value passes 99999 keeps a long row of digits from overflowing:
        // "123456" reaches 123456 at its sixth digit and gives 99999.
        if (n > 99999)
            return 99999;
    }
    return n;
}

void SetItemNumber(DialogRef d, DialogItemIndex i, UInt32 n)
{
    DialogItemType type;
    Handle h;
    Rect r;
    GetDialogItem(d, i, &type, &h, &r);
    Str255 s;
    // Builds a Pascal string: the digits go in from index 1 and snprintf's count becomes the
    // length byte. An UInt32 has at most ten digits, so nothing is cut.
    s[0] = UInt8(std::snprintf(reinterpret_cast<char *>(s + 1), 254, "%u", n));
    SetDialogItemText(h, s);
}

// Runs `lp` on the PDF: no shell, the path one argument.  noErr when lp ran
// and exited 0.
[[nodiscard]] OSStatus SendToPrinter(const std::string &pdf)
{
    const char *argv[] = {"lp", pdf.c_str(), nullptr};  // an absolute path: never taken for an option
    pid_t pid;
    if (posix_spawnp(&pid, "lp", nullptr, nullptr, const_cast<char *const *>(argv), environ) != 0)
        return kPMGeneralError;
    int status = 0;
    // A signal can interrupt the wait, which is then simply repeated. Waiting for `lp` to exit
    // matters because PMSessionEndDocument deletes the PDF right after this returns.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Being killed by a signal counts as failure too, not just a nonzero exit code.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? kPMNoError : kPMGeneralError;
}

// Drops the unfinished document: closes it first, then deletes its temporary file. Clearing `doc`
// and `tempPath` makes a second call harmless, which matters because an error, the end of the
// document and the last release can each lead here. `finalPath` isn't touched on disk, so an older
// file at the destination survives.
void Discard(PMPrintSession s)
{
    if (s->doc) {
        (void)PdfDocumentClose(s->doc);  // discarded: what it held is not wanted
        s->doc = nullptr;
    }
    if (!s->tempPath.empty())
        std::remove(s->tempPath.c_str());
    s->tempPath.clear();
    s->pageOpen = false;
}

// Records the error unless an earlier one is already there, discards the document and returns the
// recorded error. Callers can therefore leave with `return Fail(...)` from whatever state the
// document is in.
[[nodiscard]] OSStatus Fail(PMPrintSession s, OSStatus err)
{
    if (s->error == kPMNoError)
        s->error = err;
    Discard(s);
    return s->error;
}

}  // namespace

void PMSetSaveLocationProc(PMSaveLocationProc proc) { g_saveProc = proc; }
void PMSetDialogShownProc(PMDialogShownProc proc) { g_shownProc = proc; }
// The base is added to the dialog numbers when a dialog opens, so a change shows from the next
// dialog on.
void PMSetDialogLanguageBase(SInt16 base) { g_langBase = base; }

[[nodiscard]] static OSStatus Create(PMObject *out, PMKind kind)
{
    if (!out)
        return kPMInvalidParameter;
    *out = new PMObjectRecord;
    (*out)->kind = kind;
    return kPMNoError;
}

OSStatus PMCreateSession(PMPrintSession *session) { return Create(session, PMKind::session); }
OSStatus PMCreatePageFormat(PMPageFormat *format) { return Create(format, PMKind::format); }
OSStatus PMCreatePrintSettings(PMPrintSettings *settings) { return Create(settings, PMKind::settings); }

OSStatus PMRetain(PMObject object)
{
    if (!object || object->refs <= 0)
        return kPMInvalidParameter;
    object->refs++;
    return kPMNoError;
}

// Counts down and deletes the object at zero, after which the handle must not be used again.
OSStatus PMRelease(PMObject object)
{
    if (!object || object->refs <= 0)
        return kPMInvalidParameter;
    if (--object->refs == 0) {
        // Has to come before the delete, or the open PDF and its temporary file would be left
        // behind.
        if (object->kind == PMKind::session)
            Discard(object);
        delete object;
    }
    return kPMNoError;
}

OSStatus PMSessionDefaultPageFormat(PMPrintSession session, PMPageFormat format)
{
    if (!Valid(session, PMKind::session))
        return kPMInvalidPrintSession;
    if (!Valid(format, PMKind::format))
        return kPMInvalidPageFormat;
    // The first variable that is set and not empty decides: with LC_ALL empty, LC_PAPER
    // "de_DE.UTF-8" and LANG "en_US.UTF-8", the paper is A4.
    const char *lang = getenv("LC_ALL");
    if (!lang || !*lang)
        lang = getenv("LC_PAPER");
    if (!lang || !*lang)
        lang = getenv("LANG");
    std::string l = lang ? lang : "";
    // rfind with position 0 tests for a prefix, so "en_US.UTF-8" matches as well as plain "en_US".
    format->paper = l.rfind("en_US", 0) == 0 || l.rfind("en_CA", 0) == 0 ? kPMPaperLetter : kPMPaperA4;
    format->orientation = kPMPortrait;
    return kPMNoError;
}

OSStatus PMSessionValidatePageFormat(PMPrintSession session, PMPageFormat format, Boolean *changed)
{
    if (!Valid(session, PMKind::session))
        return kPMInvalidPrintSession;
    if (!Valid(format, PMKind::format))
        return kPMInvalidPageFormat;
    // One bad field resets both: US Letter with an orientation of 7 becomes A4 portrait, and
    // `changed` reports true.
    bool fix =
        format->paper > kPMPaperLetter || (format->orientation != kPMPortrait && format->orientation != kPMLandscape);
    if (fix) {
        format->paper = kPMPaperA4;
        format->orientation = kPMPortrait;
    }
    if (changed)
        *changed = fix;
    return kPMNoError;
}

OSStatus PMSessionDefaultPrintSettings(PMPrintSession session, PMPrintSettings settings)
{
    if (!Valid(session, PMKind::session))
        return kPMInvalidPrintSession;
    if (!Valid(settings, PMKind::settings))
        return kPMInvalidPrintSettings;
    settings->minPage = 1;
    settings->maxPage = 0xFFFFFFFF;
    settings->firstPage = 1;
    settings->lastPage = 0xFFFFFFFF;
    // Without `lp` the destination is a file, but none is named yet: PMSessionBeginDocument
    // answers fnfErr until the Print dialog or PMSetDestination supplies one.
    settings->destination = OnPath("lp") ? kPMDestinationPrinter : kPMDestinationFile;
    settings->haveFile = false;
    return kPMNoError;
}

OSStatus PMSetPaper(PMPageFormat f, PMPaper paper)
{
    if (!Valid(f, PMKind::format) || paper > kPMPaperLetter)
        return kPMInvalidParameter;
    f->paper = paper;
    return kPMNoError;
}

OSStatus PMGetPaper(PMPageFormat f, PMPaper *paper)
{
    if (!Valid(f, PMKind::format) || !paper)
        return kPMInvalidParameter;
    *paper = f->paper;
    return kPMNoError;
}

// The lock flag is accepted and ignored, as it is for the first and last page.
OSStatus PMSetOrientation(PMPageFormat f, UInt16 orientation, Boolean)
{
    if (!Valid(f, PMKind::format) || (orientation != kPMPortrait && orientation != kPMLandscape))
        return kPMInvalidParameter;
    f->orientation = orientation;
    return kPMNoError;
}

OSStatus PMGetOrientation(PMPageFormat f, UInt16 *orientation)
{
    if (!Valid(f, PMKind::format) || !orientation)
        return kPMInvalidParameter;
    *orientation = f->orientation;
    return kPMNoError;
}

OSStatus PMGetAdjustedPageRect(PMPageFormat f, PMRect *r)
{
    if (!Valid(f, PMKind::format) || !r)
        return kPMInvalidParameter;
    // A4 portrait gives top 0, left 0, bottom 770 and right 523: 842 and 595, each less two
    // margins of 36.
    SInt16 w, h;
    PaperSize(f->paper, f->orientation, &w, &h);
    *r = PMRect{0, 0, double(h - 2 * kPMMargin), double(w - 2 * kPMMargin)};
    return kPMNoError;
}

OSStatus PMGetAdjustedPaperRect(PMPageFormat f, PMRect *r)
{
    if (!Valid(f, PMKind::format) || !r)
        return kPMInvalidParameter;
    // The same sheet seen from the printable area's corner: A4 portrait gives top -36, left -36,
    // bottom 806 and right 559.
    SInt16 w, h;
    PaperSize(f->paper, f->orientation, &w, &h);
    *r = PMRect{-double(kPMMargin), -double(kPMMargin), double(h - kPMMargin), double(w - kPMMargin)};
    return kPMNoError;
}

// Also resets the chosen pages to the whole range, so it must be called before PMSetFirstPage and
// PMSetLastPage or it undoes them.
OSStatus PMSetPageRange(PMPrintSettings s, UInt32 minPage, UInt32 maxPage)
{
    if (!Valid(s, PMKind::settings) || minPage < 1 || maxPage < minPage)
        return kPMInvalidParameter;
    s->minPage = minPage;
    s->maxPage = maxPage;
    s->firstPage = minPage;
    s->lastPage = maxPage;
    return kPMNoError;
}

OSStatus PMGetPageRange(PMPrintSettings s, UInt32 *minPage, UInt32 *maxPage)
{
    if (!Valid(s, PMKind::settings) || !minPage || !maxPage)
        return kPMInvalidParameter;
    *minPage = s->minPage;
    *maxPage = s->maxPage;
    return kPMNoError;
}

// Refuses 0 but doesn't compare the page with the range or with the last page.
OSStatus PMSetFirstPage(PMPrintSettings s, UInt32 first, Boolean)
{
    if (!Valid(s, PMKind::settings) || first < 1)
        return kPMInvalidParameter;
    s->firstPage = first;
    return kPMNoError;
}

OSStatus PMGetFirstPage(PMPrintSettings s, UInt32 *first)
{
    if (!Valid(s, PMKind::settings) || !first)
        return kPMInvalidParameter;
    *first = s->firstPage;
    return kPMNoError;
}

OSStatus PMSetLastPage(PMPrintSettings s, UInt32 last, Boolean)
{
    if (!Valid(s, PMKind::settings) || last < 1)
        return kPMInvalidParameter;
    s->lastPage = last;
    return kPMNoError;
}

OSStatus PMGetLastPage(PMPrintSettings s, UInt32 *last)
{
    if (!Valid(s, PMKind::settings) || !last)
        return kPMInvalidParameter;
    *last = s->lastPage;
    return kPMNoError;
}

// A file destination needs a spec; for the printer it is optional and is remembered if given.
OSStatus PMSetDestination(PMPrintSettings s, PMDestination destination, const FSSpec *file)
{
    if (!Valid(s, PMKind::settings) || (destination == kPMDestinationFile && !file) ||
        (destination != kPMDestinationFile && destination != kPMDestinationPrinter))
        return kPMInvalidParameter;
    s->destination = destination;
    s->haveFile = file != nullptr;
    // A path left by an earlier Print dialog would otherwise win over the new spec when the
    // document begins.
    s->filePath.clear();
    if (file)
        s->file = *file;
    return kPMNoError;
}

// `file` may be null, and is left as it was when the settings hold no file, so the caller should
// not read it without having set it first.
OSStatus PMGetDestination(PMPrintSettings s, PMDestination *destination, FSSpec *file)
{
    if (!Valid(s, PMKind::settings) || !destination)
        return kPMInvalidParameter;
    *destination = s->destination;
    if (file && s->haveFile) {
        *file = s->file;
        // Once written, a file named in UTF-8 is answered by its own spec.
        FSSpec written;
        if (!s->filePath.empty() && PathToFSSpec(s->filePath.c_str(), &written) == noErr)
            *file = written;
    }
    return kPMNoError;
}

OSStatus PMSetJobName(PMPrintSettings s, ConstStr255Param name)
{
    if (!Valid(s, PMKind::settings) || !name)
        return kPMInvalidParameter;
    // Copies by the length byte, since a Pascal string has no terminator. An empty name is allowed
    // and makes PdfName use the untitled text.
    s->jobName.assign(reinterpret_cast<const char *>(name + 1), name[0]);
    return kPMNoError;
}

OSStatus PMSessionPageSetupDialog(PMPrintSession session, PMPageFormat format, Boolean *accepted)
{
    if (!Valid(session, PMKind::session))
        return kPMInvalidPrintSession;
    if (!Valid(format, PMKind::format) || !accepted)
        return kPMInvalidParameter;
    *accepted = false;
    DialogRef d = OpenDialog(kPageSetupDialog);
    if (!d)
        return resNotFound;
    // The dialog works on copies, so leaving it without OK keeps the format as it was.
    PMPaper paper = format->paper;
    UInt16 orientation = format->orientation;
    auto sync = [&] {
        Radio(d, paper == kPMPaperA4 ? kPsA4 : kPsLetter, paper == kPMPaperA4 ? kPsLetter : kPsA4);
        Radio(d, orientation == kPMPortrait ? kPsPortrait : kPsLandscape,
              orientation == kPMPortrait ? kPsLandscape : kPsPortrait);
    };
    sync();
    Show(d, 0);
    DialogItemIndex hit = 0;
    for (;;) {
        ModalDialog(nullptr, &hit);
        // A hit of 0 ends the loop as well and counts as not accepted, so the dialog can't spin
        // without an item.
        if (hit == kStdOkItemIndex || hit == kStdCancelItemIndex || hit == 0)
            break;
        if (hit == kPsA4 || hit == kPsLetter)
            paper = hit == kPsA4 ? kPMPaperA4 : kPMPaperLetter;
        if (hit == kPsPortrait || hit == kPsLandscape)
            orientation = hit == kPsPortrait ? kPMPortrait : kPMLandscape;
        sync();
    }
    DisposeDialog(d);
    if (hit == kStdOkItemIndex) {
        format->paper = paper;
        format->orientation = orientation;
        *accepted = true;
    }
    return kPMNoError;
}

// Settings are written at the very end, once the pages and the place of a PDF are known.
// Cancelling, either here or in the save procedure, and failing to find a place both leave them
// unchanged. A cancel returns kPMNoError, so callers must look at *accepted as well as at the
// result.
OSStatus PMSessionPrintDialog(PMPrintSession session, PMPrintSettings settings, PMPageFormat format, Boolean *accepted)
{
    if (!Valid(session, PMKind::session))
        return kPMInvalidPrintSession;
    if (!Valid(settings, PMKind::settings) || !Valid(format, PMKind::format) || !accepted)
        return kPMInvalidParameter;
    *accepted = false;
    DialogRef d = OpenDialog(kPrintDialog);
    if (!d)
        return resNotFound;
    bool printer = OnPath("lp");
    // With no `lp` on PATH a stored choice of the printer is overridden; its button is dimmed
    // below and hits on it are ignored.
    PMDestination dest = printer ? settings->destination : kPMDestinationFile;
    bool all = true;
    // 0xFFFFFFFF means no upper limit, which would be no use in the field, so 1 is shown instead.
    UInt32 maxShown = settings->maxPage == 0xFFFFFFFF ? 1 : settings->maxPage;
    SetItemNumber(d, kPrFirst, settings->minPage);
    SetItemNumber(d, kPrLast, maxShown);
    if (!printer)
        HiliteControl(Item(d, kPrPrinter), kControlInactivePart);
    auto sync = [&] {
        Radio(d, all ? kPrAll : kPrFrom, all ? kPrFrom : kPrAll);
        Radio(d, dest == kPMDestinationPrinter ? kPrPrinter : kPrFile,
              dest == kPMDestinationPrinter ? kPrFile : kPrPrinter);
    };
    sync();
    Show(d, 1);
    DialogItemIndex hit = 0;
    for (;;) {
        ModalDialog(nullptr, &hit);
        if (hit == kStdOkItemIndex || hit == kStdCancelItemIndex || hit == 0)
            break;
        // A hit in either number field selects From, so typing a page number is enough to leave
        // All.
        if (hit == kPrAll)
            all = true;
        else if (hit == kPrFrom || hit == kPrFirst || hit == kPrLast)
            all = false;
        else if (hit == kPrPrinter && printer)
            dest = kPMDestinationPrinter;
        else if (hit == kPrFile)
            dest = kPMDestinationFile;
        sync();
    }
    // All stands for the full range of the settings, including an unlimited last page.
    UInt32 first = settings->minPage, last = settings->maxPage;
    if (hit == kStdOkItemIndex && !all) {
        // An empty or unreadable first page becomes 1, and a last page before the first is raised
        // to it: 7 to 3 prints page 7 alone. The fields must be read before DisposeDialog takes
        // them away.
        first = std::max<UInt32>(ItemNumber(d, kPrFirst), 1);
        last = std::max<UInt32>(ItemNumber(d, kPrLast), first);
    }
    DisposeDialog(d);
    if (hit != kStdOkItemIndex)
        return kPMNoError;
    if (dest == kPMDestinationFile) {
        const std::string name = PdfName(settings->jobName, "");
        FSSpec spec;
        std::string path;
        if (g_saveProc) {
            char chosen[256] = {0};
            if (!g_saveProc(name.c_str(), &spec, chosen))
                return kPMNoError;  // cancelled: nothing printed
            char p[4096];
            // When the procedure gave no name of its own, `path` stays empty and the spec alone
            // names the file.
            if (chosen[0] && FSSpecToPath(&spec, p, sizeof p) == noErr) {
                path = p;
                // Keeps the folder of the spec's path and replaces the last part:
                // "/home/u/Old.pdf" with the chosen name "Été.pdf" becomes "/home/u/Été.pdf".
                path = path.substr(0, path.rfind('/') + 1) + std::string(chosen, strnlen(chosen, 255));
            }
        } else {
            SInt16 vRef;
            SInt32 dir;
            OSErr err = FindFolder(kOnSystemDisk, kDesktopFolderType, kCreateFolder, &vRef, &dir);
            if (err != noErr)
                return err;
            // An empty name makes the spec stand for the folder itself; the file's name is carried
            // by `path`.
            spec = FSSpec{vRef, dir, {0}};
            char p[4096];
            if ((err = FSSpecToPath(&spec, p, sizeof p)) != noErr)
                return err;
            // Nobody was asked: a file already there is never replaced, the
            // new one takes the first free "name N.pdf".
            const std::string folder = std::string(p) + (p[std::strlen(p) - 1] == '/' ? "" : "/");
            struct stat st;
            path = folder + name;
            // lstat doesn't follow links, so a dangling symbolic link also counts as a taken name.
            // With "Report.pdf" present the next try is "Report 2.pdf", and the search gives up
            // once "Report 999.pdf" is taken too.
            for (int n = 2; lstat(path.c_str(), &st) == 0; n++) {
                if (n == 1000)
                    return dupFNErr;
                path = folder + PdfName(settings->jobName, " " + std::to_string(n));
            }
            // The loop ended because lstat failed, and ENOENT alone means the name is free.
            // Nothing may be called in between that could change errno.
            if (errno != ENOENT)
                return ioErr;
        }
        settings->file = spec;
        settings->haveFile = true;
        settings->filePath = path;
    }
    settings->destination = dest;
    settings->firstPage = first;
    settings->lastPage = last;
    *accepted = true;
    return kPMNoError;
}

// Chooses the paths, creates the temporary file and opens the PDF on it. The paper size is fixed
// here for the whole document. Calling it while a document is open is an error that discards that
// document.
OSStatus PMSessionBeginDocument(PMPrintSession s, PMPrintSettings settings, PMPageFormat format)
{
    if (!Valid(s, PMKind::session))
        return kPMInvalidPrintSession;
    if (s->error != kPMNoError)
        return s->error;
    if (!Valid(settings, PMKind::settings) || !Valid(format, PMKind::format))
        return Fail(s, kPMInvalidParameter);
    if (s->doc)
        return Fail(s, kPMOutOfScope);
    s->toPrinter = settings->destination == kPMDestinationPrinter;
    char path[1024];
    if (s->toPrinter) {
        SInt16 vRef;
        SInt32 dir;
        if (FindFolder(kOnSystemDisk, kTemporaryFolderType, kCreateFolder, &vRef, &dir) != noErr)
            return Fail(s, kPMGeneralError);
        FSSpec folder{vRef, dir, {0}};
        if (FSSpecToPath(&folder, path, sizeof path) != noErr)
            return Fail(s, kPMGeneralError);
        s->finalPath.clear();
        s->tempPath = std::string(path) + "/print-XXXXXX";
    } else {
        if (!settings->haveFile)
            return Fail(s, fnfErr);
        // A path from the Print dialog goes before the spec, because it holds the full UTF-8 name.
        if (!settings->filePath.empty())
            s->finalPath = settings->filePath;
        else if (FSSpecToPath(&settings->file, path, sizeof path) == noErr)
            s->finalPath = path;
        else
            return Fail(s, fnfErr);
        // The temporary file shares the destination's folder because rename can't move a file
        // between file systems: "/home/u/Report.pdf" gives the folder "/home/u/".
        std::string folder = s->finalPath.substr(0, s->finalPath.rfind('/') + 1);
        s->tempPath = folder + ".tovano-print-XXXXXX";
    }
    // mkstemp creates the file and writes its real name over the X's in `tempPath`, so from here
    // on the string names an existing file.
    int fd = mkstemp(s->tempPath.data());
    if (fd < 0) {
        // No file was created, so the name is cleared before Fail, whose Discard would otherwise
        // try to delete it.
        s->tempPath.clear();
        return Fail(s, kPMGeneralError);
    }
    if (!s->toPrinter) {
        // A saved PDF is an ordinary document: the usual permissions, not
        // the private ones of a temporary file.
        mode_t mask = umask(0);
        // umask can be read only by setting it, so it is put back at once. A mask of 022 gives the
        // file mode 0644.
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    // The descriptor was needed just to create the file and set its mode; the PDF document is
    // opened by path.
    close(fd);
    SInt16 w, h;
    PaperSize(format->paper, format->orientation, &w, &h);
    // Rect runs top, left, bottom, right: A4 portrait gives 36, 36, 806, 559.
    Rect printable{kPMMargin, kPMMargin, SInt16(h - kPMMargin), SInt16(w - kPMMargin)};
    s->doc = PdfDocumentNew(s->tempPath.c_str(), w, h, &printable);
    if (!s->doc)
        return Fail(s, kPMGeneralError);
    return kPMNoError;
}

// The format and the page frame are ignored; pages use the size given when the document began. A
// page that is still open is an error, not closed implicitly.
OSStatus PMSessionBeginPage(PMPrintSession s, PMPageFormat, const PMRect *)
{
    if (!Valid(s, PMKind::session))
        return kPMInvalidPrintSession;
    if (s->error != kPMNoError)
        return s->error;
    if (!s->doc || s->pageOpen)
        return Fail(s, kPMOutOfScope);
    if (PdfDocumentBeginPage(s->doc) != noErr)
        return Fail(s, kPMGeneralError);
    s->pageOpen = true;
    return kPMNoError;
}

OSStatus PMSessionEndPage(PMPrintSession s)
{
    if (!Valid(s, PMKind::session))
        return kPMInvalidPrintSession;
    if (s->error != kPMNoError)
        return s->error;
    if (!s->doc || !s->pageOpen)
        return Fail(s, kPMOutOfScope);
    s->pageOpen = false;
    if (PdfDocumentEndPage(s->doc) != noErr)
        return Fail(s, kPMGeneralError);
    return kPMNoError;
}

// Finishes the PDF, then prints it or moves it into place. On success the session has no document
// and no error, so it can begin another one.
OSStatus PMSessionEndDocument(PMPrintSession s)
{
    if (!Valid(s, PMKind::session))
        return kPMInvalidPrintSession;
    if (s->error != kPMNoError) {
        // Even after an error this call has work to do: PMSessionSetError records an error without
        // discarding, so the PDF may still be open here.
        Discard(s);
        return s->error;
    }
    if (!s->doc)
        return Fail(s, kPMOutOfScope);
    if (s->pageOpen) {
        s->pageOpen = false;
        (void)PdfDocumentEndPage(s->doc);  // the close below answers for the whole document
    }
    OSErr err = PdfDocumentClose(s->doc);
    // Cleared before the result is checked, so that Discard, reached through Fail, doesn't close
    // the document a second time.
    s->doc = nullptr;
    if (err != noErr)
        return Fail(s, kPMGeneralError);
    OSStatus result = kPMNoError;
    if (s->toPrinter) {
        // The file must already be closed here, as the PDF is complete only after that. The
        // temporary copy goes whether or not `lp` succeeded.
        result = SendToPrinter(s->tempPath);
        std::remove(s->tempPath.c_str());
    } else if (std::rename(s->tempPath.c_str(), s->finalPath.c_str()) != 0) {
        std::remove(s->tempPath.c_str());
        result = kPMGeneralError;
    }
    // The file has been deleted or renamed by now, so a later Discard must find nothing to remove.
    s->tempPath.clear();
    if (result != kPMNoError)
        s->error = result;
    return result;
}

// Hands out the port of the open page. A null `kind` is accepted as QuickDraw. Unlike the page
// calls, asking at the wrong moment doesn't go through Fail, so the document and the session's
// error stay as they are.
OSStatus PMSessionGetGraphicsContext(PMPrintSession s, const char *kind, void **context)
{
    if (!Valid(s, PMKind::session))
        return kPMInvalidPrintSession;
    if (!context || (kind && std::strcmp(kind, kPMGraphicsContextQuickDraw) != 0))
        return kPMInvalidParameter;
    *context = nullptr;
    if (!s->doc || !s->pageOpen)
        return kPMOutOfScope;
    *context = PdfDocumentPort(s->doc);
    return kPMNoError;
}

OSStatus PMSessionError(PMPrintSession s) { return Valid(s, PMKind::session) ? s->error : kPMInvalidPrintSession; }

// Lets a caller stop a job: with an error set, the page calls do nothing and PMSessionEndDocument
// discards the PDF. Setting kPMNoError clears a recorded error, which nothing else here does, and
// makes the session usable again.
OSStatus PMSessionSetError(PMPrintSession s, OSStatus error)
{
    if (!Valid(s, PMKind::session))
        return kPMInvalidPrintSession;
    s->error = error;
    return kPMNoError;
}
