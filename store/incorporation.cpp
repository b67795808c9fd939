#include "store/incorporation.h"

#include <cstdlib>
#include <cstring>

#include "foundation/error_codes.h"
#include "foundation/mime_codecs.h"
#include "foundation/strings.h"
#include "platform/files/files.h"
#include "store/mailboxes.h"
#include "store/message_files.h"
#include "store/message_parser.h"
#include "store/mime_parts.h"
#include "store/spool_folder.h"
#include "store/store_reports.h"
#include "store/toc_lookups.h"

const unsigned char global_fn_tmp_inc[] = "\007Inc.tmp";
const unsigned char global_fn_tmp_ic2[] = "\007Ic2.tmp";

namespace {

// The record of a temporary file of the "Mailbox" folder.  The names are
// plain ASCII, the same on disk, and every call given the record looks the
// file up itself, so it is filled in directly rather than looked up twice.
bool FleMsgIncSpcTmp(ConstStr255Param name, FSSpec *spec)
{
    if (!global_fle || !global_fle->spool_ready || name[0] > 63)
        return false;
    spec->vRefNum = global_fle->vRefNum;
    spec->parID = global_fle->dirMailbox;
    std::memcpy(spec->name, name, size_t(name[0]) + 1);
    return true;
}

// Opens an existing file of the "Mailbox" folder for reading; NULL (with its
// name as the pending parameter) when it is missing or cannot be opened.
PavFio *FleMsgIncOpnRed(ConstStr255Param name)
{
    FSSpec spec;
    PavFio *fio = FleMsgIncSpcTmp(name, &spec) ? PavFioOpn(&spec, kPavFioBufferSize, 0, 0, nullptr, nullptr) : nullptr;
    if (!fio)
        DlgInfSetPrmStr(name);
    return fio;
}

// The content type and transfer encoding of the header, and where the body
// starts.  Answers "Inc.tmp" open and rewound, ready for the parser, or NULL
// when it cannot be opened.
PavFio *FleMsgIncScnHed(SInt16 *type, SInt16 *encoding, UInt32 *bodyStart)
{
    PavFio *fio = FleMsgIncOpnRed(global_fn_tmp_inc);
    if (!fio)
        return nullptr;
    *type = kCtsTxtPln;
    *encoding = kTrs7bt;
    char *line = static_cast<char *>(std::malloc(kFleMsgLinCap));
    if (line) {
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
    }
    *bodyStart = fio->transferred;
    if (PavFioSek(fio, fsFromStart, 0) != noErr) {
        PavFioCls(fio);
        DlgInfSetPrmStr(global_fn_tmp_inc);
        return nullptr;
    }
    fio->transferred = 0;
    fio->lastByte = 0;
    return fio;
}

// "Inc.tmp" with its text body decoded into "Ic2.tmp"; "Inc.tmp" is deleted.
SInt16 FleMsgIncDecBdy(SInt16 encoding, UInt32 bodyStart)
{
    PavFio *in = FleMsgIncOpnRed(global_fn_tmp_inc);
    if (!in) {
        FleMsgIncTmpDel(global_fn_tmp_inc);
        return kErrOpenRead;
    }
    SInt16 err = 0;
    PavFio *out = FleMsgFioNew(global_fn_tmp_ic2);
    if (!out) {
        DlgInfSetPrmStr(global_fn_tmp_ic2);
        err = kErrOpenWrite;
    }
    char *buf = nullptr;
    UInt32 n = 0;
    if (!err) {
        buf = static_cast<char *>(std::malloc(bodyStart ? bodyStart : 1));
        n = bodyStart;
        if (!buf)
            err = kErrMemory;
        else if (PavFioRed(in, &n, buf) != noErr || n != bodyStart)
            err = kErrRead;
        else if (PavFioWrt(out, &n, buf) != noErr || n != bodyStart)
            err = kErrWrite;
        std::free(buf);
        buf = nullptr;
    }
    if (!err) {
        long eof = 0;
        if (GetEOF(in->refNum, &eof) != noErr) {
            err = kErrRead;  // without the file's length a cut rest would pass for the whole
        } else {
            UInt32 rest = eof > long(bodyStart) ? UInt32(eof - long(bodyStart)) : 0;
            buf = static_cast<char *>(std::malloc(rest + 1));
            n = rest;
            if (!buf)
                err = kErrMemory;
            else if (PavFioRed(in, &n, buf) != noErr || n != rest)
                err = kErrRead;
        }
    }
    if (!err) {
        UInt32 keep = 0;
        while (keep < n && (buf[keep] == '\r' || buf[keep] == '\n'))
            keep++;
        SInt32 dec = encoding == kTrsB64 ? MimDecB64(buf + keep, buf + keep, SInt32(n - keep))
                                         : QupDec(buf + keep, SInt32(n - keep));
        UInt32 len = keep + UInt32(dec), k = 0;
        for (UInt32 i = 0; i < len; i++) {
            if (buf[i] == '\r' && i + 1 < len && buf[i + 1] == '\n')
                i++;
            buf[k++] = buf[i] == '\n' ? '\r' : buf[i];
        }
        n = k;
        UInt32 w = n;
        if (PavFioWrt(out, &w, buf) != noErr || w != n) {
            DlgInfSetPrmStr(global_fn_tmp_ic2);
            err = kErrWrite;
        }
    }
    std::free(buf);
    // The last bytes reach "Ic2.tmp" only here: a failure would leave a cut
    // message to be filed as if it were whole.
    if (out && FleMsgIncTmpEnd(out, 0) != 0 && !err) {
        DlgInfSetPrmStr(global_fn_tmp_ic2);
        err = kErrWrite;
    }
    PavFioCls(in);
    FleMsgIncTmpDel(global_fn_tmp_inc);
    if (err)
        FleMsgIncTmpDel(global_fn_tmp_ic2);
    return err;
}

}  // namespace

SInt16 FleMsgIncCnv()
{
    SInt16 type = 0, encoding = 0;
    UInt32 bodyStart = 0;
    PavFio *src = FleMsgIncScnHed(&type, &encoding, &bodyStart);
    if (!src) {
        FleMsgIncTmpDel(global_fn_tmp_inc);
        return kErrOpenRead;
    }
    bool text = type <= kCtsTxt || type == kCtsMsg822;
    const unsigned char *name = global_fn_tmp_inc;
    if (text && (encoding == kTrsB64 || encoding == kTrsQup)) {
        PavFioCls(src);
        SInt16 err = FleMsgIncDecBdy(encoding, bodyStart);
        if (err)
            return err;
        name = global_fn_tmp_ic2;
        if (!(src = FleMsgIncOpnRed(name))) {
            FleMsgIncTmpDel(name);
            return kErrOpenRead;
        }
    }
    Mbx *inbox = FleMbxFndBid(kMbxIdnInbox, nullptr, nullptr);
    Toc *toc = inbox ? FleTocFndBid(inbox) : nullptr;
    UInt32 flags = kSmrUnread | kSmrExpanded | (text ? 0u : UInt32(kSmrAttach));
    SInt16 err = FleMsgParBgn(nullptr, kMsgParInc, kMbxIdnTmp, src, nullptr, toc, flags, 0, 1, 1);
    if (!err) {
        err = FleMsgPar();
        FleMsgParEnd();
        if (err == 7)
            DlgInfSetPrmStr(name);  // the file that could not be read
    }
    FleMsgIncTmpDel(name);
    if (name != global_fn_tmp_inc)
        FleMsgIncTmpDel(global_fn_tmp_inc);
    return err;
}

PavFio *FleMsgIncTmpBgn(ConstStr255Param name)
{
    PavFio *fio = FleMsgFioNew(name);
    if (!fio)
        return nullptr;
    char dvd[kFleMsgDvdCap];
    UInt16 len = 0;
    FleMsgDvdCat(dvd, &len);
    UInt32 n = len;
    if (PavFioWrt(fio, &n, dvd) != noErr || n != len) {
        PavFioCls(fio);
        FleMsgIncTmpDel(name);
        return nullptr;
    }
    return fio;
}

SInt16 FleMsgIncTmpEnd(PavFio *stream, UInt8 cut)
{
    if (!stream)
        return 0;
    OSErr err = PavFioFrh(stream);
    long eof = 0;
    if (err == noErr && cut && (err = GetEOF(stream->refNum, &eof)) == noErr && eof > 0)
        err = SetEOF(stream->refNum, eof - 1);
    const OSErr closed = PavFioCls(stream);
    return err == noErr && closed == noErr ? 0 : 8;
}

OSErr FleMsgIncTmpDel(ConstStr255Param name)
{
    FSSpec spec;
    if (!FleMsgIncSpcTmp(name, &spec))
        return fnfErr;
    return FSpDelete(&spec);
}
