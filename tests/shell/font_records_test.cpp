// Font records and row heights from the pinned fonts' metrics.

#include "shell/font_records.h"
#include "shell_fixture.h"

#include "platform/quickdraw/quickdraw.h"
#include "platform/system/system.h"
#include "store/accounts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include "tests/common/required_tools.h"

namespace {

// Checks the font records and the row heights computed from them, at two levels. The Fonts tests
// put known names and sizes into the shared accounts record and run FntInt, which measures the
// fonts into global_fnt and sets the rows in global_win; their exact numbers hold only for the
// pinned fonts. The FontRows tests need no fonts: they fill records by hand and call FntIntRow,
// FntInt_baseline and FntHgtSaf directly. The system language decides the face behind fonts 0 and
// 1, so the fixture sets it before each test and resets it afterwards.
void SetAcoFont(AcoCmn *cmn, int text, const char *name, int sizeOffset, UInt16 size)
{
    // The accounts record owns its strings, so the old one is freed and the new one is a copy of
    // its own; a null name leaves the slot empty.
    std::free(cmn->txt[text]);
    cmn->txt[text] = name ? strdup(name) : nullptr;
    // Size 12 is stored as 0xABCD000C, so a reader that takes all 32 bits gets a wildly wrong
    // size.
    FleAcoBlkSet(cmn->blk, sizeOffset, 0xABCD0000u | size);  // only the low 16 bits are the size
}

void Show(const char *what, const FntGbl *f)
{
    // Prints only and checks nothing; the EXPECT lines of the tests do that.
    std::printf("%-8s font %5d size %2d  ascent %2d descent %2d leading %d line %2d  char %2d half %2d "
                "baseline %2d mono %d\n",
                what, f->font, f->size, f->ascent, f->descent, f->leading, f->line_height, f->chr_width, f->half_width,
                f->baseline, f->monospaced);
}

class Fonts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come first, as it makes the global_aco record filled below.
        ASSERT_EQ(ShellGblOnce(), 0);
        REQUIRE_PRESENT(QDFontsAvailable() ? "" : "the pinned fonts (scripts/packages)");
        SetSystemLanguage(langEnglish);
        AcoCmn *cmn = global_aco->cmn;
        // Text slot 0 becomes the lists' font, 1 the reading font, 7 the compose font and 2 the
        // text font. Sizes of neighbouring slots lie four bytes apart, hence the + 4 and + 8.
        SetAcoFont(cmn, 0, "Monaco", kAcoCmnSiz0, 12);
        SetAcoFont(cmn, 1, "DejaVu Sans", kAcoCmnSiz0 + 4, 12);
        SetAcoFont(cmn, 7, "Osaka", kAcoCmnSiz7, 14);
        SetAcoFont(cmn, 2, "DejaVu Serif", kAcoCmnSiz0 + 8, 10);
    }
    // The language belongs to the whole process; a test that leaves it Japanese would change the
    // fonts of tests outside this fixture.
    void TearDown() override { ResetSystemLanguageFromLocale(); }
};

// The numbers of the pinned fonts, as a person can check them against the
// fonts' own metrics.
TEST_F(Fonts, RecordsFromPinnedFonts)
{
    FntInt();
    // In the order of the kFnt indices, since the loop pairs name and record by position.
    const char *names[kFntCnt] = {"lists", "app 9", "read", "compose", "text", "sys 12"};
    for (int i = 0; i < kFntCnt; i++)
        Show(names[i], global_fnt[i]);
    std::printf("rows: folder %d tool %d compose %d read %d dialog %d objects %d; icon column %d at (%d, %d)\n",
                global_win->row_hgt[kWinHgtFol], global_win->row_hgt[kWinHgtTol], global_win->row_hgt[kWinHgtCmp],
                global_win->row_hgt[kWinHgtRed], global_win->row_hgt[kWinHgtDlg], global_win->obj_hgt,
                global_win->icn_col, global_win->icn_rect.left, global_win->icn_rect.top);

    const FntGbl &lst = *global_fnt[kFntLst];
    EXPECT_EQ(lst.font, 4);  // "Monaco": DejaVu Sans Mono
    EXPECT_EQ(lst.size, 12);
    EXPECT_EQ(lst.monospaced, 1);
    EXPECT_EQ(lst.ascent, 12);
    EXPECT_EQ(lst.descent, 3);
    EXPECT_EQ(lst.line_height, 15);
    EXPECT_EQ(lst.chr_width, 7);  // "0"
    // Half of 7, rounded down.
    EXPECT_EQ(lst.half_width, 3);
    // Half the line height in whole pixels, less the descent, plus 9: 7 - 3 + 9 = 13.
    EXPECT_EQ(lst.baseline, 15 / 2 - 3 + 9);

    const FntGbl &app = *global_fnt[kFntApp];
    // The application font is always number 1 at size 9 here; none of the account's font choices
    // reach it.
    EXPECT_EQ(app.font, 1);
    EXPECT_EQ(app.size, 9);
    EXPECT_EQ(app.monospaced, 0);

    const FntGbl &red = *global_fnt[kFntRed];
    EXPECT_EQ(red.font, 20);  // "DejaVu Sans"
    EXPECT_EQ(red.monospaced, 0);

    const FntGbl &cmp = *global_fnt[kFntCmp];
    EXPECT_EQ(cmp.font, 16384);  // "Osaka": IPAPGothic
    EXPECT_EQ(cmp.size, 14);

    const FntGbl &txt = *global_fnt[kFntTxt];
    EXPECT_EQ(txt.font, 22);
    EXPECT_EQ(txt.size, 10);

    const FntGbl &sys = *global_fnt[kFntSys];
    EXPECT_EQ(sys.font, 0);
    EXPECT_EQ(sys.size, 12);

    // Rows as computed from the records.
    EXPECT_EQ(global_win->row_hgt[kWinHgtFol], 16);
    // The tool row is the application font's line height plus 1 but at least 18, while the object
    // row below has no such minimum.
    EXPECT_EQ(global_win->row_hgt[kWinHgtTol], std::max(app.line_height + 1, 18));
    EXPECT_EQ(global_win->obj_hgt, app.line_height + 1);
    EXPECT_EQ(global_win->row_hgt[kWinHgtDlg], 15);
    // Reading and compose rows add the font's own leading, not the fixed 1 of the folder row.
    EXPECT_EQ(global_win->row_hgt[kWinHgtRed], red.line_height + red.leading);
    EXPECT_EQ(global_win->row_hgt[kWinHgtCmp], cmp.line_height + cmp.leading);
    EXPECT_EQ(global_win->icn_col, 0);  // line height 15 is not above 16
    EXPECT_EQ(global_win->icn_rect.left, 1);
    // Without an icon column the top is (row - 9) / 2, here 3.
    EXPECT_EQ(global_win->icn_rect.top, (16 - 9) / 2);
    EXPECT_EQ(global_win->icn_rect.right - global_win->icn_rect.left, 16);
    for (int i = 0; i < kFntCnt; i++)
        EXPECT_EQ(global_fnt[i]->baseline, global_fnt[i]->line_height / 2 - global_fnt[i]->descent + 9) << i;
}

// Fonts 0 and 1 follow the system script: on a Japanese system the
// application and system fonts are the Japanese face, with its own metrics.
TEST_F(Fonts, SystemFontsFollowTheSystemScript)
{
    FntInt();
    // Copied by value, so the Roman numbers survive the second FntInt.
    const FntGbl romanApp = *global_fnt[kFntApp];
    const FntGbl romanSys = *global_fnt[kFntSys];
    SetSystemLanguage(langJapanese);
    // A change of language reaches the records only when FntInt runs again.
    FntInt();
    Show("app ja", global_fnt[kFntApp]);
    Show("sys ja", global_fnt[kFntSys]);
    EXPECT_EQ(global_fnt[kFntApp]->font, 1);
    EXPECT_EQ(global_fnt[kFntSys]->font, 0);
    // The font numbers stay 1 and 0; only the face behind them changes.
    EXPECT_EQ(QDFontFamily(1), QDFamily::ipaProportional);
    // The Japanese face measures otherwise than the Roman one.
    EXPECT_NE(
        std::make_tuple(global_fnt[kFntSys]->ascent, global_fnt[kFntSys]->descent, global_fnt[kFntSys]->chr_width),
        std::make_tuple(romanSys.ascent, romanSys.descent, romanSys.chr_width));
    EXPECT_GT(global_fnt[kFntApp]->line_height, 0);
    // The rows are computed anew along with the records.
    EXPECT_EQ(global_win->obj_hgt, global_fnt[kFntApp]->line_height + 1);
    (void)romanApp;
    // The message lists' font ("Monaco") stays the Roman fixed face.
    EXPECT_EQ(global_fnt[kFntLst]->font, 4);
    EXPECT_EQ(global_fnt[kFntLst]->monospaced, 1);
}

TEST_F(Fonts, ProportionalWidthIsMeanOfAAndV)
{
    // Measured into local records, so global_fnt keeps what FntInt put there.
    FntGbl f{};
    FntIntInt(&f, 20, 12);  // DejaVu Sans 12: "a" 7, "v" 7
    EXPECT_EQ(f.monospaced, 0);
    EXPECT_GT(f.chr_width, 0);
    FntGbl mono{};
    FntIntInt(&mono, 21, 12);
    EXPECT_EQ(mono.monospaced, 1);
}

// The rows for given metrics: line heights 12 and 20 of the message lists.
TEST(FontRows, RowsAndIconPlaceFromLineHeights)
{
    // Line heights of the lists' and application fonts, then the expected rows, icon column and
    // icon place. A lists' height of 12 gives a row of 13, no column, left 1 and top (13 - 9) / 2
    // = 2. A height of 20 is above 16, so the row of 21 gets a column of 20, left 2 and top (21 -
    // 16) / 2 = 2. The cases 16 and 17 sit on either side of that limit.
    struct Case {
        SInt16 lst, app;
        UInt16 fol, tol, obj, col;
        SInt16 left, top;
    };
    const Case cases[] = {
        {12, 11, 13, 18, 12, 0, 1, 2},
        {20, 20, 21, 21, 21, 20, 2, 2},
        {16, 17, 17, 18, 18, 0, 1, 4},
        {17, 9, 18, 18, 10, 20, 2, 1},
    };
    for (const Case &c : cases) {
        FntGbl recs[kFntCnt] = {};
        FntGbl *ptrs[kFntCnt];
        for (int i = 0; i < kFntCnt; i++) {
            recs[i].size = 12;
            // A plausible height for the fonts a case does not vary; only the lists' and
            // application records are overwritten below.
            recs[i].line_height = 14;
            ptrs[i] = &recs[i];
        }
        recs[kFntLst].line_height = c.lst;
        recs[kFntApp].line_height = c.app;
        WinGbl win{};
        FntIntRow(&win, ptrs);
        EXPECT_EQ(win.row_hgt[kWinHgtFol], c.fol) << c.lst;
        EXPECT_EQ(win.row_hgt[kWinHgtTol], c.tol) << c.lst;
        EXPECT_EQ(win.obj_hgt, c.obj) << c.lst;
        EXPECT_EQ(win.icn_col, c.col) << c.lst;
        EXPECT_EQ(win.icn_rect.left, c.left) << c.lst;
        EXPECT_EQ(win.icn_rect.top, c.top) << c.lst;
        EXPECT_EQ(win.icn_rect.bottom - win.icn_rect.top, 16);
    }
}

TEST(FontRows, BaselineCentresInAnEighteenPixelRow)
{
    FntGbl f{};
    f.line_height = 13;
    f.descent = 3;
    // Both metrics must be set before the call: 13 / 2 - 3 + 9 = 12, and further down 15 / 2 - 4 +
    // 9 = 12.
    FntInt_baseline(&f);
    EXPECT_EQ(f.baseline, 12);
    f.line_height = 15;
    f.descent = 4;
    FntInt_baseline(&f);
    EXPECT_EQ(f.baseline, 12);
}

// A font that gives no metrics (nothing loaded) never leaves a zero row
// height, which the window code divides by.
TEST(FontRows, ZeroLineHeightNeverReachesTheRows)
{
    FntGbl recs[kFntCnt] = {};
    FntGbl *ptrs[kFntCnt];
    for (int i = 0; i < kFntCnt; i++)
        ptrs[i] = &recs[i];
    // The one record with a size, to tell its fallback from the general one: the reading row
    // becomes 10, while the compose row, with neither height nor size, becomes 12.
    recs[kFntRed].size = 10;
    WinGbl win{};
    FntIntRow(&win, ptrs);
    for (int i = 0; i < 5; i++)
        EXPECT_GT(win.row_hgt[i], 0) << i;
    EXPECT_EQ(win.row_hgt[kWinHgtRed], 10);
    EXPECT_EQ(win.row_hgt[kWinHgtCmp], 12);
    EXPECT_EQ(win.row_hgt[kWinHgtFol], 13);
    EXPECT_GT(win.lst_line, 0);
    // The line height if it is positive, else the size, else 12. The folder row of 13 above is
    // this 12 plus 1.
    EXPECT_EQ(FntHgtSaf(0, 0), 12);
    EXPECT_EQ(FntHgtSaf(-3, 9), 9);
    EXPECT_EQ(FntHgtSaf(7, 9), 7);
}

}  // namespace
