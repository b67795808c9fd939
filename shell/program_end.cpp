#include "shell/program_end.h"

#include "platform/services/appearance.h"
#include "shell/event_dispatch.h"
#include "shell/internet_config.h"
#include "shell/list_saving.h"
#include "shell/navigation_dialogs.h"
#include "shell/pictures.h"
#include "shell/program_start.h"
#include "shell/progress_window.h"
#include "shell/resume_file.h"
#include "shell/text_services.h"
#include "shell/window_base.h"
#include "shell/window_positions.h"
#include "store/accounts.h"
#include "store/find_sets.h"
#include "store/preferences_file.h"
#include "store/spool_folder.h"
#include "store/store_reports.h"
#include "store/temporary_files.h"

namespace {

const unsigned char kFinMbxNam[] = "\x03Mbx";

// `file`: the file the alert names, or none (the code's own parameter).
void FinRptErr(UInt32 kind, SInt16 err, ConstStr255Param file = nullptr)
{
    if (err)
        DlgInfNew(kind, err, file);
}

}  // namespace

void FinWinCls(SInt16 kind)
{
    WindowRef w = WinFrtWin(false);
    while (w) {
        WindowRef next = WinAccGetNxt(w);
        if (WinGetKnd(w) == kind) {
            if (kind == kWinKndPgs) {
                WinPgsCanSet(w);
            } else if (WinRfc *rfc = EvtRfc(w); rfc && rfc->close) {
                rfc->close(w);
            }
        }
        w = next;
    }
}

void FinSav()
{
    if (!global_fle || !global_fle->spool_ready)
        return;
    FinRptErr(kDlgInfKndCau, FlePrfFioWrt());
    FinRptErr(kDlgInfKndCau, FlePrfRscWrt());
    FinRptErr(kDlgInfKndStp, FleAcoFioWrt());
    FinRptErr(kDlgInfKndStp, FleFndFioWrt());
    FSSpec mbx;
    // The window places live in the mailbox list's file: before that file was
    // ever written there is nowhere to keep them, and nothing to say.
    if (FSMakeFSSpec(global_fle->vRefNum, global_fle->dirSpool, kFinMbxNam, &mbx) == noErr)
        FinRptErr(kDlgInfKndCau, WinPosSav(&mbx), kFinMbxNam);
    // Read windows go first: a message window should not come back at the
    // next start, so it must be gone before the resume file is written.
    FinWinCls(kWinKndRed);
    (void)WinRsmWrt();  // each failure was shown
    for (SInt16 kind : {kWinKndPgs, kWinKndCmp, kWinKndSig, kWinKndFil, kWinKndMbx, kWinKndFol, kWinKndNic, kWinKndFnd})
        FinWinCls(kind);
    (void)SafSav();  // each failure was shown with the stop alert
    FleTmpDelAll();
}

void Fin()
{
    FinSav();
    MovFin();
    TsmFin();
    ShlNetFin();
    IcfEnd();
    NavFin();
    (void)UnregisterAppearanceClient();  // a program not registered has nothing to undo
    ShlExt(0);
}
