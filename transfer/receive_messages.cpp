#include "transfer/receive_messages.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "foundation/error_codes.h"
#include "foundation/file_streams.h"
#include "platform/files/files.h"
#include "platform/memory/memory.h"
#include "platform/system/date_time.h"
#include "platform/system/system.h"
#include "shell/progress_window.h"
#include "store/header_conversion.h"
#include "store/incorporation.h"
#include "store/message_files.h"
#include "store/pop_status.h"
#include "store/settings_lists.h"
#include "store/store_reports.h"
#include "store/tables_of_contents.h"
#include "transfer/jobs.h"
#include "transfer/new_mail_notice.h"
#include "transfer/pop3.h"
#include "transfer/server_headers.h"

namespace {

constexpr std::size_t kRcvHedLinSiz = 1024;  // longest header line kept

// The fields in the order the names are tested.
struct RcvHedFld {
    const char *name;
    char *FilRcvHed::*field;
};
constexpr RcvHedFld kRcvHedFld[] = {
    {"From:", &FilRcvHed::from},
    {"Subject:", &FilRcvHed::subject},
    {"To:", &FilRcvHed::to},
    {"Cc:", &FilRcvHed::cc},
    {"Content-Type:", &FilRcvHed::content_type},
    {"Reply-To:", &FilRcvHed::reply_to},
    {"X-ML-Name:", &FilRcvHed::ml_name},
    {"X-Mailer:", &FilRcvHed::mailer},
};

// A batch of received messages goes to the disk together (the message
// files synced, then their POP status records appended to the journal and
// synced): after 64 messages, or once 250 ms have passed since the first
// one was filed, whichever comes first; always before a large message is
// fetched and before the first DELE.  Two syncs cost a few milliseconds on
// a disk and more on a busy one, against a fraction of a millisecond to
// fetch and file a message from a near server: 64 messages make them a
// small part of a check.  The 250 ms keep a slow server from leaving what
// came off the disk for long: until the commit a power cut may take back
// the batch (the server still has it, and it is fetched again), while a
// kill loses nothing (store/incorporation.h).  A message of 1 MB or more
// takes long enough to fetch that what came before it is committed first.
constexpr UInt32 kRcvBchMax = 64;
constexpr UInt32 kRcvBchTicks = 15;  // 250 ms
constexpr UInt32 kRcvBchLarge = 1024 * 1024;
// A message the server lists at up to this size is received into memory
// and filed from there; a larger one goes through "Inc.tmp", so that a huge
// message never needs its size in memory twice (received, then decoded).
constexpr UInt32 kRcvMemMax = 16 * 1024 * 1024;

// Whether the batch filed so far should be committed now.
bool ThrCmdAsyRcvBchIss(const OtpAsySsn *ssn)
{
    const UInt32 count = FleMsgIncBchCnt();
    return count >= kRcvBchMax || (count > 0 && TickCount() - ssn->batchTick >= kRcvBchTicks);
}

}  // namespace

SInt16 ThrCmdAsyRcvCmt(WindowRef window)
{
    if (FleMsgIncBchCnt() == 0 && !ThrCmdAsyRcvSsn(window)->received)
        return 0;
    return FleMsgIncBchCmt();
}

void ThrCmdAsyRcvFil_ana_head(FilRcvHed *hed, const char *text)
{
    char line[kRcvHedLinSiz];
    const char *pos = text;
    while (RcvHedNxt(&pos, line, sizeof line)) {
        SInt32 length = SInt32(std::strlen(line));
        FleMsgParCnvHedCap(&length, line, SInt32(sizeof line));
        for (const RcvHedFld &f : kRcvHedFld) {
            const char *value = RcvHedVal(line, f.name);
            if (!value)
                continue;
            if (char *copy = strdup(value)) {
                std::free(hed->*f.field);
                hed->*f.field = copy;
            }
            break;
        }
    }
}

bool ThrCmdAsyRcvFilNeedsHead()
{
    if (!global_fil || !global_fil->list)
        return false;
    for (PavLstEmt *e = global_fil->list->head; e; e = e->next) {
        const Fil *rule = static_cast<const Fil *>(e->data);
        if ((rule->scope & kFilScpInc) || !(rule->actions & kFilActSrv))
            continue;
        // A size condition alone is decided by the listing's size.
        if (!(rule->kind1 & kFilKndSiz) || (rule->kind2 & 0x0F00) != 0)
            return true;
    }
    return false;
}

void ThrCmdAsyRcvShwHed(WindowRef window, const char *text)
{
    FilRcvHed hed = {};
    ThrCmdAsyRcvFil_ana_head(&hed, text);
    if (hed.from || hed.subject)
        WinPgsSubSet(window, hed.subject ? hed.subject : " ", hed.from ? hed.from : " ");
    FleFilAssFre(&hed);
}

SInt16 ThrCmdAsyRcvFil(WindowRef window, UdlEnt *entry, Boolean *matched, Boolean *receive)
{
    FilRcvHed hed = {};
    if (ThrCmdAsyRcvFilNeedsHead()) {
        Handle text = nullptr;
        if (SInt16 err = PopAsyTOP(window, entry->number, &text, 0))
            return err;
        HLock(text);
        ThrCmdAsyRcvFil_ana_head(&hed, *text);
        DisposeHandle(text);
        if (hed.from || hed.subject)
            WinPgsSubSet(window, hed.subject ? hed.subject : " ", hed.from ? hed.from : " ");
    }
    bool download = true, keepOrDelete = false;
    if (FleFilRcvAss(&hed, entry->size, &download, &keepOrDelete)) {
        *matched = true;
        *receive = download;
        if (!download)
            entry->delAfter = keepOrDelete;
        else if (keepOrDelete)
            entry->delAfter = 0;
    }
    FleFilAssFre(&hed);
    return 0;
}

void ThrCmdAsyRcvMsg_head(RcvMsgChk *chk)
{
    chk->head[chk->headLen] = 0;
    if (chk->window)
        ThrCmdAsyRcvShwHed(static_cast<WindowRef>(chk->window), chk->head);
    chk->window = nullptr;
    chk->headLen = sizeof chk->head;  // shown: nothing more is kept
}

namespace {

// Adds bytes of the message to its memory or its file: 0, or the failure
// kept for the caller (kErrMemory, kErrWrite).
[[nodiscard]] SInt16 ThrCmdAsyRcvMsg_put(RcvMsgChk *chk, const char *bytes, UInt32 n)
{
    chk->stored += n;
    if (chk->storeMax && chk->stored > chk->storeMax) {
        chk->tooBig = 1;
        return chk->failure = kErrPopTooLong;
    }
    if (chk->memory && chk->memory->size() + n > chk->memoryMax) {
        // More than the listing said: what came so far goes to "Inc.tmp"
        // (which begins with a divider of its own) and the rest follows it
        // there, so a server's wrong size costs disk, not memory.
        PavFio *file = chk->tmp_fn ? FleMsgIncTmpBgn(chk->tmp_fn) : nullptr;
        if (!file)
            return chk->failure = PavFioOpnCod(kErrOpenWrite);
        chk->stream = file;
        const UInt32 kept = UInt32(chk->memory->size()) - chk->dividerLen;
        UInt32 written = kept;
        if (PavFioWrt(file, &written, chk->memory->data() + chk->dividerLen) != noErr || written != kept)
            return chk->failure = kErrWrite;
        chk->memory->clear();
        chk->memory = nullptr;
    }
    if (chk->memory) {
        try {
            chk->memory->append(bytes, n);
        } catch (const std::bad_alloc &) {
            return chk->failure = kErrMemory;
        }
        return 0;
    }
    UInt32 written = n;
    if (PavFioWrt(static_cast<PavFio *>(chk->stream), &written, bytes) != noErr || written != n)
        return chk->failure = kErrWrite;
    return 0;
}

}  // namespace

namespace {

// Appends one byte of the message as stored to `out` (flushed to the memory
// or the file when full), and to the header kept for the progress window.
[[nodiscard]] SInt16 ThrCmdAsyRcvMsg_out(RcvMsgChk *chk, char *out, UInt32 *n, UInt32 size, char c)
{
    out[(*n)++] = c;
    if (chk->headLen < sizeof chk->head - 1) {
        // Kept until the empty line that ends the header, for the
        // progress window's detail lines; a longer header is cut.  A NUL
        // would end that text early: it shows as a blank, as the store
        // keeps it (the message parser).
        chk->head[chk->headLen++] = c ? c : ' ';
        if (c == '\r' && (chk->headLen == 1 || chk->head[chk->headLen - 2] == '\r'))
            ThrCmdAsyRcvMsg_head(chk);
    } else if (chk->headLen == sizeof chk->head - 1) {
        ThrCmdAsyRcvMsg_head(chk);
    }
    if (*n < size)
        return 0;
    const UInt32 full = *n;
    *n = 0;
    return ThrCmdAsyRcvMsg_put(chk, out, full);
}

}  // namespace

UInt64 ThrCmdAsyRcvMsgLim(UInt32 listed)
{
    constexpr UInt64 kSlack = 1024 * 1024;
    constexpr UInt64 kUnlisted = 1024 * 1024 * 1024;
    return listed ? UInt64(listed) * 2 + kSlack : kUnlisted;
}

SInt16 ThrCmdAsyRcvMsg_chunk(const char *bytes, SInt32 count, void *reference)
{
    auto *chk = static_cast<RcvMsgChk *>(reference);
    chk->got += UInt64(count > 0 ? count : 0);
    if (chk->limit && chk->got > chk->limit)
        return chk->failure = kErrPopTooLong;
    char out[4096];
    UInt32 n = 0;
    for (SInt32 i = 0; i < count; i++) {
        char c = bytes[i];
        if (chk->pendingCR) {
            chk->pendingCR = 0;
            const bool end = c == '\n';
            // A line end, or a CR inside a line (kept as a blank).
            if (SInt16 err = ThrCmdAsyRcvMsg_out(chk, out, &n, sizeof out, end ? '\r' : ' '))
                return err;
            if (end) {
                chk->afterCR = 1;
                continue;
            }
        }
        if (c == '\r') {
            chk->pendingCR = 1;  // decided by the next byte, maybe in the next chunk
            continue;
        }
        if (c == '\n') {
            // A server that ends its lines with a LF alone: it ends the line
            // as CR LF would, as python3's poplib reads such a server.
            if (SInt16 err = ThrCmdAsyRcvMsg_out(chk, out, &n, sizeof out, '\r'))
                return err;
            chk->afterCR = 1;
            continue;
        }
        const bool lineStart = chk->afterCR;
        chk->afterCR = 0;
        if (c == '.' && lineStart)
            continue;  // the stuffed dot of a line that begins with one
        if (SInt16 err = ThrCmdAsyRcvMsg_out(chk, out, &n, sizeof out, c))
            return err;
    }
    return n ? ThrCmdAsyRcvMsg_put(chk, out, n) : 0;
}

UInt32 global_rcv_max = kRcvStoMax;

SInt16 ThrCmdAsyRcvMsg(WindowRef window, const MsgPar *par, UInt32 number, Boolean showHead, std::string *memory,
                       bool commitFirst, bool sent, UInt32 listed, bool *tooBig)
{
    const unsigned char *name = par->inc.tmp_fn;
    PavFio *file = nullptr;
    UInt16 dividerLen = 0;
    char dvd[kFleMsgDvdCap];
    UInt16 separator = 0;
    FleMsgDvdCat(dvd, &separator);
    if (tooBig)
        *tooBig = false;
    if (memory) {
        memory->assign(dvd, separator);
        dividerLen = separator;
    } else if (!name || !(file = FleMsgIncTmpBgn(name))) {
        return PavFioOpnCod(kErrOpenWrite);
    }
    RcvMsgChk chk = {};
    chk.tmp_fn = name;
    chk.stream = file;
    chk.memory = memory;
    chk.memoryMax = kRcvMemMax + dividerLen;
    chk.dividerLen = dividerLen;
    chk.afterCR = 1;
    chk.limit = ThrCmdAsyRcvMsgLim(listed);
    chk.stored = separator;
    chk.storeMax = global_rcv_max;
    chk.window = showHead ? window : nullptr;
    chk.headLen = showHead ? 0 : sizeof chk.head;
    SInt16 (*meanwhile)(WindowRef) = commitFirst ? ThrCmdAsyRcvCmt : nullptr;
    SInt16 err = sent ? PopAsyRETRGet(window, ThrCmdAsyRcvMsg_chunk, &chk, meanwhile)
                      : PopAsyRETR(window, number, ThrCmdAsyRcvMsg_chunk, &chk, meanwhile);
    if (!err && chk.window && chk.headLen < sizeof chk.head)
        ThrCmdAsyRcvMsg_head(&chk);  // a message that is all header
    if (err && chk.failure)
        err = chk.failure;
    if (tooBig)
        *tooBig = err == kErrPopTooLong && chk.tooBig;
    file = static_cast<PavFio *>(chk.stream);  // also the one a message too big for memory went to
    if (!file)
        return err;
    SInt16 closed = FleMsgIncTmpEnd(file, 0);
    if (!err)
        err = closed;
    if (err)
        // Nothing half-fetched is ever filed: a leftover is written over by
        // the next message.
        (void)FleMsgIncTmpDel(name);
    return err;
}

namespace {

// Sends the RETR of the next message now, while this one is filed, when the
// next is decided without its header and is to be fetched.  A RETR that
// cannot be sent is left to be sent in its turn, where its failure ends the
// session after this message is filed.
void ThrCmdAsyRcvNxt(WindowRef window, UdlEnt *next, Boolean keep)
{
    if (!next || next->retrSent || ThrCmdAsyRcvSsn(window)->rcvMode == 2 || ThrCmdAsyRcvFilNeedsHead())
        return;
    if (!next->decided && ThrCmdAsyRcvWnt(window, next, keep) != 0)
        return;  // without TOP the decision cannot fail
    if (next->receive && next->size <= global_rcv_max && PopAsyRETRSnd(window, next->number) == 0)
        next->retrSent = 1;
}

}  // namespace

SInt16 ThrCmdAsyRcvWnt(WindowRef window, UdlEnt *entry, Boolean keep)
{
    Boolean receive = true, matched = false;
    entry->delAfter = !keep;
    if (SInt16 err = ThrCmdAsyRcvFil(window, entry, &matched, &receive))
        return err;
    if (matched && receive && (entry->sts->flags & kStsUdlRcv))
        receive = false;
    entry->receive = receive;
    entry->matched = matched;
    entry->decided = 1;
    return 0;
}

SInt16 ThrCmdAsyRcvOne(WindowRef window, UdlEnt *entry, Boolean keep, UdlEnt *next)
{
    OtpAsySsn *ssn = ThrCmdAsyRcvSsn(window);
    const bool remote = ssn->rcvMode == 2;
    Boolean receive = true, matched = false;
    if (!remote) {
        if (!entry->decided)
            if (SInt16 err = ThrCmdAsyRcvWnt(window, entry, keep))
                return err;
        receive = entry->receive;
        matched = entry->matched;
        // A batch that is due goes to the disk now only when no RETR follows
        // to carry it: under a RETR it is committed while the server answers.
        if (!receive && ThrCmdAsyRcvBchIss(ssn))
            if (SInt16 err = ThrCmdAsyRcvCmt(window))
                return err;
    }
    // The status the entry takes once the message is filed.
    UInt32 flags = entry->sts->flags;
    if (remote ? entry->chsRcv != 0 : receive) {
        flags |= kStsUdlRcv;
        if (remote && entry->chsRcv)
            flags |= kStsUdlChs;
    }
    if (!remote)
        flags = matched ? flags | kStsUdlHld : flags & ~kStsUdlHld;
    if (remote ? entry->chsRcv != 0 : receive) {
        // A batch that is due, and what came before a long download, is
        // committed while the server answers this RETR: the disk syncs as
        // the next message comes.
        const bool commitFirst =
            FleMsgIncBchCnt() > 0 && (entry->size >= kRcvBchLarge || ThrCmdAsyRcvBchIss(ssn));
        WinPgsCntAddCur(window, 1);
        WinPgsBarSetTot(window, SInt32(entry->size > 0x7FFFFFFF ? 0x7FFFFFFF : entry->size));
        // The message's parse record, from the download to its summary: it
        // names the temporary file the message may go to, and carries its
        // POP status into the filing.
        MsgPar par = {};
        par.inc.tmp_fn = global_fn_tmp_inc;
        std::string memory;
        // A message its server lists larger than a mailbox holds is refused
        // without being fetched; one that only turns out so as it comes is
        // refused once that many bytes have come.
        bool tooBig = entry->size > global_rcv_max;
        SInt16 err = tooBig ? kErrPopTooLong
                            : ThrCmdAsyRcvMsg(window, &par, entry->number, !remote && !ThrCmdAsyRcvFilNeedsHead(),
                                              entry->size <= kRcvMemMax ? &memory : nullptr, commitFirst,
                                              entry->retrSent, entry->size, &tooBig);
        if (err == kErrPopTooLong) {
            // It could never be filed, or its server lies about it: later
            // checks pass it by rather than fetch it again, and the alert,
            // shown now and once, says so and names the server and the
            // message, not the account.  The messages after it are received
            // all the same: at once when its RETR never went out, else on a
            // new connection (ThrCmdAsyRcv_Rcv), this one being cut off in
            // the middle of a reply.
            const char *server = ssn->aco && ssn->aco->txt[kAcoTxtPop] ? ssn->aco->txt[kAcoTxtPop] : "";
            DlgInfSetPrmTxt((std::string(server) + ", message " + std::to_string(entry->number)).c_str());
            DlgInfNew(kDlgInfKndCau, kErrPopTooLong, nullptr);
            entry->sts->flags |= kStsUdlBig;
            if (global_sts)
                global_sts->dirty = 1;
            if (entry->size <= global_rcv_max) {
                ssn->passedBy = 1;
                return err;
            }
            WinPgsBarMaxCrt(window);
            return 0;
        }
        if (!err)
            ThrCmdAsyRcvNxt(window, next, keep);
        if (!err) {
            // The server forgets a message only at the end of the session.
            // Should the program be killed before, the next check must find
            // it marked as received, or it would be filed twice: its status
            // goes into the mark with the message, to the journal with its
            // batch (ThrCmdAsyRcvCmt), before any DELE.
            std::string record;
            if (global_sts) {
                StsUdl after = *entry->sts;
                after.flags = flags;
                FleStsJrnRec(&record, FleStsGet(ssn->aco), &after);
            }
            if (FleMsgIncBchCnt() == 0)
                ssn->batchTick = TickCount();
            par.inc.status = &record;
            // Emptied when the message outgrew its listed size and went to "Inc.tmp".
            err = !memory.empty() ? FleMsgIncCnvMem(&par, &memory) : FleMsgIncCnv(&par);
        }
        if (err)
            return err;
        ssn->received++;
        WinPgsBarMaxCrt(window);
        if (ssn->received == 1)
            NtcJst();
    } else {
        WinPgsRfc *p = WinPgsRfcGet(window);
        if (p && p->cntTotal > 0)
            WinPgsCntSetTot(window, p->cntTotal - 1);
        receive = false;
    }
    // A message taken from the listing is received like any other: left on
    // the server, it must not be filed a second time by the next check.
    entry->sts->flags = flags;
    // A batch that is due is committed with the next RETR, or after the last
    // message (ThrCmdAsyRcvEnt), and always before the first DELE.
    if (receive && global_sts)
        global_sts->dirty = 1;
    return 0;
}

SInt16 ThrCmdAsyRcvDel(WindowRef window, PavLst *entries, Boolean deleteOld)
{
    OtpAsySsn *ssn = ThrCmdAsyRcvSsn(window);
    const bool remote = ssn->rcvMode == 2;
    UInt32 now = 0;
    UInt64 limit = 0;
    if (!remote) {
        GetDateTime(&now);
        limit = UInt64(FleAcoBlkGet(ssn->aco->blk, kAcoBlkDays)) * 86400;
    }
    bool first = true;
    for (PavLstEmt *e = entries->head; e; e = e->next) {
        const UdlEnt *entry = static_cast<const UdlEnt *>(e->data);
        bool doomed;
        if (remote)
            doomed = entry->chsDel;
        else
            // Only mail this program has received goes by age: a message a
            // filter left on the server was never fetched.
            doomed = entry->delAfter ||
                     (deleteOld && (entry->sts->flags & kStsUdlRcv) && UInt64(entry->sts->date) + limit < UInt64(now));
        if (!doomed)
            continue;
        if (first) {
            if (SInt16 err = ThrCmdAsyRcvCmt(window))
                return err;
            WinPgsTxtSetIdx(window, 36, nullptr);
            first = false;
        }
        if (SInt16 err = PopAsyDELE(window, entry->number))
            return err;
    }
    return 0;
}
