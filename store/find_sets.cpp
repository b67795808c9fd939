/*
 * Keeps the find sets in the list of global_fnd and moves them between memory and the "Fnd" file.
 * FleFndFioRed fills the list through a shared list reader, handing it callbacks that make, read
 * and free one set; FleFndFioWrt sends the list out through the matching writer. The dirty flag
 * ties the two together: deleting a set or a mailbox id changes memory alone and raises the flag,
 * and FleFndFioWrt does nothing while it is clear. Lookups by name share one exact search.
 */
#include "store/find_sets.h"

#include <cstdlib>
#include <cstring>

#include "foundation/error_codes.h"

#include "store/file_fields.h"
#include "store/settings_files.h"
#include "store/settings_records.h"
#include "store/store_reports.h"

namespace {

// A Pascal string: the leading byte 3 counts the letters after it, so a changed name needs a
// matching count.
const unsigned char kFndFioNam[] = "\003Fnd";

SInt16 FleFndErrPrm(SInt16 err)
{
    DlgInfSetPrmStr(kFndFioNam);
    return err;
}

void FleFndFreSet(FndSet *set)
{
    if (!set)
        return;
    std::free(set->name);
    if (set->mailboxes)
        PavLstFre(set->mailboxes, PavLstFreEmt, 0);
    std::free(set);
}

// The element of the set list whose set has exactly this name.
PavLstEmt *FleFndEmtNam(const char *name)
{
    if (!name || !global_fnd || !global_fnd->list)
        return nullptr;
    for (PavLstEmt *e = global_fnd->list->head; e; e = e->next) {
        const FndSet *set = static_cast<const FndSet *>(e->data);
        // A set can lack a name, since FleFndNew leaves it null; such a set matches nothing.
        if (set->name && std::strcmp(set->name, name) == 0)
            return e;
    }
    return nullptr;
}

// One set as stored; the smallest is a one-byte name and no ids (9 bytes).
SInt16 FleFndFioRedOne(PavFio *fio, FndSet *set)
{
    SInt16 err = FleFioTxtRed(fio, &set->name, nullptr);
    if (err)
        return err;
    UInt32 n = 0;
    if (FleFioU32Red(fio, &n) != noErr)
        return kErrRead;
    const long rest = FleFioRst(fio);
    // Each id takes two bytes, so with 7 bytes left a count of 3 passes and 4 is refused before
    // any element is made.
    if (rest < 0 || n > UInt32(rest) / 2)
        return kErrRead;
    for (UInt32 i = 0; i < n; i++) {
        UInt16 id = 0;
        if (FleFioU16Red(fio, &id) != noErr)
            return kErrRead;
        // The id itself is packed into the data pointer, so there is no separate memory behind it
        // to free.
        if (PavLstCat(set->mailboxes, FndSetDat(id), 0))
            return kErrMemory;
    }
    return 0;
}

SInt16 FleFndFioWrtOne(PavFio *fio, const FndSet *set)
{
    if (FleFioTxtWrt(fio, set->name, -1) || FleFioU32Wrt(fio, PavLstCnt(set->mailboxes)) != noErr)
        return kErrWrite;
    for (const PavLstEmt *e = set->mailboxes->head; e; e = e->next)
        if (FleFioU16Wrt(fio, FndSetId(e)) != noErr)
            return kErrWrite;
    return 0;
}

}  // namespace

FndSet *FleFndNew()
{
    FndSet *set = static_cast<FndSet *>(std::calloc(1, sizeof(FndSet)));
    if (!set)
        return nullptr;
    set->mailboxes = PavLstNew(0);
    if (!set->mailboxes) {
        std::free(set);
        return nullptr;
    }
    return set;
}

void FleFndFreLstEmt(PavLstEmt *element)
{
    if (!element)
        return;
    FleFndFreSet(static_cast<FndSet *>(element->data));
    // The set is already freed here, so the element must not go on pointing at it.
    element->data = nullptr;
    PavLstFreEmt(element);
}

SInt16 FleFndFioRed()
{
    if (!global_fnd || !global_fnd->list)
        return FleFndErrPrm(kErrMemory);
    PavFio *fio = nullptr;
    SInt16 err = FleSetOpnRed(kFndFioNam, &fio);
    if (err)
        return FleFndErrPrm(err);
    if (!fio) {
        global_fnd->dirty = 1;
        return 0;
    }
    UInt32 version = 0, options = 0, count = 0;
    if (FleVerFioRed(fio, &version) || FleFioU32Red(fio, &options) != noErr || FleFioU32Red(fio, &count) != noErr)
        err = kErrRead;
    // Stored before the sets are read, so the options survive a failure further down the list.
    if (!err)
        global_fnd->options = options;
    // Sets are made one at a time and each field is checked against the file,
    // so a count larger than the file holds ends at the first missing set,
    // keeping the ones before it.
    if (!err)
        err = FleSetLstRed(fio, count, global_fnd->list, FleFndNew, FleFndFioRedOne, FleFndFreSet);
    (void)PavFioCls(fio);  // a read stream: nothing to lose
    return err ? FleFndErrPrm(err) : 0;
}

SInt16 FleFndFioWrt()
{
    if (!global_fnd || !global_fnd->list || !global_fnd->dirty)
        return 0;
    SInt16 err = FleSetLstWrt<FndSet>(kFndFioNam, kFndFioCrt, kFndFioTyp, kFndFioVer, {global_fnd->options},
                                      global_fnd->list, FleFndFioWrtOne);
    if (err)
        return FleFndErrPrm(err);
    // Reached only after a successful write; a failure leaves the flag set, so a later call tries
    // again.
    global_fnd->dirty = 0;
    return 0;
}

bool FleFndChk(const char *name) { return !name || !FleFndEmtNam(name); }

FndSet *FleFndFnd(const char *name)
{
    PavLstEmt *e = FleFndEmtNam(name);
    return e ? static_cast<FndSet *>(e->data) : nullptr;
}

void FleFndDel(const char *name)
{
    PavLstEmt *e = FleFndEmtNam(name);
    if (!e)
        return;
    PavLstDel(global_fnd->list, e, FleFndFreLstEmt);
    global_fnd->dirty = 1;
}

void FleFndSyc(UInt16 mailboxId)
{
    if (!global_fnd || !global_fnd->list)
        return;
    for (PavLstEmt *e = global_fnd->list->head; e; e = e->next) {
        PavLst *ids = static_cast<FndSet *>(e->data)->mailboxes;
        for (PavLstEmt *i = ids->head; i;) {
            // Taken before the deletion, because PavLstDel frees the element that i points to.
            PavLstEmt *next = i->next;
            if (FndSetId(i) == mailboxId)
                PavLstDel(ids, i, PavLstFreEmt);
            i = next;
        }
    }
    global_fnd->dirty = 1;
}

bool FleFndRscRed(Rect *window, Rect *user, SInt32 *scroll) { return FleSetRsmGet(kFndFioNam, window, user, scroll); }

SInt16 FleFndRscWrt(const RsmW *state)
{
    // Without a file yet, the list is written first, as it stands.
    return FleSetRsmSav(kFndFioNam, kFndFioCrt, kFndFioTyp, 128, nullptr, state, [] {
        // With a clean list FleFndFioWrt would return 0 without writing, so the flag is raised
        // first.
        if (global_fnd)
            global_fnd->dirty = 1;
        return FleFndFioWrt();
    });
}
