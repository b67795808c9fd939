// Tables of contents: the id hash and the Message-ID hash, the linking of
// summaries into Entire, JustRcvd and Unread, freeing without a pointer left
// behind, node rows, counts, look-ups and labels.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/general_state.h"
#include "store/mailboxes.h"
#include "store/summary_hashes.h"
#include "store/tables_of_contents.h"
#include "store/toc_lookups.h"
#include "store_fixture.h"

namespace {

char *Dup(const char *s) { return s ? strdup(s) : nullptr; }

class TocTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        ASSERT_EQ(FleMbxSysNew(), 0);
        ASSERT_EQ(FleTocFioIntJst(), 0);
        ASSERT_EQ(FleTocFioIntUnr(), 0);
        ASSERT_EQ(FleTocFioIntEntPre(), 0);
        inbox_ = Table(kMbxIdnInbox);
        draft_ = Table(kMbxIdnDraft);
    }
    // The table of a mailbox, made and listed like the table reader does.
    Toc *Table(UInt16 id)
    {
        Mbx *mbx = FleMbxFndBid(id, nullptr, nullptr);
        if (!mbx) {
            mbx = FleMbxNew(id);
            EXPECT_EQ(PavQdrCat(global_mbx->perm, mbx, 0), 0);
        }
        Toc *toc = FleTocNew(kTocBktMbx);
        toc->mbx = mbx;
        mbx->smr_loaded = 1;
        EXPECT_EQ(PavLstCat(global_toc->list, toc, 0), 0);
        return toc;
    }
    TocSmr *Summary(const char *msgId, UInt32 flags = 0, UInt32 id = 0)
    {
        TocSmr *smr = FleTocSmrNew(id == 0);
        if (id)
            smr->smr_id = id;
        smr->msg_id = Dup(msgId);
        smr->subj = Dup("subject");
        smr->flags = flags;
        return smr;
    }
    Toc *inbox_ = nullptr;
    Toc *draft_ = nullptr;
};

// Whether a table's tree holds an element pointing at the summary.
bool Holds(const Toc *toc, const TocSmr *smr)
{
    PavQdr *l = toc->tree;
    for (PavQdrEmt *e = l->head; e; PavQdrGetNxtEmt(&l, &e, 1))
        if (e->data == smr)
            return true;
    return false;
}

}  // namespace

TEST(MessageIdHash, KnownValues)
{
    EXPECT_EQ(FleTocSmrHshVal("abc", 3), 0x55555F9Bu);
    EXPECT_EQ(FleTocSmrHshVal("abc", 3) % kSmrHshMidBkt, 4528u);
    EXPECT_EQ(FleTocSmrHshVal("", 0), 0x55555555u);
    // A byte above 0x7F counts as negative: 0xE9 is -23, times k = 1, shifted by 1.
    EXPECT_EQ(FleTocSmrHshVal("\xE9", 1), 0x55555555u ^ UInt32(-46));
    // Only the first 32767 bytes count.
    std::string longer(40000, 'x');
    EXPECT_EQ(FleTocSmrHshVal(longer.c_str(), 40000), FleTocSmrHshVal(longer.c_str(), 32767));
}

TEST_F(TocTest, NewRecords)
{
    Toc *toc = FleTocNew(7);
    ASSERT_NE(toc, nullptr);
    EXPECT_EQ(toc->buckets, 7u);
    EXPECT_EQ(toc->tree->filter, 1);
    FleTocSmrFreAll(toc, 1);
    Toc *none = FleTocNew(0);
    EXPECT_EQ(none->hash, nullptr);
    FleTocSmrFreAll(none, 1);

    global_fle_gen.next_smr_id = 0;
    global_mbx->dirty = 0;
    TocSmr *a = FleTocSmrNew(1);
    TocSmr *b = FleTocSmrNew(1);
    EXPECT_EQ(a->smr_id, 1u);
    EXPECT_EQ(b->smr_id, 2u);
    EXPECT_TRUE(global_mbx->dirty);
    TocSmr *d = FleTocSmrNewWeg(draft_);
    EXPECT_EQ(d->smr_id, 0u);
    EXPECT_EQ(d->flags, kSmrDraft);
    EXPECT_EQ(d->owner, draft_);
    EXPECT_GT(d->secs, 3000000000u);  // after 1999 in seconds since 1904
    Mbx *mbx = FleMbxFndBid(kMbxIdnTrash, nullptr, nullptr);
    TocSmr *row = FleTocSmrNewMbx(mbx);
    EXPECT_EQ(row->flags, kSmrNode);
    EXPECT_EQ(row->addr, mbx);
    EXPECT_TRUE(FleTocSmrIssNod(row));
    for (TocSmr *s : {a, b, d, row})
        FleTocSmrFre(s);
}

TEST_F(TocTest, IdHashChainOfThree)
{
    // Ids 5, 1028 and 2051 share bucket 5 of 1023.
    TocSmr *s[3];
    const UInt32 ids[3] = {5, 5 + 1023, 5 + 2 * 1023};
    for (int i = 0; i < 3; i++) {
        s[i] = Summary(nullptr, 0, ids[i]);
        ASSERT_EQ(FleTocSmrLnk(inbox_, s[i], 1), 0);
    }
    EXPECT_EQ(inbox_->hash[5]->element->data, s[2]);  // the newest is the head
    for (int i = 0; i < 3; i++) {
        TocHsh *node = FleTocEmtHshFndBid(inbox_, ids[i]);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->element->data, s[i]);
        EXPECT_EQ(node->level, inbox_->tree);
        EXPECT_EQ(FleTocEmtHshFnd(inbox_, s[i]), node);
    }
    inbox_->hsh_changed = 0;
    FleTocEmtHshDel(inbox_, s[2]);  // the head
    EXPECT_TRUE(inbox_->hsh_changed);
    EXPECT_EQ(FleTocEmtHshFndBid(inbox_, ids[2]), nullptr);
    EXPECT_NE(FleTocEmtHshFndBid(inbox_, ids[0]), nullptr);
    EXPECT_NE(FleTocEmtHshFndBid(inbox_, ids[1]), nullptr);
    FleTocEmtHshDel(inbox_, s[0]);  // the tail
    EXPECT_NE(FleTocEmtHshFndBid(inbox_, ids[1]), nullptr);
    // Entering an element again replaces the node's position only.
    PavQdrEmt *other = inbox_->tree->head;
    FleTocEmtHshCat(inbox_, inbox_->tree, inbox_->tree->head->next);
    FleTocEmtHshCat(inbox_, inbox_->tree, other);
    EXPECT_EQ(FleTocEmtHshFnd(inbox_, s[0])->element, other);
}

TEST_F(TocTest, IdZeroIsNeverFound)
{
    TocSmr *draft = FleTocSmrNewWeg(draft_);
    ASSERT_EQ(FleTocSmrLnk(draft_, draft, 1), 0);
    EXPECT_EQ(FleTocEmtHshFndBid(draft_, 0), nullptr);
    ASSERT_NE(FleTocEmtHshFnd(draft_, draft), nullptr);  // found by summary
    EXPECT_EQ(FleTocEmtHshFnd(nullptr, draft), nullptr);
    EXPECT_EQ(FleTocEmtHshFnd(draft_, nullptr), nullptr);
}

TEST_F(TocTest, MessageIdEntryRules)
{
    TocSmr *mine = Summary("id@x", kSmrFromMe);
    TocSmr *received = Summary("id@x");
    FleTocSmrHshCat(received);
    FleTocSmrHshCat(mine);  // from me: the received copy stays
    EXPECT_EQ(FleTocSmrHshFndMid("id@x"), received);
    TocSmr *again = Summary("id@x");
    FleTocSmrHshCat(again);  // a later received copy takes the entry
    EXPECT_EQ(FleTocSmrHshFndMid("id@x"), again);
    EXPECT_EQ(FleTocSmrHshFndMid("ID@x"), nullptr);  // case matters
    EXPECT_EQ(FleTocSmrHshFndMid(""), nullptr);
    EXPECT_EQ(FleTocSmrHshFndMid(nullptr), nullptr);
    // Freeing a copy the entry does not answer for keeps the entry; freeing
    // the one it answers for removes it.
    FleTocSmrFre(mine);
    EXPECT_EQ(FleTocSmrHshFndMid("id@x"), again);
    FleTocSmrFre(received);
    EXPECT_EQ(FleTocSmrHshFndMid("id@x"), again);
    FleTocSmrFre(again);
    EXPECT_EQ(FleTocSmrHshFndMid("id@x"), nullptr);
    // Summaries without a Message-ID stay out.
    TocSmr *none = Summary(nullptr);
    TocSmr *empty = Summary("");
    FleTocSmrHshCat(none);
    FleTocSmrHshCat(empty);
    for (SmrHshMid *head : SmrHshMidTbl)
        EXPECT_EQ(head, nullptr);
    FleTocSmrFre(none);
    FleTocSmrFre(empty);
}

// Entering many summaries through the pipeline, a few behind, leaves the hash
// as entering them one by one does: the same chains in the same order, the
// same copy answering for a Message-ID, through a growth of the buckets.
TEST_F(TocTest, ThePipelineEntersSummariesAsOneByOneDoes)
{
    std::vector<TocSmr *> all;
    for (int i = 0; i < 15000; i++) {
        // Every hundredth repeats the one before it, sent by the user; every
        // thousandth has no Message-ID; every 37th repeats one 20 back, received.
        const bool mine = i % 100 == 1, none = i % 1000 == 7, again = i % 37 == 0 && i >= 20;
        const std::string id = "feed" + std::to_string(mine ? i - 1 : again ? i - 20 : i) + "@x";
        all.push_back(Summary(none ? nullptr : id.c_str(), mine ? UInt32(kSmrFromMe) : 0u));
    }
    std::unordered_map<const TocSmr *, size_t> place;
    for (size_t i = 0; i < all.size(); i++)
        place[all[i]] = i;
    const auto chains = [&] {
        std::vector<std::vector<size_t>> out;
        for (SmrHshMid *head : SmrHshMidTbl) {
            out.emplace_back();
            for (SmrHshMid *e = head; e; e = e->next)
                out.back().push_back(place.at(e->smr));
        }
        return out;
    };
    for (TocSmr *smr : all)
        FleTocSmrHshCat(smr);
    const std::vector<std::vector<size_t>> oneByOne = chains();
    ASSERT_GT(SmrHshMidTbl.buckets, kSmrHshMidBkt);  // the buckets grew on the way
    FleTocSmrHshClrAll();
    SmrHshMidPip pipeline;
    for (TocSmr *smr : all)
        pipeline.add(smr);
    EXPECT_EQ(FleTocSmrHshFndMid("feed14999@x"), nullptr);  // still on its way
    pipeline.finish();
    EXPECT_EQ(chains(), oneByOne);
    EXPECT_EQ(FleTocSmrHshFndMid("feed0@x"), all[0]);  // not the user's copy
    EXPECT_EQ(FleTocSmrHshFndMid("feed17@x"), all[37]);  // the later received copy
    EXPECT_EQ(FleTocSmrHshFndMid("feed14999@x"), all[14999]);
    for (TocSmr *smr : all)
        FleTocSmrFre(smr);
    EXPECT_EQ(SmrHshMidTbl.entries, 0u);
}

TEST_F(TocTest, MessageIdChainOfThree)
{
    // Three Message-IDs of one bucket.
    std::vector<std::string> ids;
    const UInt32 bucket = FleTocSmrHshKey("m0") % kSmrHshMidBkt;
    ids.push_back("m0");
    for (int i = 1; ids.size() < 3; i++) {
        std::string s = "m" + std::to_string(i);
        if (FleTocSmrHshKey(s.c_str()) % kSmrHshMidBkt == bucket)
            ids.push_back(s);
    }
    TocSmr *s[3];
    for (int i = 0; i < 3; i++) {
        s[i] = Summary(ids[i].c_str());
        FleTocSmrHshCat(s[i]);
    }
    FleTocSmrFre(s[2]);  // the chain's head
    EXPECT_EQ(FleTocSmrHshFndMid(ids[0].c_str()), s[0]);
    EXPECT_EQ(FleTocSmrHshFndMid(ids[1].c_str()), s[1]);
    FleTocSmrFre(s[1]);  // in the middle
    EXPECT_EQ(FleTocSmrHshFndMid(ids[0].c_str()), s[0]);
    FleTocSmrFre(s[0]);
    EXPECT_EQ(SmrHshMidTbl[bucket], nullptr);
}

TEST_F(TocTest, WhereSummariesAreLinked)
{
    Toc *user = Table(1);
    Toc *trash = Table(kMbxIdnTrash);
    struct Case {
        Toc *owner;
        bool incoming, entire;
    } const cases[] = {
        {inbox_, true, true}, {inbox_, false, true}, {user, false, true}, {trash, false, true}, {draft_, false, false},
    };
    for (const auto &c : cases) {
        TocSmr *smr = Summary(("x" + std::to_string(c.owner->mbx->id) + (c.incoming ? "i" : "")).c_str(), kSmrUnread);
        ASSERT_EQ(FleTocSmrLnkAll(c.owner, smr, c.incoming), 0);
        EXPECT_EQ(smr->owner, c.owner);
        EXPECT_TRUE(Holds(c.owner, smr));
        EXPECT_EQ(Holds(global_toc->entire, smr), c.entire) << c.owner->mbx->id;
        EXPECT_EQ(Holds(global_toc->jst, smr), c.incoming);
        EXPECT_EQ(Holds(global_toc->unr, smr), c.incoming);
        for (Toc *t : {c.owner, global_toc->entire, global_toc->jst, global_toc->unr}) {
            if (Holds(t, smr)) {
                EXPECT_NE(FleTocEmtHshFndBid(t, smr->smr_id), nullptr);
            }
        }
        EXPECT_EQ(FleTocSmrHshFndMid(smr->msg_id), smr);
    }
    EXPECT_EQ(inbox_->count, 2u);
    EXPECT_EQ(inbox_->unread, 2u);
    EXPECT_EQ(global_toc->entire->count, 4u);
    EXPECT_EQ(global_toc->jst->count, 1u);
    EXPECT_EQ(global_toc->unr->unread, 1u);
    EXPECT_TRUE(inbox_->dirty);
    // Summaries of the virtual tables' own mailbox ids never reach Entire.
    TocSmr *odd = Summary("odd");
    ASSERT_EQ(FleTocSmrLnkAll(global_toc->unr, odd, 0), 0);
    EXPECT_FALSE(Holds(global_toc->entire, odd));
    FleTocSmrDelAll(odd);
}

TEST_F(TocTest, DeletingASummaryLeavesNoPointerBehind)
{
    // A received message with a reply threaded below it in every table.
    TocSmr *root = Summary("root@x", kSmrUnread);
    TocSmr *reply = Summary("reply@x", kSmrUnread);
    ASSERT_EQ(FleTocSmrLnkAll(inbox_, root, 1), 0);
    ASSERT_EQ(FleTocSmrLnkAll(inbox_, reply, 1), 0);
    for (Toc *t : {inbox_, global_toc->entire, global_toc->jst, global_toc->unr}) {
        PavQdrEmt *replyEmt = t->tree->tail;
        PavQdrDel(t->tree, replyEmt, nullptr);
        replyEmt->prev = replyEmt->next = nullptr;
        PavQdrInsChd(t->tree, t->tree->head, replyEmt);
        FleTocEmtHshCat(t, t->tree->head->child, replyEmt);
        t->tree->head->flags |= kTocEmtSelected;
        t->selected = 1;
    }
    const UInt32 rootId = root->smr_id;
    FleTocSmrDelAll(root);  // freed: any later touch of it is a sanitizer error
    for (Toc *t : {inbox_, global_toc->entire, global_toc->jst, global_toc->unr}) {
        EXPECT_EQ(FleTocEmtHshFndBid(t, rootId), nullptr);
        ASSERT_NE(t->tree->head, nullptr);
        EXPECT_EQ(t->tree->head->data, reply);  // the reply moved up
        EXPECT_EQ(t->tree->head->next, nullptr);
        TocHsh *node = FleTocEmtHshFndBid(t, reply->smr_id);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->level, t->tree);
        EXPECT_EQ(node->element, t->tree->head);
        EXPECT_EQ(t->count, 1u);
        EXPECT_EQ(t->selected, 0u);
    }
    EXPECT_EQ(inbox_->unread, 1u);
    EXPECT_EQ(FleTocSmrHshFndMid("root@x"), nullptr);
    EXPECT_EQ(FleTocSmrHshFndMid("reply@x"), reply);
    FleTocSmrDelAll(reply);
    for (Toc *t : {inbox_, global_toc->entire, global_toc->jst, global_toc->unr}) {
        EXPECT_EQ(t->tree->head, nullptr);
        EXPECT_EQ(t->count, 0u);
        EXPECT_EQ(t->unread, 0u);
        for (UInt32 b = 0; b < t->buckets; b++)
            EXPECT_EQ(t->hash[b], nullptr);
    }
    for (SmrHshMid *head : SmrHshMidTbl)
        EXPECT_EQ(head, nullptr);
}

TEST_F(TocTest, FreeingAllElementsClearsTheIdHash)
{
    for (int i = 0; i < 50; i++)
        ASSERT_EQ(FleTocSmrLnkAll(inbox_, Summary(nullptr, kSmrUnread), 1), 0);
    const UInt32 someId = static_cast<TocSmr *>(inbox_->tree->head->data)->smr_id;
    Toc *jst = global_toc->jst;
    FleTocSmrFreAll(jst, 0);
    EXPECT_EQ(jst->count, 0u);
    EXPECT_EQ(jst->unread, 0u);
    EXPECT_EQ(jst->tree->head, nullptr);
    // The hash's nodes went with the elements: a search finds nothing rather
    // than a freed element (which the sanitizer would report).
    EXPECT_EQ(FleTocEmtHshFndBid(jst, someId), nullptr);
    for (UInt32 b = 0; b < jst->buckets; b++)
        EXPECT_EQ(jst->hash[b], nullptr);
    // The summaries themselves stay with their owner.
    EXPECT_NE(FleTocEmtHshFndBid(inbox_, someId), nullptr);
    EXPECT_EQ(inbox_->count, 50u);
    // JustRcvd can be filled again.
    TocSmr *smr = static_cast<TocSmr *>(inbox_->tree->head->data);
    ASSERT_EQ(FleTocSmrLnk(jst, smr, 1), 0);
    EXPECT_NE(FleTocEmtHshFndBid(jst, smr->smr_id), nullptr);
}

TEST_F(TocTest, CatAddsWithoutHashNode)
{
    TocSmr *d = FleTocSmrNewWeg(draft_);
    draft_->dirty = 0;
    ASSERT_EQ(FleTocCat(draft_, d, kTocEmtSelected), 0);
    EXPECT_EQ(draft_->count, 1u);
    EXPECT_EQ(draft_->selected, 1u);
    EXPECT_TRUE(draft_->dirty);
    EXPECT_EQ(FleTocEmtHshFnd(draft_, d), nullptr);
    EXPECT_EQ(FleTocSmrFndDrfBsc(d), draft_->tree->head);
    TocSmr other = *d;
    other.dSecs++;
    EXPECT_EQ(FleTocSmrFndDrfBsc(&other), nullptr);
    FleTocSmrDelAll(d);  // found by walking the tree
    EXPECT_EQ(draft_->tree->head, nullptr);
}

TEST_F(TocTest, NodeRowsForSubMailboxes)
{
    Toc *parent = Table(1);
    PavQdr *lp;
    PavQdrEmt *ep;
    FleMbxFndBid(1, &lp, &ep);
    for (UInt16 id : {2, 3}) {
        Mbx *child = FleMbxNew(id);
        PavQdrInsChd(lp, ep, PavQdrEmtNew(child, 0));
    }
    ASSERT_EQ(FleTocSmrLnkAll(parent, Summary("p@x"), 0), 0);
    ASSERT_EQ(FleTocHreInt(), 0);
    EXPECT_EQ(parent->count, 3u);
    EXPECT_EQ(FleTocSmrCnt(parent, 1), 3u);
    EXPECT_EQ(FleTocSmrCnt(parent, 0), 1u);
    PavQdr *level;
    PavQdrEmt *element;
    Mbx *two = FleMbxFndBid(2, nullptr, nullptr);
    FleTocSmrFndMbx(&level, &element, parent, two);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(static_cast<TocSmr *>(element->data)->addr, two);
    EXPECT_TRUE(two->node_inserted);
    // Done once: a second pass adds nothing.
    ASSERT_EQ(FleTocHreInt(), 0);
    EXPECT_EQ(parent->count, 3u);
    FleTocSmrFndMbx(&level, &element, parent, FleMbxFndBid(kMbxIdnTrash, nullptr, nullptr));
    EXPECT_EQ(element, nullptr);
}

TEST_F(TocTest, FindByOffsetAndOwner)
{
    Toc *user = Table(1);
    const UInt32 inboxOffs[] = {300, 0, 100};
    for (UInt32 off : inboxOffs) {
        TocSmr *s = Summary(nullptr);
        s->off = off;
        ASSERT_EQ(FleTocSmrLnkAll(inbox_, s, 0), 0);
    }
    TocSmr *u = Summary(nullptr);
    u->off = 100;
    ASSERT_EQ(FleTocSmrLnkAll(user, u, 0), 0);

    PavQdr *level;
    PavQdrEmt *element;
    FleTocSmrFndBof(&level, &element, global_toc->entire, user, u);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->data, u);
    FleTocSmrFndBof(&level, &element, global_toc->entire, inbox_, u);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(static_cast<TocSmr *>(element->data)->owner, inbox_);

    auto next = [&](UInt32 offset, UInt16 id) {
        TocSmr *s = FleTocSmrFndBofLmt(global_toc->entire->tree, offset, id);
        return s ? long(s->off) : -1L;
    };
    EXPECT_EQ(next(0, kMbxIdnInbox), 100);
    EXPECT_EQ(next(100, kMbxIdnInbox), 300);
    EXPECT_EQ(next(300, kMbxIdnInbox), -1);
    EXPECT_EQ(next(500, 0), -1);
    EXPECT_EQ(next(0, 1), 100);
    EXPECT_EQ(next(100, 1), -1);
    EXPECT_EQ(next(0xFFFFFFFFu, 0), 0);  // -1 as signed: offset 0 follows it
}

TEST_F(TocTest, LookUpByMailbox)
{
    Toc *user = Table(1);
    Mbx *mbx = FleMbxFndBid(1, nullptr, nullptr);
    EXPECT_EQ(FleTocFndBid(mbx), user);
    EXPECT_EQ(FleTocFndBid(FleMbxFndBid(kMbxIdnEntire, nullptr, nullptr)), global_toc->entire);
    EXPECT_EQ(FleTocFndBid(FleMbxFndBid(kMbxIdnJustRcvd, nullptr, nullptr)), global_toc->jst);
    EXPECT_EQ(FleTocFndBid(FleMbxFndBid(kMbxIdnUnread, nullptr, nullptr)), global_toc->unr);
    EXPECT_EQ(FleTocFndBid(FleMbxFndBid(kMbxIdnFound, nullptr, nullptr)), nullptr);
    EXPECT_EQ(FleTocFndBid(nullptr), nullptr);
    EXPECT_EQ(FleTocFndLstEmtBid(FleMbxFndBid(kMbxIdnEntire, nullptr, nullptr)), nullptr);
    ASSERT_NE(FleTocFndLstEmtBid(mbx), nullptr);
    EXPECT_EQ(FleTocFndLstEmtBid(mbx)->data, user);
    EXPECT_EQ(FleTocFndBid(FleMbxFndBid(kMbxIdnTrash, nullptr, nullptr)), nullptr);  // not read yet
}

TEST_F(TocTest, EntireCountAndLoadedSummariesById)
{
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(FleTocSmrLnkAll(inbox_, Summary(nullptr), 0), 0);
    global_toc->entire->count = 0;
    FleTocFioIntEntPst();
    EXPECT_EQ(global_toc->entire->count, 3u);
    TocSmr *first = static_cast<TocSmr *>(inbox_->tree->head->data);
    EXPECT_EQ(FleTocEmtHshFndBidAll(first->smr_id, 0), first);

    // An id not in memory: with the load flag the loader runs, then Entire is
    // searched again.
    static Toc *later;
    static TocSmr *loaded;
    later = inbox_;
    loaded = Summary(nullptr);
    const UInt32 wanted = loaded->smr_id;
    FleTocMemLodPrc = [](Mbx *mbx, Boolean force) -> SInt16 {
        EXPECT_EQ(mbx, nullptr);
        EXPECT_TRUE(force);
        return FleTocSmrLnkAll(later, loaded, 0);
    };
    EXPECT_EQ(FleTocEmtHshFndBidAll(wanted, 0), nullptr);
    EXPECT_EQ(FleTocEmtHshFndBidAll(wanted, 1), loaded);
    EXPECT_EQ(FleTocEmtHshFndBidAll(0, 1), nullptr);
}

TEST_F(TocTest, DeadByteCounts)
{
    EXPECT_EQ(FleTocGetGarCnt(0), -1);
    Toc *user = Table(1);
    user->mbx->dead = 1;
    EXPECT_EQ(FleTocGetGarCnt(0), 0);
    for (int i = 0; i < 2; i++)
        ASSERT_EQ(FleTocSmrLnkAll(user, Summary(nullptr), 0), 0);
    inbox_->mbx->dead = 1;
    ASSERT_EQ(FleTocSmrLnkAll(inbox_, Summary(nullptr), 0), 0);
    EXPECT_EQ(FleTocGetGarCnt(0), 3);
}

TEST(TocStates, SendAndEditPredicates)
{
    struct Case {
        UInt32 flags;
        bool ebl, sbl, inn;
    } const cases[] = {
        {0, true, true, false},
        {kSmrSndWait, false, true, true},
        {kSmrSndNow, false, true, true},
        {kSmrSent, false, false, false},
        {kSmrQueued | kSmrUnread, true, true, false},
    };
    for (const auto &c : cases) {
        TocSmr s{};
        s.flags = c.flags;
        EXPECT_EQ(FleTocSmrIssEbl(&s), c.ebl) << c.flags;
        EXPECT_EQ(FleTocSmrIssSbl(&s), c.sbl) << c.flags;
        EXPECT_EQ(FleTocSmrPgsInnSnd(&s), c.inn) << c.flags;
    }
    EXPECT_FALSE(FleTocSmrIssEbl(nullptr));
    EXPECT_FALSE(FleTocSmrIssSbl(nullptr));
    EXPECT_FALSE(FleTocSmrPgsInnSnd(nullptr));
}

TEST(TocLabels, CommandsAndMenuItems)
{
    struct Case {
        UInt32 command, current, result;
    } const cases[] = {
        {kCmdLblBase, 5, 0},
        {kCmdLblBase + 1, 0, 0x70000000},
        {kCmdLblBase + 3, 6, 0x50000000},
        {kCmdLblBase + 7, 0, 0x10000000},
        {kCmdLblBase + 8, 0, 0x70000000},
        {kCmdLblBase + 8, 3, 0x20000000},
        {kCmdLblBase + 8, 1, 0},
        {kCmdLblBase + 9, 3, 0},
        {FOUR_CHAR_CODE("quit"), 3, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FleTocSmrLblGetNum(c.command, c.current), c.result) << c.command - kCmdLblBase;
    // Stepping down the menu from no label: 7, 6, ... 1, none.
    UInt32 label = 0;
    std::string seen;
    for (int i = 0; i < 8; i++) {
        label = FleTocSmrLblGetNum(kCmdLblBase + 8, label) >> 28;
        seen += char('0' + label);
    }
    EXPECT_EQ(seen, "76543210");

    EXPECT_EQ(FleTocSmrLblGetMnuMnu(7), 3);
    EXPECT_EQ(FleTocSmrLblGetMnuMnu(1), 9);
    EXPECT_EQ(FleTocSmrLblGetMnuMnu(0), 1);
    EXPECT_EQ(FleTocSmrLblGetMnuMnu(9), 1);
    TocSmr s{};
    s.flags = 0x40000000 | kSmrUnread;
    Mbx m{};
    m.set.label = 0x20000000;
    EXPECT_EQ(FleTocSmrLblGetCur(&s, &m), 4u);
    EXPECT_EQ(FleTocSmrLblGetCur(nullptr, &m), 2u);
    EXPECT_EQ(FleTocSmrLblGetCur(nullptr, nullptr), 0u);
    EXPECT_EQ(FleTocSmrLblGetMnu(&s, &m), 6);
}

// The ids of a bucket's chain, head first.
std::vector<UInt32> Chain(const Toc *toc, UInt32 bucket)
{
    std::vector<UInt32> ids;
    for (const TocHsh *node = toc->hash[bucket]; node; node = node->next)
        ids.push_back(static_cast<const TocSmr *>(node->element->data)->smr_id);
    return ids;
}

TEST_F(TocTest, RehashingKeepsEachChainInOrder)
{
    Toc *toc = FleTocNew(4);
    ASSERT_NE(toc, nullptr);
    std::vector<TocSmr *> made;
    const auto add = [&](std::initializer_list<UInt32> ids) {
        for (UInt32 id : ids) {
            made.push_back(Summary(nullptr, 0, id));
            ASSERT_EQ(FleTocSmrLnk(toc, made.back(), 0), 0);
        }
    };
    add({1, 9, 17, 2});
    EXPECT_EQ(toc->buckets, 4u);  // four nodes in four buckets: no growth yet
    EXPECT_EQ(Chain(toc, 1), (std::vector<UInt32>{17, 9, 1}));
    add({3});
    EXPECT_EQ(toc->buckets, 8u);
    EXPECT_EQ(Chain(toc, 1), (std::vector<UInt32>{17, 9, 1}));
    add({4, 5, 6, 7});
    EXPECT_EQ(toc->buckets, 16u);
    EXPECT_EQ(Chain(toc, 1), (std::vector<UInt32>{17, 1}));
    EXPECT_EQ(Chain(toc, 9), (std::vector<UInt32>{9}));
    EXPECT_EQ(toc->nodes, 9u);
    FleTocSmrFreAll(toc, 1);
    for (TocSmr *smr : made)
        FleTocSmrFre(smr);
}

// Buckets given at once for the nodes to come are those that doubling step
// by step reaches, and every chain holds the same nodes in the same order.
TEST_F(TocTest, ReservedBucketsMatchGrowingStepByStep)
{
    struct Case {
        UInt32 first;    // buckets when made
        UInt32 already;  // nodes linked before the reservation
        UInt32 more;     // nodes reserved for, then linked
    };
    const Case cases[] = {{4, 0, 0}, {4, 0, 4}, {4, 0, 5}, {4, 3, 60}, {7, 10, 1000}, {1023, 0, 3000}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.already) + " " + std::to_string(c.more));
        Toc *stepped = FleTocNew(c.first);
        Toc *reserved = FleTocNew(c.first);
        ASSERT_NE(stepped, nullptr);
        ASSERT_NE(reserved, nullptr);
        std::vector<TocSmr *> made;
        const auto link = [&](Toc *toc, UInt32 from, UInt32 to) {
            for (UInt32 i = from; i < to; i++) {
                made.push_back(Summary(nullptr, 0, 1 + i * 3));  // every third id: chains of several
                ASSERT_EQ(FleTocSmrLnk(toc, made.back(), 0), 0);
            }
        };
        link(stepped, 0, c.already + c.more);
        link(reserved, 0, c.already);
        FleTocEmtHshRsv(reserved, c.more);
        const UInt32 reservedBuckets = reserved->buckets;
        link(reserved, c.already, c.already + c.more);
        EXPECT_EQ(reserved->buckets, reservedBuckets);  // no growth after the reservation
        ASSERT_EQ(reserved->buckets, stepped->buckets);
        for (UInt32 b = 0; b < stepped->buckets; b++)
            ASSERT_EQ(Chain(reserved, b), Chain(stepped, b)) << b;
        FleTocSmrFreAll(stepped, 1);
        FleTocSmrFreAll(reserved, 1);
        for (TocSmr *smr : made)
            FleTocSmrFre(smr);
    }
}

TEST_F(TocTest, MessageIdHashReservesItsBuckets)
{
    FleTocSmrHshRsv(kSmrHshMidBkt);  // as many as the first buckets: no growth
    EXPECT_EQ(SmrHshMidTbl.buckets, kSmrHshMidBkt);
    TocSmr *kept = Summary("kept@x");
    ASSERT_EQ(FleTocSmrLnkAll(inbox_, kept, 0), 0);
    FleTocSmrHshRsv(kSmrHshMidBkt);  // one more than the first buckets hold
    EXPECT_EQ(SmrHshMidTbl.buckets, 2 * kSmrHshMidBkt);
    FleTocSmrHshRsv(5 * kSmrHshMidBkt);
    EXPECT_EQ(SmrHshMidTbl.buckets, 8 * kSmrHshMidBkt);
    EXPECT_EQ(FleTocSmrHshFndMid("kept@x"), kept);
    FleTocGblFre();
    EXPECT_EQ(SmrHshMidTbl.buckets, kSmrHshMidBkt);
}

TEST_F(TocTest, HashesGrowWithTheirTables)
{
    constexpr int kMany = 20000;
    std::vector<TocSmr *> all;
    for (int i = 0; i < kMany; i++) {
        TocSmr *smr = Summary(("many" + std::to_string(i) + "@x").c_str(), 0, UInt32(100000 + i));
        ASSERT_EQ(FleTocSmrLnkAll(inbox_, smr, 0), 0);
        all.push_back(smr);
    }
    const auto longest = [](auto *const *heads, UInt32 buckets) {
        size_t worst = 0;
        for (UInt32 b = 0; b < buckets; b++) {
            size_t n = 0;
            for (auto *e = heads[b]; e; e = e->next)
                n++;
            worst = std::max(worst, n);
        }
        return worst;
    };
    for (Toc *t : {inbox_, global_toc->entire}) {
        EXPECT_EQ(t->nodes, UInt32(kMany));
        EXPECT_GE(t->buckets, t->nodes);  // load factor at most one
        EXPECT_GT(t->buckets, kTocBktEntire);
        EXPECT_LE(longest(t->hash, t->buckets), 1u);  // the ids run in sequence
    }
    EXPECT_EQ(SmrHshMidTbl.entries, UInt32(kMany));
    EXPECT_GE(SmrHshMidTbl.buckets, SmrHshMidTbl.entries);
    EXPECT_GT(SmrHshMidTbl.buckets, kSmrHshMidBkt);
    // Message-IDs are placed by a key that spreads them (their hash value
    // alone would leave chains of dozens).
    EXPECT_LE(longest(SmrHshMidTbl.heads, SmrHshMidTbl.buckets), 12u);
    // Removing half leaves the other half findable, and only it.
    for (int i = 0; i < kMany; i += 2)
        FleTocSmrDelAll(all[size_t(i)]);
    for (int i = 0; i < kMany; i++) {
        const std::string mid = "many" + std::to_string(i) + "@x";
        const bool kept = i % 2 == 1;
        ASSERT_EQ(FleTocSmrHshFndMid(mid.c_str()), kept ? all[size_t(i)] : nullptr) << i;
        for (Toc *t : {inbox_, global_toc->entire}) {
            TocHsh *node = FleTocEmtHshFndBid(t, UInt32(100000 + i));
            ASSERT_EQ(node != nullptr, kept) << i;
            if (kept) {
                ASSERT_EQ(node->element->data, all[size_t(i)]) << i;
            }
        }
    }
    EXPECT_EQ(inbox_->nodes, UInt32(kMany / 2));
    EXPECT_EQ(SmrHshMidTbl.entries, UInt32(kMany / 2));
    // The end of the store gives the Message-ID hash its first buckets back.
    FleTocGblFre();
    EXPECT_EQ(SmrHshMidTbl.buckets, kSmrHshMidBkt);
    EXPECT_EQ(SmrHshMidTbl.entries, 0u);
}
