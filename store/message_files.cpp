// Message files: layout, opening, appending, reading back and the two line
// readers.
#include "store/message_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/dates_ids.h"
#include "foundation/error_codes.h"
#include "foundation/file_streams.h"
#include "foundation/mbox_lines.h"
#include "foundation/memory_utils.h"
#include "platform/memory/memory.h"
#include "platform/system/system.h"
#include "store/message_file_ends.h"
#include "store/spool_folder.h"
#include "store/store_reports.h"
#include "store/toc_names.h"

namespace {

constexpr UInt8 kCR = 13;
constexpr UInt8 kLF = 10;

bool FleMsgIssBlkChr(UInt8 c) { return c == ' ' || c == '\t'; }

// The FSSpec of a file of the "Mailbox" folder; the answer of
// FSMakeFSSpec (fnfErr for a missing file whose FSSpec is still made).
OSErr FleMsgSpcGet(ConstStr255Param name, FSSpec *spec)
{
    if (!global_fle || !name)
        return paramErr;
    return FSMakeFSSpec(global_fle->vRefNum, global_fle->dirMailbox, name, spec);
}

// The message files appended to since the last FleMsgFioSyn, by name, and
// whether one of them was empty (perhaps made just now): its folder entry
// must then reach the disk too.
struct FleMsgSynLst {
    std::vector<std::string> names;
    bool folder = false;
};

FleMsgSynLst &FleMsgSynLstGet()
{
    static FleMsgSynLst list;
    return list;
}

void FleMsgSynNteEnd(const Toc *toc, long end)
{
    Str63 name;
    FleTocFilNam(toc, 0, name);
    const std::string key(reinterpret_cast<const char *>(name), size_t(name[0]) + 1);
    FleMsgSynLst &list = FleMsgSynLstGet();
    if (std::find(list.names.begin(), list.names.end(), key) == list.names.end())
        list.names.push_back(key);
    list.folder = list.folder || end == 0;
}

// Writes count bytes; false when one cannot be written.
bool FleMsgPutAll(PavFio *stream, const void *bytes, UInt32 count)
{
    UInt32 n = count;
    return count == 0 || (PavFioWrt(stream, &n, bytes) == noErr && n == count);
}

}  // namespace

UInt16 FleMsgDvdFmt(char *buffer, const DateTimeRec *date)
{
    const int wd = date->dayOfWeek >= 1 && date->dayOfWeek <= 7 ? date->dayOfWeek - 1 : 0;
    const int mo = date->month >= 1 && date->month <= 12 ? date->month - 1 : 0;
    const int n =
        std::snprintf(buffer, kFleMsgDvdCap, "From ???@??? %s %s %02d %02d:%02d:%02d %4d%c", global_dayweek[wd],
                      global_month[mo], date->day, date->hour, date->minute, date->second, date->year, kCR);
    return static_cast<UInt16>(n < 0 ? 0 : n >= int(kFleMsgDvdCap) ? kFleMsgDvdCap - 1 : n);
}

UInt16 FleMsgDvdCat(char *buffer, UInt16 *length)
{
    DateTimeRec now;
    GetTime(&now);
    const UInt16 n = FleMsgDvdFmt(buffer, &now);
    if (length)
        *length = n;
    return n;
}

PavFio *FleMsgFioOpn(ConstStr255Param name, SInt16 mode)
{
    // Opening resolves the name in the folder itself, just as FSMakeFSSpec
    // would: the file is looked up once when it exists (every append), and
    // made first only when it does not.
    if (global_fle && name && name[0] <= 63) {
        FSSpec direct = {global_fle->vRefNum, global_fle->dirMailbox, {}};
        std::memcpy(direct.name, name, size_t(name[0]) + 1);
        if (PavFio *fio = PavFioOpn(&direct, kPavFioBufferSize, mode, 0, nullptr, nullptr))
            return fio;
    }
    FSSpec spec;
    const OSErr err = FleMsgSpcGet(name, &spec);
    if (err == fnfErr) {
        if (FSpCreate(&spec, kFleMsgCrt, kFleMsgTyp, smSystemScript) != noErr)
            return nullptr;
    } else if (err != noErr) {
        return nullptr;
    }
    return PavFioOpn(&spec, kPavFioBufferSize, mode, 0, nullptr, nullptr);
}

PavFio *FleMsgFioNew(ConstStr255Param name)
{
    FSSpec spec;
    OSErr err = FleMsgSpcGet(name, &spec);
    if (err == noErr)
        err = FSpDelete(&spec);
    // A dangling link reads as missing; the exclusive creation refuses it.
    // A temporary file is deleted moments later: it is made with the default
    // Finder information, so no sidecar is written (nor synced) for it.
    if ((err != noErr && err != fnfErr) || FSpCreate(&spec, kUnknownType, kUnknownType, smRoman) != noErr)
        return nullptr;
    return PavFioOpn(&spec, kPavFioBufferSize, 1, 0, nullptr, nullptr);
}

bool FleMsgFioSpc(const Toc *toc, FSSpec *spec)
{
    if (!toc || !toc->mbx)
        return false;
    Str63 name;
    FleTocFilNam(toc, 0, name);
    const OSErr err = FleMsgSpcGet(name, spec);
    return err == noErr || err == fnfErr;
}

PavFio *FleMsgFioOpnBid(const Toc *toc, SInt16 mode)
{
    if (!toc || !toc->mbx)
        return nullptr;
    Str63 name;
    FleTocFilNam(toc, 0, name);
    DlgInfSetPrmStr(name);
    return FleMsgFioOpn(name, mode);
}

void FleMsgDel(const Toc *toc, UInt8 alert)
{
    FleMsgFioEndSet(nullptr, 0);
    FSSpec spec;
    if (!toc || !FleMsgFioSpc(toc, &spec))
        return;
    const OSErr err = FSpDelete(&spec);
    if (err != noErr && err != fnfErr && alert)
        DlgInfNew(kDlgInfKndCau, kErrDelete, spec.name);
}

SInt16 FleMsgRen(const Mbx *mbx, ConstStr63Param newName)
{
    if (!mbx || !newName || mbx->id > kMbxIdnUsrMax)
        return 0;
    FleMsgFioEndSet(nullptr, 0);
    Str63 oldFile, newFile;
    FleTocFilNamBas(mbx->name, 0, oldFile);
    FleTocFilNamBas(newName, 0, newFile);
    FSSpec spec;
    if (FleMsgSpcGet(oldFile, &spec) != noErr)
        return 0;
    if (FSpRename(&spec, newFile) != noErr)
        return kErrRename;
    // Appends waiting for a sync are synced under the new name.
    const auto key = [](const unsigned char *name) {
        return std::string(reinterpret_cast<const char *>(name), size_t(name[0]) + 1);
    };
    for (std::string &name : FleMsgSynLstGet().names)
        if (name == key(oldFile))
            name = key(newFile);
    return 0;
}

SInt16 FleMsgCat(const Toc *toc, TocSmr *smr, const char *header, UInt32 headerLength, const char *body,
                 UInt32 bodyLength)
{
    if (!toc || !smr)
        return kErrOpenWrite;
    PavFio *out = nullptr;
    long end = 0;
    if (const SInt16 err = FleMsgFioApp(toc, &out, &end, nullptr, nullptr))
        return err;
    char sep[kFleMsgDvdCap];
    const UInt16 sepLength = FleMsgDvdCat(sep, nullptr);
    const bool lastCR = headerLength > 0 && UInt8(header[headerLength - 1]) == kCR;
    const char cr = char(kCR);
    bool ok = FleMsgPutAll(out, sep, sepLength) && FleMsgPutAll(out, header, headerLength) &&
              (lastCR || FleMsgPutAll(out, &cr, 1)) && FleMsgPutAll(out, &cr, 1) && FleMsgPutAll(out, body, bodyLength);
    ok = PavFioFrh(out) == noErr && ok;
    ok = PavFioCls(out) == noErr && ok;
    if (!ok) {
        // No half message behind the last whole one; a cut that fails too
        // leaves bytes that the next load finds past the table (the write's
        // failure is answered either way).
        (void)FleMsgCut(toc, UInt32(end));
        return kErrWrite;
    }
    smr->off = UInt32(end);
    smr->head = sepLength + headerLength + (lastCR ? 0 : 1) + 1;
    smr->bd = bodyLength;
    return 0;
}

SInt16 FleMsgFioSyn()
{
    FleMsgSynLst &list = FleMsgSynLstGet();
    if (!global_fle) {
        list = {};  // no store open: nothing left to keep
        return 0;
    }
    SInt16 result = 0;
    for (const std::string &key : list.names) {
        FSSpec spec;
        SInt16 ref = 0;
        const auto *name = reinterpret_cast<const unsigned char *>(key.data());
        if (FleMsgSpcGet(name, &spec) != noErr)
            continue;  // renamed or deleted since: nothing of it is left to keep
        OSErr err = FSpOpenDF(&spec, fsRdWrPerm, &ref);
        if (err == noErr) {
            err = FlushFork(ref);
            if (FSClose(ref) != noErr && err == noErr)
                err = ioErr;
        }
        if (err != noErr && result == 0) {
            DlgInfSetPrmStr(name);
            result = kErrWrite;
        }
    }
    // A message file made by these appends is found after a crash only once
    // the folder's entries are on the disk too.
    if (list.folder && FlushFolder(global_fle->vRefNum, global_fle->dirMailbox) != noErr && result == 0)
        result = kErrWrite;
    if (result == 0)
        list = {};
    return result;
}

long FleMsgFioLen(const Toc *toc)
{
    FSSpec spec;
    SInt16 ref = 0;
    if (!FleMsgFioSpc(toc, &spec) || FSpOpenDF(&spec, fsRdPerm, &ref) != noErr)
        return -1;
    long eof = 0;
    const OSErr err = GetEOF(ref, &eof);
    (void)FSClose(ref);  // opened for reading: nothing to write back
    return err == noErr ? eof : -1;
}

namespace {

// Whether the file's last message is still inside its header: a separator
// line with no empty line after it (a crash cut it there): 1, or 2 when that
// separator line is the file's last line (*sep: its offset); 0 when not.
// The lines are walked backwards from the end of the file, so only the last
// message's body is looked at; a further block is read only while the
// earliest line in memory may have begun before it.
int FleMsgHedOpnEnd(SInt16 ref, long eof, long *sep)
{
    std::string tail;
    for (long at = eof; at > 0;) {
        // A small first block holds a usual last message whole; each further
        // block doubles what is in memory.
        const long want = tail.empty() ? 4096 : long(tail.size());
        long n = at < want ? at : want;
        at -= n;
        std::string block(size_t(n), '\0');
        if (SetFPos(ref, fsFromStart, at) != noErr || FSRead(ref, &n, block.data()) != noErr)
            return 0;
        tail.insert(0, block);
        const char *t = tail.data();
        // A line ends at CR, LF or CR LF; the file's last line end ends the
        // last line, not an empty one after it.
        size_t e = tail.size();
        if (e > 0 && (t[e - 1] == '\r' || t[e - 1] == '\n'))
            e -= e > 1 && t[e - 1] == '\n' && t[e - 2] == '\r' ? 2 : 1;
        for (bool lastLine = true;; lastLine = false) {
            size_t s = e;
            while (s > 0 && t[s - 1] != '\r' && t[s - 1] != '\n')
                s--;
            if (s == 0 && at > 0)
                break;  // the line may start in the block before
            if (e == s)
                return 0;  // an empty line after any separator line
            if (e - s > 5 && tail.compare(s, 5, "From ") == 0 && TxtIssDvd(tail.substr(s, e - s).c_str(), nullptr)) {
                *sep = at + long(s);
                return lastLine ? 2 : 1;
            }
            if (s == 0)
                return 0;
            e = s - (s > 1 && t[s - 1] == '\n' && t[s - 2] == '\r' ? 2 : 1);
        }
    }
    return 0;
}

}  // namespace

namespace {

// FleMsgEndLin on a file open for reading and writing.
SInt16 FleMsgEndLinRef(SInt16 ref)
{
    long eof = 0;
    UInt8 last = kCR;
    long one = 1;
    OSErr err = GetEOF(ref, &eof);
    if (err == noErr && eof > 0 && (err = SetFPos(ref, fsFromStart, eof - 1)) == noErr)
        err = FSRead(ref, &one, &last);
    // The missing line end, and the empty line of a header left open, so
    // that the next separator line starts a message of its own; a separator
    // line with nothing after it (an append cut right after it) goes.
    const UInt8 ends[2] = {kCR, kCR};
    long add = err == noErr && eof > 0 && last != kCR && last != kLF ? 1 : 0;
    long sep = 0;
    const int open = err == noErr && eof > 0 ? FleMsgHedOpnEnd(ref, eof, &sep) : 0;
    if (open == 2) {
        add = 0;
        err = SetEOF(ref, sep);
    } else if (open == 1) {
        add++;
    }
    if (err == noErr && add) {
        if ((err = SetFPos(ref, fsFromLEOF, 0)) == noErr)
            err = FSWrite(ref, &add, ends);
    }
    if (err == noErr && (add || open == 2))
        err = FlushFork(ref);
    return err == noErr ? 0 : kErrWrite;
}

}  // namespace

SInt16 FleMsgEndLin(const Toc *toc)
{
    FSSpec spec;
    SInt16 ref = 0;
    if (!FleMsgFioSpc(toc, &spec) || FSpOpenDF(&spec, fsRdWrPerm, &ref) != noErr)
        return 0;  // nothing to end; opening for the append reports the rest
    SInt16 err = FleMsgEndLinRef(ref);
    if (FSClose(ref) != noErr)
        err = kErrWrite;
    return err;
}

SInt16 FleMsgFioApp(const Toc *toc, PavFio **out, long *end, SInt16 (*note)(void *reference, const Toc *toc, long end),
                    void *reference)
{
    *out = nullptr;
    *end = 0;
    PavFio *fio = FleMsgFioOpnBid(toc, 1);
    if (!fio)
        return PavFioOpnCod(kErrOpenWrite);
    // A file this check of mail left ended is not read back while it is
    // just as long as it was left.
    long eof = -1;
    const bool clean = FleMsgFioEndIss(toc) && GetEOF(fio->refNum, &eof) == noErr && FleMsgFioEndIss(toc, eof);
    if (!clean && FleMsgEndLinRef(fio->refNum) != 0) {
        (void)PavFioCls(fio);  // already failing: that error is answered
        return kErrWrite;
    }
    if (clean)
        *end = eof;
    if ((!clean && GetEOF(fio->refNum, end) != noErr) || PavFioSek(fio, fsFromStart, *end) != noErr) {
        (void)PavFioCls(fio);  // already failing: that error is answered
        return kErrOpenWrite;
    }
    if (note) {
        if (const SInt16 err = note(reference, toc, *end)) {
            (void)PavFioCls(fio);  // already failing: that error is answered
            return err;
        }
    }
    FleMsgSynNteEnd(toc, *end);
    *out = fio;
    return 0;
}

void FleMsgCutPrt(const Toc *toc, UInt32 end)
{
    FleMsgFioEndSet(nullptr, 0);
    FSSpec spec;
    SInt16 ref = 0;
    if (!FleMsgFioSpc(toc, &spec) || FSpOpenDF(&spec, fsRdWrPerm, &ref) != noErr)
        return;
    long eof = 0;
    char rest[kFleMsgDvdCap + 8];
    long n = eof - long(end);
    if (GetEOF(ref, &eof) == noErr && (n = eof - long(end)) > 0 && n < long(kFleMsgDvdCap) &&
        SetFPos(ref, fsFromStart, long(end)) == noErr && FSRead(ref, &n, rest) == noErr) {
        long i = 0;
        while (i < n && (rest[i] == kCR || rest[i] == kLF))
            i++;
        bool partial = i < n;
        for (long k = i; k < n && partial; k++)
            partial = rest[k] != kCR && rest[k] != kLF;
        rest[n] = 0;
        if (partial && std::strncmp(rest + i, "From ", size_t(n - i < 5 ? n - i : 5)) == 0 &&
            !TxtIssDvd(rest + i, nullptr))
            (void)SetEOF(ref, long(end));  // best effort: the partial stays, nothing whole is lost
    }
    (void)FSClose(ref);  // a cut, when made, is already on the file
}

SInt16 FleMsgCut(const Toc *toc, UInt32 end)
{
    FleMsgFioEndSet(nullptr, 0);
    FSSpec spec;
    SInt16 ref = 0;
    if (!FleMsgFioSpc(toc, &spec) || FSpOpenDF(&spec, fsRdWrPerm, &ref) != noErr)
        return kErrWrite;
    long eof = 0;
    OSErr err = GetEOF(ref, &eof);
    if (err == noErr && eof > long(end))
        err = SetEOF(ref, long(end));
    if (FSClose(ref) != noErr && err == noErr)
        err = ioErr;
    return err == noErr ? 0 : kErrWrite;
}

SInt16 FleMsgGetMsg(Handle *header, Handle *body, const TocSmr *smr)
{
    if (header)
        *header = nullptr;
    if (body)
        *body = nullptr;
    FSSpec spec;
    SInt16 ref = 0;
    if (!smr || !FleMsgFioSpc(smr->owner, &spec) || FSpOpenDF(&spec, fsRdPerm, &ref) != noErr)
        return kErrMessageRead;
    Handle h = nullptr;
    Handle b = nullptr;
    SInt16 code = 0;
    if (header) {
        long count = long(smr->head);
        if (SetFPos(ref, fsFromStart, long(smr->off)) != noErr) {
            code = kErrMessageRead;
        } else if (!(h = PavMemNewHdl(Size(smr->head)))) {
            code = kErrMemory;
        } else {
            HLock(h);
            if (FSRead(ref, &count, *h) != noErr || count != long(smr->head))
                code = kErrMessageRead;
            HUnlock(h);
        }
    }
    if (code == 0 && body) {
        long count = long(smr->bd);
        if (SetFPos(ref, fsFromStart, long(smr->off) + long(smr->head)) != noErr) {
            code = kErrMessageRead;
        } else if (!(b = PavMemNewHdl(Size(smr->bd) + 1))) {
            code = kErrMemory;
        } else {
            HLock(b);
            const OSErr err = FSRead(ref, &count, *b);
            if ((err != noErr && !(err == eofErr && count == long(smr->bd))) || count != long(smr->bd))
                code = kErrMessageRead;
            else
                (*b)[smr->bd] = 0;
            HUnlock(b);
        }
    }
    (void)FSClose(ref);  // opened for reading: nothing to write back
    if (code != 0) {
        if (h)
            DisposeHandle(h);
        if (b)
            DisposeHandle(b);
        return code;
    }
    if (header)
        *header = h;
    if (body)
        *body = b;
    return 0;
}

SInt32 FleMsgRedLin(char *buffer, UInt32 capacity, PavFio *stream, UInt8 unfold)
{
    if (!buffer || !stream || capacity < 2)
        return -1;
    buffer[0] = 0;
    UInt8 c;
    if (PavFioGtc(stream, &c) != noErr)
        return -1;
    if (c == kLF)
        return 0;
    if (c == kCR) {
        UInt8 d;
        if (PavFioGtc(stream, &d) == noErr && d != kLF)
            PavFioUgt(stream, d);
        return 0;
    }
    UInt32 n = 0;
    for (;;) {
        if (c == kLF || c == kCR) {
            // A line end; the byte after it says whether the line goes on.
            // The end of the stream here still leaves a whole line.
            UInt8 d;
            if (PavFioGtc(stream, &d) != noErr || (c == kCR && d == kLF && PavFioGtc(stream, &d) != noErr))
                break;
            if (unfold && FleMsgIssBlkChr(d)) {
                bool more;
                while ((more = PavFioGtc(stream, &d) == noErr) && FleMsgIssBlkChr(d)) {
                }
                if (!more)
                    break;
                c = d;
                continue;
            }
            PavFioUgt(stream, d);
            break;
        }
        buffer[n++] = char(c);
        if (PavFioGtc(stream, &c) != noErr) {
            buffer[n] = 0;
            return -1;  // a last line without line end
        }
        if (n + 1 >= capacity) {
            // The buffer is full: this piece ends here, and a line end that
            // follows at once is taken with it (so it makes no empty line).
            if (c == kCR) {
                UInt8 d;
                if (PavFioGtc(stream, &d) == noErr && d != kLF)
                    PavFioUgt(stream, d);
            } else if (c != kLF) {
                PavFioUgt(stream, c);
            }
            break;
        }
    }
    buffer[n] = 0;
    return SInt32(n);
}

SInt32 FleMsgRedLinMem(char *buffer, UInt32 capacity, const char *data, UInt32 *index, UInt32 length, UInt8 unfold)
{
    if (!buffer || capacity < 2)
        return -1;
    buffer[0] = 0;
    if (!data || !index || *index >= length)
        return -1;
    UInt32 i = *index;
    UInt32 n = 0;
    UInt8 c = UInt8(data[i++]);
    if (c == kCR) {
        *index = i;
        return i >= length ? -1 : 0;
    }
    for (;;) {
        if (c != kCR) {
            if (n + 1 >= capacity) {
                // Full: the rest of the line comes with the next call.
                *index = i - 1;
                buffer[n] = 0;
                return SInt32(n);
            }
            buffer[n++] = char(c);
            if (i >= length)
                break;
            c = UInt8(data[i++]);
            continue;
        }
        if (i >= length)
            break;  // the CR that ends the data
        const UInt8 d = UInt8(data[i]);
        if (!FleMsgIssBlkChr(d)) {
            *index = i;
            buffer[n] = 0;
            return SInt32(n);
        }
        i++;
        if (unfold) {
            while (i < length && FleMsgIssBlkChr(UInt8(data[i])))
                i++;
        } else {
            if (n + 2 >= capacity) {
                *index = i - 1;  // the next piece starts at the blank, never at the CR
                buffer[n] = 0;
                return SInt32(n);
            }
            buffer[n++] = char(kCR);
            buffer[n++] = char(d);
        }
        if (i >= length)
            break;
        c = UInt8(data[i++]);
    }
    *index = i;
    buffer[n] = 0;
    return -1;
}
