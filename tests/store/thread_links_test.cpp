// Thread links: parents found from In-Reply-To and References, the nesting in
// each thread mode, and cycles of parent ids (a message that names itself, two
// that name each other, longer rings) that never loop or lose a summary.
#include "store/thread_links.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "mail_store_fixture.h"
#include "store/mailboxes.h"
#include "store/summary_hashes.h"

namespace {

class ThreadTest : public MailStoreTest {
protected:
    void SetUp() override
    {
        MailStoreTest::SetUp();
        inbox_ = Table(kMbxIdnInbox);
    }
    // A message with its Message-ID, its parent taken from In-Reply-To, else
    // from References, as the parser does.
    TocSmr *Message(Toc *toc, const std::string &id, const std::string &inReplyTo = "",
                    const std::string &references = "")
    {
        TocSmr *smr = Linked(toc, id.c_str());
        if (!inReplyTo.empty())
            FleTocSmrRel(smr, inReplyTo.c_str());
        else if (!references.empty())
            FleTocSmrRel(smr, references.c_str());
        return smr;
    }
    // Every summary of the table is in the tree exactly once, every id-hash
    // node points at the level that holds its element, and no walk loops.
    void ExpectWhole(Toc *toc, size_t count)
    {
        std::set<const void *> seen;
        PavQdr *l = toc->tree;
        size_t steps = 0;
        for (PavQdrEmt *e = l->head; e && steps <= count; PavQdrGetNxtEmt(&l, &e, 1), steps++) {
            EXPECT_TRUE(seen.insert(e->data).second) << "twice in the tree";
            TocHsh *node = FleTocEmtHshFnd(toc, static_cast<TocSmr *>(e->data));
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->element, e);
            EXPECT_EQ(node->level, l);
            // No element lies inside its own subtree.
            EXPECT_FALSE(e->child && PavQdrIssPrtChd(e, l));
        }
        EXPECT_EQ(seen.size(), count);
        EXPECT_EQ(PavQdrCnt(toc->tree, 1), count);
    }
    Toc *inbox_ = nullptr;
};

}  // namespace

TEST(MessageIdPicker, TokensOfReferences)
{
    const struct {
        const char *text;
        const char *token;
    } cases[] = {
        {"<abc@de>", "<abc@de>"},
        {"  <<abc@de>>", "<abc@de>"},
        {"<ab@cd> <xyz@example.com>", "<xyz@example.com>"},
        {"<abc@d>", nullptr},
        {"no brackets abc@de", nullptr},
        {"<abc@de", nullptr},
        {"<a\xE9"
         "bc@de>",
         nullptr},
        {"<abc d@ef>", nullptr},
    };
    for (const auto &c : cases) {
        SInt32 n = -1;
        const char *t = MidPic(c.text, SInt32(std::strlen(c.text)), &n);
        if (!c.token) {
            EXPECT_EQ(t, nullptr) << c.text;
            EXPECT_EQ(n, 0);
        } else {
            ASSERT_NE(t, nullptr) << c.text;
            EXPECT_EQ(std::string(t, size_t(n)), c.token);
        }
    }
}

TEST_F(ThreadTest, ParentFromTheLastReferenceOnly)
{
    TocSmr *a = Message(inbox_, "a001@x.org");
    TocSmr *b = Message(inbox_, "b001@x.org");
    TocSmr *c = Message(inbox_, "c001@x.org", "", "<b001@x.org> <a001@x.org>");
    EXPECT_EQ(c->part_smr_id, a->smr_id);
    // The last one unknown: no parent, even though an earlier one is known.
    TocSmr *d = Message(inbox_, "d001@x.org", "<a001@x.org> <zzz9@x.org>");
    EXPECT_EQ(d->part_smr_id, 0u);
    EXPECT_FALSE(FleTocSmrRel(d, "<zzz9@x.org>"));
    // A Message-ID too long for the look-up names no parent.
    const std::string longId = std::string(300, 'l') + "@x.org";
    TocSmr *e = Message(inbox_, longId);
    TocSmr *f = Message(inbox_, "f001@x.org", "<" + longId + ">");
    EXPECT_EQ(f->part_smr_id, 0u);
    (void)b;
    (void)e;
}

TEST_F(ThreadTest, ChainInEveryMode)
{
    TocSmr *a = Message(inbox_, "aaa@x.org");
    TocSmr *b = Message(inbox_, "bbb@x.org", "<aaa@x.org>");
    TocSmr *c = Message(inbox_, "ccc@x.org", "<bbb@x.org>");
    EXPECT_EQ(b->part_smr_id, a->smr_id);
    EXPECT_EQ(c->part_smr_id, b->smr_id);

    FleTocHerAdj(inbox_, 2);
    EXPECT_EQ(TreeShape(inbox_->tree), "aaa@x.org(bbb@x.org(ccc@x.org))");
    PavQdrEmt *ea = inbox_->tree->head;
    EXPECT_EQ(ea->child->expanded, 0);               // a root without 0x100
    EXPECT_EQ(ea->child->head->child->expanded, 1);  // below a root: expanded
    EXPECT_EQ(inbox_->hsh_changed, 0);
    ExpectWhole(inbox_, 3);

    FleTocHerAdj(inbox_, 1);
    EXPECT_EQ(TreeShape(inbox_->tree), "aaa@x.org(bbb@x.org ccc@x.org)");
    ExpectWhole(inbox_, 3);

    a->flags |= kSmrExpanded;
    FleTocHerAdj(inbox_, 5);  // any other value: under the parent
    EXPECT_EQ(TreeShape(inbox_->tree), "aaa@x.org(bbb@x.org(ccc@x.org))");
    EXPECT_EQ(inbox_->tree->head->child->expanded, 1);

    for (SInt8 flat : {SInt8(0), SInt8(-1)}) {
        FleTocHerAdj(inbox_, flat);
        EXPECT_EQ(TreeShape(inbox_->tree), "aaa@x.org bbb@x.org ccc@x.org");
        ExpectWhole(inbox_, 3);
    }
    // Mailboxes without threads are never nested.
    Toc *draft = Table(kMbxIdnDraft);
    TocSmr *d1 = Linked(draft, "D1@x.org");
    TocSmr *d2 = Linked(draft, "D2@x.org");
    d2->part_smr_id = d1->smr_id;
    FleTocHerAdj(draft, 2);
    EXPECT_EQ(TreeShape(draft->tree), "D1@x.org D2@x.org");
}

TEST_F(ThreadTest, ParentInAnotherMailboxOrGoneEverywhere)
{
    Toc *lists = Table(7, "Lists");
    TocSmr *p = Message(lists, "ppp@x.org");
    TocSmr *r = Message(inbox_, "rrr@x.org", "<ppp@x.org>");
    EXPECT_EQ(r->part_smr_id, p->smr_id);
    FleTocHerAdj(inbox_, 2);
    EXPECT_EQ(TreeShape(inbox_->tree), "rrr@x.org");
    EXPECT_EQ(r->part_smr_id, p->smr_id);  // the parent is still in Entire
    FleTocSmrDelAll(p);
    FleTocHerAdj(inbox_, 2);
    EXPECT_EQ(r->part_smr_id, 0u);
}

// A mailbox of messages with In-Reply-To and References, among them a message
// that names itself and two that name each other: nothing lost, no loop.
TEST_F(ThreadTest, SelfAndMutualReferencesNestWithoutLossOrLoop)
{
    TocSmr *root = Message(inbox_, "root@x.org");
    Message(inbox_, "rr1@x.org", "<root@x.org>");
    Message(inbox_, "rr2@x.org", "", "<root@x.org> <rr1@x.org>");
    TocSmr *self = Message(inbox_, "self@x.org", "<self@x.org>");
    EXPECT_EQ(self->part_smr_id, 0u);                          // refused: it would be its own parent
    TocSmr *m1 = Message(inbox_, "mm1@x.org", "<mm2@x.org>");  // m2 not there yet
    TocSmr *m2 = Message(inbox_, "mm2@x.org", "<mm1@x.org>");
    EXPECT_EQ(m2->part_smr_id, m1->smr_id);
    EXPECT_FALSE(FleTocSmrRel(m1, "<mm2@x.org>"));  // would close the ring
    EXPECT_EQ(m1->part_smr_id, 0u);
    for (SInt8 mode : {SInt8(1), SInt8(2), SInt8(0)}) {
        FleTocHerAdj(inbox_, mode);
        ExpectWhole(inbox_, 6);
    }
    FleTocHerAdj(inbox_, 2);
    EXPECT_EQ(TreeShape(inbox_->tree), "root@x.org(rr1@x.org(rr2@x.org)) self@x.org mm1@x.org(mm2@x.org)");

    // Ids stored by an older program may still form rings: itself, a pair,
    // and a ring of three with a reply hanging off it.
    self->part_smr_id = self->smr_id;
    m1->part_smr_id = m2->smr_id;
    TocSmr *t1 = Linked(inbox_, "t1@x.org");
    TocSmr *t2 = Linked(inbox_, "t2@x.org");
    TocSmr *t3 = Linked(inbox_, "t3@x.org");
    TocSmr *t4 = Linked(inbox_, "t4@x.org");
    t1->part_smr_id = t3->smr_id;
    t2->part_smr_id = t1->smr_id;
    t3->part_smr_id = t2->smr_id;
    t4->part_smr_id = t2->smr_id;
    for (int round = 0; round < 2; round++) {
        for (SInt8 mode : {SInt8(1), SInt8(2), SInt8(-1), SInt8(2), SInt8(1)}) {
            FleTocHerAdj(inbox_, mode);
            ExpectWhole(inbox_, 10);
        }
    }
    (void)root;
}

TEST_F(ThreadTest, RandomParentIdsNeverLoopOrLose)
{
    std::mt19937 rng(14);
    std::vector<TocSmr *> all;
    for (int i = 0; i < 300; i++) {
        char id[32];
        std::snprintf(id, sizeof id, "n%03d@x.org", i);
        all.push_back(Linked(inbox_, id));
    }
    for (int round = 0; round < 5; round++) {
        for (TocSmr *s : all) {
            const unsigned pick = rng() % 4;
            s->part_smr_id = pick == 0 ? 0 : pick == 1 ? s->smr_id : all[rng() % all.size()]->smr_id;
        }
        for (SInt8 mode : {SInt8(1), SInt8(2), SInt8(0), SInt8(2)}) {
            FleTocHerAdj(inbox_, mode);
            ExpectWhole(inbox_, all.size());
        }
    }
}

TEST_F(ThreadTest, PendingReplyAndForwardMarksEnd)
{
    TocSmr *s = Linked(inbox_, "s@x.org", kSmrRplPnd | kSmrFwdPnd | 0x30000000 | kSmrUnread | 0x00800000);
    inbox_->dirty = 0;
    FleTocSmrRfm(s->smr_id, 0x1, 1);
    EXPECT_EQ(s->flags, (0x30000000u | kSmrUnread | kSmrFwdPnd | kSmrReplied));
    EXPECT_EQ(inbox_->dirty, 1);
    FleTocSmrRfm(s->smr_id, 0x2, 0);
    EXPECT_EQ(s->flags, (0x30000000u | kSmrUnread | kSmrReplied));
    // No pending mark: nothing changes.
    inbox_->dirty = 0;
    FleTocSmrRfm(s->smr_id, 0x1, 1);
    EXPECT_EQ(s->flags, (0x30000000u | kSmrUnread | kSmrReplied));
    EXPECT_EQ(inbox_->dirty, 0);
    FleTocSmrRfm(999999, 0x1, 1);
}
