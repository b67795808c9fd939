#include "transfer/receive_listing.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <unordered_map>

#include "foundation/error_codes.h"
#include "shell/progress_window.h"
#include "store/settings_lists.h"
#include "transfer/jobs.h"
#include "transfer/pop3.h"
#include "transfer/receive_messages.h"
#include "transfer/remote_listing.h"
#include "transfer/server_headers.h"

namespace {

constexpr std::size_t kRcvIdnLinSiz = 1024;  // longest Message-ID line kept

void ThrCmdAsyRcvEntFreEmt(PavLstEmt *element)
{
    std::free(element->data);
    PavLstFreEmt(element);
}

bool ThrCmdAsyRcvIssCan(WindowRef window) { return WinPgsCanGet(window) != 0; }

// Appends one pair to a listing; false out of memory.
[[nodiscard]] bool PopLisCatEnt(PopLis *listing, UInt32 number, const char *uid)
{
    if (listing->count == listing->capacity) {
        UInt32 capacity = listing->capacity ? listing->capacity * 2 : 64;
        auto *grown = static_cast<PopLisEnt *>(std::realloc(listing->entries, capacity * sizeof(PopLisEnt)));
        if (!grown)
            return false;
        listing->entries = grown;
        listing->capacity = capacity;
    }
    char *copy = strdup(uid);
    if (!copy)
        return false;
    listing->entries[listing->count++] = PopLisEnt{number, 0, copy};
    return true;
}

// An account that keeps nothing on the server: a message received in an
// earlier check that is still there (its deletion was cut short) goes now,
// unless a filter asked to keep it.
void ThrCmdAsyRcvEntOldDel(PavLst *entries)
{
    for (PavLstEmt *e = entries->head; e; e = e->next) {
        auto *entry = static_cast<UdlEnt *>(e->data);
        if (!entry->isNew && (entry->sts->flags & kStsUdlRcv) && !(entry->sts->flags & kStsUdlHld))
            entry->delAfter = 1;
    }
}

}  // namespace

OtpAsySsn *ThrCmdAsyRcvSsn(WindowRef window) { return static_cast<OtpAsySsn *>(WinPgsJob(window)); }

void ThrCmdAsyRcvEntFre(PavLst *entries) { PavLstFre(entries, ThrCmdAsyRcvEntFreEmt, 0); }

SInt16 ThrCmdAsyRcvUdl_alternate(WindowRef window, UInt32 count, PopLis *listing)
{
    char line[kRcvIdnLinSiz];
    for (UInt32 n = 1; n <= count; n++) {
        Handle text = nullptr;
        if (SInt16 err = PopAsyTOP(window, n, &text, 0))
            return err;
        HLock(text);
        const char *pos = *text;
        const char *id = nullptr;
        while (!id && RcvHedNxt(&pos, line, sizeof line))
            if (const char *value = RcvHedVal(line, "Message-ID:"))
                id = value - (value[-1] == ' ' || value[-1] == '\t' ? 1 : 0);  // the blank belongs to the id
        bool kept = !id || PopLisCatEnt(listing, n, id);
        DisposeHandle(text);
        if (!kept)
            return kErrMemory;
        if (ThrCmdAsyRcvIssCan(window))
            return kErrCancelled;
    }
    listing->complete = 1;
    return 0;
}

namespace {

[[nodiscard]] SInt16 ThrCmdAsyRcvUdlSynMap(WindowRef window, const PopLis *listing, Sts *sts, PavLst *entries, UInt32 *toReceive)
{
    OtpAsySsn *ssn = ThrCmdAsyRcvSsn(window);
    // The status entries by id, so that a large maildrop is matched in
    // linear time (the first entry of an id wins, as in FleStsUdlFnd).
    std::unordered_map<std::string_view, StsUdl *> known;
    known.reserve(PavLstCnt(sts->entries) + listing->count);
    for (PavLstEmt *e = sts->entries->head; e; e = e->next)
        if (StsUdl *udl = static_cast<StsUdl *>(e->data); udl->uidl)
            known.emplace(udl->uidl, udl);
    // The sizes of new messages, asked once per check; freed however the
    // matching ends (memory running out in the map throws past it).
    struct Sizes {
        PopLis list = {};
        ~Sizes() { PopAnaLis_All_Fre(&list); }
    } sizes;
    bool sized = false;
    SInt16 err = 0;
    for (UInt32 i = 0; i < listing->count && !err; i++) {
        const PopLisEnt &pair = listing->entries[i];
        auto *entry = static_cast<UdlEnt *>(std::calloc(1, sizeof(UdlEnt)));
        if (!entry || PavLstCat(entries, entry, 0) != 0) {
            std::free(entry);
            err = kErrMemory;
            break;
        }
        auto found = known.find(pair.uid);
        StsUdl *status = found != known.end() ? found->second : nullptr;
        bool isNew;
        if (!status) {
            if (!sized) {
                if ((err = PopAsyLISTAll(window, &sizes.list)) != 0)
                    break;
                sized = true;
            }
            status = FleStsUdlCat(sts, pair.uid, PopAnaLis_All_GetSiz(&sizes.list, pair.number));
            if (!status) {
                err = kErrMemory;
                break;
            }
            known.emplace(status->uidl, status);
            isNew = true;
        } else {
            isNew = FleStsIssTobRcv(status, ssn->filtersChanged);
        }
        status->seen = kStsUdlSen;
        entry->number = pair.number;
        entry->sts = status;
        entry->size = status->size;
        entry->isNew = isNew;
        if (isNew)
            ++*toReceive;
    }
    // An entry the server did not list is gone from it only when the listing
    // was whole and every pair was matched.
    FleStsUdlDelSyn(sts, !err && listing->complete);
    return err;
}

}  // namespace

SInt16 ThrCmdAsyRcvUdlSyn(WindowRef window, const PopLis *listing, Sts *sts, PavLst *entries, UInt32 *toReceive)
{
    try {
        return ThrCmdAsyRcvUdlSynMap(window, listing, sts, entries, toReceive);
    } catch (const std::bad_alloc &) {
        FleStsUdlDelSyn(sts, false);
        return kErrMemory;
    }
}

SInt16 ThrCmdAsyRcvUdl(WindowRef window, UInt32 count, Sts *sts, PavLst *entries, UInt32 *toReceive)
{
    WinPgsTxtSetIdx(window, 35, nullptr);
    PopLis listing = {};
    SInt16 err = PopAsyUIDL(window, &listing);
    if (!err && ThrCmdAsyRcvIssCan(window))
        err = kErrCancelled;
    if (err == kErrPopUidl) {
        PopAnaLis_All_Fre(&listing);
        err = ThrCmdAsyRcvUdl_alternate(window, count, &listing);
    }
    if (!err)
        err = ThrCmdAsyRcvUdlSyn(window, &listing, sts, entries, toReceive);
    PopAnaLis_All_Fre(&listing);
    return err;
}

SInt16 ThrCmdAsyRcvEnt(WindowRef window)
{
    OtpAsySsn *ssn = ThrCmdAsyRcvSsn(window);
    Aco *aco = ssn->aco;
    Sts *sts = FleStsGet(aco);
    if (!sts)
        return kErrMemory;
    UInt32 count = 0;
    if (SInt16 err = PopAsySTAT(window, &count))
        return err;
    if (count == 0)
        return 0;
    const Boolean keep = FleAcoFlgTst(aco, kAcoFlgLeave);
    const Boolean deleteOld = keep && FleAcoFlgTst(aco, kAcoFlgDelDays);
    const bool remote = ssn->rcvMode == 2;
    PavLst *entries = PavLstNew(0);
    if (!entries)
        return kErrMemory;
    UInt32 toReceive = 0;
    SInt16 err = ThrCmdAsyRcvUdl(window, count, sts, entries, &toReceive);
    bool listed = !err;
    if (!err && remote) {
        toReceive = 0;
        err = ThrCmdAsyRcvRmt(window, entries, &toReceive);
        listed = !err;
    }
    // The entries to fetch, each handed in with the one after it.
    auto wanted = [remote](PavLstEmt *e) {
        while (e && !(remote ? static_cast<UdlEnt *>(e->data)->chsRcv : static_cast<UdlEnt *>(e->data)->isNew))
            e = e->next;
        return e;
    };
    bool first = true;
    for (PavLstEmt *e = wanted(entries->head); e && !err;) {
        PavLstEmt *after = wanted(e->next);
        if (first) {
            WinPgsTxtSetIdx(window, 37, nullptr);
            WinPgsCntSetCrt(window, 0);
            WinPgsCntSetTot(window, toReceive);
            first = false;
        }
        err = ThrCmdAsyRcvOne(window, static_cast<UdlEnt *>(e->data), keep,
                              after ? static_cast<UdlEnt *>(after->data) : nullptr);
        e = after;
    }
    // What was filed whole goes to the disk with its status even when the
    // session broke off (a server gone mid-batch, a message that failed).
    if (const SInt16 committed = ThrCmdAsyRcvCmt(window); committed && !err)
        err = committed;
    if (!err && !remote && !keep)
        ThrCmdAsyRcvEntOldDel(entries);
    if (!err && !ThrCmdAsyRcvIssCan(window))
        err = ThrCmdAsyRcvDel(window, entries, deleteOld);
    ThrCmdAsyRcvEntFre(entries);
    if (listed && global_sts)
        global_sts->dirty = 1;
    return err;
}
