// Mailbox records, ids, trees and look-ups.
#include "store/mailboxes.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "foundation/error_codes.h"
#include "platform/resources/resources.h"
#include "platform/system/system.h"
#include "store/preferences.h"
#include "store/tables_of_contents.h"
#include "store/toc_lookups.h"

MbxGbl *global_mbx;
UInt8 entire_unread;
// Both hooks start out NULL and are tested before the call, so start-up and selection work with no
// window or table reader installed.
FleMbxSetWinFnc FleMbxSetWinPrc;
FleMbxTocRedFnc FleMbxTocRedPrc;

namespace {

constexpr SInt16 kMbxStrLst = 132;  // string list of the system mailboxes' names

// Built-in names, used when the string list is missing (items 3 to 10).
const char *const kMbxSysNamDef[] = {"Inbox", "Draft", "Trash", "Entire", "Unread", "JustRcvd", "Found", "Related"};

// Items count from 1 in the string list. 0 means the id has no built-in name, and FleMbxSysNam
// then leaves the name empty.
SInt16 FleMbxSysItmIdx(UInt16 id)
{
    switch (id) {
    case kMbxIdnInbox: return 3;
    case kMbxIdnDraft: return 4;
    case kMbxIdnTrash: return 5;
    case kMbxIdnEntire: return 6;
    case kMbxIdnUnread: return 7;
    case kMbxIdnJustRcvd: return 8;
    case kMbxIdnFound: return 9;
    case kMbxIdnRelated: return 10;
    default: return 0;
    }
}

// Passes itself to PavQdrFre, so a whole subtree goes with its element. The element comes last
// because its `child` is still needed after the record is freed.
void FleMbxFreQdrEmtTre(PavQdrEmt *element)
{
    FleMbxFre(static_cast<Mbx *>(element->data));
    if (element->child)
        PavQdrFre(element->child, FleMbxFreQdrEmtTre, 0);
    PavQdrFreEmt(element);
}

// Walks a tree in display order, calling fn(level, element) until it answers
// true; answers whether it did.
template <typename Fn> bool FleMbxWlkTre(PavQdr *tree, UInt8 all, Fn fn)
{
    PavQdr *level = tree;
    PavQdrEmt *element = tree ? tree->head : nullptr;
    while (element) {
        if (fn(level, element))
            return true;
        // The element `fn` has just seen is the starting point for this step, so `fn` must not
        // unlink or free it.
        PavQdrGetNxtEmt(&level, &element, all);
    }
    return false;
}

// Recomputes the marks of one level, children first; answers whether any
// mailbox of the level holds unread mail.
bool FleMbxAdjFlgLvl(PavQdr *level)
{
    bool any = false;
    for (PavQdrEmt *e = level->head; e; e = e->next) {
        bool input = false;
        if (e->child && e->child->head)
            input = FleMbxAdjFlgLvl(e->child);
        Mbx *mbx = static_cast<Mbx *>(e->data);
        // Unread mail under an excluded mailbox stops here: `input` is dropped and the parent
        // learns nothing of it, though the children have already set their own marks and
        // entire_unread.
        if (FleMbxFlgTst(mbx, kMbxFlgExcluded)) {
            e->flags |= kMbxEmtExcluded;
            continue;
        }
        e->flags &= ~kMbxEmtExcluded;
        // Entire's own bit is cleared for now; FleMbxAdjFlg sets it when the whole tree has been
        // seen.
        if (mbx->id == kMbxIdnEntire) {
            e->flags &= ~kMbxEmtUnread;
            continue;
        }
        Toc *toc = FleTocFndBid(mbx);
        if (!toc)
            continue;
        // The remembered flag stands in while the summaries are not loaded. A folder with no
        // unread mail of its own is still marked when `input` is true, so a mark climbs from a
        // mailbox to the folders above it.
        bool unread = (mbx->smr_loaded ? toc->unread != 0 : mbx->has_unread != 0) || input;
        if (unread)
            e->flags |= kMbxEmtUnread;
        else
            e->flags &= ~kMbxEmtUnread;
        entire_unread |= unread ? 1 : 0;
        any = any || unread;
    }
    return any;
}

}  // namespace

SInt16 FleMbxGblNew()
{
    FleMbxGblFre();
    // calloc leaves both tree pointers NULL, so FleMbxGblFre can clear up even when just one tree
    // was made.
    global_mbx = static_cast<MbxGbl *>(std::calloc(1, sizeof(MbxGbl)));
    if (!global_mbx)
        return kErrMemory;
    global_mbx->perm = PavQdrNew(0);
    global_mbx->temp = PavQdrNew(0);
    if (!global_mbx->perm || !global_mbx->temp) {
        FleMbxGblFre();
        return kErrMemory;
    }
    return 0;
}

void FleMbxGblFre()
{
    if (!global_mbx)
        return;
    if (global_mbx->perm)
        PavQdrFre(global_mbx->perm, FleMbxFreQdrEmtTre, 0);
    if (global_mbx->temp)
        PavQdrFre(global_mbx->temp, FleMbxFreQdrEmtTre, 0);
    std::free(global_mbx);
    global_mbx = nullptr;
}

// Toolbox numbering counts from the high end: bit 0 is 0x80000000 and kMbxFlgOnDemand, 31, is
// 0x00000001.
bool FleMbxFlgTst(const Mbx *mbx, unsigned bit) { return mbx && (mbx->set.flags & ToolboxBitMask32(bit)) != 0; }

void FleMbxFlgSet(Mbx *mbx, unsigned bit, bool on)
{
    if (!mbx)
        return;
    if (on)
        mbx->set.flags |= ToolboxBitMask32(bit);
    else
        mbx->set.flags &= ~ToolboxBitMask32(bit);
}

bool FleMbxIssVtl(const Mbx *mbx)
{
    if (!mbx)
        return false;
    switch (mbx->id) {
    case kMbxIdnRelated:
    case kMbxIdnFound:
    case kMbxIdnUnread:
    case kMbxIdnJustRcvd:
    case kMbxIdnEntire: return true;
    default: return false;
    }
}

// These three ids are the ones FleMbxFndBid seeks in the temporary tree; a new temporary mailbox
// must be added in both places.
bool FleMbxIssVtlTmp(const Mbx *mbx)
{
    return mbx && (mbx->id == kMbxIdnRelated || mbx->id == kMbxIdnFound || mbx->id == kMbxIdnJustRcvd);
}

bool FleMbxIssMlt(const Mbx *mbx) { return mbx && (mbx->id == kMbxIdnRelated || mbx->id == kMbxIdnFound); }

bool FleMbxIssThd(const Mbx *mbx)
{
    if (!mbx)
        return false;
    switch (mbx->id) {
    case kMbxIdnTmp:
    case kMbxIdnUnread:
    case kMbxIdnJustRcvd:
    case kMbxIdnDraft: return false;
    default: return true;
    }
}

Mbx *FleMbxNew(UInt16 id)
{
    Mbx *mbx = static_cast<Mbx *>(std::calloc(1, sizeof(Mbx)));
    if (!mbx)
        return nullptr;
    mbx->id = id;
    mbx->parent = kMbxIdnTop;
    mbx->sort = 6;
    mbx->set.sort2 = 6;
    const bool vtl = FleMbxIssVtl(mbx);
    const UInt16 widths[7] = {1, 2, 22, 18, UInt16(vtl ? 18 : 0), 5, 8};
    std::memcpy(mbx->width, widths, sizeof widths);
    mbx->display[0] = 1;
    mbx->display[1] = 0;
    mbx->display[2] = 1;
    mbx->thread = FleMbxIssThd(mbx) ? 2 : 0;
    // Id 0 falls in this range too, so a record made for reading has the flag until the settings
    // block replaces it.
    if (id <= kMbxIdnUsrMax)
        FleMbxFlgSet(mbx, kMbxFlgOnDemand, true);
    return mbx;
}

// The texts must come from the malloc family. The record is not unlinked from a tree, so an
// element that still points to it has to go as well.
void FleMbxFre(Mbx *mbx)
{
    if (!mbx)
        return;
    std::free(mbx->to);
    std::free(mbx->cc);
    std::free(mbx->bcc);
    std::free(mbx->txt4);
    for (Handle h : mbx->tep)
        DisposeHandle(h);
    std::free(mbx);
}

void FleMbxSysNam(UInt16 id, Str63 name)
{
    name[0] = 0;
    SInt16 item = FleMbxSysItmIdx(id);
    if (item == 0)
        return;
    Str255 text;
    text[0] = 0;
    // The names follow the interface language (a Japanese store's are Shift_JIS
    // like the rest of its text); the English list stands in for a missing one.
    FlePrfStrGet(text, kMbxStrLst, item);
    if (text[0] == 0)
        GetIndString(text, kMbxStrLst, item);
    if (text[0] == 0) {
        // Items start at 3, so Inbox, item 3, is entry 0 and Related, item 10, entry 7. The table
        // must keep the order of FleMbxSysItmIdx.
        const char *def = kMbxSysNamDef[item - 3];
        text[0] = UInt8(std::strlen(def));
        std::memcpy(text + 1, def, text[0]);
    }
    size_t n = text[0] > 63 ? 63 : text[0];
    std::memcpy(name + 1, text + 1, n);
    name[0] = UInt8(n);
}

SInt16 FleMbxSysAdd(PavQdr *tree, UInt16 id)
{
    Mbx *mbx = FleMbxNew(id);
    if (!mbx)
        return kErrMemory;
    FleMbxSysNam(id, mbx->name);
    if (PavQdrCat(tree, mbx, 0) != 0) {
        FleMbxFre(mbx);
        return kErrMemory;
    }
    return 0;
}

SInt16 FleMbxSysNew()
{
    for (UInt16 id : {kMbxIdnInbox, kMbxIdnDraft, kMbxIdnTrash, kMbxIdnEntire, kMbxIdnUnread})
        if (SInt16 err = FleMbxSysAdd(global_mbx->perm, id))
            return err;
    for (UInt16 id : {kMbxIdnJustRcvd, kMbxIdnFound, kMbxIdnRelated})
        if (SInt16 err = FleMbxSysAdd(global_mbx->temp, id))
            return err;
    return 0;
}

Mbx *FleMbxFndBid(UInt16 id, PavQdr **level, PavQdrEmt **element)
{
    if (level)
        *level = nullptr;
    if (element)
        *element = nullptr;
    // 0 is what FleMbxGetNid returns for "none", so it matches no mailbox.
    if (id == 0 || !global_mbx)
        return nullptr;
    PavQdr *tree =
        (id == kMbxIdnRelated || id == kMbxIdnFound || id == kMbxIdnJustRcvd) ? global_mbx->temp : global_mbx->perm;
    Mbx *found = nullptr;
    FleMbxWlkTre(tree, 1, [&](PavQdr *l, PavQdrEmt *e) {
        Mbx *mbx = static_cast<Mbx *>(e->data);
        if (mbx->id != id)
            return false;
        found = mbx;
        if (level)
            *level = l;
        if (element)
            *element = e;
        return true;
    });
    return found;
}

void FleMbxFnd(PavQdr **level, PavQdrEmt **element, const Mbx *mbx, UInt8 all)
{
    *level = global_mbx ? global_mbx->perm : nullptr;
    *element = nullptr;
    if (!global_mbx)
        return;
    FleMbxWlkTre(global_mbx->perm, all, [&](PavQdr *l, PavQdrEmt *e) {
        // Compares addresses and does not read `mbx`, so NULL is simply not found; a temporary
        // mailbox is not found either, as the permanent tree alone is walked.
        if (e->data != mbx)
            return false;
        *level = l;
        *element = e;
        return true;
    });
}

Mbx *FleMbxFndBsl()
{
    Mbx *found = nullptr;
    if (global_mbx)
        FleMbxWlkTre(global_mbx->perm, 1, [&](PavQdr *, PavQdrEmt *e) {
            Mbx *mbx = static_cast<Mbx *>(e->data);
            if (!mbx->selected)
                return false;
            found = mbx;
            return true;
        });
    return found;
}

long FleMbxFndRowBid(UInt16 id)
{
    long row = 0;
    bool found = global_mbx && FleMbxWlkTre(global_mbx->perm, 0, [&](PavQdr *l, PavQdrEmt *e) {
                     // A row that is not visible neither counts nor matches, so a mailbox hidden
                     // from the list gives -1. Rows count from 0: the third visible one gives 2.
                     if (!PavLstIssVis(l, e))
                         return false;
                     if (static_cast<Mbx *>(e->data)->id == id)
                         return true;
                     row++;
                     return false;
                 });
    return found ? row : -1;
}

bool FleMbxChkPrtChd(const Mbx *a, const Mbx *b, PavQdr **levelA, PavQdrEmt **elementA, PavQdr **levelB,
                     PavQdrEmt **elementB)
{
    // Local results, because a caller may pass NULL for those it does not want while the test
    // needs a's element and b's level.
    PavQdr *la, *lb;
    PavQdrEmt *ea, *eb;
    FleMbxFnd(&la, &ea, a, 1);
    FleMbxFnd(&lb, &eb, b, 1);
    if (levelA)
        *levelA = la;
    if (elementA)
        *elementA = ea;
    if (levelB)
        *levelB = lb;
    if (elementB)
        *elementB = eb;
    return ea && eb && PavQdrIssPrtChd(ea, lb) != 0;
}

bool FleMbxChk(ConstStr63Param name, UInt16 id) { return FleMbxChkWhy(name, id) == 0; }

// The first rule that applies decides the answer: "a/b.toc" gives kErrNameChar, since the bytes
// are checked before the ending. The search for a duplicate comes last.
SInt16 FleMbxChkWhy(ConstStr63Param name, UInt16 id)
{
    static const char *const reserved[] = {"Gar.tmp", "Inc.tmp",  "Ic2.tmp", "D2N.tmp", "Snt.tmp",   "Icon",
                                           "_Inbox",  "_Draft",   "_Trash",  "_Entire", "_JustRcvd", "_Unread",
                                           "_Found",  "_Related", ".",       ".."};
    const size_t n = name[0];
    const char *text = reinterpret_cast<const char *>(name + 1);
    if (n == 0)
        return kErrNameReserved;
    for (const char *r : reserved)
        if (std::strlen(r) == n && std::memcmp(r, text, n) == 0)
            return kErrNameReserved;
    for (size_t i = 0; i < n; i++) {
        // Without the cast a byte from 0x80 up would be negative where char is signed and would
        // count as below 0x20, refusing Shift_JIS names.
        UInt8 c = UInt8(text[i]);
        if (c < 0x20 || c == 0x7F || c == '/' || c == ':')
            return kErrNameChar;
    }
    if (n >= 4 && std::memcmp(text + n - 4, ".toc", 4) == 0)
        return kErrNameReserved;
    if (n >= 2 && text[0] == '.' && text[1] == '_')
        return kErrNameReserved;
    if (!global_mbx)
        return 0;
    const bool taken = FleMbxWlkTre(global_mbx->perm, 1, [&](PavQdr *, PavQdrEmt *e) {
        const Mbx *mbx = static_cast<const Mbx *>(e->data);
        // Leaving out the mailbox's own id lets it keep the name it has. The lengths are compared
        // first, so "Work" does not clash with "Work2".
        return mbx->id != id && mbx->name[0] == n && std::memcmp(mbx->name + 1, text, n) == 0;
    });
    return taken ? kErrNameUsed : 0;
}

UInt16 FleMbxGetNid()
{
    // The static table keeps 32767 bytes off the stack and has to be cleared on each call. Entry 0
    // stays unused.
    static UInt8 used[kMbxIdnUsrMax + 1];
    std::memset(used, 0, sizeof used);
    if (global_mbx)
        FleMbxWlkTre(global_mbx->perm, 1, [&](PavQdr *, PavQdrEmt *e) {
            UInt16 id = static_cast<Mbx *>(e->data)->id;
            if (id >= 1 && id <= kMbxIdnUsrMax)
                used[id] = 1;
            return false;
        });
    // With 1, 2 and 4 taken the answer is 3, so the id of a deleted mailbox can be given out
    // again.
    for (UInt16 id = 1; id <= kMbxIdnUsrMax; id++)
        if (!used[id])
            return id;
    return 0;
}

void FleMbxSet(Mbx *mbx, UInt8 winOpen, UInt8 selected)
{
    if (!mbx)
        return;
    PavQdr *level = nullptr;
    PavQdrEmt *element = nullptr;
    // A temporary mailbox is not in the permanent tree: the selection there stays as it is, and
    // the hook gets NULL for both.
    if (!FleMbxIssVtlTmp(mbx)) {
        // Clears the selection everywhere first, so at most one permanent mailbox is selected
        // afterwards.
        FleMbxWlkTre(global_mbx->perm, 1, [&](PavQdr *, PavQdrEmt *e) {
            static_cast<Mbx *>(e->data)->selected = 0;
            return false;
        });
        FleMbxFnd(&level, &element, mbx, 1);
        if (!element)
            level = nullptr;
    }
    mbx->win_open = winOpen;
    mbx->selected = selected;
    if (FleMbxSetWinPrc)
        FleMbxSetWinPrc(level, element);
}

void FleMbxAdjFlg()
{
    entire_unread = 0;
    if (!global_mbx)
        return;
    FleMbxAdjFlgLvl(global_mbx->perm);
    PavQdrEmt *entire = nullptr;
    // Needs its own step after the walk, since unread mail may lie in mailboxes behind Entire.
    FleMbxFndBid(kMbxIdnEntire, nullptr, &entire);
    if (entire) {
        if (entire_unread)
            entire->flags |= kMbxEmtUnread;
        else
            entire->flags &= ~kMbxEmtUnread;
    }
}
