// Pending Finder requests and the answer handler.
#include "shell/pending_finder_requests.h"

#include "platform/memory/memory.h"
#include "platform/threads/threads.h"
#include "shell/global_records.h"

#include <cstdlib>

namespace {

PavLst *AevDelLst() { return global_gen ? global_gen->aev_del : nullptr; }

// Return ids are compared as unsigned words, as AevDelAdd stores them, so -1 is found as
// 0xFFFFFFFF. With duplicates the one nearest the head wins.
PavLstEmt *AevDelEmt(SInt32 returnID)
{
    PavLst *list = AevDelLst();
    for (PavLstEmt *e = list ? list->head : nullptr; e; e = e->next) {
        if (e->flags == UInt32(returnID))
            return e;
    }
    return nullptr;
}

}  // namespace

AevDel *AevDelNew(AliasHandle alias, UInt8 request)
{
    auto *r = static_cast<AevDel *>(std::calloc(1, sizeof(AevDel)));
    if (r) {
        r->alias = alias;
        r->request = request;
    }
    return r;
}

SInt16 AevDelAdd(AevDel *request, SInt32 returnID)
{
    PavLst *list = AevDelLst();
    return request && list && PavLstCat(list, request, UInt32(returnID)) == 0 ? 0 : 1;
}

// The record still belongs to the list: the pointer is dead once AevDelRmv has removed that id.
AevDel *AevDelFnd(SInt32 returnID)
{
    PavLstEmt *e = AevDelEmt(returnID);
    return e ? static_cast<AevDel *>(e->data) : nullptr;
}

void AevDelRmv(SInt32 returnID)
{
    (void)ThreadBeginCritical();  // always answers noErr
    // Search and removal share one critical section, so no other thread can change the list while
    // the element found is held.
    if (PavLstEmt *e = AevDelEmt(returnID))
        PavLstDel(AevDelLst(), e, AevDelFre);
    (void)ThreadEndCritical();  // always answers noErr
}

void AevDelDspOne(AevDel *request)
{
    if (!request)
        return;
    // The alias goes first, since the record holds the only pointer to it here.
    if (request->alias)
        DisposeHandle(reinterpret_cast<Handle>(request->alias));
    std::free(request);
}

void AevDelFre(PavLstEmt *element)
{
    if (!element)
        return;
    // A null payload is harmless, as AevDelDspOne ignores it; the element itself is freed last
    // because it holds the payload pointer.
    AevDelDspOne(static_cast<AevDel *>(element->data));
    PavLstFreEmt(element);
}
