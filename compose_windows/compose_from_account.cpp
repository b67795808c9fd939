/*
 * Rewrites a compose window's From field from an account and brings the Reply-To header into line
 * with it. The active field's kind is noted and the field deactivated before any text changes; the
 * last step lays the window out and activates that kind again. A missing document, account,
 * address or From field ends the work before anything is touched.
 */
#include "compose_windows/compose_from_account.h"

#include <string>

#include "compose_windows/compose_fields.h"
#include "compose_windows/compose_focus.h"
#include "compose_windows/compose_header_commands.h"
#include "compose_windows/compose_window.h"
#include "shell/menu_commands.h"
#include "store/document_completion.h"
#include "store/store_reports.h"

namespace {

// The contents kind is the title kind plus one: 14 + 1 for Reply-To.
constexpr SInt16 kRplCts = 15;

std::string accountText(const Aco *account, int which)
{
    const char *t = account->txt[which];
    return t ? std::string(t) : std::string();
}

// Reply-To after the account: filled (added first when missing) when the
// account sends one, removed when it does not.
void syncReplyTo(WindowRef window, WinWrtRfc *rfc, Aco *account)
{
    WegEmt *replyTo = FleWegFndBid(rfc->doc, kRplCts);
    if (!FleAcoFlgTst(account, kAcoFlgRpl)) {
        if (replyTo)
            WinWrtTolHedDel(window, replyTo);
        return;
    }
    SInt16 err = 0;
    if (replyTo) {
        const std::string text = accountText(account, kAcoTxtRpl);
        err = WinWrtTolTxtRpl(replyTo, text.data(), SInt32(text.size()));
    } else {
        // The new field has no instance yet: its stored text is what the
        // next layout shows.
        WegEmt *added = nullptr;
        // Offset 35 + 4 = 39 selects entry 4 of the title kinds, which is 14.
        err = WinWrtTolHedAdd(window, MnuCmdQut(kWrtHedAddTo + 4), &added);
        if (!err)
            err = FleWegNewInsRpl(rfc->doc, account);
    }
    if (err)
        DlgInfNew(kDlgInfKndCau, err, nullptr);
}

}  // namespace

void WinWrtTolFrm(WindowRef window, Aco *account)
{
    WinWrtRfc *rfc = WinWrtGet(window);
    if (!rfc || !rfc->doc)
        return;
    if (!account)
        account = FleAcoFndAnyFrm();
    WegEmt *from = FleWegFndBid(rfc->doc, kWegFrom);
    if (!account || !from || accountText(account, kAcoTxtAdr).empty())
        return;
    // Must come before the deactivation, since with no active field the answer is the body.
    const SInt16 noted = WinWrtTolActKnd(window);
    WinWrtWegActDea(window);
    std::string text = accountText(account, kAcoTxtAdr);
    if (const std::string full = accountText(account, kAcoTxtFul); !full.empty())
        text += " (" + full + ")";
    if (SInt16 err = WinWrtTolTxtRpl(from, text.data(), SInt32(text.size())))
        DlgInfNew(kDlgInfKndCau, err, nullptr);
    FleWegOptAcoSet(from, FleAcoIdn(account));
    WinWrtWegCol(from);
    syncReplyTo(window, rfc, account);
    // If the noted field was a Reply-To just removed, the body becomes active instead.
    WinWrtTolActRst(window, noted);
}
