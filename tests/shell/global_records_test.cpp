// The records made by GblInt: their defaults, the Gestalt flags, the menu
// ranges, the cursors, the colours and the screen rectangle.

#include "shell/colours.h"
#include "shell/gestalt_flags.h"
#include "shell/global_records.h"
#include "shell/information_dialogs.h"
#include "shell/internet_config.h"
#include "store/key_table.h"
#include "shell_fixture.h"
#include "store/preferences.h"

#include "foundation/dates_ids.h"
#include "platform/quickdraw/quickdraw.h"
#include "platform/resources/resources.h"
#include "platform/system/system.h"
#include "store/general_state.h"
#include "store/mailboxes.h"
#include "store/spool_folder.h"
#include "store/tables_of_contents.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// Checks what start-up leaves in the program's shared records: that they exist, which defaults
// they hold and which shell functions the store's hooks lead to. Tests that read these records
// call ShellGblOnce first and stop unless it answers 0. The records are shared by the whole
// process, so a test that alters one puts the old state back before it ends. Where a rule can be
// tried without the shared state, as with the menu ranges, the black test and the colour table
// lookup, it runs on local data.
TEST(GlobalRecords, EveryRecordMadeWithItsShape)
{
    ASSERT_EQ(ShellGblOnce(), 0);
    // ASSERT, because the loop below reads through the pointer.
    ASSERT_NE(global_ena, nullptr);
    for (UInt32 i = 0; i < kEnaGblSiz; i++)
        EXPECT_EQ(global_ena[i], 0);
    ASSERT_NE(global_mbx, nullptr);
    EXPECT_NE(global_mbx->perm, nullptr);
    EXPECT_NE(global_mbx->temp, nullptr);
    ASSERT_NE(global_toc, nullptr);
    EXPECT_NE(global_toc->list, nullptr);
    // The braced list has one deduced type, so these five fields must all stay the same pointer
    // type.
    for (auto *lst : {global_sig->list, global_fil->list, global_sts->list, global_nic->list, global_fnd->list})
        EXPECT_NE(lst, nullptr);
    EXPECT_NE(global_prf, nullptr);
    EXPECT_NE(global_pf2, nullptr);
    ASSERT_NE(global_key, nullptr);
    EXPECT_NE(global_gen->aev_del, nullptr);
    EXPECT_GT(global_tim_cur, 3000000000u);  // taken: after 1999, in seconds since 1904
    ASSERT_NE(global_fle, nullptr);
    ASSERT_NE(global_buf, nullptr);
    ASSERT_NE(global_buf->buf, nullptr);
    global_buf->buf[kGblBufSiz - 1] = 1;  // the whole 65,537 bytes are there
    EXPECT_NE(global_icf, nullptr);
    ASSERT_NE(global_aco, nullptr);
    EXPECT_NE(global_aco->cmn, nullptr);
    EXPECT_NE(global_aco->accounts, nullptr);
    for (int i = 0; i < kFntCnt; i++)
        EXPECT_NE(global_fnt[i], nullptr) << i;
}

// Our system layer answers Gestalt with fixed values (system 10.4.9,
// appearance 1.1.4, drag with images, threads, text services, the Aqua menu
// layout, QuickTime 7): every flag a feature of the program hangs on must
// come out set, the system version as it is.
TEST(GlobalRecords, GestaltFlagsFollowTheSystem)
{
    ASSERT_EQ(ShellGblOnce(), 0);
    const GesGbl &g = *global_ges;
    // The hex digits read as the version: 0x10, 4 and 9 for 10.4.9.
    EXPECT_EQ(g.sys_version, 0x1049u);
    EXPECT_EQ(g.appearance, 1);
    EXPECT_EQ(g.appearance11, 1);
    EXPECT_EQ(g.tsm, 1);
    EXPECT_EQ(g.drag, 1);
    EXPECT_EQ(g.drag_images, 1);
    EXPECT_EQ(g.threads, 1);
    EXPECT_EQ(g.quicktime25, 1);
    EXPECT_EQ(g.aqua, 1);
    EXPECT_EQ(g.sys85_icons, 1);
    EXPECT_EQ(g.sys85_proxies, 1);
    EXPECT_EQ(g.nav, 1);
    // Having text services (tsm above) and using them are separate flags; this one is still clear
    // after start-up.
    EXPECT_EQ(g.tsm_in_use, 0);
}

TEST(GlobalRecords, MenuRangesBySystemVersion)
{
    ASSERT_EQ(ShellGblOnce(), 0);
    EXPECT_EQ(global_mnu->range, 1000);
    EXPECT_EQ(global_mnu->first_mbx, 10000);
    EXPECT_EQ(global_mnu->first_tra, 11000);
    EXPECT_EQ(global_mnu->first_tpl, 12000);

    struct Case {
        // Whether the version is known, the version, then the expected range and three first IDs.
        // The blocks follow each other without a gap: 18 + 75 = 93 and 93 + 75 = 168. The large
        // ranges begin exactly at 0x0860, and an unknown version gets the small ones even if the
        // number beside it is high.
        bool known;
        SInt32 sysv;
        UInt16 range, a, b, c;
    };
    for (const Case &c : {Case{true, 0x0850, 75, 18, 93, 168}, Case{true, 0x085F, 75, 18, 93, 168},
                          Case{true, 0x0860, 1000, 10000, 11000, 12000}, Case{false, 0x1049, 75, 18, 93, 168}}) {
        // A local record, so the menu ranges of the running program stay as they are.
        MnuGbl m{};
        GblInt_mnu_rng(&m, c.known, c.sysv);
        EXPECT_EQ(m.range, c.range) << c.sysv;
        EXPECT_EQ(m.first_mbx, c.a) << c.sysv;
        EXPECT_EQ(m.first_tra, c.b) << c.sysv;
        EXPECT_EQ(m.first_tpl, c.c) << c.sysv;
    }
}

TEST(GlobalRecords, CursorsAndMouseRegion)
{
    ASSERT_EQ(ShellGblOnce(), 0);
    Rect r;
    GetRegionBounds(global_csr->mse_rgn, &r);
    EXPECT_EQ(r.top, -2048);
    EXPECT_EQ(r.left, -2048);
    EXPECT_EQ(r.bottom, 2048);
    EXPECT_EQ(r.right, 2048);
    // Every slot has a cursor; those of the resource file are its 68 bytes.
    static constexpr SInt16 kIds[kCsrCnt] = {132, 1, 2, 3, 4, 128, 129, 130, 131, 134, 135, 136};
    // Slot and resource ID are paired by position in kIds: slot 5 is cursor 128, slot 9 is cursor
    // 134.
    for (int i = 0; i < kCsrCnt; i++) {
        ASSERT_NE(global_csr->csr[i], nullptr) << i;
        CursHandle h = GetCursor(kIds[i]);
        ASSERT_NE(h, nullptr) << kIds[i];
        EXPECT_EQ(std::memcmp(global_csr->csr[i], *h, sizeof(Cursor)), 0) << i;
    }
    // The same cursor as raw resource bytes, to show that the copy was not converted on the way.
    Handle res = GetResource(FOUR_CHAR_CODE("CURS"), 128);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(std::memcmp(global_csr->csr[5], *res, sizeof(Cursor)), 0);
    // The hot spot is kept as four bytes, high byte first: v in bytes 0 and 1, h in bytes 2 and 3.
    // That is why the small values 1 and 6 sit at the odd indices.
    EXPECT_EQ(global_csr->csr[5]->hotSpot[1], 1);  // v = 1
    EXPECT_EQ(global_csr->csr[5]->hotSpot[3], 6);  // h = 6
    EXPECT_EQ(global_csr->dirty, 0);
}

TEST(GlobalRecords, MissingCursorShowsTheArrow)
{
    ASSERT_EQ(ShellGblOnce(), 0);
    Cursor *saved = global_csr->csr[9];
    // Emptied so that the call has to make a new cursor for the slot.
    global_csr->csr[9] = nullptr;
    GblInt_csr_init(9, 31999);
    Cursor arrow;
    GetQDGlobalsArrow(&arrow);
    ASSERT_NE(global_csr->csr[9], nullptr);
    EXPECT_EQ(std::memcmp(global_csr->csr[9], &arrow, sizeof arrow), 0);
    // The slot owns its cursor, so the arrow made here is freed before the saved pointer goes
    // back.
    std::free(global_csr->csr[9]);
    global_csr->csr[9] = saved;
}

TEST(GlobalRecords, WindowRecordDefaults)
{
    ASSERT_EQ(ShellGblOnce(), 0);
    const WinGbl &w = *global_win;
    const UInt16 tbr[4] = {0, 30, 22, 40}, bar[4] = {0, 26, 26, 26}, hdr[4] = {0, 18, 18, 18};
    EXPECT_EQ(std::memcmp(w.tbr_hgt, tbr, sizeof tbr), 0);
    EXPECT_EQ(std::memcmp(w.bar_hgt, bar, sizeof bar), 0);
    EXPECT_EQ(std::memcmp(w.hdr_hgt, hdr, sizeof hdr), 0);
    Rect scr;
    QDScreenBounds(&scr);
    EXPECT_EQ(w.scr_usable.left, 9);
    // The top depends on the machine, namely the menu bar's height plus 27 under Aqua or 23
    // otherwise, so it is computed here and not written as a number. The other insets are fixed: a
    // screen 1024 wide ends at 1015.
    EXPECT_EQ(w.scr_usable.top, GetMBarHeight() + (global_ges->aqua ? 27 : 23));
    EXPECT_EQ(w.scr_usable.right, scr.right - 9);
    EXPECT_EQ(w.scr_usable.bottom, scr.bottom - 34);
    EXPECT_EQ(w.tmr_mbx_ren, 0x7FFFFFFFu);
    EXPECT_EQ(w.tmr_sig_ren, 0x7FFFFFFFu);
}

// The store reaches the shell only through its hook records, which GblInt
// fills: its reports show as the information dialogs, a first run reads
// Internet Config, and the idle check sees the accounts dialog.
TEST(GlobalRecords, TheStoresHooksLeadToTheShell)
{
    ASSERT_EQ(ShellGblOnce(), 0);
    // Compares the function addresses without calling them, so no dialog opens.
    EXPECT_EQ(global_dlg_inf_hok.show, &DlgInfShw);
    EXPECT_EQ(global_aco_int.accounts, &IcfAcoFst);
    EXPECT_EQ(global_aco_int.notice, &IcfNtc);
    ASSERT_NE(global_aco_ivl.dialogOpen, nullptr);
    void *const saved = global_win->dlg_aco;
    global_win->dlg_aco = nullptr;
    EXPECT_FALSE(global_aco_ivl.dialogOpen());
    // The hook only asks whether dlg_aco is null, so the address of any variable serves as an open
    // dialog. The old value must go back, since this address dies with the test.
    int dialog = 0;
    global_win->dlg_aco = &dialog;
    EXPECT_TRUE(global_aco_ivl.dialogOpen());
    global_win->dlg_aco = saved;
}

TEST(Colours, RecordAndAccent)
{
    ASSERT_EQ(ShellGblOnce(), 0);
    struct Case {
        int entry;
        UInt16 r, g, b;
    };
    // Entries 0 to 10 are fixed. Entry 11, the accent, depends on the theme and is checked
    // separately below.
    const Case cases[] = {
        {0, 0, 0, 0},
        {1, 0xFFFF, 0xFFFF, 0xFFFF},
        {2, 0xEE00, 0xEE00, 0xEE00},
        {3, 0xE000, 0xE000, 0xE000},
        {4, 0xCA00, 0xCA00, 0xCA00},
        {5, 0x8000, 0x8000, 0x8000},
        {6, 0xF400, 0xF400, 0xF400},
        {7, 0xEE00, 0xEE00, 0xEE00},
        {8, 0xE400, 0xE400, 0xE400},
        {9, 0xCCCC, 0xCCCC, 0xFFFF},
        {10, 0xC000, 0xC000, 0xF000},
    };
    for (const Case &c : cases) {
        const RGBColor &col = global_col->col[c.entry];
        EXPECT_EQ(col.red, c.r) << c.entry;
        EXPECT_EQ(col.green, c.g) << c.entry;
        EXPECT_EQ(col.blue, c.b) << c.entry;
    }
    RGBColor hil = ColGetHil();
    // Among the entries above, only entry 10 has this blue.
    EXPECT_EQ(hil.blue, 0xF000);

    // With Appearance 1.1 the accent is the theme's colour of value 1.
    CTabHandle accents = nullptr;
    // With the flag clear the accent would be the grey, and the comparison with the theme would
    // mean nothing.
    ASSERT_TRUE(global_ges->appearance11);
    ASSERT_EQ(GetThemeAccentColors(&accents), noErr);
    // Copied out before the table is disposed of.
    RGBColor want = ColCtbGetCol(accents, 1);
    DisposeCTable(accents);
    EXPECT_EQ(std::memcmp(&global_col->col[11], &want, sizeof want), 0);

    // Without it, the accent is the mid grey.
    global_ges->appearance11 = 0;
    // The flag alone changes nothing; ColSetAcc has to run again to work the accent out anew.
    ColSetAcc();
    EXPECT_EQ(global_col->col[11].red, 0x8000);
    // Flag and accent are both restored, because later tests share the record.
    global_ges->appearance11 = 1;
    ColSetAcc();
    EXPECT_EQ(std::memcmp(&global_col->col[11], &want, sizeof want), 0);
}

TEST(Colours, BlackTest)
{
    struct Case {
        RGBColor c;
        bool black;
    };
    // Black means that every component is below 255, on a scale that runs to 0xFFFF. 254 in all
    // three still counts, while a single component of 255 is enough to say no.
    for (const Case &c : {Case{{254, 254, 254}, true}, Case{{255, 0, 0}, false}, Case{{0, 0, 0}, true},
                          Case{{0, 0, 255}, false}, Case{{0xFFFF, 0xFFFF, 0xFFFF}, false}})
        EXPECT_EQ(ColIssBlk(&c.c), c.black) << c.c.red << " " << c.c.green << " " << c.c.blue;
    EXPECT_FALSE(ColIssBlk(nullptr));
}

TEST(Colours, ColourTableLookup)
{
    ASSERT_EQ(ShellGblOnce(), 0);
    // A table of three entries (ctSize 2), values 7, 1, 1.
    const size_t size = sizeof(ColorTable) + 2 * sizeof(ColorSpec);
    // ColorTable already contains one ColorSpec, so room for two more makes three entries; ctSize
    // is likewise the count less one.
    Handle h = NewHandleClear(Size(size));
    ASSERT_NE(h, nullptr);
    auto t = reinterpret_cast<CTabHandle>(h);
    (*t)->ctSize = 2;
    // Points into the handle's block, so it holds only while that block is neither moved nor
    // resized.
    ColorSpec *e = (*t)->ctTable;
    e[0] = ColorSpec{7, {1, 2, 3}};
    e[1] = ColorSpec{1, {4, 5, 6}};
    e[2] = ColorSpec{1, {7, 8, 9}};
    EXPECT_EQ(ColCtbGetCol(t, 7).blue, 3);
    EXPECT_EQ(ColCtbGetCol(t, 1).red, 4);  // the first of the two
    (*t)->ctSize = 1;
    // With ctSize now 1, only the values 7 and 9 count. The 4 lies in memory that is there but
    // outside the table, so the lookup must miss it and give the grey, as it does for a null
    // table.
    e[1].value = 9;
    e[2].value = 4;
    EXPECT_EQ(ColCtbGetCol(t, 4).red, 0x8000);  // beyond ctSize + 1 entries: not seen
    EXPECT_EQ(ColCtbGetCol(nullptr, 1).green, 0x8000);
    DisposeHandle(h);
}

}  // namespace
