// The preference records at start-up: their defaults on a first run in each
// language, and the upgrades of records read from older preference files.

#include "foundation/error_codes.h"
#include "shell/global_records.h"
#include "store/key_table.h"
#include "shell_fixture.h"
#include "store/preferences.h"
#include "store/preferences_file.h"
#include "store/spool_folder.h"
#include "shell/information_dialogs.h"
#include "shell/read_patterns.h"
#include "platform/quickdraw/drawing.h"
#include "platform/quickdraw/ports.h"

#include "platform/system/system.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>
#include <cstring>

namespace {

using Bytes52 = std::array<UInt8, kPrfGblSiz>;

// The main record as the file stores it.
Bytes52 Stored(const PrfGbl &p)
{
    Bytes52 b{};
    PrfGblPut(&p, b.data());
    return b;
}

// GblIntPrf against a preferences file given by the test: its version, its
// second block and its main record (or none).
struct StoredPrefs {
    SInt16 fio_err = kErrOpenRead;
    UInt32 version = 0;
    bool has_rsc = false;
    Bytes52 rsc{};
    bool fill_keys = false;
};
StoredPrefs stored;

// A preferences file of that version holding the record (read result err).
void StoreFile(UInt32 version, const PrfGbl &p, SInt16 err = 0)
{
    stored.fio_err = err;
    stored.version = version;
    stored.has_rsc = true;
    stored.rsc = Stored(p);
}

SInt16 FakeFioRed(UInt32 *version)
{
    *version = stored.version;
    if (stored.fio_err)
        return stored.fio_err;
    std::memset(global_pf2, 0x33, sizeof *global_pf2);
    if (stored.fill_keys) {
        std::memset(global_key, 0, sizeof(GblKeyEnt) * kGblKeyCnt);
        global_key[40].chr = 'Q';
        global_key[40].mod = kGblKeyCmd;
        global_key[40].flg = kGblKeySet;
    }
    return 0;
}

Boolean FakeRscRed()
{
    if (!stored.has_rsc)
        return false;
    PrfGblGet(global_prf, stored.rsc.data(), long(stored.rsc.size()));
    return true;
}

class PrefsStartup : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(ShellGblOnce(), 0);
        std::memset(global_prf, 0, sizeof *global_prf);
        std::memset(global_pf2, 0, sizeof *global_pf2);
        std::memset(global_key, 0, sizeof(GblKeyEnt) * kGblKeyCnt);
        stored = StoredPrefs{};
        GblIntPrfSetRed(FakeFioRed, FakeRscRed);
    }
    void TearDown() override
    {
        GblIntPrfSetRed(nullptr, nullptr);
        ResetSystemLanguageFromLocale();
    }
    static bool B(long bit) { return BitTst(static_cast<const void *>(global_prf->bits_b), bit); }
    static bool A(long bit) { return BitTst(static_cast<const void *>(global_prf->bits_a), bit); }
};

TEST_F(PrefsStartup, FirstRunOnAJapaneseSystem)
{
    SetSystemLanguage(langJapanese);
    GblIntPrf();
    EXPECT_EQ(global_prf->lng_base, 1000);
    EXPECT_EQ(global_gen->lng_base, 1000);
    EXPECT_EQ(global_prf->charset, 2);
    EXPECT_FALSE(B(22));
    EXPECT_FALSE(B(28));
    EXPECT_TRUE(B(23));
    EXPECT_EQ(global_prf->tab_width, 4);
    EXPECT_EQ(global_prf->tbr_style, 0x83);
    EXPECT_EQ(global_prf->pat_id, 1005);
    EXPECT_EQ(global_prf->cmp_tbr_layout, 2);
    EXPECT_EQ(global_prf->red_track_end, 1);
    EXPECT_EQ(global_prf->red_mime, 1);
    EXPECT_EQ(global_prf->red_fmt_header, 1);
    EXPECT_EQ(global_pf2->shown_headers[0], 0xDB);
    EXPECT_EQ(global_pf2->shown_headers[3], 0x08);
    // The shortcut defaults are in.
    EXPECT_EQ(global_key[42].chr, 'C');
    EXPECT_EQ(global_key[42].mod, kGblKeyCmd);
    // The whole stored record of a Japanese first run.
    const Bytes52 b = Stored(*global_prf);
    EXPECT_EQ(b[0], 0x4A);  // bits A 1, 4, 6
    EXPECT_EQ(b[1], 0x00);
    EXPECT_EQ(b[32], 0x00);
    EXPECT_EQ(b[33], 0x40);  // bit 9
    EXPECT_EQ(b[34], 0xF1);  // 16, 17, 18, 19 and 23
    EXPECT_EQ(b[35], 0xC0);  // 24, 25
    EXPECT_EQ(b[44], 0);     // the remote-window widths are the window module's
}

TEST_F(PrefsStartup, FirstRunByLanguage)
{
    struct Case {
        LangCode lang;
        UInt16 base;
        UInt16 charset;
    };
    for (const Case &c : {Case{langEnglish, 0, 1}, Case{langGerman, 2000, 1}, Case{LangCode(1), 0, 1}}) {
        std::memset(global_prf, 0, sizeof *global_prf);
        SetSystemLanguage(c.lang);
        GblIntPrf();
        EXPECT_EQ(global_prf->lng_base, c.base) << c.lang;
        EXPECT_EQ(global_prf->charset, c.charset) << c.lang;
        EXPECT_TRUE(B(22)) << c.lang;
        EXPECT_TRUE(B(28)) << c.lang;
        EXPECT_FALSE(B(23)) << c.lang;
        EXPECT_TRUE(A(1) && A(4) && A(6) && !A(0)) << c.lang;
    }
}

// A stored record written by the current version comes back as stored, but
// for the bits that every start clears and the values that are put right.
TEST_F(PrefsStartup, CurrentRecordKeptExceptStartupRules)
{
    SetSystemLanguage(langEnglish);
    PrfGbl p{};
    p.lng_base = 2000;
    p.tab_width = 2;
    p.tbr_style = 0x81;
    p.cmp_tbr_layout = 1;
    p.charset = 2;
    p.pat_id = 1007;
    p.rsv29[1] = 0x77;
    BitSet(static_cast<void *>(p.bits_b), 21);
    BitSet(static_cast<void *>(p.bits_b), 5);
    StoreFile(7, p);
    GblIntPrf();
    BitClr(static_cast<void *>(p.bits_b), 21);
    EXPECT_EQ(Stored(*global_prf), Stored(p));
    EXPECT_EQ(global_gen->lng_base, 2000);
    EXPECT_EQ(global_pf2->col_viw[0].red, 0x3333);  // the block as read
}

TEST_F(PrefsStartup, ToolbarStyleAndLayoutOutOfRange)
{
    struct Case {
        UInt8 style, layout, want_style, want_layout;
    };
    for (const Case &c :
         {Case{0x80, 3, 0x83, 0}, Case{0x84, 2, 0x83, 2}, Case{0x82, 0, 0x82, 0}, Case{0x00, 255, 0x83, 0}}) {
        PrfGbl p{};
        p.tbr_style = c.style;
        p.cmp_tbr_layout = c.layout;
        StoreFile(7, p);
        GblIntPrf();
        EXPECT_EQ(global_prf->tbr_style, c.want_style) << int(c.style);
        EXPECT_EQ(global_prf->cmp_tbr_layout, c.want_layout) << int(c.layout);
    }
}

// Each older version: what the stored main record becomes.
TEST_F(PrefsStartup, UpgradesOfEachOlderVersion)
{
    SetSystemLanguage(langJapanese);
    PrfGbl old{};
    old.tab_width = 2;
    old.snd_body = 1;
    old.tbr_style = 0x81;
    old.pat_id = 1010;
    old.charset = 0;
    old.cmp_tbr_layout = 1;

    struct Case {
        UInt32 version;
        UInt8 tab, body, style;
        SInt32 pat;
        bool bitsB;  // 9, 23, 24, 25 set
        UInt16 charset;
        bool keysDefault;
    };
    const Case cases[] = {
        {1, 4, 0, 0x83, 1005, true, 2, true},   {2, 4, 0, 0x83, 1005, true, 2, true},
        {3, 2, 1, 0x83, 1005, true, 2, true},   {4, 2, 1, 0x81, 1010, false, 2, true},
        {5, 2, 1, 0x81, 1010, false, 2, false}, {6, 2, 1, 0x81, 1010, false, 2, false},
        {7, 2, 1, 0x81, 1010, false, 0, false},
    };
    for (const Case &c : cases) {
        std::memset(global_key, 0, sizeof(GblKeyEnt) * kGblKeyCnt);
        StoreFile(c.version, old);
        stored.fill_keys = c.version >= 5;
        GblIntPrf();
        EXPECT_EQ(global_prf->tab_width, c.tab) << c.version;
        EXPECT_EQ(global_prf->snd_body, c.body) << c.version;
        EXPECT_EQ(global_prf->tbr_style, c.style) << c.version;
        EXPECT_EQ(global_prf->pat_id, c.pat) << c.version;
        for (long bit : {9, 23, 24, 25})
            EXPECT_EQ(B(bit), c.bitsB) << c.version << " bit " << bit;
        EXPECT_EQ(global_prf->charset, c.charset) << c.version;
        EXPECT_EQ(global_prf->cmp_tbr_layout, 1) << c.version;
        if (c.keysDefault) {
            EXPECT_EQ(global_key[40].chr, 'Z') << c.version;
            EXPECT_EQ(global_key[40].flg, kGblKeySet | kGblKeyDef) << c.version;
        } else {
            EXPECT_EQ(global_key[40].chr, 'Q') << c.version;  // the stored table stands
            EXPECT_EQ(global_key[41].flg, 0u) << c.version;
        }
    }
}

// A file of an unknown version: defaults for the blocks, no upgrade of the
// main record that was found.
TEST_F(PrefsStartup, UnreadableFileGivesDefaultBlocks)
{
    PrfGbl p{};
    p.tab_width = 2;
    p.tbr_style = 0x82;
    p.charset = 1;
    StoreFile(9, p, kErrOpenRead);
    GblIntPrf();
    EXPECT_EQ(global_prf->tab_width, 2);
    EXPECT_EQ(global_prf->tbr_style, 0x82);
    Pf2Gbl def{};
    GblIntPrfPf2(&def);
    EXPECT_EQ(std::memcmp(global_pf2, &def, sizeof def), 0);
    EXPECT_EQ(global_key[70].chr, 'N');
}

TEST_F(PrefsStartup, ReadWindowPatternChosen)
{
    SetSystemLanguage(langEnglish);
    GblIntPrf();
    ASSERT_NE(global_win->pat_red, nullptr);  // 'ppat' 1005
    ASSERT_NE(global_win->pat_bar, nullptr);  // 'ppat' 10000
    PixPatHandle bar = global_win->pat_bar;
    EXPECT_EQ(std::memcmp((*bar)->pat1Data.pat, "\x88\x22\x88\x22\x88\x22\x88\x22", 8), 0);

    // A pattern id with no resource falls back on 1005.
    PrfGbl p{};
    p.pat_id = 4242;
    StoreFile(7, p);
    GblIntPrf();
    ASSERT_NE(global_win->pat_red, nullptr);
    EXPECT_EQ(std::memcmp((*global_win->pat_red)->pat1Data.pat, "\0\0\0\0\0\0\0\0", 8), 0);
    EXPECT_EQ(global_win->pat_bar, bar) << "the bar pattern the toolbars hold was replaced";
}

// Every toolbar holds the background's handle: a new choice keeps the
// handle and gives it the chosen pattern ("Linen", 'ppat' 1022).
TEST_F(PrefsStartup, ANewBackgroundGoesIntoTheHandleTheToolbarsHold)
{
    SetSystemLanguage(langEnglish);
    GblIntPrf();
    PixPatHandle background = global_win->pat_red;
    ASSERT_NE(background, nullptr);
    EXPECT_EQ((*background)->patType, 0) << "White, a one-bit pattern";
    global_prf->pat_id = 1022;
    PatSetWinRed();
    ASSERT_EQ(global_win->pat_red, background);
    EXPECT_EQ((*background)->patType, 1);
    ASSERT_NE((*background)->pixels, nullptr);
    EXPECT_EQ((*background)->pixels[0] & 0xFFFFFF, 0xE8E2D6u);
    global_prf->pat_id = 1005;
    PatSetWinRed();
    ASSERT_EQ(global_win->pat_red, background);
    EXPECT_EQ((*background)->patType, 0);
}

// The preferences dialog's OK chooses the patterns again while the toolbars
// of the open windows draw with the bar pattern: that handle stays the same
// and whole.
TEST_F(PrefsStartup, ChoosingThePatternsAgainKeepsTheBarPattern)
{
    SetSystemLanguage(langEnglish);
    GblIntPrf();
    PixPatHandle bar = global_win->pat_bar;
    ASSERT_NE(bar, nullptr);
    for (int i = 0; i < 3; i++)
        PatSetWinRed();
    ASSERT_EQ(global_win->pat_bar, bar);
    EXPECT_EQ(std::memcmp((*bar)->pat1Data.pat, "\x88\x22\x88\x22\x88\x22\x88\x22", 8), 0);
    Rect r{0, 0, 8, 8};
    GWorldPtr world = nullptr;
    ASSERT_EQ(NewGWorld(&world, 32, &r, nullptr, nullptr, 0), noErr);
    CGrafPtr port;
    GDHandle device;
    GetGWorld(&port, &device);
    SetGWorld(world, nullptr);
    FillCRect(&r, bar);  // a freed handle would fault here under the sanitizers
    SetGWorld(port, device);
    DisposeGWorld(world);
}

// The real preferences file: what one run writes, the next start reads back
// equal, in a process of its own; a missing file gives the defaults silently.
TEST_F(PrefsStartup, WhatARunWritesTheNextStartReads)
{
    ASSERT_EQ(FleDirInt(), 0);
    GblIntPrfSetRed(FlePrfFioRed, FlePrfRscRed);
    const std::string spool = std::string(std::getenv("XDG_CONFIG_HOME")) + "/TovanoSpool/Mail Spool";
    std::filesystem::remove(spool + "/Pfs");
    std::filesystem::remove(spool + "/._Pfs");

    // No file: the defaults, and nothing is shown.
    SetSystemLanguage(langEnglish);
    DlgInfRptClr();
    GblIntPrf();
    EXPECT_EQ(DlgInfRptGet()->count, 0u);
    EXPECT_EQ(global_key[42].chr, 'C');
    EXPECT_EQ(global_prf->lng_base, 0);

    // The user's changes, and a spelling application.
    global_prf->tab_width = 7;
    global_prf->lng_base = 2000;
    global_pf2->shown_headers[0] = 0x5A;
    global_key[42] = {'K', kGblKeyCmd | kGblKeyShf, 0, kGblKeySet | kGblKeyDef};
    const std::string app = spool + "/../speller";
    std::ofstream(app) << "#!/bin/sh\n";
    FSSpec appSpec;
    ASSERT_EQ(PathToFSSpec(app.c_str(), &appSpec), noErr);
    ASSERT_EQ(NewAlias(nullptr, &appSpec, &global_prf_sck), noErr);
    ASSERT_EQ(FlePrfFioWrt(), 0);
    ASSERT_EQ(FlePrfRscWrt(), 0);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A fresh start: empty records, no alias, then the start-up reading.
        std::memset(global_prf, 0, sizeof *global_prf);
        std::memset(global_pf2, 0, sizeof *global_pf2);
        std::memset(global_key, 0, sizeof(GblKeyEnt) * kGblKeyCnt);
        global_prf_sck = nullptr;
        GblIntPrf();
        FSSpec target;
        Boolean changed = false;
        const bool same = global_prf->tab_width == 7 && global_prf->lng_base == 2000 &&
                          global_pf2->shown_headers[0] == 0x5A && global_key[42].chr == 'K' &&
                          global_key[42].mod == (kGblKeyCmd | kGblKeyShf) && global_prf_sck &&
                          ResolveAlias(nullptr, global_prf_sck, &target, &changed) == noErr &&
                          std::memcmp(target.name, "\007speller", 8) == 0 && global_gen->lng_base == 2000;
        _exit(same ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    DisposeHandle(reinterpret_cast<Handle>(global_prf_sck));
    global_prf_sck = nullptr;
    std::filesystem::remove(app);
}

}  // namespace
