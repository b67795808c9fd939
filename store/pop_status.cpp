// The POP status records, their merge helpers and the file "Sts".
#include "store/pop_status.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/error_codes.h"
#include "platform/files/files.h"
#include "platform/system/system.h"
#include "store/file_fields.h"
#include "store/safe_rewrite.h"
#include "store/settings_files.h"
#include "store/store_reports.h"

namespace {

const unsigned char kStsFioNam[] = "\003Sts";
const char kStsUsrUnk[] = "???";

// Smallest sizes on disk, so that a count can be checked against what is
// left of the file before the loop runs: a record is an empty host, an empty
// user and a count; an entry an empty UIDL and a date.
constexpr UInt32 kStsRecMin = 5 + 4;
constexpr UInt32 kStsUdlMin = 5 + 4;

char *FleStsStrCpy(const char *s)
{
    if (!s)
        s = "";
    const size_t n = std::strlen(s);
    char *d = static_cast<char *>(std::malloc(n + 1));
    if (d)
        std::memcpy(d, s, n + 1);
    return d;
}

bool FleStsStrIssEqu(const char *a, const char *b) { return std::strcmp(a ? a : "", b ? b : "") == 0; }

SInt16 FleStsErrPrm(SInt16 err)
{
    DlgInfSetPrmStr(kStsFioNam);
    return err;
}

// The user name of a record of versions 1 and 2, which did not store one.
const char *FleStsUsrOldGet(const char *host)
{
    if (global_aco && global_aco->accounts) {
        for (PavLstEmt *e = global_aco->accounts->head; e; e = e->next) {
            const Aco *aco = static_cast<const Aco *>(e->data);
            if (aco && aco->txt[kAcoTxtPop] && std::strcmp(aco->txt[kAcoTxtPop], host) == 0)
                return aco->txt[kAcoTxtUsr] ? aco->txt[kAcoTxtUsr] : "";
        }
    }
    return kStsUsrUnk;
}

// A count read from the file is believable only when that many items of at
// least `least` bytes fit in what is left of it.
bool FleStsCntIssOk(PavFio *fio, UInt32 count, UInt32 least)
{
    const long rest = FleFioRst(fio);
    return rest < 0 || UInt64(count) * least <= UInt64(rest);
}

SInt16 FleStsFioU32Red(PavFio *fio, UInt32 *value) { return FleFioU32Red(fio, value) == noErr ? 0 : kErrRead; }

// Reads the entries of one record into it; stops at the first failure, the
// entries read before it staying.
SInt16 FleStsFioRedUdl(PavFio *fio, Sts *sts, UInt32 version)
{
    UInt32 count;
    if (FleStsFioU32Red(fio, &count) || !FleStsCntIssOk(fio, count, kStsUdlMin))
        return kErrRead;
    for (UInt32 i = 0; i < count; i++) {
        StsUdl *udl = FleStsUdlNew(nullptr);
        if (!udl)
            return kErrMemory;
        SInt16 err = FleFioTxtRed(fio, &udl->uidl, nullptr);
        if (!err)
            err = FleStsFioU32Red(fio, &udl->date);
        if (!err && version >= 2)
            err = FleStsFioU32Red(fio, &udl->size);
        if (!err && version >= 2)
            err = FleStsFioU32Red(fio, &udl->flags);
        if (!err && version < 2)
            udl->flags = kStsUdlRcv;
        if (!err && PavLstCat(sts->entries, udl, 0) != 0)
            err = kErrMemory;
        if (err) {
            std::free(udl->uidl);
            std::free(udl);
            return err;
        }
    }
    return 0;
}

SInt16 FleStsFioRedAll(PavFio *fio)
{
    UInt32 version;
    if (FleVerFioRed(fio, &version))
        return kErrRead;
    if (version < 1 || version > kStsFioVer)
        return kErrRead;
    UInt32 count;
    if (FleStsFioU32Red(fio, &count) || !FleStsCntIssOk(fio, count, kStsRecMin))
        return kErrRead;
    for (UInt32 i = 0; i < count; i++) {
        Sts *sts = FleStsNew();
        if (!sts)
            return kErrMemory;
        SInt16 err = FleFioTxtRed(fio, &sts->host, nullptr);
        if (!err && version >= 3) {
            err = FleFioTxtRed(fio, &sts->user, nullptr);
        } else if (!err) {
            sts->user = FleStsStrCpy(FleStsUsrOldGet(sts->host));
            if (!sts->user)
                err = kErrMemory;
        }
        // A record whose header was read is kept with the entries read so
        // far: they are true statements about the server.
        if (err) {
            FleStsFre(sts);
            return err;
        }
        if (PavLstCat(global_sts->list, sts, 0) != 0) {
            FleStsFre(sts);
            return kErrMemory;
        }
        if ((err = FleStsFioRedUdl(fio, sts, version)) != 0)
            return err;
    }
    return 0;
}

SInt16 FleStsFioWrtAll(PavFio *fio)
{
    if (FleVerFioWrt(fio, kStsFioVer) || FleFioU32Wrt(fio, PavLstCnt(global_sts->list)) != noErr)
        return kErrWrite;
    for (PavLstEmt *e = global_sts->list->head; e; e = e->next) {
        const Sts *sts = static_cast<const Sts *>(e->data);
        if (FleFioTxtWrt(fio, sts->host, -1) || FleFioTxtWrt(fio, sts->user, -1) ||
            FleFioU32Wrt(fio, PavLstCnt(sts->entries)) != noErr)
            return kErrWrite;
        for (PavLstEmt *u = sts->entries->head; u; u = u->next) {
            const StsUdl *udl = static_cast<const StsUdl *>(u->data);
            if (FleFioTxtWrt(fio, udl->uidl, -1) || FleFioU32Wrt(fio, udl->date) != noErr ||
                FleFioU32Wrt(fio, udl->size) != noErr || FleFioU32Wrt(fio, udl->flags) != noErr)
                return kErrWrite;
        }
    }
    return 0;
}

// The journal "Sts/add": while mail is received, each entry that changed
// is appended to it and flushed, so that the status of every message filed
// is on the disk before the next one is fetched, without rewriting the
// whole file each time.  A record is the host, user and UIDL text fields
// and the entry's u32 date, size and flags.  The next whole write of "Sts"
// takes its place; a reader applies it after "Sts" (a later record wins).
struct StsJrn {
    SInt16 ref = 0;     // open for appending, or 0
    FSSpec spec{};      // the file `ref` is open on
    long length = 0;    // its length: where the next record goes
    long cut = -1;      // where a half record that could not be taken back starts, or -1
};

StsJrn &FleStsJrnGet()
{
    static StsJrn journal;
    return journal;
}

bool FleStsJrnSpc(FSSpec *spec)
{
    Str63 name;
    FleSafTmpNam(kStsFioNam, "add", name);
    return FleSetSpc(name, spec);
}

void FleStsJrnCls()
{
    StsJrn &j = FleStsJrnGet();
    if (j.ref)
        (void)FSClose(j.ref);  // every record was flushed when it was written
    j.ref = 0;
}

bool FleStsSpcIssEqu(const FSSpec &a, const FSSpec &b)
{
    return a.vRefNum == b.vRefNum && a.parID == b.parID && std::memcmp(a.name, b.name, size_t(a.name[0]) + 1) == 0;
}

void FleStsJrnU32(std::string &out, UInt32 value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char((value >> shift) & 0xFF);
}

void FleStsJrnTxt(std::string &out, const char *text)
{
    const char *t = text ? text : "";
    const size_t n = std::strlen(t) + 1;  // with its NUL, as a text field
    FleStsJrnU32(out, UInt32(n));
    out.append(t, n);
}

// Opens the journal for appending, made empty and owner-only when missing
// (its folder then flushed, so that it is found after a crash).  0 or the
// code to report.
SInt16 FleStsJrnOpn(const FSSpec &spec)
{
    StsJrn &j = FleStsJrnGet();
    // The file kept open must still be the one of that name: another store,
    // or a journal deleted since, is opened afresh.
    FSSpec probe;
    if (j.ref && FleStsSpcIssEqu(j.spec, spec) &&
        FSMakeFSSpec(spec.vRefNum, spec.parID, spec.name, &probe) == noErr)
        return 0;
    FleStsJrnCls();
    FSSpec file = spec;
    bool made = false;
    OSErr err = FSpOpenDF(&file, fsRdWrPerm, &j.ref);
    if (err == fnfErr) {
        char path[1024];
        if (FSpCreate(&file, kUnknownType, kUnknownType, smRoman) != noErr)
            return kErrCreate;
        made = true;
        if (FSSpecToPath(&file, path, sizeof path) != noErr || chmod(path, 0600) != 0) {
            (void)FSpDelete(&file);  // the creation is reported failed either way
            return kErrCreate;
        }
        err = FSpOpenDF(&file, fsRdWrPerm, &j.ref);
    }
    if (err != noErr) {
        j.ref = 0;
        return kErrOpenWrite;
    }
    // A half record that an append or a reading could not take back goes
    // first: the records appended after it would never be read.
    const long cut = !made && FleStsSpcIssEqu(j.spec, spec) ? j.cut : -1;
    j.spec = spec;
    err = GetEOF(j.ref, &j.length);
    if (err == noErr && cut >= 0 && cut < j.length && (err = SetEOF(j.ref, cut)) == noErr)
        j.length = cut;
    if (err != noErr || SetFPos(j.ref, fsFromStart, j.length) != noErr ||
        (made && FlushFolder(spec.vRefNum, spec.parID) != noErr)) {
        FleStsJrnCls();
        return kErrWrite;
    }
    j.cut = -1;
    return 0;
}

// Reads the journal's records from its start, each applied to the list read
// from "Sts" when apply is set; answers the length of the whole records
// before the first one cut short (or, applying, not applied for want of
// memory).
long FleStsJrnWlk(PavFio *fio, bool apply)
{
    long whole = 0;
    for (;;) {
        char *host = nullptr, *user = nullptr, *uidl = nullptr;
        UInt32 date = 0, size = 0, flags = 0;
        const bool read = FleFioTxtRed(fio, &host, nullptr) == 0 && FleFioTxtRed(fio, &user, nullptr) == 0 &&
                          FleFioTxtRed(fio, &uidl, nullptr) == 0 && FleFioU32Red(fio, &date) == noErr &&
                          FleFioU32Red(fio, &size) == noErr && FleFioU32Red(fio, &flags) == noErr;
        bool taken = read && !apply;
        Sts *sts = read && apply ? FleStsFnd(host, user) : nullptr;
        if (read && apply && !sts && (sts = FleStsNew()) != nullptr) {
            sts->host = host;
            sts->user = user;
            host = user = nullptr;
            if (PavLstCat(global_sts->list, sts, 0) != 0) {
                FleStsFre(sts);
                sts = nullptr;
            }
        }
        StsUdl *udl = sts ? FleStsUdlFnd(sts, uidl) : nullptr;
        if (sts && !udl && (udl = FleStsUdlNew(nullptr)) != nullptr) {
            udl->uidl = uidl;
            uidl = nullptr;
            if (PavLstCat(sts->entries, udl, 0) != 0) {
                std::free(udl->uidl);
                std::free(udl);
                udl = nullptr;
            }
        }
        if (udl) {
            udl->date = date;
            udl->size = size;
            udl->flags = flags;
            global_sts->dirty = 1;
            taken = true;
        }
        if (taken)
            whole = long(fio->transferred);
        std::free(host);
        std::free(user);
        std::free(uidl);
        if (!taken)
            return whole;
    }
}

// Reads the journal (applying its records when apply is set); a record cut
// short by a crash, and anything after it, is dropped from the file so that
// the next records follow whole ones.
void FleStsJrnCut(bool apply)
{
    FleStsJrnCls();  // the next append looks at the file afresh
    FSSpec spec;
    if (!FleStsJrnSpc(&spec))
        return;
    PavFio *fio = PavFioOpn(&spec, kPavFioBufferSize, 0, 0, nullptr, nullptr);
    if (!fio)
        return;
    long eof = 0;
    (void)GetEOF(fio->refNum, &eof);  // an unknown length (0) cuts nothing
    const long whole = FleStsJrnWlk(fio, apply);
    (void)PavFioCls(fio);  // a read stream: nothing to lose
    SInt16 ref = 0;
    if (whole < eof && FSpOpenDF(&spec, fsRdWrPerm, &ref) == noErr) {
        StsJrn &j = FleStsJrnGet();
        if (SetEOF(ref, whole) != noErr) {
            j.spec = spec;  // the next append cuts it first
            j.cut = whole;
        }
        (void)FSClose(ref);  // a cut, when made, is already on the file
    }
}

void FleStsJrnRed() { FleStsJrnCut(true); }

}  // namespace

Sts *FleStsNew()
{
    Sts *sts = static_cast<Sts *>(std::calloc(1, sizeof(Sts)));
    if (!sts)
        return nullptr;
    sts->entries = PavLstNew(0);
    if (!sts->entries) {
        std::free(sts);
        return nullptr;
    }
    return sts;
}

StsUdl *FleStsUdlNew(const char *uidl)
{
    StsUdl *udl = static_cast<StsUdl *>(std::calloc(1, sizeof(StsUdl)));
    if (!udl || !uidl)
        return udl;
    udl->uidl = FleStsStrCpy(uidl);
    if (!udl->uidl) {
        std::free(udl);
        return nullptr;
    }
    GetDateTime(&udl->date);
    return udl;
}

void FleStsUdlFre(PavLstEmt *element)
{
    if (!element)
        return;
    StsUdl *udl = static_cast<StsUdl *>(element->data);
    if (udl) {
        std::free(udl->uidl);
        std::free(udl);
    }
    PavLstFreEmt(element);
}

void FleStsFre(Sts *sts)
{
    if (!sts)
        return;
    std::free(sts->host);
    std::free(sts->user);
    PavLstFre(sts->entries, FleStsUdlFre, 0);
    std::free(sts);
}

void FleStsFreEmt(PavLstEmt *element)
{
    if (!element)
        return;
    FleStsFre(static_cast<Sts *>(element->data));
    PavLstFreEmt(element);
}

Sts *FleStsFnd(const char *host, const char *user)
{
    if (!global_sts || !global_sts->list)
        return nullptr;
    for (PavLstEmt *e = global_sts->list->head; e; e = e->next) {
        Sts *sts = static_cast<Sts *>(e->data);
        if (FleStsStrIssEqu(sts->host, host) && FleStsStrIssEqu(sts->user, user))
            return sts;
    }
    return nullptr;
}

Sts *FleStsGet(const Aco *aco)
{
    if (!aco || !global_sts || !global_sts->list)
        return nullptr;
    const char *host = aco->txt[kAcoTxtPop];
    const char *user = aco->txt[kAcoTxtUsr];
    if (Sts *sts = FleStsFnd(host, user))
        return sts;
    Sts *sts = FleStsNew();
    if (!sts)
        return nullptr;
    sts->host = FleStsStrCpy(host);
    sts->user = FleStsStrCpy(user);
    if (!sts->host || !sts->user || PavLstCat(global_sts->list, sts, 0) != 0) {
        FleStsFre(sts);
        return nullptr;
    }
    global_sts->dirty = 1;
    return sts;
}

StsUdl *FleStsUdlFnd(const Sts *sts, const char *uidl)
{
    if (!sts || !uidl)
        return nullptr;
    for (PavLstEmt *e = sts->entries->head; e; e = e->next) {
        StsUdl *udl = static_cast<StsUdl *>(e->data);
        if (udl->uidl && std::strcmp(udl->uidl, uidl) == 0)
            return udl;
    }
    return nullptr;
}

StsUdl *FleStsUdlCat(Sts *sts, const char *uidl, UInt32 size)
{
    if (!sts || !uidl)
        return nullptr;
    StsUdl *udl = FleStsUdlNew(uidl);
    if (!udl)
        return nullptr;
    if (PavLstCat(sts->entries, udl, 0) != 0) {
        std::free(udl->uidl);
        std::free(udl);
        return nullptr;
    }
    udl->size = size;
    udl->seen = kStsUdlSen;
    if (global_sts)
        global_sts->dirty = 1;
    return udl;
}

bool FleStsIssTobRcv(const StsUdl *entry, Boolean receiveHeld)
{
    if (!entry)
        return true;
    if (entry->flags & kStsUdlBig)
        return false;
    if (entry->flags & kStsUdlHld)
        return receiveHeld != 0;
    return (entry->flags & kStsUdlRcv) == 0;
}

void FleStsUdlDelSyn(Sts *sts, Boolean listingComplete)
{
    if (!sts)
        return;
    PavLstEmt *e = sts->entries->head;
    while (e) {
        PavLstEmt *next = e->next;
        StsUdl *udl = static_cast<StsUdl *>(e->data);
        if (listingComplete && !(udl->seen & kStsUdlSen))
            PavLstDel(sts->entries, e, FleStsUdlFre);
        else
            udl->seen = 0;
        e = next;
    }
}

SInt16 FleStsFioRed()
{
    if (!global_sts || !global_sts->list)
        return FleStsErrPrm(kErrMemory);
    PavFio *fio;
    if (SInt16 err = FleSetOpnRed(kStsFioNam, &fio))
        return FleStsErrPrm(err);
    if (!fio) {
        FleStsJrnRed();
        return 0;
    }
    const SInt16 err = FleStsFioRedAll(fio);
    (void)PavFioCls(fio);  // a read stream: nothing to lose
    if (err)
        return FleStsErrPrm(err);
    FleStsJrnRed();
    return 0;
}

SInt16 FleStsFioWrt()
{
    if (!global_sts || !global_sts->list || !global_sts->dirty)
        return 0;
    // The UIDLs tell what the user keeps on which server: the owner's only,
    // from the first byte written.
    FleSaf saf;
    SInt16 err = FleSetOpnWrt(kStsFioNam, kStsFioCrt, kStsFioTyp, true, &saf);
    if (err)
        return FleStsErrPrm(err);
    err = FleSafCls(&saf, FleStsFioWrtAll(saf.fio));
    if (err)
        return FleStsErrPrm(err);
    global_sts->dirty = 0;
    // Everything the journal held is in "Sts" now.  Should the journal stay
    // (a failed delete, a crash before it), reading it again only repeats
    // what the file says or marks a message received.
    FleStsJrnCls();
    FSSpec journal;
    if (FleStsJrnSpc(&journal))
        (void)FSpDelete(&journal);  // see above: reading it again is harmless
    return 0;
}

void FleStsJrnRec(std::string *out, const Sts *sts, const StsUdl *udl)
{
    FleStsJrnTxt(*out, sts->host);
    FleStsJrnTxt(*out, sts->user);
    FleStsJrnTxt(*out, udl->uidl);
    FleStsJrnU32(*out, udl->date);
    FleStsJrnU32(*out, udl->size);
    FleStsJrnU32(*out, udl->flags);
}

SInt16 FleStsJrnAdd(const std::string &records, Boolean trim)
{
    if (records.empty())
        return 0;
    if (trim)
        FleStsJrnCut(false);
    FSSpec spec;
    if (!FleStsJrnSpc(&spec))
        return FleStsErrPrm(kErrOpenWrite);
    if (SInt16 err = FleStsJrnOpn(spec))
        return FleStsErrPrm(err);
    StsJrn &j = FleStsJrnGet();
    long count = long(records.size());
    OSErr err = FSWrite(j.ref, &count, records.data());
    if (err == noErr && count != long(records.size()))
        err = ioErr;
    if (err == noErr)
        err = FlushFork(j.ref);
    if (err != noErr) {
        // No half record may stay for later ones to follow: one that cannot be
        // taken back now is cut before the next append.
        if (SetEOF(j.ref, j.length) != noErr)
            j.cut = j.length;
        FleStsJrnCls();
        return FleStsErrPrm(kErrWrite);
    }
    j.length += count;
    return 0;
}

SInt16 FleStsFioAdd(const Sts *sts, const StsUdl *udl)
{
    if (!sts || !udl)
        return 0;
    std::string record;
    FleStsJrnRec(&record, sts, udl);
    return FleStsJrnAdd(record, false);
}
