// Mailbox records: defaults, predicates, names, ids, look-ups in the two
// trees, the unread and excluded marks, and the selection.
#include <cstring>

#include "store/mailboxes.h"
#include "store/tables_of_contents.h"
#include "store/toc_lookups.h"
#include "store_fixture.h"

namespace {

// Works on mailboxes in memory: unlike the fixture for the mailbox file it opens no spool, and it
// starts from the system mailboxes that FleMbxSysNew puts into the two trees.
class MailboxesTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        ASSERT_EQ(FleMbxSysNew(), 0);
    }
    // A user mailbox appended to `level` (the top level for NULL, else the
    // child level of `parent`).
    Mbx *Add(UInt16 id, const char *name, PavQdrEmt *parent = nullptr, PavQdr *parentLevel = nullptr)
    {
        // The record belongs to the tree once it is added, so callers keep the pointer but do not
        // free it. The name must fit a Pascal string of at most 63 bytes.
        Mbx *mbx = FleMbxNew(id);
        mbx->name[0] = UInt8(std::strlen(name));
        std::memcpy(mbx->name + 1, name, mbx->name[0]);
        if (!parent) {
            EXPECT_EQ(PavQdrCat(global_mbx->perm, mbx, 0), 0);
        } else {
            // parentLevel must be the level that holds the parent element, not the child level to
            // be filled; for a mailbox at depth 1 that is the level FleMbxFndBid reports for it.
            PavQdrInsChd(parentLevel, parent, PavQdrEmtNew(mbx, 0));
            // keep the order of appends: move the new first child to the end
            PavQdr *child = parent->child;
            PavQdrEmt *e = child->head;
            // The insert puts the new element first. If B is there and C is added, the level reads
            // C, B; C is taken out and put back after the tail, giving B, C. With a single child
            // head and tail are the same and nothing moves.
            if (e != child->tail) {
                PavQdrDel(child, e, nullptr);
                PavQdrInsAft(child, child->tail, e);
            }
            // The stored parent id has to agree with the place in the tree, since the file keeps
            // only the id.
            mbx->parent = static_cast<Mbx *>(parent->data)->id;
        }
        return mbx;
    }
    // Gives NULL for an unknown id, because the look-up clears the element when it finds nothing.
    PavQdrEmt *Emt(UInt16 id)
    {
        PavQdrEmt *e;
        FleMbxFndBid(id, nullptr, &e);
        return e;
    }
};

}  // namespace

TEST_F(MailboxesTest, NewRecordDefaults)
{
    Mbx *user = FleMbxNew(12);
    EXPECT_EQ(user->parent, 0xFFFF);
    EXPECT_EQ(user->sort, 6);
    EXPECT_EQ(user->set.sort2, 6);
    const UInt16 w[7] = {1, 2, 22, 18, 0, 5, 8};
    EXPECT_EQ(std::memcmp(user->width, w, sizeof w), 0);
    EXPECT_EQ(user->display[0], 1);
    EXPECT_EQ(user->display[1], 0);
    EXPECT_EQ(user->display[2], 1);
    EXPECT_EQ(user->thread, 2);
    EXPECT_EQ(user->set.flags, 0x1u);  // load on demand, bit 31
    // The record was never put into a tree, so the test has to free it itself.
    FleMbxFre(user);
    Mbx *unread = FleMbxNew(kMbxIdnUnread);
    EXPECT_EQ(unread->width[4], 18);
    EXPECT_EQ(unread->thread, 0);
    EXPECT_EQ(unread->set.flags, 0u);
    FleMbxFre(unread);
}

TEST_F(MailboxesTest, Predicates)
{
    struct Case {
        UInt16 id;
        bool vtl, vtlTmp, mlt, thd;
    } const cases[] = {
        {1, false, false, false, true},
        {kMbxIdnInbox, false, false, false, true},
        {kMbxIdnDraft, false, false, false, false},
        {kMbxIdnTrash, false, false, false, true},
        {kMbxIdnEntire, true, false, false, true},
        {kMbxIdnUnread, true, false, false, false},
        {kMbxIdnJustRcvd, true, true, false, false},
        {kMbxIdnFound, true, true, true, true},
        {kMbxIdnRelated, true, true, true, true},
        {kMbxIdnTmp, false, false, false, false},
    };
    for (const auto &c : cases) {
        // Everything but the id is zero, so the answers can depend on the id alone. Found and
        // Related are the only ones for which FleMbxIssMlt holds.
        Mbx m{};
        m.id = c.id;
        EXPECT_EQ(FleMbxIssVtl(&m), c.vtl) << c.id;
        EXPECT_EQ(FleMbxIssVtlTmp(&m), c.vtlTmp) << c.id;
        EXPECT_EQ(FleMbxIssMlt(&m), c.mlt) << c.id;
        EXPECT_EQ(FleMbxIssThd(&m), c.thd) << c.id;
    }
    // NULL is a permitted argument and counts as neither virtual nor threaded.
    EXPECT_FALSE(FleMbxIssVtl(nullptr));
    EXPECT_FALSE(FleMbxIssThd(nullptr));
}

TEST_F(MailboxesTest, NamesThatMayNotBeGiven)
{
    Add(1, "Work");
    struct Case {
        std::string name;
        bool ok;
    } const cases[] = {
        {"Work", false},  // another mailbox's name
        {"work", true},   // letter case counts
        {"Inc.tmp", false},   {"Gar.tmp", false}, {"Ic2.tmp", false},  {"D2N.tmp", false},
        {"Snt.tmp", false},   {"Icon", false},    {"Icon2", true},     {"_Inbox", false},
        {"_Draft", false},    {"_Trash", false},  {"_Entire", false},  {"_JustRcvd", false},
        {"_Unread", false},   {"_Found", false},  {"_Related", false}, {"_Inbox2", true},
        {"Work.toc", false},  {".toc", false},    {"Work.tocs", true}, {"a/b", false},
        {"../x", false},      {"a:b", false},     {".", false},        {"..", false},
        {"._x", false},       {".x", true},       {"", false},         {std::string("a\0b", 3), false},
        {"tab\there", false}, {"inbox", true},    {"Ω", true},
    };
    // Id 99 belongs to no mailbox, so "Work" clashes with mailbox 1. Reserved names are matched
    // whole ("Icon2" and "_Inbox2" pass), while ".toc" is refused as an ending, since "Work.toc"
    // would be the table file of "Work".
    for (const auto &c : cases)
        EXPECT_EQ(FleMbxChk(Pstr(c.name).data(), 99), c.ok) << c.name;
    // A mailbox may keep its own name.
    EXPECT_TRUE(FleMbxChk(Pstr("Work").data(), 1));
    // The Inbox's shown name is no file name: a user mailbox may take it in
    // another case only.
    Str63 inbox;
    FleMbxSysNam(kMbxIdnInbox, inbox);
    EXPECT_FALSE(FleMbxChk(inbox, 99));
}

TEST_F(MailboxesTest, LowestFreeId)
{
    EXPECT_EQ(FleMbxGetNid(), 1);
    PavQdrEmt *e1;
    Add(1, "one");
    FleMbxFndBid(1, nullptr, &e1);
    // Id 2 sits one level down, so the search must look into child levels: with 1, 2 and 4 taken
    // the answer is 3, but a search of the top level alone would give 2.
    Add(2, "two", e1, global_mbx->perm);
    Add(4, "four");
    EXPECT_EQ(FleMbxGetNid(), 3);
}

TEST_F(MailboxesTest, LookUpsSearchTheRightTree)
{
    PavQdr *level;
    PavQdrEmt *element;
    Mbx *found = FleMbxFndBid(kMbxIdnFound, &level, &element);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(level, global_mbx->temp);
    EXPECT_EQ(element->data, found);
    Mbx *unread = FleMbxFndBid(kMbxIdnUnread, &level, &element);
    ASSERT_NE(unread, nullptr);
    EXPECT_EQ(level, global_mbx->perm);
    // A miss clears both outputs, so a caller never goes on with the level or element of an
    // earlier look-up.
    EXPECT_EQ(FleMbxFndBid(0, &level, &element), nullptr);
    EXPECT_EQ(level, nullptr);
    EXPECT_EQ(element, nullptr);
    EXPECT_EQ(FleMbxFndBid(777, nullptr, nullptr), nullptr);

    // A mailbox moved into the wrong tree is not found there.
    Mbx *stray = FleMbxNew(kMbxIdnRelated);
    ASSERT_EQ(PavQdrCat(global_mbx->perm, stray, 0), 0);
    EXPECT_NE(FleMbxFndBid(kMbxIdnRelated, nullptr, nullptr), stray);
}

TEST_F(MailboxesTest, RowsAncestorsAndSelection)
{
    Mbx *a = Add(1, "A");
    Mbx *b = Add(2, "B", Emt(1), global_mbx->perm);
    PavQdr *la;
    FleMbxFndBid(1, &la, nullptr);
    PavQdr *lb;
    FleMbxFndBid(2, &lb, nullptr);
    // C goes below B, which itself lies on A's child level; that level, lb, is therefore the one
    // to hand over.
    Mbx *c = Add(3, "C", Emt(2), lb);
    Add(4, "D");
    EXPECT_EQ(FleMbxFndRowBid(kMbxIdnInbox), 0);
    // The five system mailboxes take rows 0 to 4, then come A 5, B 6, C 7 and D 8. Once A is
    // collapsed, B and C have no row, so D moves up to 6 and C gives -1.
    EXPECT_EQ(FleMbxFndRowBid(1), 5);
    EXPECT_EQ(FleMbxFndRowBid(3), 7);
    EXPECT_EQ(FleMbxFndRowBid(4), 8);
    Emt(1)->child->expanded = 0;  // collapse A
    EXPECT_EQ(FleMbxFndRowBid(4), 6);
    EXPECT_EQ(FleMbxFndRowBid(3), -1);

    PavQdrEmt *ea, *ec;
    // The relation holds across several levels, A above B above C, and in one direction only. The
    // elements are handed out through the pointers that are not NULL.
    EXPECT_TRUE(FleMbxChkPrtChd(a, c, nullptr, &ea, nullptr, &ec));
    EXPECT_EQ(ea, Emt(1));
    EXPECT_EQ(ec, Emt(3));
    EXPECT_FALSE(FleMbxChkPrtChd(c, a, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(FleMbxChkPrtChd(b, Add(5, "E"), nullptr, nullptr, nullptr, nullptr));

    PavQdr *fl;
    PavQdrEmt *fe;
    // The last argument decides whether collapsed levels are searched. A is still closed at this
    // point, so C is found only with 1.
    FleMbxFnd(&fl, &fe, c, 0);
    EXPECT_EQ(fe, nullptr);  // inside a collapsed level
    FleMbxFnd(&fl, &fe, c, 1);
    EXPECT_EQ(fe, Emt(3));

    // Opening a folder window selects its mailbox alone.
    static PavQdrEmt *shown;
    shown = nullptr;
    FleMbxSetWinPrc = [](PavQdr *, PavQdrEmt *e) { shown = e; };
    FleMbxSet(a, 1, 1);
    // Selecting B must take the selection from A, and its element is reported although it lies
    // inside the collapsed A.
    FleMbxSet(b, 1, 1);
    EXPECT_FALSE(a->selected);
    EXPECT_TRUE(b->selected && b->win_open);
    EXPECT_EQ(FleMbxFndBsl(), b);
    EXPECT_EQ(shown, Emt(2));
    // A temporary mailbox leaves the selection alone and shows none.
    FleMbxSet(FleMbxFndBid(kMbxIdnFound, nullptr, nullptr), 1, 1);
    EXPECT_TRUE(b->selected);
    EXPECT_EQ(shown, nullptr);
    FleMbxSet(b, 0, 1);
    EXPECT_FALSE(b->win_open);
}

TEST_F(MailboxesTest, UnreadAndExcludedMarks)
{
    // Inbox; X (excluded) with child Y holding unread mail; Z without a table.
    Mbx *x = Add(1, "X");
    Mbx *y = Add(2, "Y", Emt(1), global_mbx->perm);
    Add(3, "Z");
    FleMbxFlgSet(x, kMbxFlgExcluded, true);
    ASSERT_EQ(FleTocFioIntEntPre(), 0);
    for (Mbx *m : {x, y, FleMbxFndBid(kMbxIdnInbox, nullptr, nullptr)}) {
        Toc *toc = FleTocNew(kTocBktMbx);
        toc->mbx = m;
        ASSERT_EQ(PavLstCat(global_toc->list, toc, 0), 0);
    }
    // The count of 2 is used only while the table is loaded, hence the smr_loaded mark set next.
    FleTocFndBid(y)->unread = 2;
    y->smr_loaded = 1;
    Emt(1)->flags |= kMbxEmtUnread;  // left as it was
    Emt(3)->flags |= kMbxEmtUnread;  // no table: kept
    FleMbxAdjFlg();
    EXPECT_TRUE(Emt(2)->flags & kMbxEmtUnread);
    EXPECT_TRUE(Emt(1)->flags & kMbxEmtExcluded);
    EXPECT_TRUE(Emt(1)->flags & kMbxEmtUnread);
    EXPECT_TRUE(Emt(3)->flags & kMbxEmtUnread);
    // The Inbox has a table with nothing unread, so it stays unmarked, whereas Z keeps its old
    // mark for want of a table to judge by.
    EXPECT_FALSE(Emt(kMbxIdnInbox)->flags & kMbxEmtUnread);
    EXPECT_TRUE(Emt(kMbxIdnEntire)->flags & kMbxEmtUnread);
    EXPECT_TRUE(entire_unread);

    // Not loaded: the stored mark counts; a parent shows what is below it.
    FleMbxFlgSet(x, kMbxFlgExcluded, false);
    // Cleared by hand, so that the mark found on X after the next pass can only come from its
    // child Y.
    Emt(1)->flags &= ~kMbxEmtUnread;
    y->smr_loaded = 0;
    y->has_unread = 1;
    FleMbxAdjFlg();
    EXPECT_FALSE(Emt(1)->flags & kMbxEmtExcluded);
    EXPECT_TRUE(Emt(1)->flags & kMbxEmtUnread);
    // The table still says 2 unread, but it is not loaded, so the stored mark alone decides and
    // the marks on X and Entire go away.
    y->has_unread = 0;
    FleMbxAdjFlg();
    EXPECT_FALSE(Emt(1)->flags & kMbxEmtUnread);
    EXPECT_FALSE(Emt(kMbxIdnEntire)->flags & kMbxEmtUnread);
    EXPECT_FALSE(entire_unread);
}
