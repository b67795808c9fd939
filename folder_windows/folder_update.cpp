/*
 * Brings folder windows into line with their tables, either at once or through marks. WinFolFndUpd
 * sets or clears the marks srtPnd and clcPnd in the window's record, and WinFolUpdCrt::Clc takes
 * up clcPnd shortly before rows are drawn. WinFolUpdAll and ThrWinFol_upate recalculate directly
 * instead. Row work on virtual mailboxes and the Trash runs inside a thread critical section held
 * by a WinFolUpdCrt object. The footer is a separate path: its text is built from the table's
 * counts and put into a static text control.
 */
#include "folder_windows/folder_update.h"

#include "folder_windows/folder_columns.h"
#include "folder_windows/folder_records.h"
#include "folder_windows/folder_row_sync.h"
#include "platform/controls/controls.h"
#include "platform/threads/threads.h"
#include "shell/global_records.h"
#include "shell/window_globals.h"
#include "store/tables_of_contents.h"
#include "store/toc_lookups.h"
#include "views/list_view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The folder window's texts; item 23 the footer's unread part.
constexpr SInt16 kFolStrLst = 129;
constexpr SInt16 kFolStrUnr = 23;

bool IssCrt(const WinFolRfc *fol)
{
    const Mbx *mbx = fol && fol->toc ? fol->toc->mbx : nullptr;
    return mbx && (FleMbxIssVtl(mbx) || mbx->id == kMbxIdnTrash);
}

}  // namespace

// With count 12, unread 3, selected 2, the form "(^0 Unread)" and shown 4, the text is " 4/12  (3
// Unread) <2>". With shown -1 the start is the count alone, padded to five places.
void WinFolFotTxt(char out[64], UInt32 count, UInt32 unread, UInt32 selected, Boolean isVirtual,
                  ConstStr255Param unreadForm, SInt32 shown)
{
    char sel[64] = "";
    std::string unr;
    if (SInt32(selected) > 0)
        std::snprintf(sel, sizeof sel, " <%ld>", long(selected));
    if (unread && !isVirtual && unreadForm) {
        // The form is a Pascal string: byte 0 holds the length and no NUL ends it, so the length
        // is passed explicitly.
        const std::string form(reinterpret_cast<const char *>(unreadForm + 1), unreadForm[0]);
        const size_t at = form.find("^0");
        // Only the first ^0 is replaced; a form without one is shown as it stands, without the
        // number.
        unr = " " + (at == std::string::npos ? form
                                             : form.substr(0, at) + std::to_string(long(SInt32(unread))) +
                                                   form.substr(at + 2));
    }
    // The whole is cut to 63 bytes below (the set-up's part is at most 255).
    char whole[400];
    if (shown < 0)
        std::snprintf(whole, sizeof whole, " %5ld %s%s", long(SInt32(count)), unr.c_str(), sel);
    else
        std::snprintf(whole, sizeof whole, " %ld/%ld %s%s", long(shown), long(SInt32(count)), unr.c_str(), sel);
    const size_t n = std::min<size_t>(std::strlen(whole), 63);
    std::memcpy(out, whole, n);
    out[n] = 0;
}

WinFolUpdCrt::WinFolUpdCrt(WindowRef window)
{
    // open_ stays false when the section is not needed or could not be begun, so the destructor
    // ends only what was begun here.
    if (IssCrt(WinFolGet(window)))
        open_ = ThreadBeginCritical() == noErr;
}

WinFolUpdCrt::~WinFolUpdCrt()
{
    if (open_)
        (void)ThreadEndCritical();  // always answers noErr
}

void WinFolUpdCrt::Clc(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    // Without an open section the mark stays set, so an ordinary mailbox's pending recalculation
    // is not done here.
    if (!open_ || !fol || !fol->clcPnd)
        return;
    // Cleared before the work, so that a mark set during the recalculation is kept for the next
    // round.
    fol->clcPnd = 0;
    WinFolLstClc(window);
}

namespace {

// Puts the footer's text into its control and draws it; only when it differs
// from what the control holds with `changedOnly`.
void WinFolUpdFot_core(WindowRef window, bool changedOnly)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol || !fol->toc || !fol->ctl[kFolCtlFtrTxt])
        return;
    const Toc *toc = fol->toc;
    char text[64];
    Str255 unreadForm;
    WinBasStrGet(unreadForm, kFolStrLst, kFolStrUnr);
    WinFolFotTxt(text, toc->count, toc->unread, toc->selected, FleMbxIssVtl(toc->mbx), unreadForm, fol->extVis);
    const Size n = Size(std::strlen(text));
    if (changedOnly) {
        char shown[64];
        Size got = 0;
        // The lengths are compared first, as an equal beginning alone would let a longer old text
        // pass for the new one. If the control cannot be read, the text is set and drawn.
        if (GetControlData(fol->ctl[kFolCtlFtrTxt], 0, kControlStaticTextTextTag, sizeof shown, shown, &got) ==
                noErr &&
            got == n && std::memcmp(shown, text, size_t(n)) == 0)
            return;
    }
    WinFolPot port(window);
    // A tag this control's kind takes.
    (void)SetControlData(fol->ctl[kFolCtlFtrTxt], 0, kControlStaticTextTextTag, n, text);
    // Setting the text does not draw the control, so it is drawn explicitly.
    Draw1Control(fol->ctl[kFolCtlFtrTxt]);
}

}  // namespace

void WinFolUpdFot(WindowRef window) { WinFolUpdFot_core(window, false); }

void WinFolUpdFotChg(WindowRef window) { WinFolUpdFot_core(window, true); }

void WinFolUpdLst(WindowRef window)
{
    if (!WinFolGet(window))
        return;
    // Declared before the port object, so it is destroyed after it and the section covers the
    // whole update.
    WinFolUpdCrt critical(window);
    WinFolPot port(window);
    critical.Clc(window);
    LstUpdAll(window);
}

void WinFolUpdAll(Boolean virtualOnly, Boolean resort)
{
    for (WindowRef w = GetWindowList(); w; w = GetNextWindow(w)) {
        WinFolRfc *fol = WinFolGet(w);
        if (!fol || !fol->toc)
            continue;
        if (virtualOnly && !FleMbxIssVtl(fol->toc->mbx))
            continue;
        // Set ahead of WinFolLstClc, so the mark already stands when the rows are recalculated.
        if (resort)
            fol->srtPnd = 1;
        {
            WinFolPot port(w);
            WinFolLstClc(w);
            // The columns' total: the list font or the date format may have
            // changed with the preferences.
            WinFolLstClmClc(w);
        }
        WinFolSltRsz(w);
        WinFolSltUpd(w);
        // Drawn again whole at the next update: rows of the new height leave
        // a strip below the last one that the old rows covered.
        Rect all;
        GetWindowPortBounds(w, &all);
        (void)InvalWindowRect(w, &all);  // a live window: nothing to fail
    }
}

void WinFolAdjAll()
{
    for (WindowRef w = GetWindowList(); w; w = GetNextWindow(w))
        if (WinFolGet(w))
            WinFolSltUpd(w);
}

void WinFolUpdBsm(const TocSmr *smr)
{
    if (!smr || !smr->owner || !smr->owner->mbx)
        return;
    if (WindowRef w = WinFolFnd(smr->owner->mbx))
        WinFolSltUpd(w);
}

void WinFolFndUpd(const Mbx *mbx, Boolean resort, Boolean recalculate, Boolean redraw)
{
    WindowRef w = mbx ? WinFolFnd(mbx) : nullptr;
    WinFolRfc *fol = WinFolGet(w);
    if (!fol)
        return;
    // Both marks are assigned, not added: a call with false withdraws a mark that an earlier call
    // left pending.
    fol->srtPnd = resort ? 1 : 0;
    fol->clcPnd = recalculate ? 1 : 0;
    // When no table is found for the mailbox, the old row count stays.
    if (const Toc *toc = FleTocFndBid(mbx))
        fol->rfc.lst.rowCount = SInt32(toc->count);
    if (redraw)
        WinFolSltUpd(w);
}

void ThrWinFol_upate(const Mbx *mbx)
{
    WindowRef w = mbx ? WinFolFnd(mbx) : nullptr;
    if (!WinFolGet(w))
        return;
    WinFolPot port(w);
    WinFolLstClc(w);
}

void WinFolSmrLnk(Toc *toc)
{
    // Only marks and the row count change here, so linking many summaries in a row does not cost a
    // redraw for each.
    if (toc && toc->mbx)
        WinFolFndUpd(toc->mbx, true, true, false);
}
