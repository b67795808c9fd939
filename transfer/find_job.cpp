#include "transfer/find_job.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <strings.h>
#include <vector>

#include "foundation/error_codes.h"
#include "foundation/mac_roman_text.h"
#include "foundation/user_text.h"
#include "foundation/text_alike.h"
#include "foundation/shift_jis_unicode.h"
#include "foundation/text_utils.h"
#include "shell/progress_window.h"
#include "shell/mailbox_window_records.h"
#include "shell/window_base.h"
#include "shell/tool_window_hooks.h"
#include "shell/window_hooks.h"
#include "shell/window_stand_ins.h"
#include "store/mailboxes.h"
#include "store/message_files.h"
#include "store/message_scripts.h"
#include "store/mime_parts.h"
#include "store/preferences.h"
#include "store/store_reports.h"
#include "store/summary_hashes.h"
#include "store/toc_loading.h"
#include "store/toc_lookups.h"
#include "views/saved_text.h"

namespace {

constexpr UInt32 kThrCmdFndMod = 0x7002000;
constexpr SInt16 kThrCmdFndTxt = 30;

struct FndJob {
    FndDat *request;
};

// Positions the request's message file at the message (plus its header
// when the body is wanted); false when the file cannot be opened or set.
[[nodiscard]] bool ThrCmdFndSmr_open(TocSmr *smr, FndDat *request, bool body)
{
    if (request->fioToc != smr->owner || !request->fio) {
        ThrCmdFndCls(request);
        request->fio = FleMsgFioOpnBid(smr->owner, 0);
        request->fioToc = smr->owner;
        // A file that could not be opened for want of memory would drop the
        // message from the result unseen: the walk is ended instead.
        if (!request->fio && PavFioOpnErr() == memFullErr)
            throw std::bad_alloc();
    }
    if (!request->fio)
        return false;
    (void)PavFioFrh(request->fio);  // a read stream: only the read-ahead goes
    return PavFioSek(request->fio, fsFromStart, SInt32(smr->off + (body ? smr->head : 0))) == noErr;
}

// The script a message keeps its text in, and whether its text is read a
// character of one or two bytes at a time.
bool ThrCmdFndSmrJpn(const TocSmr *smr) { return FleTocSmrIssJpn(smr); }

// A text of the request as the message's script holds it: as typed when the
// message keeps the script it was typed in (or no converted form was made),
// else the converted form; NULL when that script cannot hold it.
const char *ThrCmdFndTxtFor(const FndDat *request, SInt16 typedIn, bool japanese, const char *typed,
                            const std::string *converted, bool held)
{
    if (!request->cnv || (japanese ? smJapanese : smRoman) == typedIn)
        return typed;
    return held ? converted->c_str() : nullptr;
}

// Whether text[0, length) holds the pattern; Japanese text (twoByte) and
// its pattern compared with the characters drawn alike folded to one form.
bool ThrCmdFndHasPat(const char *text, UInt32 length, const char *pattern, UInt8 exact, bool twoByte)
{
    FndLikWrd search;
    FndLikWrdInt(&search, pattern, twoByte, twoByte, exact);
    return search.word.empty() || FndLikWrdHas(&search, std::string_view(text, length));
}

bool ThrCmdFndSmr_fail_limit_header(TocSmr *smr, FndDat *request)
{
    if (!ThrCmdFndSmr_open(smr, request, false))
        return true;
    const size_t length = std::strlen(request->headerName);
    if (length == 0)
        return true;
    bool piece = false;
    for (;;) {
        const SInt32 n = FleMsgRedLin(request->buffer, kFndBlk, request->fio, 1);
        if (n <= 0 && !piece)
            return true;
        if (!piece && size_t(n) >= length && strncasecmp(request->buffer, request->headerName, length) == 0) {
            const bool japanese = ThrCmdFndSmrJpn(smr);
            const char *value = ThrCmdFndTxtFor(request, request->hdrScript, japanese, request->headerValue,
                                                request->cnv ? &request->cnv->headerValue : nullptr,
                                                request->cnv && request->cnv->headerHeld);
            return !value ||
                   !ThrCmdFndHasPat(request->buffer + length, UInt32(n) - UInt32(length), value, request->exact, japanese);
        }
        if (n < 0)
            return true;
        piece = UInt32(n) == kFndBlk - 1;
    }
}

bool ThrCmdFndSmr_fail_one_word(TocSmr *smr, FndDat *request, const char *typed, bool twoByte)
{
    // Japanese text is searched with the characters drawn alike folded to
    // one form, in the word and in each block (text_alike.h).
    FndLikWrd search;
    FndLikWrdInt(&search, typed, twoByte, twoByte, request->exact);
    if (search.word.empty())
        return false;
    if (!ThrCmdFndSmr_open(smr, request, !request->headers))
        return true;
    UInt32 amount = (request->headers ? smr->head : 0) + (request->bodies ? smr->bd : 0);
    while (amount > 0) {
        UInt32 n = amount < kFndBlk ? amount : kFndBlk;
        const OSErr err = PavFioRed(request->fio, &n, request->buffer);
        if (err != noErr && err != eofErr) {
            // A block that cannot be read is passed over.
            (void)PavFioFrh(request->fio);  // a read stream: only the read-ahead goes
            n = amount < kFndBlk ? amount : kFndBlk;
            amount -= n;
            FndLikWrdNew(&search);
            continue;
        }
        if (n == 0)
            break;
        amount -= n;
        if (FndLikWrdBlk(&search, request->buffer, n, amount == 0))
            return false;
    }
    return true;
}

// A word in UTF-8, the characters drawn alike folded to one form, its ASCII
// letters small unless case counts.
std::string ThrCmdFndUtf(const char *word, SInt16 script, bool exact)
{
    std::string utf8 = FndLikUtf(script == smJapanese ? SjsTxtTooUtf(word) : MacTxtTooUtf(word));
    if (!exact)
        for (char &c : utf8)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
    return utf8;
}

// Appends a piece of the body as the window shows it to the UTF-8 text.
SInt16 ThrCmdFndShwPut(const char *bytes, SInt32 length, SInt16 source, void *ref)
{
    auto *out = static_cast<std::string *>(ref);
    const std::string_view piece(bytes, size_t(length));
    switch (source) {
    case kUsrTxtSjs: *out += SjsTxtTooUtf(piece); break;
    case kUsrTxtMac: *out += MacTxtTooUtf(piece); break;
    case kUsrTxtLtn:
        for (char c : piece)
            UtfPutUni(UInt8(c), out);
        break;
    default: out->append(piece); break;
    }
    return 0;
}

// Whether the body is kept as it came in a MIME form the read window
// decodes (parts, a forwarded message, base64, quoted-printable), judged
// from the first block of the message's header in the request's buffer.
bool ThrCmdFndShwNed(TocSmr *smr, FndDat *request)
{
    if (!request->bodies || !global_prf || global_prf->red_mime == 0 || !ThrCmdFndSmr_open(smr, request, false))
        return false;
    UInt32 n = smr->head < kFndBlk ? smr->head : kFndBlk;
    if (PavFioRed(request->fio, &n, request->buffer) != noErr)
        return false;
    const SInt16 type = FleMsgAnaPrtTyp(request->buffer, SInt32(n), 0, nullptr);
    const SInt16 encoding = FleMsgAnaPrtEnc(request->buffer, SInt32(n), 0);
    return (type >= kCtsMltMix && type <= kCtsMltAlt) || type == kCtsMsg822 || encoding == kTrsB64 ||
           encoding == kTrsQup;
}

// The words searched in the header as stored and in the body as the read
// window shows it (in UTF-8).  True when a word is in neither.
bool ThrCmdFndSmr_fail_shown(TocSmr *smr, FndDat *request, bool japanese)
{
    std::string header(smr->head, '\0'), body(smr->bd, '\0');
    UInt32 h = smr->head, b = smr->bd;
    if (!ThrCmdFndSmr_open(smr, request, false) || (h && PavFioRed(request->fio, &h, header.data()) != noErr) ||
        (b && PavFioRed(request->fio, &b, body.data()) != noErr) || h != smr->head || b != smr->bd)
        return true;  // a message that cannot be read is passed over, as a block is
    (void)PavFioFrh(request->fio);  // the next message seeks again
    std::string shown;
    (void)MalShwBdy(smr, header, &body, ThrCmdFndShwPut, &shown);  // the taker never stops the walk
    shown = FndLikUtf(shown);
    if (!request->exact)
        for (char &c : shown)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
    size_t k = 0;
    for (PavLstEmt *e = request->words->head; e; e = e->next, k++) {
        const char *typed = static_cast<const char *>(e->data);
        const bool made = request->cnv && k < request->cnv->words.size();
        const char *word = ThrCmdFndTxtFor(request, request->script, japanese, typed,
                                           made ? &request->cnv->words[k] : nullptr, made && request->cnv->held[k]);
        if (request->headers && word &&
            ThrCmdFndHasPat(header.data(), UInt32(header.size()), word, request->exact, japanese))
            continue;
        const std::string utf8 = made && k < request->cnv->shownWords.size()
                                     ? request->cnv->shownWords[k]
                                     : ThrCmdFndUtf(typed, request->script, request->exact);
        if (utf8.empty() || shown.find(utf8) == std::string::npos)
            return true;
    }
    return false;
}

bool ThrCmdFndSmr_fail_word(TocSmr *smr, FndDat *request)
{
    const bool japanese = ThrCmdFndSmrJpn(smr);
    if (ThrCmdFndShwNed(smr, request))
        return ThrCmdFndSmr_fail_shown(smr, request, japanese);
    size_t k = 0;
    for (PavLstEmt *e = request->words->head; e; e = e->next, k++) {
        const bool made = request->cnv && k < request->cnv->words.size();
        const char *word = ThrCmdFndTxtFor(request, request->script, japanese, static_cast<const char *>(e->data),
                                           made ? &request->cnv->words[k] : nullptr, made && request->cnv->held[k]);
        if (!word || ThrCmdFndSmr_fail_one_word(smr, request, word, japanese))
            return true;
    }
    return false;
}

bool ThrCmdFndIssWrd(const FndDat *request)
{
    return request->words && request->words->head && (request->headers || request->bodies);
}

}  // namespace

Toc *ThrCmdFndSng_tgt()
{
    for (WindowRef w = FrontNonFloatingWindow(); w; w = GetNextWindow(w)) {
        if (WinGetKnd(w) != kWinKndFol)
            continue;
        Mbx *mbx = FleMbxFndBid(WinFolHokGetMbxIdd(w), nullptr, nullptr);
        if (!mbx || FleMbxIssMlt(mbx) || mbx->id == kMbxIdnDraft)
            return nullptr;
        const auto *fol = reinterpret_cast<const WinFolRfc *>(WinRfcGet(w));
        return fol && fol->toc ? fol->toc : FleTocFndBid(mbx);
    }
    return nullptr;
}

namespace {

void ThrCmdFndSng(ThrJobWlk *walk, FndDat *request, Toc *result)
{
    Toc *toc = ThrCmdFndSng_tgt();
    if (!toc)
        return;
    WinPgsBarSetTot(walk->window, SInt32(toc->count));
    WinPgsCntSetTot(walk->window, toc->count);
    if (FleMbxIssVtl(toc->mbx))
        ThrCmdFndSng_do_multi(walk, toc, request, result);
    else
        (void)ThrCmdFndSng_do_walk(walk, toc, 0, request, result);  // nothing follows a stop; memory was reported
}

void *ThrCmdFnd(void *param)
{
    auto window = static_cast<WindowRef>(param);
    FndDat *request = static_cast<FndJob *>(WinPgsJob(window))->request;
    FleTocMemLodRpt(1);  // a mailbox that cannot be loaded is named and not searched
    ThrCmdFndCnvNew(request);
    Toc *result = FleTocNew(kTocBktMbx);
    if (result) {
        ThrJobWlk walk;
        ThrJobWlkInt(&walk, window);
        WinPgsTxtSetIdx(window, kThrCmdFndTxt, nullptr);
        if (request->multiple)
            ThrCmdFndMlt(&walk, request, result);
        else
            ThrCmdFndSng(&walk, request, result);
        (void)YieldToAnyThread();  // a yield always answers noErr
        result->mbx = FleMbxFndBid(kMbxIdnFound, nullptr, nullptr);
        const bool cancelled = WinPgsCanGet(window);
        const bool none = !result->tree || !result->tree->head;
        // The window takes the table; a table without rows opens nothing,
        // and a search that ran to its end says it found nothing.
        if (!WinFolHokOpnAlt(result))
            FleTocSmrFreAll(result, 1);
        if (none && !cancelled)
            DlgInfNew(kDlgInfKndNte, kNteFndNon, nullptr);
    }
    ThrCmdFndCnvFre(request);
    ThrCmdFndCls(request);
    // The find window takes back its request (words freed, ids emptied).
    WinFndHokExeFre();
    (void)ThrJobEnd(window, ThrJobEndOrd::closeOnly);  // closing alone saves nothing: always 0
    return nullptr;
}

}  // namespace

void ThrCmdFndCnvNew(FndDat *request)
{
    ThrCmdFndCnvFre(request);
    auto *cnv = new (std::nothrow) FndCnv;
    if (!cnv)
        return;
    // Converted the way the store's texts are: Shift_JIS and Mac Roman
    // through Unicode, a character the other side lacks making the text one
    // the other script cannot hold.
    const auto convert = [](SInt16 script, const char *text, std::string *out) {
        std::string lost;
        *out = script == smJapanese ? SjsTxtTooMac(text, &lost) : MacTxtTooSjs(text, &lost);
        return lost.empty();
    };
    try {
        for (PavLstEmt *e = request->words ? request->words->head : nullptr; e; e = e->next) {
            std::string word;
            cnv->held.push_back(convert(request->script, static_cast<const char *>(e->data), &word));
            cnv->words.push_back(std::move(word));
            cnv->shownWords.push_back(
                ThrCmdFndUtf(static_cast<const char *>(e->data), request->script, request->exact));
        }
        cnv->headerHeld = convert(request->hdrScript, request->headerValue, &cnv->headerValue);
    } catch (const std::bad_alloc &) {
        delete cnv;
        return;
    }
    request->cnv = cnv;
}

void ThrCmdFndCnvFre(FndDat *request)
{
    delete request->cnv;
    request->cnv = nullptr;
}

void ThrCmdFndCls(FndDat *request)
{
    if (request->fio)
        (void)PavFioCls(request->fio);  // a read stream: nothing to lose
    request->fio = nullptr;
    request->fioToc = nullptr;
}

bool ThrCmdFndSmr(TocSmr *smr, FndDat *request)
{
    if (!smr || FleTocSmrIssNod(smr))
        return false;
    const bool words = ThrCmdFndIssWrd(request);
    if (!request->labelSet && !request->headerSet && !request->upperSet && !request->lowerSet && !words)
        return false;
    if (request->labelSet && ((smr->flags & kSmrLabel) >> 28) != request->label)
        return false;
    const UInt32 when = smr->secs + smr->dSecs;
    if (request->upperSet && when > request->upper)
        return false;
    if (request->lowerSet && when < request->lower)
        return false;
    if (request->headerSet && ThrCmdFndSmr_fail_limit_header(smr, request))
        return false;
    return !(words && ThrCmdFndSmr_fail_word(smr, request));
}

namespace {

[[nodiscard]] bool ThrCmdFndSng_do_walk_core(ThrJobWlk *walk, Toc *toc, UInt16 mbxId, FndDat *request, Toc *result)
{
    // The messages in file order, taken once: asking the tree for the next
    // offset at every step would cost a walk of the whole tree per message.
    // Each is looked up again by its id before it is tested, so one deleted
    // while the job yielded is passed over.
    struct Due {
        UInt32 off, id;
    };
    std::vector<Due> due;
    PavQdr *level = toc ? toc->tree : nullptr;
    for (PavQdrEmt *e = level ? level->head : nullptr; e; PavQdrGetNxtEmt(&level, &e, 1)) {
        const auto *smr = static_cast<const TocSmr *>(e->data);
        if (smr && !FleTocSmrIssNod(smr) &&
            (mbxId == 0 || (smr->owner && smr->owner->mbx && smr->owner->mbx->id == mbxId)))
            due.push_back(Due{smr->off, smr->smr_id});
    }
    std::stable_sort(due.begin(), due.end(), [](const Due &a, const Due &b) { return a.off < b.off; });
    for (const Due &d : due) {
        const TocHsh *node = FleTocEmtHshFndBid(toc, d.id);
        auto *smr = node && node->element ? static_cast<TocSmr *>(node->element->data) : nullptr;
        if (!smr || smr->smr_id != d.id)
            continue;
        if (ThrCmdFndSmr(smr, request)) {
            // A match that cannot be listed ends the search: the result
            // would silently lack it.
            if (FleTocCat(result, smr, 0) != 0)
                throw std::bad_alloc();
            FleTocEmtHshCat(result, result->tree, result->tree->tail);
        }
        if (walk && ThrJobWlkStp(walk))
            return false;
    }
    return true;
}

}  // namespace

bool ThrCmdFndSng_do_walk(ThrJobWlk *walk, Toc *toc, UInt16 mbxId, FndDat *request, Toc *result)
{
    try {
        return ThrCmdFndSng_do_walk_core(walk, toc, mbxId, request, result);
    } catch (const std::bad_alloc &) {
        // The matches listed so far are kept and shown.
        DlgInfNew(kDlgInfKndStp, kErrMemory, nullptr);
        return false;
    }
}

void ThrCmdFndSng_do_multi(ThrJobWlk *walk, Toc *toc, FndDat *request, Toc *result)
{
    // Each mailbox's part of the virtual table in its own file order, the
    // mailboxes depth-first with collapsed levels included.
    PavQdr *level = global_mbx ? global_mbx->perm : nullptr;
    for (PavQdrEmt *e = level ? level->head : nullptr; e; PavQdrGetNxtEmt(&level, &e, 1)) {
        const auto *mbx = static_cast<const Mbx *>(e->data);
        if (!mbx || !ThrCmdFndSng_do_walk(walk, toc, mbx->id, request, result))
            return;
        if (walk && WinPgsCanGet(walk->window))
            return;
    }
}

void ThrCmdFndMlt(ThrJobWlk *walk, FndDat *request, Toc *result)
{
    // The bar counts the messages of every listed mailbox.
    UInt32 total = 0;
    for (PavLstEmt *e = request->mailboxes ? request->mailboxes->head : nullptr; e; e = e->next) {
        const Toc *toc = FleTocFndBid(FleMbxFndBid(UInt16(reinterpret_cast<std::uintptr_t>(e->data)), nullptr, nullptr));
        total += toc ? toc->count : 0;
    }
    if (walk) {
        WinPgsBarSetTot(walk->window, SInt32(total));
        WinPgsCntSetTot(walk->window, total);
    }
    for (PavLstEmt *e = request->mailboxes ? request->mailboxes->head : nullptr; e; e = e->next) {
        const auto id = UInt16(reinterpret_cast<std::uintptr_t>(e->data));
        Toc *toc = FleTocFndBid(FleMbxFndBid(id, nullptr, nullptr));
        if (!toc || !toc->tree)
            continue;
        if (!ThrCmdFndSng_do_walk(walk, toc, 0, request, result))
            return;
        if (walk && WinPgsCanGet(walk->window))
            return;
    }
}

void CmdFnd(FndDat *request)
{
    FndJob job{request};
    ThrJobNew(kThrCmdFndMod, kPgsLayStd, 0, &job, sizeof job, ThrCmdFnd);
}
