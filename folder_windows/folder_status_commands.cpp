#include "folder_windows/folder_status_commands.h"

#include "folder_windows/folder_records.h"
#include "folder_windows/folder_row_sync.h"
#include "platform/services/sound.h"
#include "platform/windows/windows.h"
#include "shell/window_base.h"
#include "shell/cursor_region.h"
#include "shell/global_records.h"
#include "shell/menu_commands.h"
#include "shell/window_hooks.h"
#include "store/message_status.h"
#include "store/tables_of_contents.h"
#include "store/toc_lookups.h"
#include "views/list_view.h"

#include <vector>

namespace {

// Calls fn with each selected element's summary, all levels in list order.
template <typename Fn> void WinFolSelWlk(WinFolRfc *fol, Fn fn)
{
    PavQdr *level = fol->toc ? fol->toc->tree : nullptr;
    for (PavQdrEmt *e = level ? level->head : nullptr; e; PavQdrGetNxtEmt(&level, &e, 1))
        if ((e->flags & kTocEmtSelected) && e->data)
            fn(static_cast<TocSmr *>(e->data));
}

void Changed(TocSmr *smr)
{
    if (smr->owner)
        smr->owner->dirty = 1;
}

// Status changes on messages only; the window recounts at its next idle.
template <typename Fn> void WinFolSttWlk(WindowRef window, Fn fn)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    WinFolSelWlk(fol, [&](TocSmr *smr) { fn(smr); });
    fol->clcPnd = 1;
}

bool IssDrf(WindowRef window)
{
    const WinFolRfc *fol = WinFolGet(window);
    return fol && fol->toc && fol->toc->mbx && fol->toc->mbx->id == kMbxIdnDraft;
}

// The elements of a table that point at the summary, all levels.
std::vector<std::pair<PavQdr *, PavQdrEmt *>> Elements(Toc *toc, const TocSmr *smr)
{
    std::vector<std::pair<PavQdr *, PavQdrEmt *>> found;
    PavQdr *level = toc ? toc->tree : nullptr;
    for (PavQdrEmt *e = level ? level->head : nullptr; e; PavQdrGetNxtEmt(&level, &e, 1))
        if (e->data == smr)
            found.emplace_back(level, e);
    return found;
}

bool IssRsl(const Toc *toc)
{
    return toc && toc->mbx && (toc->mbx->id == kMbxIdnFound || toc->mbx->id == kMbxIdnRelated);
}

}  // namespace

void WinFolLstStt(WindowRef window, UInt32 command)
{
    if (!WinFolGet(window))
        return;
    const UInt32 n = command - kMnuCmdQut;
    if (command < kMnuCmdQut || n < 66 || n > 73)
        return;
    const auto change = FleSmrStt(n - 66);
    if (!FleSmrSttApl(change, IssDrf(window))) {
        SysBeep(1);
        return;
    }
    CsrSetAlt(kCsrBsy);
    WinFolSttWlk(window, [=](TocSmr *smr) { return FleSmrSttSet(smr, change); });
    CsrSetAlt(0);
}

void WinFolLstLbl(WindowRef window, UInt32 command)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    CsrSetAlt(kCsrBsy);
    bool mailboxes = false;
    WinFolSelWlk(fol, [&](TocSmr *smr) {
        if (FleTocSmrIssNod(smr)) {
            if (Mbx *mbx = static_cast<Mbx *>(smr->addr)) {
                mbx->set.label = FleTocSmrLblGetNum(command, FleTocSmrLblGetCur(nullptr, mbx));
                mailboxes = true;
            }
            return;
        }
        smr->flags = (smr->flags & 0xFFFFu) | FleTocSmrLblGetNum(command, FleTocSmrLblGetCur(smr, nullptr));
        Changed(smr);
    });
    if (mailboxes) {
        if (global_mbx)
            global_mbx->dirty = 1;
        if (WindowRef box = WinFnd(kWinKndMbx))
            LstUpdAllCb(box);
    }
    fol->clcPnd = 1;
    CsrSetAlt(0);
}

void WinFolLstDel_virtual(Toc *toc, const TocSmr *smr)
{
    if (!toc || !smr)
        return;
    for (const auto &[level, element] : Elements(toc, smr))
        FleTocEmtDel(toc, level, element);
}

void WinFolLstDel(TocSmr *smr)
{
    if (!smr)
        return;
    WinRedHokClsSmr(smr);
    Toc *owner = smr->owner;
    if (owner) {
        owner->dirty = 1;
        // Its bytes stay in the message file until a compaction takes them.
        if (owner->mbx)
            owner->mbx->dead = 1;
    }
    // The result lists of open windows hold it too; so may a result table
    // kept in the list of loaded tables.
    std::vector<WindowRef> shown;
    for (WindowRef w = GetWindowList(); w; w = GetNextWindow(w)) {
        WinFolRfc *fol = WinFolGet(w);
        if (!fol || !fol->toc)
            continue;
        if (IssRsl(fol->toc))
            WinFolLstDel_virtual(fol->toc, smr);
        if (fol->toc == owner || FleMbxIssVtl(fol->toc->mbx))
            shown.push_back(w);
    }
    for (PavLstEmt *e = global_toc && global_toc->list ? global_toc->list->head : nullptr; e; e = e->next)
        if (IssRsl(static_cast<Toc *>(e->data)))
            WinFolLstDel_virtual(static_cast<Toc *>(e->data), smr);
    // Owner, Entire, JustRcvd and Unread, then the summary itself.
    FleTocSmrDelAll(smr);
    // The lists keep pointers to the rows at their top and bottom, and a
    // window may be drawn before its next idle: each is rebuilt now.
    for (WindowRef w : shown)
        WinFolLstClc(w);
}
