// The POP status records, their merge helpers and the file "Sts".
#include "store/pop_status.h"

#include <cstdlib>
#include <cstring>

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
    if (!fio)
        return 0;
    const SInt16 err = FleStsFioRedAll(fio);
    PavFioCls(fio);
    return err ? FleStsErrPrm(err) : 0;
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
    return 0;
}
