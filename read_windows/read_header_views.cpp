/*
 * Switches the header block in a read window's pane and shows or hides the toolbar. Two flags in
 * the record say which block is in, and each change of them is copied to the preferences when
 * these are loaded. A change of view takes the old block out, puts the new one in, saves the
 * styles of the resulting text, lays the window out and restores the scroll value. Blocks are
 * deleted by the lengths kept in the record, so these must match what was inserted.
 */
#include "read_windows/read_header_views.h"

#include "platform/quickdraw/quickdraw.h"
#include "read_windows/header_block.h"
#include "read_windows/message_pane.h"
#include "read_windows/read_scrolling.h"
#include "read_windows/read_window.h"
#include "shell/scroll_values.h"
#include "store/preferences.h"
#include "store/store_reports.h"
#include "views/text_view.h"

namespace {

// The length of a view's block as it stands in the pane.
SInt32 BlockLength(const WinRedRfc *record, SInt16 view)
{
    // The full block leaves out the store's own lines: its length is what
    // went into the pane.
    if (view == kRedViwFul)
        return record->smr ? SInt32(record->bdy_ofs) : 0;
    return record->fmt_len;
}

UInt8 &Flag(WinRedRfc *record, SInt16 view) { return view == kRedViwFul ? record->hed_ful : record->hed_fmt; }

void Remember(SInt16 view, UInt8 on)
{
    if (!global_prf)
        return;
    (view == kRedViwFul ? global_prf->red_full_header : global_prf->red_fmt_header) = on;
}

// Puts the styles of the load back over the whole text: the find marks go.
void Unmark(WinRedRfc *record)
{
    WEReference we = record->we;
    SInt32 start = 0, end = 0;
    WEGetSelection(&start, &end, we);
    WEFeatureFlag(weFInhibitRedraw, weBitSet, we);
    // Read-only is lifted for the style change and set again afterwards whatever it was before, so
    // the pane leaves here read-only. Redrawing stays off until the selection is back.
    WEFeatureFlag(weFReadOnly, weBitClear, we);
    WeeStyPut(record->sty, we);
    WESetSelection(start, end, we);
    WEFeatureFlag(weFReadOnly, weBitSet, we);
    WEFeatureFlag(weFInhibitRedraw, weBitClear, we);
    (void)WECalText(we);  // fails only for a null instance
}

[[nodiscard]] SInt16 Insert(WindowRef window, WinRedRfc *record, SInt16 view)
{
    UInt32 height = 0;
    if (view == kRedViwFul)
        return WinRedWeeFhdIns(window, record->hed, record->we, record->smr, record->sep_len, &height);
    SInt16 length = 0;
    const SInt16 err = WinRedWeeHedIns(window, record->hed, record->we, record->rcp, &length, &height, 1);
    // BlockLength later gives this count to the deletion, so each insertion must renew it; the
    // full block relies on bdy_ofs instead.
    record->fmt_len = length;
    return err;
}

}  // namespace

void WinRedMnuViwHed(WindowRef window, SInt16 view)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record || !record->we || !record->hed || (view != kRedViwFmt && view != kRedViwFul))
        return;
    SetPortWindowPort(window);
    // Only marks need taking away: putting the saved runs back over an
    // unmarked text squeezes the body's lines in the engine as it stands.
    if (record->hit_cnt > 0)
        Unmark(record);
    const SInt16 other = view == kRedViwFmt ? kRedViwFul : kRedViwFmt;
    SInt32 removed = 0;
    if (Flag(record, view)) {
        Flag(record, view) = 0;
        Remember(view, 0);
        removed = BlockLength(record, view);
    } else {
        if (Flag(record, other)) {
            WinRedWeeHedDel(window, nullptr, BlockLength(record, other));
            Flag(record, other) = 0;
            Remember(other, 0);
        }
        Flag(record, view) = 1;
        Remember(view, 1);
    }
    ControlRef bar = record->rfc.lst.vScroll;
    const SInt32 kept = bar ? CtlLngGetVal(bar) : 0;
    if (Flag(record, view)) {
        if (SInt16 err = Insert(window, record, view))
            DlgInfNew(kDlgInfKndCau, err, nullptr);
    } else {
        WinRedWeeHedDel(window, nullptr, removed);
    }
    // Unmark puts these saved runs back over the whole text, so they must be taken again once a
    // block has come or gone.
    WeeStyGet(&record->sty, record->we);
    record->mrk_due = 1;
    WinRedRsz(window);
    // The text keeps its scroll value, not its place.
    if (bar && kept) {
        const SInt32 now = CtlLngGetVal(bar);
        // Raising the maximum by kept makes room for the old value. The pane then moves by the
        // difference: with kept at 120 and the bar now at 0, the value becomes 120 and the step is
        // -120, negative being towards the end of the text.
        CtlLngSetMax(bar, CtlLngGetMax(bar) + kept);
        CtlLngSetVal(bar, kept);
        WinRedCtlPrcScl_post(window, now - CtlLngGetVal(bar));
    }
}

void WinRedMnuViwHedCyc(WindowRef window)
{
    const WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return;
    // Asking for the full view covers two steps of the cycle: it replaces a formatted block, and
    // toggles off a full one.
    WinRedMnuViwHed(window, record->hed_fmt || record->hed_ful ? kRedViwFul : kRedViwFmt);
}

void WinRedMnuViwHedDel(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return;
    const SInt32 length = record->hed_ful ? BlockLength(record, kRedViwFul)
                          : record->hed_fmt ? BlockLength(record, kRedViwFmt)
                                            : 0;
    if (SInt16(length) != 0)
        WinRedWeeHedDel(window, nullptr, length);
}

void WinRedMnuViwTol(WindowRef window)
{
    WinRedRfc *record = WinRedRfcGet(window);
    if (!record)
        return;
    SetPortWindowPort(window);
    record->tbr_shw = !record->tbr_shw;
    if (global_prf)
        global_prf->red_tbr_hidden = record->tbr_shw ? 0 : 1;
    // With a toolbar 40 high, hiding it gives -40, so a port 500 high becomes 460, and the pane is
    // offset by the same amount before the new layout.
    const SInt32 delta = record->tbr_shw ? SInt32(record->rfc.toolbarHeight) : -SInt32(record->rfc.toolbarHeight);
    Rect port{};
    GetWindowPortBounds(window, &port);
    SizeWindow(window, SInt16(port.right - port.left), SInt16(port.bottom - port.top + delta), false);
    WinRedWeeOfs(window, delta);
    WinRedRsz(window);
}
