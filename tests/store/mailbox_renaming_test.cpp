// Renaming a mailbox with its two files: both move or neither does, no file
// is replaced, and a system mailbox changes only its shown name.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "foundation/error_codes.h"
#include "store/mailbox_renaming.h"
#include "store/message_files.h"
#include "store/toc_files.h"
#include "tests/store/mail_store_fixture.h"

namespace {

class MailboxRenamingTest : public MailStoreTest {
protected:
    // A user mailbox "Lists" with one message and its table written.
    Toc *Filled()
    {
        Toc *toc = Table(5, "Lists");
        TocSmr *a = Linked(toc, "a@x");
        EXPECT_EQ(FleMsgCat(toc, a, "To: a\r", 6, "one\r", 4), 0);
        EXPECT_EQ(FleTocDatCre(toc), 0);
        return toc;
    }
    std::string Box(const std::string &file) const { return SpoolPath() + "/Mailbox/" + file; }
};

TEST_F(MailboxRenamingTest, BothFilesFollowTheName)
{
    Toc *toc = Filled();
    const auto msgs = ReadFileBytes(Box("Lists"));
    const auto table = ReadFileBytes(Box("Lists.toc"));
    global_mbx->dirty = 0;
    ASSERT_EQ(FleMbxRen(toc->mbx, Pstr("Friends").data()), 0);
    EXPECT_EQ(FromPstr(toc->mbx->name), "Friends");
    EXPECT_EQ(global_mbx->dirty, 1);
    EXPECT_FALSE(PathExists(Box("Lists")));
    EXPECT_FALSE(PathExists(Box("Lists.toc")));
    EXPECT_EQ(ReadFileBytes(Box("Friends")), msgs);
    EXPECT_EQ(ReadFileBytes(Box("Friends.toc")), table);
}

// A file already holding the message file's new name makes the second rename
// fail: the table goes back and both old files stay, whole.  A file holding
// the table's new name stops the first.  Neither stray file is touched.
TEST_F(MailboxRenamingTest, ATakenFileNameKeepsTheOldNameAndBothFiles)
{
    Toc *toc = Filled();
    const auto msgs = ReadFileBytes(Box("Lists"));
    const auto table = ReadFileBytes(Box("Lists.toc"));
    const std::vector<unsigned char> stray{'s', 't', 'r', 'a', 'y'};
    for (const char *taken : {"Friends", "Friends.toc"}) {
        SCOPED_TRACE(taken);
        WriteFileBytes(Box(taken), stray);
        global_mbx->dirty = 0;
        EXPECT_EQ(FleMbxRen(toc->mbx, Pstr("Friends").data()), kErrRename);
        EXPECT_EQ(FromPstr(toc->mbx->name), "Lists");
        EXPECT_EQ(global_mbx->dirty, 0);
        EXPECT_EQ(ReadFileBytes(Box("Lists")), msgs);
        EXPECT_EQ(ReadFileBytes(Box("Lists.toc")), table);
        EXPECT_EQ(ReadFileBytes(Box(taken)), stray);
        ASSERT_EQ(unlink(Box(taken).c_str()), 0);
    }
    // The table still reads under the kept name.
    PavFio *fio = FleTocFioOpn(toc, 0);
    EXPECT_NE(fio, nullptr);
    EXPECT_EQ(PavFioCls(fio), noErr);
}

TEST_F(MailboxRenamingTest, ASystemMailboxKeepsItsFiles)
{
    Toc *inbox = Table(kMbxIdnInbox);
    TocSmr *a = Linked(inbox, "a@x");
    ASSERT_EQ(FleMsgCat(inbox, a, "To: a\r", 6, "one\r", 4), 0);
    const auto msgs = ReadFileBytes(Box("_Inbox"));
    ASSERT_EQ(FleMbxRen(inbox->mbx, Pstr("Post").data()), 0);
    EXPECT_EQ(FromPstr(inbox->mbx->name), "Post");
    EXPECT_EQ(ReadFileBytes(Box("_Inbox")), msgs);
    EXPECT_FALSE(PathExists(Box("Post")));
}

TEST_F(MailboxRenamingTest, AMailboxWithoutFilesJustTakesTheName)
{
    Toc *toc = Table(6, "Empty");
    ASSERT_EQ(FleMbxRen(toc->mbx, Pstr("Still empty").data()), 0);
    EXPECT_EQ(FromPstr(toc->mbx->name), "Still empty");
    EXPECT_FALSE(PathExists(Box("Still empty")));
}

}  // namespace
