/*
 * Tests the PavLst doubly linked list through sorting, duplicate removal, relinking, counting,
 * copying, swapping and walking. Most tests build a ListOf, whose payload pointers aim into its
 * own vector of ints, so both values and payload identity can be checked. The helpers payloads,
 * elements and expectLinked follow the raw links themselves, which keeps the checks apart from the
 * walking functions under test. Callbacks get no context argument, so they report through the
 * globals gCompared, gFreed and gDumped, which a test clears before the calls it measures.
 */
#include "foundation/lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace {

// Comparing instead of subtracting keeps the result right for far-apart values, where x - y could
// overflow.
int compareInts(void *a, void *b)
{
    const int x = *static_cast<int *>(a), y = *static_cast<int *>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Records every comparison (as payload pointers) made by a sort.
std::vector<std::pair<void *, void *>> gCompared;
int compareRecording(void *a, void *b)
{
    // Pointers suffice here: the ints stay put in the fixture's vector while the sort runs, so a
    // pair can still be read afterwards.
    gCompared.emplace_back(a, b);
    return compareInts(a, b);
}

std::vector<PavLstEmt *> gFreed;
void freeRecording(PavLstEmt *e)
{
    // Noted before the element is given up; afterwards the entries in gFreed serve for comparing
    // and counting, not for reading through.
    gFreed.push_back(e);
    PavLstFreEmt(e);
}

std::vector<void *> payloads(const PavLst *l)
{
    std::vector<void *> v;
    for (PavLstEmt *e = l->head; e; e = e->next)
        v.push_back(e->data);
    return v;
}

std::vector<PavLstEmt *> elements(const PavLst *l)
{
    std::vector<PavLstEmt *> v;
    for (PavLstEmt *e = l->head; e; e = e->next)
        v.push_back(e);
    return v;
}

// Links are consistent in both directions.
void expectLinked(const PavLst *l)
{
    // Starting from null also checks that the head has no predecessor, and on an empty list it
    // requires a null tail.
    PavLstEmt *prev = nullptr;
    for (PavLstEmt *e = l->head; e; e = e->next) {
        EXPECT_EQ(e->prev, prev);
        prev = e;
    }
    EXPECT_EQ(l->tail, prev);
}

// Owns both the list and the ints its payloads point to. The vector must not grow after
// construction, because moving its storage would leave every payload dangling. Use it in place or
// by reference: a copy would hold the same list pointer and free it again.
struct ListOf {
    explicit ListOf(std::vector<int> values, UInt8 filter = 0) : values(std::move(values))
    {
        list = PavLstNew(filter);
        // The parameter of the same name has been moved from, so this-> is needed, and the loop
        // variable must be a reference for &v to be the address of the stored int.
        for (int &v : this->values)
            EXPECT_EQ(PavLstCat(list, &v, 0), 0);
    }
    ~ListOf() { PavLstFre(list, PavLstFreEmt, 0); }
    std::vector<int> ints() const
    {
        std::vector<int> v;
        for (void *p : payloads(list))
            v.push_back(*static_cast<int *>(p));
        return v;
    }
    std::vector<int> values;
    PavLst *list;
};

// Applies the gap rule from count down to 1. The body runs before the test, so even a count of 1
// yields one pass, {1}.
std::vector<UInt32> gapSequence(UInt32 count)
{
    std::vector<UInt32> gaps;
    UInt32 gap = count;
    do {
        gap = PavLstSrtGapNxt(gap);
        gaps.push_back(gap);
    } while (gap > 1);
    return gaps;
}

TEST(ListSort, GapRule)
{
    // The values fit division by 1.3, cut to a whole number: 100 gives 76, 76 gives 58. The
    // exception is 14, where 10.7 would give 10 but 11 is expected.
    EXPECT_EQ(gapSequence(100), (std::vector<UInt32>{76, 58, 44, 33, 25, 19, 14, 11, 8, 6, 4, 3, 2, 1}));
    // Divided by 1.3 these give about 9.2, 10 and 10.7; a gap of 9 or 10 is replaced by 11.
    for (UInt32 n : {12u, 13u, 14u})
        EXPECT_EQ(gapSequence(n).front(), 11u) << n;
    EXPECT_EQ(gapSequence(3), (std::vector<UInt32>{2, 1}));
    EXPECT_EQ(gapSequence(2), (std::vector<UInt32>{1}));
    EXPECT_EQ(gapSequence(1), (std::vector<UInt32>{1}));
    // The gap has a floor of 1, so it cannot drop to 0 and pair an element with itself.
    EXPECT_EQ(PavLstSrtGapNxt(0), 1u);
    EXPECT_EQ(PavLstSrtGapNxt(1), 1u);
}

// On a sorted list every pass compares element i with element i + gap, so the
// recorded pairs show the gap of each pass.
TEST(ListSort, PassesCompareAtTheGaps)
{
    for (int count : {100, 13, 3, 2}) {
        std::vector<int> v(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            v[size_t(i)] = i;
        // Each value equals its index, so the difference between two compared payloads is their
        // distance in the list.
        ListOf l(v);
        gCompared.clear();
        PavLstSrt(l.list, compareRecording);
        std::vector<UInt32> gaps;
        size_t at = 0;
        while (at < gCompared.size()) {
            // The first pair of a pass reveals its gap. Values run from 0 to count - 1, so a
            // positive gap is below count and the inner loop uses up at least one record, which
            // lets the outer loop end.
            const int gap = *static_cast<int *>(gCompared[at].second) - *static_cast<int *>(gCompared[at].first);
            ASSERT_GT(gap, 0);
            // A pass with gap g makes count - g comparisons: 13 elements at gap 11 give just (0,
            // 11) and (1, 12).
            for (int i = 0; i < count - gap; ++i, ++at) {
                ASSERT_LT(at, gCompared.size());
                EXPECT_EQ(*static_cast<int *>(gCompared[at].first), i);
                EXPECT_EQ(*static_cast<int *>(gCompared[at].second), i + gap);
            }
            gaps.push_back(UInt32(gap));
        }
        // gapSequence holds a single 1, so this also requires a sorted list to finish after one
        // pass at gap 1.
        EXPECT_EQ(gaps, gapSequence(UInt32(count))) << count;
    }
}

TEST(ListSort, SortsAndCarriesFlagsWithPayloads)
{
    std::mt19937 rng(7);
    for (int count : {0, 1, 2, 5, 9, 10, 11, 12, 50, 1000}) {
        std::vector<int> v(static_cast<size_t>(count));
        // Only 50 distinct values, so the list of 1000 is certain to contain equals.
        for (int &x : v)
            x = int(rng() % 50);
        ListOf l(v);
        // The flags are computed from the payload, so after the sort each element shows whether
        // its flags travelled with its data.
        for (PavLstEmt *e = l.list->head; e; e = e->next)
            e->flags = UInt32(*static_cast<int *>(e->data)) | (*static_cast<int *>(e->data) % 2 ? kPavEmtSelected : 0);
        // The sort moves data and flags between records and leaves the links alone; comparing the
        // element addresses before and after proves it.
        const std::vector<PavLstEmt *> records = elements(l.list);
        PavLstSrt(l.list, compareInts);
        std::vector<int> expected = v;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(l.ints(), expected);
        EXPECT_EQ(elements(l.list), records) << "element records stay in place";
        for (PavLstEmt *e = l.list->head; e; e = e->next) {
            const int x = *static_cast<int *>(e->data);
            EXPECT_EQ(e->flags, UInt32(x) | (x % 2 ? kPavEmtSelected : 0));
        }
        expectLinked(l.list);
    }
}

TEST(ListSort, OneEmptyOrNullMakesNoComparison)
{
    ListOf one({5});
    gCompared.clear();
    PavLstSrt(one.list, compareRecording);
    PavLstSrt(nullptr, compareRecording);
    ListOf empty({});
    PavLstSrt(empty.list, compareRecording);
    // One check covers all three sorts, since nothing clears the record between them.
    EXPECT_TRUE(gCompared.empty());
}

TEST(ListUnique, KeepsTheLastOfEqualsInSortedOrder)
{
    const std::vector<int> values = {2, 1, 3, 2, 1, 2};
    // The same list sorted shows which record ends last among its equals.
    ListOf sorted(values);
    // The order in which the sort leaves equals is not assumed. An identical list goes through the
    // same sort, and its outcome gives the expected survivors.
    PavLstSrt(sorted.list, compareInts);
    std::vector<void *> lastOfRun;
    // An element ends its run when it is the tail or its successor differs: 1 1 2 2 2 3 yields the
    // second 1, the third 2 and the 3.
    for (PavLstEmt *e = sorted.list->head; e; e = e->next)
        if (!e->next || compareInts(e->data, e->next->data) != 0)
            lastOfRun.push_back(e->data);

    ListOf l(values);
    // Payloads are the addresses inside each fixture's own vector: map them.
    std::vector<void *> expected;
    // The pointer's offset in the sorted fixture's vector is the index of the same value in
    // l.values.
    for (void *p : lastOfRun)
        expected.push_back(&l.values[size_t(static_cast<int *>(p) - sorted.values.data())]);
    gFreed.clear();
    PavLstUnq(l.list, compareInts, freeRecording);
    EXPECT_EQ(l.ints(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(payloads(l.list), expected);
    // Six elements with three distinct values leave three to free: one 1 and two 2s.
    EXPECT_EQ(gFreed.size(), 3u);
    expectLinked(l.list);
    PavLstUnq(nullptr, compareInts, freeRecording);
}

TEST(ListLinks, InsertAfter)
{
    PavLst *l = PavLstNew(0);
    // Zeroed memory gives null links and no flags, so the insertions alone set the links checked
    // below.
    auto *a = static_cast<PavLstEmt *>(calloc(1, sizeof(PavLstEmt)));
    auto *b = static_cast<PavLstEmt *>(calloc(1, sizeof(PavLstEmt)));
    auto *c = static_cast<PavLstEmt *>(calloc(1, sizeof(PavLstEmt)));
    auto *d = static_cast<PavLstEmt *>(calloc(1, sizeof(PavLstEmt)));
    PavLstInsAft(l, c, a);  // empty list: "after" is ignored
    EXPECT_EQ(elements(l), (std::vector<PavLstEmt *>{a}));
    PavLstInsAft(l, a, b);  // after the tail: new tail
    EXPECT_EQ(l->tail, b);
    PavLstInsAft(l, nullptr, c);  // NULL: at the head
    PavLstInsAft(l, c, d);        // in the middle
    // The order grows as a, then a b, then c a b, then c d a b.
    EXPECT_EQ(elements(l), (std::vector<PavLstEmt *>{c, d, a, b}));
    expectLinked(l);
    // A null list or a null element changes nothing, as the count of 4 confirms.
    PavLstInsAft(nullptr, a, b);
    PavLstInsAft(l, a, nullptr);
    EXPECT_EQ(PavLstCnt(l), 4u);
    PavLstFre(l, PavLstFreEmt, 0);
}

TEST(ListLinks, DeleteLeavesTheElementsOwnLinks)
{
    ListOf l({1, 2, 3, 4});
    std::vector<PavLstEmt *> e = elements(l.list);
    // Without a free function the element is only unlinked, so it stays readable and the test must
    // free it at the end.
    PavLstDel(l.list, e[1], nullptr);
    EXPECT_EQ(e[1]->prev, e[0]);
    EXPECT_EQ(e[1]->next, e[2]);
    EXPECT_EQ(l.ints(), (std::vector<int>{1, 3, 4}));
    gFreed.clear();
    PavLstDel(l.list, e[0], freeRecording);
    PavLstDel(l.list, e[3], freeRecording);
    EXPECT_EQ(gFreed, (std::vector<PavLstEmt *>{e[0], e[3]}));
    EXPECT_EQ(l.ints(), (std::vector<int>{3}));
    expectLinked(l.list);
    PavLstDel(l.list, e[2], PavLstFreEmt);
    EXPECT_EQ(l.list->head, nullptr);
    EXPECT_EQ(l.list->tail, nullptr);
    // Element e[1] still has its old links, so the call must neither follow them nor free it, or
    // the next line would free it twice.
    PavLstDel(l.list, e[1], PavLstFreEmt);  // empty list: nothing (e[1] freed below)
    PavLstFreEmt(e[1]);
}

TEST(ListCounts, CountPositionAndRest)
{
    ListOf l({1, 2, 3});
    std::vector<PavLstEmt *> e = elements(l.list);
    EXPECT_EQ(PavLstCnt(l.list), 3u);
    EXPECT_EQ(PavLstCnt(nullptr), 0u);
    // Counts from the given element to the tail, itself included: 2 and 3 make two.
    EXPECT_EQ(PavLstCntCnt(e[1]), 2u);
    EXPECT_EQ(PavLstCntCnt(nullptr), 0u);
    // Two elements lie before the third one. An element of another list, or null, gives 0.
    EXPECT_EQ(PavLstFndCntBet(l.list, e[2]), 2u);
    ListOf other({9});
    EXPECT_EQ(PavLstFndCntBet(l.list, other.list->head), 0u);
    EXPECT_EQ(PavLstFndCntBet(l.list, nullptr), 0u);
}

TEST(ListFree, PassesEveryElementAndKeepsTheHeaderWhenAsked)
{
    ListOf l({1, 2, 3}, 1);
    std::vector<PavLstEmt *> e = elements(l.list);
    gFreed.clear();
    PavLstFre(l.list, freeRecording, 1);
    // Comparing whole vectors also checks the order, head to tail.
    EXPECT_EQ(gFreed, e);
    EXPECT_EQ(l.list->head, nullptr);
    EXPECT_EQ(l.list->tail, nullptr);
    EXPECT_EQ(l.list->filter, 1);
    // The kept header is still usable; the fixture's destructor later frees this new element.
    EXPECT_EQ(PavLstCat(l.list, &l.values[0], 0), 0);
    PavLstFre(nullptr, freeRecording, 0);
}

std::vector<int> gDumped;
void dumpInt(void *p) { gDumped.push_back(*static_cast<int *>(p)); }

TEST(ListCopy, DumpDuplicateCompare)
{
    ListOf a({4, 5, 6});
    gDumped.clear();
    PavLstDmp(a.list, dumpInt);
    EXPECT_EQ(gDumped, (std::vector<int>{4, 5, 6}));
    a.list->head->flags = kPavEmtSelected;
    ListOf b({});
    EXPECT_EQ(PavLstDup(b.list, a.list), 0);
    EXPECT_EQ(b.ints(), (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(b.list->head->flags, kPavEmtSelected);
    // Here 1 means equal and 0 different, the reverse of what a comparator's 0 says.
    EXPECT_EQ(PavLstCmp(a.list, b.list, compareInts), 1);
    EXPECT_EQ(PavLstDup(nullptr, a.list), 1);
    EXPECT_EQ(PavLstDup(b.list, nullptr), 1);
    // Onto itself: each element copied once.
    EXPECT_EQ(PavLstDup(b.list, b.list), 0);
    EXPECT_EQ(b.ints(), (std::vector<int>{4, 5, 6, 4, 5, 6}));
    // The first three elements match, but lengths 3 and 6 make the lists unequal.
    EXPECT_EQ(PavLstCmp(a.list, b.list, compareInts), 0);
    ListOf c({4, 5, 7});
    EXPECT_EQ(PavLstCmp(a.list, c.list, compareInts), 0);
    ListOf empty({});
    EXPECT_EQ(PavLstCmp(empty.list, nullptr, compareInts), 1);
}

TEST(ListSwap, ExchangesPlacesKeepingPayloads)
{
    struct Case {
        int first, second;
        std::vector<int> expected;
    };
    // The pairs cover neighbours at the head, in the middle and at the tail, both ends at once,
    // and two elements with one between them, since each needs different links changed.
    const Case cases[] = {
        {0, 1, {2, 1, 3, 4}}, {0, 3, {4, 2, 3, 1}}, {1, 2, {1, 3, 2, 4}}, {2, 3, {1, 2, 4, 3}}, {1, 3, {1, 4, 3, 2}},
    };
    for (const Case &c : cases) {
        ListOf l({1, 2, 3, 4});
        std::vector<PavLstEmt *> e = elements(l.list);
        e[size_t(c.first)]->flags = kPavEmtSelected;
        PavLstSwp(l.list, e[size_t(c.first)], e[size_t(c.second)]);
        EXPECT_EQ(l.ints(), c.expected);
        // The flag stays on the same record while the values change places, so the swap relinks
        // records, unlike the sort, which moves their contents.
        EXPECT_EQ(e[size_t(c.first)]->flags, kPavEmtSelected);
        expectLinked(l.list);
    }
}

TEST(ListVisibility, HiddenCountsOnlyWithTheFilter)
{
    PavLst plain{0, nullptr, nullptr}, filtered{1, nullptr, nullptr};
    PavLstEmt shown{nullptr, kPavEmtSelected, nullptr, nullptr}, hidden{nullptr, kPavEmtHidden, nullptr, nullptr};
    EXPECT_EQ(PavLstIssVis(&plain, &hidden), 1);
    EXPECT_EQ(PavLstIssVis(&filtered, &hidden), 0);
    EXPECT_EQ(PavLstIssVis(&filtered, &shown), 1);
    // A null list counts as unfiltered, and a null element counts as visible.
    EXPECT_EQ(PavLstIssVis(nullptr, &hidden), 1);
    EXPECT_EQ(PavLstIssVis(&filtered, nullptr), 1);
}

TEST(ListWalk, HeadTailNextPrevious)
{
    ListOf l({1, 2, 3});
    std::vector<PavLstEmt *> e = elements(l.list);
    EXPECT_EQ(PavLstGetHed(l.list), e[0]);
    // The cast picks the typed overload; a bare nullptr would fit the untyped one equally well.
    EXPECT_EQ(PavLstGetHed(static_cast<PavLst *>(nullptr)), nullptr);
    EXPECT_EQ(PavLstGetLvl(l.list), 0);
    EXPECT_EQ(PavLstGetEmtUtl(e[1]), &e[1]->flags);
    EXPECT_EQ(PavLstGetEmtUtl(static_cast<PavLstEmt *>(nullptr)), nullptr);
    PavLst *list = l.list;
    PavLstEmt *at = nullptr;
    // Container and position are passed by address, and the position is updated in place.
    PavLstGetTal(&list, &at, 0);
    EXPECT_EQ(at, e[2]);
    PavLstGetPrvEmt(&list, &at, 0);
    EXPECT_EQ(at, e[1]);
    PavLstGetNxtEmt(&list, &at, 0);
    PavLstGetNxtEmt(&list, &at, 0);
    EXPECT_EQ(at, nullptr);
    PavLstGetNxtEmt(&list, &at, 0);  // stays NULL
    EXPECT_EQ(at, nullptr);
    at = e[0];
    PavLstGetPrvEmt(&list, &at, 0);
    EXPECT_EQ(at, nullptr);
}

// The forms the list view stores, called through its callback types.
TEST(ListWalk, UntypedAccessorsServeTheListView)
{
    ListOf l({1, 2, 3});
    std::vector<PavLstEmt *> e = elements(l.list);
    // The callback type on the left selects the untyped overload of each accessor.
    const PavWlkHedFnc head = PavLstGetHed;
    const PavWlkUtlFnc flags = PavLstGetEmtUtl;
    const PavWlkPosFnc tail = PavLstGetTal, next = PavLstGetNxtEmt, prev = PavLstGetPrvEmt;
    const PavWlkBctFnc byCount = PavLstFndEmtBct;
    void *container = l.list;
    void *at = head(container);
    EXPECT_EQ(at, e[0]);
    EXPECT_EQ(flags(at), &e[0]->flags);
    // The last argument is 1 here and 0 in the typed test, yet both move a single step.
    next(&container, &at, 1);
    EXPECT_EQ(at, e[1]);
    prev(&container, &at, 1);
    EXPECT_EQ(at, e[0]);
    tail(&container, &at, 1);
    EXPECT_EQ(at, e[2]);
    at = nullptr;
    byCount(&container, &at, 1);
    EXPECT_EQ(at, e[1]);
    EXPECT_EQ(container, l.list);
}

TEST(ListWalk, ByCountCountsVisibleElements)
{
    ListOf l({0, 1, 2, 3, 4}, 1);
    std::vector<PavLstEmt *> e = elements(l.list);
    e[0]->flags = kPavEmtHidden;
    e[2]->flags = kPavEmtHidden;
    struct Case {
        int start;  // -1: NULL
        SInt32 n;
        int expected;  // -1: NULL, -2: unchanged
    };
    // With 0 and 2 hidden, the visible elements are 1, 3 and 4. From null, n counts them from
    // zero, so n = 1 gives 3 and n = 3 runs out. From hidden element 2, n = 0 moves on to 3, while
    // a negative n leaves the position alone.
    const Case cases[] = {
        {-1, 0, 1}, {-1, 1, 3}, {-1, 2, 4}, {-1, 3, -2}, {1, 1, 3},
        {2, 0, 3},  {2, -1, 2}, {0, -5, 0}, {4, 0, 4},   {4, 1, -2},
    };
    for (const Case &c : cases) {
        PavLst *list = l.list;
        PavLstEmt *at = c.start < 0 ? nullptr : e[size_t(c.start)];
        PavLstEmt *before = at;
        PavLstFndEmtBct(&list, &at, c.n);
        PavLstEmt *want = c.expected == -2 ? before : e[size_t(c.expected)];
        EXPECT_EQ(at, want) << "start " << c.start << " n " << c.n;
    }
    // Every element hidden: the element is left as it was.
    for (PavLstEmt *x : e)
        x->flags = kPavEmtHidden;
    PavLst *list = l.list;
    PavLstEmt *at = nullptr;
    PavLstFndEmtBct(&list, &at, 0);
    EXPECT_EQ(at, nullptr);
    // Without the filter hidden elements count.
    l.list->filter = 0;
    // The position is still null from the call before, so the count starts at the head.
    PavLstFndEmtBct(&list, &at, 0);
    EXPECT_EQ(at, e[0]);
    PavLstFndEmtBct(&list, nullptr, 0);
}

}  // namespace
