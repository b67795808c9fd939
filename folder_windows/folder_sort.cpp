#include "folder_windows/folder_sort.h"

#include "foundation/addresses.h"
#include "foundation/strings.h"
#include "folder_windows/folder_control_states.h"
#include "folder_windows/folder_records.h"
#include "folder_windows/folder_window_events.h"
#include "shell/cursor_region.h"
#include "shell/window_hooks.h"
#include "store/tables_of_contents.h"
#include "views/list_view.h"

#include <unordered_map>

namespace {

// Mailbox positions looked up once per sort: the comparators meet the same
// few mailboxes again and again.
thread_local std::unordered_map<const Mbx *, SInt16> *tlsOrd = nullptr;

// Fills the position table for the length of a sort, unless an outer sort
// already did.
class OrdScope {
public:
    OrdScope()
    {
        if (tlsOrd)
            return;
        tlsOrd = &map_;
        owner_ = true;
        SInt16 n = 0;
        for (PavQdr *top : {global_mbx ? global_mbx->perm : nullptr, global_mbx ? global_mbx->temp : nullptr}) {
            PavQdr *level = top;
            PavQdrEmt *element = PavQdrGetHed(top);
            while (element) {
                map_.emplace(static_cast<const Mbx *>(element->data), n);
                if (n < 0x7FFE)
                    n++;
                PavQdrGetNxtEmt(&level, &element, 1);
            }
        }
    }
    ~OrdScope()
    {
        if (owner_)
            tlsOrd = nullptr;
    }
    OrdScope(const OrdScope &) = delete;
    OrdScope &operator=(const OrdScope &) = delete;

private:
    std::unordered_map<const Mbx *, SInt16> map_;
    bool owner_ = false;
};

const TocSmr *Smr(const PavQdrEmt *e) { return static_cast<const TocSmr *>(e->data); }

bool IssNod(const TocSmr *s) { return (s->flags & kSmrNode) != 0; }

// Sub-mailbox rows first, in mailbox-tree order; *decided false when both
// rows are messages.
SInt32 NodRul(const TocSmr *a, const TocSmr *b, bool *decided)
{
    *decided = true;
    const bool na = IssNod(a), nb = IssNod(b);
    if (na && nb)
        return SInt32(WinFolLstSrtMbxOrd(static_cast<const Mbx *>(a->addr))) -
               SInt32(WinFolLstSrtMbxOrd(static_cast<const Mbx *>(b->addr)));
    if (nb)
        return 1;
    if (na)
        return -1;
    *decided = false;
    return 0;
}

// The order of two unsigned quantities.  Their wrapped difference would
// flip the order of values more than 2^31 apart (a message without a date
// against a recent one), leaving the sort without a consistent order.
SInt32 Ord(UInt64 a, UInt64 b) { return a > b ? 1 : (a < b ? -1 : 0); }

// The subject without one leading "Re:" and the space after it.
const char *SubBdy(const char *s, bool *had)
{
    *had = false;
    if (!s)
        return "";
    if ((s[0] == 'R' || s[0] == 'r') && (s[1] == 'E' || s[1] == 'e') && s[2] == ':') {
        *had = true;
        s += 3;
        if (*s == ' ')
            s++;
    }
    return s;
}

PavQdrEmt *Adv(PavQdrEmt *e, UInt32 n)
{
    while (e && n--)
        e = e->next;
    return e;
}

SInt32 OfsCmp(const PavQdrEmt *a, const PavQdrEmt *b) { return Ord(Smr(a)->off, Smr(b)->off); }

}  // namespace

SInt16 WinFolLstSrtMbxOrd(const Mbx *mbx)
{
    OrdScope scope;
    const auto it = tlsOrd->find(mbx);
    return it == tlsOrd->end() ? SInt16(0x7FFF) : it->second;
}

SInt32 WinFolLstSrtMakCmp(const PavQdrEmt *a, const PavQdrEmt *b)
{
    bool decided;
    const SInt32 r = NodRul(Smr(a), Smr(b), &decided);
    if (decided)
        return r;
    auto key = [](const TocSmr *s) {
        UInt32 k = s->flags & 0x70000061u;
        if (s->flags & kSmrUnread)
            k |= 0x80000000u;
        return k;
    };
    const UInt32 ka = key(Smr(a)), kb = key(Smr(b));
    if (ka == kb)
        return 0;
    return ka >= kb ? -1 : 1;
}

SInt32 WinFolLstSrtSubCmp(const PavQdrEmt *a, const PavQdrEmt *b)
{
    bool decided;
    const SInt32 r = NodRul(Smr(a), Smr(b), &decided);
    if (decided)
        return r;
    bool ha, hb;
    const char *sa = SubBdy(Smr(a)->subj, &ha);
    const char *sb = SubBdy(Smr(b)->subj, &hb);
    const SInt32 c = PavStdStrCmp(sa, sb);
    if (c)
        return c;
    if (ha != hb)
        return ha ? 1 : -1;
    return 0;
}

SInt32 WinFolLstSrtAdrCmp(const PavQdrEmt *a, const PavQdrEmt *b)
{
    bool decided;
    const SInt32 r = NodRul(Smr(a), Smr(b), &decided);
    if (decided)
        return r;
    const auto *ea = static_cast<const AdsEnt *>(Smr(a)->addr);
    const auto *eb = static_cast<const AdsEnt *>(Smr(b)->addr);
    if (ea == eb)
        return 0;
    if (!ea || !eb)
        return ea ? -1 : 1;
    const char *ta = ea->name ? ea->name : ea->address;
    const char *tb = eb->name ? eb->name : eb->address;
    const bool xa = ta && *ta, xb = tb && *tb;
    if (!xa || !xb)
        return xa == xb ? 0 : (xa ? -1 : 1);
    if (ea->name || eb->name)
        return PavStdStrCmp(ta, tb);
    return PavStdStrCmpIsv(ta, tb);
}

SInt32 WinFolLstSrtMbxCmp(const PavQdrEmt *a, const PavQdrEmt *b)
{
    auto ord = [](const TocSmr *s) { return SInt32(WinFolLstSrtMbxOrd(s->owner ? s->owner->mbx : nullptr)); };
    return ord(Smr(a)) - ord(Smr(b));
}

SInt32 WinFolLstSrtDatCmp(const PavQdrEmt *a, const PavQdrEmt *b)
{
    bool decided;
    const SInt32 r = NodRul(Smr(a), Smr(b), &decided);
    if (decided)
        return r;
    // The moments in universal time: the local date plus the signed zone
    // word, reckoned wide enough that neither end of the range wraps.
    auto moment = [](const TocSmr *s) { return SInt64(s->secs) + SInt32(s->dSecs); };
    const SInt64 ma = moment(Smr(a)), mb = moment(Smr(b));
    return ma > mb ? 1 : (ma < mb ? -1 : 0);
}

SInt32 WinFolLstSrtDatDrfCmp(const PavQdrEmt *a, const PavQdrEmt *b) { return Ord(Smr(a)->secs, Smr(b)->secs); }

SInt32 WinFolLstSrtSizCmp(const PavQdrEmt *a, const PavQdrEmt *b)
{
    bool decided;
    const SInt32 r = NodRul(Smr(a), Smr(b), &decided);
    if (decided)
        return r;
    return Ord(UInt64(Smr(a)->head) + Smr(a)->bd, UInt64(Smr(b)->head) + Smr(b)->bd);
}

WinFolSrtCmp WinFolLstSrt_get_routine(const Mbx *mbx, SInt16 key)
{
    switch (key < 0 ? -SInt32(key) : SInt32(key)) {
    case 1: return WinFolLstSrtMakCmp;
    case 4: return WinFolLstSrtAdrCmp;
    case 5: return mbx && FleMbxIssVtl(mbx) ? WinFolLstSrtMbxCmp : nullptr;
    case 6: return mbx && mbx->id == kMbxIdnDraft ? WinFolLstSrtDatDrfCmp : WinFolLstSrtDatCmp;
    case 7: return WinFolLstSrtSizCmp;
    default: return WinFolLstSrtSubCmp;
    }
}

UInt32 WinFolLstSrtGap(UInt32 gap)
{
    gap = UInt32(double(gap) / 1.3);
    if (gap == 9 || gap == 10)
        return 11;
    return gap ? gap : 1;
}

namespace {

// The comb sort over the count elements that follow `before` (NULL: from
// the level's head).  Records move as they are exchanged, so each pass finds
// its first element again from `before`, which lies outside the range and
// stays put: no pass walks the level from its head.
void CombAfter(PavQdr *level, PavQdrEmt *before, UInt32 count, Boolean descending, WinFolSrtCmp cmp)
{
    if (!level || !count || !cmp)
        return;
    OrdScope scope;
    UInt32 gap = count;
    bool swapped;
    do {
        swapped = false;
        gap = WinFolLstSrtGap(gap);
        PavQdrEmt *a = before ? before->next : level->head;
        PavQdrEmt *b = Adv(a, gap);
        for (UInt32 i = gap; i < count && a && b; i++) {
            const SInt32 r = cmp(a, b);
            if (descending ? r < 0 : r > 0) {
                PavQdrSwp(level, a, b);
                std::swap(a, b);
                swapped = true;
            }
            a = a->next;
            b = b->next;
        }
    } while (swapped || gap > 1);
}

}  // namespace

void WinFolLstSrt_comb(PavQdr *level, UInt32 start, UInt32 count, Boolean descending, WinFolSrtCmp cmp)
{
    if (!level || !count || !cmp)
        return;
    CombAfter(level, start ? Adv(level->head, start - 1) : nullptr, count, descending, cmp);
}

void WinFolLstSrt_range(const Mbx *mbx, PavQdr *level, UInt32 start, UInt32 count, SInt16 key)
{
    WinFolLstSrt_comb(level, start, count, key < 0, WinFolLstSrt_get_routine(mbx, key));
}

UInt32 WinFolLstSrt_second_get_part(const PavQdrEmt *first, WinFolSrtCmp cmp)
{
    UInt32 n = 1;
    for (const PavQdrEmt *x = first->next; x && cmp(first, x) == 0; x = x->next)
        n++;
    return n;
}

void WinFolLstSrt_second(const Mbx *mbx, PavQdr *level, SInt16 primary, SInt16 secondary)
{
    const WinFolSrtCmp cmp = WinFolLstSrt_get_routine(mbx, primary);
    if (!level || !cmp)
        return;
    const WinFolSrtCmp second = WinFolLstSrt_get_routine(mbx, secondary);
    OrdScope scope;
    PavQdrEmt *f = level->head;
    while (f) {
        const UInt32 n = WinFolLstSrt_second_get_part(f, cmp);
        // The elements on either side of the run stay put while it is sorted.
        PavQdrEmt *before = f->prev;
        PavQdrEmt *after = Adv(f, n);
        if (n > 1)
            CombAfter(level, before, n, secondary < 0, second);
        f = after;
    }
}

void WinFolLstSrt(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    auto *level = static_cast<PavQdr *>(fol->rfc.lst.container);
    if (level && level->head && !fol->extRun && fol->toc) {
        const Mbx *mbx = fol->toc->mbx;
        const UInt32 count = PavLstCnt(reinterpret_cast<const PavLst *>(level));
        {
            OrdScope scope;
            WinFolLstSrt_range(mbx, level, 0, count, fol->srtKey);
            if (fol->srtKey != 6 && fol->srtKey != -6)
                WinFolLstSrt_second(mbx, level, fol->srtKey, fol->srtKe2);
        }
        CsrSetAlt(0);
        {
            WinFolPot port(window);
            LstInt(window);
        }
        fol->toc->dirty = 1;
        WinRedHokSrtPstAll(fol->toc);
    }
    {
        WinFolPot port(window);
        WinFolCtlAdjItmSrt(window);
    }
    WinFolUpd(window);
}

void WinFolLstSrtOfs(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    auto *level = static_cast<PavQdr *>(fol->rfc.lst.container);
    WinFolLstSrt_comb(level, 0, PavLstCnt(reinterpret_cast<const PavLst *>(level)), false, OfsCmp);
}
