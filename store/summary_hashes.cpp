// The id hash of each table and the store-wide Message-ID hash.
#include "store/summary_hashes.h"

#include <cstdlib>
#include <cstring>

#include "foundation/record_blocks.h"

namespace {

// The Message-ID hash's first buckets need no allocation; grown ones do.
SmrHshMid *SmrHshMidIniBkt[kSmrHshMidBkt];

// The nodes of both hashes, one of each per summary, come in blocks.
RecBlk &FleTocHshBlk()
{
    static RecBlk pool = RecBlkMak(sizeof(TocHsh), 4096);
    return pool;
}

RecBlk &FleTocMidBlk()
{
    static RecBlk pool = RecBlkMak(sizeof(SmrHshMid), 4096);
    return pool;
}

}  // namespace

SmrHshMidTab SmrHshMidTbl = {SmrHshMidIniBkt, kSmrHshMidBkt, 0};
FleTocMemLodFnc FleTocMemLodPrc;

namespace {

// Spreads a bucket array over `grown` buckets, a power of two times as many,
// keeping the order of every chain.  A chain of bucket b splits into the
// buckets b, b + old, b + 2 old and so on, so walking each old chain and
// appending at the tails keeps the nodes in their old order: the chains are
// the same as after doubling step by step.  `key` gives a node's hash value;
// `keep` is an array not to free (it is emptied instead).  False (nothing
// changed) when memory runs out: the chains are then only longer.
template <typename Node, typename Key>
bool FleHshGrwBkt(Node **&heads, UInt32 &buckets, UInt32 grown, Node *const *keep, Key key)
{
    if (grown <= buckets)
        return false;
    Node **fresh = static_cast<Node **>(std::calloc(grown, sizeof(Node *)));
    if (!fresh)
        return false;
    Node **tails = static_cast<Node **>(std::calloc(grown, sizeof(Node *)));
    if (!tails) {
        std::free(fresh);
        return false;
    }
    for (UInt32 b = 0; b < buckets; b++) {
        for (Node *node = heads[b]; node;) {
            Node *next = node->next;
            const UInt32 to = key(node) % grown;
            node->next = nullptr;
            if (tails[to])
                tails[to]->next = node;
            else
                fresh[to] = node;
            tails[to] = node;
            node = next;
        }
    }
    std::free(tails);
    if (heads != keep)
        std::free(heads);
    else
        std::memset(heads, 0, buckets * sizeof(Node *));  // ready for reuse, empty
    heads = fresh;
    buckets = grown;
    return true;
}

// The buckets a hash of `buckets` reaches by doubling whenever it holds more
// entries than buckets, once it holds `entries`.
UInt32 FleHshBktFor(UInt32 buckets, UInt64 entries)
{
    while (buckets != 0 && buckets <= 0x7FFFFFFFu / 2 && entries > buckets)
        buckets *= 2;
    return buckets;
}

template <typename Node, typename Key> bool FleHshDblBkt(Node **&heads, UInt32 &buckets, Node *const *keep, Key key)
{
    return FleHshGrwBkt(heads, buckets, FleHshBktFor(buckets, UInt64(buckets) + 1), keep, key);
}

UInt32 FleTocEmtHshKey(const TocHsh *node)
{
    return node->element && node->element->data ? static_cast<const TocSmr *>(node->element->data)->smr_id : 0u;
}

UInt32 FleTocSmrHshMidKey(const SmrHshMid *entry) { return entry->value; }

// Keeps the load factor of a table's id hash at most one.
void FleTocEmtHshGrwLod(Toc *toc)
{
    if (toc->nodes <= toc->buckets)
        return;
    FleHshDblBkt(toc->hash, toc->buckets, static_cast<TocHsh *const *>(nullptr), FleTocEmtHshKey);
}

// Walks the chain of a bucket; `match` picks the node.  *prev gets the node
// before the one found (NULL at the chain head).
template <typename Match> TocHsh *FleTocEmtHshWlkBkt(const Toc *toc, UInt32 smrId, TocHsh **prev, Match match)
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

TocHsh *FleTocEmtHshFndPrvNod(const Toc *toc, const TocSmr *smr, TocHsh **prev)
{
    if (!smr)
        return nullptr;
    return FleTocEmtHshWlkBkt(toc, smr->smr_id, prev, [smr](const TocSmr *s) { return s == smr; });
}

SmrHshMid *FleTocSmrHshFndMidPrv(const char *text, UInt32 value, SmrHshMid **prev)
{
    SmrHshMid *before = nullptr;
    for (SmrHshMid *e = SmrHshMidTbl[value % SmrHshMidTbl.buckets]; e; e = e->next) {
        if (e->value == value && e->smr && e->smr->msg_id && std::strcmp(e->smr->msg_id, text) == 0) {
            if (prev)
                *prev = before;
            return e;
        }
        before = e;
    }
    return nullptr;
}

}  // namespace

TocHsh *FleTocEmtHshFnd(const Toc *toc, const TocSmr *smr) { return FleTocEmtHshFndPrvNod(toc, smr, nullptr); }

TocHsh *FleTocEmtHshFndBid(const Toc *toc, UInt32 smrId)
{
    if (smrId == 0)
        return nullptr;
    return FleTocEmtHshWlkBkt(toc, smrId, nullptr, [smrId](const TocSmr *s) { return s && s->smr_id == smrId; });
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
    // On failure the summary stays out of the hash; nothing else changes.
    (void)FleTocEmtHshPsh(toc, level, element);
}

SInt16 FleTocEmtHshPsh(Toc *toc, PavQdr *level, PavQdrEmt *element)
{
    if (!toc || !toc->hash || toc->buckets == 0 || !element || !element->data)
        return 0;
    TocHsh *node = static_cast<TocHsh *>(RecBlkNew(&FleTocHshBlk()));
    if (!node)
        return kErrMemory;
    TocHsh **head = &toc->hash[static_cast<const TocSmr *>(element->data)->smr_id % toc->buckets];
    *node = TocHsh{*head, level, element};
    *head = node;
    toc->nodes++;
    FleTocEmtHshGrwLod(toc);
    return 0;
}

void FleTocEmtHshRsv(Toc *toc, UInt32 more)
{
    if (!toc || !toc->hash || toc->buckets == 0)
        return;
    const UInt32 grown = FleHshBktFor(toc->buckets, UInt64(toc->nodes) + more);
    FleHshGrwBkt(toc->hash, toc->buckets, grown, static_cast<TocHsh *const *>(nullptr), FleTocEmtHshKey);
}

void FleTocEmtHshDel(Toc *toc, const TocSmr *smr)
{
    TocHsh *prev;
    TocHsh *node = FleTocEmtHshFndPrvNod(toc, smr, &prev);
    if (!node)
        return;
    if (prev)
        prev->next = node->next;
    else
        toc->hash[smr->smr_id % toc->buckets] = node->next;
    RecBlkFre(&FleTocHshBlk(), node);
    toc->nodes--;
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
            RecBlkFre(&FleTocHshBlk(), node);
            node = next;
        }
        toc->hash[b] = nullptr;
    }
    toc->nodes = 0;
}

UInt32 FleTocSmrHshKey(const char *msgId)
{
    UInt32 h = 2166136261u;
    for (long i = 0; msgId[i] && i < 32767; i++)
        h = (h ^ UInt8(msgId[i])) * 16777619u;
    return h;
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

namespace {

// FleTocSmrHshCat with the key already worked out.
void FleTocSmrHshCatKey(TocSmr *smr, UInt32 value)
{
    if (SmrHshMid *entry = FleTocSmrHshFndMidPrv(smr->msg_id, value, nullptr)) {
        // One entry per Message-ID; a received copy wins over the user's own.
        if (!(smr->flags & kSmrFromMe))
            entry->smr = smr;
        return;
    }
    SmrHshMid *entry = static_cast<SmrHshMid *>(RecBlkNew(&FleTocMidBlk()));
    if (!entry)
        return;
    SmrHshMid **head = &SmrHshMidTbl[value % SmrHshMidTbl.buckets];
    *entry = SmrHshMid{*head, smr, value};
    *head = entry;
    if (++SmrHshMidTbl.entries > SmrHshMidTbl.buckets)
        FleHshDblBkt(SmrHshMidTbl.heads, SmrHshMidTbl.buckets, static_cast<SmrHshMid *const *>(SmrHshMidIniBkt),
                     FleTocSmrHshMidKey);
}

}  // namespace

void FleTocSmrHshCat(TocSmr *smr)
{
    if (!smr || !smr->msg_id || !smr->msg_id[0])
        return;
    FleTocSmrHshCatKey(smr, FleTocSmrHshKey(smr->msg_id));
}

void SmrHshMidPip::add(TocSmr *smr)
{
    if (!smr || !smr->msg_id || !smr->msg_id[0])
        return;
    if (count_ == kAhead)
        enter();
    const UInt32 value = FleTocSmrHshKey(smr->msg_id);
    __builtin_prefetch(&SmrHshMidTbl[value % SmrHshMidTbl.buckets]);
    // The one half-way along has had its bucket fetched: its first entry,
    // the one its look-up reads next, is fetched now.
    if (count_ >= kAhead / 2) {
        const Waiting &half = ring_[(first_ + count_ - kAhead / 2) % kAhead];
        if (const SmrHshMid *e = SmrHshMidTbl[half.value % SmrHshMidTbl.buckets])
            __builtin_prefetch(e);
    }
    ring_[(first_ + count_) % kAhead] = Waiting{smr, value};
    count_++;
}

void SmrHshMidPip::finish()
{
    while (count_ > 0)
        enter();
}

void SmrHshMidPip::enter()
{
    const Waiting w = ring_[first_];
    first_ = (first_ + 1) % kAhead;
    count_--;
    FleTocSmrHshCatKey(w.smr, w.value);
}

void FleTocSmrHshRsv(UInt32 more)
{
    const UInt32 grown = FleHshBktFor(SmrHshMidTbl.buckets, UInt64(SmrHshMidTbl.entries) + more);
    FleHshGrwBkt(SmrHshMidTbl.heads, SmrHshMidTbl.buckets, grown, static_cast<SmrHshMid *const *>(SmrHshMidIniBkt),
                 FleTocSmrHshMidKey);
}

TocSmr *FleTocSmrHshFndMid(const char *msgId)
{
    if (!msgId || !msgId[0])
        return nullptr;
    SmrHshMid *entry = FleTocSmrHshFndMidPrv(msgId, FleTocSmrHshKey(msgId), nullptr);
    return entry ? entry->smr : nullptr;
}

void FleTocSmrHshDel(const TocSmr *smr)
{
    if (!smr || !smr->msg_id || !smr->msg_id[0])
        return;
    SmrHshMid *prev;
    const UInt32 value = FleTocSmrHshKey(smr->msg_id);
    SmrHshMid *entry = FleTocSmrHshFndMidPrv(smr->msg_id, value, &prev);
    // The one entry of a Message-ID may answer for another copy; freeing this
    // copy must not make the live one unfindable.
    if (!entry || entry->smr != smr)
        return;
    if (prev)
        prev->next = entry->next;
    else
        SmrHshMidTbl[value % SmrHshMidTbl.buckets] = entry->next;
    RecBlkFre(&FleTocMidBlk(), entry);
    SmrHshMidTbl.entries--;
}

void FleTocSmrHshClrAll()
{
    for (SmrHshMid *&head : SmrHshMidTbl) {
        while (head) {
            SmrHshMid *next = head->next;
            RecBlkFre(&FleTocMidBlk(), head);
            head = next;
        }
    }
    if (SmrHshMidTbl.heads != SmrHshMidIniBkt)
        std::free(SmrHshMidTbl.heads);
    SmrHshMidTbl = {SmrHshMidIniBkt, kSmrHshMidBkt, 0};
}
