// Emptying the Trash: its messages go from the Trash and from Entire, Unread
// and JustRcvd, whose counts follow; an emptied Trash has no message file,
// and a message moved in afterwards makes a new one.
#include "transfer/empty_trash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/message_files.h"
#include "store/toc_lookups.h"
#include "tests/store/mail_store_fixture.h"

namespace {

class EmptyTrashTest : public MailStoreTest {
protected:
    // A Trash and an Inbox, each message appended to its file; the Trash's
    // also linked into JustRcvd and Unread as new mail is.
    void Fill(int trash, int inbox)
    {
        trash_ = Table(kMbxIdnTrash);
        inbox_ = Table(kMbxIdnInbox);
        for (int i = 0; i < trash + inbox; i++) {
            Toc *owner = i < trash ? trash_ : inbox_;
            TocSmr *smr = FleTocSmrNew(1);
            smr->flags = kSmrUnread;
            const std::string id = "m" + std::to_string(i) + "@example.org";
            smr->msg_id = strdup(id.c_str());
            const std::string header = "Message-ID: <" + id + ">\r";
            ASSERT_EQ(FleMsgCat(owner, smr, header.c_str(), UInt32(header.size()), "body\r", 5), 0);
            ASSERT_EQ(FleTocSmrLnkAll(owner, smr, 1), 0);
        }
    }
    Toc *trash_ = nullptr;
    Toc *inbox_ = nullptr;
};

TEST_F(EmptyTrashTest, TheTrashAndTheTablesThatShowItsMessagesAreEmptied)
{
    Fill(7, 3);
    ASSERT_EQ(global_toc->entire->count, 10u);
    ASSERT_EQ(global_toc->jst->count, 10u);
    ASSERT_EQ(global_toc->unr->count, 10u);
    ASSERT_TRUE(PathExists(SpoolPath() + "/Mailbox/_Trash") || FleMsgFioLen(trash_) > 0);
    EXPECT_EQ(ThrCmdEmp_delete_all(nullptr), 7u);
    EXPECT_EQ(FleTocSmrCnt(trash_, 0), 0u);
    EXPECT_EQ(global_toc->entire->count, 3u);
    EXPECT_EQ(global_toc->jst->count, 3u);
    EXPECT_EQ(global_toc->unr->count, 3u);
    EXPECT_EQ(FleTocSmrCnt(inbox_, 0), 3u);
    EXPECT_TRUE(trash_->dirty && global_toc->entire->dirty && global_toc->jst->dirty && global_toc->unr->dirty);
    // No message file is left; the next message makes a new one.
    EXPECT_EQ(FleMsgFioLen(trash_), -1);
    TocSmr *smr = FleTocSmrNew(1);
    ASSERT_EQ(FleMsgCat(trash_, smr, "Subject: new\r", 13, "x\r", 2), 0);
    ASSERT_EQ(FleTocSmrLnkAll(trash_, smr, 0), 0);
    EXPECT_EQ(FleMsgFioLen(trash_), long(smr->head + smr->bd));
    // An empty Trash: nothing to do.
    EXPECT_EQ(ThrCmdEmp_delete_all(nullptr), 1u);
    EXPECT_EQ(ThrCmdEmp_delete_all(nullptr), 0u);
}

}  // namespace
