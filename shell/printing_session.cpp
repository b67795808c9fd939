// Page Setup and print jobs over the Printing Manager.
#include "shell/printing_session.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/resource_utils.h"
#include "platform/files/file_names.h"
#include "platform/system/script.h"
#include "shell/global_records.h"
#include "shell/navigation_dialogs.h"
#include "store/name_reports.h"
#include "store/store_reports.h"

namespace {

// Runs Page Setup and one print job at a time over a session, settings and page format whose
// handles live in global_gen; these accessors return references, so creating or forgetting an
// object updates the shared record. PrtCbnSsnBgn makes the session and settings, has the layout
// callback count the pages, shows the dialog and opens the document with its first page. The
// caller then draws into the port from PrtCbnSsnPot, calls PrtCbnSsnNxtPge between pages and
// finishes with PrtCbnSsnEnd. A failed start and the end of a job both release settings and
// session, while the page format stays for the next job.
PMPrintSession &Session() { return reinterpret_cast<PMPrintSession &>(global_gen->prn_state); }
PMPageFormat &Format() { return reinterpret_cast<PMPageFormat &>(global_gen->prn_format); }
PMPrintSettings &Settings() { return reinterpret_cast<PMPrintSettings &>(global_gen->prn_settings); }

UInt32 prn_first, prn_last;

void Forget(PMObject &o)
{
    if (o)
        (void)PMRelease(o);  // fails only for a null object
    // The null handle is what later tests such as !Session() and !Format() read as "must be
    // created".
    o = nullptr;
}

// Every way out of a job that does not reach PrtCbnSsnEnd.
[[nodiscard]] OSStatus PrtCbnSsnAbt(OSStatus err)
{
    Forget(Settings());
    Forget(Session());
    return err;
}

[[nodiscard]] OSStatus PrtCbnSsnInt(void *context, PMRect *pageRect, SInt32 *pageCount, SInt32 *linesPerPage, PrtCbnLayPrc layout,
                      const char *jobName)
{
    // The early returns below leave these settings in place; PrtCbnSsnBgn releases them through
    // PrtCbnSsnAbt.
    OSStatus err = PMCreatePrintSettings(&Settings());
    if (err == kPMNoError)
        err = PMSessionDefaultPrintSettings(Session(), Settings());
    if (err == kPMNoError && jobName && *jobName) {
        Str255 name;
        // A Pascal string holds its length in one byte, so a name of 300 bytes is cut to 255,
        // which just fills the buffer.
        name[0] = UInt8(std::min<size_t>(std::strlen(jobName), 255));
        std::memcpy(name + 1, jobName, name[0]);
        err = PMSetJobName(Settings(), name);
    }
    if (err == kPMNoError)
        err = PMGetAdjustedPageRect(Format(), pageRect);
    if (err != kPMNoError)
        return err;
    // The order matters: the layout needs the adjusted page rectangle, and the range offered by
    // the dialog needs the layout's page count.
    if (layout)
        layout(context, pageRect, pageCount, linesPerPage);
    // A count of 0 or less still offers the range 1 to 1.
    err = PMSetPageRange(Settings(), 1, UInt32(*pageCount > 0 ? *pageCount : 1));
    if (err != kPMNoError)
        return err;
    Boolean accepted = false;
    err = PMSessionPrintDialog(Session(), Settings(), Format(), &accepted);
    // The dialog reports a cancel only through the flag, so it is turned into an error that stops
    // the job.
    if (err == kPMNoError && !accepted)
        err = kPMCancel;
    return err;
}

}  // namespace

std::string PrtCbnSsnPth(const FSSpec *file)
{
    char path[4096];
    if (FSSpecToPath(file, path, sizeof path) == noErr)
        return path;
    // No path for it: its name, at least.
    std::string name;
    if (!files::ScriptTextToUtf8(std::string(reinterpret_cast<const char *>(file->name + 1), file->name[0]),
                                 GetSystemScript(), name))
        name.clear();
    return name;
}

OSStatus PrtCbnSsnPgeInt()
{
    PMSetDialogLanguageBase(SInt16(global_gen->lng_base));
    OSStatus err = kPMNoError;
    // Called from PrtCbnSsnBgn, this uses the job's session; called on its own, it leaves its
    // session behind for the next call or job to reuse or drop.
    if (!Session())
        err = PMCreateSession(&Session());
    if (err == kPMNoError) {
        // A format kept from earlier is checked against the present session, since it may have
        // been made under another one.
        if (Format()) {
            Boolean changed;
            err = PMSessionValidatePageFormat(Session(), Format(), &changed);
        } else {
            err = PMCreatePageFormat(&Format());
            if (err == kPMNoError)
                err = PMSessionDefaultPageFormat(Session(), Format());
        }
    }
    if (err != kPMNoError)
        return err;
    Boolean accepted = false;
    err = PMSessionPageSetupDialog(Session(), Format(), &accepted);
    if (err == kPMNoError && !accepted) {
        Forget(Format());
        err = kPMCancel;
    }
    return err;
}

OSStatus PrtCbnSsnBgn(void *context, PMRect *pageRect, SInt32 *pageCount, SInt32 *linesPerPage, UInt8 *pageFlag,
                      PrtCbnLayPrc layout, const char *jobName)
{
    PMSetDialogLanguageBase(SInt16(global_gen->lng_base));
    // A PDF goes where the user says in the save dialog, which asks before
    // it replaces a file.
    PMSetSaveLocationProc(NavSvaPdf);
    // A session left by Page Setup (or by a job that never ended) goes first.
    Forget(Settings());
    Forget(Session());
    OSStatus err = PMCreateSession(&Session());
    if (err != kPMNoError)
        return PrtCbnSsnAbt(err);
    if (!Format() && (err = PrtCbnSsnPgeInt()) != kPMNoError)
        return PrtCbnSsnAbt(err);
    if ((err = PrtCbnSsnInt(context, pageRect, pageCount, linesPerPage, layout, jobName)) != kPMNoError)
        return PrtCbnSsnAbt(err);
    UInt32 first = 1, last = 1;
    (void)PMGetFirstPage(Settings(), &first);  // unset: 1
    (void)PMGetLastPage(Settings(), &last);  // unset: 1
    // Brings the chosen range within the laid-out pages: with 5 pages, a choice of 7 to 9 becomes
    // 5 to 5. The comparison is made in 64 bits because last is unsigned and the count is signed.
    if (SInt64(last) > *pageCount)
        last = UInt32(*pageCount > 0 ? *pageCount : 1);
    if (first > last)
        first = last;
    (void)PMSetFirstPage(Settings(), first, false);  // fails only for null settings
    (void)PMSetLastPage(Settings(), last, false);  // fails only for null settings
    // Copies are kept because the settings holding the range are released with the job.
    prn_first = first;
    prn_last = last;
    *pageFlag = 0;
    if ((err = PMSessionBeginDocument(Session(), Settings(), Format())) != kPMNoError)
        return PrtCbnSsnAbt(err);
    if ((err = PMSessionBeginPage(Session(), Format(), nullptr)) != kPMNoError) {
        (void)PMSessionEndDocument(Session());  // the page's failure is the one reported
        return PrtCbnSsnAbt(err);
    }
    return kPMNoError;
}

OSStatus PrtCbnSsnEnd()
{
    OSStatus err = kPMOutOfScope;
    if (Session()) {
        void *port = nullptr;
        OSStatus page = kPMNoError;
        // A page is ended only if the session has a drawing port for it; the document is ended
        // either way.
        if (PMSessionGetGraphicsContext(Session(), kPMGraphicsContextQuickDraw, &port) == kPMNoError)
            page = PMSessionEndPage(Session());
        err = PMSessionEndDocument(Session());
        // The document's own error wins; the page's is reported only when the document ended well.
        if (err == kPMNoError)
            err = page;
        PMDestination destination = kPMDestinationPrinter;
        FSSpec file{};
        // The destination is read from the settings, so this must come before they are released.
        if (err == kPMNoError && PMGetDestination(Settings(), &destination, &file) == kPMNoError &&
            destination == kPMDestinationFile) {
            DlgInfNewUtf(kDlgInfKndNte, kNtePdfSaved, PrtCbnSsnPth(&file).c_str());
        }
    }
    Forget(Settings());
    Forget(Session());
    return err;
}

UInt32 PrtCbnSsnFstPge() { return prn_first; }
UInt32 PrtCbnSsnLstPge() { return prn_last; }

CGrafPtr PrtCbnSsnPot()
{
    void *port = nullptr;
    if (!Session() || PMSessionGetGraphicsContext(Session(), kPMGraphicsContextQuickDraw, &port) != kPMNoError)
        return nullptr;
    return static_cast<CGrafPtr>(port);
}

OSStatus PrtCbnSsnNxtPge()
{
    if (!Session())
        return kPMOutOfScope;
    OSStatus err = PMSessionEndPage(Session());
    // If ending the page fails, no new one is begun and the caller still has to call PrtCbnSsnEnd.
    if (err == kPMNoError)
        err = PMSessionBeginPage(Session(), Format(), nullptr);
    return err;
}
