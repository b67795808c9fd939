#include "transfer/template_command.h"

#include "shell/cursor_region.h"
#include "shell/job_stand_ins.h"
#include "store/document_completion.h"
#include "store/message_documents.h"
#include "store/store_reports.h"
#include "store/templates.h"
#include "transfer/compose_window_hooks.h"

namespace {

constexpr UInt16 kTepModStd = 0x100;  // one of the four standard templates
constexpr SInt16 kTepNewClm = 72;

[[nodiscard]] SInt16 CmdTepEdtAdpRun(const FSSpec *tpl, UInt16 mode) { return CmdTepEdtRun(tpl, mode); }

}  // namespace

SInt16 CmdTep_gen(Weg *doc, const FSSpec *tpl, UInt16 mode)
{
    if (tpl) {
        SInt16 err = FleTepFioRed(doc, tpl);
        if (err == kErrOpenRead && (mode & kTepModStd)) {
            PavLstFre(doc, FleWegFreLstEmt, 1);
            // A standard template that cannot be made anew is reported as
            // such, not as the file that is still missing.
            err = FleTepInt();
            if (!err)
                err = FleTepFioRed(doc, tpl);
        }
        if (mode & kTepModStd)
            return err;
        // A user template is completed whatever the read gave.
        return FleWegAddMsc(doc, nullptr, nullptr, kWegAddFrmNew, 0);
    }
    SInt16 err = FleWegNewLst(doc, kTepNml);
    if (!err)
        err = FleWegAddMsc(doc, nullptr, nullptr, kWegAddFrmAll, 1);
    if (!err)
        if (WegEmt *body = FleWegFndBid(doc, kWegBody)) {
            FleWegOptClmSet(body, kTepNewClm);
            FleWegOptSizSet(body, 0);
        }
    return err;
}

SInt16 CmdTepEdtRun(const FSSpec *tpl, UInt16 mode)
{
    CsrSetAlt(4);
    Weg *doc = PavLstNew(0);
    SInt16 err = doc ? CmdTep_gen(doc, tpl, mode) : kErrMemory;
    if (!err)
        PavLstSrt(doc, FleWegSrt);
    CsrSetAlt(0);
    if (err) {
        FleWegFreAll(doc);
        DlgInfNew(kDlgInfKndCau, err, nullptr);
        return err;
    }
    WinWrtHokOpn(mode, nullptr, doc, tpl ? 0 : 1, tpl);
    return 0;
}

void CmdTepEdtIns() { CmdTepEdtSet(CmdTepEdtAdpRun); }
