/*
 * Closes a compose window and removes a draft from its table of contents. WinWrtCls drives the
 * close: it may ask about missing reply headers, then about saving, and either answer can leave
 * the window open. Once both let it pass, it frees the document, detaches the controls and drag
 * handling, and destroys the window last, because the earlier steps still read the window's
 * record. WinWrtTolDelToc works apart from that path, on a table element and not on a window.
 */
#include "compose_windows/compose_closing.h"

#include "compose_windows/compose_controls.h"
#include "compose_windows/compose_drag.h"
#include <cstring>
#include <string>

#include "compose_windows/compose_saving.h"
#include "compose_windows/compose_window.h"
#include "shell/scroll_values.h"
#include "platform/files/file_names.h"
#include "platform/system/script.h"
#include "platform/services/services.h"
#include "shell/event_dispatch.h"
#include "shell/global_records.h"
#include "shell/navigation_dialogs.h"
#include "shell/question_dialogs.h"
#include "shell/toolbox_wrappers.h"
#include "shell/window_hooks.h"
#include "shell/window_positions.h"
#include "shell/window_stand_ins.h"
#include "store/attachment_decoders.h"
#include "store/element_scripts.h"
#include "store/mailboxes.h"
#include "store/store_reports.h"
#include "store/toc_lookups.h"
#include "views/object_windows.h"

namespace {

constexpr UInt16 kWrtMbxDrf = 0xFFFD;
constexpr SInt16 kWrtTxtLst = 131;
constexpr SInt16 kWrtTxtHdr = 28;  // the missing reply headers question
constexpr SInt16 kWrtKndIrt = 16, kWrtKndRef = 18;

// An element of this kind that is not a title counts as missing, the same as no element at all.
bool hasTitleField(const Weg *doc, SInt16 kind)
{
    const WegEmt *e = FleWegFndBid(doc, kind);
    return e && e->isTitle;
}

}  // namespace

Boolean WinWrtCls_Ask_header_check(WindowRef window)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->doc)
        return true;
    // A plain template counts as a reply only when its body field carries kWegFlgRpl; windows in
    // other modes pass unasked.
    const bool reply = rfc->mode == kWrtModTplRpl || rfc->mode == kWrtModTplRpa ||
                       (rfc->mode == kWrtModTpl && rfc->bdyFld && FleWegOptFlgBitTst(rfc->bdyFld, kWegFlgRpl));
    if (!reply)
        return true;
    const bool noIrt = !hasTitleField(rfc->doc, kWrtKndIrt), noRef = !hasTitleField(rfc->doc, kWrtKndRef);
    if (!noIrt && !noRef)
        return true;
    Str255 question;
    StrGetIdx(question, kWrtTxtLst, kWrtTxtHdr);
    // Pascal strings: the first byte is the length, leading space included, so 0x0D covers the 13
    // characters of " In-Reply-To:" and must change with the text.
    static const unsigned char kIrt[] = "\x0D In-Reply-To:";
    static const unsigned char kRef[] = "\x0C References:";
    static const unsigned char kNone[] = {0};
    UInt8 yes = 0;
    DlgAsk(&yes, question, noIrt ? kIrt : kNone, noRef ? kRef : kNone, kNone);
    return yes != 0;
}

void WinWrtCls_fre(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->newDoc)
        return;
    // Needs the document alive, so this has to run before WinWrtCls frees it.
    if (rfc->doc)
        FleWegOptRfmApl(rfc->doc, false);
    if (rfc->mode == kWrtModDrf && rfc->smr) {
        FleTocSmrFre(rfc->smr);
        // The close goes on after this, so the record must not keep a pointer to the freed
        // summary.
        rfc->smr = nullptr;
    }
}

void WinWrtCls_Ask(WindowRef window, UInt8 *proceed)
{
    *proceed = 0;
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return;
    if (rfc->mode == kWrtModDrf && rfc->smr && !FleTocSmrIssEbl(rfc->smr)) {
        // A draft already handed to the send job: nothing to ask or save.
        *proceed = 1;
        WinDitSet(window, false);
        return;
    }
    Str255 name;
    if (rfc->mode == kWrtModDrf)
        WinWrtDrfNamGet(rfc, name);
    else
        std::memcpy(name, rfc->tplSpc.name, size_t(rfc->tplSpc.name[0]) + 1);
    // A document without a name is asked about under a stock string, so the question never shows a
    // blank.
    if (!name[0])
        StrGetIdx(name, 132, 2);
    // A draft is named by its subject as its field keeps it, in that
    // field's script (Japanese in a Roman set-up too).
    std::string utf8;
    if (rfc->mode == kWrtModDrf)
        utf8 = WinWrtDrfNamUtf(rfc);
    else if (!files::ScriptTextToUtf8(std::string(reinterpret_cast<const char *>(name + 1), name[0]),
                                      GetSystemScript(), utf8))
        utf8.clear();
    UInt8 close = 0, save = 0;
    if (global_ges && global_ges->nav)
        NavAskSav(window, name, &close, &save, utf8.empty() ? nullptr : utf8.c_str());
    else
        DlgAskSav(name, &close, &save, utf8.empty() ? nullptr : utf8.c_str());
    if (close && save) {
        // A save that fails (shown already) keeps the window open.
        *proceed = WinWrtMnuFleSav(window) == 0 ? 1 : 0;
        if (!*proceed)
            EvtQutClr();
    } else if (close) {
        *proceed = 1;
        WinWrtCls_fre(window);
    } else {
        // Reached when the user declines to close; like a failed save, it leaves *proceed at 0 and
        // calls EvtQutClr.
        EvtQutClr();
    }
}

void WinWrtCls(WindowRef window)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc)
        return;
    // Set for the whole close; each refusal below has to reset it before returning, as the window
    // lives on.
    WeeWinClsSet(window, 1);
    // Either condition skips both questions and also WinWrtCls_fre.
    if (!(rfc->smr && FleTocSmrPgsInnSnd(rfc->smr)) && !rfc->clsNoAsk) {
        if (WinWrtIssTep(window) && !WinWrtCls_Ask_header_check(window)) {
            WeeWinClsSet(window, 0);
            return;
        }
        if (WinDitIss(window)) {
            UInt8 proceed = 0;
            WinWrtCls_Ask(window, &proceed);
            if (!proceed) {
                WeeWinClsSet(window, 0);
                return;
            }
        } else {
            // An unmodified window asks nothing, but a document never saved still has its marks
            // and summary to give up.
            WinWrtCls_fre(window);
        }
    }
    // Tested before the count drops, so this window is included: with two open it runs, with one
    // it does not.
    if (global_win && global_win->n_cmp > 1)
        WinPosOfs(window);
    HideWindow(window);
    FleWegFreAll(rfc->doc);
    rfc->doc = nullptr;
    if (rfc->hdrNamSav) {
        DisposeHandle(rfc->hdrNamSav);  // a header name kept while it was edited
        rfc->hdrNamSav = nullptr;
    }
    // Both can point into the document just freed.
    rfc->actFld = rfc->bdyFld = nullptr;
    if (global_win && global_win->n_cmp)
        global_win->n_cmp--;
    WeeWinClsSet(window, 0);
    CtlLngDet(rfc->rfc.lst.vScroll);  // the scroll bar's range goes with the window
    // Reads the record's control list, so it must come before WinClsWin.
    WinWrtCtlRls(window);
    // A failure here is shown but does not stop the close.
    if (const SInt16 err = WinWrtDrgRmv(window))
        DlgInfNew(kDlgInfKndCau, err, nullptr);
    WinClsWin(window);
}

void WinWrtTolDelToc(PavQdrEmt *element, UInt8 freeSummary)
{
    if (!element)
        return;
    Mbx *mbx = FleMbxFndBid(kWrtMbxDrf, nullptr, nullptr);
    Toc *toc = FleTocFndBid(mbx);
    (void)FleAtaDel(static_cast<const TocSmr *>(element->data));  // a file left behind only takes room
    if (!toc)
        return;
    // Reads the element's flags, so it must precede the deletion; the test on the count keeps it
    // from going below zero.
    if ((element->flags & kTocEmtSelected) && toc->selected)
        toc->selected--;
    // The routine passed decides what is released: the summary along with the element, or the
    // element alone, which leaves the summary to the caller.
    PavQdrDel(toc->tree, element, freeSummary ? FleTocSmrFreQdrEmt : PavQdrFreEmt);
    if (toc->count)
        toc->count--;
    toc->dirty = 1;
    if (mbx)
        mbx->dead = 1;
    // An open folder window is redrawn whole, since removing one row can shift others.
    if (WindowRef folder = WinFolHokFnd(mbx)) {
        Rect all;
        GetWindowPortBounds(folder, &all);
        (void)InvalWindowRect(folder, &all);  // fails only for a null window or rectangle
    }
}
