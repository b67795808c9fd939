// The two preference records as stored, their defaults, and the upgrades of
// records read from older preference files.

#include "store/preferences.h"

#include "platform/memory/memory.h"
#include "platform/system/system.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using Bytes52 = std::array<UInt8, kPrfGblSiz>;

Bytes52 PrfBytes(const PrfGbl &p)
{
    Bytes52 b{};
    PrfGblPut(&p, b.data());
    return b;
}


// Every field of the main record at its own offset, with distinct values.
TEST(PrefsLayout, MainRecordFieldsAtTheirOffsets)
{
    PrfGbl p{};
    p.bits_a[0] = 0xA1;
    p.bits_a[1] = 0xA2;
    p.lng_base = 0x0102;
    p.tbr_style = 0x83;
    p.snd_body = 5;
    p.cmp_invisibles = 6;
    p.cmp_tbr_layout = 7;
    p.tab_width = 8;
    p.net_pause = 9;
    p.aco_tab = 10;
    p.rsv11[0] = 11;
    p.rsv11[1] = 12;
    p.red_track_end = 13;
    p.rsv14 = 14;
    p.cmp_ruler_hidden = 15;
    p.red_invisibles = 16;
    p.rsv17 = 17;
    p.cmp_footer_hidden = 18;
    p.rsv19 = 19;
    p.cmp_attach_enc = -2;
    p.red_tbr_hidden = 22;
    p.red_fmt_header = 23;
    p.red_full_header = 24;
    p.cmp_tbr_hidden = 25;
    p.charset = 0x1A1B;
    p.red_mime = 28;
    p.rsv29[0] = 29;
    p.rsv29[1] = 30;
    p.rsv29[2] = 31;
    p.bits_b[0] = 0xB0;
    p.bits_b[1] = 0xB1;
    p.bits_b[2] = 0xB2;
    p.bits_b[3] = 0xB3;
    p.snt_mbx = 0x2425;
    p.rsv38[0] = 38;
    p.rsv38[1] = 39;
    p.pat_id = 0x28292A2B;
    p.rmt_widths[0] = 44;
    p.rmt_widths[1] = 45;
    p.rmt_widths[2] = 46;
    p.rmt_sort = 47;
    p.fil_stamp = 0x30313233;

    const Bytes52 b = PrfBytes(p);
    const std::vector<UInt8> want = {0xA1, 0xA2, 0x01, 0x02, 0x83, 5,  6,    7,    8,    9,    10,   11,   12,
                                     13,   14,   15,   16,   17,   18, 19,   0xFF, 0xFE, 22,   23,   24,   25,
                                     0x1A, 0x1B, 28,   29,   30,   31, 0xB0, 0xB1, 0xB2, 0xB3, 0x24, 0x25, 38,
                                     39,   0x28, 0x29, 0x2A, 0x2B, 44, 45,   46,   47,   0x30, 0x31, 0x32, 0x33};
    ASSERT_EQ(want.size(), kPrfGblSiz);
    EXPECT_EQ(std::vector<UInt8>(b.begin(), b.end()), want);

    PrfGbl back{};
    ASSERT_TRUE(PrfGblGet(&back, b.data(), long(b.size())));
    EXPECT_EQ(PrfBytes(back), b);
    EXPECT_EQ(back.cmp_attach_enc, -2);
    EXPECT_EQ(back.pat_id, 0x28292A2B);
}

TEST(PrefsLayout, ShortRecordsAreRefused)
{
    PrfGbl p{};
    p.tab_width = 3;
    UInt8 bytes[kPf2GblSiz] = {};
    EXPECT_FALSE(PrfGblGet(&p, bytes, kPrfGblSiz - 1));
    EXPECT_FALSE(PrfGblGet(&p, nullptr, kPrfGblSiz));
    EXPECT_EQ(p.tab_width, 3);
    Pf2Gbl q{};
    q.col_viw[0].red = 7;
    EXPECT_FALSE(Pf2GblGet(&q, bytes, kPf2GblSiz - 1));
    EXPECT_EQ(q.col_viw[0].red, 7);
}

// The option bits use the Toolbox numbering: bit n in byte n >> 3 under mask
// 0x80 >> (n & 7), as the stored record shows them.
TEST(PrefsLayout, OptionBitsInToolboxNumbering)
{
    struct Case {
        bool a;
        long bit;
        int offset;
        UInt8 mask;
    };
    const Case cases[] = {
        {true, 0, 0, 0x80},    {true, 1, 0, 0x40},    {true, 6, 0, 0x02},    {true, 7, 0, 0x01},
        {true, 8, 1, 0x80},    {true, 15, 1, 0x01},   {false, 0, 32, 0x80},  {false, 9, 33, 0x40},
        {false, 21, 34, 0x04}, {false, 23, 34, 0x01}, {false, 28, 35, 0x08}, {false, 31, 35, 0x01},
    };
    for (const Case &c : cases) {
        PrfGbl p{};
        BitSet(static_cast<void *>(c.a ? p.bits_a : p.bits_b), c.bit);
        Bytes52 b = PrfBytes(p);
        for (int i = 0; i < int(kPrfGblSiz); i++)
            EXPECT_EQ(b[i], i == c.offset ? c.mask : 0) << (c.a ? "A" : "B") << " bit " << c.bit << " byte " << i;
    }
}

TEST(PrefsLayout, SecondBlockOffsetsAndDefaults)
{
    Pf2Gbl p;
    std::memset(&p, 0x5A, sizeof p);  // the defaults leave the reserved bytes alone
    GblIntPrfPf2(&p);
    std::vector<UInt8> b(kPf2GblSiz);
    Pf2GblPut(&p, b.data());

    // Shown headers: To 0, Cc 1, Subject 3, From 4, Date 6, Reply-To 7,
    // In-Reply-To 8, References 9, X-Face 28.
    EXPECT_EQ(GetU32BE(&b[0]), 0xDBC00008u);
    EXPECT_EQ(b[4], 0x5A);
    struct Col {
        int offset;
        UInt16 r, g, bl;
    };
    const Col cols[] = {
        {8, 0, 0, 0},                        // view 0 text
        {8 + 6, 0xFFFF, 0xFFFF, 0xFFFF},     // view 1 background
        {8 + 12, 0x5400, 0x5400, 0x5400},    // view 2 header titles
        {8 + 24, 0, 0, 0xFFFF},              // view 4 links
        {8 + 30, 0x35C2, 0x7851, 0x87AD},    // view 5 first quote depth
        {8 + 60, 0x7F6D, 0x828E, 0x6339},    // view 10 sixth quote depth
        {8 + 66, 0xFFFF, 0, 0},              // view 11 found words
        {8 + 84, 0x4900, 0x8200, 0x7A00},    // view 14 header title line
        {188, 0, 0, 0},                      // label 0
        {188 + 48, 0, 0, 0},                 // label 8
        {260, 0x7000, 0x9000, 0xF000},       // compose 0 text
        {260 + 18, 0xE000, 0xE000, 0xE000},  // compose 3 = colour record 3
        {260 + 24, 0xCA00, 0xCA00, 0xCA00},  // compose 4 = colour record 4
        {260 + 30, 0xF0A2, 0x6147, 0x5709},  // compose 5 wrap column mark
        {260 + 36, 0xFFFF, 0, 0xA000},       // compose 6 size-limit mark
    };
    for (const Col &c : cols) {
        EXPECT_EQ(GetU16BE(&b[c.offset]), c.r) << c.offset;
        EXPECT_EQ(GetU16BE(&b[c.offset + 2]), c.g) << c.offset;
        EXPECT_EQ(GetU16BE(&b[c.offset + 4]), c.bl) << c.offset;
    }
    // Reserved runs between the colour blocks stay as they were.
    for (int i : {98, 187, 242, 259, 302, 647})
        EXPECT_EQ(b[i], 0x5A) << i;

    Pf2Gbl back{};
    ASSERT_TRUE(Pf2GblGet(&back, b.data(), long(b.size())));
    std::vector<UInt8> again(kPf2GblSiz);
    Pf2GblPut(&back, again.data());
    EXPECT_EQ(again, b);
}

TEST(PrefsUpgrade, SecondBlockFromVersionsOneAndTwo)
{
    Pf2Gbl defaults{};
    GblIntPrfPf2(&defaults);

    Pf2Gbl v1{};
    std::memset(&v1, 0x11, sizeof v1);
    Pf2Gbl v1Before = v1;
    GblIntPrfPf2ColVe2(&v1);
    GblIntPrfPf2ColVe3(&v1);
    EXPECT_EQ(v1.col_viw[11].red, 0xFFFF);
    EXPECT_EQ(v1.col_viw[11].green, 0);
    EXPECT_EQ(v1.col_viw[11].blue, 0);
    EXPECT_EQ(v1.col_viw[10].red, v1Before.col_viw[10].red);
    EXPECT_EQ(std::memcmp(v1.col_cmp, defaults.col_cmp, sizeof v1.col_cmp), 0);
    EXPECT_EQ(std::memcmp(v1.shown_headers, v1Before.shown_headers, 4), 0);

    Pf2Gbl v2{};
    std::memset(&v2, 0x22, sizeof v2);
    GblIntPrfPf2ColVe3(&v2);
    EXPECT_EQ(v2.col_cmp[4].red, 0x2222);  // only the two marks change
    EXPECT_EQ(std::memcmp(&v2.col_cmp[5], &defaults.col_cmp[5], 2 * sizeof(RGBColor)), 0);
    EXPECT_EQ(v2.col_viw[11].red, 0x2222);
}

}  // namespace
