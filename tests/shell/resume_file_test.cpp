// The resume file: which windows were open at quit, front to back, read back
// by a python3 reader of the resource-fork layout, and opened again at the
// next start in the same order.
#include "folder_windows/folder_windows.h"
#include "shell/resume_file.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/error_codes.h"
#include "foundation/resource_utils.h"
#include "platform/menus/menus.h"
#include "platform/system/script.h"
#include "shell/information_dialogs.h"
#include "shell/tool_window_hooks.h"
#include "shell/window_stand_ins.h"
#include "store/mailboxes.h"
#include "store/spool_folder.h"
#include "store/window_state_resources.h"
#include "tests/common/run_tool.h"
#include "tests/shell/window_loop.h"

namespace wl = window_loop;

namespace {

// What the python3 reader prints for "Wnd": "id kind mailbox" per record.
std::vector<std::string> ReadByPython()
{
    FSSpec spec;
    EXPECT_TRUE(WinRsmSpc(&spec));
    char path[1024];
    EXPECT_EQ(FSSpecToPath(&spec, path, sizeof path), noErr);
    std::string text;
    std::vector<std::string> lines;
    if (!test_common::RunPython({std::string(TOVANO_SOURCE_DIR) + "/tests/program/opwr_records.py", path}, "", &text))
        return lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The kinds (and folder windows' mailboxes) of the open windows, front to back.
std::vector<std::string> OpenWindows()
{
    std::vector<std::string> out;
    for (WindowRef w = FrontWindow(); w; w = GetNextWindow(w)) {
        char line[32];
        std::snprintf(line, sizeof line, "%04x %04x", unsigned(UInt16(WinGetKnd(w))), unsigned(WinFolGetMbxIdd(w)));
        out.push_back(line);
    }
    return out;
}

Mbx *System(UInt16 id) { return FleMbxFndBid(id, nullptr, nullptr); }

class ResumeFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        wl::fresh();
        ASSERT_EQ(FleDirInt(), 0);
        ASSERT_EQ(FleTocGblNew(), 0);
        ASSERT_EQ(FleMbxGblNew(), 0);
        ASSERT_EQ(FleMbxSysNew(), 0);
        wl::tables();
        ASSERT_TRUE(WinRsmSpc(&file_));
        (void)FSpDelete(&file_);  // a clean-up: the file may not be there
    }
    void TearDown() override
    {
        wl::clear();
        MenusResetForTesting();  // the popup menus the filter window loaded
        (void)FSpDelete(&file_);  // a clean-up: the file may not be there
        std::error_code ec;
        char path[1024];
        if (FSSpecToPath(&file_, path, sizeof path) == noErr)
            std::filesystem::remove_all(path, ec);
    }
    FSSpec file_{};
};

TEST_F(ResumeFile, RecordsFrontToBackAndReopensInTheSameOrder)
{
    // Inbox and Trash folder windows with the nickname window in front.
    WinFolOpn(System(kMbxIdnTrash), true);
    WinFolOpn(System(kMbxIdnInbox), true);
    WinNicHokOpn();
    const std::vector<std::string> shown = OpenWindows();
    ASSERT_EQ(shown, (std::vector<std::string>{"4118 0000", "4104 fffb", "4104 fffc"}));
    EXPECT_EQ(WinRsmWrt(), 0);
    EXPECT_EQ(ReadByPython(), (std::vector<std::string>{"1 4118 0000", "2 4104 fffb", "3 4104 fffc"}));

    wl::clear();
    EXPECT_EQ(WinRsmRed(), 3);
    EXPECT_EQ(OpenWindows(), shown);
    // Reading leaves the file as it was.
    EXPECT_EQ(ReadByPython(), (std::vector<std::string>{"1 4118 0000", "2 4104 fffb", "3 4104 fffc"}));
}

TEST_F(ResumeFile, OnlyTheSettingsAndMailboxWindowsAreRecorded)
{
    WinStdNew(kWinKndMbx, reinterpret_cast<ConstStr255Param>("\x09Mailboxes"));
    WinStdNew(kWinKndRed, reinterpret_cast<ConstStr255Param>("\x04Read"));
    WinFolOpn(System(kMbxIdnJustRcvd), true);
    WinSigOpn();
    WinStdNew(kWinKndCmp, reinterpret_cast<ConstStr255Param>("\x07"
                                                             "Compose"));
    WinFilOpn();
    WinFndOpn();
    EXPECT_EQ(WinRsmWrt(), 0);
    EXPECT_EQ(ReadByPython(), (std::vector<std::string>{"1 4122 0000", "2 4112 0000", "3 4111 0000", "4 4102 0000"}));
}

TEST_F(ResumeFile, AFolderWindowOfADeletedMailboxIsSkippedSilently)
{
    // Find window in front, then a folder window of a mailbox that is gone,
    // a kind that is never recorded, search results (Found and Related are
    // made again by their searches: nothing to reopen), and the Inbox.
    ASSERT_EQ(PavRscCre(&file_, kRsmOpwCrt, kRsmOpwTyp, smSystemScript), noErr);
    const std::array<std::array<UInt16, 2>, 6> records{{{kWinKndFnd, 0},
                                                        {kWinKndFol, 0x1234},
                                                        {kWinKndRed, 0},
                                                        {kWinKndFol, kMbxIdnFound},
                                                        {kWinKndFol, kMbxIdnRelated},
                                                        {kWinKndFol, kMbxIdnInbox}}};
    SInt16 id = 1;
    for (const auto &[kind, mbx] : records) {
        Handle h = NewHandle(4);
        UInt8 *p = reinterpret_cast<UInt8 *>(*h);
        p[0] = UInt8(kind >> 8);
        p[1] = UInt8(kind);
        p[2] = UInt8(mbx >> 8);
        p[3] = UInt8(mbx);
        ASSERT_EQ(RscRsmSav(&file_, h, kRsmOpwTyp, id++, nullptr), 0);
        DisposeHandle(h);
    }
    const UInt32 reports = DlgInfRptGet()->count;
    EXPECT_EQ(WinRsmRed(), 6);
    EXPECT_EQ(OpenWindows(), (std::vector<std::string>{"4122 0000", "4104 fffb"}));
    EXPECT_EQ(DlgInfRptGet()->count, reports);
}

TEST_F(ResumeFile, WithoutTheFileNothingOpens)
{
    EXPECT_EQ(WinRsmRed(), 0);
    EXPECT_TRUE(OpenWindows().empty());
}

TEST_F(ResumeFile, AFileThatCannotBeMadeIsReportedAndNothingIsWritten)
{
    // A folder in the file's place, with something in it, cannot be deleted
    // or replaced.
    char path[1024];
    ASSERT_EQ(FSSpecToPath(&file_, path, sizeof path), noErr);
    std::filesystem::create_directories(std::string(path) + "/kept");
    WinNicHokOpn();
    const UInt32 reports = DlgInfRptGet()->count;
    EXPECT_EQ(WinRsmWrt(), kErrCreate);
    EXPECT_EQ(DlgInfRptGet()->count, reports + 1);
    EXPECT_EQ(DlgInfRptGet()->kind, kDlgInfKndCau);
    EXPECT_EQ(DlgInfRptGet()->code, kErrCreate);
    EXPECT_TRUE(std::filesystem::is_directory(std::string(path) + "/kept"));
}

}  // namespace
