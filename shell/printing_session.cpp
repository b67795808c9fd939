// Page Setup and print jobs over the Printing Manager.
#include "shell/printing_session.h"

#include "shell/global_records.h"

namespace {

PMPrintSession &Session() { return reinterpret_cast<PMPrintSession &>(global_gen->prn_state); }
PMPageFormat &Format() { return reinterpret_cast<PMPageFormat &>(global_gen->prn_format); }
PMPrintSettings &Settings() { return reinterpret_cast<PMPrintSettings &>(global_gen->prn_settings); }

UInt32 prn_first, prn_last;

void Forget(PMObject &o)
{
    if (o)
        PMRelease(o);
    o = nullptr;
}

// Every way out of a job that does not reach PrtCbnSsnEnd.
OSStatus PrtCbnSsnAbt(OSStatus err)
{
    Forget(Settings());
    Forget(Session());
    return err;
}

OSStatus PrtCbnSsnInt(void *context, PMRect *pageRect, SInt32 *pageCount, SInt32 *linesPerPage, PrtCbnLayPrc layout)
{
    OSStatus err = PMCreatePrintSettings(&Settings());
    if (err == kPMNoError)
        err = PMSessionDefaultPrintSettings(Session(), Settings());
    if (err == kPMNoError)
        err = PMGetAdjustedPageRect(Format(), pageRect);
    if (err != kPMNoError)
        return err;
    if (layout)
        layout(context, pageRect, pageCount, linesPerPage);
    err = PMSetPageRange(Settings(), 1, UInt32(*pageCount > 0 ? *pageCount : 1));
    if (err != kPMNoError)
        return err;
    Boolean accepted = false;
    err = PMSessionPrintDialog(Session(), Settings(), Format(), &accepted);
    if (err == kPMNoError && !accepted)
        err = kPMCancel;
    return err;
}

}  // namespace

OSStatus PrtCbnSsnPgeInt()
{
    PMSetDialogLanguageBase(SInt16(global_gen->lng_base));
    OSStatus err = kPMNoError;
    if (!Session())
        err = PMCreateSession(&Session());
    if (err == kPMNoError) {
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
                      PrtCbnLayPrc layout)
{
    PMSetDialogLanguageBase(SInt16(global_gen->lng_base));
    // A session left by Page Setup (or by a job that never ended) goes first.
    Forget(Settings());
    Forget(Session());
    OSStatus err = PMCreateSession(&Session());
    if (err != kPMNoError)
        return PrtCbnSsnAbt(err);
    if (!Format() && (err = PrtCbnSsnPgeInt()) != kPMNoError)
        return PrtCbnSsnAbt(err);
    if ((err = PrtCbnSsnInt(context, pageRect, pageCount, linesPerPage, layout)) != kPMNoError)
        return PrtCbnSsnAbt(err);
    UInt32 first = 1, last = 1;
    PMGetFirstPage(Settings(), &first);
    PMGetLastPage(Settings(), &last);
    if (SInt64(last) > *pageCount)
        last = UInt32(*pageCount > 0 ? *pageCount : 1);
    if (first > last)
        first = last;
    PMSetFirstPage(Settings(), first, false);
    PMSetLastPage(Settings(), last, false);
    prn_first = first;
    prn_last = last;
    *pageFlag = 0;
    if ((err = PMSessionBeginDocument(Session(), Settings(), Format())) != kPMNoError)
        return PrtCbnSsnAbt(err);
    if ((err = PMSessionBeginPage(Session(), Format(), nullptr)) != kPMNoError) {
        PMSessionEndDocument(Session());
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
        if (PMSessionGetGraphicsContext(Session(), kPMGraphicsContextQuickDraw, &port) == kPMNoError)
            page = PMSessionEndPage(Session());
        err = PMSessionEndDocument(Session());
        if (err == kPMNoError)
            err = page;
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
    if (err == kPMNoError)
        err = PMSessionBeginPage(Session(), Format(), nullptr);
    return err;
}
