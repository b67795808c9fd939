// Folder window updates: the footer's counts (the Japanese form read back
// by iconv(1)), the windows the update-all entry points reach, and the
// pending marks they set or leave for the idle time.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "folder_windows/folder_records.h"
#include "folder_windows/folder_update.h"
#include "folder_windows/folder_window_events.h"
#include "folder_windows/folder_windows.h"
#include "platform/controls/controls.h"
#include "shell/global_records.h"
#include "store/message_parser.h"
#include "store/tables_of_contents.h"
#include "store/toc_lookups.h"
#include "tests/folder_windows/folder_window_fixture.h"

namespace {

// The Shift_JIS text as iconv(1) reads it, in UTF-8.
std::string FromShiftJis(const std::string &bytes)
{
    // The process id in the name keeps test programs that run at the same time from sharing a
    // file.
    const auto path = std::filesystem::temp_directory_path() / ("tovano-fot-" + std::to_string(getpid()));
    // The unnamed stream is closed at the end of this statement, so the bytes are on disk before
    // iconv opens the file.
    std::ofstream(path, std::ios::binary) << bytes;
    std::string out;
    if (FILE *p = popen(("iconv -f SHIFT_JIS -t UTF-8 '" + path.string() + "'").c_str(), "r")) {
        std::array<char, 256> buf;
        while (size_t n = fread(buf.data(), 1, buf.size(), p))
            out.append(buf.data(), n);
        // A failed conversion replaces any partial output, so the comparison fails with a readable
        // text.
        if (pclose(p) != 0)
            out = "(iconv failed)";
    }
    std::filesystem::remove(path);
    return out;
}

}  // namespace

TEST(FolderFooter, TextsForATableOfCounts)
{
    struct Case {
        UInt32 count, unread, selected;
        bool isVirtual;
        const char *form;  // the unread part as the resources give it
        // -1 leaves this number out; any other value is put before the total, as in 7/120.
        SInt32 shown;
        const char *utf8;
    };
    // The forms are Pascal strings with the length first, in octal: \013 is 11 bytes and \016 is
    // 14, each Shift_JIS byte counted. A total without a shown number is padded to five places,
    // and longer ones widen the text. The unread part is dropped for virtual mailboxes and for 0
    // unread, the selected part for 0 selected. In the last row 4294967295 prints as -1, and as a
    // selected count it shows nothing.
    const Case cases[] = {
        {120, 3, 2, false, "\013(^0 Unread)", -1, "   120  (3 Unread) <2>"},
        {120, 3, 2, false, "\013(^0 Unread)", 7, " 7/120  (3 Unread) <2>"},
        {120, 3, 2, true, "\013(^0 Unread)", -1, "   120  <2>"},
        {0, 0, 0, false, "\013(^0 Unread)", -1, "     0 "},
        {123456, 0, 1, false, "\013(^0 Unread)", -1, " 123456  <1>"},
        {120, 3, 0, false, "\013( \x96\xa2\x93\xc7 ^0 )", -1, "   120  ( \u672a\u8aad 3 )"},
        {308, 308, 0, false, "\016(^0 ungelesen)", -1, "   308  (308 ungelesen)"},
        {9, 9, 9, true, "\013( \x96\xa2\x93\xc7 ^0 )", 4, " 4/9  <9>"},
        {4294967295u, 4294967295u, 4294967295u, false, "\013( \x96\xa2\x93\xc7 ^0 )", 2147483647,
         " 2147483647/-1  ( \u672a\u8aad -1 )"},
    };
    for (const Case &c : cases) {
        char out[64];
        WinFolFotTxt(out, c.count, c.unread, c.selected, c.isVirtual, reinterpret_cast<ConstStr255Param>(c.form),
                     c.shown);
        EXPECT_EQ(FromShiftJis(out), c.utf8) << c.count << " " << c.shown;
    }
}

TEST_F(FolderTest, UpdateShowsTheFooterAndLeavesAUserWindowsRecountToIdle)
{
    Mbx *mbx = AddMailbox("Counted");
    Toc *toc = FleTocFndBid(mbx);
    for (int i = 0; i < 5; i++)
        AddSummary(toc, i < 2);
    // AddSummary sets only the flag of each summary, so the table's unread count is set here to
    // match the first two.
    toc->unread = 2;
    WindowRef w = WinFolOpn(mbx, true);
    ASSERT_NE(w, nullptr);
    // The language base is global, so it is saved and put back. With 1000 the footer takes its
    // Japanese form.
    const UInt16 saved = global_gen->lng_base;
    global_gen->lng_base = 1000;
    WinFolRfc *fol = WinFolGet(w);
    fol->clcPnd = 1;
    WinFolUpd(w);
    EXPECT_EQ(FromShiftJis(FooterText(w)), "     5  ( \u672a\u8aad 2 )");
    EXPECT_EQ(fol->clcPnd, 1) << "a user mailbox's rows wait for the idle time";
    // Put back before Entire's footer is read, as the last check looks for the English word.
    global_gen->lng_base = saved;

    WindowRef entire = WinFolOpn(Box(kMbxIdnEntire), false);
    ASSERT_NE(entire, nullptr);
    WinFolGet(entire)->clcPnd = 1;
    WinFolUpd(entire);
    EXPECT_EQ(WinFolGet(entire)->clcPnd, 0) << "a virtual mailbox's rows are rebuilt inside the section";
    EXPECT_EQ(FooterText(entire).find("Unread"), std::string::npos);
}

TEST_F(FolderTest, UpdateAllAndFindUpdateMarkTheRightWindows)
{
    Mbx *mbx = AddMailbox("Plain");
    WindowRef user = WinFolOpn(mbx, true);
    WindowRef entire = WinFolOpn(Box(kMbxIdnEntire), false);
    ASSERT_NE(user, nullptr);
    ASSERT_NE(entire, nullptr);
    // Both marks are cleared first, so that what is read afterwards comes from WinFolUpdAll alone.
    WinFolGet(user)->srtPnd = 0;
    WinFolGet(entire)->srtPnd = 0;
    // With true as the first argument only the virtual mailbox's window is marked; the later call
    // with false reaches the user's window too.
    WinFolUpdAll(true, true);
    EXPECT_EQ(WinFolGet(user)->srtPnd, 0);
    EXPECT_EQ(WinFolGet(entire)->srtPnd, 1);
    WinFolUpdAll(false, true);
    EXPECT_EQ(WinFolGet(user)->srtPnd, 1);

    // A summary linked by the parser: the window counts it and marks itself.
    Toc *toc = FleTocFndBid(mbx);
    WinFolRfc *fol = WinFolGet(user);
    // Both marks start at 0, so the hook alone can account for them. The summary has to be in the
    // table before the hook is called, because the window's row count of 1 comes from there.
    fol->srtPnd = fol->clcPnd = 0;
    AddSummary(toc, true);
    ASSERT_NE(global_msg_par_hok.summaryLinked, nullptr);
    global_msg_par_hok.summaryLinked(toc);
    EXPECT_EQ(fol->srtPnd, 1);
    EXPECT_EQ(fol->clcPnd, 1);
    EXPECT_EQ(fol->rfc.lst.rowCount, 1);
    // The false clears the sort mark that the hook has just set, while the recount mark stays.
    WinFolFndUpd(mbx, false, true, true);
    EXPECT_EQ(fol->srtPnd, 0) << "the marks are set as given, not added";
    EXPECT_EQ(fol->clcPnd, 1);
}
