// The id hash of each table and the store-wide Message-ID hash.
#include "store/summary_hashes.h"

#include <cstdlib>
#include <cstring>

SmrHshMid *SmrHshMidTbl[kSmrHshMidBkt];
FleTocMemLodFnc FleTocMemLodPrc;

namespace {

// Walks the chain of a bucket; `match` picks the node.  *prev gets the node
// before the one found (NULL at the chain head).
template <typename Match> TocHsh *FleTocEmtHshWlk_core(const Toc *toc, UInt32 smrId, TocHsh **prev, Match match)
{
    if (prev)
        *prev = nullptr;
    if (!toc || !toc->hash || toc->buckets == 0)
        return nullptr;
    TocHsh *before = nullptr;
    for (TocHsh *node = toc->hash[smrId % toc->buckets]; node; node = node->next) {
        if (node->element && match(static_cast<const TocSmr *>(node->element->data))) {
            if (prev)
                *prev = before;
            return node;
        }
        before = node;
    }
    return nullptr;
}

TocHsh *FleTocEmtHshFndPrv_core(const Toc *toc, const TocSmr *smr, TocHsh **prev)
{
    if (!smr)
        return nullptr;
    return FleTocEmtHshWlk_core(toc, smr->smr_id, prev, [smr](const TocSmr *s) { return s == smr; });
}

UInt32 FleTocSmrHshBkt_core(const char *text) { return FleTocSmrHshVal(text, long(std::strlen(text))) % kSmrHshMidBkt; }

SmrHshMid *FleTocSmrHshFnd_core(const char *text, SmrHshMid **prev)
{
    SmrHshMid *before = nullptr;
    for (SmrHshMid *e = SmrHshMidTbl[FleTocSmrHshBkt_core(text)]; e; e = e->next) {
        if (e->smr && e->smr->msg_id && std::strcmp(e->smr->msg_id, text) == 0) {
            if (prev)
                *prev = before;
            return e;
        }
        before = e;
    }
    return nullptr;
}

}  // namespace

TocHsh *FleTocEmtHshFnd(const Toc *toc, const TocSmr *smr) { return FleTocEmtHshFndPrv_core(toc, smr, nullptr); }

TocHsh *FleTocEmtHshFndBid(const Toc *toc, UInt32 smrId)
{
    if (smrId == 0)
        return nullptr;
    return FleTocEmtHshWlk_core(toc, smrId, nullptr, [smrId](const TocSmr *s) { return s && s->smr_id == smrId; });
}

TocSmr *FleTocEmtHshFndBidAll(UInt32 smrId, Boolean load)
{
    if (!global_toc || !global_toc->entire)
        return nullptr;
    TocHsh *node = FleTocEmtHshFndBid(global_toc->entire, smrId);
    if (!node && load && smrId != 0 && FleTocMemLodPrc) {
        FleTocMemLodPrc(nullptr, 1);
        node = FleTocEmtHshFndBid(global_toc->entire, smrId);
    }
    return node ? static_cast<TocSmr *>(node->element->data) : nullptr;
}

void FleTocEmtHshCat(Toc *toc, PavQdr *level, PavQdrEmt *element)
{
    if (!toc || !level || !element || !element->data || !toc->hash)
        return;
    const TocSmr *smr = static_cast<const TocSmr *>(element->data);
    if (TocHsh *node = FleTocEmtHshFnd(toc, smr)) {
        // The summary's element moved: the node follows it (level included).
        node->level = level;
        node->element = element;
        return;
    }
    TocHsh *node = static_cast<TocHsh *>(std::malloc(sizeof(TocHsh)));
    if (!node)
        return;  // the summary stays out of the hash; nothing else changes
    TocHsh **head = &toc->hash[smr->smr_id % toc->buckets];
    node->next = *head;
    node->level = level;
    node->element = element;
    *head = node;
}

void FleTocEmtHshDel(Toc *toc, const TocSmr *smr)
{
    TocHsh *prev;
    TocHsh *node = FleTocEmtHshFndPrv_core(toc, smr, &prev);
    if (!node)
        return;
    if (prev)
        prev->next = node->next;
    else
        toc->hash[smr->smr_id % toc->buckets] = node->next;
    std::free(node);
    toc->hsh_changed = 1;
}

void FleTocEmtHshSet(TocHsh *node, PavQdr *level, PavQdrEmt *element)
{
    if (!node)
        return;
    if (level)
        node->level = level;
    if (element)
        node->element = element;
}

void FleTocEmtHshClr(Toc *toc)
{
    if (!toc || !toc->hash)
        return;
    for (UInt32 b = 0; b < toc->buckets; b++) {
        TocHsh *node = toc->hash[b];
        while (node) {
            TocHsh *next = node->next;
            std::free(node);
            node = next;
        }
        toc->hash[b] = nullptr;
    }
}

UInt32 FleTocSmrHshVal(const char *text, long length)
{
    // The length counts as a signed 16-bit value, so at most 32767 bytes.
    if (length > 32767)
        length = 32767;
    UInt32 h = 0x55555555u;
    for (long i = 0, k = length; k >= 1; i++, k--) {
        const SInt32 c = SInt8(text[i]);
        h ^= UInt32(c * SInt32(k)) << (k % 8);
    }
    return h;
}

void FleTocSmrHshCat(TocSmr *smr)
{
    if (!smr || !smr->msg_id || !smr->msg_id[0])
        return;
    if (SmrHshMid *entry = FleTocSmrHshFnd_core(smr->msg_id, nullptr)) {
        // One entry per Message-ID; a received copy wins over the user's own.
        if (!(smr->flags & kSmrFromMe))
            entry->smr = smr;
        return;
    }
    SmrHshMid *entry = static_cast<SmrHshMid *>(std::malloc(sizeof(SmrHshMid)));
    if (!entry)
        return;
    SmrHshMid **head = &SmrHshMidTbl[FleTocSmrHshBkt_core(smr->msg_id)];
    entry->next = *head;
    entry->smr = smr;
    *head = entry;
}

TocSmr *FleTocSmrHshFndMid(const char *msgId)
{
    if (!msgId || !msgId[0])
        return nullptr;
    SmrHshMid *entry = FleTocSmrHshFnd_core(msgId, nullptr);
    return entry ? entry->smr : nullptr;
}

void FleTocSmrHshDel(const TocSmr *smr)
{
    if (!smr || !smr->msg_id || !smr->msg_id[0])
        return;
    SmrHshMid *prev;
    SmrHshMid *entry = FleTocSmrHshFnd_core(smr->msg_id, &prev);
    // The one entry of a Message-ID may answer for another copy; freeing this
    // copy must not make the live one unfindable.
    if (!entry || entry->smr != smr)
        return;
    if (prev)
        prev->next = entry->next;
    else
        SmrHshMidTbl[FleTocSmrHshBkt_core(smr->msg_id)] = entry->next;
    std::free(entry);
}

void FleTocSmrHshClrAll()
{
    for (SmrHshMid *&head : SmrHshMidTbl) {
        while (head) {
            SmrHshMid *next = head->next;
            std::free(head);
            head = next;
        }
    }
}
