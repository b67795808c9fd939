#include "store/incorporation.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "foundation/error_codes.h"
#include "foundation/file_streams.h"
#include "foundation/memory_streams.h"
#include "foundation/strings.h"
#include "platform/files/files.h"
#include "store/mailboxes.h"
#include "store/message_file_ends.h"
#include "store/message_files.h"
#include "store/message_parser.h"
#include "store/mime_parts.h"
#include "store/pop_status.h"
#include "store/spool_folder.h"
#include "store/store_reports.h"
#include "store/text_bodies.h"
#include "store/toc_lookups.h"
#include "store/toc_names.h"

const unsigned char global_fn_tmp_inc[] = "\007Inc.tmp";
const unsigned char global_fn_tmp_ic2[] = "\007Ic2.tmp";
const unsigned char global_fn_tmp_mrk[] = "\007Inc.mrk";
// The decoded copy of a message filed from "Inc.tmp" whose text body must be
// decoded: made piece by piece beside it, never in memory whole.
const unsigned char global_fn_tmp_dec[] = "\007Inc.dec";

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

// The mark's entries.  A file the message being filed was appended to: u8
// name length (1 to 63), the name, u32 length before (big-endian).  In a
// batch a message's entries stay until the batch is put on the disk
// (FleMsgIncBchCmt), framed: its POP status record first (kMrkSts, u16
// length, the record), then its files, then its end: kMrkWhl with the u32
// length of each of its files after it (filed whole), or kMrkBck (taken
// back, nothing of it stays).
constexpr UInt8 kMrkSts = 0xFD;
constexpr UInt8 kMrkWhl = 0xFE;
constexpr UInt8 kMrkBck = 0xFC;

void FleMsgIncMrkU32(std::string &out, UInt32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xFF);
}

UInt32 FleMsgIncMrkU32At(const std::string &bytes, size_t at)
{
    UInt32 value = 0;
    for (size_t i = 0; i < 4; i++)
        value = (value << 8) | UInt8(bytes[at + i]);
    return value;
}

// Inside a batch (FleMsgIncBchBgn) the mark stays open from message to
// message and grows by each one's entries, emptied when the batch is put on
// the disk.  0 while it is closed.
SInt16 mark_ref = 0;
bool mark_batch = false;
std::string mark_bytes;    // what the mark holds now
std::string batch_status;  // the records of the batch's messages filed whole
UInt32 batch_count = 0;    // messages filed since the batch was last put on the disk
bool mark_broken = false;  // an entry could not be written: the batch cannot be vouched for
bool mark_at_end = false;  // the mark's file position is its end: appends need no seek
// The record of the message being filed under the mark, or none.  One
// message at a time: the entries of two (a second receive job filing while
// the first yields) would mix in the one mark and no longer read back.
const MsgPar *mark_filer = nullptr;

// Closes the mark kept open by a batch and deletes it.  0 (also when there
// was none), or kErrWrite when it is still there: a mark left behind would
// take back at the next start the messages it names, filed or not.
[[nodiscard]] SInt16 FleMsgIncMrkDel()
{
    if (mark_ref) {
        (void)FSClose(mark_ref);  // the mark is deleted next
        mark_ref = 0;
    }
    const OSErr err = FleMsgIncTmpDel(global_fn_tmp_mrk);
    mark_bytes.clear();
    mark_at_end = false;
    return err == noErr || err == fnfErr ? 0 : kErrWrite;
}

// Adds bytes at the mark's end, through the File Manager (no stream buffer
// is needed for a few bytes), making the mark when it holds nothing yet.
// 0 or kErrWrite.
SInt16 FleMsgIncMrkPut(const std::string &bytes)
{
    SInt16 ref = mark_ref;
    if (!ref) {
        FSSpec spec;
        if (!FleMsgIncSpcTmp(global_fn_tmp_mrk, &spec))
            return kErrWrite;
        (void)FSpDelete(&spec);  // one left makes the creation below fail
        mark_bytes.clear();
        // Default Finder information: no sidecar is written for it.
        if (FSpCreate(&spec, kUnknownType, kUnknownType, smRoman) != noErr ||
            FSpOpenDF(&spec, fsRdWrPerm, &ref) != noErr)
            return kErrWrite;
        mark_ref = ref;
        mark_at_end = true;
    }
    long count = long(bytes.size());
    OSErr err = mark_at_end ? OSErr(noErr) : SetFPos(ref, fsFromStart, long(mark_bytes.size()));
    if (err == noErr)
        err = FSWrite(ref, &count, bytes.data());
    mark_at_end = err == noErr && count == long(bytes.size());
    if (!mark_at_end)
        return kErrWrite;
    mark_bytes += bytes;
    return 0;
}

// A Pascal-string name as the mark's entries hold it.
std::string FleMsgIncNamStr(const unsigned char *name)
{
    return std::string(reinterpret_cast<const char *>(name + 1), name[0]);
}

// The note of an append while a message is filed (MsgParInc::app_nte, the
// parse's record as reference): notes each file once in the record and in
// the mark, with the length it had before this message (in a batch, after
// the message's status record).  A file more than the record can hold is
// refused (kErrWrite): an append the mark does not name could not be taken
// back.
SInt16 FleMsgIncMrkNte(void *reference, const Toc *toc, long end)
{
    MsgParInc *inc = &static_cast<MsgPar *>(reference)->inc;
    Str63 name;
    FleTocFilNam(toc, 0, name);
    for (UInt32 i = 0; i < inc->fil_cnt; i++)
        if (std::memcmp(inc->fil_nam[i], name, size_t(name[0]) + 1) == 0)
            return 0;
    if (inc->fil_cnt >= kMsgParIncFilCap)
        return kErrWrite;
    const std::string key = FleMsgIncNamStr(name);
    const std::string *status = inc->status;
    std::string bytes;
    if (mark_batch && inc->fil_cnt == 0 && status && !status->empty()) {
        bytes += char(kMrkSts);
        bytes += char(status->size() >> 8);
        bytes += char(status->size() & 0xFF);
        bytes += *status;
    }
    bytes += char(key.size());
    bytes += key;
    FleMsgIncMrkU32(bytes, UInt32(end));
    std::memcpy(inc->fil_nam[inc->fil_cnt], name, size_t(name[0]) + 1);
    inc->fil_cnt++;
    return FleMsgIncMrkPut(bytes);
}

// The length of a file of the "Mailbox" folder, or -1.
long FleMsgIncLen(const std::string &name)
{
    Str63 pname;
    pname[0] = UInt8(name.size());
    std::memcpy(pname + 1, name.data(), name.size());
    FSSpec spec;
    char path[1024];
    struct stat st;
    if (!FleMsgIncSpcTmp(pname, &spec) || FSSpecToPath(&spec, path, sizeof path) != noErr || stat(path, &st) != 0)
        return -1;
    return long(st.st_size);
}

// Ends the filing of one message: nothing is noted any more.  Alone, the
// mark goes (the message is whole, or the parser took back what it wrote);
// in a batch the message's end is added to it, and a whole message's
// status record waits for the batch to go to the disk.  0, or kErrWrite
// when the end cannot be noted.
SInt16 FleMsgIncMrkEnd(MsgPar *par, bool whole)
{
    MsgParInc *inc = &par->inc;
    inc->app_nte = nullptr;
    SInt16 err = 0;
    if (!mark_batch) {
        // A mark that stays would cut the message off at the next start:
        // then it is not received.
        if (inc->fil_cnt)
            err = FleMsgIncMrkDel();
    } else if (inc->fil_cnt) {
        std::string bytes(1, char(whole ? kMrkWhl : kMrkBck));
        for (UInt32 i = 0; i < inc->fil_cnt; i++) {
            const unsigned char *name = inc->fil_nam[i];
            const bool after = inc->aft_len >= 0 && std::memcmp(name, inc->aft_nam, size_t(name[0]) + 1) == 0;
            const long length = !whole ? 0 : after ? inc->aft_len : FleMsgIncLen(FleMsgIncNamStr(name));
            if (length < 0)
                err = kErrWrite;
            FleMsgIncMrkU32(bytes, UInt32(length));
        }
        if (!err)
            err = FleMsgIncMrkPut(bytes);
        if (err)
            mark_broken = true;
    }
    if (mark_batch && whole && !err) {
        if (inc->status)
            batch_status += *inc->status;
        batch_count++;
    }
    inc->fil_cnt = 0;
    inc->aft_nam[0] = 0;
    inc->aft_len = -1;
    return err;
}

// Before the parser closes the file it filed a message in: the file's name
// and its length now (its start and what the parser wrote) go into the
// record, so that the mark's end entry and the next append need not ask the
// file; and, when the message's last byte is a CR, that the file ends clean
// there.
void FleMsgIncAftNte(MsgPar *par)
{
    MsgParInc *inc = &par->inc;
    inc->aft_nam[0] = 0;
    inc->aft_len = -1;
    if (!par->dst || !par->dst_toc || PavFioFrh(par->dst) != noErr)
        return;
    FleTocFilNam(par->dst_toc, 0, inc->aft_nam);
    inc->aft_len = long(par->dst_start) + long(par->dst_written);
    if (mark_batch && par->dst->lastByte == '\r')
        FleMsgFioEndSet(par->dst_toc, inc->aft_len);
}

// One message's entries read back from a mark.
struct MrkMsg {
    std::string status;
    std::vector<std::pair<std::string, UInt32>> files;  // name, length before
    std::vector<UInt32> after;                          // kMrkWhl's lengths
    UInt8 end = 0;                                      // kMrkWhl, kMrkBck or 0 (none)
};

// The messages a mark names; an entry cut short ends the list (what it
// named in full comes before it).
std::vector<MrkMsg> FleMsgIncMrkPrs(const std::string &bytes)
{
    std::vector<MrkMsg> out;
    for (size_t at = 0; at < bytes.size();) {
        const UInt8 kind = UInt8(bytes[at]);
        if (kind == kMrkSts) {
            if (at + 3 > bytes.size())
                break;
            const size_t n = size_t(UInt8(bytes[at + 1])) << 8 | UInt8(bytes[at + 2]);
            if (at + 3 + n > bytes.size())
                break;
            out.emplace_back();
            out.back().status = bytes.substr(at + 3, n);
            at += 3 + n;
        } else if (kind >= 1 && kind <= 63) {
            if (at + 1 + kind + 4 > bytes.size())
                break;
            if (out.empty() || out.back().end)
                out.emplace_back();
            out.back().files.emplace_back(bytes.substr(at + 1, kind), FleMsgIncMrkU32At(bytes, at + 1 + kind));
            at += 1 + kind + 4;
        } else if ((kind == kMrkWhl || kind == kMrkBck) && !out.empty() && !out.back().end) {
            MrkMsg &m = out.back();
            const size_t n = kind == kMrkWhl ? 4 * m.files.size() : 0;
            if (at + 1 + n > bytes.size())
                break;
            for (size_t i = 0; i < n; i += 4)
                m.after.push_back(FleMsgIncMrkU32At(bytes, at + 1 + i));
            m.end = kind;
            at += 1 + n;
        } else {
            break;
        }
    }
    return out;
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
    if (GetEOF(ref, &size) == noErr && size > 0 && size < (1L << 24)) {
        bytes.resize(size_t(size));
        if (FSRead(ref, &size, bytes.data()) != noErr)
            bytes.clear();
        bytes.resize(size_t(size));
    }
    (void)FSClose(ref);  // opened for reading: nothing to write back
    // The messages filed whole (every file at least as long as just after
    // them) are kept, and their status is put on the disk as the batch
    // would have; from the first one that is not, every message is taken
    // back: each file is cut to the smallest length noted before them.
    const std::vector<MrkMsg> messages = FleMsgIncMrkPrs(bytes);
    std::string status;
    std::vector<std::pair<std::string, UInt32>> cuts;
    bool cutting = false;
    for (const MrkMsg &m : messages) {
        if (m.end == kMrkBck)
            continue;
        bool whole = !cutting && m.end == kMrkWhl && m.after.size() == m.files.size();
        for (size_t i = 0; whole && i < m.files.size(); i++)
            whole = FleMsgIncLen(m.files[i].first) >= long(m.after[i]);
        if (whole) {
            status += m.status;
            continue;
        }
        cutting = true;
        for (const auto &f : m.files) {
            bool noted = false;
            for (auto &c : cuts)
                if (c.first == f.first) {
                    c.second = std::min(c.second, f.second);
                    noted = true;
                }
            if (!noted)
                cuts.push_back(f);
        }
    }
    bool kept = FleStsJrnAdd(status, true) == 0;
    for (const auto &[name, length] : cuts) {
        Str63 pname;
        pname[0] = UInt8(name.size());
        std::memcpy(pname + 1, name.data(), name.size());
        FSSpec file;
        SInt16 fileRef = 0;
        if (!FleMsgIncSpcTmp(pname, &file) || FSpOpenDF(&file, fsRdWrPerm, &fileRef) != noErr)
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
        (void)FSpDelete(&spec);  // a mark left is read again next start and keeps the same messages
}

void FleMsgIncBchBgn()
{
    mark_batch = true;
    mark_broken = false;
    batch_status.clear();
    batch_count = 0;
}

UInt32 FleMsgIncBchCnt() { return batch_count; }

SInt16 FleMsgIncBchCmt()
{
    if (mark_broken)
        return kErrWrite;
    // The messages first, then the status that says they were received:
    // a status on the disk without its message would lose the message.
    if (FleMsgFioSyn() != 0)
        return kErrWrite;
    if (SInt16 err = FleStsJrnAdd(batch_status, false))
        return err;
    batch_status.clear();
    batch_count = 0;
    if (mark_bytes.empty())
        return 0;
    // The emptied mark reaches the disk too: one found again later would
    // name lengths that compactions and deletions have made stale.
    mark_at_end = false;  // emptied: the next entry goes at its start
    if (!mark_ref || SetEOF(mark_ref, 0) != noErr || FlushFork(mark_ref) != noErr) {
        if (FleMsgIncMrkDel() != 0)
            return kErrWrite;
        if (!global_fle || FlushFolder(global_fle->vRefNum, global_fle->dirMailbox) != noErr)
            return kErrWrite;
    }
    mark_bytes.clear();
    return 0;
}

void FleMsgIncBchEnd()
{
    mark_batch = false;
    FleMsgFioEndSet(nullptr, 0);  // outside a check the file may change in other ways
    if (!mark_bytes.empty() || mark_broken) {
        // Messages the batch could not put on the disk: the mark stays for
        // the next start to keep or take back.
        if (mark_ref)
            (void)FSClose(mark_ref);  // its bytes reached the file with each write
        mark_ref = 0;
        mark_bytes.clear();
        mark_broken = false;
        mark_at_end = false;
        return;
    }
    // The mark holds nothing on the disk here (never written, or emptied by
    // the last commit), and an empty one found at start-up takes nothing
    // back: it may stay.
    if (mark_ref)
        (void)FleMsgIncMrkDel();
}

namespace {

// The file named in a report, when there is one (a message from memory may
// have none).
void FleMsgIncPrmSet(const unsigned char *name)
{
    if (name)
        DlgInfSetPrmStr(name);
}

// Files a message from a stream (a file, or memory) in the parse record
// `par`: *message, when given, holds the same bytes and may be decoded in
// place; else what must be decoded is read into memory first.  The record's
// temporary file is the one reported when the stream cannot be read.  The
// stream is closed whatever happens.
SInt16 FleMsgIncCnvOne(MsgPar *par, PavFio *src, std::string *message)
{
    const unsigned char *name = par->inc.tmp_fn;
    SInt16 type = 0, encoding = 0;
    UInt32 bodyStart = 0;
    if (const SInt16 err = FleMsgBdyScnHed(src, &type, &encoding, &bodyStart)) {
        (void)PavFioCls(src);  // already failing: that error is answered
        FleMsgIncPrmSet(name);
        return err;
    }
    const bool text = type <= kCtsTxt || type == kCtsMsg822;
    if (FleMsgBdyDecIss(type, encoding) && !message) {
        // A message from a file is one too large for memory: its text body
        // is decoded into a second file beside it, a piece at a time, and
        // filed from there.
        PavFio *dst = FleMsgFioNew(global_fn_tmp_dec);
        SInt16 err = dst ? FleMsgBdyDecFio(src, dst, encoding, bodyStart) : PavFioOpnCod(kErrOpenWrite);
        (void)PavFioCls(src);  // a read stream: nothing to lose
        if (dst) {
            const SInt16 closed = FleMsgIncTmpEnd(dst, 0);
            err = err ? err : closed;
        }
        // The report names the file that failed: the message's, or its
        // decoded copy's (a full disk).
        if (err && err != kErrMemory)
            FleMsgIncPrmSet(err == kErrRead ? name : global_fn_tmp_dec);
        if (err || !(src = FleMsgIncOpnRed(global_fn_tmp_dec)))
            return err ? err : PavFioOpnCod(kErrOpenRead);
    } else if (FleMsgBdyDecIss(type, encoding)) {
        // A text body is filed decoded, so that it reads and searches as
        // text: decoded in memory, and filed from there.
        try {
            FleMsgBdyDec(message, encoding, bodyStart);
        } catch (const std::bad_alloc &) {
            (void)PavFioCls(src);  // already failing: that error is answered
            return kErrMemory;
        }
        (void)PavFioCls(src);  // a read stream: nothing to lose
        if (!(src = PavFioOpnMem(message->data(), UInt32(message->size()))))
            return kErrMemory;
    }
    Mbx *inbox = FleMbxFndBid(kMbxIdnInbox, nullptr, nullptr);
    Toc *toc = inbox ? FleTocFndBid(inbox) : nullptr;
    UInt32 flags = kSmrUnread | kSmrExpanded | (text ? 0u : UInt32(kSmrAttach));
    if (mark_filer) {
        (void)PavFioCls(src);  // a read stream: nothing to lose
        return kErrBusy;
    }
    mark_filer = par;
    par->inc.fil_cnt = 0;
    par->inc.aft_nam[0] = 0;
    par->inc.aft_len = -1;
    par->inc.app_nte = FleMsgIncMrkNte;
    SInt16 err = FleMsgParBgn(par, nullptr, kMsgParInc, kMbxIdnTmp, src, nullptr, toc, flags, 0, 1, 1);
    if (!err) {
        err = FleMsgPar(par);
        if (!err)
            FleMsgIncAftNte(par);
        if (err && par->dst_full) {
            // The mailbox is full, not the disk: the report names it.
            err = kErrMailboxFull;
            if (par->dst_toc && par->dst_toc->mbx)
                DlgInfSetPrmStr(par->dst_toc->mbx->name);
        }
        FleMsgParEnd(par);
        if (err == kErrRead)
            FleMsgIncPrmSet(name);  // the file that could not be read
    }
    const SInt16 ended = FleMsgIncMrkEnd(par, err == 0);
    mark_filer = nullptr;
    if (ended != 0 && !err)
        err = kErrWrite;  // filed, but a kill now would take it back: not received
    return err;
}

}  // namespace

SInt16 FleMsgIncCnv(MsgPar *par)
{
    const unsigned char *name = par->inc.tmp_fn;
    if (!name)
        return kErrOpenRead;  // no file named: nothing to open
    PavFio *src = FleMsgIncOpnRed(name);
    const SInt16 err = src ? FleMsgIncCnvOne(par, src, nullptr) : PavFioOpnCod(kErrOpenRead);
    // A leftover temporary file is never filed again: the next message is
    // written over it (FleMsgIncTmpBgn).
    (void)FleMsgIncTmpDel(name);
    (void)FleMsgIncTmpDel(global_fn_tmp_dec);  // none when the body needed no decoding
    return err;
}

SInt16 FleMsgIncCnvMem(MsgPar *par, std::string *message)
{
    PavFio *src = PavFioOpnMem(message->data(), UInt32(message->size()));
    return src ? FleMsgIncCnvOne(par, src, message) : SInt16(kErrMemory);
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
        (void)PavFioCls(fio);  // already failing: that error is answered
        (void)FleMsgIncTmpDel(name);  // as above: made anew before its next use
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
    return err == noErr && closed == noErr ? 0 : kErrWrite;
}

OSErr FleMsgIncTmpDel(ConstStr255Param name)
{
    FSSpec spec;
    if (!FleMsgIncSpcTmp(name, &spec))
        return fnfErr;
    return FSpDelete(&spec);
}
