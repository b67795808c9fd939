// Shortcut entries as stored and the defaults they start from.

#include "store/key_table.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

TEST(KeyTable, EntryLayoutIsFourBigEndianWords)
{
    // The words are chr, mod, gly and flg at offsets 0, 4, 8 and 12. Command with option comes to
    // 0x00000900, so only byte 6 is non-zero in the second word, and the two flags are the top
    // bits of the last word.
    GblKeyEnt e{'Q', kGblKeyCmd | kGblKeyOpt, 23, kGblKeySet | kGblKeyDef};
    std::array<UInt8, kGblKeyEntSiz> b{};
    GblKeyEntPut(&e, b.data());
    const std::array<UInt8, 16> want = {0, 0, 0, 'Q', 0, 0, 0x09, 0x00, 0, 0, 0, 23, 0xC0, 0, 0, 0};
    EXPECT_EQ(b, want);
    GblKeyEnt back{};
    ASSERT_TRUE(GblKeyEntGet(&back, b.data(), long(b.size())));
    EXPECT_EQ(back.chr, 'Q');
    EXPECT_EQ(back.mod, kGblKeyCmd | kGblKeyOpt);
    EXPECT_EQ(back.gly, 23);
    EXPECT_EQ(back.flg, kGblKeySet | kGblKeyDef);
    // One byte short of a whole entry is refused.
    EXPECT_FALSE(GblKeyEntGet(&back, b.data(), 15));

    // Negative values survive (modifier and glyph words are signed).
    GblKeyEnt neg{-1, -2, -3, 0};
    GblKeyEntPut(&neg, b.data());
    EXPECT_EQ(b[0], 0xFF);
    // Byte 7 is the low byte of mod: -2 is stored as FF FF FF FE.
    EXPECT_EQ(b[7], 0xFE);
    ASSERT_TRUE(GblKeyEntGet(&back, b.data(), 16));
    EXPECT_EQ(back.gly, -3);
}

TEST(KeyTable, DefaultsOfTheWholeTable)
{
    std::vector<GblKeyEnt> tbl(kGblKeyCnt, GblKeyEnt{});
    // GblKeyIntAll takes no table argument and works on global_key, so the pointer is borrowed for
    // the call and put back before any check can leave the test, as tbl dies with it.
    GblKeyEnt *saved = global_key;
    global_key = tbl.data();
    GblKeyIntAll();
    global_key = saved;

    struct Case {
        int index;
        SInt32 chr, mod, gly;
        UInt32 flg;
    };
    const UInt32 SD = kGblKeySet | kGblKeyDef;
    const Case cases[] = {
        {0, 0, 0, 0, 0},           // index 0 carries nothing
        {1, 0, 0, 0, kGblKeySet},  // no default
        {3, 'N', kGblKeyCmd | kGblKeyShf, 0, SD},
        {12, 8, kGblKeyCmd, 23, SD},  // delete key, glyph 23
        {28, '\'', kGblKeyCmd, 0, SD},
        {35, '\\', kGblKeyCmd, 0, SD},
        {72, 'R', kGblKeyCmd | kGblKeyOpt, 0, SD},
        {191, '/', kGblKeyCmd, 0, SD},
        {200, 'K', kGblKeyCtl, 0, SD},
        {210, 0, 0, 0, SD},  // empty, has default
        {211, 0, 0, 0, SD},
        {212, 0, 0, 0, kGblKeySet},
        {511, 0, 0, 0, kGblKeySet},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(tbl[c.index].chr, c.chr) << c.index;
        EXPECT_EQ(tbl[c.index].mod, c.mod) << c.index;
        EXPECT_EQ(tbl[c.index].gly, c.gly) << c.index;
        EXPECT_EQ(tbl[c.index].flg, c.flg) << c.index;
    }
    // The total catches a default gained or lost in a row that the cases above don't list.
    int withDefault = 0;
    for (const GblKeyEnt &e : tbl)
        withDefault += (e.flg & kGblKeyDef) ? 1 : 0;
    EXPECT_EQ(withDefault, 47);

    // The table as stored: entry n at n * 16.
    std::vector<UInt8> bytes(kGblKeyCnt * kGblKeyEntSiz);
    GblKeyTblPut(tbl.data(), bytes.data());
    // Entry 12 starts at byte 192. Its character 8 ends the first word at 195, command (0x0100)
    // shows at 198, glyph 23 at 203 and both flags at 204.
    EXPECT_EQ(bytes[12 * 16 + 3], 8);
    EXPECT_EQ(bytes[12 * 16 + 6], 0x01);
    EXPECT_EQ(bytes[12 * 16 + 11], 23);
    EXPECT_EQ(bytes[12 * 16 + 12], 0xC0);
    std::vector<GblKeyEnt> back(kGblKeyCnt);
    ASSERT_TRUE(GblKeyTblGet(back.data(), bytes.data(), long(bytes.size())));
    EXPECT_EQ(back[72].mod, kGblKeyCmd | kGblKeyOpt);
}

TEST(KeyTable, DefaultIsGivenOnlyToUnsetEntries)
{
    // The set flag alone protects a row: 'T' stays although row 11 has the default 'W'.
    GblKeyEnt user{'T', kGblKeyCmd, 0, kGblKeySet};
    EXPECT_EQ(GblKeyInt(&user, 11), 0);
    EXPECT_EQ(user.chr, 'T');

    // Restoring a default: clear the set flag; the answer says whether the
    // row changed.
    user.flg = 0;
    EXPECT_EQ(GblKeyInt(&user, 11), 1);
    EXPECT_EQ(user.chr, 'W');
    user.flg = 0;
    // The flags were cleared and are written again, yet the answer is 0: only a difference in the
    // other fields counts as a change.
    EXPECT_EQ(GblKeyInt(&user, 11), 0);  // already the default

    GblKeyEnt none{'X', 0, 0, 0};
    EXPECT_EQ(GblKeyInt(&none, 2), 1);  // no default: emptied
    EXPECT_EQ(none.chr, 0);
    EXPECT_EQ(none.flg, kGblKeySet);

    GblKeyEnt out{};
    // 511 is the last row, so 512 and -1 fall just outside on either side. Both answer 0 and leave
    // the entry untouched, without even the set flag.
    EXPECT_EQ(GblKeyInt(&out, 512), 0);
    EXPECT_EQ(GblKeyInt(&out, -1), 0);
    EXPECT_EQ(out.flg, 0u);
}

}  // namespace
