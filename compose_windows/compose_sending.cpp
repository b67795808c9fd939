#include "compose_windows/compose_sending.h"

#include "compose_windows/compose_closing.h"
#include "compose_windows/compose_footer.h"
#include "compose_windows/compose_header_commands.h"
#include "compose_windows/compose_header_names.h"
#include "compose_windows/compose_signature.h"
#include "compose_windows/compose_template_tools.h"
#include "shell/spelling_handoff.h"
#include "views/control_routines.h"
#include "views/custom_control.h"
#include "foundation/error_codes.h"
#include "compose_windows/compose_saving.h"
#include "store/store_reports.h"
#include "store/toc_lookups.h"
#include "views/compose_services.h"
#include "platform/system/bits.h"
#include "store/preferences.h"
#include "shell/question_dialogs.h"
#include "shell/toolbox_wrappers.h"
#include "shell/job_stand_ins.h"
#include "store/mailboxes.h"
#include "store/tables_of_contents.h"

namespace {

// Marks the window modified and saves it, so that the draft file and its
// summary in the Draft table are current.  A failure has been shown and the
// mark stays.
[[nodiscard]] SInt16 WinWrtDitSav(WindowRef window)
{
    WinDitSet(window, true);
    return WinWrtMnuFleSav(window);
}

constexpr SInt16 kAskSbj = 3;  // the no-subject question in the questions list

// Whether the send goes on: without a subject (or with an empty one) and the
// question asked for, the user decides.
bool WinWrtSbjAsk(const WinWrtRfc *rfc)
{
    if (!global_prf || !BitTst(global_prf->bits_b, kPrfB_ChkSnd))
        return true;
    Handle subject = FleWegGetTxt(FleWegFndBid(rfc->doc, kWegSubject));
    if (subject && GetHandleSize(subject) > 0)
        return true;
    Str255 question;
    StrGetIdx(question, kDlgAskStrLst, kAskSbj);
    static const unsigned char kNone[] = {0};
    UInt8 yes = 0;
    DlgAsk(&yes, question, kNone, kNone, kNone);
    return yes != 0;
}

// A draft handed to the send job, or sent, is the job's: its buttons do
// nothing but say so, as typing into it does.
bool WinWrtIssInRun(const WinWrtRfc *rfc)
{
    if (rfc->mode != kWrtModDrf || !rfc->smr || FleTocSmrIssEbl(rfc->smr))
        return false;
    DlgInfNew(kDlgInfKndNte, (rfc->smr->flags & kSmrSent) ? kWrtNteSent : kWrtNteSnding, nullptr);
    return true;
}

}  // namespace

SInt16 WinWrtConBtn_send_now(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->smr || (rfc->mode & kWrtModTpl))
        return 0;
    if (SInt16 err = WinWrtTolHedAddUsrChk(window))
        return err;
    if (SInt16 err = WinWrtDitSav(window))
        return err;
    PavLst *list = PavLstNew(0);
    if (!list || PavLstCat(list, rfc->smr, 0)) {
        if (list)
            PavLstFre(list, nullptr, 0);
        DlgInfNew(kDlgInfKndCau, kErrMemory, nullptr);
        return kErrMemory;
    }
    CmdSndSel(list);
    return 0;
}

SInt16 WinWrtConBtn_send_lator(WindowRef window, bool queued)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->smr || (rfc->mode & kWrtModTpl))
        return 0;
    if (SInt16 err = WinWrtTolHedAddUsrChk(window))
        return err;
    const UInt32 old = rfc->smr->flags;
    if (queued)  // queued by the user: no longer a message that may have arrived
        rfc->smr->flags = (rfc->smr->flags | kSmrQueued) & ~UInt32(kSmrUnsure);
    else  // kept as a draft: its label and the low flags stay, less the queued mark
        rfc->smr->flags &= (kSmrLabel | 0xFFFFu) & ~UInt32(kSmrQueued);
    if (SInt16 err = WinWrtDitSav(window)) {
        rfc->smr->flags = old;
        return err;
    }
    WinWrtCls(window);
    return 0;
}

SInt16 WinWrtConBtn_send(WindowRef window, UInt8 now)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->smr || (rfc->mode & kWrtModTpl))
        return 0;
    if (!WinWrtSbjAsk(rfc))
        return 0;
    return now ? WinWrtConBtn_send_now(window) : WinWrtConBtn_send_lator(window, true);
}

SInt16 WinWrtConBtn(WindowRef window, SInt16 id, ControlRef control)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return 0;
    if ((id == kWrtBtnNow || id == kWrtBtnLat || id == kWrtBtnKep || id == kWrtBtnDel) && WinWrtIssInRun(rfc))
        return 0;
    const bool tpl = (rfc->mode & kWrtModTpl) != 0;
    // The choice a popup recorded; nothing when the popup ended without one
    // (also when a disabled item was let go on).
    const PavCtlErf *erf = control ? PavCtlErfGet(control) : nullptr;
    const bool chosen = erf && !erf->noChoice;
    switch (id) {
    case kWrtBtnNew: CmdCmp(nullptr, 0, nullptr, nullptr, nullptr, nullptr); return 0;
    case kWrtBtnNow: return WinWrtConBtn_send(window, 1);
    case kWrtBtnLat: return WinWrtConBtn_send(window, 0);
    case kWrtBtnKep: return WinWrtConBtn_send_lator(window, false);
    case kWrtBtnDel:
        if (rfc->smr && !tpl) {
            if (SInt16 err = WinWrtDitSav(window))
                return err;
            Mbx *trash = FleMbxFndBid(kMbxIdnTrash, nullptr, nullptr);
            if (Toc *toc = trash ? FleTocFndBid(trash) : nullptr)
                CmdDrfTooNmlRun(toc, rfc->smrEmt);
        }
        return 0;
    case kWrtBtnHed:
        if (const UInt32 command = chosen ? CtlMnuGetCmd(control) : 0)
            WinWrtTolHed(window, command, CtlMnuGetRef(control));
        return 0;
    case kWrtBtnSig:
        if (const SInt16 item = control ? CtlMnuGetVal(control) : 0)
            WinWrtTolSig(window, item);
        return 0;
    case kWrtBtnSpl: (void)SvcDoo(); return 0;  // a hand-off that fails changes nothing in the draft
    case kWrtBtnPrm:
        if (tpl && chosen)
            WinWrtConBtn_prm(window, erf->chosenItem);
        return 0;
    case kWrtBtnOpt:
        if (rfc->mode == kWrtModTpl && chosen)
            WinWrtConBtn_opt(window, erf->chosenItem);
        return 0;
    case kWrtBtnRst:
        if (tpl && (rfc->mode & 0x100))
            WinWrtConBtn_rst(window);
        return 0;
    case kWrtCtlChr: WinWrtConBtn_charset(window); return 0;
    case kWrtCtlSiz:
        if (control)
            WinWrtConBtn_size(window, WinWrtBevMnuGet(control));
        return 0;
    default: return 0;
    }
}
