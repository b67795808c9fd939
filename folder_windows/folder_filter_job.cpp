#include "folder_windows/folder_filter_job.h"

#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "folder_windows/folder_control_states.h"
#include "folder_windows/folder_records.h"
#include "folder_windows/folder_row_sync.h"
#include "folder_windows/folder_sort.h"
#include "folder_windows/folder_update.h"
#include "foundation/addresses.h"
#include "foundation/error_codes.h"
#include "foundation/file_streams.h"
#include "foundation/strings.h"
#include "foundation/text_alike.h"
#include "foundation/text_utils.h"
#include "platform/quickdraw/geometry.h"
#include "platform/quickdraw/ports.h"
#include "shell/cursor_region.h"
#include "shell/menu_adjust.h"
#include "shell/progress_window.h"
#include "store/composed_documents.h"
#include "store/draft_files.h"
#include "store/mailboxes.h"
#include "store/store_reports.h"
#include "store/message_files.h"
#include "store/summary_hashes.h"
#include "store/tables_of_contents.h"
#include "transfer/jobs.h"

namespace {

constexpr SInt16 kPgsTxtExt = 22;  // status text of the filter
constexpr SInt32 kSelEnd = 0x7FFFFFFF;

WinFolExtJob *Job(WindowRef progress) { return static_cast<WinFolExtJob *>(WinPgsJob(progress)); }

// A row to test, taken before the walk yields for the first time.  The
// summary is found again before its test, so that a row deleted meanwhile
// is passed over: by its id, or, for a draft (which has none), by looking
// for its element in the tree.
struct Due {
    PavQdrEmt *element;
    TocSmr *smr;
    UInt32 id;
};

bool Present(const Toc *toc, Due *due)
{
    if (due->id) {
        const TocHsh *node = FleTocEmtHshFndBid(toc, due->id);
        if (!node || !node->element || node->element->data != due->smr)
            return false;
        due->element = node->element;
        return true;
    }
    PavQdr *level = toc->tree;
    for (PavQdrEmt *e = level ? level->head : nullptr; e; PavQdrGetNxtEmt(&level, &e, 1))
        if (e == due->element)
            return e->data == due->smr;
    return false;
}

// The rows still to be tested, in list order, collapsed threads included:
// neither hidden already nor standing for a sub-mailbox.
std::vector<Due> Rows(const WinFolRfc *fol)
{
    std::vector<Due> rows;
    auto *level = static_cast<PavQdr *>(fol->rfc.lst.container);
    for (PavQdrEmt *e = level ? level->head : nullptr; e; PavQdrGetNxtEmt(&level, &e, 1)) {
        auto *smr = static_cast<TocSmr *>(e->data);
        if (!smr || (e->flags & kPavEmtHidden) || FleTocSmrIssNod(smr))
            continue;
        rows.push_back(Due{e, smr, smr->smr_id});
    }
    return rows;
}

UInt16 MbxIdOf(const TocSmr *smr) { return smr->owner && smr->owner->mbx ? smr->owner->mbx->id : 0; }

// Rows tested between two steps of the walk when only summaries are read:
// a step looks for pending events and may hand over to the main thread,
// which costs far more than testing a subject or a sender.
constexpr UInt32 kRowsPerStep = 256;

// Tests the rows in turn, stepping the walk (progress, yield, cancel) after
// each row that reads a message body and after each kRowsPerStep rows
// otherwise; false when cancelled.
bool Test(ThrJobWlk *walk, WinFolRfc *fol, std::vector<Due> &rows, WinFolExtWrd *words, WindowRef folder)
{
    const UInt32 every = words->body.word.empty() ? kRowsPerStep : 1;
    UInt32 since = 0;
    for (size_t i = 0; i < rows.size(); i++) {
        Due &due = rows[i];
        if (fol->toc && Present(fol->toc, &due))
            WinFolExtAnd_core(words, folder, due.smr, due.element);
        if (++since < every && i + 1 < rows.size())
            continue;
        // The step counts one row itself.
        WinPgsBarAddCrt(walk->window, SInt32(since - 1));
        WinPgsCntAddCur(walk->window, since - 1);
        since = 0;
        if (ThrJobWlkStp(walk))
            return false;
    }
    return true;
}

// Memory ran out in the middle of a walk: the rows it may have hidden (all
// of them visible before it) are shown again, so that the list never shows
// a filter's result cut short as if it were whole.
void Unhide(const WinFolRfc *fol, std::vector<Due> &rows)
{
    for (Due &due : rows)
        if (fol->toc && Present(fol->toc, &due))
            due.element->flags &= ~kPavEmtHidden;
}

Boolean WinFolExtAnd_nml(WindowRef progress, WinFolExtWrd *words)
{
    WindowRef folder = Job(progress)->folder;
    WinFolRfc *fol = WinFolGet(folder);
    std::vector<Due> rows = Rows(fol);
    ThrJobWlk walk;
    ThrJobWlkInt(&walk, progress);
    try {
        return Test(&walk, fol, rows, words, folder);
    } catch (const std::bad_alloc &) {
        Unhide(fol, rows);
        throw;
    }
}

// A virtual mailbox's rows, one mailbox after the other in the order of the
// mailbox tree, so that each message file is opened once.  Rows of a
// mailbox outside the tree are not tested.
Boolean WinFolExtAnd_rep(WindowRef progress, WinFolExtWrd *words)
{
    WindowRef folder = Job(progress)->folder;
    WinFolRfc *fol = WinFolGet(folder);
    std::map<UInt16, std::vector<Due>> byMailbox;
    for (const Due &due : Rows(fol))
        byMailbox[MbxIdOf(due.smr)].push_back(due);
    ThrJobWlk walk;
    ThrJobWlkInt(&walk, progress);
    PavQdr *level = global_mbx ? global_mbx->perm : nullptr;
    try {
        for (PavQdrEmt *e = level ? level->head : nullptr; e; PavQdrGetNxtEmt(&level, &e, 1)) {
            const auto *mbx = static_cast<const Mbx *>(e->data);
            auto found = mbx ? byMailbox.find(mbx->id) : byMailbox.end();
            if (found != byMailbox.end() && !Test(&walk, fol, found->second, words, folder))
                return false;
        }
    } catch (const std::bad_alloc &) {
        for (auto &[id, rows] : byMailbox)
            Unhide(fol, rows);
        throw;
    }
    return true;
}

// A draft's body lives in its document file; a draft that cannot be read,
// or has no body, is kept.
bool WinFolExtBdyDrf(const TocSmr *smr, FndLikWrd *body)
{
    Weg *doc = PavLstNew(0);
    if (!doc)
        throw std::bad_alloc();
    bool holds = true;
    const SInt16 read = FleWegFioRed(doc, smr->secs, smr->dSecs);
    if (read == kErrMemory) {
        FleWegFreAll(doc);
        throw std::bad_alloc();
    }
    if (read == 0) {
        const WegEmt *element = FleWegFndBid(doc, kWegBody);
        Handle text = element ? element->text : nullptr;
        if (text && *text) {
            HLock(text);
            const std::string copy(*text, size_t(GetHandleSize(text)));
            HUnlock(text);
            holds = FndLikWrdHas(body, copy);
        } else if (element) {
            holds = false;
        }
    }
    FleWegFreAll(doc);
    return holds;
}

void ClearHidden(Toc *toc)
{
    PavQdr *level = toc ? toc->tree : nullptr;
    for (PavQdrEmt *e = level ? level->head : nullptr; e; PavQdrGetNxtEmt(&level, &e, 1))
        e->flags &= ~kPavEmtHidden;
}

}  // namespace

void WinFolTxtGet(WEReference we, char *buffer)
{
    if (!buffer)
        return;
    buffer[0] = 0;
    Handle text = we ? WEGetText(we) : nullptr;
    if (!text || !*text)
        return;
    const SInt32 length = SInt32(GetHandleSize(text));
    SInt32 n = length > kFolTedTxtMax ? kFolTedTxtMax : length;
    // Never the first byte of a two-byte character without its second.
    if (n < length && n > 0 && WECharByte(n - 1, we) == -1)
        n--;
    std::memcpy(buffer, *text, size_t(n));
    buffer[n] = 0;
}

void WinFolExt(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol || !fol->toc || fol->extRun)
        return;
    WinFolExtJob job{};
    job.folder = window;
    fol->extRun = 1;
    WindowRef progress = nullptr;
    try {
        progress = ThrJobNew(kPgsModQfl, kPgsLayStd, 0, &job, sizeof job, ThrWinFolExt);
    } catch (const std::bad_alloc &) {
        // The job could not start: the window stays free to filter again.
        DlgInfNew(kDlgInfKndStp, kErrMemory, nullptr);
    }
    fol->extPgs = progress;
    if (!progress)
        fol->extRun = 0;  // the failure was shown
    WinFolCtlHilBarClc(window);
}

namespace {

// The job's work: the list made flat, the rows tested, the list drawn again.
void WinFolExtRun(WindowRef progress, WinFolExtJob *job, WindowRef folder, WinFolRfc *fol)
{
    {
        WinFolPot port(folder);
        WinFolTxtGet(fol->tedFld[kFolTedSbj], job->subject);
        WinFolTxtGet(fol->tedFld[kFolTedAdr], job->address);
        WinFolTxtGet(fol->tedFld[kFolTedBdy], job->body);
        const SInt32 total = fol->extVis >= 0 ? fol->extVis : SInt32(fol->toc->count);
        WinPgsTxtSetIdx(progress, kPgsTxtExt, nullptr);
        WinPgsBarSetTot(progress, total);
        WinPgsCntSetTot(progress, UInt32(total));
        WinPgsCntSetCrt(progress, 0);
        if (fol->dspModSav < 0)
            fol->dspModSav = fol->dspMod;
        fol->dspMod = -1;
        WinFolCtlAdjThr(folder);
        fol->toc->hsh_changed = 1;
        WinFolLstClc(folder);
        WinFolLstSrtOfs(folder);
        WinFolLstClc(folder);
        WinFolUpdLst(folder);
    }
    WinFolExtAnd(progress, job->address[0] ? job->address : nullptr, job->subject[0] ? job->subject : nullptr,
                 job->body[0] ? job->body : nullptr);
    WinFolExtIgnIgn(folder);
    MnuAdj();
    WinFolLstClc(folder);
    WinFolSltUpd(folder);
}

}  // namespace

void *ThrWinFolExt(void *argument)
{
    WindowRef progress = static_cast<WindowRef>(argument);
    WinFolExtJob *job = Job(progress);
    WindowRef folder = job ? job->folder : nullptr;
    WinFolRfc *fol = WinFolGet(folder);
    // Nothing may leave the job's thread: memory running out ends the
    // filter with the stop alert, the rows it hid shown again.
    try {
        if (fol && fol->toc)
            WinFolExtRun(progress, job, folder, fol);
    } catch (const std::bad_alloc &) {
        DlgInfNew(kDlgInfKndStp, kErrMemory, nullptr);
        try {
            WinFolExtIgnIgn(folder);
            WinFolLstClc(folder);
            WinFolSltUpd(folder);
        } catch (const std::bad_alloc &) {
            // Drawn at the window's next update.
        }
    }
    ThrWinFolExt_Fin(progress);
    return nullptr;
}

void ThrWinFolExt_Fin(WindowRef progress)
{
    WinFolExtJob *job = Job(progress);
    if (WinFolRfc *fol = job ? WinFolGet(job->folder) : nullptr) {
        WinFolExtBdyCls(fol);
        fol->extRun = 0;
        fol->extPgs = nullptr;
        fol->extBdy = nullptr;
        WinFolCtlHilBarClc(job->folder);
        WinFolCtlHilBar(job->folder, IsWindowHilited(job->folder));
    }
    WinPgsBarMaxCrt(progress);
    WinPgsIdl(progress);
    (void)ThrJobEnd(progress, ThrJobEndOrd::closeOnly);  // closing alone saves nothing: always 0
}

void WinFolExtWrdInt(WinFolExtWrd *words, const char *address, const char *subject, const char *body)
{
    const bool japanese = TxtScpTwoByte();
    FndLikWrdInt(&words->address, address, japanese, japanese, 0);
    FndLikWrdInt(&words->subject, subject, japanese, japanese, 0);
    FndLikWrdInt(&words->body, body, japanese, japanese, 0);
}

Boolean WinFolExtAnd(WindowRef progress, const char *address, const char *subject, const char *body)
{
    WindowRef folder = Job(progress)->folder;
    WinFolRfc *fol = WinFolGet(folder);
    if (!fol || !fol->toc)
        return true;
    WinFolExtWrd words;
    WinFolExtWrdInt(&words, address, subject, body);
    if (!words.body.word.empty()) {
        WinFolExtBdyInt(folder, const_cast<char *>(body));
        if (fol->toc->mbx && FleMbxIssVtl(fol->toc->mbx))
            return WinFolExtAnd_rep(progress, &words);
    }
    return WinFolExtAnd_nml(progress, &words);
}

void WinFolExtAnd_core(WinFolExtWrd *words, WindowRef folder, TocSmr *smr, PavQdrEmt *element)
{
    WinFolRfc *fol = WinFolGet(folder);
    if (!fol || !smr || !element)
        return;
    bool fail = false;
    if (!words->address.word.empty()) {
        const auto *entry = static_cast<const AdsEnt *>(smr->addr);
        fail = !entry || !entry->text || !FndLikWrdHas(&words->address, entry->text);
    }
    if (!fail && !words->subject.word.empty())
        fail = !smr->subj || !FndLikWrdHas(&words->subject, smr->subj);
    if (!fail && !words->body.word.empty()) {
        const bool draft =
            MbxIdOf(smr) == kMbxIdnDraft || (fol->toc && fol->toc->mbx && fol->toc->mbx->id == kMbxIdnDraft);
        fail = draft ? !WinFolExtBdyDrf(smr, &words->body) : !WinFolExtBdyMsg(fol, smr, &words->body);
    }
    if (fail)
        element->flags |= kPavEmtHidden;
}

void WinFolExtBdyInt(WindowRef folder, char *body)
{
    WinFolRfc *fol = WinFolGet(folder);
    if (!fol)
        return;
    WinFolExtBdyCls(fol);
    fol->extBdy = body;
    fol->extBdyLen = UInt16(body ? std::strlen(body) : 0);
}

void WinFolExtBdyCls(WinFolRfc *fol)
{
    if (fol->extFio)
        (void)PavFioCls(fol->extFio);  // a read stream: nothing to lose
    fol->extFio = nullptr;
    fol->extFioToc = nullptr;
}

Boolean WinFolExtBdyMsg(WinFolRfc *fol, const TocSmr *smr, FndLikWrd *body)
{
    if (!fol || !smr || !fol->extBdy || fol->extBdyLen == 0 || body->word.empty())
        return false;
    if (fol->extFioToc != smr->owner || !fol->extFio) {
        WinFolExtBdyCls(fol);
        fol->extFioToc = smr->owner;
        fol->extFio = smr->owner ? FleMsgFioOpnBid(smr->owner, 0) : nullptr;
        // A file that could not be opened for want of memory would hide
        // the row unread: the filter ends instead.
        if (!fol->extFio && PavFioOpnErr() == memFullErr)
            throw std::bad_alloc();
    }
    if (!fol->extFio)
        return false;
    (void)PavFioFrh(fol->extFio);  // a read stream: only the read-ahead goes
    if (PavFioSek(fol->extFio, fsFromStart, SInt32(smr->off + smr->head)) != noErr)
        return false;
    // One search over the whole body: a match begun in one chunk goes on in
    // the next.
    FndLikWrdNew(body);
    auto *buffer = reinterpret_cast<char *>(fol->extBuf);
    const SInt32 start = SInt32(smr->off + smr->head);
    for (UInt32 done = 0; done < smr->bd; done += kFolExtBufSiz) {
        const UInt32 chunk = smr->bd - done < kFolExtBufSiz ? smr->bd - done : kFolExtBufSiz;
        UInt32 n = chunk;
        const OSErr err = PavFioRed(fol->extFio, &n, buffer);
        if (err != noErr && err != eofErr) {
            // That chunk is passed over; the search starts afresh after it.
            (void)PavFioFrh(fol->extFio);  // a read stream: only the read-ahead goes
            if (PavFioSek(fol->extFio, fsFromStart, start + SInt32(done + chunk)) != noErr)
                return false;
            FndLikWrdNew(body);
            continue;
        }
        const bool last = err == eofErr || n < chunk || done + chunk >= smr->bd;
        if (FndLikWrdBlk(body, buffer, n, last))
            return true;
        if (err == eofErr || n < chunk)
            break;
    }
    return false;
}

void WinFolExtIgnIgn(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol || !fol->toc)
        return;
    Toc *toc = fol->toc;
    PavQdr *level = toc->tree;
    PavQdrEmt *e = nullptr;
    PavQdrGetTal(&level, &e, 1);
    for (; e; PavQdrGetPrvEmt(&level, &e, 1)) {
        if ((e->flags & kPavEmtHidden) && (e->flags & kTocEmtSelected)) {
            e->flags &= ~kTocEmtSelected;
            if (toc->selected)
                toc->selected--;
        }
    }
    fol->extVis = SInt32(PavQdrCnt(static_cast<PavQdr *>(fol->rfc.lst.container), 1));
}

void WinFolExtIgnInt(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    ClearHidden(fol->toc);
    fol->extVis = -1;
}

void WinFolUne(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    WinFolPot port(window);
    CsrSetAlt(4);
    for (WEReference we : fol->tedFld) {
        if (!we)
            continue;
        WESetSelection(0, kSelEnd, we);
        (void)WEDelete(we);  // memFullErr at worst: the text is left as it was
    }
    WinFolExtIgnInt(window);
    if (fol->dspModSav >= 0) {
        if (fol->toc)
            fol->toc->hsh_changed = 1;
        fol->srtPnd = 1;
        fol->dspMod = fol->dspModSav;
        fol->dspModSav = -1;
        WinFolCtlAdjThr(window);
        WinFolLstClc(window);
        WinFolSltRsz(window);
        Rect all;
        GetWindowPortBounds(window, &all);
        (void)InvalWindowRect(window, &all);  // fails only for a null window or rectangle
        WinFolSltUpd(window);
    }
    WinFolCtlHilBarClc(window);
    WinFolCtlHilBar(window, IsWindowHilited(window));
}
