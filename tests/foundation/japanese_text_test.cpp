// Japanese text: detection and the conversions, against hand-made cases, nkf
// and iconv, on Python's CJK test texts, the rashomon texts and a fixture with
// half-width katakana, NEC row 13 and the 0x5C/0x7E bytes.
#include "foundation/japanese_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "mime_tool.h"
#include "tests/common/iconv_text.h"
#include "tests/common/required_tools.h"
#include "tests/common/files.h"
#include "tests/common/run_tool.h"

namespace {

const std::string kCjkDir = "/usr/lib/python3.11/test/cjkencodings/";
const std::string kGoDir = "/usr/share/gocode/src/golang.org/x/text/encoding/testdata/";
const std::string kNkf = "nkf";  // looked up on PATH by Tool()
const std::string kIconv = "/usr/bin/iconv";

std::string ReadFile(const std::string &path)
{
    const std::string bytes = test_common::ReadAll(path);
    EXPECT_FALSE(bytes.empty()) << "missing " << path << " (run scripts/install-deps.sh test)";
    return bytes;
}

std::string Fixture(const char *name)
{
    return ReadFile(std::string(TOVANO_SOURCE_DIR) + "/tests/fixtures/kanji/" + name);
}

// Output of a reference tool; `ok` false when it could not run or failed.
std::string Tool(const std::vector<std::string> &argv, const std::string &input, bool *ok = nullptr)
{
    std::string out;
    int status = -1;
    std::vector<std::string> args = argv;
    args[0] = test_common::ToolOrFailure(argv[0]);
    if (args[0].empty()) {
        if (ok)
            *ok = false;
        return out;
    }
    const bool ran = test_common::RunTool(args, input, &out, &status);
    EXPECT_TRUE(ran) << "could not run " << argv[0];
    if (ok) {
        *ok = ran && status == 0;
    }
    return out;
}

// Equal byte strings; on a difference, only its place and a few bytes are
// shown (the texts are long).
::testing::AssertionResult SameBytes(const std::string &ours, const std::string &theirs)
{
    if (ours == theirs) {
        return ::testing::AssertionSuccess();
    }
    size_t at = 0;
    while (at < ours.size() && at < theirs.size() && ours[at] == theirs[at]) {
        ++at;
    }
    auto hex = [at](const std::string &s) {
        std::string h;
        for (size_t i = at; i < s.size() && i < at + 12; ++i) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%02X ", unsigned(UInt8(s[i])));
            h += buf;
        }
        return h;
    };
    return ::testing::AssertionFailure() << "sizes " << ours.size() << " and " << theirs.size()
                                         << ", first difference at " << at << ": " << hex(ours) << "| " << hex(theirs);
}

// ISO-2022-JP or EUC-JP to Shift_JIS, the text cut before each offset of
// `cuts` (ascending): each piece goes in with the bytes carried from the one
// before it, as a caller reading a stream would do.
std::string ToSjs(const std::string &in, SInt16 code, const std::vector<size_t> &cuts = {})
{
    std::string out;
    std::string pending;
    UInt16 mode = kKnjModAsc;
    size_t start = 0;
    auto feed = [&](const std::string &piece) {
        std::string buf = pending + piece;
        const size_t length = buf.size();
        buf.resize(2 * length);  // room for every JIS X 0201 Roman yen sign
        char carry[3] = {};
        UInt16 carryCount = 99;
        const SInt32 n =
            KnjCnvJisTooSjs(buf.data(), SInt32(length), SInt32(buf.size()), code, carry, &carryCount, &mode);
        EXPECT_LE(carryCount, 3);
        EXPECT_LE(size_t(n) + carryCount, buf.size());
        out.append(buf.data(), size_t(n));
        pending.assign(carry, carryCount);
    };
    for (size_t cut : cuts) {
        feed(in.substr(start, cut - start));
        start = cut;
    }
    feed(in.substr(start));
    char mark[2];
    const SInt32 m = KnjCnvEnd(UInt16(pending.size()), mark, 2);
    EXPECT_EQ(m, pending.empty() ? 0 : 2);
    return out + std::string(mark, size_t(m));
}

// The text converted whole in place by KnjCnvTxt, in a buffer of `room`
// bytes (at least the text's size).
std::string WholeInPlace(const std::string &in, SInt16 code, size_t room)
{
    std::string buf = in;
    buf.resize(room, '\xee');
    const SInt32 n = KnjCnvTxt(buf.data(), SInt32(in.size()), SInt32(room), code);
    EXPECT_LE(size_t(n), room);
    return buf.substr(0, size_t(n));
}

// python3's codec `codec` reading the text, and the result written in
// Shift_JIS (with the extension rows for cp932) with the geta mark for what it cannot hold and for every
// replacement of the reading (U+FFFD).
std::string PythonToSjs(const std::string &in, const char *codec)
{
    return Tool({mime_tool::Python(), "-c",
                 "import sys,codecs\n"
                 "codecs.register_error('geta', lambda e: ('\\u3013', e.end))\n"
                 "u=sys.stdin.buffer.read().decode(sys.argv[1],'replace').replace('\\ufffd','\\u3013')\n"
                 "sys.stdout.buffer.write(u.encode('cp932' if sys.argv[1]=='cp932' else 'shift_jis','geta'))",
                 codec},
                in);
}

std::vector<size_t> EveryByte(size_t n)
{
    std::vector<size_t> cuts;
    for (size_t i = 1; i < n; ++i) {
        cuts.push_back(i);
    }
    return cuts;
}

std::string SjsToJis(const std::string &in, UInt16 *kanaFlag = nullptr, UInt32 *kanaPos = nullptr)
{
    UInt16 flag = 0;
    UInt32 pos = 0;
    const SInt32 length = SInt32(in.size());
    const SInt32 sized = KnjCnvSjsTooJis(in.data(), nullptr, length, &flag, &pos);
    EXPECT_LE(sized, 3 * length + 2);
    std::string out(size_t(sized), '\0');
    flag = 0;
    pos = 0;
    EXPECT_EQ(KnjCnvSjsTooJis(in.data(), out.data(), length, &flag, &pos), sized);
    if (kanaFlag) {
        *kanaFlag = flag;
    }
    if (kanaPos) {
        *kanaPos = pos;
    }
    return out;
}

std::string SjsToEuc(const std::string &in)
{
    std::string out(2 * in.size(), '\0');
    const SInt32 n = KnjCnvSjsTooEuc(in.data(), out.data(), SInt32(in.size()));
    EXPECT_LE(size_t(n), out.size());
    out.resize(size_t(n));
    return out;
}

SInt16 Detect(const std::string &text)
{
    SInt16 code = -7;
    UInt16 mode = 5;
    const SInt16 answer = KnjGetCde(text.data(), SInt32(text.size()), &code, &mode);
    EXPECT_EQ(mode, kKnjModAsc);
    EXPECT_EQ(code, answer == kKnjCdeJis ? SInt16(-7) : answer) << "code written only for 0, 2, 3";
    return answer;
}

// ---------------------------------------------------------------- detection

struct DetectCase {
    const char *what;
    std::string text;
    SInt16 code;
};

TEST(KnjGetCde, DecidesOnTheFirstDecisiveByte)
{
    const DetectCase cases[] = {
        {"plain ASCII", "Hello, world\r\n", kKnjCdeNon},
        {"empty", "", kKnjCdeNon},
        {"ESC $ B before any 8-bit byte", "abc\x1b$B$\"\x1b(B \x82\xa0", kKnjCdeJis},
        {"ESC $ @", "\x1b$@", kKnjCdeJis},
        {"ESC ( J", "x\x1b(Jx", kKnjCdeJis},
        {"ESC ( I", "\x1b(I1", kKnjCdeJis},
        {"ESC $ ( B", "\x1b$(B", kKnjCdeJis},
        {"ESC $ ( D is passed over", "\x1b$(D!!", kKnjCdeNon},
        {"ESC among the last two bytes", "abc\x1b$", kKnjCdeJis},
        {"ESC as the last byte", "abc\x1b", kKnjCdeJis},
        {"unknown escape passed over", "\x1b[0m", kKnjCdeNon},
        {"first 8-bit byte 0x82", "a\x82\xa0\xb0\xa1", kKnjCdeSjs},
        // Pairs within 0xA1-0xDF read whole both ways: EUC-JP, as nkf has it.
        {"a kanji pair that reads as two half-width kana too", "\xb0\xa1", kKnjCdeEuc},
        {"EUC-JP hiragana only", "\xa4\xa2\xa4\xa4", kKnjCdeEuc},
        {"half-width kana then A", "\xb1\x41", kKnjCdeSjs},
        {"half-width kana then a lead byte", "\xb1\x82", kKnjCdeSjs},
        {"0xEE gives EUC-JP", "\xb0\xa1\xee\xa1", kKnjCdeEuc},
        {"0xE0 counted", "\xe0\xa1", kKnjCdeEuc},
        {"0xE0 with a trail only Shift_JIS has", "\xe0\x41", kKnjCdeSjs},
        // A half-width katakana in EUC-JP reads in Shift_JIS as a whole
        // first-level kanji: Shift_JIS, as nkf has it.
        {"EUC single shift weighed against a Shift_JIS kanji", "\x8e\xb1", kKnjCdeSjs},
        {"0xA0 and 0xFF passed over", "\xa0\x41\xff\x41", kKnjCdeNon},
        {"pair second byte examined only for wholeness", "\xe0\x82", kKnjCdeSjs},
        {"kana then 0x9F or below", "\xb0\x82", kKnjCdeSjs},
        {"a lone half-width kana at the very end", "abc\xb0", kKnjCdeSjs},
        {"two bytes that read as half-width kana or as one EUC-JP pair", "\xb1\xb2", kKnjCdeEuc},
        {"EUC-JP pairs among ASCII", "ab\xb6\xc0\xb6\xc5 x", kKnjCdeEuc},
        {"an odd run of half-width kana among ASCII", "ab\xb6\xc0\xb6 x", kKnjCdeSjs},
        {"three half-width kana", "\xb1\xb2\xb3", kKnjCdeSjs},
        {"Shift_JIS extension row 0xED", "\xb0\xa1\xed\x40", kKnjCdeSjs},
        {"Shift_JIS extension row 0xFA", "\xfa\x40", kKnjCdeSjs},
        {"EUC-JP JIS X 0212 character",
         "a\x8f\xb0\xa1"
         "b",
         kKnjCdeEuc},
        {"0x8F without two EUC bytes is Shift_JIS", "\x8f\x8a", kKnjCdeSjs},
    };
    for (const DetectCase &c : cases) {
        EXPECT_EQ(Detect(c.text), c.code) << c.what;
    }
}

TEST(KnjGetCde, NullPointersAreAccepted)
{
    EXPECT_EQ(KnjGetCde("\xa4\xa2", 2, nullptr, nullptr), kKnjCdeEuc);
    EXPECT_EQ(KnjGetCde(nullptr, 10, nullptr, nullptr), kKnjCdeNon);
}

// ------------------------------------------------------------ pair mappings

TEST(KnjPairs, AgreeWithEachOtherOverAllCodes)
{
    for (int j1 = 0x21; j1 <= 0x7E; ++j1) {
        for (int j2 = 0x21; j2 <= 0x7E; ++j2) {
            UInt8 s1, s2, e1, e2, k1, k2, b1, b2;
            KnjCnvJ2S(UInt8(j1), UInt8(j2), &s1, &s2);
            ASSERT_TRUE((s1 >= 0x81 && s1 <= 0x9F) || (s1 >= 0xE0 && s1 <= 0xEF)) << j1 << "," << j2;
            ASSERT_TRUE(s2 >= 0x40 && s2 <= 0xFC && s2 != 0x7F);
            KnjCnvE2S(UInt8(j1), UInt8(j2), &k1, &k2);
            EXPECT_EQ(k1, s1);
            EXPECT_EQ(k2, s2);
            KnjCnvS2J(s1, s2, &b1, &b2);
            EXPECT_EQ(b1, j1);
            EXPECT_EQ(b2, j2);
            KnjCnvS2E(s1, s2, &e1, &e2);
            EXPECT_EQ(e1, j1 | 0x80);
            EXPECT_EQ(e2, j2 | 0x80);
        }
    }
}

// One line per JIS X 0208 code: ESC $ B j1 j2 ESC ( B LF.
std::string AllCodesJis()
{
    std::string t;
    for (int j1 = 0x21; j1 <= 0x7E; ++j1) {
        for (int j2 = 0x21; j2 <= 0x7E; ++j2) {
            t += "\x1b$B";
            t += char(j1);
            t += char(j2);
            t += "\x1b(B\n";
        }
    }
    return t;
}

std::vector<std::string> Lines(const std::string &t)
{
    std::vector<std::string> lines;
    std::istringstream in(t);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Every code of the 94 x 94 table.  nkf --no-cp932 maps them all by the same
// arithmetic.  Plain nkf agrees except on rows 89-92 (the NEC-selected IBM
// extensions, Shift_JIS 0xED and 0xEE), which it moves to the IBM codes
// 0xFA-0xFC; we keep the arithmetic there.  iconv knows only the assigned
// characters of JIS X 0208 (no NEC row 13 in its ISO-2022-JP) and agrees on
// every one of them.
TEST(KnjPairs, AllCodesMatchNkfAndIconv)
{
    const std::string jis = AllCodesJis();
    const std::string ours = ToSjs(jis, kKnjCdeJis);
    EXPECT_TRUE(SameBytes(ours, Tool({kNkf, "-J", "-s", "-x", "--no-cp932"}, jis)));

    const std::vector<std::string> mine = Lines(ours);
    const std::vector<std::string> nkf = Lines(Tool({kNkf, "-J", "-s", "-x"}, jis));
    const std::vector<std::string> iconv = Lines(Tool({kIconv, "-c", "-f", "ISO-2022-JP", "-t", "SHIFT_JIS"}, jis));
    ASSERT_EQ(mine.size(), 94u * 94u);
    ASSERT_EQ(nkf.size(), mine.size());
    ASSERT_EQ(iconv.size(), mine.size());
    size_t withIconv = 0;
    size_t nkfDiffers = 0;
    for (size_t i = 0; i < mine.size(); ++i) {
        const size_t row = i / 94 + 1;
        if (row >= 89 && row <= 92) {
            nkfDiffers += mine[i] != nkf[i];
        } else {
            EXPECT_EQ(mine[i], nkf[i]) << "row " << row << " cell " << i % 94 + 1;
        }
        if (!iconv[i].empty()) {
            EXPECT_EQ(mine[i], iconv[i]) << "row " << row << " cell " << i % 94 + 1;
            ++withIconv;
        }
    }
    EXPECT_GE(withIconv, 6879u) << "every assigned character of JIS X 0208";
    EXPECT_GT(nkfDiffers, 0u);

    // And back: Shift_JIS to ISO-2022-JP gives the input again.
    EXPECT_TRUE(SameBytes(SjsToJis(ours), jis));
}

// ------------------------------------------- small cases worked out by hand

struct CnvCase {
    const char *what;
    SInt16 code;
    std::string in;
    std::string out;    // converted bytes
    std::string carry;  // bytes held back
};

TEST(KnjCnvJisTooSjs, Cases)
{
    const CnvCase cases[] = {
        {"one kanji", kKnjCdeJis, "\x1b$B$\"\x1b(B", "\x82\xa0", ""},
        {"ESC $ @ and ESC ( J", kKnjCdeJis, "\x1b$@4A\x1b(Jab",
         "\x8a\xbf"
         "ab",
         ""},
        {"ESC $ ( B", kKnjCdeJis, "\x1b$(B4A\x1b(B", "\x8a\xbf", ""},
        // Sets we do not read: their characters become geta marks, no escape stays.
        {"ESC $ ( D: JIS X 0212 pairs", kKnjCdeJis, "\x1b$(D!!0!\x1b(Ba", "\x81\xac\x81\xac" "a", ""},
        {"ESC $ A: GB 2312 pairs", kKnjCdeJis, "\x1b$A0!\x1b(Bb", "\x81\xac" "b", ""},
        {"ESC $ ( Q: JIS X 0213 plane 1 as JIS X 0208", kKnjCdeJis, "\x1b$(QF|\x1b(B", "\x93\xfa", ""},
        {"ESC & @ announces, changes nothing", kKnjCdeJis, "\x1b&@\x1b$BF|\x1b(B", "\x93\xfa", ""},
        {"SO / SI katakana", kKnjCdeJis, "a\x0e\x31\x32\x0f" "b", "a\xb1\xb2" "b", ""},
        {"ESC ) I designates, SO shifts", kKnjCdeJis, "\x1b)I\x0e\x31\x0f", "\xb1", ""},
        {"a single shift and its character", kKnjCdeJis, "\x1b.A\x1bNix", "\x81\xac" "x", ""},
        {"other one-byte set read as ASCII after a mark", kKnjCdeJis, "\x1b(Hab", "\x81\xac" "ab", ""},
        {"unknown escape marked", kKnjCdeJis, "\x1b[0mX", "\x81\xac" "0mX", ""},
        {"lone ESC before a byte that cannot follow it", kKnjCdeJis, "a\x1b\rb", "a\rb", ""},
        {"block ends with ESC $", kKnjCdeJis, "ab\x1b$", "ab", "\x1b$"},
        {"block ends with ESC", kKnjCdeJis, "ab\x1b", "ab", "\x1b"},
        {"block ends with ESC $ (", kKnjCdeJis, "ab\x1b$(", "ab", "\x1b$("},
        {"block ends inside a pair", kKnjCdeJis, "\x1b$B4A;", "\x8a\xbf", ";"},
        {"half-width katakana run", kKnjCdeJis, "\x1b(I12\x1b(B", "\xb1\xb2", ""},
        {"controls and space inside a two-byte run", kKnjCdeJis, "\x1b$B4A \r\n;z\x1b(B", "\x8a\xbf \r\n\x8e\x9a", ""},
        {"Shift_JIS katakana inside a two-byte run", kKnjCdeJis, "\x1b$B\xb1\x1b(B", "\xb1", ""},
        // JIS X 0201 Roman's yen sign and overline, as the Japanese
        // text's table keeps them; ASCII's backslash and tilde stay.
        {"ESC ( J: 0x5C the yen sign, 0x7E the overline", kKnjCdeJis, "\x1b(J\\3900~\x1b(B\\~",
         "\x81\x8f" "3900\x81\x50\\~", ""},
        {"the Roman set lasts until the next escape", kKnjCdeJis, "\x1b(J\\\x1b$B4A\x1b(J\\\x1b(I1\\",
         "\x81\x8f\x8a\xbf\x81\x8f\xb1\xdc", ""},
        {"EUC-JP pair", kKnjCdeEuc,
         "a\xb4\xc1\xbb\xfa"
         "b",
         "a\x8a\xbf\x8e\x9a"
         "b",
         ""},
        {"EUC-JP half-width katakana", kKnjCdeEuc, "\x8e\xb1", "\xb1", ""},
        {"EUC-JP single shift at the end", kKnjCdeEuc, "a\x8e", "a", "\x8e"},
        {"EUC-JP first byte at the end", kKnjCdeEuc, "a\xb4", "a", "\xb4"},
        {"EUC-JP 0xFF and controls copied", kKnjCdeEuc, "\xff\x80\r\n", "\xff\x80\r\n", ""},
        {"code 0 leaves the text", kKnjCdeNon, "\x1b$B4A", "\x1b$B4A", ""},
        {"code 3 leaves the text", kKnjCdeSjs, "\x82\xa0\x1b", "\x82\xa0\x1b", ""},
    };
    for (const CnvCase &c : cases) {
        std::string buf = c.in;
        buf.resize(2 * c.in.size());
        char carry[3] = {};
        UInt16 carryCount = 77;
        UInt16 mode = kKnjModAsc;
        const SInt32 n = KnjCnvJisTooSjs(buf.data(), SInt32(c.in.size()), SInt32(buf.size()), c.code, carry,
                                         &carryCount, &mode);
        EXPECT_EQ(buf.substr(0, size_t(n)), c.out) << c.what;
        EXPECT_EQ(std::string(carry, carryCount), c.carry) << c.what;
    }
}

TEST(KnjCnvJisTooSjs, TwoByteModeOutlivesTheCall)
{
    std::string a = "\x1b$B4A";
    std::string b = ";z\x1b(Bq";
    char carry[3];
    UInt16 carryCount = 0;
    UInt16 mode = kKnjModAsc;
    EXPECT_EQ(KnjCnvJisTooSjs(a.data(), SInt32(a.size()), SInt32(a.size()), kKnjCdeJis, carry, &carryCount, &mode), 2);
    EXPECT_EQ(mode, kKnjModKnj);
    EXPECT_EQ(KnjCnvJisTooSjs(b.data(), SInt32(b.size()), SInt32(b.size()), kKnjCdeJis, carry, &carryCount, &mode), 3);
    EXPECT_EQ(b.substr(0, 3), "\x8e\x9aq");
    EXPECT_EQ(mode, kKnjModAsc);
}

// JIS X 0201 katakana are 0x21-0x5F; they become the Shift_JIS bytes
// 0xA1-0xDF.  Both nkf -x and iconv (ISO-2022-JP-3) read them so.  Bytes
// 0x60-0x7E are no katakana: they pass unchanged instead of turning into
// Shift_JIS lead bytes.  Space and line ends inside a katakana run pass
// unchanged and the run goes on (as iconv; nkf turns them into 0xA0 and 0x8A).
TEST(KnjCnvJisTooSjs, HalfWidthKatakanaRange)
{
    std::string all = "\x1b(I";
    std::string want;
    for (int b = 0x21; b <= 0x5F; ++b) {
        all += char(b);
        want += char(b + 0x80);
    }
    all += "\x1b(B";
    EXPECT_TRUE(SameBytes(ToSjs(all, kKnjCdeJis), want));
    EXPECT_TRUE(SameBytes(Tool({kNkf, "-J", "-s", "-x"}, all), want));
    EXPECT_TRUE(SameBytes(Tool({kIconv, "-f", "ISO-2022-JP-3", "-t", "CP932"}, all), want));

    EXPECT_TRUE(SameBytes(ToSjs("\x1b(I!\x1b(B", kKnjCdeJis), "\xa1"));
    EXPECT_TRUE(SameBytes(ToSjs("\x1b(I`~\x1b(Ba", kKnjCdeJis), "`~a"));

    const std::string spaced = "\x1b(I1 2\n3\x1b(B4";
    EXPECT_TRUE(SameBytes(ToSjs(spaced, kKnjCdeJis), "\xb1 \xb2\n\xb3"
                                                     "4"));
    EXPECT_TRUE(SameBytes(Tool({kIconv, "-f", "ISO-2022-JP-3", "-t", "CP932"}, spaced), "\xb1 \xb2\n\xb3"
                                                                                        "4"));
}

TEST(KnjCnvJisTooSjs, KatakanaRunOutlivesTheCall)
{
    EXPECT_TRUE(SameBytes(ToSjs("\x1b(I123\x1b(B4", kKnjCdeJis, {4, 5}), "\xb1\xb2\xb3"
                                                                         "4"));
}

// JIS X 0201 Roman (ESC ( J) as python3's iso2022_jp and glibc's iconv read
// it: 0x5C the yen sign, 0x7E the overline, ASCII's backslash and tilde after
// ESC ( B.  Ours keeps them as the full-width forms, which python3 folds
// (NFKC) back to the signs they read; nkf reads the set as ASCII.
TEST(KnjCnvJisTooSjs, RomanYenSignAndOverlineAsPythonAndIconvReadThem)
{
    const std::string in = "\x1b$BF~>lNA$O\x1b(J\\3900~\x1b(B C:\\dir ~/x \x1b(J\\\x1b(B\n";
    const std::string ours = ToSjs(in, kKnjCdeJis);
    EXPECT_TRUE(SameBytes(ours, "\x93\xfc\x8f\xea\x97\xbf\x82\xcd\x81\x8f"
                                "3900\x81\x50 C:\\dir ~/x \x81\x8f\n"));
    // Cut anywhere, the pieces read the same.
    EXPECT_TRUE(SameBytes(ToSjs(in, kKnjCdeJis, EveryByte(in.size())), ours));
    const std::string python = Tool({mime_tool::Python(), "-c",
                                     "import sys,unicodedata\n"
                                     "u=sys.stdin.buffer.read().decode('iso2022_jp')\n"
                                     "sys.stdout.buffer.write(unicodedata.normalize('NFKC',u).encode())"},
                                    in);
    const std::string mine = Tool({mime_tool::Python(), "-c",
                                   "import sys,unicodedata\n"
                                   "u=sys.stdin.buffer.read().decode('cp932')\n"
                                   "u=u.replace('\\uffe5','\\u00a5').replace('\\uffe3','\\u203e')\n"
                                   "sys.stdout.buffer.write(unicodedata.normalize('NFKC',u).encode())"},
                                  ours);
    ASSERT_FALSE(python.empty());
    EXPECT_EQ(mine, python);
    EXPECT_EQ(Tool({kIconv, "-f", "ISO-2022-JP", "-t", "UTF-8"}, in),
              "\xe5\x85\xa5\xe5\xa0\xb4\xe6\x96\x99\xe3\x81\xaf\xc2\xa5"
              "3900\xe2\x80\xbe C:\\dir ~/x \xc2\xa5\n");
    EXPECT_EQ(Tool({kNkf, "-J", "-w"}, in), "\xe5\x85\xa5\xe5\xa0\xb4\xe6\x96\x99\xe3\x81\xaf\\3900~ C:\\dir ~/x \\\n");
}

// In place without room to grow, a Roman yen sign takes two bytes only where
// the bytes already read leave room for them; the rest keep their byte.  A
// room of twice the text holds every one.
TEST(KnjCnvJisTooSjs, RomanSignsGrowOnlyWithinTheRoom)
{
    const std::string in = "\x1b(J\\\\\\\\\\";
    EXPECT_TRUE(SameBytes(WholeInPlace(in, kKnjCdeJis, in.size()), "\x81\x8f\x81\x8f\x81\x8f\\\\"));
    EXPECT_TRUE(SameBytes(WholeInPlace(in, kKnjCdeJis, in.size() + 1), "\x81\x8f\x81\x8f\x81\x8f\x81\x8f\\"));
    EXPECT_TRUE(SameBytes(WholeInPlace(in, kKnjCdeJis, 2 * in.size()), "\x81\x8f\x81\x8f\x81\x8f\x81\x8f\x81\x8f"));
}

// ------------------------------------------- texts cut off, unknown escapes

// A text cut off inside an escape sequence, a two-byte character or an
// EUC-JP single shift ends in one geta mark, never in the bytes of half a
// character; so does an escape of no ISO-2022 kind.  python3's codecs read
// each text (a replacement where they stop) and are the oracle; `kept` says
// where our own rule answers otherwise on purpose.  Each text is converted
// whole, one byte at a time (a cut between two pieces is no end of the
// text: the bytes carried over the cut make the character whole again), and
// whole in place with a spare byte.
TEST(KnjCnvEnd, TextsCutOffEndInOneMark)
{
    REQUIRE_PYTHON_MODULE("codecs");
    struct CutCase {
        const char *what;
        SInt16 code;
        const char *codec;  // python3's
        std::string in, want;
        const char *kept;
    };
    const std::string geta = "\x81\xac";
    const CutCase cases[] = {
        {"ESC at the end", kKnjCdeJis, "iso2022_jp", "abc\x1b", "abc" + geta, nullptr},
        {"ESC $ at the end", kKnjCdeJis, "iso2022_jp", "abc\x1b$", "abc" + geta, nullptr},
        {"ESC $ ( at the end", kKnjCdeJis, "iso2022_jp", "abc\x1b$(", "abc" + geta, nullptr},
        {"ESC ( at the end", kKnjCdeJis, "iso2022_jp", "abc\x1b(", "abc" + geta, nullptr},
        {"a pair cut after a kanji", kKnjCdeJis, "iso2022_jp", "abc\x1b$B4A;", "abc\x8a\xbf" + geta, nullptr},
        {"a pair cut right after its escape", kKnjCdeJis, "iso2022_jp", "abc\x1b$B4", "abc" + geta, nullptr},
        {"a pair of another set cut", kKnjCdeJis, "iso2022_jp_2", "a\x1b$A0", "a" + geta, nullptr},
        {"two-byte mode left open is no cut", kKnjCdeJis, "iso2022_jp", "a\x1b$B4A", "a\x8a\xbf", nullptr},
        {"a designation of an unknown one-byte set", kKnjCdeJis, "iso2022_jp", "a\x1b(Zb", "a" + geta + "b", nullptr},
        {"a single shift cut before its character", kKnjCdeJis, "iso2022_jp", "a\x1bN", "a" + geta,
         "no escape byte reaches the store's text (python3 passes ESC N through)"},
        {"an escape of no ISO-2022 kind", kKnjCdeJis, "iso2022_jp", "a\x1b[0mX", "a" + geta + "0mX",
         "no escape byte reaches the store's text (python3, nkf and iconv pass ESC [ through)"},
        {"ESC $ before a control", kKnjCdeJis, "iso2022_jp", "a\x1b$\rb", "a" + geta + "\rb",
         "the text after the broken escape is kept (python3 drops it)"},
        {"EUC-JP first byte at the end", kKnjCdeEuc, "euc_jp", "a\xb4", "a" + geta, nullptr},
        {"EUC-JP kanji then a cut one", kKnjCdeEuc, "euc_jp", "\xb4\xc1\xbb", "\x8a\xbf" + geta, nullptr},
        {"EUC-JP single shift 2 at the end", kKnjCdeEuc, "euc_jp", "a\x8e", "a" + geta, nullptr},
        {"EUC-JP single shift 3 at the end", kKnjCdeEuc, "euc_jp", "a\x8f", "a" + geta, nullptr},
        {"EUC-JP single shift 3 and one byte at the end", kKnjCdeEuc, "euc_jp", "a\x8f\xb0", "a" + geta, nullptr},
    };
    for (const CutCase &c : cases) {
        EXPECT_TRUE(SameBytes(ToSjs(c.in, c.code), c.want)) << c.what;
        EXPECT_TRUE(SameBytes(ToSjs(c.in, c.code, EveryByte(c.in.size())), c.want)) << c.what << " (byte by byte)";
        EXPECT_TRUE(SameBytes(WholeInPlace(c.in, c.code, c.in.size() + 1), c.want)) << c.what << " (in place)";
        const std::string python = PythonToSjs(c.in, c.codec);
        if (c.kept)
            EXPECT_FALSE(SameBytes(python, c.want)) << c.what << ": " << c.kept;
        else
            EXPECT_TRUE(SameBytes(python, c.want)) << c.what;
    }
}

// In place without a spare byte the text never grows: a lone byte cut off
// when nothing before it got shorter becomes "?", any longer cut the mark.
TEST(KnjCnvEnd, InPlaceWithoutRoomNeverGrows)
{
    EXPECT_TRUE(SameBytes(WholeInPlace("a\xb4", kKnjCdeEuc, 2), "a?"));
    EXPECT_TRUE(SameBytes(WholeInPlace("abc\x1b", kKnjCdeJis, 4), "abc?"));
    EXPECT_TRUE(SameBytes(WholeInPlace("a\x8f\xb0", kKnjCdeEuc, 3), "a\x81\xac"));
    EXPECT_TRUE(SameBytes(WholeInPlace("\x1b$B4A;", kKnjCdeJis, 6), "\x8a\xbf\x81\xac"));
    EXPECT_TRUE(SameBytes(WholeInPlace("\x8e\xb1\xb4", kKnjCdeEuc, 3), "\xb1\x81\xac"));
    EXPECT_TRUE(SameBytes(WholeInPlace("plain", kKnjCdeEuc, 5), "plain"));
    char none[2] = {'x', 'y'};
    EXPECT_EQ(KnjCnvEnd(0, none, 2), 0);
    EXPECT_EQ(KnjCnvEnd(2, none, 0), 0);
    EXPECT_EQ(std::string(none, 2), "xy");
}

// JIS X 0212 characters (EUC-JP's 0x8F and three bytes, ISO-2022-JP's ESC $
// ( D pairs) have no Shift_JIS code: each becomes one geta mark, as python3's
// codecs (which read JIS X 0212) give when the text is written in Shift_JIS.
TEST(KnjCnvJisTooSjs, JisX0212CharactersBecomeOneMarkEach)
{
    REQUIRE_PYTHON_MODULE("codecs");
    const struct {
        const char *what;
        SInt16 code;
        const char *codec;
        std::string in;
    } cases[] = {
        {"among EUC-JP kanji", kKnjCdeEuc, "euc_jp", "\xa4\xb3\xa4\xce\x8f\xb0\xa1\xa4\xcf\xb4\xc1\xbb\xfa\n"},
        {"two in a row", kKnjCdeEuc, "euc_jp", "a\x8f\xb0\xa1\x8f\xb0\xa2" "b"},
        {"right after a byte only EUC-JP uses", kKnjCdeEuc, "euc_jp", "\xee\xa1\x8f\xb0\xa1\xa4\xa2"},
        {"an ESC $ ( D run", kKnjCdeJis, "iso2022_jp_2", "a\x1b$(D0!0\"\x1b(B" "b"},
    };
    for (const auto &c : cases) {
        const std::string python = PythonToSjs(c.in, c.codec);
        ASSERT_FALSE(python.empty()) << c.what;
        EXPECT_TRUE(SameBytes(ToSjs(c.in, c.code), python)) << c.what;
        EXPECT_TRUE(SameBytes(ToSjs(c.in, c.code, EveryByte(c.in.size())), python)) << c.what << " (byte by byte)";
        EXPECT_EQ(Detect(c.in), c.code) << c.what;
    }
}

// Detection weighs the whole text.  Each text is written in `truth`; it is
// detected as `code`, and converted with that code it reads as python3's
// codec for the truth reads it (the oracle), unless `differs` says why not.
// `nkf` is what nkf --guess answers where it is asked; where both readings
// are whole, it and iconv give EUC-JP, and so do we.
TEST(KnjGetCde, WeighsTheWholeText)
{
    REQUIRE_PYTHON_MODULE("codecs");
    struct WeighCase {
        const char *what;
        std::string text;
        const char *truth;  // python3's codec
        SInt16 code;
        const char *nkf;
    };
    const WeighCase cases[] = {
        {"EUC-JP of row 78 and a character cut off at the end", "\xa4\xb3\xa4\xce\xee\xa1\xa4\xcf\xa4", "euc_jp",
         kKnjCdeEuc, nullptr},
        {"a JIS X 0212 character cut off after a byte that decided EUC-JP", "\xa4\xb3\xee\xa1\x8f\xb0", "euc_jp",
         kKnjCdeEuc, nullptr},
        {"a JIS X 0212 character cut off after EUC-JP kanji", "\xc6\xfc\x8f\xb0", "euc_jp", kKnjCdeEuc, nullptr},
        {"a stray byte first, then EUC-JP that Shift_JIS cannot read",
         "\x85\xa5\xde\xa5\xcb\xa5\xe5\xa5\xa2\xa5\xeb\xa4\xce\xb8\xec\n\xbc\xad\xbd\xf1\xa4\xce\xb8\xec\n", "euc_jp",
         kKnjCdeEuc, nullptr},
        {"EUC-JP with a JIS X 0212 character", "\xa4\xb3\xa4\xce\x8f\xb0\xa1\xa4\xcf\xb4\xc1\xbb\xfa\n", "euc_jp",
         kKnjCdeEuc, nullptr},
        {"EUC-JP words and lines", "\xc6\xfc\xcb\xdc\xb8\xec\xa4\xce\xbc\xad\xbd\xf1\n", "euc_jp", kKnjCdeEuc,
         "EUC-JP (LF)"},
        {"Shift_JIS with an extension row", "\xb0\xa1\xed\x40", "cp932", kKnjCdeSjs, "CP932"},
        {"Shift_JIS whose first pair reads as EUC-JP too", "\xe0\xa1\x82\xa0\x82\xb1", "cp932", kKnjCdeSjs,
         "Shift_JIS"},
        {"half-width katakana, then a pair only Shift_JIS allows", "\xb1\xb2\xe0\x41", "shift_jis", kKnjCdeSjs,
         "Shift_JIS"},
        // Bytes all within 0xA1-0xDF read whole both ways: EUC-JP kana and
        // kanji (lines of a dictionary and a manual), or half-width katakana.
        {"EUC-JP hiragana that read as half-width katakana too", "\xa4\xc6\xa4\xc3\xa4\xd1\xa4\xc4", "euc_jp",
         kKnjCdeEuc, "EUC-JP"},
        {"EUC-JP kanji that read as half-width katakana too", "\xc5\xb4\xc8\xad\n", "euc_jp", kKnjCdeEuc,
         "EUC-JP (LF)"},
        {"EUC-JP kanji between blanks", "\xb6\xc0 \xb6\xc5", "euc_jp", kKnjCdeEuc, "EUC-JP"},
        // Half-width katakana that EUC-JP cannot pair up.
        {"half-width katakana of odd length", "\xb6\xc0\xb6", "shift_jis", kKnjCdeSjs, "Shift_JIS"},
        {"half-width katakana cut by a blank", "\xb6 \xc0\xb6\xc5", "shift_jis", kKnjCdeSjs, "Shift_JIS"},
    };
    for (const WeighCase &c : cases) {
        EXPECT_EQ(Detect(c.text), c.code) << c.what;
        const std::string ours = WholeInPlace(c.text, Detect(c.text), c.text.size() + 1);
        std::string python = PythonToSjs(c.text, c.truth);
        // The stray byte that begins no EUC-JP character stays as it is in
        // place (a mark is two bytes), where python3 writes a mark.
        if (c.text[0] == '\x85')
            python.replace(0, 2, "\x85");
        EXPECT_TRUE(SameBytes(ours, python)) << c.what;
        if (c.nkf) {
            EXPECT_EQ(Tool({kNkf, "--guess"}, c.text), std::string(c.nkf) + "\n") << c.what;
        }
    }
}

// Real words in EUC-JP and in Shift_JIS (made by iconv), guessed as nkf
// --guess guesses them.  A reading that meets a JIS X 0208 cell with no
// character is not the text's ("ﾊﾞｯｸｱｯﾌﾟ" read as EUC-JP holds 0xAF 0xB8,
// row 15); between two whole readings the one with fewer half-width katakana
// and second-level kanji wins, so some even runs of half-width katakana whose
// EUC-JP reading is first-level kanji are taken for EUC-JP, by nkf as by us.
TEST(KnjGetCde, RealWordsAreGuessedAsNkfGuessesThem)
{
    REQUIRE_TOOL("nkf");
    struct WordCase {
        const char *word;
        const char *written;  // iconv's name of the encoding the word is written in
        SInt16 code;
    };
    const WordCase cases[] = {
        {"ﾊﾞｯｸｱｯﾌﾟ", "SHIFT_JIS", kKnjCdeSjs},
        {"ｺﾝﾋﾟｭｰﾀ", "SHIFT_JIS", kKnjCdeSjs},
        {"ﾊﾟｽﾜｰﾄﾞ", "SHIFT_JIS", kKnjCdeSjs},
        {"ｻｰﾊﾞｰ", "SHIFT_JIS", kKnjCdeSjs},
        {"ｱﾄﾞﾚｽ", "SHIFT_JIS", kKnjCdeSjs},
        {"ﾃｽﾄです", "SHIFT_JIS", kKnjCdeSjs},
        {"会議", "SHIFT_JIS", kKnjCdeSjs},
        {"バックアップ", "SHIFT_JIS", kKnjCdeSjs},
        {"齋藤", "SHIFT_JIS", kKnjCdeSjs},
        {"漾", "SHIFT_JIS", kKnjCdeSjs},
        // Both readings whole, the EUC-JP one first-level kanji.
        {"ｶﾀｶﾅ", "SHIFT_JIS", kKnjCdeEuc},
        {"ﾌｧｲﾙ", "SHIFT_JIS", kKnjCdeEuc},
        {"ﾌﾟﾛｸﾞﾗﾐﾝｸﾞ", "SHIFT_JIS", kKnjCdeEuc},
        {"テスト", "EUC-JP", kKnjCdeEuc},
        {"メール", "EUC-JP", kKnjCdeEuc},
        {"こんにちは", "EUC-JP", kKnjCdeEuc},
        {"東京都", "EUC-JP", kKnjCdeEuc},
        {"添付ファイル", "EUC-JP", kKnjCdeEuc},
        {"齋藤", "EUC-JP", kKnjCdeEuc},
        {"漾", "EUC-JP", kKnjCdeEuc},
        {"ﾃｽﾄです", "EUC-JP", kKnjCdeEuc},
        // EUC-JP half-width katakana read as Shift_JIS are whole first-level
        // kanji.
        {"ﾊﾞｯｸｱｯﾌﾟ", "EUC-JP", kKnjCdeSjs},
        {"ﾒｰﾙ", "EUC-JP", kKnjCdeSjs},
    };
    for (const WordCase &c : cases) {
        SCOPED_TRACE(std::string(c.word) + " in " + c.written);
        const std::string text = test_common::Iconv(c.word, c.written, "UTF-8");
        const std::string nkf = Tool({kNkf, "--guess"}, text);
        SInt16 theirs = -1;
        if (nkf.rfind("EUC-JP", 0) == 0)
            theirs = kKnjCdeEuc;
        else if (nkf.rfind("Shift_JIS", 0) == 0 || nkf.rfind("CP932", 0) == 0)
            theirs = kKnjCdeSjs;
        EXPECT_EQ(theirs, c.code) << "nkf --guess: " << nkf;
        EXPECT_EQ(Detect(text), c.code);
    }
}

// ------------------------------------------------------ corpora and the tools

struct Corpus {
    const char *name;
    std::string jis, euc, sjs;
};

std::vector<Corpus> Corpora()
{
    return {
        {"python cjkencodings", kCjkDir + "iso2022_jp.txt", kCjkDir + "euc_jp.txt", kCjkDir + "shift_jis.txt"},
        {"rashomon", kGoDir + "rashomon-iso-2022-jp.txt", kGoDir + "rashomon-euc-jp.txt",
         kGoDir + "rashomon-shift-jis.txt"},
    };
}

TEST(KnjCorpus, Detection)
{
    for (const Corpus &c : Corpora()) {
        EXPECT_EQ(Detect(ReadFile(c.jis)), kKnjCdeJis) << c.name;
        EXPECT_EQ(Detect(ReadFile(c.euc)), kKnjCdeEuc) << c.name;
        EXPECT_EQ(Detect(ReadFile(c.sjs)), kKnjCdeSjs) << c.name;
    }
}

TEST(KnjCorpus, ToShiftJisMatchesNkfAndIconv)
{
    struct Way {
        std::string Corpus::*input;
        SInt16 code;
        std::vector<std::string> nkf, iconv;
    } ways[] = {
        {&Corpus::jis, kKnjCdeJis, {kNkf, "-J", "-s"}, {kIconv, "-f", "ISO-2022-JP", "-t", "CP932"}},
        {&Corpus::euc, kKnjCdeEuc, {kNkf, "-E", "-s"}, {kIconv, "-f", "EUC-JP", "-t", "CP932"}},
    };
    for (const Corpus &c : Corpora()) {
        for (const Way &way : ways) {
            const std::string in = ReadFile(c.*way.input);
            const std::string ours = ToSjs(in, way.code);
            EXPECT_TRUE(SameBytes(ours, ReadFile(c.sjs))) << c.name << " code " << way.code;
            EXPECT_TRUE(SameBytes(ours, Tool(way.nkf, in))) << c.name << " code " << way.code;
            EXPECT_TRUE(SameBytes(ours, Tool(way.iconv, in))) << c.name << " code " << way.code;
        }
    }
}

TEST(KnjCorpus, ShiftJisToJisAndEucMatchNkfAndIconv)
{
    for (const Corpus &c : Corpora()) {
        const std::string sjs = ReadFile(c.sjs);
        UInt16 flag = 0;
        UInt32 pos = 0;
        const std::string jis = SjsToJis(sjs, &flag, &pos);
        EXPECT_EQ(pos, 0u) << "no half-width katakana in " << c.name;
        EXPECT_TRUE(SameBytes(jis, Tool({kNkf, "-S", "-j"}, sjs))) << c.name;
        EXPECT_TRUE(SameBytes(jis, Tool({kIconv, "-f", "CP932", "-t", "ISO-2022-JP"}, sjs))) << c.name;
        EXPECT_TRUE(SameBytes(ToSjs(jis, kKnjCdeJis), sjs)) << c.name;

        const std::string euc = SjsToEuc(sjs);
        EXPECT_TRUE(SameBytes(euc, ReadFile(c.euc))) << c.name;
        EXPECT_TRUE(SameBytes(euc, Tool({kNkf, "-S", "-e"}, sjs))) << c.name;
        EXPECT_TRUE(SameBytes(euc, Tool({kIconv, "-f", "CP932", "-t", "EUC-JP"}, sjs))) << c.name;
    }
}

// Fed one byte at a time, in random pieces, and cut in two at every place,
// the conversion gives what it gives on the whole text.
TEST(KnjCorpus, PiecesGiveTheWholeResult)
{
    std::mt19937 rng(1105);
    for (const Corpus &c : Corpora()) {
        for (const auto &[path, code] : {std::pair{c.jis, kKnjCdeJis}, std::pair{c.euc, kKnjCdeEuc}}) {
            const std::string in = ReadFile(path);
            const std::string whole = ToSjs(in, code);
            EXPECT_TRUE(SameBytes(ToSjs(in, code, EveryByte(in.size())), whole)) << path;
            for (int round = 0; round < 20; ++round) {
                std::vector<size_t> cuts;
                for (size_t at = rng() % 7 + 1; at < in.size(); at += rng() % 9 + 1) {
                    cuts.push_back(at);
                }
                EXPECT_TRUE(SameBytes(ToSjs(in, code, cuts), whole)) << path << " round " << round;
            }
            if (in.size() < 4096) {
                for (size_t at = 1; at < in.size(); ++at) {
                    ASSERT_TRUE(SameBytes(ToSjs(in, code, {at}), whole)) << path << " cut at " << at;
                }
            }
        }
    }
}

// ------------------------------------------- half-width katakana and NEC row 13

// The fixture holds ASCII with 0x5C and 0x7E, half-width katakana (with voiced
// marks), NEC row 13 (circled digits), kanji, and the characters on which the
// CP932 and JIS tables differ (wave dash, double vertical line, minus, not sign).
TEST(KnjFixture, IsoWithKatakanaToShiftJis)
{
    const std::string sjs = Fixture("mixed_cp932.txt");
    const std::string jis = Tool({kNkf, "-S", "-j", "-x"}, sjs);
    ASSERT_NE(jis.find("\x1b(I"), std::string::npos);
    ASSERT_NE(jis.find("\x1b$B-!"), std::string::npos) << "row 13 in the input";
    // nkf -x reads it back the same way; iconv's ISO-2022-JP has no row 13
    // and refuses the text: the row follows the arithmetic mapping, as nkf.
    const std::string ours = ToSjs(jis, kKnjCdeJis);
    EXPECT_TRUE(SameBytes(ours, sjs));
    EXPECT_TRUE(SameBytes(ours, Tool({kNkf, "-J", "-s", "-x"}, jis)));
    EXPECT_TRUE(SameBytes(ToSjs(jis, kKnjCdeJis, EveryByte(jis.size())), sjs));
}

TEST(KnjFixture, EucToShiftJisAndBack)
{
    const std::string sjs = Fixture("mixed_cp932.txt");
    bool ok = false;
    const std::string euc = Tool({kIconv, "-f", "CP932", "-t", "EUC-JP-MS"}, sjs, &ok);
    ASSERT_TRUE(ok);
    // Katakana as 0x8E xx and row 13 as 0xAD xx: iconv's EUC-JP-MS and
    // nkf -x agree with us (plain EUC-JP in iconv has no row 13; nkf without
    // -x turns half-width into full-width katakana).
    EXPECT_TRUE(SameBytes(SjsToEuc(sjs), euc));
    EXPECT_TRUE(SameBytes(SjsToEuc(sjs), Tool({kNkf, "-S", "-e", "-x"}, sjs)));
    EXPECT_TRUE(SameBytes(ToSjs(euc, kKnjCdeEuc), sjs));
    EXPECT_TRUE(SameBytes(ToSjs(euc, kKnjCdeEuc), Tool({kNkf, "-E", "-s", "-x"}, euc)));
    EXPECT_TRUE(SameBytes(ToSjs(euc, kKnjCdeEuc, EveryByte(euc.size())), sjs));
}

// Shift_JIS to ISO-2022-JP leaves half-width katakana as 8-bit bytes for the
// caller (nkf -x would write an ESC ( I run, nkf without -x full-width
// katakana; neither is what the send job expects) and reports the first one.
// Everything else matches nkf: 0x5C and 0x7E stay ASCII, row 13 follows the
// arithmetic (iconv's ISO-2022-JP refuses row 13).
TEST(KnjFixture, ShiftJisToIsoKeepsKatakanaAndReportsIt)
{
    const std::string sjs = Fixture("mixed_cp932.txt");
    UInt16 flag = 0;
    UInt32 pos = 0;
    const std::string jis = SjsToJis(sjs, &flag, &pos);
    EXPECT_EQ(flag, 4);
    EXPECT_EQ(pos, sjs.find('\xb1') + 1);
    EXPECT_TRUE(SameBytes(jis.substr(0, 8), "ABC \\ ~ "));
    EXPECT_TRUE(SameBytes(jis.substr(8, 5), "\xb1\xb2\xb3\xb4\xb5"));
    EXPECT_TRUE(SameBytes(ToSjs(jis, kKnjCdeJis), sjs)) << "8-bit katakana pass the reader unchanged";

    // Without the katakana the text is what nkf writes.
    const size_t kanji = sjs.find('\x87');
    const std::string rest = sjs.substr(kanji, sjs.find('\n') - kanji + 1);
    EXPECT_TRUE(SameBytes(SjsToJis(rest), Tool({kNkf, "-S", "-j"}, rest)));
}

TEST(KnjCnvSjsTooJis, Cases)
{
    struct Case {
        const char *what;
        std::string in, out;
    } cases[] = {
        {"kanji then a",
         "\x82\xa0"
         "a",
         "\x1b$B$\"\x1b(B"
         "a"},
        {"run closed at the end", "x\x8a\xbf\x8e\x9a", "x\x1b$B4A;z\x1b(B"},
        {"one run per stretch", "\x8a\xbfq\x8a\xbf", "\x1b$B4A\x1b(Bq\x1b$B4A\x1b(B"},
        {"katakana closes a run", "\x8a\xbf\xb1", "\x1b$B4A\x1b(B\xb1"},
        {"lone lead byte at the end", "ab\x82", "ab\x82"},
        {"empty", "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(SameBytes(SjsToJis(c.in), c.out)) << c.what;
    }
    // One kanji and a letter need 8 + 1 bytes (two escapes of 3 around the
    // kanji's 2, then the letter); the length is measured without a destination.
    UInt16 flag = 0;
    UInt32 pos = 0;
    EXPECT_EQ(KnjCnvSjsTooJis("\x82\xa0"
                              "a",
                              nullptr, 3, &flag, &pos),
              9);
    EXPECT_EQ(flag, 0);
}

// 0x5C and 0x7E: the two tools part ways.  nkf and iconv's CP932 keep them
// ASCII; iconv's SHIFT_JIS takes them for the yen sign and overline of
// JIS-Roman and writes ESC ( J.  We keep them ASCII, as nkf, both ways.
TEST(KnjCnvSjsTooJis, BackslashAndTildeStayAscii)
{
    const std::string sjs = "a\\~\x8a\xbf\\";
    const std::string jis = SjsToJis(sjs);
    EXPECT_TRUE(SameBytes(jis, "a\\~\x1b$B4A\x1b(B\\"));
    EXPECT_TRUE(SameBytes(jis, Tool({kNkf, "-S", "-j"}, sjs)));
    EXPECT_TRUE(SameBytes(jis, Tool({kIconv, "-f", "CP932", "-t", "ISO-2022-JP"}, sjs)));
    EXPECT_NE(Tool({kIconv, "-f", "SHIFT_JIS", "-t", "ISO-2022-JP"}, sjs).find("\x1b(J"), std::string::npos);
    EXPECT_TRUE(SameBytes(ToSjs(jis, kKnjCdeJis), sjs));
    EXPECT_TRUE(SameBytes(SjsToEuc(sjs), Tool({kNkf, "-S", "-e"}, sjs)));
}

TEST(KnjCnvSjsTooJis, KanaPositionOnlyWhenStillZero)
{
    UInt16 flag = 0;
    UInt32 pos = 0;
    char out[32];
    KnjCnvSjsTooJis("ab\xb1\xb2", out, 4, &flag, &pos);
    EXPECT_EQ(flag, 4);
    EXPECT_EQ(pos, 3u);
    flag = 0;
    KnjCnvSjsTooJis("\xb1", out, 1, &flag, &pos);
    EXPECT_EQ(pos, 3u) << "an earlier position is kept";
    EXPECT_EQ(flag, 0);
}

TEST(KnjCnvSjsTooJis, OutputBoundOnRandomBytes)
{
    for (unsigned seed = 1; seed <= 50; ++seed) {
        const std::string in = mime_tool::RandomBytes(1 + seed * 7, seed);
        SjsToJis(in);  // checks the 3 * length + 2 bound
        EXPECT_LE(SjsToEuc(in).size(), 2 * in.size());
    }
}

TEST(KnjCnvSjsTooEuc, Cases)
{
    EXPECT_TRUE(SameBytes(SjsToEuc("a\x82\xa0\xb1"
                                   "b"),
                          "a\xa4\xa2\x8e\xb1"
                          "b"));
    EXPECT_TRUE(SameBytes(SjsToEuc("\x80\xa0\xfd\xff"), "\x80\xa0\xfd\xff"));
    EXPECT_TRUE(SameBytes(SjsToEuc("x\x88"), "x\x88")) << "lone lead byte at the end";
}

// Random bytes never make the converters read or write out of bounds
// (the sanitizers watch), whatever the pieces.
TEST(KnjCnvJisTooSjs, RandomBytesStayInBounds)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::string in = mime_tool::RandomBytes(300, seed);
        for (char &ch : in) {
            if (seed % 2 && UInt8(ch) % 5 == 0) {
                ch = '\x1b';
            }
        }
        for (SInt16 code : {kKnjCdeJis, kKnjCdeEuc}) {
            const std::string whole = ToSjs(in, code);
            EXPECT_LE(whole.size(), in.size() + 1);  // a mark for one byte cut off at the end
            EXPECT_TRUE(SameBytes(ToSjs(in, code, EveryByte(in.size())), whole)) << seed;
        }
    }
}

// What reads as Shift_JIS: pairs, half-width katakana and ASCII; never a
// byte Shift_JIS does not use, nor a lead byte without its trail.  Mac Roman
// that happens to pair up reads so too: the bytes alone cannot tell.
TEST(KnjIssSjs, Cases)
{
    const struct {
        const char *name;
        std::string text;
        bool sjis;
    } cases[] = {
        {"kanji and kana", "\x93\xfa\x96\x7b\x8c\xea\x82\xcc", true},
        {"with ASCII around", "Re: \x8c\x8f\x96\xbc (2)", true},
        {"half-width katakana", "\xb1\xb2\xb3", true},
        {"trail bytes at both ends of their ranges", "\x81\x40\xfc\xfc\x9f\x7e\xe0\x80", true},
        {"Mac Roman that pairs up", "Se\x96or M\x9f" "ller", true},
        {"plain ASCII", "plain", false},
        {"empty", "", false},
        {"a lead byte at the end", "caf\x8e", false},
        {"a lead byte before a blank", "caf\x8e au lait", false},
        {"a lead byte before a control", "\x81\x0a", false},
        {"a lead byte before 0x7F", "\x81\x7f", false},
        {"a lead byte before 0xFD", "\x81\xfd", false},
        {"0x80", "\x80", false},
        {"0xA0", "a\xa0", false},
        {"0xFD to 0xFF", "\xfd\xfe\xff", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KnjIssSjs(c.text.data(), SInt32(c.text.size())), c.sjis) << c.name;
    EXPECT_FALSE(KnjIssSjs(nullptr, 4));
    // Only the given bytes are read: the trail past the length does not count.
    EXPECT_FALSE(KnjIssSjs("\x93\xfa", 1));
}

// Every text iconv writes as Shift_JIS reads as Shift_JIS.
TEST(KnjIssSjs, WhatIconvWrites)
{
    REQUIRE_TOOL("iconv");
    const std::string utf8 = "羅生門 ある日の暮方の事である。ｱｲｳ 〜 ①②";
    std::string sjis;
    ASSERT_TRUE(test_common::RunTool({"iconv", "-f", "UTF-8", "-t", "CP932"}, utf8, &sjis));
    ASSERT_FALSE(sjis.empty());
    EXPECT_TRUE(KnjIssSjs(sjis.data(), SInt32(sjis.size())));
}

}  // namespace
