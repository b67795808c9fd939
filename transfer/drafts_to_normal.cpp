#include "transfer/drafts_to_normal.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/file_streams.h"
#include "shell/window_hooks.h"
#include "store/draft_files.h"
#include "store/draft_text.h"
#include "store/incorporation.h"
#include "store/message_files.h"
#include "store/message_parser.h"
#include "store/spool_folder.h"
#include "store/store_reports.h"
#include "store/summary_hashes.h"
#include "store/toc_lookups.h"
#include "transfer/compose_window_hooks.h"
#include "transfer/jobs.h"
#include "transfer/outgoing_headers.h"
#include "views/compose_services.h"

const unsigned char global_fn_tmp_d2n[] = "\007D2N.tmp";

namespace {

constexpr SInt16 kPgsTxtDrf = 28;       // "Converting drafts..."
constexpr UInt32 kDrfSmrFlags = 0x180;  // from me, thread expanded

struct DrfJob {
    WinPgsJobHdr hdr;
    Toc *dst;
};

Toc *draftToc()
{
    Mbx *mbx = FleMbxFndBid(kMbxIdnDraft, nullptr, nullptr);
    return mbx ? FleTocFndBid(mbx) : nullptr;
}

bool MbxFilIssExs(ConstStr255Param name)
{
    FSSpec spec;
    return global_fle && FSMakeFSSpec(global_fle->vRefNum, global_fle->dirMailbox, name, &spec) == noErr;
}

// Copies `from`, without its first `skip` messages, into a new file of the
// "Mailbox" folder with a free name made from its own ("D2N 1.tmp", ...),
// then deletes `from`.  A message begins at a separator line, which the
// program writes as "From ???@??? " at the start of a line.  True when the
// copy is whole; `kept` names it.
[[nodiscard]] bool MbxFilCpySkp(ConstStr255Param from, UInt32 skip, Str255 kept)
{
    static const char kDvd[] = "From ???@??? ";
    const size_t stem = from[0] > 4 ? size_t(from[0]) - 4 : size_t(from[0]);  // without ".tmp"
    for (unsigned n = 1; n < 1000; n++) {
        char text[64];
        const int len =
            std::snprintf(text, sizeof(text), "%.*s %u.tmp", int(stem), reinterpret_cast<const char *>(from + 1), n);
        kept[0] = UInt8(len);
        std::memcpy(kept + 1, text, size_t(len));
        if (!MbxFilIssExs(kept))
            break;
    }
    PavFio *src = FleMsgFioOpn(from, 0);
    PavFio *dst = src ? FleMsgFioNew(kept) : nullptr;
    bool ok = src && dst;
    UInt32 seen = 0;  // separator lines met
    std::string line;
    for (bool more = ok; more && ok;) {
        UInt8 byte = 0;
        const OSErr err = PavFioGtc(src, &byte);
        more = err == noErr;
        ok = more || err == eofErr;
        if (more)
            line.push_back(char(byte));
        if (!line.empty() && (!more || byte == '\r' || byte == '\n')) {
            if (line.compare(0, sizeof(kDvd) - 1, kDvd) == 0)
                seen++;
            UInt32 count = UInt32(line.size());
            if (seen > skip)
                ok = ok && PavFioWrt(dst, &count, line.data()) == noErr && count == line.size();
            line.clear();
        }
    }
    if (src)
        (void)PavFioCls(src);  // a read stream: nothing to lose
    if (dst)
        ok = FleMsgIncTmpEnd(dst, 0) == 0 && ok;
    if (!ok) {
        if (dst)
            (void)FleMsgIncTmpDel(kept);  // a copy cut short; `from` stays whole
        std::memcpy(kept, from, size_t(from[0]) + 1);
        return false;
    }
    // The whole copy is `kept`; a `from` left behind is set aside again
    // before the next filing makes its file anew.
    (void)FleMsgIncTmpDel(from);
    return true;
}

}  // namespace

SInt16 CmdDrfTooNmlTmpGenDoc(PavFio *fio, const Weg *doc, Boolean removeAttachments)
{
    char line[kFleMsgDvdCap];
    UInt16 length = 0;
    FleMsgDvdCat(line, &length);
    UInt32 count = length;
    if (PavFioWrt(fio, &count, line) != noErr || count != length)
        return kErrWrite;
    return FleWegDmp(fio, doc, nullptr, nullptr, removeAttachments, false, ThrCmdSndWrdMac);
}

SInt16 CmdDrfTooNmlTmpGenRmv(PavQdrEmt *element, TocSmr *smr, const Weg *doc)
{
    const SInt16 err = FleWegFleDel(smr->secs, smr->dSecs);
    FleWegOptRfmApl(doc, 0);
    // The row leaves the Draft table with the summary kept; the summary is
    // then freed by the one deletion that also clears every window and
    // result list showing it.  The row's node in the table's id hash goes
    // first: that deletion looks the summary up there, and a node left
    // behind would name the freed row (a draft read from the table's file
    // has one).
    FleTocEmtHshDel(FleTocFndBid(FleMbxFndBid(kMbxIdnDraft, nullptr, nullptr)), smr);
    WinWrtHokTolDelToc(element, 0);
    WinFolHokLstDel(smr);
    return err;
}

SInt16 CmdDrfTooNmlTmpGenEmt(PavFio *fio, PavQdrEmt *element, TocSmr *smr)
{
    if (!element)
        element = FleTocSmrFndDrfBsc(smr);
    if (!element)
        return kErrNoDraft;
    if (WindowRef w = WinWrtHokFnd(kWrtModDrf, smr, nullptr)) {
        // Edits not yet saved go into the draft before it is converted.
        if (WinDitIss(w))
            if (SInt16 err = WinWrtHokMnuFleSav(w))
                return err;
        WinWrtGet(w)->clsNoAsk = 1;
        WinWrtHokCls(w);
    }
    Weg *doc = PavLstNew(0);
    if (!doc)
        return kErrMemory;
    SInt16 err = FleWegFioRed(doc, smr->secs, smr->dSecs);
    if (!err)
        err = CmdDrfTooNmlTmpGenDoc(fio, doc, 1);
    if (!err)
        err = CmdDrfTooNmlTmpGenRmv(element, smr, doc);
    FleWegFreAll(doc);
    return err;
}

SInt16 CmdDrfTooNml_TmpGen(PavQdrEmt *element, UInt32 *written)
{
    *written = 0;
    Str255 kept;
    // A file left by a failed filing is set aside before a new one is made.
    if (MbxFilIssExs(global_fn_tmp_d2n) && !MbxFilCpySkp(global_fn_tmp_d2n, 0, kept)) {
        DlgInfSetPrmStr(global_fn_tmp_d2n);
        return kErrOpenWrite;
    }
    PavFio *fio = FleMsgFioNew(global_fn_tmp_d2n);
    if (!fio) {
        DlgInfSetPrmStr(global_fn_tmp_d2n);
        return PavFioOpnCod(kErrOpenWrite);
    }
    SInt16 err = 0;
    if (element) {
        err = CmdDrfTooNmlTmpGenEmt(fio, element, static_cast<TocSmr *>(element->data));
        *written += err ? 0 : 1;
    } else if (Toc *drafts = draftToc()) {
        // Drafts are a flat list; the next row is taken before the current
        // one leaves it.
        for (PavQdrEmt *e = drafts->tree ? drafts->tree->head : nullptr; e && !err;) {
            PavQdrEmt *next = e->next;
            if (e->flags & kTocEmtSelected) {
                err = CmdDrfTooNmlTmpGenEmt(fio, e, static_cast<TocSmr *>(e->data));
                *written += err ? 0 : 1;
            }
            e = next;
        }
    }
    if (SInt16 end = FleMsgIncTmpEnd(fio, 0); end && !err) {
        DlgInfSetPrmStr(global_fn_tmp_d2n);
        err = end;
    }
    return err;
}

void CmdDrfTooNml(Toc *destination, PavQdrEmt *element)
{
    UInt32 written = 0;
    const SInt16 err = CmdDrfTooNml_TmpGen(element, &written);
    if (err)
        DlgInfNew(kDlgInfKndCau, err, nullptr);
    // The drafts written have left the Draft mailbox: they are filed even
    // when a later one failed.
    if (!written) {
        (void)FleMsgIncTmpDel(global_fn_tmp_d2n);  // holds no draft: a leftover is set aside next time
        return;
    }
    const DrfJob job{{}, destination};
    ThrJobNew(kPgsModDrf, 0, 0, &job, sizeof(job), ThrCmdDrfTooNml);
}

SInt16 CmdDrfTooNmlPar(ConstStr255Param name, WindowRef progress, UInt32 mode, Toc *fixed, Toc *fallback, Str255 kept)
{
    std::memcpy(kept, name, size_t(name[0]) + 1);
    PavFio *src = FleMsgFioOpn(name, 0);
    if (!src) {
        DlgInfSetPrmStr(name);
        return PavFioOpnCod(kErrOpenRead);
    }
    if (progress) {
        WinPgsTxtSetIdx(progress, kPgsTxtDrf, nullptr);
        long size = 0;
        (void)GetEOF(src->refNum, &size);  // only the progress bar's total
        WinPgsBarSetTot(progress, SInt32(size));
    }
    // A draft's text is Mac text, as the store keeps headers: the body goes
    // out to the message file as ISO-8859-1, like received mail, and the
    // header stays as it is (converting it as a received one would map
    // its accents a second time).
    // A stop is noticed only once the whole file is filed: what it holds has
    // already left the Draft mailbox.
    MsgPar par = {};
    par.stop_never = 1;
    SInt16 err = FleMsgParBgn(&par, progress, mode, kMbxIdnTmp, src, fixed, fallback, kDrfSmrFlags, 1, 0, 0);
    if (err)
        return err;  // the file stays as it is, named in `kept`
    const UInt32 before = fixed ? FleTocSmrCnt(fixed, 0) : 0;
    do {
        err = FleMsgPar(&par);
    } while (!err && par.state != -1);
    FleMsgParEnd(&par);
    // With a fixed destination every message filed is one summary more there.
    const UInt32 filed = fixed ? FleTocSmrCnt(fixed, 0) - before : 0;
    if (fixed)
        fixed->dirty = 1;
    if (!err)
        (void)FleMsgIncTmpDel(name);  // filed whole: a leftover is set aside, never filed again
    else
        (void)MbxFilCpySkp(name, filed, kept);  // failing, `kept` names the whole file, which stays
    return err;
}

void *ThrCmdDrfTooNml(void *arg)
{
    auto window = static_cast<WindowRef>(arg);
    const auto *job = static_cast<const DrfJob *>(WinPgsJob(window));
    Str255 kept;
    const SInt16 err = CmdDrfTooNmlPar(global_fn_tmp_d2n, window, kMsgParDrf, job->dst, job->dst, kept);
    if (err)
        DlgInfNew(kDlgInfKndCau, err, kept);
    (void)ThrJobEnd(window, ThrJobEndOrd::closeThenSave);  // the saver shows its own failure
    return nullptr;
}
