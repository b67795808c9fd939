#include "compose_windows/compose_header_commands.h"

#include "compose_windows/compose_fields.h"
#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_from_account.h"
#include "compose_windows/compose_scrolling.h"
#include "compose_windows/compose_window.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/text_engine/text_engine.h"
#include "shell/menu_commands.h"
#include "shell/window_base.h"
#include "store/accounts.h"
#include "store/store_reports.h"

namespace {

// Title kinds of the commands 35 to 44: To, Cc, Bcc, Subject, Reply-To,
// In-Reply-To, References, Sender, X-Priority, X-Face.
constexpr SInt16 kHedKnd[] = {0, 2, 4, 6, 14, 16, 18, 10, 44, 56};

WegEmt *elementOf(const PavLstEmt *l) { return static_cast<WegEmt *>(l->data); }

// The account a From command names, when it is one of the accounts; a
// reference that names none (a menu older than the accounts) counts as none.
Aco *accountOfReference(std::uintptr_t reference)
{
    if (!reference || !global_aco || !global_aco->accounts)
        return nullptr;
    for (PavLstEmt *l = global_aco->accounts->head; l; l = l->next)
        if (reinterpret_cast<std::uintptr_t>(l->data) == reference)
            return static_cast<Aco *>(l->data);
    return nullptr;
}

}  // namespace

SInt16 WinWrtTolHedKnd(WindowRef window, UInt32 command)
{
    if (command < MnuCmdQut(kWrtHedAddTo) || command > MnuCmdQut(kWrtHedAddUsr))
        return -1;
    const UInt32 n = command - MnuCmdQut(kWrtHedAddTo);
    return n < sizeof kHedKnd / sizeof kHedKnd[0] ? kHedKnd[n] : WinWrtWegGetUsrMax(window);
}

SInt16 WinWrtTolActKnd(WindowRef window)
{
    const WinWrtRfc *rfc = WinWrtGet(window);
    return rfc && rfc->actFld ? rfc->actFld->kind : kWegBody;
}

SInt16 WinWrtTolWegInt(WindowRef window)
{
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPortWindowPort(window);
    const SInt16 err = WinWrtWegInt(window, -WinWrtSclVal(window));
    SetPort(saved);
    if (err)
        DlgInfNew(kDlgInfKndCau, err, nullptr);
    return err;
}

void WinWrtTolRlo(WindowRef window, WegEmt *activate)
{
    if (!WinWrtGet(window) || WinWrtTolWegInt(window))
        return;
    if (activate)
        WinWrtWegClkClk(window, activate);
    WinDitSet(window, true);
    WinWrtRsz(window);
}

void WinWrtTolActRst(WindowRef window, SInt16 kind)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->doc)
        return;
    WegEmt *e = nullptr;
    // A title is found among the titles only (a user title shares no kind).
    for (PavLstEmt *l = rfc->doc->head; l && !e; l = l->next)
        if (elementOf(l)->kind == kind)
            e = elementOf(l);
    if (!e)
        e = FleWegFndBid(rfc->doc, kWegBody);
    WinWrtTolRlo(window, e);
}

SInt16 WinWrtTolHedAdd(WindowRef window, UInt32 command, WegEmt **added)
{
    if (added)
        *added = nullptr;
    WinWrtRfc *rfc = WinWrtGet(window);
    const SInt16 kind = WinWrtTolHedKnd(window, command);
    if (!rfc || !rfc->doc || kind < 0)
        return 0;
    // The menu offers only missing headers; a second title over one contents
    // would leave the document with a header it cannot write, so a header
    // that is there is only made the field to activate.
    if (kind < kWegUsrFst && FleWegFndBid(rfc->doc, kind)) {
        if (added)
            *added = FleWegFndBid(rfc->doc, SInt16(kind + 1));
        return 0;
    }
    return WinWrtWegAdd(window, kind, kind < kWegUsrFst ? 1 : 0, 0, added);
}

SInt16 WinWrtTolHedDel(WindowRef window, WegEmt *field)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->doc || !field)
        return 0;
    const SInt16 kind = SInt16(field->kind + (field->isTitle ? 1 : 0));
    if (kind > kWegBody - 1)
        return 0;
    WegEmt *contents = FleWegFndBid(rfc->doc, kind);
    WegEmt *title = nullptr;
    for (PavLstEmt *l = rfc->doc->head; l; l = l->next)
        if (elementOf(l)->isTitle && elementOf(l)->kind == kind - 1)
            title = elementOf(l);
    const bool activeGoes = rfc->actFld && (rfc->actFld == contents || rfc->actFld == title);
    if (activeGoes) {
        WinWrtWegOfsTal(window, -WinWrtWegGetHgt(contents ? contents : title));
        // The field goes with its header: no name of it is checked or kept.
        if (rfc->actFld->view)
            WEDeactivate(static_cast<WEReference>(rfc->actFld->view));
        if (rfc->hdrNamSav) {
            DisposeHandle(rfc->hdrNamSav);
            rfc->hdrNamSav = nullptr;
        }
        rfc->actFld = nullptr;
    } else {
        WinWrtWegActDea(window);
    }
    if (rfc->drgFld == contents || rfc->drgFld == title)
        rfc->drgFld = nullptr;
    if (contents)
        FleWegDel(rfc->doc, contents, 0);
    if (title)
        FleWegDel(rfc->doc, title, 0);
    if (WegEmt *body = FleWegFndBid(rfc->doc, kWegBody)) {
        if (rfc->actFld && rfc->actFld != body)
            rfc->actFld = nullptr;
        if (body->view)
            WinWrtWegActAct(window, body);
    }
    return 0;
}

void WinWrtTolHed(WindowRef window, UInt32 command, std::uintptr_t reference)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !command)
        return;
    if (command == MnuCmdQut(kWrtHedFrm)) {
        WinWrtTolFrm(window, accountOfReference(reference));
        return;
    }
    WegEmt *added = nullptr;
    SInt16 err = 0;
    if (command == MnuCmdQut(kWrtHedDel)) {
        // Nothing to delete (no active field, the body, the signature field)
        // leaves the window as it was.
        const WegEmt *field = rfc->actFld;
        if (!field || field->kind + (field->isTitle ? 1 : 0) > kWegBody - 1)
            return;
        err = WinWrtTolHedDel(window, rfc->actFld);
    } else if (WinWrtTolHedKnd(window, command) >= 0)
        err = WinWrtTolHedAdd(window, command, &added);
    else
        return;
    if (err) {
        DlgInfNew(kDlgInfKndCau, err, nullptr);
        return;
    }
    WinWrtTolRlo(window, added);
    // A header of the user's own starts with a placeholder name: selected
    // whole, so that the name typed takes its place.
    if (added && added->isTitle && !added->readOnly && rfc->actFld == added)
        if (WEReference we = static_cast<WEReference>(added->view)) {
            GrafPtr saved = nullptr;
            GetPort(&saved);
            SetPortWindowPort(window);
            WESetSelection(0, WEGetTextLength(we), we);
            SetPort(saved);
        }
}

SInt16 WinWrtTolTxtRpl(WegEmt *field, const void *text, SInt32 length)
{
    if (!field)
        return 0;
    if (WEReference we = static_cast<WEReference>(field->view)) {
        const bool readOnly = WEFeatureFlag(weFReadOnly, weBitTest, we) > 0;
        const bool inhibit = WEFeatureFlag(weFInhibitRedraw, weBitTest, we) > 0;
        WEFeatureFlag(weFReadOnly, weBitClear, we);
        WEFeatureFlag(weFInhibitRedraw, weBitSet, we);
        WESetSelection(0, WEGetTextLength(we), we);
        OSErr err = WEDelete(we);
        if (!err && length > 0)
            err = WEInsert(text, length, nullptr, nullptr, we);
        WESetSelection(0, 0, we);
        if (readOnly)
            WEFeatureFlag(weFReadOnly, weBitSet, we);
        if (!inhibit)
            WEFeatureFlag(weFInhibitRedraw, weBitClear, we);
        return err ? kErrMemory : 0;
    }
    Handle h = NewHandle(0);
    if (!h || (length > 0 && PtrAndHand(text, h, length) != noErr)) {
        if (h)
            DisposeHandle(h);
        return kErrMemory;
    }
    if (field->text)
        DisposeHandle(field->text);
    field->text = h;
    return 0;
}
