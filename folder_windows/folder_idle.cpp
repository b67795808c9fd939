/*
 * Does a folder window's deferred work between events: the caret of the active filter field, a
 * pending sort, a pending recomputation, the Draft animation and last the footer. The two pending
 * flags are requests left on the record for this pass.
 */
#include "folder_windows/folder_idle.h"

#include "folder_windows/folder_records.h"
#include "folder_windows/folder_row_sync.h"
#include "folder_windows/folder_rows.h"
#include "folder_windows/folder_update.h"
#include "platform/system/date_time.h"
#include "platform/text_engine/text_engine.h"
#include "shell/progress_window.h"
#include "shell/window_globals.h"

void WinFolUpdPgs(WindowRef window)
{
    if ((WinPgsModGetSys() & kPgsModSnd) != kPgsModSnd)
        return;
    UInt32 &last = WinBasWin().fol_drw_tick;
    const UInt32 now = TickCount();
    // With last at 100, ticks up to 105 return and 106 draws; the unsigned subtraction stays right
    // when the tick count wraps.
    if (now - last <= 5)
        return;
    last = now;
    WinFolLstDrwPgs(window);
}

void WinFolIdl(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    WinFolPot port(window);
    if (fol->barShw[kFolBarQfl] && fol->tedAct >= 0 && fol->tedAct < kFolTedCnt && fol->tedFld[fol->tedAct])
        WEIdle(nullptr, fol->tedFld[fol->tedAct]);
    if (fol->srtPnd && WinPgsModGetSys() == 0) {
        // Cleared before the calls, so a request raised during them survives to the next pass.
        fol->srtPnd = 0;
        WinFolLstClc(window);
        if (WinFolLstSrtPrc)
            WinFolLstSrtPrc(window);
    }
    if (fol->clcPnd) {
        fol->clcPnd = 0;
        WinFolLstClc(window);
    }
    if (fol->toc && fol->toc->mbx && fol->toc->mbx->id == kMbxIdnDraft)
        WinFolUpdPgs(window);
    // Jobs and other windows change the selection and the counts too.
    WinFolUpdFotChg(window);
}
