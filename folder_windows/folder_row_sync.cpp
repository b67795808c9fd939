#include "folder_windows/folder_row_sync.h"

#include "folder_windows/folder_columns.h"
#include "folder_windows/folder_control_states.h"
#include "folder_windows/folder_records.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "shell/window_globals.h"
#include "store/thread_links.h"
#include "views/list_clicks.h"
#include "views/list_scrolling.h"
#include "views/list_view.h"

namespace {

// The rows and the vertical range after a thread was opened or closed.
void WinFolSynRowCnt(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    fol->rfc.lst.rowCount = SInt32(PavQdrCnt(static_cast<PavQdr *>(fol->rfc.lst.container), 0));
    WinFolLstClcVrw(window);
    WinCtlAdjScl(window);
    LstInt(window);
}

// The one level, for the whole program, that a row sync opened, and its
// table.  The store tells us before that table's tree changes, so the level
// named here always exists.
struct {
    PavQdr *level;
    const Toc *toc;
} auto_disclosed_qdra;

}  // namespace

PavQdr *WinFolSynAutLvl() { return auto_disclosed_qdra.level; }

void WinFolSynTreChg(const Toc *toc)
{
    if (toc && toc == auto_disclosed_qdra.toc)
        auto_disclosed_qdra = {};
}

namespace {

// The rows again; with rethread, or when the table's links changed, nested
// again first, the rows counted along the way where the list shows the
// table's whole tree.
void WinFolLstClc_core(WindowRef window, bool rethread)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol || !fol->toc)
        return;
    WinFolPot port(window);
    Rect p;
    GetWindowPortBounds(window, &p);
    const Rect dirty{fol->rfc.lst.rect.top, fol->rfc.lst.rect.left, p.bottom, p.right};
    (void)InvalWindowRect(window, &dirty);  // fails only for a null window or rectangle
    auto *shown = static_cast<PavQdr *>(fol->rfc.lst.container);
    rethread = rethread || fol->toc->hsh_changed;
    if (rethread && shown == fol->toc->tree) {
        fol->rfc.lst.rowCount = SInt32(FleTocHerAdjCnt(fol->toc, fol->dspMod));
    } else {
        if (rethread)
            FleTocHerAdj(fol->toc, fol->dspMod);
        fol->rfc.lst.rowCount = SInt32(PavQdrCnt(shown, 0));
    }
    // A shown quick-filter result counts the rows it keeps now: deletions
    // and moves take rows out of it.  (While its job runs, the job counts.)
    if (fol->extVis >= 0 && !fol->extRun)
        fol->extVis = SInt32(PavQdrCnt(shown, 1));
    WinFolLstClcVrw(window);
    WinFolCtlAdjScl(window);
    LstInt(window);
}

}  // namespace

void WinFolLstClc(WindowRef window) { WinFolLstClc_core(window, false); }

void WinFolLstClcThr(WindowRef window) { WinFolLstClc_core(window, true); }

Boolean WinFolLstTri(WindowRef window, SInt32 absRow)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return false;
    Rect r;
    void *level = nullptr, *element = nullptr;
    LstTriClc(window, &r, &level, &element, absRow, SInt16(2 * WinBasChrWid(kFntLst)), 0);
    if (EmptyRect(&r))
        return false;
    const UInt8 toggled = LstClkTri(window, &r, absRow);
    PavQdrEmt *e = static_cast<PavQdrEmt *>(element);
    if (toggled && e && e->data) {
        TocSmr *smr = static_cast<TocSmr *>(e->data);
        if (fol->toc)
            fol->toc->dirty = 1;
        smr->flags = (smr->flags & kSmrExpanded) ? (smr->flags & 0x7000FEFFu) : (smr->flags | kSmrExpanded);
    }
    return toggled != 0;
}

SInt32 WinFolSynSmr_get_row(WindowRef window, PavQdr *shown, PavQdr *level, PavQdrEmt *element)
{
    if (!shown || !level || !element)
        return 0;
    PavQdr *top = level;
    PavQdrEmt *parent = nullptr;
    UInt8 expanded = 1;
    PavQdrGetTopPrtEmt(&top, &parent, &expanded);
    const PavQdrEmt *counted = element;
    if (!expanded) {
        if (window) {
            top->expanded = 1;
            const WinFolRfc *fol = WinFolGet(window);
            auto_disclosed_qdra = {top, fol ? fol->toc : nullptr};
            WinFolSynRowCnt(window);
        } else if (parent) {
            counted = parent;
        }
    }
    PavQdr *c = shown;
    return SInt32(PavQdrFndCntBet(&c, counted));
}

UInt8 WinFolSynSmr_is_in_view(WindowRef window, PavQdr *, PavQdrEmt *element)
{
    const WinLst *lst = LstGet(window);
    if (!lst || !element)
        return 0;
    void *c = lst->topContainer, *e = lst->topElement;
    while (e) {
        if (e == element)
            return 1;
        if (e == lst->bottomElement)
            return 0;
        LstStpVis(lst, &c, &e, true);
    }
    return 0;
}

void WinFolSynSmr_scroll(WindowRef window, PavQdr *level, PavQdrEmt *element)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    WinLst &lst = fol->rfc.lst;
    PavQdr *shown = static_cast<PavQdr *>(lst.container);
    const SInt32 r = WinFolSynSmr_get_row(window, shown, level, element);
    const SInt32 t = WinFolSynSmr_get_row(nullptr, shown, static_cast<PavQdr *>(lst.topContainer),
                                          static_cast<PavQdrEmt *>(lst.topElement));
    const SInt32 b = WinFolSynSmr_get_row(nullptr, shown, static_cast<PavQdr *>(lst.bottomContainer),
                                          static_cast<PavQdrEmt *>(lst.bottomElement));
    SInt32 delta = 0;
    if (r < t)
        delta = t - r + (lst.pageRows >> 1);
    else if (r > b)
        delta = b - r - (lst.pageRows >> 1);
    if (delta) {
        LstSclPrcAdj(lst.vScroll, delta);
        LstInt(window);
    }
}

void WinFolSynSmr(WindowRef window, PavQdr *level, PavQdrEmt *element)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol || !level || !element)
        return;
    WinFolPot port(window);
    if (!level->parentLevel && auto_disclosed_qdra.level) {
        auto_disclosed_qdra.level->expanded = 0;
        auto_disclosed_qdra = {};
        WinFolSynRowCnt(window);
    }
    if (!WinFolSynSmr_is_in_view(window, level, element))
        WinFolSynSmr_scroll(window, level, element);
    WinFolSltUpd(window);
}
