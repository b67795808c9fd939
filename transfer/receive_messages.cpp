#include "transfer/receive_messages.h"

#include <cstdlib>
#include <cstring>

#include "foundation/error_codes.h"
#include "foundation/file_streams.h"
#include "platform/files/files.h"
#include "platform/memory/memory.h"
#include "platform/system/system.h"
#include "shell/progress_window.h"
#include "store/header_conversion.h"
#include "store/incorporation.h"
#include "store/message_files.h"
#include "store/pop_status.h"
#include "store/settings_lists.h"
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

// Puts the message files appended to since the last call on the disk (and
// the folder entry of one just made), so that no message leaves the server
// before the store holds it for good: 0, or 8.  Mailboxes that are only
// dirty, with nothing appended, cost nothing.
SInt16 ThrCmdAsyRcvSynAll() { return FleMsgFioSyn() == 0 ? 0 : SInt16(kErrWrite); }

}  // namespace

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

SInt16 ThrCmdAsyRcvMsg_chunk(const char *bytes, SInt32 count, void *reference)
{
    auto *chk = static_cast<RcvMsgChk *>(reference);
    char out[4096];
    UInt32 n = 0;
    for (SInt32 i = 0; i < count; i++) {
        char c = bytes[i];
        if (c == '\n')
            continue;
        bool afterCR = chk->afterCR;
        chk->afterCR = c == '\r';
        if (c == '.' && afterCR)
            continue;  // the stuffed dot of a line that begins with one
        out[n++] = c;
        if (chk->headLen < sizeof chk->head - 1) {
            // Kept until the empty line that ends the header, for the
            // progress window's detail lines; a longer header is cut.
            chk->head[chk->headLen++] = c;
            if (c == '\r' && (chk->headLen == 1 || chk->head[chk->headLen - 2] == '\r'))
                ThrCmdAsyRcvMsg_head(chk);
        } else if (chk->headLen == sizeof chk->head - 1) {
            ThrCmdAsyRcvMsg_head(chk);
        }
        if (n == sizeof out) {
            UInt32 written = n;
            if (PavFioWrt(static_cast<PavFio *>(chk->stream), &written, out) != noErr || written != n)
                return chk->failure = kErrWrite;
            n = 0;
        }
    }
    if (n) {
        UInt32 written = n;
        if (PavFioWrt(static_cast<PavFio *>(chk->stream), &written, out) != noErr || written != n)
            return chk->failure = kErrWrite;
    }
    return 0;
}

SInt16 ThrCmdAsyRcvMsg(WindowRef window, UInt32 number, Boolean showHead)
{
    PavFio *file = FleMsgIncTmpBgn(global_fn_tmp_inc);
    if (!file)
        return PavFioOpnCod(kErrOpenWrite);
    RcvMsgChk chk = {};
    chk.stream = file;
    chk.afterCR = 1;
    chk.window = showHead ? window : nullptr;
    chk.headLen = showHead ? 0 : sizeof chk.head;
    SInt16 err = PopAsyRETR(window, number, ThrCmdAsyRcvMsg_chunk, &chk);
    if (!err && chk.window && chk.headLen < sizeof chk.head)
        ThrCmdAsyRcvMsg_head(&chk);  // a message that is all header
    if (err && chk.failure)
        err = chk.failure;
    SInt16 closed = FleMsgIncTmpEnd(file, 0);
    if (!err)
        err = closed;
    if (err)
        FleMsgIncTmpDel(global_fn_tmp_inc);  // nothing half-fetched is ever filed
    return err;
}

SInt16 ThrCmdAsyRcvOne(WindowRef window, UdlEnt *entry, Boolean keep)
{
    OtpAsySsn *ssn = ThrCmdAsyRcvSsn(window);
    const bool remote = ssn->rcvMode == 2;
    Boolean receive = true, matched = false;
    if (!remote) {
        entry->delAfter = !keep;
        if (SInt16 err = ThrCmdAsyRcvFil(window, entry, &matched, &receive))
            return err;
        if (matched && receive && (entry->sts->flags & kStsUdlRcv))
            receive = false;
    }
    if (remote ? entry->chsRcv != 0 : receive) {
        WinPgsCntAddCur(window, 1);
        WinPgsBarSetTot(window, SInt32(entry->size > 0x7FFFFFFF ? 0x7FFFFFFF : entry->size));
        SInt16 err = ThrCmdAsyRcvMsg(window, entry->number, !remote && !ThrCmdAsyRcvFilNeedsHead());
        if (!err)
            err = FleMsgIncCnv();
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
    if (receive)
        entry->sts->flags |= kStsUdlRcv;
    if (remote) {
        if (entry->chsRcv)
            entry->sts->flags |= kStsUdlChs;
    } else {
        if (matched)
            entry->sts->flags |= kStsUdlHld;
        else
            entry->sts->flags &= ~kStsUdlHld;
    }
    // The server forgets a message only at the end of the session.  Should
    // the program be killed before, the next check must find it marked as
    // received, or it would be filed twice: the message goes to the disk
    // first, then the status that names it (appended to the status journal:
    // rewriting the whole status file for each message would grow with the
    // maildrop).
    if (receive && global_sts) {
        if (SInt16 err = ThrCmdAsyRcvSynAll())
            return err;
        global_sts->dirty = 1;
        if (SInt16 err = FleStsFioAdd(FleStsGet(ssn->aco), entry->sts))
            return err;
    }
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
            if (ssn->received)
                if (SInt16 err = ThrCmdAsyRcvSynAll())
                    return err;
            WinPgsTxtSetIdx(window, 36, nullptr);
            first = false;
        }
        if (SInt16 err = PopAsyDELE(window, entry->number))
            return err;
    }
    return 0;
}
