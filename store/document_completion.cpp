// Completing documents: From, Reply-To, footer, and the recipients.
#include "store/document_completion.h"

#include <cstring>
#include <initializer_list>

#include "foundation/addresses.h"
#include "foundation/error_codes.h"
#include "foundation/memory_utils.h"
#include "store/nickname_words.h"
#include "store/signatures.h"
#include "store/store_reports.h"
#include "store/template_parameters.h"

namespace {

constexpr SInt16 kWegFrmTtl = 8, kWegRplTtl = 14, kWegRplCts = 15;
constexpr SInt16 kWegAdrKinds[] = {1, 3, 5};  // To, Cc, Bcc contents

// Adds an element of the kind when missing; *added tells whether it was.
SInt16 FleWegAddOneKnd(Weg *doc, SInt16 kind, bool title, bool *added)
{
    if (FleWegFndBid(doc, kind))
        return 0;
    *added = true;
    return title ? FleWegNewTtl(doc, kind, 1) : FleWegNewCts(doc, kind, 0);
}

SInt16 FleWegTxtRplCat(WegEmt *e, const char *a, const char *b, const char *c, const char *d)
{
    Handle h = NewHandle(0);
    if (!h)
        return kErrMemory;
    for (const char *part : {a, b, c, d})
        if (part && *part && PtrAndHand(part, h, long(std::strlen(part))) != noErr) {
            DisposeHandle(h);
            return kErrMemory;
        }
    if (e->text)
        DisposeHandle(e->text);
    e->text = h;
    return 0;
}

// Recipients are the same when their bare addresses are, ASCII case
// ignored: "Bob <bob@example.org>" in Cc and bob@example.org from a nickname
// are one mailbox, which must get the message once.  Entries with a bare
// address come first; those without one compare by their texts.
bool FleWegAdsHasAdr(const AdsEnt *e) { return e && e->address && *e->address; }

int FleWegAdsCmpAdr(void *a, void *b)
{
    const AdsEnt *x = static_cast<const AdsEnt *>(a), *y = static_cast<const AdsEnt *>(b);
    const bool hx = FleWegAdsHasAdr(x), hy = FleWegAdsHasAdr(y);
    if (hx != hy)
        return hx ? -1 : 1;
    if (!hx) {
        const SInt32 r = AdsCmpTwo(x, y);
        return r < 0 ? -1 : r > 0;
    }
    for (const char *p = x->address, *q = y->address;; p++, q++) {
        UInt8 c = UInt8(*p), d = UInt8(*q);
        if (c >= 'A' && c <= 'Z')
            c = UInt8(c + 32);
        if (d >= 'A' && d <= 'Z')
            d = UInt8(d + 32);
        if (c != d || !c)
            return c < d ? -1 : c > d;
    }
}

// Parses one address field of the send copy into the list (nicknames
// expanded, a line end parting two addresses) and rewrites it as the
// addresses that were added.  With `recipients`, an entry typed there that
// reads as no mailbox stops the send: kErrBadAddress, the entry named.
SInt16 FleWegAdrOneFld(PavLst *list, WegEmt *e, bool recipients)
{
    Handle text = FleWegGetSchTxt(e);
    if (!text || GetHandleSize(text) == 0)
        return 0;
    PavLstEmt *before = list->tail;
    if (AdsParLns(list, *text, SInt32(GetHandleSize(text)), 1) != noErr)
        return kErrMemory;
    PavLst added{};
    added.head = before ? before->next : list->head;
    added.tail = added.head ? list->tail : nullptr;
    for (const PavLstEmt *l = recipients ? added.head : nullptr; l; l = l->next) {
        const auto *ads = static_cast<const AdsEnt *>(l->data);
        if (!AdsIssMbx(ads) && !FleNicAdsIss(ads)) {
            DlgInfSetPrmTxt(ads && ads->text ? ads->text : "");
            return kErrBadAddress;
        }
    }
    Handle h = NewHandle(0);
    if (!h)
        return kErrMemory;
    if (FleWegAdrFmt(h, &added)) {
        DisposeHandle(h);
        return kErrMemory;
    }
    FleWegSetSchTxt(e, h);
    // A nickname's name kept as encoded words goes out as the name.
    return FleNicWrdFld(e, &added);
}

}  // namespace

SInt16 FleWegNewInsFrm(Weg *doc, Aco *account)
{
    WegEmt *from = FleWegFndBid(doc, kWegFrom);
    if (!from)
        return 0;
    if (!account)
        account = FleAcoFndAnyFrm();
    if (!account || !account->txt[kAcoTxtAdr] || !*account->txt[kAcoTxtAdr])
        return kErrNoAccount;
    const char *full = account->txt[kAcoTxtFul];
    const bool named = full && *full;
    if (FleWegTxtRplCat(from, account->txt[kAcoTxtAdr], named ? " (" : nullptr, full, named ? ")" : nullptr))
        return kErrMemory;
    FleWegOptAcoSet(from, FleAcoIdn(account));
    return 0;
}

SInt16 FleWegNewInsRpl(Weg *doc, Aco *account)
{
    if (!account)
        return kErrNoAccount;
    WegEmt *replyTo = FleWegFndBid(doc, kWegRplCts);
    const char *text = account->txt[kAcoTxtRpl];
    if (!replyTo || !text || !*text)
        return 0;
    return FleWegTxtRplCat(replyTo, text, nullptr, nullptr, nullptr);
}

SInt16 FleWegNewInsFot(Weg *doc)
{
    WegEmt *footer = FleWegFndBid(doc, kWegFooter);
    const Sig *sig = FleSigFndBct(0);
    if (!footer || !sig || !sig->text || GetHandleSize(sig->text) == 0)
        return 0;
    Handle copy = PavMemHdlTooHdl(sig->text);
    if (!copy)
        return kErrMemory;
    if (footer->text)
        DisposeHandle(footer->text);
    footer->text = copy;
    return 0;
}

SInt16 FleWegAddMsc(Weg *doc, const Mbx *mailbox, Aco *account, SInt16 mode, Boolean wantFooter)
{
    if (!doc)
        return kErrMemory;
    if (mailbox && FleMbxFlgTst(mailbox, kMbxFlgAco))
        account = FleAcoFndBid(mailbox->set.aco_id);
    if (!account)
        account = FleAcoFndAnyFrm();
    bool fromAdded = false;
    SInt16 err = FleWegAddOneKnd(doc, kWegFrmTtl, true, &fromAdded);
    if (!err)
        err = FleWegAddOneKnd(doc, kWegFrom, false, &fromAdded);
    if (!err && (mode == kWegAddFrmAll || (mode == kWegAddFrmNew && fromAdded)))
        err = FleWegNewInsFrm(doc, account);
    if (!err && account && FleAcoFlgTst(account, kAcoFlgRpl)) {
        bool titleAdded = false, contentsAdded = false;
        err = FleWegAddOneKnd(doc, kWegRplTtl, true, &titleAdded);
        if (!err)
            err = FleWegAddOneKnd(doc, kWegRplCts, false, &contentsAdded);
        if (!err && titleAdded)
            err = FleWegNewInsRpl(doc, account);
    }
    if (!err && wantFooter && !FleWegFndBid(doc, kWegFooter)) {
        err = FleWegNewCts(doc, kWegFooter, 0);
        if (!err)
            err = FleWegNewInsFot(doc);
    }
    if (!err)
        PavLstSrt(doc, FleWegSrt);
    return err;
}

SInt16 FleWegAdrGet(PavLst *list, Weg *doc)
{
    if (!list || !doc)
        return kErrMemory;
    SInt16 err = 0;
    for (SInt16 kind : kWegAdrKinds)
        if (WegEmt *e = FleWegFndBid(doc, kind); e && !err)
            err = FleWegAdrOneFld(list, e, true);
    if (WegEmt *e = FleWegFndBid(doc, kWegRplCts); e && !err) {
        PavLst *scratch = PavLstNew(0);
        err = scratch ? FleWegAdrOneFld(scratch, e, false) : kErrMemory;
        if (scratch)
            PavLstFre(scratch, PavLstFreEmt, 0);
    }
    if (err)
        return err;
    PavLstUnq(list, FleWegAdsCmpAdr, PavLstFreEmt);
    return list->head ? 0 : kErrNoRecipient;
}
