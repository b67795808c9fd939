// Table-of-contents records, their summaries and the in-memory tables.
#include "store/tables_of_contents.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "foundation/error_codes.h"
#include "foundation/record_blocks.h"
#include "platform/system/system.h"
#include "store/general_state.h"
#include "store/message_parser.h"
#include "store/summary_hashes.h"
#include "store/toc_lookups.h"
#include "store/toc_texts.h"

// Creates, links, unlinks and frees message summaries and the tables that list them. A mailbox
// table owns its summaries, while Entire, JustRcvd and Unread hold extra elements pointing at the
// same ones, so teardown drops those elements before any summary is freed. FleTocGblNew has to run
// before the in-memory tables can be made. A new summary then goes through FleTocSmrLnkAll, which
// links it table by table, and leaves through FleTocSmrDelAll. Tree, id hash and counters describe
// the same elements, so they are changed together.
TocGbl *global_toc;
void (*FleTocTreChgPrc)(const Toc *toc);

void FleTocTreChg(const Toc *toc)
{
    if (FleTocTreChgPrc && toc)
        FleTocTreChgPrc(toc);
}

namespace {

// Frees a subtree of a mailbox table with its summaries.
void FleTocFreSmrTre(PavQdrEmt *element)
{
    if (element->child)
        PavQdrFre(element->child, FleTocFreSmrTre, 0);
    FleTocSmrFreQdrEmt(element);
}

// A table about to be freed: a parse still appending to its message file
// forgets it, so that it never touches the freed record.
void FleTocParAppDrp(Toc *toc)
{
    if (toc->par_app)
        toc->par_app->app_toc = nullptr;
    toc->par_app = nullptr;
}

// Only for tables that own their summaries, since the callback frees both. The hash nodes point at
// elements and go while those still exist; the parse and the windows are told before anything is
// freed.
void FleTocFreTblAll(Toc *toc)
{
    if (!toc)
        return;
    FleTocParAppDrp(toc);
    FleTocTreChg(toc);
    FleTocEmtHshClr(toc);
    if (toc->tree)
        PavQdrFre(toc->tree, FleTocFreSmrTre, 0);
    std::free(toc->hash);
    std::free(toc);
}

// Finds the element of a table that points at the summary: through the id
// hash, else by walking the tree (elements linked without a hash node).
bool FleTocEmtFndSmr(Toc *toc, const TocSmr *smr, PavQdr **level, PavQdrEmt **element)
{
    TocHsh *node = FleTocEmtHshFnd(toc, smr);
    // Nodes are found by id, and drafts and node rows share id 0, so the pointer itself is
    // compared before the node is believed.
    if (node && node->element && node->element->data == smr) {
        *level = node->level;
        *element = node->element;
        return true;
    }
    PavQdr *l = toc->tree;
    // The step moves both the level and the element, so on a match l is the level that really
    // holds e, even deep inside a thread.
    for (PavQdrEmt *e = l ? l->head : nullptr; e; PavQdrGetNxtEmt(&l, &e, 1)) {
        if (e->data == smr) {
            *level = l;
            *element = e;
            return true;
        }
    }
    return false;
}

}  // namespace

SInt16 FleTocGblNew()
{
    FleTocGblFre();
    global_toc = static_cast<TocGbl *>(std::calloc(1, sizeof(TocGbl)));
    if (!global_toc)
        return kErrMemory;
    global_toc->list = PavLstNew(0);
    if (!global_toc->list) {
        // Copes with the half-made record: the list and the three tables are still NULL and are
        // skipped.
        FleTocGblFre();
        return kErrMemory;
    }
    return 0;
}

void FleTocGblFre()
{
    if (!global_toc)
        return;
    // The in-memory tables own no summary: only their elements go.
    for (Toc *toc : {global_toc->entire, global_toc->jst, global_toc->unr})
        if (toc)
            FleTocSmrFreAll(toc, 1);
    global_toc->entire = global_toc->jst = global_toc->unr = nullptr;
    if (global_toc->list) {
        // The tables go first and the list records afterwards, so e->next is still readable after
        // its table is freed.
        for (PavLstEmt *e = global_toc->list->head; e; e = e->next)
            FleTocFreTblAll(static_cast<Toc *>(e->data));
        PavLstFre(global_toc->list, PavLstFreEmt, 0);
    }
    std::free(global_toc);
    global_toc = nullptr;
    FleTocSmrHshClrAll();
}

Toc *FleTocNew(UInt32 buckets)
{
    Toc *toc = static_cast<Toc *>(std::calloc(1, sizeof(Toc)));
    if (!toc)
        return nullptr;
    toc->tree = PavQdrNew(1);
    if (buckets) {
        toc->hash = static_cast<TocHsh **>(std::calloc(buckets, sizeof(TocHsh *)));
        toc->buckets = buckets;
    }
    // Either part may have failed, so whichever was made is released. Zero buckets is a valid
    // request and leaves hash NULL.
    if (!toc->tree || (buckets && !toc->hash)) {
        if (toc->tree)
            PavQdrFre(toc->tree, nullptr, 0);
        std::free(toc->hash);
        std::free(toc);
        return nullptr;
    }
    // Windows tell tables apart by this stamp (a closed Found window's table
    // is gone, so its address cannot be trusted), and start-up makes many
    // tables within one tick: each new table gets a stamp of its own.
    static UInt32 last = 0;
    const UInt32 now = TickCount();
    // The signed difference keeps the order right when the tick count wraps. With last 100, a
    // table made at tick 100 gets 101; one made at tick 105 after that gets 105. With last
    // 0xFFFFFFFF and now 2 the difference is 3, so 2 is taken.
    toc->created = SInt32(now - last) > 0 ? now : last + 1;
    last = toc->created;
    return toc;
}

UInt32 FleTocSmrIdnNew()
{
    // 0 means "no id", so a counter that is new or has wrapped past 0xFFFFFFFF starts at 1.
    if (global_fle_gen.next_smr_id == 0)
        global_fle_gen.next_smr_id = 1;
    if (global_mbx)
        global_mbx->dirty = 1;
    return global_fle_gen.next_smr_id++;
}

UInt32 FleTocSmrIdnNxt() { return global_fle_gen.next_smr_id ? global_fle_gen.next_smr_id : 1; }

void FleTocSmrIdnAbv(UInt32 id)
{
    // 0xFFFFFFFF is passed over because id + 1 would wrap to 0. With the next id at 10, an id of 9
    // changes nothing and an id of 10 moves it to 11.
    if (id == 0xFFFFFFFFu || global_fle_gen.next_smr_id > id)
        return;
    global_fle_gen.next_smr_id = id + 1;
    if (global_mbx)
        global_mbx->dirty = 1;
}

namespace {

// Summaries come from this pool, made on first use, and must return to it through FleTocSmrFre,
// never std::free.
RecBlk &FleTocSmrBlk()
{
    // 4,096 summaries (256 KB) to a block.
    static RecBlk pool = RecBlkMak(sizeof(TocSmr), 4096);
    return pool;
}

}  // namespace

TocSmr *FleTocSmrNew(Boolean withId)
{
    TocSmr *smr = static_cast<TocSmr *>(RecBlkNew(&FleTocSmrBlk()));
    // The id is taken only once the record exists, so a failed allocation uses none up.
    if (smr && withId)
        smr->smr_id = FleTocSmrIdnNew();
    return smr;
}

TocSmr *FleTocSmrNewWeg(Toc *owner)
{
    TocSmr *smr = FleTocSmrNew(0);
    if (!smr)
        return nullptr;
    // Only the owner pointer is set; the draft is in no tree until a caller links it.
    smr->owner = owner;
    GetDateTime(&smr->secs);
    smr->dSecs = TickCount();
    smr->flags = kSmrDraft;
    return smr;
}

TocSmr *FleTocSmrNewMbx(Mbx *mbx)
{
    TocSmr *smr = FleTocSmrNew(0);
    if (!smr)
        return nullptr;
    smr->flags = kSmrNode;
    smr->addr = mbx;
    return smr;
}

// Either of the two bits is enough. The label bits (0x70000000) lie between them and do not count.
bool FleTocSmrIssNod(const TocSmr *smr) { return smr && (smr->flags & kSmrNode) != 0; }

void FleTocSmrFre(TocSmr *smr)
{
    if (!smr)
        return;
    FleTocTxtFre(smr->subj);
    // The entry is placed by a key of the Message-ID, so it is removed while msg_id is still there
    // to read.
    FleTocSmrHshDel(smr);
    FleTocTxtFre(smr->msg_id);
    RecBlkFre(&FleTocSmrBlk(), smr);
}

void FleTocSmrFreQdrEmt(PavQdrEmt *element)
{
    if (!element)
        return;
    FleTocSmrFre(static_cast<TocSmr *>(element->data));
    PavQdrFreEmt(element);
}

void FleTocSmrFreAll(Toc *toc, Boolean freeRecord)
{
    if (!toc)
        return;
    if (freeRecord)
        FleTocParAppDrp(toc);
    FleTocTreChg(toc);
    // The id hash's nodes point at the elements about to go: empty it too.
    FleTocEmtHshClr(toc);
    if (freeRecord) {
        if (toc->tree)
            PavQdrFre(toc->tree, PavQdrFreEmtChd, 0);
        std::free(toc->hash);
        std::free(toc);
        return;
    }
    if (toc->tree) {
        // The header of the top level is kept for reuse, and its parent links are cleared so that
        // it stands as a root again.
        PavQdrFre(toc->tree, PavQdrFreEmtChd, 1);
        toc->tree->parentLevel = nullptr;
        toc->tree->parentElement = nullptr;
    }
    toc->count = 0;
    toc->selected = 0;
    toc->unread = 0;
    toc->sorted = 0;
}

// Leaves unread alone. Without a hash node, FleTocEmtFndSmr finds such an element only by its tree
// walk.
SInt16 FleTocCat(Toc *toc, TocSmr *smr, UInt32 flags)
{
    if (!toc || PavQdrCat(toc->tree, smr, flags) != 0)
        return kErrMemory;
    toc->count++;
    if (flags & kTocEmtSelected)
        toc->selected++;
    toc->dirty = 1;
    return 0;
}

SInt16 FleTocSmrLnk(Toc *toc, TocSmr *smr, Boolean countUnread)
{
    if (!toc || !smr || PavQdrCat(toc->tree, smr, 0) != 0)
        return kErrMemory;
    // The element just appended is the tail of the top level. The table is not marked dirty here;
    // FleTocSmrLnkAll does that for the owner alone.
    FleTocEmtHshCat(toc, toc->tree, toc->tree->tail);
    toc->count++;
    if (countUnread && (smr->flags & kSmrUnread))
        toc->unread++;
    return 0;
}

void FleTocEmtDel(Toc *toc, PavQdr *level, PavQdrEmt *element)
{
    if (!toc || !level || !element)
        return;
    FleTocTreChg(toc);
    TocSmr *smr = static_cast<TocSmr *>(element->data);
    FleTocEmtHshDel(toc, smr);
    // The children take the element's place, in their order.
    PavQdrEmt *after = element;
    // Each child is inserted after the one before it, which keeps their order. For A, B, E with C
    // and D under B, the level becomes A, B, C, E, then A, B, C, D, E, and finally A, C, D, E once
    // B is deleted.
    while (element->child && element->child->head) {
        PavQdrEmt *child = element->child->head;
        PavQdrDel(element->child, child, nullptr);
        child->prev = child->next = nullptr;
        PavQdrInsAft(level, after, child);
        // The child's node still names the level it came from, so it is given the new one;
        // otherwise a later look-up would hand back the wrong level.
        if (TocHsh *node = FleTocEmtHshFnd(toc, static_cast<TocSmr *>(child->data)))
            FleTocEmtHshSet(node, level, nullptr);
        after = child;
    }
    // Read now, because the element is gone after the next call.
    const UInt32 flags = element->flags;
    PavQdrDel(level, element, PavQdrFreEmtChd);
    // The counters are unsigned; each is tested first so that it stops at 0 instead of wrapping.
    if (toc->count)
        toc->count--;
    if ((flags & kTocEmtSelected) && toc->selected)
        toc->selected--;
    if (smr && (smr->flags & kSmrUnread) && !FleTocSmrIssNod(smr) && toc->unread)
        toc->unread--;
    toc->dirty = 1;
}

SInt16 FleTocSmrLnkAll(Toc *owner, TocSmr *smr, Boolean incoming)
{
    if (!owner || !smr)
        return kErrMemory;
    smr->owner = owner;
    Toc *linked[4] = {};
    int n = 0;
    Toc *targets[4] = {owner, nullptr, nullptr, nullptr};
    // An owner without a mailbox counts as id 0 and so is listed in Entire too.
    const UInt16 id = owner->mbx ? owner->mbx->id : 0;
    if (global_toc && id < kMbxIdnDraft && id != kMbxIdnJustRcvd && id != kMbxIdnUnread)
        targets[1] = global_toc->entire;
    if (global_toc && incoming) {
        targets[2] = global_toc->jst;
        targets[3] = global_toc->unr;
    }
    for (Toc *toc : targets) {
        if (!toc)
            continue;
        if (FleTocSmrLnk(toc, smr, 1) != 0) {
            // Undoes newest first. If JustRcvd fails after the owner and Entire, n is 2, and
            // Entire and then the owner lose their element. The summary itself is not freed and
            // stays with the caller.
            for (int i = n - 1; i >= 0; i--) {
                PavQdr *level;
                PavQdrEmt *element;
                if (FleTocEmtFndSmr(linked[i], smr, &level, &element))
                    FleTocEmtDel(linked[i], level, element);
            }
            return kErrMemory;
        }
        linked[n++] = toc;
    }
    owner->dirty = 1;
    owner->hsh_changed = 1;
    // Entered last, when no link can fail any more, so the undo above never has to touch the
    // Message-ID hash.
    FleTocSmrHshCat(smr);
    return 0;
}

void FleTocSmrDelAll(TocSmr *smr)
{
    if (!smr)
        return;
    Toc *tables[4] = {smr->owner, nullptr, nullptr, nullptr};
    if (global_toc) {
        tables[1] = global_toc->entire;
        tables[2] = global_toc->jst;
        tables[3] = global_toc->unr;
    }
    for (int i = 0; i < 4; i++) {
        Toc *toc = tables[i];
        // An in-memory table that is itself the owner was already handled as table 0.
        if (!toc || (i > 0 && toc == tables[0]))
            continue;
        PavQdr *level;
        PavQdrEmt *element;
        // Repeats until no element is left, as one table may list the summary more than once. The
        // last round walks the whole tree to find nothing.
        while (FleTocEmtFndSmr(toc, smr, &level, &element))
            FleTocEmtDel(toc, level, element);
    }
    // Safe only after the loops, since any element left would point at freed memory.
    FleTocSmrFre(smr);
}

namespace {

// Makes (or keeps) an in-memory table for a mailbox id; `reset` empties it.
SInt16 FleTocFioIntVtlOne(Toc **slot, UInt32 buckets, UInt16 id, bool reset)
{
    // An existing table keeps its address, so pointers to it stay valid when it is emptied and
    // filled again.
    if (!*slot) {
        *slot = FleTocNew(buckets);
        if (!*slot)
            return kErrMemory;
    }
    Mbx *mbx = FleMbxFndBid(id, nullptr, nullptr);
    (*slot)->mbx = mbx;
    if (mbx)
        mbx->smr_loaded = 1;
    if (reset)
        FleTocSmrFreAll(*slot, 0);
    return 0;
}

}  // namespace

SInt16 FleTocFioIntEntPre()
{
    if (!global_toc)
        return kErrMemory;
    return FleTocFioIntVtlOne(&global_toc->entire, kTocBktEntire, kMbxIdnEntire, false);
}

SInt16 FleTocFioIntJst()
{
    return global_toc ? FleTocFioIntVtlOne(&global_toc->jst, kTocBktMbx, kMbxIdnJustRcvd, true) : kErrMemory;
}

SInt16 FleTocFioIntUnr()
{
    return global_toc ? FleTocFioIntVtlOne(&global_toc->unr, kTocBktMbx, kMbxIdnUnread, true) : kErrMemory;
}

void FleTocFioIntEntPst()
{
    // Replaces the running count with one taken from the tree itself.
    if (global_toc && global_toc->entire)
        global_toc->entire->count = PavQdrCnt(global_toc->entire->tree, 1);
}

SInt16 FleTocHreInt()
{
    if (!global_mbx)
        return 0;
    PavQdr *level = global_mbx->perm;
    for (PavQdrEmt *e = level->head; e; PavQdrGetNxtEmt(&level, &e, 1)) {
        if (!e->child || !e->child->head)
            continue;
        // A mailbox without a table is skipped and its children stay unmarked, so a later call can
        // still add their rows.
        Toc *toc = FleTocFndBid(static_cast<Mbx *>(e->data));
        if (!toc)
            continue;
        for (PavQdrEmt *c = e->child->head; c; c = c->next) {
            Mbx *child = static_cast<Mbx *>(c->data);
            // The mark makes repeated calls harmless: a sub-mailbox gets one row. It is set only
            // after the row is linked, so a child whose row failed is tried again.
            if (child->node_inserted)
                continue;
            TocSmr *row = FleTocSmrNewMbx(child);
            if (!row)
                return kErrMemory;
            if (PavQdrCat(toc->tree, row, 0) != 0) {
                // The row reached no tree, so freeing it directly leaves nothing pointing at it.
                FleTocSmrFre(row);
                return kErrMemory;
            }
            child->node_inserted = 1;
        }
        toc->count = FleTocSmrCnt(toc, 1);
    }
    return 0;
}
