// The Import Mail command through its real dialog: the "into new mailboxes"
// choice, which needs a mailbox made per file, says so and imports nothing;
// a chosen mailbox takes the file's messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/controls/controls.h"
#include "platform/dialogs/dialogs.h"
#include "platform/host/key_codes.h"
#include "platform/dialogs/navigation.h"
#include "store/toc_lookups.h"
#include "tests/platform/events/host_script.h"
#include "tests/transfer/send_fixture.h"
#include "transfer/mail_import.h"

namespace hs = host_script;

namespace {

// What the import dialog does once on screen: the first row taken, and when
// `mailbox` is not 0 the one-mailbox choice with that item of its popup.
SInt16 g_mailbox = 0;

Point Centre(DialogRef d, DialogItemIndex i)
{
    Rect r = DialogItemRect(d, i);
    Rect w;
    GetWindowBounds(GetDialogWindow(d), kWindowContentRgn, &w);
    return Point{SInt16(w.top + (r.top + r.bottom) / 2), SInt16(w.left + (r.left + r.right) / 2)};
}

void Answer(DialogRef d, int)
{
    ASSERT_GE(NavDialogRowCount(d), 1);
    hs::click(NavDialogRowPoint(d, 0));
    if (g_mailbox) {
        const SInt16 first = SInt16(CountDITL(d) - 3);
        hs::click(Centre(d, SInt16(first + 2)));  // one mailbox
        ControlRef popup = nullptr;
        GetDialogItemAsControl(d, SInt16(first + 3), &popup);
        SetControlValue(popup, g_mailbox);
    }
    hs::key(kVK_Return, 0x0D);
}

class ImportChoice : public SendStoreTest {
protected:
    void SetUp() override
    {
        SendStoreTest::SetUp();
        folder_ = root_ + "/to-import";
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ + "/list.mbox", std::ios::binary)
            << "From alice@example.org Mon Dec 14 09:00:00 2026\nFrom: alice@example.org\nSubject: one\n\nFirst.\n\n"
               "From bob@example.org Mon Dec 14 10:00:00 2026\nFrom: bob@example.org\nSubject: two\n\nSecond.\n";
        FSSpec start;
        ASSERT_EQ(PathToFSSpec(folder_.c_str(), &start), noErr);
        NavSetStartFolder(&start);
        NavSetDialogShownProc(Answer);
    }
    void TearDown() override
    {
        NavSetDialogShownProc(nullptr);
        NavSetStartFolder(nullptr);
        g_mailbox = 0;
        SendStoreTest::TearDown();
    }
    std::string folder_;
};

TEST_F(ImportChoice, IntoNewMailboxesSaysSoAndImportsNothing)
{
    Toc *inbox = Table(kMbxIdnInbox);
    const UInt32 before = FleTocSmrCnt(inbox, 0);
    CmdImpJob(nullptr, nullptr);
    ASSERT_TRUE(RunJobs());
    EXPECT_EQ(LastReport(), kErrImportNewMailboxes);
    EXPECT_EQ(FleTocSmrCnt(inbox, 0), before) << "nothing landed in In";

    // The same file into a chosen mailbox (the popup's first item, In).
    g_mailbox = 1;
    const UInt32 reports = Reports();
    CmdImpJob(nullptr, nullptr);
    ASSERT_TRUE(RunJobs());
    EXPECT_EQ(Reports(), reports);
    EXPECT_EQ(FleTocSmrCnt(inbox, 0), before + 2);
}

}  // namespace
