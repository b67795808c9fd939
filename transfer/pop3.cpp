#include "transfer/pop3.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "foundation/error_codes.h"
#include "shell/progress_window.h"
#include "transfer/server_capabilities.h"

namespace {


// Formats a command line; false when it would pass the longest line or an
// argument would carry a line end into it.
[[nodiscard]] bool PopCmdFmtLin(char *line, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(line, kOtpAsyLinMax + 1, format, args);
    va_end(args);
    return n >= 0 && size_t(n) <= kOtpAsyLinMax && !std::strpbrk(line, "\r\n");
}

// Sends one command and reads its status line: 0 with `reply` filled, the
// connection's failure, or `refused` when the reply is not positive.
[[nodiscard]] SInt16 PopCmdSnd(WindowRef window, const char *command, char *reply, SInt16 refused)
{
    OtpAsyEpt *ept = OtpAsyEptGet(window);
    if (!ept)
        return kErrConnect;
    if (SInt16 err = OtpAsyCmd(ept, command, reply))
        return err;
    return PopAna(reply) == 0 ? 0 : refused;
}

bool PopIssCan(void *window) { return WinPgsCanGet(static_cast<WindowRef>(window)) != 0; }

// Bounds of the multi-line replies no real server reaches.  Capabilities: a
// few dozen lines in practice.  A listing: a line per message STAT counted
// (no more than global_pop_lis_max, whatever STAT says) and a few more, each
// shorter than this average (a UIDL line is at most 83 bytes); before any
// STAT, the general bound.
constexpr OtpAsyTxtLim kPopCapLim = {4096, 4096 * 1024};
constexpr UInt32 kPopLisSlk = 16;
constexpr UInt32 kPopLisLinByt = 128;

OtpAsyTxtLim PopLisLim(const OtpAsyEpt *ept)
{
    if (!ept->popCounted)
        return {};
    const UInt64 lines = UInt64(std::min(ept->popCount, global_pop_lis_max)) + kPopLisSlk;
    const UInt64 bytes = lines * kPopLisLinByt;
    return {UInt32(std::min<UInt64>(lines, 0xFFFFFFFFu)), UInt32(std::min<UInt64>(bytes, 0xFFFFFFFFu))};
}

[[nodiscard]] SInt16 PopLisRun(WindowRef window, const char *command, PopLis *listing, bool uid)
{
    if (!window)
        return 0;
    char reply[kOtpAsyRplMax + 1];
    if (SInt16 err = PopCmdSnd(window, command, reply, kErrPopUidl))
        return err;
    Handle text = nullptr;
    // Memory running out while the listing is read is not a server without
    // the command: taken for one, its messages would be listed by their
    // Message-IDs and received again.  Nor is a listing without end.
    OtpAsyEpt *ept = OtpAsyEptGet(window);
    if (SInt16 got = OtpAsyTxtGet(ept, &text, nullptr, nullptr, PopLisLim(ept)))
        return got == kErrMemory || got == kErrReplyLong ? got : kErrPopUidl;
    Size length = GetHandleSize(text);
    SInt16 err = kErrPopUidl;
    if (length > 1) {
        SetHandleSize(text, length + 1);
        if (MemError() != noErr) {
            err = kErrMemory;
        } else {
            (*text)[length] = 0;
            err = uid ? PopAnaUdl_All(listing, *text, PopIssCan, window)
                      : PopAnaLis_All(listing, *text, PopIssCan, window);
        }
    }
    DisposeHandle(text);
    return err;
}

}  // namespace

UInt32 global_pop_lis_max = kPopLisMsgMax;

SInt16 PopAna(const char *line) { return line && line[0] == '+' ? 0 : 1; }

SInt16 PopAnaPas(const char *line)
{
    return line && std::strlen(line) >= 6 && line[5] == 'Y' ? kErrPopInUse : kErrPopPass;
}

SInt16 PopAnaSta(const char *line, UInt32 *count)
{
    *count = 0;
    if (!line || !line[0] || line[0] == '-')
        return kErrPopStat;
    if (std::strlen(line) < 4)
        return 0;
    UInt64 value = 0;
    for (const char *p = line + 4; *p >= '0' && *p <= '9'; p++) {
        value = value * 10 + UInt64(*p - '0');
        if (value > 0xFFFFFFFFu)
            return kErrPopStat;
    }
    *count = UInt32(value);
    return 0;
}

SInt16 PopAsySTLS(WindowRef window)
{
    char reply[kOtpAsyRplMax + 1];
    if (!window)
        return 0;
    OtpAsyEpt *ept = OtpAsyEptGet(window);
    if (!ept)
        return kErrConnect;
    if (OtpAsyTlsIss(ept))
        return 0;
    if (SInt16 err = OtpAsyCmd(ept, "CAPA", reply))
        return err;
    if (PopAna(reply) != 0)
        return 0;
    Handle text = nullptr;
    if (SInt16 err = OtpAsyTxtGet(ept, &text, nullptr, nullptr, kPopCapLim))
        return err;
    bool offered = CapPopStls(*text, size_t(GetHandleSize(text)));
    DisposeHandle(text);
    if (!offered)
        return 0;
    if (SInt16 err = OtpAsyCmd(ept, "STLS", reply))
        return err;
    return PopAna(reply) == 0 ? OtpAsyTls(ept) : OtpAsyTlsRef(ept);
}

SInt16 PopAsyUSER(WindowRef window, const char *user)
{
    char line[kOtpAsyLinMax + 1], reply[kOtpAsyRplMax + 1];
    if (!window)
        return 0;
    if (!PopCmdFmtLin(line, "USER %s", user))
        return kErrPopUser;
    return PopCmdSnd(window, line, reply, kErrPopUser);
}

SInt16 PopAsyPASS(WindowRef window, const char *password)
{
    char line[kOtpAsyLinMax + 1], reply[kOtpAsyRplMax + 1];
    if (!window)
        return 0;
    if (!PopCmdFmtLin(line, "PASS %s", password))
        return kErrPopPass;
    SInt16 err = PopCmdSnd(window, line, reply, kErrPopPass);
    std::memset(line, 0, sizeof line);
    return err == kErrPopPass ? PopAnaPas(reply) : err;
}

SInt16 PopAsyAPOP(WindowRef window, const char *user, const char *digest)
{
    char line[kOtpAsyLinMax + 1], reply[kOtpAsyRplMax + 1];
    if (!window)
        return 0;
    if (!PopCmdFmtLin(line, "APOP %s %s", user, digest))
        return kErrPopApop;
    return PopCmdSnd(window, line, reply, kErrPopApop);
}

SInt16 PopAsySTAT(WindowRef window, UInt32 *count)
{
    char reply[kOtpAsyRplMax + 1];
    *count = 0;
    if (!window)
        return 0;
    OtpAsyEpt *ept = OtpAsyEptGet(window);
    if (!ept)
        return kErrConnect;
    if (SInt16 err = OtpAsyCmd(ept, "STAT", reply))
        return err;
    const SInt16 err = PopAnaSta(reply, count);
    ept->popCounted = err == 0;
    ept->popCount = *count;
    return err;
}

SInt16 PopAsyUIDL(WindowRef window, PopLis *listing) { return PopLisRun(window, "UIDL", listing, true); }

SInt16 PopAsyLISTAll(WindowRef window, PopLis *listing) { return PopLisRun(window, "LIST", listing, false); }

SInt16 PopAsyTOP(WindowRef window, UInt32 number, Handle *text, SInt16 lines)
{
    char line[kOtpAsyLinMax + 1], reply[kOtpAsyRplMax + 1];
    *text = nullptr;
    if (!window)
        return 0;
    (void)PopCmdFmtLin(line, "TOP %lu %d", static_cast<unsigned long>(number), int(lines));  // the numbers always fit
    if (SInt16 err = PopCmdSnd(window, line, reply, kErrPopTop))
        return err;
    if (SInt16 err = OtpAsyTxtGet(OtpAsyEptGet(window), text, nullptr, nullptr))
        return err;
    // Stored text always ends in a CR: it becomes the C string's NUL.
    Size length = GetHandleSize(*text);
    (**text)[length - 1] = 0;
    return 0;
}

SInt16 PopAsyRETRSnd(WindowRef window, UInt32 number)
{
    char line[kOtpAsyLinMax + 1];
    (void)PopCmdFmtLin(line, "RETR %lu", static_cast<unsigned long>(number));  // the numbers always fit
    OtpAsyEpt *ept = OtpAsyEptGet(window);
    if (!ept)
        return kErrConnect;
    return OtpAsyCmd(ept, line, nullptr);
}

SInt16 PopAsyRETRGet(WindowRef window, OtpAsyChkFnc chunk, void *reference, SInt16 (*meanwhile)(WindowRef window))
{
    char reply[kOtpAsyRplMax + 1];
    if (meanwhile)
        if (SInt16 err = meanwhile(window))
            return err;
    OtpAsyEpt *ept = OtpAsyEptGet(window);
    if (!ept)
        return kErrConnect;
    if (SInt16 err = OtpAsyResGet(ept, reply))
        return err;
    if (PopAna(reply) != 0)
        return kErrPopRetr;
    // A server that closes (or breaks) the connection before the message's
    // end is told as such; any other failure is the refusal of the message.
    const SInt16 got = OtpAsyTxtGet(ept, nullptr, chunk, reference);
    return got == kErrPeerClosed || got == kErrReceive ? got : got ? kErrPopRetr : 0;
}

SInt16 PopAsyRETR(WindowRef window, UInt32 number, OtpAsyChkFnc chunk, void *reference,
                  SInt16 (*meanwhile)(WindowRef window))
{
    if (!window)
        return 0;
    if (SInt16 err = PopAsyRETRSnd(window, number))
        return err;
    return PopAsyRETRGet(window, chunk, reference, meanwhile);
}

SInt16 PopAsyDELE(WindowRef window, UInt32 number)
{
    char line[kOtpAsyLinMax + 1], reply[kOtpAsyRplMax + 1];
    if (!window)
        return 0;
    (void)PopCmdFmtLin(line, "DELE %lu", static_cast<unsigned long>(number));  // the numbers always fit
    return PopCmdSnd(window, line, reply, kErrPopDele);
}

SInt16 PopAsyNOOP(WindowRef window)
{
    char reply[kOtpAsyRplMax + 1];
    if (!window)
        return 0;
    OtpAsyEpt *ept = OtpAsyEptGet(window);
    return ept ? OtpAsyCmd(ept, "NOOP", reply) : kErrConnect;
}

SInt16 PopAsyQUIT(WindowRef window)
{
    char reply[kOtpAsyRplMax + 1];
    if (!window)
        return 0;
    return PopCmdSnd(window, "QUIT", reply, kErrReceive);
}
