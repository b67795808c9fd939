#include "shell/store_start.h"

#include <cstring>

#include "foundation/error_codes.h"
#include "platform/system/script.h"
#include "foundation/small_utils.h"
#include "foundation/pascal_strings.h"
#include "platform/apple_events/launch.h"
#include "platform/files/folder_paths.h"
#include "shell/cursor_region.h"
#include "shell/dialog_stand_ins.h"
#include "shell/event_dispatch.h"
#include "shell/font_records.h"
#include "shell/global_records.h"
#include "shell/job_stand_ins.h"
#include "shell/loading_dialog.h"
#include "shell/menu_bar.h"
#include "shell/offscreen_world.h"
#include "shell/toolbox_wrappers.h"
#include "shell/program_start.h"
#include "shell/question_dialogs.h"
#include "shell/resume_file.h"
#include "shell/start_reports.h"
#include "shell/window_globals.h"
#include "shell/window_hooks.h"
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
#include "store/settings_lists.h"
#include "store/signatures.h"
#include "store/spool_folder.h"
#include "store/store_reports.h"
#include "store/tables_of_contents.h"
#include "store/templates.h"
#include "store/toc_loading.h"

namespace {

const unsigned char kRdyMbxNam[] = "\x03Mbx";

// The loading dialog's detail lines of the start's steps: items of the
// questions' list (plus the language base).
enum : SInt16 { kRdyDetFld = 19, kRdyDetMsc = 20, kRdyDetFin = 21 };

// A detail line of the loading dialog (when there is one).
void RdyOngDetSet(DialogRef dialog, SInt16 item)
{
    if (!dialog)
        return;
    Str255 line;
    WinBasStrGet(line, kDlgAskStrLst, item);
    DlgOngDet(dialog, line);
}

// A failure the program cannot run with: told on stderr and shown with the
// alert, both naming the file the failing step left as the pending text (a
// folder of the store by its path and the system's reason); then the
// process ends (nothing was changed yet, so nothing is saved).
[[noreturn]] void RdyEndFtl(DialogRef dialog, UInt32 kind, SInt16 err)
{
    Str255 file;
    ConstStr255Param pending = DlgInfPrmGet();
    std::memcpy(file, pending, size_t(pending[0]) + 1);
    DlgInfPrmClr();
    ShlRptLin(err, file);
    if (err == kErrFolder)
        ShlRptDirPrm(file);
    DlgOngCls(dialog);
    DlgInfNew(kind, err, file[0] ? file : nullptr);
    ShlExt(1);
}

// Holds the store found for this process (platform/apple_events/launch.h):
// 0, or kErrFolder naming the process that holds it already, which this
// start then leaves alone.
SInt16 RdyOwn()
{
    FSSpec folder;
    char path[4096];
    if (FSMakeFSSpec(global_fle->vRefNum, global_fle->dirSpool, nullptr, &folder) != noErr ||
        FSSpecToPath(&folder, path, sizeof path) != noErr)
        return 0;  // found by the start, so never nameless
    std::string holder;
    if (AELaunchHoldStore(path, &holder) != fBsyErr)
        return 0;  // a lock the file system cannot give keeps no start out
    return FleDirOwnErr(PathCanonical(path), holder);
}

void RdyCauErr(SInt16 err)
{
    if (err)
        DlgInfNew(kDlgInfKndCau, err, nullptr);
}

// Reads the settings lists.  A file found damaged is told, and replaced at
// once by what could be read of it, so that the next start finds it whole
// and tells nothing; one that could not be opened is left as it is.
void RdySetRed()
{
    const struct {
        SInt16 (*read)();
        UInt8 *dirty;
        SInt16 (*write)();
    } files[] = {
        {FleSigFioRed, &global_sig->dirty, FleSigFioWrt}, {FleFilFioRed, &global_fil->dirty, FleFilFioWrt},
        {FleNicFioRed, &global_nic->dirty, FleNicFioWrt}, {FleFndFioRed, &global_fnd->dirty, FleFndFioWrt},
        {FleStsFioRed, &global_sts->dirty, FleStsFioWrt},
    };
    for (const auto &f : files) {
        const SInt16 err = f.read();
        RdyCauErr(err);
        if (err == kErrRead) {
            *f.dirty = 1;
            RdyCauErr(f.write());
        }
    }
}

}  // namespace

void Rdy()
{
    if (global_gen->ready)
        return;
    CsrSetAlt(kCsrBsy);
    // Until the preferences are read, the loading dialog and what the start
    // reports speak the language the locale gives, as the script in use
    // already follows it.
    if (global_gen->lng_base == 0) {
        const LangCode language = GetSystemLanguage();
        global_gen->lng_base = language == langJapanese ? kPrfLngJpn : language == langGerman ? kPrfLngGer : kPrfLngEng;
    }
    DialogRef dialog = DlgOngNew();
    if (dialog)
        DlgOngUpd(dialog);
    RdyOngDetSet(dialog, kRdyDetFld);

    // A document opened at launch may have chosen the store's folder.
    SInt16 err = global_fle->spool_ready ? FleDirIntSdr() : FleDirInt();
    // Before anything of the store is read: one process alone runs on it.
    if (!err)
        err = RdyOwn();
    if (err) {
        global_fle->spool_ready = 0;
        RdyEndFtl(dialog, kDlgInfKndStp, err);
    }
    // The user's resource file joins the resource chain when it opens;
    // without it the program's own resources serve.
    (void)FleRscInt();
    GblIntPrf();
    const SInt16 acoErr = FleAcoFioRed();
    if (acoErr != kNteDefaultAccounts)
        RdyCauErr(acoErr);
    FntInt();
    FleAcoIvlInt(1);
    if ((err = ScrInt()) != 0)
        RdyEndFtl(dialog, kDlgInfKndStp, err);
    FleTocFioIns();  // every mailbox's table is read with the mailbox file
    if ((err = FleMbxInt(dialog)) != 0)
        RdyEndFtl(dialog, kDlgInfKndStp, err);
    RdyOngDetSet(dialog, kRdyDetMsc);
    if ((err = FleTocHreInt()) != 0)
        RdyEndFtl(dialog, kDlgInfKndStp, err);
    if ((err = FleTepInt()) != 0)
        RdyEndFtl(dialog, kDlgInfKndCau, err);
    RdySetRed();
    RdyOngDetSet(dialog, kRdyDetFin);
    FSSpec mbx;
    (void)FSMakeFSSpec(global_fle->vRefNum, global_fle->dirSpool, kRdyMbxNam, &mbx);  // fnfErr still fills it
    WinPosLod(&mbx);
    DlgOngCls(dialog);
    if ((err = MnuInt()) != 0)
        RdyEndFtl(nullptr, kDlgInfKndStp, err);
    WinRsmRed();
    if (!global_ges->aqua) {
        Str255 text;
        StrGetIdx(text, 128, 16);
        UInt8 yes = 0;
        DlgAsk(&yes, text, nullptr, nullptr, nullptr);
        EvtQutSet(true);
        return;
    }
    // A start that has nothing to show again (the first one, one after a
    // quit with every window closed, one after the program was killed before
    // it could write the resume file) shows the In mailbox.
    if (global_fle_gen.first_run || !WinRsmAnyOpn())
        WinFolHokOpn(FleMbxFndBid(kMbxIdnInbox, nullptr, nullptr), true);
    if (acoErr == kNteDefaultAccounts)
        DlgAcoOpn();
    global_gen->ready = 1;
    ShlRptUp();
    if (global_fle_gen.old_store4) {
        CmdReb(nullptr);
        DlgInfNew(kDlgInfKndNte, kNteStoreConverted, nullptr);
    } else if (BitTst(global_prf->bits_b, kPrfB_ChkAllStart) && !global_prf->net_pause) {
        CmdAsyRcv(0, nullptr, 1, 1);
    }
}
