#include "transfer/tcp_replies.h"

#include <algorithm>
#include <cstring>

#include "foundation/error_codes.h"
#include "foundation/text_utils.h"

namespace {

constexpr UInt32 kOtpAsyPce = 4000;     // bytes per piece sent or received
constexpr UInt32 kOtpAsyLinFre = 2048;  // room always kept free for a reply line

// One step of a read: a wait, then whatever has arrived.  A close noticed in
// the wait still lets buffered bytes be read; 27 comes only once nothing is
// left.  No byte for the stall time is kErrReceive.
[[nodiscard]] SInt16 OtpAsyRcvStpOne(OtpAsyEpt *ept, char *dst, UInt32 room, UInt32 *got, Boolean progress)
{
    SInt16 wait = OtpAsyWai(ept, POLLIN);
    if (wait != 0 && wait != kErrPeerClosed)
        return wait;
    if (SInt16 err = OtpAsyRcv(ept, dst, room, got))
        return err;
    if (*got && progress && ept->window)
        WinPgsBarAddCrt(ept->window, SInt32(*got));
    if (*got == 0) {
        if (wait == kErrPeerClosed)
            return wait;
        if (OtpAsyIssStl(ept))
            return kErrReceive;
    }
    return 0;
}

// The end of the first line from `from` (the index of its LF, or of the CR
// of its CR LF), or `end` when no whole line is there.
UInt32 OtpAsyLinEndFnd(const char *b, UInt32 from, UInt32 end)
{
    for (UInt32 i = from; i < end; i++) {
        if (b[i] == '\n')
            return i;
        if (b[i] == '\r' && i + 1 < end && b[i + 1] == '\n')
            return i;
    }
    return end;
}

// The length of the dot line that ends the held bytes (".\r\n" or ".\n",
// alone or after a line end; a LF ends a line as CR LF does), or 0 when
// they do not end the reply.
UInt32 OtpAsyTxtEndLen(const char *d, UInt32 held)
{
    UInt32 n = 0;
    if (held >= 3 && std::memcmp(d + held - 3, ".\r\n", 3) == 0)
        n = 3;
    else if (held >= 2 && std::memcmp(d + held - 2, ".\n", 2) == 0)
        n = 2;
    if (n == 0)
        return 0;
    return held == n || d[held - n - 1] == '\n' ? n : 0;
}

// Counts the lines of the held bytes from *counted on and answers whether
// the reply has passed its bound.
bool OtpAsyTxtOvr(const char *d, UInt32 held, UInt32 *counted, UInt32 *lines, UInt32 maxBytes, UInt32 maxLines)
{
    for (; *counted < held; ++*counted)
        *lines += d[*counted] == '\n';
    return held > maxBytes || *lines > maxLines;
}

}  // namespace

SInt16 OtpAsySnd(OtpAsyEpt *ept, const void *bytes, UInt32 count, Boolean progress)
{
    ept->readPos = ept->dataEnd = 0;
    auto *p = static_cast<const char *>(bytes);
    OtpAsyMov(ept);
    while (count > 0) {
        if (SInt16 err = OtpAsyNul(ept, 0))
            return OtpAsyFal(ept, err);
        OTResult n = OtpAsyPut(ept, p, count);
        if (n > 0) {
            p += n;
            count -= UInt32(n);
            OtpAsyMov(ept);
            if (progress && ept->window)
                WinPgsBarAddCrt(ept->window, n);
        } else if (n != 0 && n != kOTFlowErr) {
            ept->status = n;
            return OtpAsyFal(ept, kErrSend);
        } else if (OtpAsyIssStl(ept)) {
            return OtpAsyFal(ept, kErrSend);
        }
    }
    return 0;
}

SInt16 OtpAsyTxtPutPtr(OtpAsyEpt *ept, const void *bytes, UInt32 count)
{
    if (!ept || !bytes)
        return 0;
    auto *p = static_cast<const char *>(bytes);
    while (count > 0) {
        UInt32 n = std::min(count, kOtpAsyPce);
        if (SInt16 err = OtpAsySnd(ept, p, n, true))
            return err;
        p += n;
        count -= n;
    }
    return 0;
}

SInt16 OtpAsyTxtPutHdl(OtpAsyEpt *ept, Handle handle)
{
    if (!ept || !handle || !*handle)
        return 0;
    SInt8 state = HGetState(handle);
    HLock(handle);
    SInt16 err = OtpAsyTxtPutPtr(ept, *handle, UInt32(GetHandleSize(handle)));
    HSetState(handle, state);
    return err;
}

SInt16 OtpAsyResGet(OtpAsyEpt *ept, char *reply)
{
    char *b = ept->line;
    for (;;) {
        UInt32 end = OtpAsyLinEndFnd(b, ept->readPos, ept->dataEnd);
        UInt32 length = end - ept->readPos;
        // Unended, a line may still be short of its bound by the CR of a
        // CR LF whose LF is yet to come.
        if (length > kOtpAsyRplMax + (end < ept->dataEnd ? 0 : 1))
            return OtpAsyFal(ept, kErrReplyLong);
        if (end < ept->dataEnd) {
            std::memcpy(reply, b + ept->readPos, length);
            reply[length] = 0;
            ept->readPos = end + (b[end] == '\n' ? 1 : 2);
            return 0;
        }
        if (ept->readPos == ept->dataEnd) {
            ept->readPos = ept->dataEnd = 0;
        } else if (ept->dataEnd > kOtpAsyLinSiz - kOtpAsyLinFre) {
            std::memmove(b, b + ept->readPos, length);
            ept->readPos = 0;
            ept->dataEnd = length;
        }
        UInt32 got = 0;
        if (SInt16 err = OtpAsyRcvStpOne(ept, b + ept->dataEnd, kOtpAsyLinSiz - ept->dataEnd, &got, false))
            return OtpAsyFal(ept, err);
        ept->dataEnd += got;
    }
}

SInt16 OtpAsyCmd(OtpAsyEpt *ept, const char *command, char *reply)
{
    size_t n = std::strlen(command);
    if (n > kOtpAsyLinMax)
        return kErrSend;
    char line[kOtpAsyLinMax + 2];
    std::memcpy(line, command, n);
    line[n] = '\r';
    line[n + 1] = '\n';
    if (SInt16 err = OtpAsySnd(ept, line, UInt32(n + 2), false))
        return err;
    return reply ? OtpAsyResGet(ept, reply) : 0;
}

SInt16 OtpAsyTxtGet(OtpAsyEpt *ept, Handle *text, OtpAsyChkFnc chunk, void *reference, OtpAsyTxtLim limit)
{
    if (text)
        *text = nullptr;
    const bool streaming = chunk && !text;
    const UInt32 maxBytes = limit.bytes ? limit.bytes : kOtpAsyTxtMax;
    const UInt32 maxLines = limit.lines ? limit.lines : kOtpAsyTxtMax;
    UInt32 held = ept->dataEnd - ept->readPos;
    Size capacity = Size(held) + kOtpAsyPce + 5;
    Handle h = NewHandle(capacity);
    if (!h)
        return OtpAsyFal(ept, kErrMemory);
    std::memcpy(*h, ept->line + ept->readPos, held);
    ept->readPos = ept->dataEnd = 0;
    SInt16 err = 0;
    // Lines counted so far in the held bytes before `counted`.
    UInt32 lines = 0, counted = 0;
    UInt32 end = 0;
    while ((end = OtpAsyTxtEndLen(*h, held)) == 0) {
        if (streaming && held > 5) {
            if ((err = chunk(*h, SInt32(held - 5), reference)) != 0)
                break;
            std::memmove(*h, *h + held - 5, 5);
            held = 5;
        }
        if (!streaming && OtpAsyTxtOvr(*h, held, &counted, &lines, maxBytes, maxLines)) {
            err = kErrReplyLong;
            break;
        }
        if (!streaming && capacity - Size(held) <= Size(kOtpAsyPce)) {
            // Grown by half each time (never past the bound and a piece), so
            // a long reply is copied a few times, not once per piece.
            const Size most = Size(maxBytes) + kOtpAsyPce + 5;
            capacity = std::min(most, std::max(capacity + Size(kOtpAsyPce), capacity + capacity / 2));
            SetHandleSize(h, capacity);
            if (MemError() != noErr) {
                err = kErrMemory;
                break;
            }
        }
        UInt32 got = 0;
        UInt32 room = std::min<UInt32>(kOtpAsyPce, UInt32(capacity - Size(held)));
        if ((err = OtpAsyRcvStpOne(ept, *h + held, room, &got, true)) != 0)
            break;
        held += got;
    }
    if (err == 0 && !streaming && OtpAsyTxtOvr(*h, held, &counted, &lines, maxBytes, maxLines))
        err = kErrReplyLong;
    if (err == 0 && streaming && held > end)
        err = chunk(*h, SInt32(held - end), reference);
    if (err == 0 && text) {
        if ((err = TxtMgeInn(h, SInt32(held), true)) == 0) {
            *text = h;
            return 0;
        }
        err = kErrMemory;
    }
    DisposeHandle(h);
    return err ? OtpAsyFal(ept, err) : 0;
}
