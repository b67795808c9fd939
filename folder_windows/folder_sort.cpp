#include "folder_windows/folder_sort.h"

#include "foundation/addresses.h"
#include "foundation/error_codes.h"
#include "foundation/strings.h"
#include "folder_windows/folder_control_states.h"
#include "folder_windows/folder_records.h"
#include "folder_windows/folder_sort_keys.h"
#include "shell/cursor_region.h"
#include "shell/window_hooks.h"
#include "store/store_reports.h"
#include "store/tables_of_contents.h"
#include "store/toc_lookups.h"
#include "views/list_view.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

namespace {

const TocSmr *Smr(const PavQdrEmt *e) { return static_cast<const TocSmr *>(e->data); }

PavQdrEmt *Adv(PavQdrEmt *e, UInt32 n)
{
    while (e && n--)
        e = e->next;
    return e;
}

SInt32 Cmp(WinFolKeyKnd kind, WinFolKeyFnc key, const PavQdrEmt *a, const PavQdrEmt *b)
{
    return WinFolKeyCmp(kind, key(Smr(a)), key(Smr(b)));
}

SInt32 OfsCmp(const PavQdrEmt *a, const PavQdrEmt *b) { return Cmp(WinFolKeyKnd::number, WinFolKeyOfs, a, b); }

}  // namespace

SInt32 WinFolLstSrtMakCmp(const PavQdrEmt *a, const PavQdrEmt *b) { return Cmp(WinFolKeyKnd::number, WinFolKeyMak, a, b); }

SInt32 WinFolLstSrtSubCmp(const PavQdrEmt *a, const PavQdrEmt *b) { return Cmp(WinFolKeyKnd::subject, WinFolKeySub, a, b); }

SInt32 WinFolLstSrtAdrCmp(const PavQdrEmt *a, const PavQdrEmt *b) { return Cmp(WinFolKeyKnd::sender, WinFolKeyAdr, a, b); }

SInt32 WinFolLstSrtMbxCmp(const PavQdrEmt *a, const PavQdrEmt *b) { return Cmp(WinFolKeyKnd::number, WinFolKeyMbx, a, b); }

SInt32 WinFolLstSrtDatCmp(const PavQdrEmt *a, const PavQdrEmt *b) { return Cmp(WinFolKeyKnd::number, WinFolKeyDat, a, b); }

SInt32 WinFolLstSrtDatDrfCmp(const PavQdrEmt *a, const PavQdrEmt *b)
{
    return Cmp(WinFolKeyKnd::number, WinFolKeyDatDrf, a, b);
}

SInt32 WinFolLstSrtSizCmp(const PavQdrEmt *a, const PavQdrEmt *b) { return Cmp(WinFolKeyKnd::number, WinFolKeySiz, a, b); }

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

// The comparators whose keys can be read out of the summaries once.
struct Family {
    WinFolSrtCmp cmp;
    WinFolKeyKnd kind;
    WinFolKeyFnc key;
};

const Family kFamilies[] = {
    {WinFolLstSrtMakCmp, WinFolKeyKnd::number, WinFolKeyMak},
    {WinFolLstSrtSubCmp, WinFolKeyKnd::subject, WinFolKeySub},
    {WinFolLstSrtAdrCmp, WinFolKeyKnd::sender, WinFolKeyAdr},
    {WinFolLstSrtMbxCmp, WinFolKeyKnd::number, WinFolKeyMbx},
    {WinFolLstSrtDatCmp, WinFolKeyKnd::number, WinFolKeyDat},
    {WinFolLstSrtDatDrfCmp, WinFolKeyKnd::number, WinFolKeyDatDrf},
    {WinFolLstSrtSizCmp, WinFolKeyKnd::number, WinFolKeySiz},
    {OfsCmp, WinFolKeyKnd::number, WinFolKeyOfs},
};

// A row of a sort in the array the comb sort works on: its rank under the
// comparator of the moment and its place among the rows gathered.
struct Slot {
    UInt32 rank;
    UInt32 at;
};

// The order the last sort of a whole level linked its rows in.  The next
// sort of that level takes its rows from here when every link still agrees
// (the head, each next link, the tail): checking reads each row on its own,
// where walking the list waits for one row before it can read the next.
// Only a row already found linked is ever read, so rows freed since cost
// nothing but a walk.
struct LinkedOrder {
    const PavQdr *level = nullptr;
    std::vector<PavQdrEmt *> emt;
};
thread_local LinkedOrder tlsLinked;

bool TakeLinked(const PavQdr *level, std::vector<PavQdrEmt *> &emt)
{
    std::vector<PavQdrEmt *> &kept = tlsLinked.emt;
    if (tlsLinked.level != level || kept.empty() || kept.front() != level->head || kept.back() != level->tail)
        return false;
    const size_t n = kept.size();
    for (size_t i = 0; i + 1 < n; i++)
        if (kept[i]->next != kept[i + 1])
            return false;
    if (kept.back()->next)
        return false;
    emt.swap(kept);
    tlsLinked.level = nullptr;
    return true;
}

// The most rows a stretch of a given count takes room for before it meets
// them (a count may run past the level's end).
constexpr UInt32 kStretchRoom = 1u << 20;

// A stretch of a level taken into an array: the elements in list order and
// the elements on either side of it, which stay put.
struct Stretch {
    PavQdr *level = nullptr;
    PavQdrEmt *before = nullptr;
    PavQdrEmt *after = nullptr;
    std::vector<PavQdrEmt *> emt;
    std::vector<Slot> slots;

    // `expect`: about how many rows a whole level holds (0: unknown), room
    // for them taken at once instead of growing the array step by step.
    Stretch(PavQdr *l, PavQdrEmt *b, UInt32 count, UInt32 expect = 0) : level(l), before(b)
    {
        const bool whole = !before && count == UINT32_MAX;
        if (!whole || !TakeLinked(level, emt)) {
            // A stretch of a known count takes room for it at once too.
            emt.reserve(whole ? expect : std::min<UInt32>(count, kStretchRoom));
            PavQdrEmt *e = before ? before->next : level->head;
            for (; e && emt.size() < count; e = e->next)
                emt.push_back(e);
            after = e;
        }
        slots.resize(emt.size());
        for (UInt32 i = 0; i < slots.size(); i++)
            slots[i] = Slot{0, i};
    }

    // Links the elements again in the order of the slots; a whole level's
    // new order is kept for its next sort.
    void Relink()
    {
        std::vector<PavQdrEmt *> order(slots.size());
        for (size_t i = 0; i < slots.size(); i++)
            order[i] = emt[slots[i].at];
        PavQdrEmt *prev = before;
        for (PavQdrEmt *e : order) {
            e->prev = prev;
            if (prev)
                prev->next = e;
            else
                level->head = e;
            prev = e;
        }
        if (prev)
            prev->next = after;
        if (after)
            after->prev = prev;
        else
            level->tail = prev;
        if (!before && !after && !order.empty()) {
            tlsLinked.level = level;
            tlsLinked.emt.swap(order);
        }
    }
};

SInt32 RankCmp(const Slot &a, const Slot &b) { return a.rank > b.rank ? 1 : (a.rank < b.rank ? -1 : 0); }

// How the rows of a stretch compare under one comparator.  Where the
// comparator is a consistent order each row gets a rank (equal rows the same
// one) and the comb sort compares those; otherwise it compares the keys, or
// the rows themselves, pair by pair.  Either way every comparison answers as
// the comparator would, so the comb sort exchanges the same rows.
class Ranking {
public:
    Ranking(WinFolSrtCmp cmp, const std::vector<PavQdrEmt *> &emt) : cmp_(cmp), emt_(emt)
    {
        for (const Family &f : kFamilies)
            if (f.cmp == cmp)
                family_ = &f;
        if (!family_)
            return;
        const WinFolKeyKnd kind = family_->kind;
        if (kind == WinFolKeyKnd::number) {
            RankNumbers();
            return;
        }
        if (kind == WinFolKeyKnd::subject) {
            RankTexts();
            return;
        }
        // The keys sorted with their rows' places, the ranks read off in order.
        struct Keyed {
            WinFolKey key;
            UInt32 at;
        };
        std::vector<Keyed> keyed(emt.size());
        for (UInt32 i = 0; i < keyed.size(); i++)
            keyed[i] = Keyed{KeyAt(i), i};
        if (kind == WinFolKeyKnd::sender) {
            keys_.resize(keyed.size());
            for (size_t i = 0; i < keyed.size(); i++)
                keys_[i] = keyed[i].key;
            if (!WinFolKeyAdsCst(keys_.data(), UInt32(keys_.size())))
                return;
            keys_.clear();
            keys_.shrink_to_fit();
        }
        std::sort(keyed.begin(), keyed.end(),
                  [kind](const Keyed &a, const Keyed &b) { return WinFolKeyCmp(kind, a.key, b.key) < 0; });
        rank_.resize(keyed.size());
        UInt32 r = 0;
        for (size_t i = 0; i < keyed.size(); i++) {
            if (i && WinFolKeyCmp(kind, keyed[i - 1].key, keyed[i].key) != 0)
                r++;
            rank_[keyed[i].at] = r;
        }
        ranks_ = r + 1;
    }

    // Row i's key.  The rows, their summaries and the texts these point to
    // lie scattered in memory: each is asked for a few rows ahead of its
    // turn, so that the reads overlap instead of following one another.
    WinFolKey KeyAt(size_t i) const
    {
        const size_t n = emt_.size();
        if (i + 16 < n)
            __builtin_prefetch(emt_[i + 16]);
        if (i + 8 < n)
            __builtin_prefetch(emt_[i + 8]->data);
        if (i + 4 < n && family_->kind != WinFolKeyKnd::number) {
            const TocSmr *s = Smr(emt_[i + 4]);
            __builtin_prefetch(family_->kind == WinFolKeyKnd::subject ? static_cast<const void *>(s->subj) : s->addr);
        }
        return family_->key(Smr(emt_[i]));
    }

    bool Ranked() const { return !rank_.empty() || emt_.empty(); }
    // True when no two rows share a rank: then only one order is sorted.
    bool Distinct() const { return !rank_.empty() && ranks_ == rank_.size(); }

    // A numeric key in half the room: the class and the number (0 for a
    // sub-mailbox row, whose class alone decides), sorted as a pair.
    void RankNumbers()
    {
        struct Num {
            UInt32 cls;
            UInt32 at;
            UInt64 num;
        };
        std::vector<Num> keyed(emt_.size());
        rank_.resize(keyed.size());
        for (UInt32 i = 0; i < keyed.size(); i++) {
            const WinFolKey k = KeyAt(i);
            keyed[i] = Num{k.cls, i, k.cls == kWinFolKeyMsg ? k.num : 0};
        }
        auto less = [](const Num &a, const Num &b) { return a.cls != b.cls ? a.cls < b.cls : a.num < b.num; };
        std::sort(keyed.begin(), keyed.end(), less);
        UInt32 r = 0;
        for (size_t i = 0; i < keyed.size(); i++) {
            if (i && less(keyed[i - 1], keyed[i]))
                r++;
            rank_[keyed[i].at] = r;
        }
        ranks_ = r + 1;
    }

    // Subjects: sub-mailbox rows first by their class; the texts sorted
    // eight bytes at a time (each text read once per eight bytes that it
    // shares with others, rather than once per comparison), equal texts
    // without "Re:" first.
    void RankTexts()
    {
        std::vector<Txt> nodes, texts;
        texts.reserve(emt_.size());
        for (UInt32 i = 0; i < emt_.size(); i++) {
            const WinFolKey k = KeyAt(i);
            (k.cls == kWinFolKeyMsg ? texts : nodes).push_back(Txt{k.num, k.str, i, k.cls, k.flag});
        }
        std::sort(nodes.begin(), nodes.end(), [](const Txt &a, const Txt &b) { return a.cls < b.cls; });
        SortTexts(texts.data(), texts.size(), 0);
        rank_.resize(emt_.size());
        UInt32 r = 0;
        const Txt *prev = nullptr;
        for (const std::vector<Txt> *part : {&nodes, &texts}) {
            for (const Txt &t : *part) {
                if (prev && (prev->cls != t.cls || (t.cls == kWinFolKeyMsg && (prev->had() != t.had() ||
                                                                               PavStdStrCmp(prev->str, t.str)))))
                    r++;
                rank_[t.at] = r;
                prev = &t;
            }
        }
        ranks_ = r + 1;
    }

    // Puts each slot's rank in it, for a comb sort over the ranks.
    void Fill(std::vector<Slot> &slots) const
    {
        for (Slot &s : slots)
            s.rank = rank_.empty() ? 0 : rank_[s.at];
    }

    // The comparator's answer for two rows.
    SInt32 Cmp(const Slot &a, const Slot &b) const
    {
        if (Ranked())
            return RankCmp(a, b);
        if (family_)
            return WinFolKeyCmp(family_->kind, keys_[a.at], keys_[b.at]);
        return cmp_(emt_[a.at], emt_[b.at]);
    }

private:
    // A subject in the text sort: eight of its bytes from the depth reached.
    struct Txt {
        UInt64 chunk;
        const char *str;
        UInt32 at;
        UInt32 cls;
        UInt8 flag;
        bool had() const { return flag & kWinFolKeyHadRe; }
    };

    // Orders n texts that agree in their first `depth` bytes, each holding
    // its next eight bytes in chunk.
    static void SortTexts(Txt *t, size_t n, size_t depth)
    {
        std::sort(t, t + n, [](const Txt &a, const Txt &b) { return a.chunk < b.chunk; });
        for (size_t i = 0; i < n;) {
            size_t j = i + 1;
            while (j < n && t[j].chunk == t[i].chunk)
                j++;
            if (j - i > 1 && (t[i].flag & kWinFolKeyEnded)) {
                // Equal texts: the one without "Re:" first.
                std::sort(t + i, t + j, [](const Txt &a, const Txt &b) { return !a.had() && b.had(); });
            } else if (j - i > 1) {
                for (size_t k = i; k < j; k++) {
                    bool ended;
                    t[k].chunk = WinFolKeyTxtPfx(t[k].str + depth + 8, &ended);
                    t[k].flag = UInt8((t[k].flag & kWinFolKeyHadRe) | (ended ? kWinFolKeyEnded : 0));
                }
                SortTexts(t + i, j - i, depth + 8);
            }
            i = j;
        }
    }

    WinFolSrtCmp cmp_;
    const std::vector<PavQdrEmt *> &emt_;
    const Family *family_ = nullptr;
    std::vector<WinFolKey> keys_;
    std::vector<UInt32> rank_;
    size_t ranks_ = 0;  // how many different ranks there are
};

// The comb sort's passes over n slots, its gaps reckoned from count (which
// may be more than the slots there are); order(a, b) puts one pair in order
// and tells whether it exchanged them.
template <typename O> void CombPasses(Slot *s, UInt32 n, UInt32 count, O order)
{
    UInt32 gap = count;
    bool swapped;
    do {
        swapped = false;
        gap = WinFolLstSrtGap(gap);
        for (UInt32 i = gap; i < n; i++)
            swapped |= order(s[i - gap], s[i]);
    } while (swapped || gap > 1);
}

// Over ranks each pair is put in order by selecting rather than by a
// branch, which a processor cannot foresee for unsorted rows.
template <bool descending> bool OrderRanks(Slot &a, Slot &b)
{
    const Slot x = a, y = b;
    const bool exchange = descending ? x.rank < y.rank : x.rank > y.rank;
    a = exchange ? y : x;
    b = exchange ? x : y;
    return exchange;
}

void Comb(const Ranking &ranking, Slot *s, UInt32 n, UInt32 count, bool descending)
{
    if (ranking.Ranked()) {
        if (descending)
            CombPasses(s, n, count, [](Slot &a, Slot &b) { return OrderRanks<true>(a, b); });
        else
            CombPasses(s, n, count, [](Slot &a, Slot &b) { return OrderRanks<false>(a, b); });
        return;
    }
    CombPasses(s, n, count, [&](Slot &a, Slot &b) {
        const SInt32 r = ranking.Cmp(a, b);
        if (descending ? r >= 0 : r <= 0)
            return false;
        std::swap(a, b);
        return true;
    });
}

// Sorts the slots by rank.  Rows of different ranks have one sorted order
// whatever the sort, so where no two share a rank each goes straight to its
// place; rows of equal ranks end in the order the comb sort leaves them.
void SortSlots(const Ranking &ranking, std::vector<Slot> &slots, UInt32 count, bool descending)
{
    const UInt32 n = UInt32(slots.size());
    if (!ranking.Distinct()) {
        Comb(ranking, slots.data(), n, count, descending);
        return;
    }
    std::vector<Slot> placed(n);
    for (const Slot &s : slots)
        placed[descending ? n - 1 - s.rank : s.rank] = s;
    slots.swap(placed);
}

// Sorts the stretch: by the first comparator (count reckons its gaps)
// unless it stands in that order already, then each run of rows equal under
// it by the second comparator, if any; then links it back once.
void SortStretch(Stretch &stretch, UInt32 count, WinFolSrtCmp cmp, bool descending, bool sortFirst,
                 WinFolSrtCmp second, bool descending2)
{
    std::vector<Slot> &slots = stretch.slots;
    const UInt32 n = UInt32(slots.size());
    if (!n)
        return;
    // The runs of rows equal under the first key, each from its first row
    // on as far as the rows stay equal to that one.
    std::vector<std::pair<UInt32, UInt32>> runs;
    {
        const Ranking first(cmp, stretch.emt);
        first.Fill(slots);
        if (sortFirst)
            SortSlots(first, slots, count, descending);
        for (UInt32 i = 0; second && i < n;) {
            UInt32 j = i + 1;
            while (j < n && first.Cmp(slots[i], slots[j]) == 0)
                j++;
            if (j - i > 1)
                runs.emplace_back(i, j - i);
            i = j;
        }
    }
    if (!runs.empty()) {
        const Ranking ranking(second, stretch.emt);
        ranking.Fill(slots);
        for (const auto &[from, length] : runs)
            Comb(ranking, slots.data() + from, length, length, descending2);
    }
    stretch.Relink();
}

// Runs a sort of the array of rows.  Every allocation is made before the
// rows are linked again, so memory running out leaves them as they were;
// that is reported with the stop alert, and false answered.
template <typename F> bool Sorted(F sort)
{
    try {
        sort();
        return true;
    } catch (const std::bad_alloc &) {
        DlgInfNew(kDlgInfKndStp, kErrMemory, nullptr);
        return false;
    }
}

// The comb sort over the count elements that follow `before` (NULL: from
// the level's head), done on an array of the rows and linked back once.
void CombAfter(PavQdr *level, PavQdrEmt *before, UInt32 count, Boolean descending, WinFolSrtCmp cmp)
{
    if (!level || !count || !cmp)
        return;
    Sorted([&] {
        WinFolOrdScope scope;
        Stretch stretch(level, before, count);
        SortStretch(stretch, count, cmp, descending, true, nullptr, false);
    });
}

// The whole level by its first key (unless sortFirst is false: it stands in
// that order) and, if withSecond, within runs equal under it by the second.
// False when memory ran out (reported; the rows kept their order).
bool SortLevel(const Mbx *mbx, PavQdr *level, SInt16 primary, bool sortFirst, bool withSecond, SInt16 secondary)
{
    const WinFolSrtCmp cmp = WinFolLstSrt_get_routine(mbx, primary);
    const WinFolSrtCmp second = withSecond ? WinFolLstSrt_get_routine(mbx, secondary) : nullptr;
    if (!level || !level->head || !cmp || (!sortFirst && !second))
        return true;
    // The top level of a table holds at most the table's rows.
    const Toc *toc = level->parentLevel ? nullptr : FleTocFndBid(mbx);
    return Sorted([&] {
        WinFolOrdScope scope;
        Stretch stretch(level, nullptr, UINT32_MAX, toc ? toc->count : 0);
        SortStretch(stretch, UInt32(stretch.emt.size()), cmp, primary < 0, sortFirst, second, secondary < 0);
    });
}

}  // namespace

void WinFolLstSrt_comb(PavQdr *level, UInt32 start, UInt32 count, Boolean descending, WinFolSrtCmp cmp)
{
    if (!level || !count || !cmp)
        return;
    PavQdrEmt *before = start ? Adv(level->head, start - 1) : nullptr;
    if (start && !before)
        return;  // the range starts past the end
    CombAfter(level, before, count, descending, cmp);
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
    SortLevel(mbx, level, primary, false, true, secondary);
}

void WinFolLstSrt(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    auto *level = static_cast<PavQdr *>(fol->rfc.lst.container);
    if (level && level->head && !fol->extRun && fol->toc) {
        const Mbx *mbx = fol->toc->mbx;
        // One pass over the rows for both keys; a date leaves no second key.
        if (!SortLevel(mbx, level, fol->srtKey, true, fol->srtKey != 6 && fol->srtKey != -6, fol->srtKe2)) {
            WinFolSltUpd(window);
            return;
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
    WinFolSltUpd(window);
}

void WinFolLstSrtOfs(WindowRef window)
{
    WinFolRfc *fol = WinFolGet(window);
    if (!fol)
        return;
    auto *level = static_cast<PavQdr *>(fol->rfc.lst.container);
    WinFolLstSrt_comb(level, 0, PavLstCnt(reinterpret_cast<const PavLst *>(level)), false, OfsCmp);
}
