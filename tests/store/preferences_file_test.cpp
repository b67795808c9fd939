// The preferences file "Pfs": every stored version read as its layout says,
// version 7 written field by field and read back by an outside reader, the
// main record and the spelling application's alias in the resource fork, and
// the folder windows' places named by their mailboxes.
#include "store/preferences_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/error_codes.h"
#include "platform/memory/allocation_failures.h"
#include "store/key_table.h"
#include "store/mailboxes.h"
#include "store/preferences.h"
#include "store/store_reports.h"
#include "mail_store_fixture.h"
#include "reference_tool.h"
#include "tests/common/required_tools.h"

namespace {

// Gives each test zeroed preference records and a zeroed shortcut table in place of the global
// ones. The originals are saved after the base SetUp and put back before the base TearDown, so the
// mail store finds its own pointers again when it closes.
class PreferencesFileTest : public MailStoreTest {
protected:
    void SetUp() override
    {
        MailStoreTest::SetUp();
        saved_prf_ = global_prf;
        saved_pf2_ = global_pf2;
        saved_key_ = global_key;
        saved_sck_ = global_prf_sck;
        global_prf = static_cast<PrfGbl *>(std::calloc(1, sizeof(PrfGbl)));
        global_pf2 = static_cast<Pf2Gbl *>(std::calloc(1, sizeof(Pf2Gbl)));
        global_key = static_cast<GblKeyEnt *>(std::calloc(kGblKeyCnt, sizeof(GblKeyEnt)));
        global_prf_sck = nullptr;
    }
    void TearDown() override
    {
        // Some tests leave an alias here and others none. It is a Memory Manager handle, so it
        // goes through DisposeHandle, while the records below came from calloc and go through
        // free; a test that swaps in another record must allocate it the same way.
        if (global_prf_sck)
            DisposeHandle(reinterpret_cast<Handle>(global_prf_sck));
        std::free(global_prf);
        std::free(global_pf2);
        std::free(global_key);
        global_prf = saved_prf_;
        global_pf2 = saved_pf2_;
        global_key = saved_key_;
        global_prf_sck = saved_sck_;
        MailStoreTest::TearDown();
    }
    std::string PfsPath() const { return SpoolPath() + "/Pfs"; }

    // A second block whose every byte is its offset (mod 251), as stored.
    static std::vector<unsigned char> Block()
    {
        // With 251 instead of 256, bytes 256 apart differ: offset 0 holds 0 and offset 256 holds
        // 5. A field read from a place 256 bytes off therefore shows up as a wrong value.
        std::vector<unsigned char> b(kPf2GblSiz);
        for (size_t i = 0; i < b.size(); i++)
            b[i] = UInt8(i % 251);
        return b;
    }
    // A shortcut table with entries 10 and 47 set, as stored.
    static std::vector<unsigned char> Keys()
    {
        std::vector<GblKeyEnt> t(kGblKeyCnt);
        // Entry 10 is expected back from every version that stores the table, entry 47 only from
        // version 6 on, so the pair tells version 5 from the later ones.
        t[10] = {'N', kGblKeyCmd, 0, kGblKeySet};
        t[47] = {'J', kGblKeyCmd | kGblKeyOpt, 3, kGblKeySet};
        std::vector<unsigned char> b(kGblKeyCnt * kGblKeyEntSiz);
        GblKeyTblPut(t.data(), b.data());
        return b;
    }

    PrfGbl *saved_prf_ = nullptr;
    Pf2Gbl *saved_pf2_ = nullptr;
    GblKeyEnt *saved_key_ = nullptr;
    AliasHandle saved_sck_ = nullptr;
};

// Brings a record into its file form, so that two records are compared by their stored fields and
// not by any padding in memory.
std::vector<unsigned char> Stored(const Pf2Gbl *pf2)
{
    std::vector<unsigned char> b(kPf2GblSiz);
    Pf2GblPut(pf2, b.data());
    return b;
}

TEST_F(PreferencesFileTest, EveryVersionReadsAsItsLayoutSays)
{
    // The block read back as stored, with the later fields of versions 1 and
    // 2 set to their defaults.
    Pf2Gbl v1 = {}, v2 = {}, plain = {};
    ASSERT_TRUE(Pf2GblGet(&plain, Block().data(), kPf2GblSiz));
    v1 = plain;
    // A version 1 file lacks the fields of both later steps and gets both sets of defaults;
    // version 2 lacks only the second set. From version 3 on the block is expected exactly as
    // stored.
    GblIntPrfPf2ColVe2(&v1);
    GblIntPrfPf2ColVe3(&v1);
    v2 = plain;
    GblIntPrfPf2ColVe3(&v2);
    struct Case {
        UInt32 version;
        bool keys;  // the file holds the shortcut table
        SInt16 result;
        const Pf2Gbl *block;  // NULL: not read
        int keyTen;           // character of entry 10 after reading (0 none)
        bool keyFortySeven;   // entry 47 kept
    } cases[] = {
        {1, false, 0, &v1, 0, false},
        {2, false, 0, &v2, 0, false},
        {3, false, 0, &plain, 0, false},
        {4, false, 0, &plain, 0, false},
        {5, true, 0, &plain, 'N', false},
        {6, true, 0, &plain, 'N', true},
        {7, true, 0, &plain, 'N', true},
        {9, true, kErrOpenRead, nullptr, 0, false},
        {0, true, kErrOpenRead, nullptr, 0, false},
    };
    for (const Case &c : cases) {
        Bytes f;
        f.u32(c.version);
        const std::vector<unsigned char> block = Block();
        f.v.insert(f.v.end(), block.begin(), block.end());
        if (c.keys) {
            const std::vector<unsigned char> keys = Keys();
            f.v.insert(f.v.end(), keys.begin(), keys.end());
        }
        WriteFileBytes(PfsPath(), f.v);
        // Cleared for each case, or values left by the version before could pass for values read
        // from this file.
        std::memset(static_cast<void *>(global_pf2), 0, sizeof(Pf2Gbl));
        std::memset(static_cast<void *>(global_key), 0, sizeof(GblKeyEnt) * kGblKeyCnt);
        // 99 is none of the versions tested, so the check below proves that the reader stores the
        // version it found, also for the refused 9 and 0.
        UInt32 version = 99;
        EXPECT_EQ(FlePrfFioRed(&version), c.result) << c.version;
        EXPECT_EQ(version, c.version) << c.version;
        if (c.block) {
            EXPECT_EQ(Stored(global_pf2), Stored(c.block)) << c.version;
        }
        // Zero means no check here: a file without a table gets the default shortcuts, and what
        // they put in entry 10 is not this test's concern.
        if (c.keyTen) {
            EXPECT_EQ(global_key[10].chr, c.keyTen) << c.version;
        }
        // Checked for every case, in both directions: the version 5 file does hold the J entry,
        // yet it must not come through.
        EXPECT_EQ(global_key[47].chr == 'J', c.keyFortySeven) << c.version;
        if (c.result == 0 && !c.keys) {
            // The default shortcut table: entries that have a default are set.
            int set = 0;
            for (int i = 1; i < kGblKeyCnt; i++)
                set += (global_key[i].flg & kGblKeySet) != 0;
            EXPECT_GT(set, 0) << c.version;
        }
    }
}

TEST_F(PreferencesFileTest, MissingAndCutFiles)
{
    // Starts at 99 to show that a missing file sets the version to 0 and does not merely leave it
    // alone.
    UInt32 version = 99;
    EXPECT_EQ(FlePrfFioRed(&version), kErrOpenRead);
    EXPECT_EQ(version, 0u);
    EXPECT_EQ(FromPstr(DlgInfPrmGet()), "Pfs");
    Bytes f;
    f.u32(7).zeros(100);  // the block is cut short
    WriteFileBytes(PfsPath(), f.v);
    EXPECT_EQ(FlePrfFioRed(&version), kErrRead);
    EXPECT_EQ(version, 7u);
    Bytes g;
    // The block is complete here, so the read error can only come from the table that follows it.
    g.u32(6).zeros(kPf2GblSiz + 100);  // the table is cut short
    WriteFileBytes(PfsPath(), g.v);
    EXPECT_EQ(FlePrfFioRed(&version), kErrRead);
}

TEST_F(PreferencesFileTest, VersionSevenIsWrittenWholeAndReadByAnOutsideReader)
{
    GblIntPrfPf2(global_pf2);
    GblKeyIntAll();
    global_key[10] = {'N', kGblKeyCmd | kGblKeyShf, 0, kGblKeySet};
    ASSERT_EQ(FlePrfFioWrt(), 0);
    const std::vector<unsigned char> file = ReadFileBytes(PfsPath());
    ASSERT_EQ(file.size(), kPfsSiz);
    const std::vector<unsigned char> block = Stored(global_pf2);
    // The block starts at byte 4, right after the 32-bit version number.
    EXPECT_TRUE(std::equal(block.begin(), block.end(), file.begin() + 4));

    // The size and block checks stand above this line so that they run before the outside tool is
    // needed.
    REQUIRE_TOOL(test_common::kSystemPython);
    std::string out;
    ASSERT_TRUE(RunReferenceScript("tests/fixtures/store7/settings_reference.py", {"pfs", PfsPath()}, "", &out));
    const std::vector<std::string> lines = Split(out, '\n');
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "7 8844 648");
    // Each further line of output is one entry: index, character, modifiers, glyph and flags.
    // Comparing them one by one would not notice a missing entry, so they are also counted.
    int entries = 0;
    for (size_t k = 1; k < lines.size(); k++) {
        if (lines[k].empty())
            continue;
        int index = 0;
        long chr = 0, mod = 0, gly = 0;
        unsigned long flg = 0;
        ASSERT_EQ(std::sscanf(lines[k].c_str(), "%d %ld %ld %ld %lu", &index, &chr, &mod, &gly, &flg), 5);
        ASSERT_LT(index, kGblKeyCnt);
        EXPECT_EQ(chr, global_key[index].chr) << index;
        EXPECT_EQ(mod, global_key[index].mod) << index;
        EXPECT_EQ(gly, global_key[index].gly) << index;
        EXPECT_EQ(flg, global_key[index].flg) << index;
        entries++;
    }
    // An entry counts when at least one of its four fields is not zero; this total must equal the
    // number of lines the script printed.
    int set = 0;
    for (int i = 0; i < kGblKeyCnt; i++)
        set += global_key[i].chr || global_key[i].mod || global_key[i].gly || global_key[i].flg;
    EXPECT_EQ(entries, set);

    // Read back into fresh records: equal.
    std::vector<GblKeyEnt> keys(global_key, global_key + kGblKeyCnt);
    // Both copies are taken before the globals are cleared, so what is compared afterwards can
    // only have come from the file.
    const std::vector<unsigned char> before = Stored(global_pf2);
    std::memset(static_cast<void *>(global_pf2), 0, sizeof(Pf2Gbl));
    std::memset(static_cast<void *>(global_key), 0, sizeof(GblKeyEnt) * kGblKeyCnt);
    UInt32 version = 0;
    ASSERT_EQ(FlePrfFioRed(&version), 0);
    EXPECT_EQ(version, 7u);
    EXPECT_EQ(Stored(global_pf2), before);
    for (int i = 0; i < kGblKeyCnt; i++)
        EXPECT_EQ(std::memcmp(&keys[size_t(i)], &global_key[i], sizeof(GblKeyEnt)), 0) << i;
}

TEST_F(PreferencesFileTest, AFailedWriteKeepsTheOldFile)
{
    GblIntPrfPf2(global_pf2);
    ASSERT_EQ(FlePrfFioWrt(), 0);
    const std::vector<unsigned char> old = ReadFileBytes(PfsPath());
    // Makes the new contents differ from the old ones; otherwise an unchanged file would not show
    // that the failed write left it alone.
    global_key[3] = {'X', kGblKeyCmd, 0, kGblKeySet};
    {
        // The limit has to stay below kPfsSiz, or the write would fit and succeed.
        FileSizeLimit limit(4096);
        EXPECT_EQ(FlePrfFioWrt(), kErrWrite);
    }
    EXPECT_EQ(ReadFileBytes(PfsPath()), old);
    EXPECT_EQ(FromPstr(DlgInfPrmGet()), "Pfs");
}

TEST_F(PreferencesFileTest, MainRecordAndSpellingApplicationInTheResourceFork)
{
    // Nothing has been saved yet, so there is no main record to find.
    EXPECT_FALSE(FlePrfRscRed());
    GblIntPrfNew(global_prf);
    global_prf->lng_base = 1000;
    // An alias of some file, standing for the chosen spelling application.
    FSSpec app;
    // The file has to exist, since the alias is made from it here and resolved back to it at the
    // end.
    WriteFileBytes(config_ + "/speller", {'#', '!'});
    ASSERT_EQ(PathToFSSpec((config_ + "/speller").c_str(), &app), noErr);
    ASSERT_EQ(NewAlias(nullptr, &app, &global_prf_sck), noErr);
    ASSERT_EQ(FlePrfRscWrt(), 0);
    // The data fork written afterwards keeps the resource fork.
    GblIntPrfPf2(global_pf2);
    ASSERT_EQ(FlePrfFioWrt(), 0);

    // The written record is kept for the comparison while a zeroed one takes its place. The alias
    // is dropped too, so a handle found after the reading must have come from the file. TearDown
    // frees only the record that global_prf points to, hence the free of the old one below.
    PrfGbl *was = global_prf;
    global_prf = static_cast<PrfGbl *>(std::calloc(1, sizeof(PrfGbl)));
    DisposeHandle(reinterpret_cast<Handle>(global_prf_sck));
    global_prf_sck = nullptr;
    ASSERT_TRUE(FlePrfRscRed());
    UInt8 a[kPrfGblSiz], b[kPrfGblSiz];
    PrfGblPut(was, a);
    PrfGblPut(global_prf, b);
    EXPECT_EQ(std::memcmp(a, b, kPrfGblSiz), 0);
    std::free(was);
    ASSERT_NE(global_prf_sck, nullptr);
    FSSpec target;
    Boolean changed = false;
    ASSERT_EQ(ResolveAlias(nullptr, global_prf_sck, &target, &changed), noErr);
    EXPECT_EQ(FromPstr(target.name), "speller");
}

// Memory running out at each allocation of the save in turn: the save
// answers 0 only when the main record reached the file, also when the
// spelling application's alias saved after it succeeds.
TEST_F(PreferencesFileTest, ARecordThatWasNotSavedIsNeverAnsweredAsSaved)
{
    GblIntPrfNew(global_prf);
    FSSpec app;
    WriteFileBytes(config_ + "/speller", {'#', '!'});
    ASSERT_EQ(PathToFSSpec((config_ + "/speller").c_str(), &app), noErr);
    ASSERT_EQ(NewAlias(nullptr, &app, &global_prf_sck), noErr);
    // The tab width stored in the file: 0 when the record cannot be read.
    auto storedTabWidth = [] {
        // FlePrfRscRed fills global_prf, so a scratch record stands in for it during the reading,
        // and the caller's tab width is untouched.
        PrfGbl *kept = global_prf;
        global_prf = static_cast<PrfGbl *>(std::calloc(1, sizeof(PrfGbl)));
        const UInt8 width = FlePrfRscRed() ? global_prf->tab_width : 0;
        std::free(global_prf);
        global_prf = kept;
        return width;
    };
    // If a save makes 12 allocations, rounds 1 to 12 each fail one of them, and round 13 hits none
    // and ends the loop.
    UInt32 nth = 1, failures = 0;
    for (; nth < 5000; nth++) {
        // An undisturbed save first puts 3 in the file. The width found after the disturbed one
        // then tells the outcomes apart: 5 is the new record, 3 the old one, 0 none that can be
        // read.
        global_prf->tab_width = 3;
        ASSERT_EQ(FlePrfRscWrt(), 0);
        global_prf->tab_width = 5;
        MemFalSet(nth, false);
        const SInt16 err = FlePrfRscWrt();
        const UInt32 hits = MemFalHit();
        // Switched off before the record is read back, so that the check itself cannot run into
        // the armed failure.
        MemFalSet(0, false);
        const UInt8 stored = storedTabWidth();
        if (hits == 0) {
            EXPECT_EQ(err, 0);
            EXPECT_EQ(stored, 5);
            break;
        }
        failures += err != 0;
        // A save may get over a failed allocation and answer 0, but then the new width must be in
        // the file. After an error either record may be there, so only the code is checked.
        if (err == 0) {
            EXPECT_EQ(stored, 5) << "allocation " << nth;
        } else {
            EXPECT_TRUE(err == kErrMemory || err == kErrWrite || err == kErrOpenWrite) << nth << ": " << err;
        }
        // Stops at the first bad round, which would otherwise be repeated for the allocations
        // after it.
        if (HasFailure())
            break;
    }
    // Reaching 5000 would mean that no round ran free of failures; a count of 0 would mean that no
    // failed allocation was ever reported.
    EXPECT_LT(nth, 5000u);
    EXPECT_GT(failures, 0u);
}

TEST_F(PreferencesFileTest, FolderWindowPlacesAreNamedByTheirMailboxes)
{
    Toc *inbox = Table(kMbxIdnInbox);
    Rect w, u;
    SInt32 scroll = 0;
    EXPECT_FALSE(FleTocRscRed(&w, &u, &scroll, inbox));
    // Rect fields run top, left, bottom, right, so the first window has top 60 and right 620. The
    // scroll value does not fit in 16 bits: cut to a signed short, 123456 would come back as
    // -7616.
    RsmW state = {{60, 20, 400, 620}, {40, 0, 700, 900}, 123456};
    ASSERT_EQ(FleTocRscWrt(inbox, &state), 0);
    ASSERT_TRUE(FleTocRscRed(&w, &u, &scroll, inbox));
    EXPECT_EQ(w.top, 60);
    EXPECT_EQ(w.right, 620);
    EXPECT_EQ(u.bottom, 700);
    EXPECT_EQ(scroll, 123456);

    REQUIRE_TOOL(test_common::kSystemPython);
    std::string out;
    ASSERT_TRUE(
        RunReferenceScript("tests/fixtures/store7/settings_reference.py", {"rsrc", PfsPath(), "RsmW", "-5"}, "", &out));
    UInt8 bytes[kRsmWSiz];
    RsmWPut(state, bytes);
    std::string hex;
    static const char digits[] = "0123456789abcdef";
    // High half of the byte first, so 60 (0x3C) becomes "3c", the form in which the script prints
    // the resource's bytes.
    for (UInt8 c : bytes) {
        hex.push_back(digits[c >> 4]);
        hex.push_back(digits[c & 15]);
    }
    EXPECT_EQ(out, FromPstr(inbox->mbx->name) + "\t" + hex + "\n");
    // Resource IDs are signed 16-bit numbers: a mailbox id of 0xFFFB is -5, the ID the script was
    // asked for above.
    EXPECT_EQ(SInt16(inbox->mbx->id), -5);
    // lsar (unar) reads the file's type and creator from the same sidecar.
    ASSERT_TRUE(RunReferenceScript("tests/fixtures/store7/settings_reference.py", {"finder", PfsPath()}, "", &out));
    EXPECT_EQ(out, "Pref Qvut\n");
}

}  // namespace
