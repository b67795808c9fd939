// Single-part text bodies sent in base64 or quoted-printable.
#include "store/text_bodies.h"

#include <cstdlib>
#include <new>
#include <string>

#include "foundation/error_codes.h"
#include "foundation/mime_codecs.h"
#include "foundation/strings.h"
#include "store/message_files.h"
#include "store/mime_parts.h"

SInt16 FleMsgBdyScnHed(PavFio *fio, SInt16 *type, SInt16 *encoding, UInt32 *bodyStart)
{
    *type = kCtsTxtPln;
    *encoding = kTrs7bt;
    // Without the scan an encoded text body would be filed undecoded.
    char *line = static_cast<char *>(std::malloc(kFleMsgLinCap));
    if (!line)
        return kErrMemory;
    for (;;) {
        SInt32 r = FleMsgRedLin(line, kFleMsgLinCap, fio, 1);
        if (r <= 0)
            break;
        if (PavStdStrCmpIsvSizPat(line, "Content-Type:", UInt32(r), 13) == 0)
            *type = FleMsgAnaPrtTyp(line, r, 0, nullptr);
        else if (PavStdStrCmpIsvSizPat(line, "Content-Transfer-Encoding:", UInt32(r), 26) == 0) {
            SInt16 e = FleMsgAnaPrtEnc(line, r, 0);
            *encoding = e ? e : SInt16(kTrs7bt);
        }
    }
    std::free(line);
    *bodyStart = fio->transferred;
    if (PavFioSek(fio, fsFromStart, 0) != noErr)
        return kErrOpenRead;
    fio->transferred = 0;
    fio->lastByte = 0;
    return 0;
}

bool FleMsgBdyDecIss(SInt16 type, SInt16 encoding)
{
    return (type <= kCtsTxt || type == kCtsMsg822) && (encoding == kTrsB64 || encoding == kTrsQup);
}

void FleMsgBdyDec(std::string *message, SInt16 encoding, UInt32 bodyStart)
{
    char *buf = message->data();
    const UInt32 n = UInt32(message->size());
    UInt32 keep = bodyStart < n ? bodyStart : n;
    while (keep < n && (buf[keep] == '\r' || buf[keep] == '\n'))
        keep++;
    SInt32 dec = encoding == kTrsB64 ? MimDecB64(buf + keep, buf + keep, SInt32(n - keep))
                                     : QupDec(buf + keep, SInt32(n - keep));
    UInt32 len = keep + UInt32(dec), k = bodyStart < n ? bodyStart : n;
    for (UInt32 i = k; i < len; i++) {
        if (buf[i] == '\r' && i + 1 < len && buf[i + 1] == '\n')
            i++;
        buf[k++] = buf[i] == '\n' ? '\r' : buf[i];
    }
    message->resize(k);
}

namespace {

constexpr UInt32 kBdyPce = 256 * 1024;         // bytes read at a time
constexpr size_t kBdyCryMax = 4 * 1024 * 1024;  // a quoted-printable line carried whole up to this

// Reads up to `want` more bytes of src onto the end of `into`: false on a
// read error; *eof once the stream has no more.
[[nodiscard]] bool FleMsgBdyRed(PavFio *src, std::string *into, UInt32 want, bool *eof)
{
    const size_t had = into->size();
    into->resize(had + want);
    UInt32 n = want;
    const OSErr err = PavFioRed(src, &n, into->data() + had);
    into->resize(had + n);
    *eof = n < want;
    return err == noErr || err == eofErr;
}

// Where a piece of quoted-printable text may end so that decoding the pieces
// gives what decoding the whole does: after its last LF (a soft break and
// its line end stay together); without one, before blanks and an escape
// that the next bytes may finish, once the carried line is very long.
size_t FleMsgBdyQupCut(const std::string &text, bool eof)
{
    if (eof)
        return text.size();
    const size_t lf = text.find_last_of('\n');
    if (lf != std::string::npos)
        return lf + 1;
    if (text.size() < kBdyCryMax)
        return 0;
    // Not inside "=XX", nor after blanks the end of a line would drop.
    size_t cut = text.size();
    auto unsafe = [&text](size_t at) {
        const char c = text[at - 1];
        return c == ' ' || c == '\t' || c == '=' || c == '\r' || (at >= 2 && text[at - 2] == '=');
    };
    while (cut > 0 && unsafe(cut))
        cut--;
    return cut > 0 ? cut : text.size();  // a line of nothing but those: memory before exactness
}

// Writes bytes with CR LF and a LF alone made CR; a CR that ends a piece
// waits for the next byte.
struct FleMsgBdyOut {
    PavFio *dst = nullptr;
    bool pendingCR = false;
    std::string buf;
    [[nodiscard]] bool Put(const char *bytes, size_t n)
    {
        buf.clear();
        for (size_t i = 0; i < n; i++) {
            const char c = bytes[i];
            if (pendingCR) {
                pendingCR = false;
                buf.push_back('\r');
                if (c == '\n')
                    continue;
            }
            if (c == '\r')
                pendingCR = true;
            else
                buf.push_back(c == '\n' ? '\r' : c);
        }
        return Write(buf.data(), buf.size());
    }
    [[nodiscard]] bool End()
    {
        if (!pendingCR)
            return true;
        pendingCR = false;
        return Write("\r", 1);
    }
    [[nodiscard]] bool Write(const char *bytes, size_t n)
    {
        UInt32 count = UInt32(n);
        return n == 0 || (PavFioWrt(dst, &count, bytes) == noErr && count == n);
    }
};

}  // namespace

SInt16 FleMsgBdyDecFio(PavFio *src, PavFio *dst, SInt16 encoding, UInt32 bodyStart)
{
    try {
        FleMsgBdyOut out;
        out.dst = dst;
        std::string in, decoded;
        bool eof = false;
        // The header, as it came.
        for (UInt32 left = bodyStart; left > 0 && !eof;) {
            in.clear();
            const UInt32 want = left < kBdyPce ? left : kBdyPce;
            if (!FleMsgBdyRed(src, &in, want, &eof))
                return kErrRead;
            if (!out.Write(in.data(), in.size()))
                return kErrWrite;
            left -= UInt32(in.size());
        }
        in.clear();
        bool blank = true;  // the blank lines that open the body are not decoded
        bool ended = false; // base64 padding ended the data
        while (!eof || !in.empty()) {
            if (!eof && !FleMsgBdyRed(src, &in, kBdyPce, &eof))
                return kErrRead;
            if (blank) {
                size_t run = 0;
                while (run < in.size() && (in[run] == '\r' || in[run] == '\n'))
                    run++;
                if (!out.Put(in.data(), run))
                    return kErrWrite;
                in.erase(0, run);
                blank = in.empty() && !eof;
                if (blank)
                    continue;
            }
            size_t used = 0;
            SInt32 n = 0;
            if (encoding == kTrsB64) {
                decoded.resize(in.size() / 4 * 3 + 3);
                SInt32 whole = 0;
                n = ended ? 0 : MimDecB64Prt(decoded.data(), in.data(), SInt32(in.size()), &whole);
                if (whole < 0)
                    ended = true;
                // What cannot make a whole group is dropped at the end, as
                // the decoding of the whole drops it.
                used = ended || eof ? in.size() : size_t(whole);
            } else {
                used = FleMsgBdyQupCut(in, eof);
                decoded.assign(in, 0, used);
                n = QupDec(decoded.data(), SInt32(used));
            }
            if (!out.Put(decoded.data(), size_t(n > 0 ? n : 0)))
                return kErrWrite;
            in.erase(0, used);
            if (eof && used == 0)
                in.clear();
        }
        return out.End() ? SInt16(0) : SInt16(kErrWrite);
    } catch (const std::bad_alloc &) {
        return kErrMemory;
    }
}
