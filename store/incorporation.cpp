#include "store/incorporation.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "foundation/error_codes.h"
#include "foundation/file_streams.h"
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
#include "store/toc_names.h"

const unsigned char global_fn_tmp_inc[] = "\007Inc.tmp";
const unsigned char global_fn_tmp_ic2[] = "\007Ic2.tmp";
const unsigned char global_fn_tmp_mrk[] = "\007Inc.mrk";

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
// with *err set when it cannot be opened or scanned.
PavFio *FleMsgIncScnHed(SInt16 *type, SInt16 *encoding, UInt32 *bodyStart, SInt16 *err)
{
    PavFio *fio = FleMsgIncOpnRed(global_fn_tmp_inc);
    *err = fio ? kErrOpenRead : PavFioOpnCod(kErrOpenRead);
    if (!fio)
        return nullptr;
    *type = kCtsTxtPln;
    *encoding = kTrs7bt;
    // Without the scan an encoded text body would be filed undecoded.
    char *line = static_cast<char *>(std::malloc(kFleMsgLinCap));
    if (!line) {
        PavFioCls(fio);
        *err = kErrMemory;
        return nullptr;
    }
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
        return PavFioOpnCod(kErrOpenRead);
    }
    SInt16 err = 0;
    PavFio *out = FleMsgFioNew(global_fn_tmp_ic2);
    if (!out) {
        DlgInfSetPrmStr(global_fn_tmp_ic2);
        err = PavFioOpnCod(kErrOpenWrite);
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

// The files the message being filed was appended to, each with the length
// it had before.  The mark holds them as: u8 name length, the name, u32 length
// (big-endian), one after the other.
std::vector<std::pair<std::string, UInt32>> &FleMsgIncMrkLst()
{
    static std::vector<std::pair<std::string, UInt32>> files;
    return files;
}

// Inside a batch (FleMsgIncBchBgn) the mark stays open from message to
// message: written over at its start and emptied, never made and deleted
// again.  0 while it is closed.
SInt16 mark_ref = 0;
bool mark_batch = false;

// Closes the mark kept open by a batch and deletes it.
void FleMsgIncMrkDel()
{
    if (mark_ref) {
        FSClose(mark_ref);
        mark_ref = 0;
    }
    FleMsgIncTmpDel(global_fn_tmp_mrk);
}

// Writes the mark whole, through the File Manager (no stream buffer is
// needed for a few bytes).  0 or kErrWrite.
SInt16 FleMsgIncMrkWrt()
{
    std::string bytes;
    for (const auto &[name, length] : FleMsgIncMrkLst()) {
        bytes += char(name.size());
        bytes += name;
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += char((length >> shift) & 0xFF);
    }
    SInt16 ref = mark_ref;
    if (!ref) {
        FSSpec spec;
        if (!FleMsgIncSpcTmp(global_fn_tmp_mrk, &spec))
            return kErrWrite;
        FSpDelete(&spec);
        // Default Finder information: no sidecar is written for it.
        if (FSpCreate(&spec, kUnknownType, kUnknownType, smRoman) != noErr ||
            FSpOpenDF(&spec, fsRdWrPerm, &ref) != noErr)
            return kErrWrite;
    }
    // A mark kept open was emptied after its last message: the bytes go at
    // its start, and a longer list only grows it.
    long count = long(bytes.size());
    OSErr err = SetFPos(ref, fsFromStart, 0);
    if (err == noErr)
        err = FSWrite(ref, &count, bytes.data());
    if (mark_batch && err == noErr) {
        mark_ref = ref;
    } else {
        mark_ref = 0;
        if (FSClose(ref) != noErr && err == noErr)
            err = ioErr;
    }
    return err == noErr && count == long(bytes.size()) ? 0 : kErrWrite;
}

// FleMsgFioAppNte while a message is filed: notes each file once, with the
// length it had before this message.
SInt16 FleMsgIncMrkNte(const Toc *toc, long end)
{
    Str63 name;
    FleTocFilNam(toc, 0, name);
    const std::string key(reinterpret_cast<const char *>(name + 1), name[0]);
    auto &files = FleMsgIncMrkLst();
    for (const auto &f : files)
        if (f.first == key)
            return 0;
    files.emplace_back(key, UInt32(end));
    return FleMsgIncMrkWrt();
}

// Ends the filing of one message: nothing is noted any more, and the mark
// goes (the message is whole, or the parser took back what it wrote).
void FleMsgIncMrkEnd()
{
    FleMsgFioAppNte = nullptr;
    if (!FleMsgIncMrkLst().empty()) {
        // An empty mark names nothing to take back, as no mark does.
        if (!mark_ref || SetEOF(mark_ref, 0) != noErr)
            FleMsgIncMrkDel();
    }
    FleMsgIncMrkLst().clear();
}

}  // namespace

void FleMsgIncRcv()
{
    FSSpec spec;
    SInt16 ref = 0;
    if (!FleMsgIncSpcTmp(global_fn_tmp_mrk, &spec) || FSpOpenDF(&spec, fsRdPerm, &ref) != noErr)
        return;
    long size = 0;
    std::string bytes;
    if (GetEOF(ref, &size) == noErr && size > 0 && size < 4096) {
        bytes.resize(size_t(size));
        if (FSRead(ref, &size, bytes.data()) != noErr)
            bytes.clear();
        bytes.resize(size_t(size));
    }
    FSClose(ref);
    bool kept = true;
    for (size_t at = 0; at < bytes.size();) {
        const size_t n = UInt8(bytes[at]);
        if (n == 0 || n > 63 || at + 1 + n + 4 > bytes.size())
            break;  // a mark cut short: what it names in full was handled
        Str63 name;
        name[0] = UInt8(n);
        std::memcpy(name + 1, bytes.data() + at + 1, n);
        UInt32 length = 0;
        for (size_t i = 0; i < 4; i++)
            length = (length << 8) | UInt8(bytes[at + 1 + n + i]);
        at += 1 + n + 4;
        FSSpec file;
        SInt16 fileRef = 0;
        if (!FleMsgIncSpcTmp(name, &file) || FSpOpenDF(&file, fsRdWrPerm, &fileRef) != noErr)
            continue;  // no such file: nothing of the message is there
        long eof = 0;
        OSErr err = GetEOF(fileRef, &eof);
        if (err == noErr && eof > long(length))
            err = SetEOF(fileRef, long(length));
        if (FSClose(fileRef) != noErr && err == noErr)
            err = ioErr;
        kept = kept && err == noErr;
    }
    if (kept)
        FSpDelete(&spec);
}

void FleMsgIncBchBgn() { mark_batch = true; }

void FleMsgIncBchEnd()
{
    mark_batch = false;
    if (mark_ref)
        FleMsgIncMrkDel();
}

SInt16 FleMsgIncCnv()
{
    SInt16 type = 0, encoding = 0;
    UInt32 bodyStart = 0;
    SInt16 scanned = 0;
    PavFio *src = FleMsgIncScnHed(&type, &encoding, &bodyStart, &scanned);
    if (!src) {
        FleMsgIncTmpDel(global_fn_tmp_inc);
        return scanned;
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
            return PavFioOpnCod(kErrOpenRead);
        }
    }
    Mbx *inbox = FleMbxFndBid(kMbxIdnInbox, nullptr, nullptr);
    Toc *toc = inbox ? FleTocFndBid(inbox) : nullptr;
    UInt32 flags = kSmrUnread | kSmrExpanded | (text ? 0u : UInt32(kSmrAttach));
    FleMsgIncMrkLst().clear();
    FleMsgFioAppNte = FleMsgIncMrkNte;
    SInt16 err = FleMsgParBgn(nullptr, kMsgParInc, kMbxIdnTmp, src, nullptr, toc, flags, 0, 1, 1);
    if (!err) {
        err = FleMsgPar();
        FleMsgParEnd();
        if (err == 7)
            DlgInfSetPrmStr(name);  // the file that could not be read
    }
    FleMsgIncMrkEnd();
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
