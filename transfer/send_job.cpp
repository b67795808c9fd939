#include "transfer/send_job.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/file_streams.h"
#include "platform/resources/resources.h"
#include "platform/system/system.h"
#include "platform/threads/threads.h"
#include "shell/dialog_stand_ins.h"
#include "shell/window_globals.h"
#include "shell/window_hooks.h"
#include "store/accounts.h"
#include "store/document_completion.h"
#include "store/draft_files.h"
#include "store/draft_text.h"
#include "store/incorporation.h"
#include "store/message_files.h"
#include "store/message_parser.h"
#include "store/preferences.h"
#include "store/reply_names.h"
#include "store/reply_subjects.h"
#include "store/store_reports.h"
#include "store/toc_lookups.h"
#include "shell/job_stand_ins.h"
#include "transfer/body_text.h"
#include "transfer/compose_window_hooks.h"
#include "transfer/drafts_to_normal.h"
#include "transfer/generated_headers.h"
#include "transfer/jobs.h"
#include "transfer/outgoing_headers.h"
#include "transfer/send_hook.h"
#include "transfer/send_state.h"
#include "transfer/smtp.h"
#include "transfer/smtp_message.h"
#include "transfer/body_attachments.h"


namespace {

constexpr SInt16 kPgsTxtSnd = 40;     // "Sending mail..."
constexpr SInt16 kPgsTxtSndMsg = 41;  // one message
constexpr SInt16 kPgsTxtSndEnd = 51;
constexpr SInt16 kPgsTxtHngUp = 53;

OtpAsySsnSnd *SndJobGet(WindowRef window) { return static_cast<OtpAsySsnSnd *>(WinPgsJob(window)); }

// The row of the summary is drawn again (least form until the folder
// window redraws single rows: the folder window of its mailbox is drawn
// again whole) and the menus are recomputed.
void SmrRdwRow(const TocSmr *smr)
{
    const Mbx *mbx = smr && smr->owner ? smr->owner->mbx : FleMbxFndBid(kMbxIdnDraft, nullptr, nullptr);
    if (WindowRef w = WinFolHokFnd(mbx)) {
        Rect r;
        GetWindowPortBounds(w, &r);
        (void)InvalWindowRect(w, &r);  // fails only for a null window or rectangle
    }
    WinBasMnuAdj();
}

// The X-Mailer value: the long version text of 'vers' 2, empty without it.
void SndMailerVal(char *mailer, size_t size)
{
    mailer[0] = 0;
    Handle h = GetResource(FOUR_CHAR_CODE("vers"), 2);
    if (!h)
        return;
    const auto *p = reinterpret_cast<const UInt8 *>(*h);
    const size_t total = size_t(GetHandleSize(h));
    if (total > 6 && size_t(7 + p[6]) < total) {
        const UInt8 *lng = p + 7 + p[6];
        const size_t n = std::min<size_t>({size_t(lng[0]), size - 1, total - size_t(lng + 1 - p)});
        std::memcpy(mailer, lng + 1, n);
        mailer[n] = 0;
    }
}

// The name of a new temporary file for a sent copy ("Snt 1.tmp", "Snt
// 2.tmp", ...), so that two send runs at once never write, parse or delete
// each other's copy.
void SndTmpNamNew(Str255 name)
{
    static std::atomic<UInt32> serial{0};
    const UInt32 n = ++serial;
    const std::string text = "Snt " + std::to_string(n) + ".tmp";
    name[0] = UInt8(text.size());
    std::memcpy(name + 1, text.data(), text.size());
}

Toc *MbxTocOfIdn(UInt16 id)
{
    Mbx *mbx = id ? FleMbxFndBid(id, nullptr, nullptr) : nullptr;
    return mbx ? FleTocFndBid(mbx) : nullptr;
}

// Whether the text is one Message-ID as the program writes them: "<", a
// local part, "@", a domain, ">", nothing else (a draft's text is never
// trusted further).
bool ThrCmdSndMidIss(const std::string &id)
{
    if (id.size() < 5 || id.size() >= kTxtMidMax || id.front() != '<' || id.back() != '>')
        return false;
    const size_t at = id.find('@');
    if (at == std::string::npos || at < 2 || at + 2 >= id.size() || id.find('@', at + 1) != std::string::npos)
        return false;
    for (size_t i = 1; i + 1 < id.size(); i++) {
        const UInt8 c = UInt8(id[i]);
        if (c <= ' ' || c >= 0x7F || c == '<' || c == '>')
            return false;
    }
    return true;
}

}  // namespace

WindowRef CmdSnd(PavLst *summaries, SInt16 mode)
{
    if (!FleAcoFndSmt()) {
        DlgAcoOpn();
        DlgInfNew(kDlgInfKndCau, kErrSmtpNoAccount, nullptr);
        PavLstFre(summaries, PavLstFreEmt, 0);
        return nullptr;
    }
    SmtEncHokIns();
    // A draft another run already has (a second click on Send) is left to
    // that run: sent twice, or freed by that run's filing under this one,
    // otherwise.  The others are this job's from here: their windows take
    // no more edits, which the send would lose, even before the job's
    // thread first runs.
    std::vector<TocSmr *> marked;
    for (PavLstEmt *l = summaries ? summaries->head : nullptr; l; l = l->next)
        if (auto *smr = static_cast<TocSmr *>(l->data); smr && FleTocSmrPgsInnSnd(smr)) {
            l->data = nullptr;
        } else if (smr) {
            smr->flags |= kSmrSndWait;
            marked.push_back(smr);
        }
    if (marked.empty()) {
        PavLstFre(summaries, PavLstFreEmt, 0);
        return nullptr;
    }
    OtpAsySsnSnd job{};
    job.fromReceive = mode == 1 ? 1 : 0;
    job.summaries = summaries;
    WindowRef window = ThrJobNew(kPgsModSnd, 0, 0, &job, sizeof(job), ThrCmdSnd);
    if (!window) {
        for (TocSmr *smr : marked)
            smr->flags &= ~UInt32(kSmrSndWait);
        PavLstFre(summaries, PavLstFreEmt, 0);
    } else {
        WinPgsShtSet(window, 0);
    }
    return window;
}

namespace {

bool SndIssQue(const TocSmr *smr)
{
    return smr && (smr->flags & kSmrQueued) && !(smr->flags & (kSmrSndWait | kSmrSndNow));
}

}  // namespace

UInt32 CmdSndQueCnt()
{
    Toc *drafts = MbxTocOfIdn(kMbxIdnDraft);
    UInt32 count = 0;
    for (PavQdrEmt *e = drafts && drafts->tree ? drafts->tree->head : nullptr; e; e = e->next)
        count += SndIssQue(static_cast<const TocSmr *>(e->data)) ? 1 : 0;
    return count;
}

WindowRef CmdSndSelSav(PavLst *summaries)
{
    for (PavLstEmt *l = summaries ? summaries->head : nullptr; l; l = l->next)
        if (const auto *smr = static_cast<const TocSmr *>(l->data); smr && WinWrtHokSavBsm(smr, 1) != 0) {
            // Its older file would go, and the job then close the window and the edits with it.
            PavLstFre(summaries, PavLstFreEmt, 0);
            return nullptr;
        }
    return CmdSnd(summaries, 0);
}

void CmdSndIns()
{
    CmdSndSelSet(CmdSndSelSav);
    CmdDrfTooNmlSet(CmdDrfTooNml);
}

WindowRef CmdSndQue(SInt16 mode)
{
    Toc *drafts = MbxTocOfIdn(kMbxIdnDraft);
    if (!drafts)
        return nullptr;
    // A queue that cannot be listed whole is not sent in part without a
    // word: the drafts left out would stay queued with nothing said.
    PavLst *list = PavLstNew(0);
    if (!list) {
        DlgInfNew(kDlgInfKndCau, kErrMemory, nullptr);
        return nullptr;
    }
    for (PavQdrEmt *e = drafts->tree ? drafts->tree->head : nullptr; e; e = e->next) {
        auto *smr = static_cast<TocSmr *>(e->data);
        if (SndIssQue(smr) && PavLstCat(list, smr, 0) != 0) {
            PavLstFre(list, PavLstFreEmt, 0);
            DlgInfNew(kDlgInfKndCau, kErrMemory, nullptr);
            return nullptr;
        }
    }
    if (!list->head) {
        PavLstFre(list, PavLstFreEmt, 0);
        return nullptr;
    }
    return CmdSnd(list, mode);
}

void *ThrCmdSnd(void *arg)
{
    auto window = static_cast<WindowRef>(arg);
    (void)YieldToAnyThread();  // a yield always answers noErr
    PavLst *list = SndJobGet(window)->summaries;
    if (list) {
        UInt32 count = 0;
        for (PavLstEmt *l = list->head; l; l = l->next)
            if (auto *smr = static_cast<TocSmr *>(l->data)) {
                smr->flags |= kSmrSndWait;
                count++;
            }
        WinPgsTxtSetIdx(window, kPgsTxtSnd, nullptr);
        WinPgsCntSetTot(window, count);
        WinPgsCntSetCrt(window, 0);
        for (PavLstEmt *l = list->head; l; l = l->next) {
            auto *smr = static_cast<TocSmr *>(l->data);
            if (!smr)
                continue;
            WinPgsCntAddCur(window, 1);
            WinPgsBarSetCrt(window, 0);
            Boolean filed = 0;
            const SInt16 err = ThrCmdSndEnt(window, smr, &filed);
            if (filed)
                l->data = nullptr;  // its summary left the Draft mailbox and is freed
            if (WinPgsCanGet(window))
                DlgInfNew(kDlgInfKndCau, kErrCancelled, nullptr);
            else if (err)
                DlgInfNew(kDlgInfKndCau, err, nullptr);
            if (err)
                break;
        }
        for (PavLstEmt *l = list->head; l; l = l->next)
            if (auto *smr = static_cast<TocSmr *>(l->data); smr && (smr->flags & kSmrSndWait)) {
                smr->flags &= kSndMskWait;
                SmrRdwRow(smr);
            }
        PavLstFre(list, PavLstFreEmt, 0);
        SndJobGet(window)->summaries = nullptr;
    }
    ThrCmdSndFin(window);
    return nullptr;
}

SInt16 ThrCmdSndEnt(WindowRef window, TocSmr *smr, Boolean *filed)
{
    *filed = 0;
    Weg *doc = PavLstNew(0);
    if (!doc)
        return kErrMemory;
    SInt16 err = FleWegFioRed(doc, smr->secs, smr->dSecs);
    if (err) {
        FleWegFreAll(doc);
        return err;
    }
    smr->flags = (smr->flags & kSndMskWait) | kSmrSndNow;
    SmrRdwRow(smr);
    err = ThrCmdSndSnd(window, smr, doc);
    smr->flags &= kSndMskNow;
    if (!err)
        smr->flags = (smr->flags | kSmrSent) & kSndMskQueued & ~UInt32(kSmrUnsure);
    else if (err == kErrSmtpNoAnswer)
        ThrCmdSndEnt_unsure(smr, doc);
    else if (err == kErrBadAddress)
        ThrCmdSndEnt_unqueue(smr);
    SmrRdwRow(smr);
    if (!err)
        *filed = ThrCmdSndEnt_success(smr, doc);
    FleWegFreAll(doc);
    return err;
}

SInt16 ThrCmdSndSnd(WindowRef window, TocSmr *smr, Weg *doc)
{
    WinPgsTxtSetIdx(window, kPgsTxtSndMsg, nullptr);
    SndMsg *msg = ThrSndMsg(window);
    UInt32 bytes = 0, charset = kSndChrLtn;
    Boolean eightBit = 0;
    FleWegAna(doc, &bytes, &eightBit, &charset);
    charset = UInt32(ThrBodTxtCst(doc, SInt16(charset), eightBit));
    // ISO-2022-JP goes as 7bit, UTF-8 always quoted-printable.
    if (charset != kSndChrLtn)
        eightBit = charset == kSndChrUtf;
    // A line longer than SMTP carries goes quoted-printable, in the same
    // charset, so that it arrives whole.
    if (!eightBit && ThrBodTxtIssLng(doc, SInt16(charset)))
        eightBit = true;
    *msg = SndMsg{};
    msg->attachmentBytes = bytes;
    msg->eightBit = eightBit;
    msg->charset = SInt16(charset);
    msg->multipart = ThrCmdSndHasAta(FleWegFndBid(doc, kWegBody), FleWegFndBid(doc, kWegFooter));
    char mailer[256];
    SndMailerVal(mailer, sizeof(mailer));
    const GenMsg gen{msg->multipart, eightBit, SInt16(charset), mailer};
    // A message that may have arrived once goes again under the id it had.
    std::string kept;
    if (const WegEmt *id = FleWegFndBid(doc, kGenMessageId + 1); id && id->text)
        kept.assign(*id->text, size_t(GetHandleSize(id->text)));
    ThrCmdSndHedDel(doc);
    if (SInt16 err = ThrCmdSndHed(doc, &gen, msg->boundary))
        return err;
    if (WegEmt *id = FleWegFndBid(doc, kGenMessageId + 1); id && id->text && ThrCmdSndMidIss(kept)) {
        SetHandleSize(id->text, Size(kept.size()));
        if (MemError() != noErr)
            return kErrMemory;
        std::memcpy(*id->text, kept.data(), kept.size());
    }
    Weg *copy = nullptr;
    if (SInt16 err = FleWegGenSchAll(&copy, doc))
        return err;
    PavLst *list = PavLstNew(0);
    SInt16 err = list ? ThrCmdSndBlk(copy, false) : kErrMemory;
    if (!err)
        err = FleWegAdrGet(list, copy);
    // Names a reply left as it took them go in their senders' own words.
    if (!err)
        err = FleRplAdrWrd(doc, copy);
    if (!err)
        err = ThrCmdSndWrd(copy, SInt16(charset));
    // A reply's Subject left as the reply made it goes out in the words the
    // sender wrote it in, where the store's text lost some of its letters.
    std::string words;
    if (WegEmt *subject = FleWegFndBid(copy, kWegSubject); !err && subject && FleRplSbjWrd(doc, &words)) {
        if (!subject->text)
            subject->text = NewHandle(0);
        if (subject->text)
            SetHandleSize(subject->text, Size(words.size()));
        if (!subject->text || MemError() != noErr)
            err = kErrMemory;
        else
            std::memcpy(*subject->text, words.data(), words.size());
    }
    if (!err)
        err = ThrCmdSndBlk(copy, true);
    if (!err)
        err = ThrCmdSndCrl(copy);
    std::vector<const AdsEnt *> recipients;
    for (PavLstEmt *l = list ? list->head : nullptr; l; l = l->next)
        recipients.push_back(static_cast<const AdsEnt *>(l->data));
    if (!err)
        err = ThrCmdSndSmt(window, recipients.data(), UInt32(recipients.size()), copy, smr ? smr->bd : 0);
    if (list)
        PavLstFre(list, PavLstFreEmt, 0);
    FleWegFreAll(copy);
    return err;
}

void ThrCmdSndEnt_unqueue(TocSmr *smr)
{
    // An entry that reads as no address waits for the user's mend: left
    // queued, it would stop every later run at the same place and keep the
    // drafts queued behind it from ever going out.
    smr->flags &= kSndMskQueued;
    if (smr->owner)
        smr->owner->dirty = 1;
}

void ThrCmdSndEnt_unsure(TocSmr *smr, Weg *doc)
{
    // Sent again by itself, the message could reach its readers twice: it
    // leaves the queue, marked in the list, and only the user sends it again.
    smr->flags = (smr->flags & kSndMskQueued) | kSmrUnsure;
    if (smr->owner)
        smr->owner->dirty = 1;
    // The draft keeps the Message-ID it went with, so that a copy sent again
    // is known for the same message.  Its window (Send Now) keeps the user's
    // own document: that one is saved over the draft before a send.
    if (WinWrtHokFnd(kWrtModDrf, smr, nullptr))
        return;
    if (SInt16 err = WinWrtHokMnuFleSavSav(doc, smr, kWrtModDrf, nullptr))
        DlgInfNew(kDlgInfKndCau, err, nullptr);
}

Boolean ThrCmdSndEnt_success(TocSmr *smr, Weg *doc)
{
    Boolean filed = 0;
    if (SInt16 err = WinWrtHokMnuFleSavSav(doc, smr, kWrtModDrf, nullptr))
        DlgInfNew(kDlgInfKndCau, err, nullptr);
    SmrRdwRow(smr);
    if (WindowRef w = WinWrtHokFnd(kWrtModDrf, smr, nullptr)) {
        WinDitSet(w, 0);
        WinWrtHokCls(w);
    }
    FleWegOptRfmApl(doc, 1);
    UInt16 mbxId = 0;
    if (const WegEmt *body = FleWegFndBid(doc, kWegBody))
        FleWegOptMbxGet(body, &mbxId);
    if (mbxId || (global_prf && BitTst(global_prf->bits_b, kPrfB_SntMbx)))
        if (SInt16 err = ThrCmdSndDrfTooNml(smr, doc, mbxId, &filed))
            DlgInfNew(kDlgInfKndCau, err, nullptr);
    WinBasMnuAdj();
    return filed;
}

SInt16 ThrCmdSndDrfTooNml(TocSmr *smr, const Weg *doc, UInt16 mbxId, Boolean *filed)
{
    *filed = 0;
    Toc *forced = nullptr, *fallback = nullptr;
    if (Mbx *from = mbxId ? FleMbxFndBid(mbxId, nullptr, nullptr) : nullptr;
        from && FleMbxFlgTst(from, kMbxFlgSntCpy)) {
        fallback = MbxTocOfIdn(UInt16(from->set.snt_mbx & 0xFFFF));
        if (FleMbxFlgTst(from, kMbxFlgSntNoFil))
            forced = fallback;
    }
    if (!fallback && global_prf && BitTst(global_prf->bits_b, kPrfB_SntMbx)) {
        fallback = MbxTocOfIdn(global_prf->snt_mbx);
        // A kept mailbox that is gone, or none ever chosen: the Inbox, as the
        // preferences show it, rather than no copy at all.
        if (!fallback)
            fallback = MbxTocOfIdn(kMbxIdnInbox);
    }
    if (!fallback)
        return 0;
    PavQdrEmt *element = FleTocSmrFndDrfBsc(smr);
    Str255 name;
    SndTmpNamNew(name);
    PavFio *fio = FleMsgFioNew(name);
    if (!fio) {
        DlgInfSetPrmStr(name);
        return PavFioOpnCod(kErrOpenWrite);
    }
    SInt16 err = CmdDrfTooNmlTmpGenDoc(fio, doc, 0);
    if (SInt16 end = FleMsgIncTmpEnd(fio, 0); end && !err)
        err = end;
    Str255 kept;
    std::memcpy(kept, name, size_t(name[0]) + 1);
    if (!err)
        err = CmdDrfTooNmlPar(name, nullptr, kMsgParSnt, forced, fallback, kept);
    if (err) {
        // The draft stays and holds the message: no copy of it is kept.
        // Temporary files whose names are never used again; the error
        // answered is the one that matters.
        (void)FleMsgIncTmpDel(name);
        if (kept[0] != name[0] || std::memcmp(kept + 1, name + 1, kept[0]) != 0)
            (void)FleMsgIncTmpDel(kept);
        return err;
    }
    if (element) {
        (void)CmdDrfTooNmlTmpGenRmv(element, smr, doc);  // the row goes all the same; a file left only takes room
        *filed = 1;
    }
    return 0;
}

void ThrCmdSndFin(WindowRef window)
{
    WinPgsTxtSetIdx(window, kPgsTxtSndEnd, nullptr);
    if (SndJobGet(window)->fromReceive && !WinPgsCanGet(window) && global_prf &&
        !BitTst(global_prf->bits_a, kPrfA_NoDial) && BitTst(global_prf->bits_b, kPrfB_HangUp)) {
        // There is no dial-up link on this platform to close: the text is
        // shown so that the user sees the step was taken.
        WinPgsTxtSetIdx(window, kPgsTxtHngUp, nullptr);
        WinPgsIdl(window);
    }
    (void)ThrJobEnd(window, ThrJobEndOrd::closeThenSave);  // the saver shows its own failure
}
