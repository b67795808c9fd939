// Table-of-contents files: names, reading every version, writing version 6,
// rebuilding, and the Message-IDs of old files.
#include "store/toc_files.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "foundation/addresses.h"
#include "foundation/error_codes.h"
#include "foundation/file_streams.h"
#include "foundation/mbox_lines.h"
#include "platform/memory/byte_order.h"
#include "platform/resources/resources.h"
#include "platform/system/system.h"
#include "store/draft_files.h"
#include "store/file_fields.h"
#include "store/general_state.h"
#include "store/message_files.h"
#include "store/message_parser.h"
#include "store/safe_rewrite.h"
#include "store/spool_folder.h"
#include "store/store_reports.h"
#include "store/summary_hashes.h"
#include "store/thread_links.h"
#include "store/toc_lookups.h"
#include "store/toc_names.h"
#include "store/toc_records.h"
#include "store/toc_texts.h"

FleTocHok global_toc_hok = {nullptr, FleWegBldToc, nullptr, nullptr};

namespace {

constexpr UInt32 kTocDlgTck = 30;
constexpr UInt32 kTocBarMax = 32767;
// The smallest record of each layout, to judge a count against the file's
// length before any record is read: the fixed fields, three lengths, one NUL
// for each text, and from version 4 a Message-ID field and two ids.
constexpr UInt32 kTocRecMinOld = 24 + 6 + 2;
constexpr UInt32 kTocRecMinNew = kTocRecMinOld + 5 + 8;

const char kTocAdrUnk[] = "unknown";
// What is read of a message's first line to judge it a separator line.
constexpr UInt32 kTocDvdRed = 512;
// The most read at once of the message file when its rows are checked.
constexpr long kTocChkWin = 64 * 1024;

bool FleTocIssFilTbl(const Toc *toc) { return toc && toc->mbx && !FleMbxIssVtl(toc->mbx); }

// The pending alert parameter: the ".toc" file's name as the user knows it
// (the mailbox's whole name, not the shortened name on disk).
void FleTocPrmNam(const Toc *toc)
{
    unsigned char name[80];
    name[0] = 0;
    FleTocGetNam(name, toc, 1);
    DlgInfSetPrmStr(name);
}

// ---------------------------------------------------------------- reading

struct TocRed {
    PavFio *fio;
    Toc *toc;
    UInt32 version;
    void *dialog;
    long length;                          // of the file, -1 when unknown
    bool trailer;                         // the file ends with a trailer
    UInt32 end;                           // the message file's end it records
    std::unordered_set<UInt32> *dropped;  // ids that duplicates had
    TocRecBuf *buf;                       // the records' bytes, while they are read
    TocAdrMem *adr;                       // the address texts met so far
    long at;                              // the file offset after the last record read
};

SInt16 FleTocFioU32Red(PavFio *fio, UInt32 *value) { return FleFioU32Red(fio, value) == noErr ? 0 : kErrRead; }

SInt16 FleTocFioS16Red(PavFio *fio, SInt16 *value)
{
    UInt16 v;
    if (FleFioU16Red(fio, &v) != noErr)
        return kErrRead;
    *value = SInt16(v);
    return 0;
}

// The header after the version: the count, and the display settings that
// files of versions 1 to 4 kept.
SInt16 FleTocFioRedHed(TocRed *r, UInt32 *count)
{
    PavFio *fio = r->fio;
    Mbx *mbx = r->toc->mbx;
    if (FleTocFioU32Red(fio, count))
        return kErrRead;
    if (r->version > 4)
        return 0;
    SInt16 sort;
    if (FleTocFioS16Red(fio, &sort))
        return kErrRead;
    const int widths = r->version == 1 ? 5 : r->version <= 3 ? 6 : 7;
    UInt16 width[7] = {};
    for (int i = 0; i < widths; i++)
        if (FleFioU16Red(fio, &width[i]) != noErr)
            return kErrRead;
    UInt8 display[3], dead = 0, unread = 0, thread = 0;
    if (FleFioBytRed(fio, display, 3) != noErr || FleFioU8Red(fio, &dead) != noErr)
        return kErrRead;
    if (r->version >= 3 && FleFioU8Red(fio, &unread) != noErr)
        return kErrRead;
    if (r->version == 4) {
        UInt32 dropped;
        if (FleTocFioU32Red(fio, &dropped) || FleFioU8Red(fio, &thread) != noErr)
            return kErrRead;
    }
    // Everything read: only now does the mailbox change.
    mbx->sort = sort;
    for (int i = 0; i < widths; i++)
        mbx->width[i] = width[i];
    mbx->width[6] = 8;
    std::memcpy(mbx->display, display, 3);
    mbx->dead = dead;
    if (r->version >= 3)
        mbx->has_unread = unread;
    if (r->version == 4)
        mbx->thread = SInt8(thread);
    if (r->version == 1)
        FleTocCnv1t2(mbx);
    if (r->version <= 3)
        FleTocCnv3t4(mbx);
    return 0;
}

// A record's address text (a bytes, ready in the buffer), cut to kTocAdrCap;
// "unknown" for a = 0.  An address that cannot be interned for want of
// memory fails the reading rather than leave a summary without its sender.
SInt16 FleTocFioRedAdr(TocRed *r, UInt32 a, TocSmr *smr)
{
    if (a == 0) {
        smr->addr = AdsParOne(kTocAdrUnk);
        return smr->addr ? 0 : kErrMemory;
    }
    char text[kTocAdrCap];
    const UInt32 keep = a > kTocAdrCap ? kTocAdrCap : a;
    std::memcpy(text, TocRecBufAt(r->buf), keep);
    TocRecBufAdv(r->buf, a);
    if (a > kTocAdrCap)
        text[FleNamCutLen(reinterpret_cast<const unsigned char *>(text), kTocAdrCap - 1)] = 0;
    text[keep - 1] = 0;
    smr->addr = TocAdrMemGet(r->adr, text);
    return smr->addr || !text[0] ? 0 : kErrMemory;
}

// The Message-ID field of a record: a text field whose length is checked
// against the file's length taken once for the whole reading, not asked of the
// file system for each of many thousand records.  An empty field is no
// Message-ID.
SInt16 FleTocFioRedMid(TocRed *r, char **mid)
{
    *mid = nullptr;
    if (SInt16 err = TocRecBufNed(r->buf, 4))
        return err;
    const UInt32 n = GetU32BE(TocRecBufAt(r->buf));
    TocRecBufAdv(r->buf, 4);
    const long left = r->length < 0 ? -1 : r->length - TocRecBufPos(r->buf);
    if (n == 0 || n > kFleFioTxtMax || (left >= 0 && long(n) > left))
        return kErrRead;
    if (SInt16 err = TocRecBufNed(r->buf, n))
        return err;
    if (n > 1) {
        char *text = FleTocTxtNew(reinterpret_cast<const char *>(TocRecBufAt(r->buf)), n - 1);
        if (!text)
            return kErrMemory;
        *mid = text;
    }
    TocRecBufAdv(r->buf, n);
    return 0;
}

// The fixed fields of a record and its texts up to the Message-ID; the
// lengths are judged before anything is taken.
SInt16 FleTocFioRedFix(TocRed *r, TocSmr *smr)
{
    constexpr size_t kFixed = 6 * 4 + 3 * 2;
    if (SInt16 err = TocRecBufNed(r->buf, kFixed))
        return err;
    const UInt8 *p = TocRecBufAt(r->buf);
    UInt32 *fixed[] = {&smr->off, &smr->head, &smr->bd, &smr->secs, &smr->dSecs, &smr->flags};
    for (UInt32 *field : fixed) {
        *field = GetU32BE(p);
        p += 4;
    }
    const SInt16 a = GetS16BE(p), s = GetS16BE(p + 2), t = GetS16BE(p + 4);
    TocRecBufAdv(r->buf, kFixed);
    smr->flags &= kTocFioFlgKep;
    // t counts only where a third text follows (versions 1 to 5).
    if (a < 0 || s < 0 || (t < 0 && r->version <= 5))
        return kErrRead;
    const size_t third = r->version <= 5 ? size_t(t) : 0;
    if (SInt16 err = TocRecBufNed(r->buf, size_t(a) + size_t(s) + third))
        return err;
    if (SInt16 err = FleTocFioRedAdr(r, UInt32(a), smr))
        return err;
    if (s > 0) {
        smr->subj = FleTocTxtNew(reinterpret_cast<const char *>(TocRecBufAt(r->buf)), size_t(s) - 1);
        if (!smr->subj)
            return kErrMemory;
        TocRecBufAdv(r->buf, size_t(s));
    }
    TocRecBufAdv(r->buf, third);
    return 0;
}

// One record into a new summary (not linked anywhere yet).
SInt16 FleTocFioRedSmr(TocRed *r, TocSmr **out)
{
    *out = nullptr;
    TocSmr *smr = FleTocSmrNew(0);
    if (!smr)
        return kErrMemory;
    SInt16 err = FleTocFioRedFix(r, smr);
    if (!err && r->version >= 4) {
        err = FleTocFioRedMid(r, &smr->msg_id);
        if (!err && (err = TocRecBufNed(r->buf, 8)) == 0) {
            smr->smr_id = GetU32BE(TocRecBufAt(r->buf));
            smr->part_smr_id = GetU32BE(TocRecBufAt(r->buf) + 4);
            TocRecBufAdv(r->buf, 8);
        }
    }
    if (err) {
        FleTocSmrFre(smr);  // its Message-ID is in no hash yet: never linked
        return err;
    }
    // Old files have no ids; a damaged or copied file may repeat an id that a
    // summary in memory already has: both get a fresh one, so that an id
    // always names one summary.  Entire holds every summary but the drafts.
    // A duplicate's fresh id is above every id known (the trailers of every
    // table read so far, the ids read), so it names no other summary; its
    // own thread link and the links of this table to its old id are dropped,
    // since they may mean either summary.
    const Toc *ids = r->toc->mbx->id < kMbxIdnDraft && global_toc && global_toc->entire ? global_toc->entire : r->toc;
    if (smr->smr_id != 0)
        FleTocSmrIdnAbv(smr->smr_id);
    if (smr->smr_id == 0 || FleTocEmtHshFndBid(ids, smr->smr_id)) {
        if (smr->smr_id != 0 && r->version >= 4 && r->dropped) {
            r->dropped->insert(smr->smr_id);
            smr->part_smr_id = 0;
        }
        smr->smr_id = FleTocSmrIdnNew();
        if (r->version <= 3)
            smr->part_smr_id = 0;
    }
    *out = smr;
    return 0;
}

// Appends a summary just read to a table's top level with its id-hash node.
// The summary is new, so the node is pushed without the look-up for an
// existing one that a general link makes.
SInt16 FleTocSmrRedCatTop(Toc *toc, TocSmr *smr)
{
    if (PavQdrCat(toc->tree, smr, 0) != 0)
        return kErrMemory;
    toc->count++;
    return FleTocEmtHshPsh(toc, toc->tree, toc->tree->tail);
}

// Links a summary read from the file into its table and, for the Inbox, the
// Trash and the user's mailboxes, into Entire.
SInt16 FleTocSmrRedLnkEnt(Toc *toc, TocSmr *smr)
{
    smr->owner = toc;
    if (FleTocSmrRedCatTop(toc, smr) != 0)
        return kErrMemory;
    if ((smr->flags & kSmrUnread))
        toc->unread++;
    const UInt16 id = toc->mbx->id;
    if (id < kMbxIdnDraft && global_toc && global_toc->entire && FleTocSmrRedCatTop(global_toc->entire, smr) != 0)
        return kErrMemory;
    return 0;
}

// Takes a summary that was read but not entered in the Message-ID hash out of
// every table and frees it.  Its Message-ID goes first, so that it cannot take
// out the hash entry of another summary with the same Message-ID.
void FleTocSmrRedFreOne(TocSmr *smr)
{
    FleTocTxtFre(smr->msg_id);
    smr->msg_id = nullptr;
    FleTocSmrDelAll(smr);
}

// Takes out and frees every summary after `last` on the table's top level
// (those of a reading that failed), from the table, Entire and the id hashes.
void FleTocSmrRedDrpAll(Toc *toc, PavQdrEmt *last)
{
    for (;;) {
        PavQdrEmt *e = last ? last->next : toc->tree->head;
        if (!e)
            break;
        FleTocSmrRedFreOne(static_cast<TocSmr *>(e->data));
    }
}

SInt16 FleTocFioRedSmrAll(TocRed *r, UInt32 count)
{
    Toc *toc = r->toc;
    const UInt32 least = r->version >= 4 ? kTocRecMinNew : kTocRecMinOld;
    const long rest = r->length < 0 ? -1 : r->length - long(r->fio->transferred);
    if (rest >= 0 && UInt64(count) * least > UInt64(rest))
        return kErrRead;
    if (r->dialog && global_toc_hok.dialogClear)
        global_toc_hok.dialogClear(r->dialog);
    // Every hash gets its buckets for the whole count now, as many as it
    // would have reached by doubling while the records came in.
    FleTocEmtHshRsv(toc, count);
    if (toc->mbx->id < kMbxIdnDraft && global_toc && global_toc->entire)
        FleTocEmtHshRsv(global_toc->entire, count);
    FleTocSmrHshRsv(count);
    TocRecBuf buf;
    TocRecBufIni(&buf, r->fio);
    TocAdrMem adr{nullptr, 0, 0};
    r->buf = &buf;
    r->adr = &adr;
    SInt16 err = 0;
    UInt32 bar = 0;
    UInt32 tick = TickCount();
    for (UInt32 i = 0; i < count && !err; i++) {
        TocSmr *smr;
        err = FleTocFioRedSmr(r, &smr);
        if (!err && (err = FleTocSmrRedLnkEnt(toc, smr)) != 0)
            FleTocSmrRedFreOne(smr);
        if (err)
            break;
        if (r->dialog && global_toc_hok.dialogBar) {
            bar += kTocBarMax / count;
            if (TickCount() - tick >= kTocDlgTck) {
                global_toc_hok.dialogBar(r->dialog, SInt32(bar));
                tick = TickCount();
            }
        }
    }
    r->at = TocRecBufPos(&buf);
    r->buf = nullptr;
    r->adr = nullptr;
    TocRecBufFre(&buf);
    TocAdrMemFre(&adr);
    if (err)
        return err;
    toc->mbx->smr_loaded = 1;
    return 0;
}

void FleTocSmrHshAllMid(Toc *toc)
{
    SmrHshMidPip pipeline;
    PavQdr *level = toc->tree;
    for (PavQdrEmt *e = level->head; e; PavQdrGetNxtEmt(&level, &e, 1)) {
        TocSmr *smr = static_cast<TocSmr *>(e->data);
        if (smr && !FleTocSmrIssNod(smr))
            pipeline.add(smr);
    }
    pipeline.finish();
}

// ---------------------------------------------------------------- writing

SInt16 FleTocFioWrtSmr(PavFio *fio, const TocSmr *smr)
{
    const AdsEnt *ads = static_cast<const AdsEnt *>(smr->addr);
    const char *addr = ads && ads->text ? ads->text : "";
    const char *subj = smr->subj ? smr->subj : "";
    // Both lengths are signed 16-bit on disk (NUL included): longer texts are
    // cut, never written as a negative length.
    size_t a = std::strlen(addr), s = std::strlen(subj);
    if (a > kTocAdrCap - 1)
        a = FleNamCutLen(reinterpret_cast<const unsigned char *>(addr), kTocAdrCap - 1);
    if (s > 32766)
        s = FleNamCutLen(reinterpret_cast<const unsigned char *>(subj), 32766);
    const UInt32 flags = smr->flags & ~(kSmrSjsKnown | kSmrSjs);
    const UInt32 fixed[] = {smr->off, smr->head, smr->bd, smr->secs, smr->dSecs, flags};
    for (UInt32 v : fixed)
        if (FleFioU32Wrt(fio, v) != noErr)
            return kErrWrite;
    const UInt8 nul = 0;
    if (FleFioU16Wrt(fio, UInt16(a + 1)) != noErr || FleFioU16Wrt(fio, UInt16(s + 1)) != noErr ||
        FleFioU16Wrt(fio, 1) != noErr || FleFioBytWrt(fio, addr, UInt32(a)) != noErr ||
        FleFioBytWrt(fio, &nul, 1) != noErr || FleFioBytWrt(fio, subj, UInt32(s)) != noErr ||
        FleFioBytWrt(fio, &nul, 1) != noErr)
        return kErrWrite;
    if (FleFioTxtWrt(fio, smr->msg_id, -1) || FleFioU32Wrt(fio, smr->smr_id) != noErr ||
        FleFioU32Wrt(fio, smr->part_smr_id) != noErr)
        return kErrWrite;
    return 0;
}

// The end of the furthest summary of a table that lies in its file.
UInt32 FleTocSmrEndMax(const Toc *toc)
{
    UInt64 end = 0;
    PavQdr *level = toc->tree;
    for (PavQdrEmt *e = level ? level->head : nullptr; e; PavQdrGetNxtEmt(&level, &e, 1)) {
        const TocSmr *smr = static_cast<const TocSmr *>(e->data);
        if (smr && !FleTocSmrIssNod(smr) && smr->owner == toc && UInt64(smr->off) + smr->head + smr->bd > end)
            end = UInt64(smr->off) + smr->head + smr->bd;
    }
    return end > 0xFFFFFFFFu ? 0xFFFFFFFFu : UInt32(end);
}

// How much of the message file the table covers: its length, or less when a
// parse is writing a message to it that has no summary yet; never less than
// its summaries reach (also when the length cannot be had), so that no
// message is ever taken for a new one.
UInt32 FleTocEndGet(const Toc *toc)
{
    const long len = FleMsgFioLen(toc);
    UInt32 end = len > 0 ? UInt32(len) : 0;
    const MsgPar *par = toc->par_app;
    if (par && par->busy && par->dst && par->dst_toc == toc && par->smr && par->smr->off < end)
        end = par->smr->off;
    const UInt32 covered = FleTocSmrEndMax(toc);
    return end > covered ? end : covered;
}

SInt16 FleTocFioWrtTbl(PavFio *fio, const Toc *toc, const UInt32 *end)
{
    if (FleVerFioWrt(fio, kTocFioVer) || FleFioU32Wrt(fio, FleTocSmrCnt(toc, 0)) != noErr)
        return kErrWrite;
    PavQdr *level = toc->tree;
    for (PavQdrEmt *e = level->head; e; PavQdrGetNxtEmt(&level, &e, 1)) {
        const TocSmr *smr = static_cast<const TocSmr *>(e->data);
        if (smr && !FleTocSmrIssNod(smr))
            if (SInt16 err = FleTocFioWrtSmr(fio, smr))
                return err;
    }
    if (FleFioU32Wrt(fio, kTocFioEndTag) != noErr || FleFioU32Wrt(fio, end ? *end : FleTocEndGet(toc)) != noErr ||
        FleFioU32Wrt(fio, FleTocSmrIdnNxt()) != noErr)
        return kErrWrite;
    return 0;
}

// The trailer at the end of the file, read before anything else so that the
// summary ids it vouches for are known before the first record is judged:
// the next id is raised above every id the table holds, also for a table
// whose records are not read now.  False when the file has none.
bool FleTocFioRedTrl(TocRed *r)
{
    long eof = 0;
    UInt8 b[kTocFioTrlLen];
    long n = kTocFioTrlLen;
    if (r->fio->transferred != 0 || GetEOF(r->fio->refNum, &eof) != noErr || eof < long(8 + kTocFioTrlLen))
        return false;
    const bool read = SetFPos(r->fio->refNum, fsFromStart, eof - long(kTocFioTrlLen)) == noErr &&
                      FSRead(r->fio->refNum, &n, b) == noErr && n == long(kTocFioTrlLen);
    if (SetFPos(r->fio->refNum, fsFromStart, 0) != noErr || !read || GetU32BE(b) != kTocFioEndTag)
        return false;
    r->trailer = true;
    r->end = GetU32BE(b + 4);
    FleTocSmrIdnAbv(GetU32BE(b + 8) - 1);
    return true;
}

// The end of the message file that the records just read cover: the
// trailer's, else the end of the furthest summary read (those after `last`).
UInt32 FleTocFioEndRed(TocRed *r, PavQdrEmt *last)
{
    if (r->trailer && r->at + long(kTocFioTrlLen) == r->length)
        return r->end;
    UInt32 end = 0;
    for (PavQdrEmt *e = last ? last->next : r->toc->tree->head; e; e = e->next) {
        const TocSmr *smr = static_cast<const TocSmr *>(e->data);
        const UInt64 to = UInt64(smr->off) + smr->head + smr->bd;
        if (to > end)
            end = to > 0xFFFFFFFFu ? 0xFFFFFFFFu : UInt32(to);
    }
    return end;
}

// Drops the thread links of the summaries read (those after `last`) that
// point at an id a duplicate had: which of the two they meant is unknown.
void FleTocDrpLnkDup(Toc *toc, PavQdrEmt *last, const std::unordered_set<UInt32> &ids)
{
    if (ids.empty())
        return;
    for (PavQdrEmt *e = last ? last->next : toc->tree->head; e; e = e->next) {
        TocSmr *smr = static_cast<TocSmr *>(e->data);
        if (smr->part_smr_id && ids.count(smr->part_smr_id))
            smr->part_smr_id = 0;
    }
}

// Adds the summaries of the messages that lie in the message file past the
// end the table covers.  0, or the parse's code (kErrRead, kErrMemory,
// kErrTocLoad) when it could not list them all.
SInt16 FleTocRcvPst(Toc *toc, UInt32 end, bool exact)
{
    // Past an exact end, the start of a separator line cut short by a crash
    // is no message: it goes, so that it never lengthens the last one.
    if (exact)
        FleMsgCutPrt(toc, end);
    // Whatever the end says, the messages that have summaries are not new.
    const UInt32 covered = FleTocSmrEndMax(toc);
    if (end < covered)
        end = covered;
    const long len = FleMsgFioLen(toc);
    if (len <= 0 || UInt32(len) <= end)
        return 0;
    // The parse marks the table dirty, so the next save covers the tail.
    return FleMsgBldTocFrm(toc, end);
}

// Whether every summary just read (those after `last`) lies whole in the
// message file and begins with a separator line, as each message it lists
// does.  A message file cut, or put back from another time, while the
// program was not running leaves rows that would show another message's
// bytes (the next one filed where the file now ends) or none: the table is
// then no longer the file's.  A line's start read for each summary, in the
// table's order, those of neighbouring messages in one read.  True when the
// file cannot be read (the rows then show nothing, and nothing of another
// message).
bool FleTocFioMsgChk(const Toc *toc, PavQdrEmt *last)
{
    if (toc->mbx->id == kMbxIdnDraft)
        return true;  // drafts live in files of their own
    FSSpec spec;
    SInt16 ref = 0;
    if (!FleMsgFioSpc(toc, &spec) || FSpOpenDF(&spec, fsRdPerm, &ref) != noErr)
        return true;
    long length = 0;
    bool whole = GetEOF(ref, &length) == noErr;
    // One read serves every row whose line start lies within kTocChkWin of
    // the first: a mailbox of small messages is read a window at a time,
    // one of large ones a line's start a row.
    std::vector<char> window;
    long from = 0, got = 0;  // the window holds the file's [from, from + got)
    for (PavQdrEmt *e = last ? last->next : toc->tree->head; whole && e; e = e->next) {
        const TocSmr *smr = static_cast<const TocSmr *>(e->data);
        const UInt64 end = UInt64(smr->off) + smr->head + smr->bd;
        if (end > UInt64(length) || smr->head == 0) {
            whole = false;
            break;
        }
        const long off = long(smr->off);
        const long want = std::min(long(kTocDvdRed), length - off);
        if (off < from || off + want > from + got) {
            long to = off + want;
            for (const PavQdrEmt *f = e->next; f; f = f->next) {
                const long next = long(static_cast<const TocSmr *>(f->data)->off);
                if (next < off || next > length || next + long(kTocDvdRed) > off + kTocChkWin)
                    break;
                to = std::max(to, std::min(next + long(kTocDvdRed), length));
            }
            long n = to - off;
            window.resize(size_t(n));
            if (SetFPos(ref, fsFromStart, off) != noErr || (FSRead(ref, &n, window.data()) != noErr && n <= 0)) {
                whole = false;
                break;
            }
            from = off;
            got = n;
        }
        char line[kTocDvdRed + 1];
        const long n = std::min(want, from + got - off);
        std::memcpy(line, window.data() + (off - from), size_t(n));
        // A line longer than the read (a sender's address of that length)
        // is judged by its start alone.
        const char *ends = static_cast<const char *>(std::memchr(line, '\r', size_t(n)));
        if (!ends)
            ends = static_cast<const char *>(std::memchr(line, '\n', size_t(n)));
        if (!ends && n == long(kTocDvdRed)) {
            whole = std::memcmp(line, "From ", 5) == 0;
            continue;
        }
        line[ends ? ends - line : n] = 0;
        whole = TxtIssDvd(line, nullptr);
    }
    (void)FSClose(ref);  // read only: nothing to lose
    return whole;
}

// Takes out and frees every summary after `last` on the table's top level,
// read from the file or entered by a parse (a summary nested under one of
// them moves up into its place, and goes too), from every table and hash;
// a Message-ID entry goes only when it answers for this summary.
void FleTocSmrAnyDrpAll(Toc *toc, PavQdrEmt *last)
{
    for (;;) {
        PavQdrEmt *e = last ? last->next : toc->tree->head;
        if (!e)
            break;
        TocSmr *smr = static_cast<TocSmr *>(e->data);
        if (smr->msg_id && FleTocSmrHshFndMid(smr->msg_id) != smr) {
            FleTocTxtFre(smr->msg_id);
            smr->msg_id = nullptr;
        }
        FleTocSmrDelAll(smr);
    }
}

// ------------------------------------------------------------ Message-IDs

// The Message-ID of a "Message-ID:" line: after the name, one blank when there
// is one and the '<'; without the last character (the '>') and without
// blanks.  False when nothing is left.
bool FleTocMidParLin(const char *line, SInt32 length, char **out)
{
    SInt32 i = 11;
    if (i < length && line[i] == ' ')
        i++;
    i++;                            // the '<'
    const SInt32 end = length - 1;  // the '>'
    if (i >= end)
        return false;
    char *mid = FleTocTxtBuf(size_t(end - i));
    if (!mid)
        return false;
    size_t n = 0;
    for (SInt32 k = i; k < end; k++)
        if (line[k] != ' ')
            mid[n++] = line[k];
    mid[n] = 0;
    if (n == 0) {
        FleTocTxtFre(mid);
        return false;
    }
    *out = mid;
    return true;
}

}  // namespace

// ------------------------------------------------------------------ names

bool FleTocFioSpc(const Toc *toc, FSSpec *spec)
{
    if (!toc || !toc->mbx || !global_fle || !global_fle->spool_ready)
        return false;
    Str63 name;
    FleTocFilNam(toc, 1, name);
    const OSErr err = FSMakeFSSpec(global_fle->vRefNum, global_fle->dirMailbox, name, spec);
    return err == noErr || err == fnfErr;
}

// ------------------------------------------------------------ file services

PavFio *FleTocFioOpn(const Toc *toc, SInt16 mode)
{
    if (!toc)
        return nullptr;
    FleTocPrmNam(toc);
    FSSpec spec;
    if (mode != 0 || !FleTocFioSpc(toc, &spec))
        return nullptr;
    FleSafRcv(&spec);
    return PavFioOpn(&spec, kPavFioBufferSize, 0, 0, nullptr, nullptr);
}

SInt16 FleTocDatCre(const Toc *toc)
{
    FSSpec spec;
    if (!FleTocFioSpc(toc, &spec))
        return kErrCreate;
    FleSafRcv(&spec);
    FInfo info;
    if (FSpGetFInfo(&spec, &info) == noErr)
        return 0;
    // The file is made whole under its temporary name, resource fork
    // included, and only then renamed into place: a kill at any moment leaves
    // either no file or a readable table.  That table holds no summary and
    // covers none of the message file, so whatever the message file already
    // holds is read as new mail when the table is next loaded.
    FleSaf saf;
    SInt16 err = FleSafOpn(&saf, &spec, kTocFioCrt, kTocFioTyp);
    if (err)
        return kErrCreate;
    if (FleVerFioWrt(saf.fio, kTocFioVer) || FleFioU32Wrt(saf.fio, 0) != noErr ||
        FleFioU32Wrt(saf.fio, kTocFioEndTag) != noErr || FleFioU32Wrt(saf.fio, 0) != noErr ||
        FleFioU32Wrt(saf.fio, FleTocSmrIdnNxt()) != noErr)
        err = kErrWrite;
    if (!err) {
        FSpCreateResFile(&saf.temp, kTocFioCrt, kTocFioTyp, 0);
        if (ResError() != noErr)
            err = kErrCreate;
    }
    err = FleSafCls(&saf, err);
    if (err)
        return err == kErrWrite ? kErrWrite : kErrCreate;
    return FSpGetFInfo(&spec, &info) == noErr ? 0 : kErrCreate;
}

void FleTocDel(const Toc *toc, Boolean alert)
{
    FSSpec spec;
    if (!FleTocFioSpc(toc, &spec))
        return;
    const OSErr err = FSpDelete(&spec);
    if (err != noErr && err != fnfErr && alert) {
        unsigned char name[80];
        FleTocGetNam(name, toc, 1);
        DlgInfNew(kDlgInfKndCau, kErrDelete, name);
    }
}

void FleTocClr(const Toc *toc)
{
    FSSpec spec;
    if (!FleTocFioSpc(toc, &spec))
        return;
    unsigned char name[80];
    FleTocGetNam(name, toc, 1);
    const OSErr err = FSpDelete(&spec);
    if (err != noErr && err != fnfErr) {
        DlgInfNew(kDlgInfKndCau, kErrDelete, name);
        return;
    }
    if (FleTocDatCre(toc) != 0)
        DlgInfNew(kDlgInfKndCau, kErrCreate, name);
}

SInt16 FleTocRen(const Toc *toc, ConstStr63Param newName)
{
    if (!toc || !toc->mbx || !newName || toc->mbx->id > kMbxIdnUsrMax)
        return 0;
    FSSpec spec;
    if (!FleTocFioSpc(toc, &spec))
        return 0;
    FInfo info;
    if (FSpGetFInfo(&spec, &info) != noErr)
        return 0;
    // The new file name is made by the same rule from the new mailbox name.
    Str63 name;
    FleTocFilNamBas(newName, 1, name);
    return FSpRename(&spec, name) == noErr ? 0 : kErrRename;
}

// --------------------------------------------------------------- reading

SInt16 FleTocFioRed(Mbx *mbx, void *loadingDialog, Boolean force, Boolean noSummaries)
{
    if (!mbx || !global_toc)
        return kErrMemory;
    // The table's name is pending while it is read; read, the text that was
    // pending before comes back, as after a save.
    Str255 pending;
    std::memcpy(pending, DlgInfPrmGet(), size_t(DlgInfPrmGet()[0]) + 1);
    Toc *toc = FleTocFndBid(mbx);
    const bool fresh = toc == nullptr;
    UInt32 before = 0;
    if (fresh) {
        if (!(toc = FleTocNew(kTocBktMbx)))
            return kErrMemory;
    } else {
        before = toc->count;
    }
    toc->mbx = mbx;
    if (toc->busy)
        return kErrBusy;
    // Summaries already in memory are never read a second time.
    const bool loaded = !fresh && mbx->smr_loaded;
    const UInt32 unreadBefore = toc->unread;
    PavQdrEmt *lastBefore = toc->tree->tail;

    SInt16 err = 0;
    bool opened = false;
    bool stale = false;  // records that are not the message file's
    UInt32 version = 0;
    long rcvEnd = -1;       // the end the records cover, once they were read
    bool rcvExact = false;  // as the trailer recorded it
    PavFio *fio = FleTocFioOpn(toc, 0);
    if (!fio) {
        err = PavFioOpnCod(kErrOpenRead);
    } else {
        opened = true;
        toc->busy = 1;
        std::unordered_set<UInt32> dropped;
        TocRed r{fio, toc, 0, loadingDialog, FleFioRst(fio), false, 0, &dropped, nullptr, nullptr, -1};
        FleTocFioRedTrl(&r);
        UInt32 count = 0;
        bool records = false;
        if (FleVerFioRed(fio, &version) || version < 1 || version > kTocFioVer)
            err = kErrRead;
        r.version = version;
        if (!err)
            err = FleTocFioRedHed(&r, &count);
        if (!err) {
            if (global_fle_gen.old_store5) {
                noSummaries = 0;
                force = 1;
            }
            if (loaded || noSummaries || (!force && FleMbxFlgTst(mbx, kMbxFlgOnDemand))) {
                count = 0;
            } else {
                err = FleTocFioRedSmrAll(&r, count);
                records = !err;
                if (records && !FleTocFioMsgChk(toc, lastBefore)) {
                    records = false;
                    stale = true;
                    err = kErrRead;
                }
            }
        }
        if (err) {
            // Nothing half-read stays: the records read so far go, and the
            // count is that of the node rows again.
            FleTocSmrRedDrpAll(toc, lastBefore);
            toc->count = before;
            toc->unread = unreadBefore;
            mbx->smr_loaded = loaded;
        } else {
            toc->count = count + before;
            if (records) {
                rcvEnd = FleTocFioEndRed(&r, lastBefore);
                rcvExact = r.trailer && r.at + long(kTocFioTrlLen) == r.length;
                FleTocDrpLnkDup(toc, lastBefore, dropped);
            }
        }
        (void)PavFioCls(fio);  // a read stream: nothing to lose
        toc->busy = 0;
    }

    // A table that cannot be read is rebuilt from the message file when it
    // is first read; one whose records are not the message file's, whenever
    // they are read, so that no row ever opens another message.
    if ((fresh || stale) && err)
        err = FleTocGen(toc, !opened);
    if (fresh) {
        if (PavLstCat(global_toc->list, toc, 0) != 0) {
            FleTocSmrFreAll(toc, 1);
            return kErrMemory;
        }
    }
    if (!err && opened && version <= 4 && !loaded) {
        if (version <= 3)
            FleTocSmrMidReb(toc);
        toc->dirty = 1;
    }
    if (!err && rcvEnd >= 0 && mbx->id != kMbxIdnDraft) {
        // Messages past the table that were not all listed would be covered
        // by the next save and never seen again: the reading fails whole
        // instead, as a failed read does, and the next one tries again.
        const UInt8 dirty = toc->dirty;
        err = FleTocRcvPst(toc, UInt32(rcvEnd), rcvExact);
        if (err) {
            FleTocSmrAnyDrpAll(toc, lastBefore);
            toc->count = before;
            toc->unread = unreadBefore;
            toc->dirty = dirty;
            mbx->smr_loaded = loaded;
        }
    }
    if (!loaded) {
        FleTocSmrHshAllMid(toc);
        FleTocHerAdj(toc, mbx->thread);
    }
    if (!err)
        DlgInfSetPrmStr(pending);
    return err;
}

// --------------------------------------------------------------- writing

SInt16 FleTocFioWrt(Toc *toc)
{
    if (!toc)
        return 0;
    if (toc->busy)
        return kErrBusy;
    // A virtual mailbox has no file; a table without its summaries would
    // write an empty table over its file.
    if (!FleTocIssFilTbl(toc) || !toc->mbx->smr_loaded)
        return 0;
    Str255 before;
    std::memcpy(before, DlgInfPrmGet(), size_t(DlgInfPrmGet()[0]) + 1);
    FleTocPrmNam(toc);
    FSSpec spec;
    if (!FleTocFioSpc(toc, &spec))
        return kErrOpenWrite;
    SInt16 err = FleTocDatCre(toc);
    if (err)
        return err;
    FleSaf saf;
    if ((err = FleSafOpn(&saf, &spec, kTocFioCrt, kTocFioTyp)) != 0)
        return err;
    toc->busy = 1;
    err = FleTocFioWrtTbl(saf.fio, toc, nullptr);
    err = FleSafCls(&saf, err);
    toc->busy = 0;
    if (err) {
        FleTocPrmNam(toc);
        return err;
    }
    toc->dirty = 0;
    // Saved: the table's name must not stand beside a later, unrelated
    // report, and what an earlier failure left pending is kept.
    DlgInfSetPrmStr(before);
    return 0;
}

SInt16 FleTocFioWrtStm(PavFio *fio, const Toc *toc, UInt32 end)
{
    return fio && toc ? FleTocFioWrtTbl(fio, toc, &end) : kErrWrite;
}

SInt16 FleTocFioWrtAll()
{
    if (!global_toc || !global_toc->list)
        return 0;
    for (PavLstEmt *e = global_toc->list->head; e; e = e->next) {
        Toc *toc = static_cast<Toc *>(e->data);
        if (!toc || !toc->mbx || !toc->mbx->smr_loaded || !toc->dirty)
            continue;
        const SInt16 err = FleTocFioWrt(toc);
        if (err && err != kErrBusy)
            return err;
    }
    return 0;
}

// -------------------------------------------------------------- rebuilding

SInt16 FleTocGen(Toc *toc, Boolean withoutAsking)
{
    if (!toc || !toc->mbx)
        return 0;
    Mbx *mbx = toc->mbx;
    if (!withoutAsking && global_toc_hok.askRebuild && !global_toc_hok.askRebuild(mbx))
        return kErrTocNotRebuilt;
    if (FleMbxIssVtl(mbx)) {
        mbx->smr_loaded = 1;
        return 0;
    }
    if (SInt16 err = FleTocDatCre(toc)) {
        FleTocPrmNam(toc);
        return err;
    }
    mbx->smr_loaded = 1;
    if (mbx->id == kMbxIdnDraft)
        return global_toc_hok.buildDrafts ? global_toc_hok.buildDrafts(toc) : 0;
    // The parser appends to what the table holds: the reader rebuilds only a
    // table that holds nothing yet.
    return FleMsgBldToc(toc);
}

void FleTocSmrMidReb(Toc *toc)
{
    if (!toc || !toc->mbx || FleMbxIssVtl(toc->mbx) || toc->mbx->id == kMbxIdnDraft)
        return;
    PavFio *fio = FleMsgFioOpnBid(toc, 0);
    if (!fio)
        return;
    char *line = static_cast<char *>(std::malloc(kFleMsgLinCap));
    PavQdr *level = toc->tree;
    for (PavQdrEmt *e = line ? level->head : nullptr; e; PavQdrGetNxtEmt(&level, &e, 1)) {
        TocSmr *smr = static_cast<TocSmr *>(e->data);
        if (!smr || FleTocSmrIssNod(smr) || smr->msg_id)
            continue;
        if (smr->off > 0x7FFFFFFFu || PavFioSek(fio, fsFromStart, SInt32(smr->off)) != noErr)
            continue;
        for (;;) {
            const SInt32 n = FleMsgRedLin(line, kFleMsgLinCap, fio, 1);
            if (n <= 0)
                break;
            if (n >= 11 && strncasecmp(line, "Message-ID:", 11) == 0) {
                FleTocMidParLin(line, n, &smr->msg_id);
                break;
            }
        }
    }
    std::free(line);
    (void)PavFioCls(fio);  // a read stream: nothing to lose
}

// -------------------------------------------------------------- upgrades

void FleTocCnv1t2(Mbx *mbx)
{
    UInt16 *w = mbx->width;
    w[5] = w[4];
    w[4] = w[3];
    w[3] = w[2];
    w[2] = w[1];
    w[1] = FleMbxIssVtl(mbx) ? 18 : 0;
    if (mbx->sort > 1)
        mbx->sort++;
}

void FleTocCnv3t4(Mbx *mbx)
{
    UInt16 *w = mbx->width;
    const UInt16 old1 = w[1], old2 = w[2], old4 = w[4], old5 = w[5];
    w[6] = old5;
    w[5] = old2;
    w[4] = old1;
    w[2] = old4;
    w[1] = 2;
    if (mbx->sort > 1)
        mbx->sort++;
    else if (mbx->sort < -1)
        mbx->sort--;
    mbx->thread = 0;
}
