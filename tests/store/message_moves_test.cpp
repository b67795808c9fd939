// Moving messages between mailboxes: bytes copied to the end of the
// destination file, the summary to the head of the destination table, its
// thread children kept in the source; a failed move leaves everything as it
// was.
#include "store/message_moves.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "foundation/error_codes.h"
#include "mail_store_fixture.h"
#include "platform/memory/memory.h"
#include "store/mailboxes.h"
#include "store/message_files.h"
#include "store/summary_hashes.h"
#include "store/thread_links.h"

namespace {

// Tests moving stored messages between two mailboxes, Inbox and Lists, each a table of summaries
// with a message file behind it. Stored fills a mailbox, Transfer builds the request that
// FleTocTra carries out, and Body reads a message back through its summary. One request can serve
// several moves, keeping its streams open between them, so FleTocTraCls must end it before the
// files are compared. The tests check trees, counts and file bytes together, after moves that
// succeed and moves that fail.
class MoveTest : public MailStoreTest {
protected:
    void SetUp() override
    {
        // Overriding SetUp replaces the base one, so it is called by hand, before any table is
        // made.
        MailStoreTest::SetUp();
        inbox_ = Table(kMbxIdnInbox);
        lists_ = Table(9, "Lists");
    }
    // Links the summary first, then appends its bytes, which gives it the off, head and bd that
    // the tests calculate with. The parent id goes to FleTocSmrRel alone and is not written into
    // the header; the tree nests only once a test calls FleTocHerAdj.
    TocSmr *Stored(Toc *toc, const char *id, const std::string &body, const char *inReplyTo = nullptr)
    {
        TocSmr *smr = Linked(toc, id, kSmrUnread);
        const std::string header = std::string("Message-ID: <") + id + ">\r";
        EXPECT_EQ(FleMsgCat(toc, smr, header.data(), UInt32(header.size()), body.data(), UInt32(body.size())), 0);
        if (inReplyTo)
            FleTocSmrRel(smr, inReplyTo);
        return smr;
    }
    std::string Body(const TocSmr *smr)
    {
        Handle body = nullptr;
        EXPECT_EQ(FleMsgGetMsg(nullptr, &body, smr), 0);
        // The length comes from bd, not from a terminating NUL; a failed read gives an empty
        // string.
        std::string out = body ? std::string(*body, smr->bd) : "";
        if (body)
            DisposeHandle(body);
        return out;
    }
    // Takes the source from the summary's owner at the time of the call, so a request for a moved
    // message must be built after that move. The zeroed record starts without streams; FleTocTra
    // opens them.
    LstTraTrf Transfer(TocSmr *smr, Toc *des)
    {
        LstTraTrf t{};
        t.win = smr->owner;
        t.src = smr->owner;
        t.des = des;
        t.smr = smr;
        return t;
    }
    Toc *inbox_ = nullptr;
    Toc *lists_ = nullptr;
};

}  // namespace

TEST_F(MoveTest, MessageMovesAndItsRepliesStayBehind)
{
    Stored(inbox_, "first@x.org", "first body\r");
    TocSmr *root = Stored(inbox_, "root@x.org", "root body\r");
    Stored(inbox_, "rep1@x.org", "one\r", "<root@x.org>");
    Stored(inbox_, "rep2@x.org", "two\r", "<root@x.org>");
    Stored(inbox_, "last@x.org", "last body\r");
    FleTocHerAdj(inbox_, 2);
    ASSERT_EQ(TreeShape(inbox_->tree), "first@x.org root@x.org(rep1@x.org rep2@x.org) last@x.org");
    TocSmr *old = Stored(lists_, "old@x.org", "old body\r");
    // The end of Lists and root's bytes are noted now, because the move overwrites root->off.
    const UInt32 listsEnd = old->off + old->head + old->bd;
    const std::string rootBytes = MessageFile("_Inbox").substr(root->off, root->head + root->bd);

    LstTraTrf t = Transfer(root, lists_);
    t.sel_dec = 1;
    ASSERT_EQ(FleTocTra(&t), 0);
    // The replies took the moved message's place, in reverse order.
    EXPECT_EQ(TreeShape(inbox_->tree), "first@x.org rep2@x.org rep1@x.org last@x.org");
    // The newcomer heads the table although its bytes come last in the file.
    EXPECT_EQ(TreeShape(lists_->tree), "root@x.org old@x.org");
    EXPECT_EQ(root->owner, lists_);
    // With a 38-byte separator line, old takes 38 + 24 + 1 header bytes and 9 of body, so root
    // lands at 72; its own 64 + 10 bytes put des_end at 146.
    EXPECT_EQ(root->off, listsEnd);
    EXPECT_EQ(t.des_end, listsEnd + root->head + root->bd);
    EXPECT_EQ(inbox_->count, 4u);
    EXPECT_EQ(lists_->count, 2u);
    EXPECT_EQ(inbox_->unread, 4u);
    EXPECT_EQ(lists_->unread, 2u);
    EXPECT_EQ(inbox_->mbx->dead, 1);
    EXPECT_TRUE(inbox_->hsh_changed && lists_->hsh_changed && inbox_->dirty && lists_->dirty);
    EXPECT_EQ(FleTocEmtHshFnd(inbox_, root), nullptr);
    ASSERT_NE(FleTocEmtHshFnd(lists_, root), nullptr);
    EXPECT_EQ(FleTocEmtHshFnd(lists_, root)->level, lists_->tree);
    // Every node of the replies points at the level that holds them.
    for (PavQdrEmt *e = inbox_->tree->head; e; e = e->next)
        EXPECT_EQ(FleTocEmtHshFnd(inbox_, static_cast<TocSmr *>(e->data))->level, inbox_->tree);
    // The bytes were copied whole; the source keeps its copy.
    FleTocTraCls(&t);
    // Taking everything from root->off onwards also proves that nothing follows the copy.
    EXPECT_EQ(MessageFile("Lists").substr(root->off), rootBytes);
    EXPECT_EQ(MessageFile("Lists").size(), t.des_end);
    EXPECT_EQ(Body(root), "root body\r");
    EXPECT_NE(MessageFile("_Inbox").find(rootBytes), std::string::npos);
    // Entire keeps its element, which now shows the new owner.
    EXPECT_EQ(FleTocEmtHshFnd(global_toc->entire, root)->element->data, root);
}

TEST_F(MoveTest, SeveralMessagesThroughTheSameStreams)
{
    TocSmr *a = Stored(inbox_, "aaa@x.org", "aaa\r");
    TocSmr *b = Stored(inbox_, "bbb@x.org", "bbb\r");
    LstTraTrf t = Transfer(a, lists_);
    ASSERT_EQ(FleTocTra(&t), 0);
    PavFio *src = t.src_fio;
    PavFio *des = t.des_fio;
    t.smr = b;
    ASSERT_EQ(FleTocTra(&t), 0);
    // The second move must go on with the same streams, not open new ones.
    EXPECT_EQ(t.src_fio, src);
    EXPECT_EQ(t.des_fio, des);
    FleTocTraCls(&t);
    EXPECT_EQ(t.src_fio, nullptr);
    EXPECT_EQ(Body(a), "aaa\r");
    EXPECT_EQ(Body(b), "bbb\r");
    // Lists began empty, so a fills bytes 0 to 66 (63 + 4) and b starts at 67.
    EXPECT_EQ(b->off, a->off + a->head + a->bd);
    // And back again: the read stream on Lists is closed before Lists is
    // opened for writing.
    LstTraTrf back = Transfer(a, inbox_);
    ASSERT_EQ(FleTocTra(&back), 0);
    back.src = lists_;
    back.smr = b;
    ASSERT_EQ(FleTocTra(&back), 0);
    FleTocTraCls(&back);
    EXPECT_EQ(Body(a), "aaa\r");
    EXPECT_EQ(Body(b), "bbb\r");
    // Each move inserts at the head, so b, moved last, comes first.
    EXPECT_EQ(TreeShape(inbox_->tree), "bbb@x.org aaa@x.org");
}

TEST_F(MoveTest, SummaryWithoutNodeMovesNothing)
{
    TocSmr *a = Stored(inbox_, "aaa@x.org", "aaa\r");
    LstTraTrf t = Transfer(a, lists_);
    t.src = lists_;  // not a summary of that table
    // A summary the source table does not hold counts as success, and the destination is not even
    // opened.
    EXPECT_EQ(FleTocTra(&t), 0);
    EXPECT_EQ(a->owner, inbox_);
    EXPECT_EQ(t.des_fio, nullptr);
    EXPECT_EQ(lists_->count, 0u);
}

TEST_F(MoveTest, FailedCopyPutsTheSummaryBack)
{
    Stored(inbox_, "first@x.org", "first\r");
    TocSmr *root = Stored(inbox_, "root@x.org", std::string(300000, 'r'));
    Stored(inbox_, "reply@x.org", "reply\r", "<root@x.org>");
    FleTocHerAdj(inbox_, 2);
    const std::string shape = TreeShape(inbox_->tree);
    TocSmr *old = Stored(lists_, "old@x.org", "old\r");
    const std::string listsBefore = MessageFile("Lists");
    const UInt32 off = root->off;
    // Cleared so that the check below can tell whether a failed move leaves the source marked as
    // changed.
    inbox_->dirty = 0;
    LstTraTrf t = Transfer(root, lists_);
    {
        // Above the 67 bytes already in Lists but below the 300000-byte body, so the copy breaks
        // off partway and has to be cut back.
        FileSizeLimit limit(200000);
        EXPECT_EQ(FleTocTra(&t), kErrWrite);
    }
    FleTocTraCls(&t);
    EXPECT_EQ(TreeShape(inbox_->tree), shape);
    EXPECT_EQ(root->owner, inbox_);
    EXPECT_EQ(root->off, off);
    EXPECT_EQ(inbox_->count, 3u);
    EXPECT_EQ(inbox_->unread, 3u);
    EXPECT_EQ(inbox_->dirty, 0);
    EXPECT_EQ(lists_->count, 1u);
    EXPECT_EQ(FleTocEmtHshFnd(inbox_, root)->element->data, root);
    EXPECT_EQ(MessageFile("Lists"), listsBefore);
    (void)old;

    // A source file that cannot be opened: 5, and nothing moved either.
    ASSERT_EQ(std::remove((SpoolPath() + "/Mailbox/_Inbox").c_str()), 0);
    // A folder in the file's place makes the open itself fail, before any byte is copied.
    ASSERT_EQ(mkdir((SpoolPath() + "/Mailbox/_Inbox").c_str(), 0700), 0);
    LstTraTrf u = Transfer(root, lists_);
    EXPECT_EQ(FleTocTra(&u), kErrOpenRead);
    FleTocTraCls(&u);
    EXPECT_EQ(TreeShape(inbox_->tree), shape);
    EXPECT_EQ(MessageFile("Lists"), listsBefore);
}
