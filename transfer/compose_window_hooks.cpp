/*
 * Each call tests its slot in the one global record and passes its arguments on unchanged, or
 * gives a fixed answer when the slot is NULL.
 */
#include "transfer/compose_window_hooks.h"

#include "foundation/error_codes.h"

// Zero-initialised as a global, so the slots are NULL until they are filled.
CmdWrtHok global_cmd_wrt_hok;

void WinWrtHokOpn(UInt16 mode, TocSmr *smr, Weg *doc, UInt8 isNew, const FSSpec *tpl)
{
    if (global_cmd_wrt_hok.opn)
        global_cmd_wrt_hok.opn(mode, smr, doc, isNew, tpl);
}

WindowRef WinWrtHokFnd(UInt16 mode, const TocSmr *smr, const FSSpec *tpl)
{
    return global_cmd_wrt_hok.fnd ? global_cmd_wrt_hok.fnd(mode, smr, tpl) : nullptr;
}

void WinWrtHokCls(WindowRef window)
{
    if (global_cmd_wrt_hok.cls)
        global_cmd_wrt_hok.cls(window);
}

void WinWrtHokTolDelToc(PavQdrEmt *element, UInt8 freeSummary)
{
    if (global_cmd_wrt_hok.tolDelToc)
        global_cmd_wrt_hok.tolDelToc(element, freeSummary);
}

SInt16 WinWrtHokMnuFleSav(WindowRef window)
{
    // A failure code here makes CmdDrfTooNmlTmpGenEmt stop before it converts a draft with unsaved
    // edits.
    return global_cmd_wrt_hok.mnuFleSav ? global_cmd_wrt_hok.mnuFleSav(window) : kErrWrite;
}

SInt16 WinWrtHokMnuFleSavSav(Weg *doc, TocSmr *smr, UInt16 mode, const FSSpec *tpl)
{
    return global_cmd_wrt_hok.mnuFleSavSav ? global_cmd_wrt_hok.mnuFleSavSav(doc, smr, mode, tpl) : kErrWrite;
}

SInt16 WinWrtHokSavBsm(const TocSmr *smr, UInt8 markChanged)
{
    return global_cmd_wrt_hok.savBsm ? global_cmd_wrt_hok.savBsm(smr, markChanged) : 0;
}
