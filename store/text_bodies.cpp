// Single-part text bodies sent in base64 or quoted-printable.
#include "store/text_bodies.h"

#include <cstdlib>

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
