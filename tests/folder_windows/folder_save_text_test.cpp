// Saving the selected messages as one text file: the file equals the stored
// slices in list order (last first when the messages are also deleted) as
// the user's text (LF line ends, no Finder information, so no sidecar), and
// python3's mailbox module counts them; closed threads and sub-mailbox rows;
// Stop after one message; a full disk; the Save As command's cancelled
// dialog.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "folder_windows/folder_commands.h"
#include "folder_windows/folder_save_text.h"
#include "folder_windows/folder_windows.h"
#include "platform/files/files.h"
#include "platform/system/script.h"
#include "shell/information_dialogs.h"
#include "shell/menu_commands.h"
#include "shell/progress_window.h"
#include "store/preferences.h"
#include "store/summary_hashes.h"
#include "store/toc_lookups.h"
#include "tests/folder_windows/moving_fixture.h"
#include "tests/store/store_fixture.h"
#include "tests/common/run_tool.h"

namespace {

namespace fs = std::filesystem;

// Stored text (ASCII here) as the user's text file holds it.
std::string Lf(std::string text)
{
    for (char &c : text)
        if (c == '\r')
            c = '\n';
    return text;
}

class SaveTextTest : public MovingTest {
protected:
    void SetUp() override
    {
        MovingTest::SetUp();
        dir_ = fs::path(MessagePath(inbox_)).parent_path().parent_path() / "SavedText";
        fs::create_directories(dir_);
        ASSERT_EQ(PathToFSSpec((dir_ / "saved.txt").c_str(), &spec_), fnfErr);
        path_ = (dir_ / "saved.txt").string();
    }
    void TearDown() override
    {
        fs::remove_all(dir_);
        MovingTest::TearDown();
    }
    // How many messages python3's mailbox module finds in the file.
    int Python3Count()
    {
        const std::string lf = (dir_ / "lf.mbox").string();
        std::string text = FileBytes(path_);
        for (char &c : text)
            if (c == '\r')
                c = '\n';
        FILE *f = std::fopen(lf.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        std::string out;
        int status = -1;
        int n = -1;
        if (!test_common::RunPython({"-c", "import mailbox,sys; print(len(mailbox.mbox(sys.argv[1])))", lf}, "", &out,
                                    &status) ||
            status != 0 || std::sscanf(out.c_str(), "%d", &n) != 1)
            n = -1;
        return n;
    }

    fs::path dir_;
    FSSpec spec_{};
    std::string path_;
};

TEST_F(SaveTextTest, TheSelectionIsWrittenAsStoredInListOrder)
{
    // Message 3 answers message 2 inside a closed thread; a sub-mailbox row
    // is selected too and is not written.
    PavQdrEmt *root = FleTocEmtHshFnd(inbox_, msgs_[1])->element;
    PavQdrEmt *reply = FleTocEmtHshFnd(inbox_, msgs_[2])->element;
    FleTocEmtHshDel(inbox_, msgs_[2]);
    PavQdrDel(inbox_->tree, reply, nullptr);
    PavQdrInsChd(inbox_->tree, root, reply);
    FleTocEmtHshCat(inbox_, root->child, reply);
    root->child->expanded = 0;
    TocSmr *row = FleTocSmrNewMbx(kept_);
    ASSERT_EQ(FleTocCat(inbox_, row, 0), 0);
    SelectOnly(inbox_, {msgs_[0], msgs_[1], msgs_[2], msgs_[4], row});
    EXPECT_NE(WinFolMnuSelSva(inbox_, &spec_, 0), 0u);
    EXPECT_EQ(WinPgsModGetSys(), UInt32(kPgsModSva));
    ASSERT_TRUE(RunJobs());
    EXPECT_EQ(FileBytes(path_), Lf(slices_[0] + slices_[1] + slices_[2] + slices_[4]));
    EXPECT_EQ(Python3Count(), 4);
    EXPECT_EQ(inbox_->count, 6u);
    EXPECT_EQ(FileBytes(MessagePath(inbox_)), inboxFile_);
    FInfo info;
    ASSERT_EQ(FSpGetFInfo(&spec_, &info), noErr);
    EXPECT_EQ(info.fdType, kUnknownType);
    EXPECT_FALSE(fs::exists(dir_ / "._saved.txt")) << "no sidecar beside the user's file";
}

TEST_F(SaveTextTest, MovingWritesLastFirstAndDeletes)
{
    SelectOnly(inbox_, {msgs_[0], msgs_[2], msgs_[3]});
    const UInt32 entire = global_toc->entire->count;
    EXPECT_NE(WinFolMnuSelSva(inbox_, &spec_, 1), 0u);
    ASSERT_TRUE(RunJobs());
    EXPECT_EQ(FileBytes(path_), Lf(slices_[3] + slices_[2] + slices_[0]));
    EXPECT_EQ(Python3Count(), 3);
    EXPECT_EQ(Subjects(inbox_), (std::vector<std::string>{"Message 2", "Message 5"}));
    EXPECT_EQ(inbox_->selected, 0u);
    EXPECT_EQ(global_toc->entire->count, entire - 3);
    EXPECT_TRUE(inbox_->mbx->dead);
}

TEST_F(SaveTextTest, StopAfterOneKeepsThatMessageAndSays63)
{
    SelectOnly(inbox_, {msgs_[1], msgs_[3]});
    DlgInfRptClr();
    EXPECT_NE(WinFolMnuSelSva(inbox_, &spec_, 0), 0u);
    StopJobs();
    ASSERT_TRUE(RunJobs());
    EXPECT_EQ(FileBytes(path_), Lf(slices_[1]));
    ASSERT_NE(DlgInfRptGet(), nullptr);
    EXPECT_EQ(DlgInfRptGet()->code, 63);
    EXPECT_EQ(inbox_->count, 5u);
}

TEST_F(SaveTextTest, AFullDiskIsReportedAs8AndNothingElseIsLost)
{
    // Moving: only a message whose bytes reached the file leaves its
    // mailbox.  Message 3 fits, message 2 does not.
    SelectOnly(inbox_, {msgs_[0], msgs_[1], msgs_[2]});
    DlgInfRptClr();
    {
        FileSizeLimit limit(long(slices_[0].size()) + 10);
        EXPECT_NE(WinFolMnuSelSva(inbox_, &spec_, 1), 0u);
        ASSERT_TRUE(RunJobs());
    }
    ASSERT_NE(DlgInfRptGet(), nullptr);
    EXPECT_EQ(DlgInfRptGet()->code, 8);
    // The file keeps what reached it: message 3 whole, message 2 cut.
    const std::string written = FileBytes(path_);
    EXPECT_EQ(written.substr(0, slices_[2].size()), slices_[2]);
    EXPECT_LT(written.size(), slices_[2].size() + slices_[1].size());
    EXPECT_EQ(Subjects(inbox_), (std::vector<std::string>{"Message 1", "Message 2", "Message 4", "Message 5"}));
    EXPECT_EQ(FileBytes(MessagePath(inbox_)), inboxFile_);
}

TEST_F(SaveTextTest, AFileThatCannotBeMadeIsReportedAs9)
{
    SelectOnly(inbox_, {msgs_[0]});
    FILE *f = std::fopen(path_.c_str(), "wb");
    std::fputs("already here", f);
    std::fclose(f);
    DlgInfRptClr();
    EXPECT_NE(WinFolMnuSelSva(inbox_, &spec_, 0), 0u);
    ASSERT_TRUE(RunJobs());
    ASSERT_NE(DlgInfRptGet(), nullptr);
    EXPECT_EQ(DlgInfRptGet()->code, 9);
    EXPECT_EQ(FileBytes(path_), "already here");
}

// A line the store keeps a header's original on (a Japanese set-up's
// Shift_JIS lost the Latin-1 words of the line before) is the store's own:
// the saved file holds every other line of the message and not it.
TEST_F(SaveTextTest, TheStoresOwnHeaderLinesStayBehind)
{
    struct Restore {
        UInt16 charset = global_prf->charset;
        ~Restore()
        {
            global_prf->charset = charset;
            ResetSystemLanguageFromLocale();
        }
    } restore;
    SetSystemLanguage(langJapanese);
    global_prf->charset = kPrfChrJpn;
    TocSmr *smr = Incorporate("From: =?iso-8859-1?q?Zo=EB_M=FCller?= <zoe@example.org>\r\nSubject: Plans\r\n"
                              "Message-ID: <plans@example.org>\r\n\r\nSee you there.\r\n");
    ASSERT_NE(smr, nullptr);
    const std::string slice = Lf(Slice(smr));
    ASSERT_NE(slice.find("\nX-Tovano-Original: From: "), std::string::npos) << "the store keeps the original";
    SelectOnly(inbox_, {smr});
    EXPECT_NE(WinFolMnuSelSva(inbox_, &spec_, 0), 0u);
    ASSERT_TRUE(RunJobs());
    const std::string saved = FileBytes(path_);
    EXPECT_EQ(saved.find("X-Tovano"), std::string::npos) << saved;
    // Every other line, the From line's decoded Shift_JIS aside, as stored.
    size_t lines = 0;
    for (size_t at = 0; at < slice.size();) {
        const size_t end = slice.find('\n', at);
        const std::string line = slice.substr(at, end - at + 1);
        at = end + 1;
        if (line.rfind("X-Tovano-Original: ", 0) == 0 || line.rfind("From: ", 0) == 0)
            continue;
        EXPECT_NE(saved.find(line), std::string::npos) << line;
        lines++;
    }
    EXPECT_GE(lines, 5u);
    EXPECT_EQ(Python3Count(), 1);
}

}  // namespace
