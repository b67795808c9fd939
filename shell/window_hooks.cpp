/*
 * Forwards calls to the folder and read windows through function pointers in two global records.
 * Each call tests its own slot, so a record may be filled in part, and a slot filled later takes
 * effect at the next call. Without a slot the answer is a neutral value or nothing happens, except
 * in WinFolHokLstDel, which then does the table work itself.
 */
#include "shell/window_hooks.h"

// Static storage starts zeroed, so the slots read as null until they are filled.
WinFolHok global_fol_hok;
WinRedHok global_red_hok;

WindowRef WinFolHokOpn(Mbx *mbx, Boolean select)
{
    return global_fol_hok.opn ? global_fol_hok.opn(mbx, select) : nullptr;
}

WindowRef WinFolHokOpnAlt(Toc *toc) { return global_fol_hok.opnAlt ? global_fol_hok.opnAlt(toc) : nullptr; }

WindowRef WinFolHokFnd(const Mbx *mbx, const Toc *toc)
{
    return global_fol_hok.fnd ? global_fol_hok.fnd(mbx, toc) : nullptr;
}

UInt16 WinFolHokGetMbxIdd(WindowRef window)
{
    return global_fol_hok.getMbxIdd ? global_fol_hok.getMbxIdd(window) : 0;
}

void WinFolHokLstClc(WindowRef window)
{
    if (global_fol_hok.lstClc)
        global_fol_hok.lstClc(window);
}

void WinFolHokLstTra(UInt8 useFilters, Toc *source, Toc *destination, UInt8 deleteAfter, PavQdrEmt *mailbox,
                     TocSmr *single)
{
    if (global_fol_hok.lstTra)
        global_fol_hok.lstTra(useFilters, source, destination, deleteAfter, mailbox, single);
}

void WinFolHokLstDel(TocSmr *smr)
{
    if (global_fol_hok.lstDel) {
        global_fol_hok.lstDel(smr);
        return;
    }
    // No folder window, so no window or result list holds the summary: its
    // tables are all there is to take it out of.
    if (!smr)
        return;
    // Done before the delete, while smr still leads to its owner. An owner with no mailbox is only
    // marked dirty.
    if (Toc *owner = smr->owner) {
        owner->dirty = 1;
        if (owner->mbx)
            owner->mbx->dead = 1;
    }
    FleTocSmrDelAll(smr);
}

void WinRedHokOpn(Toc *toc, PavQdr *level, PavQdrEmt *element, const char *findText)
{
    if (global_red_hok.opn)
        global_red_hok.opn(toc, level, element, findText);
}

void WinRedHokClsSmr(const TocSmr *smr)
{
    if (global_red_hok.clsSmr)
        global_red_hok.clsSmr(smr);
}

void WinFolHokSynSmr(WindowRef window, PavQdr *level, PavQdrEmt *element)
{
    // A null window is dropped here, so the answer of WinFolHokFnd can be passed straight in.
    if (global_fol_hok.synSmr && window)
        global_fol_hok.synSmr(window, level, element);
}

SInt16 WinFolHokMnuSelRelRel(Toc *related, TocSmr *smr)
{
    return global_fol_hok.mnuSelRelRel ? global_fol_hok.mnuSelRelRel(related, smr) : 1;
}

void WinFolHokUpd(WindowRef window)
{
    if (global_fol_hok.upd && window)
        global_fol_hok.upd(window);
}

void WinRedHokNxtPrvClrAll(const Toc *toc)
{
    if (global_red_hok.nxtPrvClrAll && toc)
        global_red_hok.nxtPrvClrAll(toc);
}

void WinRedHokSrtPstAll(Toc *toc)
{
    if (global_red_hok.srtPstAll && toc)
        global_red_hok.srtPstAll(toc);
}

void WinRedHokLnkUpdAll(const Toc *toc)
{
    // Unlike the two calls above, this passes a null toc on, so the slot's function has to accept
    // one.
    if (global_red_hok.lnkUpdAll)
        global_red_hok.lnkUpdAll(toc);
}

void WinRedHokNicAdd(const TocSmr *smr)
{
    if (global_red_hok.nicAdd && smr)
        global_red_hok.nicAdd(smr);
}
