#include "transfer/receive_job.h"

#include <cstdio>
#include <cstring>

#include "foundation/error_codes.h"
#include "foundation/md5.h"
#include "platform/system/system.h"
#include "platform/threads/threads.h"
#include "shell/dialog_stand_ins.h"
#include "shell/information_dialogs.h"
#include "shell/job_stand_ins.h"
#include "shell/password_dialog.h"
#include "shell/progress_window.h"
#include "shell/window_globals.h"
#include "store/filters.h"
#include "store/incorporation.h"
#include "store/preferences.h"
#include "store/store_reports.h"
#include "transfer/jobs.h"
#include "transfer/new_mail_notice.h"
#include "transfer/pop3.h"
#include "transfer/receive_listing.h"
#include "transfer/send_job.h"
#include "transfer/tcp_connection.h"
#include "transfer/tls_accounts.h"

namespace {

constexpr UInt32 kRcvWaitTicks = 60;  // the pause before a check at start-up
constexpr UInt32 kRcvRndMax = 8;      // connections of one account's check

// A C string as a length-prefixed one (cut at 255 bytes).
void RcvPstrCpy(Str255 out, const char *text)
{
    out[0] = 0;
    for (const char *p = text ? text : ""; *p && out[0] < 255; p++)
        out[++out[0]] = static_cast<unsigned char>(*p);
}

// The window's title: what the job does, then the account's name.
void RcvTtlSet(WindowRef window, bool remote, const char *name)
{
    Str255 title, text;
    WinBasStrGet(title, kPgsStrLst, remote ? 8 : 7);
    RcvPstrCpy(text, name);
    for (const char *p = ": "; *p && title[0] < 255; p++)
        title[++title[0]] = static_cast<unsigned char>(*p);
    for (int i = 1; i <= text[0] && title[0] < 255; i++)
        title[++title[0]] = text[i];
    SetWTitle(window, title);
}

}  // namespace

void ThrCmdAsyRcvNew(SInt16 mode, Aco *account, UInt8 background, UInt8 waitFirst)
{
    if (!account && !FleAcoFndAnyPop()) {
        DlgAcoOpn();
        DlgInfNew(kDlgInfKndCau, kErrNoAccount, nullptr);
        return;
    }
    OtpAsySsn data = {};
    data.aco = account;
    data.rcvMode = UInt32(mode);
    data.waitFirst = waitFirst;
    ThrJobNew(mode == 2 ? kPgsModRmt : kPgsModRcv, kPgsLayNet, background, &data, sizeof data, ThrCmdAsyRcv);
}

void ThrCmdAsyRcvIns() { CmdAsyRcvSet(ThrCmdAsyRcvNew); }

SInt16 ThrCmdAsyRcvInt(WindowRef window)
{
    OtpAsySsn *ssn = ThrCmdAsyRcvSsn(window);
    const char *server = ssn->aco->txt[kAcoTxtPop] ? ssn->aco->txt[kAcoTxtPop] : "";
    if (SInt16 err = OtpAsyOpn(window, server, kOtpAsyPrtPop)) {
        ssn->tlsFailed = OtpAsyTlsFal(OtpAsyEptGet(window));
        return err;
    }
    ssn->greeting[0] = 0;
    if (SInt16 err = OtpAsyResGet(OtpAsyEptGet(window), ssn->greeting))
        return err;
    if (PopAna(ssn->greeting) != 0)
        return kErrPopGreeting;
    SInt16 err = PopAsySTLS(window);
    if (!err)
        err = TlsAcoChk(OtpAsyEptGet(window), ssn->aco, kAcoFlgPopTls);
    ssn->tlsFailed = OtpAsyTlsFal(OtpAsyEptGet(window));
    return err;
}

SInt16 ThrCmdAsyRcvAcc(WindowRef window)
{
    OtpAsySsn *ssn = ThrCmdAsyRcvSsn(window);
    return PopLogIn(window, ssn->aco, ssn->greeting);
}

SInt16 PopLogIn(WindowRef window, Aco *aco, const char *greeting)
{
    char password[kAcoPasCap + 1] = {};
    bool typed = false;
    if (FleAcoFlgTst(aco, kAcoFlgSavPas)) {
        if (aco->txt[kAcoTxtPas])
            std::memcpy(password, aco->txt[kAcoTxtPas], aco->pas_len <= kAcoPasCap ? aco->pas_len : kAcoPasCap);
    } else if (aco->pas_typed[0]) {
        std::snprintf(password, sizeof password, "%s", aco->pas_typed);
    } else {
        static_assert(sizeof password == 256, "the dialog fills 256 bytes");
        if (!DlgPas(password, aco)) {
            std::memset(password, 0, sizeof password);
            return kErrCancelled;
        }
        typed = true;
    }
    const char *user = aco->txt[kAcoTxtUsr] ? aco->txt[kAcoTxtUsr] : "";
    SInt16 err;
    if (FleAcoFlgTst(aco, kAcoFlgApop)) {
        char digest[kMd5HexSiz];
        if (!Md5Gen(greeting, password, digest)) {
            // No time stamp of the standard form: nothing is sent, the
            // password least of all, and the alert says why.
            err = kErrPopStamp;
        } else {
            WinPgsTxtSetIdx(window, 31, nullptr);
            err = PopAsyAPOP(window, user, digest);
        }
    } else {
        WinPgsTxtSetIdx(window, 32, nullptr);
        err = PopAsyUSER(window, user);
        if (!err) {
            WinPgsTxtSetIdx(window, 33, nullptr);
            err = PopAsyPASS(window, password);
        }
    }
    if (!err && typed)
        std::memcpy(aco->pas_typed, password, sizeof password);
    else if (err == kErrPopApop || err == kErrPopPass)
        std::memset(aco->pas_typed, 0, sizeof aco->pas_typed);  // ask again next time
    std::memset(password, 0, sizeof password);
    return err;
}

SInt16 ThrCmdAsyRcvAth(WindowRef window)
{
    if (WinPgsCanGet(window))
        return kErrCancelled;
    SInt16 err = ThrCmdAsyRcvAcc(window);
    if (!err)
        ThrCmdAsyRcvSsn(window)->aco->pop_tick = TickCount();
    return err;
}

SInt16 ThrCmdAsyRcv_Rcv(WindowRef window)
{
    OtpAsySsn *ssn = ThrCmdAsyRcvSsn(window);
    WinPgsPos(window, true);
    RcvTtlSet(window, ssn->rcvMode == 2, ssn->aco->txt[kAcoTxtNam]);
    WinPgsCntSetCrt(window, 0);
    WinPgsCntSetTot(window, 0);
    WinPgsBarSetTot(window, 0);
    WinPgsBarSetCrt(window, 0);
    WinPgsTxtSetIdx(window, 1, nullptr);
    WinPgsSubSet(window, " ", " ");
    SInt16 err = 0;
    for (UInt32 round = 0;; round++) {
        ssn->passedBy = 0;
        err = ThrCmdAsyRcvInt(window);
        if (!err)
            err = ThrCmdAsyRcvAth(window);
        if (!err)
            err = ThrCmdAsyRcvEnt(window);
        OtpAsyCls(window);
        // A message cut off in the middle of its reply was marked, told and
        // passed by; the messages after it come on a new connection.  A
        // server that lies about message after message gets a few rounds;
        // what it still holds waits for the next check.
        if (err != kErrPopTooLong || !ssn->passedBy)
            break;
        err = 0;
        // The remote listing was the user's choice on that connection: it
        // is not made again.
        if (ssn->rcvMode == 2 || round + 1 >= kRcvRndMax || WinPgsCanGet(window))
            break;
        WinPgsTxtSetIdx(window, 1, nullptr);
    }
    return err;
}

void *ThrCmdAsyRcv(void *param)
{
    auto window = static_cast<WindowRef>(param);
    OtpAsySsn *ssn = ThrCmdAsyRcvSsn(window);
    if (ssn->waitFirst) {
        UInt32 start = TickCount();
        while (TickCount() - start < kRcvWaitTicks)
            (void)YieldToAnyThread();  // a yield always answers noErr
    }
    (void)YieldToAnyThread();  // a yield always answers noErr
    ssn->received = 0;
    ssn->filtersChanged = FleFilIssChg() ? 1 : 0;
    SInt16 err = 0;
    const Aco *last = nullptr;
    FleMsgIncBchBgn();
    if (ssn->aco) {
        last = ssn->aco;
        err = ThrCmdAsyRcv_Rcv(window);
        FleAcoIvlRst(ssn->aco);
    } else if (global_aco && global_aco->accounts) {
        for (PavLstEmt *e = global_aco->accounts->head; e && !err; e = e->next) {
            Aco *aco = static_cast<Aco *>(e->data);
            if (!FleAcoFlgTst(aco, kAcoFlgAll) || !FleAcoIssPop(aco) || (ssn->rcvMode == 1 && !FleAcoIvlIss(aco)))
                continue;
            ssn->aco = aco;
            last = aco;
            err = ThrCmdAsyRcv_Rcv(window);
            FleAcoIvlRst(aco);
        }
    }
    FleMsgIncBchEnd();
    Str255 name;
    RcvPstrCpy(name, last ? last->txt[kAcoTxtNam] : nullptr);
    Boolean notice = false;
    if (WinPgsCanGet(window)) {
        DlgInfNew(kDlgInfKndCau, kErrCancelled, name);
        if (ssn->rcvMode == 1)
            FleAcoIvlInt(false);  // a stopped interval check does not start again at once
    } else if (err && err != kErrUnreported) {
        // A certificate refused, a message or a reply without end: the
        // server and the reason or the message say more than the account's
        // name.
        if (err == kErrReplyLong && last && last->txt[kAcoTxtPop])
            DlgInfSetPrmTxt(last->txt[kAcoTxtPop]);
        // A failed write names the file or mailbox that failed, left
        // pending by the failing function, and why.
        const bool written = err == kErrOpenWrite || err == kErrWrite || err == kErrCreate || err == kErrRename;
        const bool named =
            ssn->tlsFailed || err == kErrPopTooLong || err == kErrReplyLong || err == kErrMailboxFull || written;
        DlgInfNew(kDlgInfKndCau, err, named ? nullptr : name);
    } else {
        notice = true;
    }
    ThrCmdAsyRcvFin(window, notice);
    return nullptr;
}

void ThrCmdAsyRcvFin(WindowRef window, Boolean notice)
{
    OtpAsySsn *ssn = ThrCmdAsyRcvSsn(window);
    WinPgsTxtSetIdx(window, 39, nullptr);
    if (notice)
        Ntc(ssn->received, ssn->rcvMode != 2);
    ssn->received = 0;
    // Mail queued to be sent later goes now, in a send job of its own.
    if (notice && CmdSndQueCnt() > 0) {
        (void)ThrJobEnd(window, ThrJobEndOrd::saveThenClose);  // the saver shows its own failure
        CmdSndQue(1);
        return;
    }
    const PrfGbl &prf = WinBasPrf();
    if (!WinPgsCanGet(window) && !BitTst(static_cast<const void *>(prf.bits_a), kPrfA_NoDial) &&
        BitTst(static_cast<const void *>(prf.bits_b), kPrfB_HangUp)) {
        WinPgsTxtSetIdx(window, 53, nullptr);
        WinPgsIdl(window);
        OtpAsyPppCls();
    }
    (void)ThrJobEnd(window, ThrJobEndOrd::saveThenClose);  // the saver shows its own failure
}
