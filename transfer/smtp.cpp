#include "transfer/smtp.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "foundation/error_codes.h"
#include "platform/system/date_time.h"
#include "platform/threads/threads.h"
#include "store/attachment_encoders.h"
#include "shell/progress_window.h"
#include "store/store_reports.h"
#include "transfer/jobs.h"
#include "transfer/pop3.h"
#include "transfer/receive_job.h"
#include "transfer/server_capabilities.h"
#include "transfer/tls_accounts.h"

namespace {

constexpr UInt32 kPopFreshTicks = 30;
constexpr UInt32 kPopPauseTicks = 60;

bool HasControlByte(const char *text)
{
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; p++)
        if (*p < 0x20 || *p == 0x7F)
            return true;
    return false;
}

// Formats the command into `line` (kOtpAsyLinMax + 1 bytes); false when the
// argument holds a control byte or the command does not fit.
[[nodiscard]] bool FormatCommand(char *line, const char *format, const char *argument)
{
    if (!argument) {
        if (std::strlen(format) > kOtpAsyLinMax)
            return false;
        std::strcpy(line, format);
        return true;
    }
    if (HasControlByte(argument))
        return false;
    const char *slot = std::strstr(format, "%s");
    if (!slot)
        return false;
    size_t head = size_t(slot - format);
    size_t arg = std::strlen(argument);
    size_t tail = std::strlen(slot + 2);
    if (head + arg + tail > kOtpAsyLinMax)
        return false;
    std::memcpy(line, format, head);
    std::memcpy(line + head, argument, arg);
    std::memcpy(line + head + arg, slot + 2, tail + 1);
    return true;
}

// A reply that could not be read: a line longer than the standard allows
// is kErrReplyLong with the server named; any other failure is `code`, with
// the line read last as the parameter.
[[nodiscard]] SInt16 ReadFailure(const OtpAsyEpt *ept, const char *reply, SInt16 got, SInt16 code)
{
    if (got == kErrReplyLong) {
        DlgInfSetPrmTxt(ept->host);
        return kErrReplyLong;
    }
    DlgInfSetPrmTxt(reply);
    return code;
}

// Reads the rest of a reply whose first line is in `reply` (counted in
// `count`); true when its last line begins with one of the codes.  A failed
// read answers false with what was read kept in `reply` and the read's code
// in *readFailed.
[[nodiscard]] bool JudgeReply(OtpAsyEpt *ept, SmtRpl *count, char *reply, const char *code1, const char *code2,
                              SInt16 *readFailed)
{
    *readFailed = 0;
    for (;;) {
        Boolean last = true;
        size_t n = std::strlen(reply);
        bool match = SmtAna(reply, n, code1, &last) == 0;
        if (!match && code2)
            match = SmtAna(reply, n, code2, &last) == 0;
        if (last)
            return match;
        if ((*readFailed = SmtRplLin(ept, count, reply)) != 0)
            return false;
    }
}

// Sends one address of the envelope, bracketed; a NULL address sends
// nothing.
[[nodiscard]] SInt16 SendAddress(WindowRef window, const char *format, const char *address, SInt16 error)
{
    if (!address)
        return 0;
    return SmtAsyCmd(window, format, address, "250", "251", error);
}

[[nodiscard]] SInt16 Greeting(OtpAsyEpt *ept)
{
    char line[kOtpAsyRplMax + 1];
    SmtRpl count{};
    for (;;) {
        line[0] = 0;
        if (SInt16 err = SmtRplLin(ept, &count, line))
            return ReadFailure(ept, line, err, err);
        Boolean last = true;
        if (SmtAna(line, std::strlen(line), "220", &last) != 0) {
            // Read on to the reply's end only to judge it by its last line.
            while (!last) {
                if (SInt16 got = SmtRplLin(ept, &count, line))
                    return ReadFailure(ept, line, got, kErrSmtpGreeting);
                (void)SmtAna(line, std::strlen(line), "220", &last);  // read for `last` alone: refused already
            }
            DlgInfSetPrmTxt(line);
            return kErrSmtpGreeting;
        }
        if (last)
            return 0;
    }
}

// EHLO: the whole reply read, what it offers noted in `cap`.  0, or
// kErrSmtpEhlo with the reply's last line (or the line a failed read left)
// as the parameter.
[[nodiscard]] SInt16 Ehlo(OtpAsyEpt *ept, const char *name, CapSmt *cap)
{
    *cap = {};
    char line[kOtpAsyLinMax + 1];
    char reply[kOtpAsyRplMax + 1] = {};
    if (!FormatCommand(line, "EHLO %s", name))
        return kErrSmtpEhlo;
    SmtRpl count{};
    SInt16 failed = OtpAsyCmd(ept, line, nullptr);
    if (!failed)
        failed = SmtRplLin(ept, &count, reply);
    // The first line is the server's greeting of us, not a capability.
    for (bool first = true; !failed; first = false) {
        Boolean last = true;
        size_t n = std::strlen(reply);
        bool positive = SmtAna(reply, n, "250", &last) == 0;
        if (!first)
            CapSmtLin(cap, reply, n);
        if (last) {
            if (positive)
                return 0;
            break;
        }
        failed = SmtRplLin(ept, &count, reply);
    }
    return ReadFailure(ept, reply, failed, kErrSmtpEhlo);
}

// EHLO and, when the server offers it, STARTTLS and EHLO again over TLS;
// then AUTH LOGIN with the account's user name and password when the
// account asks for it.  A server that does not know EHLO gets HELO, unless
// the account needs AUTH.
[[nodiscard]] SInt16 Hello(WindowRef window, Aco *aco)
{
    char name[256];
    SmtHelNam(name, sizeof name);
    const bool auth = FleAcoFlgTst(aco, kAcoFlgAut);
    OtpAsyEpt *ept = OtpAsyEptGet(window);
    if (!ept)
        return auth ? kErrSmtpEhlo : kErrSmtpHelo;
    WinPgsTxtSetIdx(window, auth ? 44 : 43, nullptr);
    CapSmt cap;
    if (SInt16 err = Ehlo(ept, name, &cap)) {
        if (err == kErrReplyLong)
            return err;
        // A server that knows no EHLO offers no STARTTLS either.
        if (SInt16 gone = TlsAcoChk(ept, aco, kAcoFlgSmtTls))
            return gone;
        if (auth)
            return err;
        DlgInfPrmClr();
        return SmtAsyCmd(window, "HELO %s", name, "250", nullptr, kErrSmtpHelo);
    }
    if (cap.startTls && !OtpAsyTlsIss(ept)) {
        if (SmtAsyCmd(window, "STARTTLS", nullptr, "220", nullptr, kErrSmtpEhlo) != 0)
            return OtpAsyTlsRef(ept);
        if (SInt16 err = OtpAsyTls(ept))
            return err;
        if (SInt16 err = Ehlo(ept, name, &cap))
            return err;
    }
    // Nothing of the envelope, the login least of all, goes in the clear to
    // a server that has secured this account's mail before.
    if (SInt16 err = TlsAcoChk(ept, aco, kAcoFlgSmtTls))
        return err;
    if (!auth)
        return 0;
    if (SInt16 err = SmtAsyCmd(window, "AUTH LOGIN", nullptr, "334", nullptr, kErrSmtpEhlo))
        return err;
    char encoded[4 * (kAcoPasCap + 2) / 3 + 8];
    const char *user = aco->txt[kAcoTxtAutUsr] ? aco->txt[kAcoTxtAutUsr] : "";
    size_t userLength = std::strlen(user);
    if (userLength > kAcoPasCap)
        return kErrSmtpEhlo;
    FleEncB64Str(user, SInt16(userLength), encoded);
    if (SInt16 err = SmtAsyCmd(window, "%s", encoded, "334", nullptr, kErrSmtpEhlo))
        return err;
    char password[kAcoPasCap + 1] = {};
    UInt16 length = aco->aut_pas_len;
    if (length > kAcoPasCap || !aco->txt[kAcoTxtAutPas])
        length = 0;
    if (length)
        std::memcpy(password, aco->txt[kAcoTxtAutPas], length);
    FleEncB64Str(password, SInt16(length), encoded);
    std::memset(password, 0, sizeof password);
    SInt16 err = SmtAsyCmd(window, "%s", encoded, "235", nullptr, kErrSmtpEhlo);
    std::memset(encoded, 0, sizeof encoded);
    return err;
}

// SmtAsyCmd, with `unanswered` the code for a command that went out whole
// but whose reply never came to its last line (the server closed, or fell
// silent past the stall limit), and the reply's last line copied to `last`
// (kOtpAsyRplMax + 1 bytes) when given.
[[nodiscard]] SInt16 SmtAsyCmdAns(WindowRef window, const char *format, const char *argument, const char *code1,
                                  const char *code2, SInt16 error, SInt16 unanswered, char *last = nullptr);

[[nodiscard]] SInt16 Sender(WindowRef window, const Aco *aco, const char *from)
{
    const char *own = aco->txt[kAcoTxtAdr];
    if (FleAcoFlgTst(aco, kAcoFlgAut) && own && *own) {
        const AdsEnt *ent = AdsParOne(own);
        if (!ent)
            return kErrSmtpFrom;
        return SendAddress(window, "MAIL FROM:<%s>", ent->address, kErrSmtpFrom);
    }
    const char *sender = "";
    if (from && std::strlen(from) <= kOtpAsyLinMax)
        if (const AdsEnt *ent = AdsParOne(from))
            sender = ent->address;
    if (HasControlByte(sender))
        return kErrSmtpFrom;
    char reply[kOtpAsyRplMax + 1] = {};
    const SInt16 err = SmtAsyCmdAns(window, "MAIL FROM:<%s>", sender, "250", "251", kErrSmtpFrom, kErrSmtpFrom, reply);
    // Only a lasting refusal (5xx) of the address gets one more try with the
    // empty sender, which some servers accept; after a passing one (4xx) the
    // message waits for the next try with its own sender, so that its
    // bounces still find their way back.
    if (err != kErrSmtpFrom || reply[0] != '5')
        return err;
    return SmtAsyCmd(window, "MAIL FROM:<%s>", "", "250", "251", kErrSmtpFrom);
}

}  // namespace

OtpAsyTxtLim global_smt_rpl_lim = kSmtRplLim;

SInt16 SmtRplLin(OtpAsyEpt *ept, SmtRpl *reply, char *line)
{
    if (SInt16 err = OtpAsyResGet(ept, line))
        return err;
    // Each line is counted with a line end, whichever the server sent.
    const UInt64 bytes = UInt64(reply->bytes) + std::strlen(line) + 2;
    reply->lines++;
    reply->bytes = bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : UInt32(bytes);
    if (reply->lines > global_smt_rpl_lim.lines || reply->bytes > global_smt_rpl_lim.bytes)
        return OtpAsyFal(ept, kErrReplyLong);
    return 0;
}

SInt16 SmtAna(const char *line, size_t length, const char *code, Boolean *last)
{
    *last = !(length > 3 && line[3] == '-');
    if (length < 3)
        return 1;
    return std::strncmp(line, code, 3) == 0 ? 0 : 1;
}

namespace {

SInt16 SmtAsyCmdAns(WindowRef window, const char *format, const char *argument, const char *code1, const char *code2,
                    SInt16 error, SInt16 unanswered, char *last)
{
    OtpAsyEpt *ept = OtpAsyEptGet(window);
    if (!ept)
        return error;
    char line[kOtpAsyLinMax + 1];
    if (!FormatCommand(line, format, argument))
        return error;
    char reply[kOtpAsyRplMax + 1] = {};
    SInt16 err = OtpAsyCmd(ept, line, nullptr);
    std::memset(line, 0, sizeof line);
    if (err) {
        DlgInfSetPrmTxt(reply);
        return error;
    }
    if (!code1)
        return 0;
    SmtRpl count{};
    if (SInt16 got = SmtRplLin(ept, &count, reply))
        return ReadFailure(ept, reply, got, unanswered);
    SInt16 readFailed = 0;
    const bool agreed = JudgeReply(ept, &count, reply, code1, code2, &readFailed);
    if (last)
        std::memcpy(last, reply, sizeof reply);
    if (agreed)
        return 0;
    return ReadFailure(ept, reply, readFailed, readFailed ? unanswered : error);
}

}  // namespace

SInt16 SmtAsyCmd(WindowRef window, const char *format, const char *argument, const char *code1, const char *code2,
                 SInt16 error)
{
    return SmtAsyCmdAns(window, format, argument, code1, code2, error, error);
}

void SmtHelNam(char *name, size_t size)
{
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) != 0 || !host[0] || HasControlByte(host) || std::strchr(host, ' '))
        std::strcpy(host, "localhost");
    std::snprintf(name, size, "%s", host);
}

SInt16 SmtPopBfr(WindowRef window, Aco *aco)
{
    SInt16 err = 0;
    if (aco->pop_tick + kPopFreshTicks < TickCount() && FleAcoIssPop(aco)) {
        err = OtpAsyOpn(window, aco->txt[kAcoTxtPop], kOtpAsyPrtPop);
        char greeting[kOtpAsyRplMax + 1] = {};
        if (!err)
            err = OtpAsyResGet(OtpAsyEptGet(window), greeting);
        if (!err && PopAna(greeting) != 0)
            err = kErrPopGreeting;
        if (!err)
            err = PopAsySTLS(window);
        if (!err)
            err = TlsAcoChk(OtpAsyEptGet(window), aco, kAcoFlgPopTls);
        if (!err)
            err = WinPgsCanGet(window) ? kErrCancelled : PopLogIn(window, aco, greeting);
        if (!err)
            aco->pop_tick = TickCount();
        OtpAsyCls(window);
        UInt32 closed = TickCount();
        while (TickCount() - closed < kPopPauseTicks)
            (void)YieldToAnyThread();  // a yield always answers noErr
    }
    if (OtpAsyEptBits **con = ThrJobCon(window))
        *con = nullptr;
    return err;
}

SInt16 ThrCmdSndSmtInt(WindowRef window, const char *from, const AdsEnt *const *recipients, UInt32 count, Aco **used)
{
    Aco *aco = FleAcoFndSmt();
    if (used)
        *used = aco;
    if (!aco)
        return kErrSmtpNoAccount;
    WinPgsTxtSetIdx(window, 42, nullptr);
    if (FleAcoFlgTst(aco, kAcoFlgPopSmt))
        if (SInt16 err = SmtPopBfr(window, aco))
            return err;
    if (SInt16 err = OtpAsyOpn(window, aco->txt[kAcoTxtSmt] ? aco->txt[kAcoTxtSmt] : "", kOtpAsyPrtSmt))
        return err;
    if (SInt16 err = Greeting(OtpAsyEptGet(window)))
        return err;
    if (SInt16 err = Hello(window, aco))
        return err;
    WinPgsTxtSetIdx(window, 45, nullptr);
    if (SInt16 err = Sender(window, aco, from))
        return err;
    WinPgsTxtSetIdx(window, 46, nullptr);
    for (UInt32 i = 0; i < count; i++)
        if (SInt16 err =
                SendAddress(window, "RCPT TO:<%s>", recipients[i] ? recipients[i]->address : nullptr, kErrSmtpRcpt))
            return err;
    WinPgsTxtSetIdx(window, 47, nullptr);
    return SmtAsyCmd(window, "DATA", nullptr, "354", nullptr, kErrSmtpData);
}

SInt16 SmtDatEnd(WindowRef window)
{
    // Once the "." is out, the server holds the whole message: no answer to
    // it tells nothing of its fate, which is not a refusal.
    return SmtAsyCmdAns(window, ".", nullptr, "250", nullptr, kErrSmtpData, kErrSmtpNoAnswer);
}
