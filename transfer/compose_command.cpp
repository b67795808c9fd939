/*
 * Turns a compose request into a filled document, a draft summary and a compose window. CmdCmpNew
 * copies the quote, has CmdCmpGen fill the document, then makes the summary and hands both to the
 * window hook. CmdCmpGen first builds what is special to the kind, from a template or the stored
 * message, then runs the common steps: account and further fields, References without repeats, the
 * pending mark on the source, the mailbox's default recipients and a last sort. The first non-zero
 * code ends the build, and CmdCmpNew then frees document and summary.
 */
#include "transfer/compose_command.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/word_lists.h"
#include "shell/cursor_region.h"
#include "shell/job_stand_ins.h"
#include "store/accounts.h"
#include "store/document_completion.h"
#include "store/draft_files.h"
#include "store/header_lists.h"
#include "store/message_documents.h"
#include "store/message_files.h"
#include "store/preferences.h"
#include "store/spool_folder.h"
#include "store/store_reports.h"
#include "store/templates.h"
#include "store/toc_lookups.h"
#include "transfer/compose_window_hooks.h"
#include "transfer/forward_attachments.h"
#include "transfer/send_again.h"

namespace {

constexpr SInt16 kWegRefCts = 19;  // References contents
constexpr SInt16 kHrpTo = 0, kHrpCc = 1;
constexpr UInt8 kRfmRpl = 1, kRfmFwd = 2;

Toc *draftToc()
{
    Mbx *mbx = FleMbxFndBid(kMbxIdnDraft, nullptr, nullptr);
    return mbx ? FleTocFndBid(mbx) : nullptr;
}

// The mailbox's own template of the option bit, else the standard template.
const FSSpec *CmdCmpTepOwn(const Mbx *mailbox, unsigned bit, SInt16 tepKind, FSSpec *standard)
{
    if (const FSSpec *own = CmdCmpGen_alias(mailbox, bit))
        return own;
    // The answer points either at the static record of CmdCmpGen_alias or at the caller's
    // `standard`, so `standard` must live as long as the answer is used.
    return FleTepSpc(tepKind, standard) ? standard : nullptr;
}

void CmdCmpShwCsrAlt(SInt16 cursor) { CsrSetAlt(cursor); }

// Takes the arguments of CmdCmpNew but has no result, the form in which CmdCmpIns hands it to the
// shell; the window is dropped.
void CmdCmpAdpNew(TocSmr *source, SInt16 kind, const char *address, const char *quote, const FSSpec *tpl, Mbx *mailbox)
{
    CmdCmpNew(source, kind, address, quote, tpl, mailbox);
}

}  // namespace

// The answer is one static record that the next resolved alias overwrites, so it must be used or
// copied before another call. Bit 1 reads tep[0] and bit 4 tep[3]; the range test comes first
// because it guards that index.
const FSSpec *CmdCmpGen_alias(const Mbx *mailbox, unsigned bit)
{
    static FSSpec resolved;
    if (!mailbox || bit < 1 || bit > 4 || !FleMbxFlgTst(mailbox, bit) || !mailbox->tep[bit - 1])
        return nullptr;
    if (FleTepAliRso(&resolved, reinterpret_cast<AliasHandle>(mailbox->tep[bit - 1])) != noErr)
        return nullptr;
    return &resolved;
}

Aco *CmdCmpGen_get_from_aco(const TocSmr *source)
{
    if (!source || (global_prf && BitTst(global_prf->bits_a, kPrfA_AcoNotMsg)))
        return nullptr;
    Handle header = nullptr;
    if (FleMsgGetMsg(&header, nullptr, source) != 0)
        return nullptr;
    PavLst *list = PavLstNew(0);
    Aco *found = nullptr;
    if (list && FleMsgRcpBld(list, nullptr, header, source) == 0) {
        // Cc is searched only when the To line gave no account.
        for (UInt16 hrp : {kHrpTo, kHrpCc}) {
            if (const MsgRcp *r = FleMsgRcpFndBid(list, hrp)) {
                // The line whole: a record's length stops at 16 bits, maybe
                // inside an address.
                SInt32 start = 0, n = 0;
                FleMsgRcpSpn(r, *header, SInt32(GetHandleSize(header)), &start, &n);
                found = FleAcoFndFrmStr(*header + start, n);
            }
            if (found)
                break;
        }
    }
    if (list)
        FleMsgRcpFre(list);
    // Released only after the search, since the spans looked up are offsets into this text.
    DisposeHandle(header);
    return found;
}

SInt16 CmdCmpGen_uniq_references(WegEmt *references)
{
    Handle text = references ? references->text : nullptr;
    if (!text)
        return 0;
    PavLst *ids = PavLstNew(0);
    if (!ids)
        return kErrMemory;
    TxtLstGetWid(ids, text, '<', '>');
    std::string out;
    for (PavLstEmt *a = ids->head; a; a = a->next) {
        // Compares each id with those after it and drops the later equals, so first occurrences
        // keep their order: a, b, a becomes a, CR, b. `next` is read before the deletion because
        // `b` is gone afterwards.
        for (PavLstEmt *b = a->next; b;) {
            PavLstEmt *next = b->next;
            if (std::strcmp(static_cast<const char *>(a->data), static_cast<const char *>(b->data)) == 0) {
                std::free(b->data);
                PavLstDel(ids, b, PavLstFreEmt);
            }
            b = next;
        }
        if (!out.empty())
            out += '\r';
        out += static_cast<const char *>(a->data);
    }
    for (PavLstEmt *a = ids->head; a; a = a->next)
        std::free(a->data);
    PavLstFre(ids, PavLstFreEmt, 0);
    // The new text is allocated before the old one is disposed of, so a failure here leaves the
    // References contents as they were. An empty list gives an empty text.
    Handle renewed = nullptr;
    if (PtrToHand(out.data(), &renewed, long(out.size())) != noErr)
        return kErrMemory;
    DisposeHandle(references->text);
    references->text = renewed;
    return 0;
}

SInt16 CmdCmpGen_add_one_field(Weg *doc, const char *text, SInt16 contentsKind)
{
    WegEmt *contents = FleWegFndBid(doc, contentsKind);
    if (!contents) {
        // A missing field needs its title and its contents, and the title's kind is one below: Cc
        // contents are 3, their title 2. The sort moves the appended pair into place before the
        // contents are looked up.
        if (FleWegNewTtl(doc, SInt16(contentsKind - 1), 0) || FleWegNewCts(doc, contentsKind, 0))
            return kErrMemory;
        PavLstSrt(doc, FleWegSrt);
        contents = FleWegFndBid(doc, contentsKind);
    }
    const size_t add = std::strlen(text);
    if (!contents->text)
        return PtrToHand(text, &contents->text, long(add)) == noErr ? 0 : kErrMemory;
    // An existing text is extended, not replaced: "a@b" and "c@d" give "a@b, c@d".
    if (PtrAndHand(", ", contents->text, 2) != noErr || PtrAndHand(text, contents->text, long(add)) != noErr)
        return kErrMemory;
    return 0;
}

SInt16 CmdCmpGen_add_to_cc_bcc(Weg *doc, const Mbx *mailbox)
{
    const char *texts[3] = {mailbox->to, mailbox->cc, mailbox->bcc};
    // Index 0, 1, 2 selects the option bits from kMbxFlgTo on and the contents kinds 1, 3, 5, so
    // Bcc (2) goes to kind 5. A bit set without a text is skipped.
    for (unsigned i = 0; i < 3; i++) {
        if (!FleMbxFlgTst(mailbox, kMbxFlgTo + i) || !texts[i])
            continue;
        if (SInt16 err = CmdCmpGen_add_one_field(doc, texts[i], SInt16(1 + 2 * i)))
            return err;
    }
    return 0;
}

SInt16 CmdCmpGen(Weg *doc, TocSmr *source, SInt16 kind, const char *address, Handle quote, const FSSpec *tpl,
                 Mbx *mailbox)
{
    UInt32 pending = 0;
    UInt8 marking = 0;
    Aco *account = nullptr;
    FSSpec standard;
    SInt16 err = 0;
    // FleWegCnvTep takes the quote over even when it fails, so each call is followed by clearing
    // `quote`; otherwise the DisposeHandle after the switch would free it twice.
    switch (kind) {
    case kCmpNew:
        err = FleWegCnvTep(doc, nullptr, quote, CmdCmpTepOwn(mailbox, 1, kTepNml, &standard), 1);
        quote = nullptr;
        if (!err)
            err = FleWegNewNml(doc, address);
        break;
    case kCmpRpl:
    case kCmpRpa:
        pending = kSmrRplPnd;
        marking = kRfmRpl;
        err = FleWegCnvTep(doc, source, quote,
                           kind == kCmpRpl ? CmdCmpTepOwn(mailbox, 2, kTepRpl, &standard)
                                           : CmdCmpTepOwn(mailbox, 3, kTepRpa, &standard),
                           1);
        quote = nullptr;
        if (!err) {
            FleWegNewRpl(doc);
            account = CmdCmpGen_get_from_aco(source);
        }
        break;
    case kCmpFwd:
        pending = kSmrFwdPnd;
        marking = kRfmFwd;
        err = FleWegCnvTep(doc, source, quote, CmdCmpTepOwn(mailbox, 4, kTepFwd, &standard), 1);
        quote = nullptr;
        if (!err)
            account = CmdCmpGen_get_from_aco(source);
        // The text alone would lose what the message carries.
        if (!err)
            err = CmdCmpFwdAta(doc, source);
        break;
    case kCmpSag:
        // A source owned by the Draft mailbox is a document file of its own, not a stored message,
        // and is rebuilt by a different call.
        if (source && source->owner && source->owner->mbx && source->owner->mbx->id == kMbxIdnDraft) {
            err = FleWegNewSagDrf(doc, source);
        } else {
            err = FleWegNewSagNml(doc, source);
            // A message of parts goes again as its text and its files.
            if (!err)
                err = CmdCmpSagPrt(doc, source);
            if (WegEmt *body = err ? nullptr : FleWegFndBid(doc, kWegBody)) {
                FleWegOptClmSet(body, 72);
                FleWegOptSizSet(body, 0);
            }
        }
        break;
    case kCmpTep:
        if (!tpl) {
            err = kErrNoDraft;
            break;
        }
        err = FleWegCnvTep(doc, source, quote, tpl, 0);
        quote = nullptr;
        if (!err && source) {
            // A user template says through flags on its body whether it answers or forwards; only
            // then is the source marked, and only a forward brings the attachments along.
            const WegEmt *body = FleWegFndBid(doc, kWegBody);
            if (body && FleWegOptFlgBitTst(body, kWegFlgRpl)) {
                pending = kSmrRplPnd;
                marking = kRfmRpl;
            } else if (body && FleWegOptFlgBitTst(body, kWegFlgFwd)) {
                pending = kSmrFwdPnd;
                marking = kRfmFwd;
                err = CmdCmpFwdAta(doc, source);
            }
        }
        break;
    default: break;
    }
    // Still set only for kinds that never passed the quote on, such as send again or a missing
    // user template.
    DisposeHandle(quote);
    if (err)
        return err;

    // A mailbox with its own account option overrides the account found in the source: NULL is
    // passed with kWegAddFrmAll. A mailbox without it passes the found account with kWegAddFrmNew.
    // With no mailbox, just the user template kind uses kWegAddFrmNew.
    const bool ownAccount = mailbox && FleMbxFlgTst(mailbox, kMbxFlgAco);
    const SInt16 mode =
        mailbox ? (ownAccount ? kWegAddFrmAll : kWegAddFrmNew) : (kind != kCmpTep ? kWegAddFrmAll : kWegAddFrmNew);
    if ((err = FleWegAddMsc(doc, mailbox, ownAccount ? nullptr : account, mode, 0)) != 0)
        return err;
    if (WegEmt *references = FleWegFndBid(doc, kWegRefCts))
        if ((err = CmdCmpGen_uniq_references(references)) != 0)
            return err;
    WegEmt *body = FleWegFndBid(doc, kWegBody);
    // The body keeps the source's id with the mark, so that the pending state can later be settled
    // from the document, as CmdDrfTooNmlTmpGenRmv does through FleWegOptRfmApl. The flag sits in
    // the source's summary, hence its table is marked changed.
    if (source && marking) {
        if (body)
            FleWegOptRfmSet(body, marking, source->smr_id);
        source->flags |= pending;
        if (source->owner)
            source->owner->dirty = 1;
    }
    if (mailbox) {
        if (body)
            FleWegOptMbxSet(body, mailbox->id);
        if ((err = CmdCmpGen_add_to_cc_bcc(doc, mailbox)) != 0)
            return err;
    }
    PavLstSrt(doc, FleWegSrt);
    return 0;
}

WindowRef CmdCmpNew(TocSmr *source, SInt16 kind, const char *address, const char *quote, const FSSpec *tpl,
                    Mbx *mailbox)
{
    CmdCmpShwCsrAlt(4);
    Toc *drafts = draftToc();
    Weg *doc = PavLstNew(0);
    TocSmr *smr = nullptr;
    Handle quoted = nullptr;
    SInt16 err = doc ? 0 : kErrMemory;
    if (!err && quote && PtrToHand(quote, &quoted, long(std::strlen(quote))) != noErr)
        err = kErrMemory;
    // CmdCmpGen frees the quote on failure too, so it is disposed of here only when that call is
    // not made.
    if (!err)
        err = CmdCmpGen(doc, source, kind, address, quoted, tpl, mailbox);  // takes the quote over
    else
        DisposeHandle(quoted);
    if (!err && !(smr = FleTocSmrNewWeg(drafts)))
        err = kErrMemory;
    if (!err)
        err = FleWegSmrGen(doc, smr);
    // The cursor is put back before the error dialog can appear.
    CmdCmpShwCsrAlt(0);
    if (err) {
        FleTocSmrFre(smr);
        FleWegFreAll(doc);
        // kErrUnreported ends the command without a dialog.
        if (err != kErrUnreported)
            DlgInfNew(kDlgInfKndCau, err, nullptr);
        return nullptr;
    }
    // Opening answers nothing, so the window is found again by its summary; NULL comes back when
    // the hooks are not filled.
    WinWrtHokOpn(kWrtModDrf, smr, doc, 1, nullptr);
    return WinWrtHokFnd(kWrtModDrf, smr, nullptr);
}

void CmdCmpIns() { CmdCmpSet(CmdCmpAdpNew); }
