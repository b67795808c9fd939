/*
 * Carries out a choice from the signature menu on the compose window's footer field. An item that
 * finds a signature has the field created if need be and its text replaced; an item that finds
 * none empties the field or deletes it, depending on whether it holds attachments. The active
 * field is deactivated before the change and activation is restored afterwards from a noted
 * number.
 */
#include "compose_windows/compose_signature.h"

#include "compose_windows/compose_fields.h"
#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_header_commands.h"
#include "compose_windows/compose_scrolling.h"
#include "compose_windows/compose_window.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/text_engine/text_engine.h"
#include "store/signatures.h"
#include "store/store_reports.h"
#include "views/text_view.h"

namespace {

WEReference fieldView(const WegEmt *e) { return e ? static_cast<WEReference>(e->view) : nullptr; }

// The signature field, made and laid out when the document has none.
WegEmt *ensureFooter(WindowRef window, WinWrtRfc *rfc)
{
    if (WegEmt *footer = FleWegFndBid(rfc->doc, kWegFooter))
        return footer;
    if (SInt16 err = FleWegNewCts(rfc->doc, kWegFooter, 0)) {
        DlgInfNew(kDlgInfKndCau, err, nullptr);
        return nullptr;
    }
    // The new field is sorted into its place before the fields are laid out, then looked up by its
    // id, since its creation answers only an error code.
    PavLstSrt(rfc->doc, FleWegSrt);
    if (WinWrtTolWegInt(window))
        return nullptr;
    return FleWegFndBid(rfc->doc, kWegFooter);
}

// The signature's text in place of the field's, the attachments kept after
// a carriage return.
void putSignature(WegEmt *footer, const Sig *sig)
{
    WEReference we = fieldView(footer);
    if (!we)
        return;
    // The read-only mark is lifted for the edit and put back at the end only if it was set.
    const bool readOnly = WEFeatureFlag(weFReadOnly, weBitTest, we) > 0;
    WEFeatureFlag(weFReadOnly, weBitClear, we);
    WEFeatureFlag(weFInhibitRedraw, weBitSet, we);
    WeeDelEcpObj(we, 1);
    WESetSelection(0, 0, we);
    if (sig->text && GetHandleSize(sig->text) > 0) {
        // The handle is locked because WEInsert gets a bare pointer into it and may move memory.
        // Inserting at offset 0 puts the text ahead of the attachments that were kept.
        HLock(sig->text);
        // At worst (memFullErr) the text is left as it was.
        (void)WEInsert(*sig->text, GetHandleSize(sig->text), nullptr, nullptr, we);
        HUnlock(sig->text);
    }
    WinWrtWegCol(footer);
    WESetSelection(0, 0, we);
    WEFeatureFlag(weFInhibitRedraw, weBitClear, we);
    if (readOnly)
        WEFeatureFlag(weFReadOnly, weBitSet, we);
}

// No signature: the field's text goes, and the field too unless it holds
// attachments.
void removeSignature(WindowRef window, WinWrtRfc *rfc)
{
    WegEmt *footer = FleWegFndBid(rfc->doc, kWegFooter);
    if (!footer)
        return;
    // Typing moves to the end of the body before the footer goes: with 120 characters there, the
    // caret lands at 120.
    if (rfc->actFld == footer) {
        WegEmt *body = FleWegFndBid(rfc->doc, kWegBody);
        if (WEReference we = fieldView(body)) {
            const SInt32 end = WEGetTextLength(we);
            WESetSelection(end, end, we);
            WinWrtWegActAct(window, body);
        }
    }
    if (FleWegHasObj(footer)) {
        if (WEReference we = fieldView(footer)) {
            const bool readOnly = WEFeatureFlag(weFReadOnly, weBitTest, we) > 0;
            WEFeatureFlag(weFReadOnly, weBitClear, we);
            WeeDelEcpObj(we, 0);
            if (readOnly)
                WEFeatureFlag(weFReadOnly, weBitSet, we);
        }
        return;
    }
    // If the body had no view, the footer may still be the active field; the pointers to it are
    // cleared so that none outlives the deletion.
    if (rfc->actFld == footer)
        rfc->actFld = nullptr;
    if (rfc->drgFld == footer)
        rfc->drgFld = nullptr;
    FleWegDel(rfc->doc, footer, 0);
}

}  // namespace

void WinWrtTolSig(WindowRef window, SInt16 item)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->doc || item <= 0)
        return;
    // Menu items count from 1 and signatures from 0, so item 1 asks for signature 0.
    const Sig *sig = FleSigFndBct(item - 1);
    // Noted before the deactivation, and as a number rather than a field pointer, so it stays
    // usable if the footer is deleted.
    const SInt16 noted = WinWrtTolActKnd(window);
    WinWrtWegActDea(window);
    if (sig) {
        WegEmt *footer = ensureFooter(window, rfc);
        if (!footer)
            return;
        putSignature(footer, sig);
    } else {
        removeSignature(window, rfc);
    }
    WinWrtTolActRst(window, noted);
}
