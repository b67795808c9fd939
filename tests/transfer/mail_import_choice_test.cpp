// The Import Mail command through its real dialog: "into new mailboxes"
// makes one mailbox per file, named after it and made unique as the mailbox
// window names new ones, its messages filed there unread ("Mbx" and the
// message files read back by python3); a chosen mailbox takes the file's
// messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/run_tool.h"
#include "platform/controls/controls.h"
#include "platform/dialogs/dialogs.h"
#include "platform/host/key_codes.h"
#include "platform/dialogs/navigation.h"
#include "store/mailboxes.h"
#include "store/toc_lookups.h"
#include "tests/transfer/pop3_servers.h"
#include "tests/platform/events/host_script.h"
#include "tests/transfer/send_fixture.h"
#include "transfer/mail_import.h"

namespace hs = host_script;

namespace {

// What the import dialog does once on screen: the first row taken (and the
// second too when `both`), and when `mailbox` is not 0 the one-mailbox
// choice with that item of its popup.
SInt16 g_mailbox = 0;
bool g_both = false;

Point Centre(DialogRef d, DialogItemIndex i)
{
    Rect r = DialogItemRect(d, i);
    Rect w;
    EXPECT_EQ(GetWindowBounds(GetDialogWindow(d), kWindowContentRgn, &w), noErr);
    return Point{SInt16(w.top + (r.top + r.bottom) / 2), SInt16(w.left + (r.left + r.right) / 2)};
}

void Answer(DialogRef d, int)
{
    ASSERT_GE(NavDialogRowCount(d), 1);
    hs::click(NavDialogRowPoint(d, 0));
    if (g_both) {
        ASSERT_GE(NavDialogRowCount(d), 2);
        hs::click(NavDialogRowPoint(d, 1), shiftKey);
    }
    if (g_mailbox) {
        const SInt16 first = SInt16(CountDITL(d) - 3);
        hs::click(Centre(d, SInt16(first + 2)));  // one mailbox
        ControlRef popup = nullptr;
        EXPECT_EQ(GetDialogItemAsControl(d, SInt16(first + 3), &popup), noErr);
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
        g_both = false;
        SendStoreTest::TearDown();
    }
    std::string folder_;
};

// The mailbox records of "Mbx" as python3's reader prints them: name (in the
// store's script) to id.
std::map<std::string, UInt16> MbxNames(const std::string &path)
{
    std::string out;
    EXPECT_EQ(
        TestRun({std::string(test_common::kSystemPython), std::string(TOVANO_SOURCE_DIR) + "/tests/settings_dialogs/mbx_reader.py", path}, &out),
        0)
        << out;
    std::map<std::string, UInt16> names;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string x; std::getline(fields, x, '\t');)
            f.push_back(x);
        if (f.size() < 3 || f[2] == "-")
            continue;
        std::string name;
        for (size_t i = 0; i + 1 < f[2].size(); i += 2)
            name += char(std::stoi(f[2].substr(i, 2), nullptr, 16));
        names[name] = UInt16(std::stoul(f[0]));
    }
    return names;
}

TEST_F(ImportChoice, IntoNewMailboxesMakesOneMailboxPerFileNamedAfterIt)
{
    // A mailbox of the first file's name is there already: the new one is
    // numbered.  The second file's name holds a ':' (a '/' to the store),
    // which no mailbox name may hold.
    ASSERT_NE(UserMailbox("list.mbox"), nullptr);
    std::ofstream(folder_ + "/team:2026", std::ios::binary)
        << "From carol@example.org Tue Dec 15 08:00:00 2026\nFrom: carol@example.org\nSubject: three\n\nThird.\n";
    Toc *inbox = Table(kMbxIdnInbox);
    const UInt32 before = FleTocSmrCnt(inbox, 0);
    g_both = true;
    CmdImpJob(nullptr, nullptr);
    ASSERT_TRUE(RunJobs());
    EXPECT_EQ(Reports(), 0u) << "code " << LastReport();
    EXPECT_EQ(FleTocSmrCnt(inbox, 0), before) << "nothing landed in In";

    // Saved with the tree: "Mbx" names both new mailboxes at the top level.
    const std::map<std::string, UInt16> names = MbxNames(root_ + "/config/TovanoSpool/Mail Spool/Mbx");
    ASSERT_EQ(names.count("list.mbox 1"), 1u);
    ASSERT_EQ(names.count("team2026"), 1u);
    struct Want {
        std::string mailbox;
        std::vector<std::string> subjects;
    } const wants[] = {{"list.mbox 1", {"one", "two"}}, {"team2026", {"three"}}};
    for (const Want &w : wants) {
        SCOPED_TRACE(w.mailbox);
        Mbx *mbx = FleMbxFndBid(names.at(w.mailbox), nullptr, nullptr);
        ASSERT_NE(mbx, nullptr);
        EXPECT_EQ(mbx->parent, kMbxIdnTop);
        std::vector<std::string> subjects;
        for (const StoredMail &m : ReadMailbox(mbx))
            subjects.push_back(m.headers.count("Subject") ? m.headers.at("Subject") : "");
        EXPECT_EQ(subjects, w.subjects) << "its own messages, in file order";
        Toc *toc = FleTocFndBid(mbx);
        ASSERT_NE(toc, nullptr);
        ASSERT_EQ(FleTocSmrCnt(toc, 0), w.subjects.size());
        for (PavQdrEmt *e = toc->tree ? toc->tree->head : nullptr; e; e = e->next)
            EXPECT_TRUE(static_cast<TocSmr *>(e->data)->flags & kSmrUnread) << "filed unread";
    }
    EXPECT_EQ(FleMbxFndBid(names.at("list.mbox"), nullptr, nullptr)->name[0], 9) << "the old mailbox keeps its name";
    EXPECT_EQ(FleTocSmrCnt(FleTocFndBid(FleMbxFndBid(names.at("list.mbox"), nullptr, nullptr)), 0), 0u);
}

TEST_F(ImportChoice, AFileGoneBeforeItIsReadMakesNoMailbox)
{
    const size_t mailboxes = PavQdrCnt(global_mbx->perm, 0);
    CmdImpJob(nullptr, nullptr);
    // Chosen in the dialog, then gone before the job reads it.
    ASSERT_EQ(std::remove((folder_ + "/list.mbox").c_str()), 0);
    ASSERT_TRUE(RunJobs());
    EXPECT_EQ(LastReport(), kErrOpenRead);
    EXPECT_EQ(PavQdrCnt(global_mbx->perm, 0), mailboxes) << "no empty mailbox is left";
}

TEST_F(ImportChoice, IntoAChosenMailbox)
{
    // The file into a chosen mailbox (the popup's first item, In).
    Toc *inbox = Table(kMbxIdnInbox);
    const UInt32 before = FleTocSmrCnt(inbox, 0);
    const size_t mailboxes = PavQdrCnt(global_mbx->perm, 0);
    g_mailbox = 1;
    CmdImpJob(nullptr, nullptr);
    ASSERT_TRUE(RunJobs());
    EXPECT_EQ(Reports(), 0u);
    EXPECT_EQ(FleTocSmrCnt(inbox, 0), before + 2);
    EXPECT_EQ(PavQdrCnt(global_mbx->perm, 0), mailboxes) << "no mailbox made";
}

}  // namespace
