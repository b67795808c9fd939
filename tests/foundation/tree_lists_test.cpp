/*
 * Exercises a linked tree of levels and elements: walking, counting, finding by position,
 * inserting, swapping and freeing. A level holds siblings from head to tail, and an element may
 * have a child level, which points back through parentElement and parentLevel. The walking calls
 * take a level and an element by address and move both together, so the two must match when a call
 * is made. Where a walk or count takes a flag, 0 keeps out of collapsed child levels and 1 enters
 * them. Hidden elements are a separate matter: counting leaves them out, but walking still visits
 * them.
 */
#include "foundation/tree_lists.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <string>
#include <vector>

namespace {

// A tree of named elements:
//   A            (child level expanded)
//     A1
//     A2         (child level expanded)
//       A2a
//       A2b
//   B            (child level collapsed)
//     B1
//   C            (child level expanded)
//     C1
//     C2         (child level collapsed)
//       C2a
class Tree : public ::testing::Test {
protected:
    // Child levels come out expanded when they are first made, so B's and C2's are collapsed only
    // after their children are in.
    void SetUp() override
    {
        top = PavQdrNew(1);
        add(top, nullptr, "A");
        add(top, nullptr, "B");
        add(top, nullptr, "C");
        child("A", "A2");
        child("A", "A1");
        child("A2", "A2b");
        child("A2", "A2a");
        child("B", "B1");
        child("C", "C2");
        child("C", "C1");
        child("C2", "C2a");
        at("B")->child->expanded = 0;
        at("C2")->child->expanded = 0;
    }
    // Only the tree goes here; the name strings belong to names_, which outlives this call.
    void TearDown() override { PavQdrFre(top, PavQdrFreEmtChd, 0); }

    // Without an element to follow, the new one goes behind the level's tail, which is null while
    // the level is still empty.
    void add(PavQdr *level, PavQdrEmt *after, const std::string &name)
    {
        names_.push_back(name);
        PavQdrEmt *e = PavQdrEmtNew(&names_.back(), 0);
        ASSERT_NE(e, nullptr);
        PavQdrInsAft(level, after ? after : level->tail, e);
        byName_[name] = e;
    }
    // Inserted as first child: add children last to first.
    void child(const std::string &parent, const std::string &name)
    {
        names_.push_back(name);
        PavQdrEmt *e = PavQdrEmtNew(&names_.back(), 0);
        PavQdrInsChd(levelOf(parent), at(parent), e);
        byName_[name] = e;
    }
    PavQdrEmt *at(const std::string &name) { return byName_.at(name); }
    // Walks with the flag set, so that an element inside a collapsed level is found too. The walk
    // moves l along with x, so l is the answer when x reaches e. A name that was not added throws
    // from at().
    PavQdr *levelOf(const std::string &name)
    {
        PavQdrEmt *e = at(name);
        // Search the tree for the level that holds e.
        PavQdr *l = top;
        PavQdrEmt *x = top->head;
        while (x && x != e)
            PavQdrGetNxtEmt(&l, &x, 1);
        return l;
    }
    static std::string nameOf(const PavQdrEmt *e) { return e ? *static_cast<std::string *>(e->data) : "NULL"; }

    // Writes each step as name@depth, so a wrong level shows up as well as a wrong element: A2a,
    // two levels down, gives A2a@2.
    std::vector<std::string> walkNext(UInt8 all)
    {
        std::vector<std::string> seen;
        PavQdr *l = top;
        PavQdrEmt *e = top->head;
        while (e) {
            seen.push_back(nameOf(e) + "@" + std::to_string(PavQdrGetLvl(l)));
            PavQdrGetNxtEmt(&l, &e, all);
        }
        EXPECT_EQ(l, top) << "past the end the level is the top level";
        return seen;
    }

    PavQdr *top = nullptr;

private:
    // The elements point at these strings. A list keeps its nodes in place while more names are
    // added; a vector could move them and leave the elements with dangling pointers.
    std::list<std::string> names_;
    std::map<std::string, PavQdrEmt *> byName_;
};

TEST_F(Tree, NextWalksInDisplayOrder)
{
    // Nine of the eleven elements: B1 and C2a sit in collapsed levels and appear only in the
    // second walk.
    EXPECT_EQ(walkNext(0),
              (std::vector<std::string>{"A@0", "A1@1", "A2@1", "A2a@2", "A2b@2", "B@0", "C@0", "C1@1", "C2@1"}));
    EXPECT_EQ(walkNext(1), (std::vector<std::string>{"A@0", "A1@1", "A2@1", "A2a@2", "A2b@2", "B@0", "B1@1", "C@0",
                                                     "C1@1", "C2@1", "C2a@2"}));
}

TEST_F(Tree, NextFromACollapsedElementGoesToItsSiblingOrClimbs)
{
    PavQdr *l = top;
    PavQdrEmt *e = at("B");
    PavQdrGetNxtEmt(&l, &e, 0);
    EXPECT_EQ(nameOf(e), "C");
    l = levelOf("C2");
    e = at("C2");
    PavQdrGetNxtEmt(&l, &e, 0);  // last shown element: the end
    EXPECT_EQ(e, nullptr);
    EXPECT_EQ(l, top);
    l = levelOf("A2b");
    e = at("A2b");
    PavQdrGetNxtEmt(&l, &e, 0);  // climbs two levels
    EXPECT_EQ(nameOf(e), "B");
    EXPECT_EQ(l, top);
}

TEST_F(Tree, PreviousWalksBackInDisplayOrder)
{
    for (UInt8 all : {UInt8(0), UInt8(1)}) {
        std::vector<std::string> forward = walkNext(all);
        std::vector<std::string> backward;
        PavQdr *l = top;
        PavQdrEmt *e = nullptr;
        // The walk back starts from a null element; PavQdrGetTal supplies both the element and its
        // level.
        PavQdrGetTal(&l, &e, all);
        while (e) {
            backward.insert(backward.begin(), nameOf(e) + "@" + std::to_string(PavQdrGetLvl(l)));
            PavQdrGetPrvEmt(&l, &e, all);
        }
        if (all)
            EXPECT_EQ(backward, forward);
        else  // the tail walk without all stops at the top level's tail
            EXPECT_EQ(backward, (std::vector<std::string>{"A@0", "A1@1", "A2@1", "A2a@2", "A2b@2", "B@0", "C@0"}));
    }
    PavQdr *l = levelOf("A1");
    PavQdrEmt *e = at("A1");
    PavQdrGetPrvEmt(&l, &e, 0);  // first of a child level: its parent
    EXPECT_EQ(nameOf(e), "A");
    EXPECT_EQ(l, top);
    PavQdrGetPrvEmt(&l, &e, 0);  // first of the top level: NULL
    EXPECT_EQ(e, nullptr);
    l = top;
    e = at("C");
    PavQdrGetPrvEmt(&l, &e, 0);  // B's level is collapsed: B itself
    EXPECT_EQ(nameOf(e), "B");
    l = top;
    e = at("C");
    PavQdrGetPrvEmt(&l, &e, 1);
    EXPECT_EQ(nameOf(e), "B1");
}

TEST_F(Tree, TailWithAllReachesTheDeepestLastElement)
{
    PavQdr *l = top;
    PavQdrEmt *e = nullptr;
    PavQdrGetTal(&l, &e, 1);
    EXPECT_EQ(nameOf(e), "C2a");  // C2's level is collapsed: all enters it anyway
    EXPECT_EQ(l, at("C2")->child);
    l = top;
    PavQdrGetTal(&l, &e, 0);
    EXPECT_EQ(nameOf(e), "C");
    EXPECT_EQ(l, top);
    PavQdr *empty = PavQdrNew(0);
    // e starts on a real element, so the null expected below proves that the call wrote it.
    e = at("A");
    PavQdrGetTal(&empty, &e, 1);
    EXPECT_EQ(e, nullptr);
    PavQdrFre(empty, PavQdrFreEmt, 0);
}

TEST_F(Tree, CountsFollowExpansionAndVisibility)
{
    EXPECT_EQ(PavQdrCnt(top, 0), 9u);
    EXPECT_EQ(PavQdrCnt(top, 1), 11u);
    EXPECT_EQ(PavQdrCnt(at("A")->child, 0), 4u);  // a subtree: A1, A2, A2a, A2b
    EXPECT_EQ(PavQdrCnt(nullptr, 1), 0u);
    // A2a is on show, so hiding it lowers both counts. C2a lies in a collapsed level and lowers
    // only the full count: 9 becomes 8, and 11 becomes 9.
    at("A2a")->flags = kPavEmtHidden;
    at("C2a")->flags = kPavEmtHidden;
    EXPECT_EQ(PavQdrCnt(top, 0), 8u);
    EXPECT_EQ(PavQdrCnt(top, 1), 9u);
    // With the filter of A2's level off, the hidden A2a counts again, giving 10. C2a stays out
    // because its own level still filters.
    at("A2")->child->filter = 0;  // each level's own filter decides
    EXPECT_EQ(PavQdrCnt(top, 1), 10u);
}

TEST_F(Tree, PositionOfAnElementMovesTheLevel)
{
    PavQdr *l = top;
    // The result is the number of counted elements ahead of the target: A, A1, A2 and A2a come
    // before A2b, which makes 4.
    EXPECT_EQ(PavQdrFndCntBet(&l, at("A2b")), 4u);
    EXPECT_EQ(l, at("A2")->child);
    l = top;
    EXPECT_EQ(PavQdrFndCntBet(&l, at("C")), 6u);
    EXPECT_EQ(l, top);
    l = top;
    // B1 is not reached among the shown elements, so the count runs to the end and gives the same
    // 9 as PavQdrCnt with flag 0.
    EXPECT_EQ(PavQdrFndCntBet(&l, at("B1")), 9u) << "inside a collapsed subtree: every visible element";
    l = top;
    at("A1")->flags = kPavEmtHidden;
    // A1 is hidden and drops out, leaving A, A2, A2a and A2b ahead of B.
    EXPECT_EQ(PavQdrFndCntBet(&l, at("B")), 4u);
    EXPECT_EQ(PavQdrFndCntBet(&l, nullptr), 0u);
    PavQdr *none = nullptr;
    EXPECT_EQ(PavQdrFndCntBet(&none, at("A")), 0u);
}

TEST_F(Tree, ByCountSkipsCollapsedLevelsAndHiddenElements)
{
    struct Case {
        const char *start;  // nullptr: from the head of the top level
        SInt32 n;
        const char *expected;
    };
    const Case cases[] = {
        {nullptr, 0, "A"}, {nullptr, 5, "B"}, {nullptr, 8, "C2"}, {nullptr, 9, "NULL"},
        {"A2", 1, "A2a"},  {"A2b", 1, "B"},   {"B", 1, "C"},      {"C2", -1, "C2"},
    };
    // Counting is from 0 at the start element. From the head, 5 passes A, A1, A2, A2a and A2b to
    // reach B, and 8 lands on C2, the last shown element, so 9 runs off the end and gives null
    // with the level back at top.
    for (const Case &c : cases) {
        PavQdr *l = c.start ? levelOf(c.start) : top;
        PavQdrEmt *e = c.start ? at(c.start) : nullptr;
        PavQdrFndEmtBct(&l, &e, c.n);
        EXPECT_EQ(nameOf(e), c.expected) << (c.start ? c.start : "head") << " " << c.n;
        if (e)
            EXPECT_EQ(l, levelOf(c.expected));
        else
            EXPECT_EQ(l, top);
    }
    // Hidden elements are not counted, but a negative n yields the start itself.
    at("A")->flags = kPavEmtHidden;
    PavQdr *l = top;
    PavQdrEmt *e = nullptr;
    PavQdrFndEmtBct(&l, &e, 0);
    EXPECT_EQ(nameOf(e), "A1");
    l = top;
    e = at("A");
    PavQdrFndEmtBct(&l, &e, -1);
    EXPECT_EQ(nameOf(e), "A");
}

TEST_F(Tree, ByCountOnAnAllHiddenTreeYieldsNull)
{
    PavQdr *l = top;
    PavQdrEmt *e = top->head;
    // The flag must be 1 here, or B1 and C2a in their collapsed levels would stay unhidden.
    while (e) {
        e->flags = kPavEmtHidden;
        PavQdrGetNxtEmt(&l, &e, 1);
    }
    l = top;
    PavQdrFndEmtBct(&l, &e, 0);
    EXPECT_EQ(e, nullptr);
}

TEST_F(Tree, ChildrenAndAncestry)
{
    // 9 is neither answer, so a result that the call failed to write would be noticed.
    UInt8 has = 9, expanded = 9;
    PavQdrHasChd(&has, &expanded, at("B"));
    EXPECT_EQ(has, 1);
    EXPECT_EQ(expanded, 0);
    PavQdrHasChd(&has, &expanded, at("A"));
    EXPECT_EQ(expanded, 1);
    PavQdrHasChd(&has, &expanded, at("A1"));
    EXPECT_EQ(has, 0);
    // A child level that was emptied counts as none.
    PavQdrDel(at("B")->child, at("B1"), PavQdrFreEmt);
    PavQdrHasChd(&has, &expanded, at("B"));
    EXPECT_EQ(has, 0);
    EXPECT_EQ(expanded, 0);
    EXPECT_NE(at("B")->child, nullptr) << "an emptied level stays until its element goes";

    // Ancestry holds at any distance: A2's child level lies under A2 directly and under A through
    // A's own child level. The top level has no parent element, so nothing is its ancestor.
    EXPECT_EQ(PavQdrIssPrtChd(at("A"), at("A2")->child), 1);
    EXPECT_EQ(PavQdrIssPrtChd(at("A2"), at("A2")->child), 1);
    EXPECT_EQ(PavQdrIssPrtChd(at("C"), at("A2")->child), 0);
    EXPECT_EQ(PavQdrIssPrtChd(at("A"), top), 0);

    // The call steps l up to the level that holds the parent element. From the top level there is
    // nowhere to go: l stays and the parent comes back null.
    PavQdr *l = at("A2")->child;
    PavQdrEmt *parent = nullptr;
    UInt8 exp = 9;
    PavQdrGetTopPrtEmt(&l, &parent, &exp);
    EXPECT_EQ(l, at("A")->child);
    EXPECT_EQ(parent, at("A"));
    EXPECT_EQ(exp, 1);
    l = top;
    PavQdrGetTopPrtEmt(&l, &parent, &exp);
    EXPECT_EQ(l, top);
    EXPECT_EQ(parent, nullptr);
    EXPECT_EQ(PavQdrGetLvl(at("A2")->child), 2);
    // The cast picks the typed form of the function, as a bare nullptr would fit the form taking
    // an untyped pointer too.
    EXPECT_EQ(PavQdrGetLvl(static_cast<const PavQdr *>(nullptr)), 0);
}

TEST_F(Tree, FirstChildMakesAnExpandedLevelWithTheFilter)
{
    PavQdrEmt *x = PavQdrEmtNew(nullptr, 0);
    // The level passed in is top, made with filter 1, and not the level A1 sits in; the new child
    // level takes its filter from there.
    PavQdrInsChd(top, at("A1"), x);
    ASSERT_NE(at("A1")->child, nullptr);
    // The level is made with the filter of the level it is asked from.
    EXPECT_EQ(at("A1")->child->filter, 1);
    EXPECT_EQ(at("A1")->child->expanded, 1);
    EXPECT_EQ(at("A1")->child->parentElement, at("A1"));
    EXPECT_EQ(at("A1")->child->head, x);
    PavQdrEmt *y = PavQdrEmtNew(nullptr, 0);
    PavQdrInsChd(at("A")->child, at("A1"), y);  // later children go first
    EXPECT_EQ(at("A1")->child->head, y);
    EXPECT_EQ(at("A1")->child->parentLevel, at("A")->child);
    // A null level or a null parent makes the call do nothing. y is already linked under A1, so
    // linking it a second time would spoil the lists that TearDown frees.
    PavQdrInsChd(nullptr, at("A1"), y);
    PavQdrInsChd(top, nullptr, y);
}

TEST_F(Tree, InsertAfterCarriesTheSubtreeToTheNewLevel)
{
    PavQdr *from = at("A")->child;
    PavQdrEmt *a2 = at("A2");
    // A null free function unlinks the element without freeing it, so a2 and its child level can
    // go into another level. The insertion must then renew the child level's parentLevel, from
    // which its depth follows: 2 becomes 1.
    PavQdrDel(from, a2, nullptr);
    PavQdrInsAft(top, top->tail, a2);
    EXPECT_EQ(a2->child->parentLevel, top);
    EXPECT_EQ(PavQdrGetLvl(a2->child), 1);
    EXPECT_EQ(walkNext(0),
              (std::vector<std::string>{"A@0", "A1@1", "B@0", "C@0", "C1@1", "C2@1", "A2@0", "A2a@1", "A2b@1"}));
}

TEST_F(Tree, SwapKeepsChildLevels)
{
    // First the two ends trade places, then two neighbours, of which one is the head. Both cases
    // need the level's head and tail to be set anew, not just the links between elements.
    PavQdrSwp(top, at("A"), at("C"));
    EXPECT_EQ(walkNext(0),
              (std::vector<std::string>{"C@0", "C1@1", "C2@1", "B@0", "A@0", "A1@1", "A2@1", "A2a@2", "A2b@2"}));
    PavQdrSwp(top, at("C"), at("B"));
    EXPECT_EQ(nameOf(top->head), "B");
    EXPECT_EQ(nameOf(top->tail), "A");
}

TEST_F(Tree, UntypedAccessorsMoveTheLevel)
{
    // Assigning to these function types selects the overloads that work on untyped pointers. A
    // caller can then walk a tree knowing neither its level type nor its element type, and
    // container is moved just as l is in the typed calls.
    const PavWlkLvlFnc level = PavQdrGetLvl;
    const PavWlkHedFnc head = PavQdrGetHed;
    const PavWlkUtlFnc flags = PavQdrGetEmtUtl;
    const PavWlkPosFnc next = PavQdrGetNxtEmt, prev = PavQdrGetPrvEmt, tail = PavQdrGetTal;
    const PavWlkBctFnc byCount = PavQdrFndEmtBct;
    void *container = top;
    void *e = head(container);
    EXPECT_EQ(flags(e), &at("A")->flags);
    next(&container, &e, 0);
    EXPECT_EQ(e, at("A1"));
    EXPECT_EQ(level(container), 1);
    prev(&container, &e, 0);
    EXPECT_EQ(e, at("A"));
    EXPECT_EQ(container, top);
    tail(&container, &e, 1);
    EXPECT_EQ(e, at("C2a"));
    container = top;
    e = nullptr;
    // A null element starts at the head, so 3 passes A, A1 and A2 and stops on A2a, with container
    // moved down to its level.
    byCount(&container, &e, 3);
    EXPECT_EQ(e, at("A2a"));
    EXPECT_EQ(container, at("A2")->child);
}

// A very deep subtree (a long reply chain) is freed without recursion; the
// leak checker of the sanitized build sees every record go.
TEST(TreeFree, DeepSubtreeIsFreedWhole)
{
    PavQdr *top = PavQdrNew(0);
    ASSERT_EQ(PavQdrCat(top, nullptr, 0), 0);
    PavQdr *level = top;
    PavQdrEmt *parent = top->head;
    // Each pass hangs one element below the last and steps into the level just made for it, so the
    // tree ends up 200000 levels deep below the single top element.
    for (int i = 0; i < 200000; ++i) {
        PavQdrEmt *e = PavQdrEmtNew(nullptr, 0);
        PavQdrInsChd(level, parent, e);
        level = parent->child;
        parent = e;
    }
    EXPECT_EQ(PavQdrCnt(top, 1), 200001u);
    PavQdrFre(top, PavQdrFreEmtChd, 0);
}

}  // namespace
