#include "shell/store_start.h"

#include "foundation/small_utils.h"
#include "platform/services/sound.h"
#include "shell/cursor_region.h"
#include "shell/dialog_stand_ins.h"
#include "shell/event_dispatch.h"
#include "shell/font_records.h"
#include "shell/global_records.h"
#include "shell/job_stand_ins.h"
#include "shell/menu_bar.h"
#include "shell/offscreen_world.h"
#include "shell/toolbox_wrappers.h"
#include "shell/program_start.h"
#include "shell/resume_file.h"
#include "shell/window_positions.h"
#include "shell/window_stand_ins.h"
#include "store/accounts.h"
#include "store/filters.h"
#include "store/find_sets.h"
#include "store/general_state.h"
#include "store/mailboxes.h"
#include "store/nicknames.h"
#include "store/pop_status.h"
#include "store/preferences.h"
#include "store/signatures.h"
#include "store/spool_folder.h"
#include "store/store_reports.h"
#include "store/tables_of_contents.h"
#include "store/templates.h"

namespace {

RdyOng rdy_ong;

const unsigned char kRdyMbxNam[] = "\x03Mbx";

void *RdyOngOpn_core() { return rdy_ong.open ? rdy_ong.open() : nullptr; }
void RdyOngDet_core(void *dialog, const char *text)
{
    if (dialog && rdy_ong.detail)
        rdy_ong.detail(dialog, text);
}
void RdyOngCls_core(void *dialog)
{
    if (dialog && rdy_ong.close)
        rdy_ong.close(dialog);
}

// A failure the program cannot run with: shown with the stop alert, then the
// process ends (nothing was changed yet, so nothing is saved).
[[noreturn]] void RdyEnd_core(void *dialog, UInt32 kind, SInt16 err)
{
    RdyOngCls_core(dialog);
    DlgInfNew(kind, err, nullptr);
    ShlExt(1);
}

void RdyCau_core(SInt16 err)
{
    if (err)
        DlgInfNew(kDlgInfKndCau, err, nullptr);
}

// The question that refuses a system without the Aqua menu layout comes with
// the common dialogs; until then the refusal is a beep.
void RdyAsk_core(ConstStr255Param) { SysBeep(1); }

}  // namespace

void RdyOngSet(const RdyOng *ong) { rdy_ong = ong ? *ong : RdyOng{}; }

void Rdy()
{
    if (global_gen->ready)
        return;
    CsrSetAlt(kCsrBsy);
    void *dialog = RdyOngOpn_core();
    RdyOngDet_core(dialog, "Searching Folders...");

    // A document opened at launch may have chosen the store's folder.
    SInt16 err = global_fle->spool_ready ? FleDirIntSdr() : FleDirInt();
    if (err) {
        global_fle->spool_ready = 0;
        RdyEnd_core(dialog, kDlgInfKndStp, err);
    }
    FleRscInt();
    GblIntPrf();
    const SInt16 acoErr = FleAcoFioRed();
    if (acoErr != kNteDefaultAccounts)
        RdyCau_core(acoErr);
    FntInt();
    FleAcoIvlInt(1);
    if ((err = ScrInt()) != 0)
        RdyEnd_core(dialog, kDlgInfKndStp, err);
    if ((err = FleMbxInt(dialog)) != 0)
        RdyEnd_core(dialog, kDlgInfKndStp, err);
    RdyOngDet_core(dialog, "Misc.");
    if ((err = FleTocHreInt()) != 0)
        RdyEnd_core(dialog, kDlgInfKndStp, err);
    if ((err = FleTepInt()) != 0)
        RdyEnd_core(dialog, kDlgInfKndCau, err);
    for (SInt16 (*read)() : {FleSigFioRed, FleFilFioRed, FleNicFioRed, FleFndFioRed, FleStsFioRed})
        RdyCau_core(read());
    RdyOngDet_core(dialog, "Finishing...");
    FSSpec mbx;
    FSMakeFSSpec(global_fle->vRefNum, global_fle->dirSpool, kRdyMbxNam, &mbx);
    WinPosLod(&mbx);
    RdyOngCls_core(dialog);
    if ((err = MnuInt()) != 0)
        RdyEnd_core(nullptr, kDlgInfKndStp, err);
    WinRsmRed();
    if (!global_ges->aqua) {
        Str255 text;
        StrGetIdx(text, 128, 16);
        RdyAsk_core(text);
        EvtQutSet(true);
        return;
    }
    if (global_fle_gen.first_run)
        WinFolOpn(FleMbxFndBid(kMbxIdnInbox, nullptr, nullptr), true);
    if (acoErr == kNteDefaultAccounts)
        DlgAcoOpn();
    global_gen->ready = 1;
    if (global_fle_gen.old_store4) {
        CmdReb(nullptr);
        DlgInfNew(kDlgInfKndNte, kNteStoreConverted, nullptr);
    } else if (BitTst(global_prf->bits_b, kPrfB_ChkAllStart) && !global_prf->net_pause) {
        CmdAsyRcv(0, nullptr, 1, 1);
    }
}
