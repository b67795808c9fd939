// Characters drawn alike folded to one form for Find: width (half-width
// katakana, full-width ASCII) and the two Japanese tables' forms of one code,
// in Shift_JIS text fed in blocks cut anywhere and in UTF-8; the width folds
// checked against python3's NFKC.
#include "foundation/text_alike.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/japanese_chars.h"
#include "tests/common/run_tool.h"

namespace {

std::string Sjs(const std::string &utf8) { return JapaneseTextFromUtf8(utf8); }

// The text folded in blocks cut at every place in turn, as the find job reads
// a message.
std::string FoldedInBlocks(const std::string &sjis, size_t cut)
{
    FndLik fold{};
    std::string out, scratch;
    out += FndLikBlk(&fold, sjis.data(), cut, false, &scratch);
    out += FndLikBlk(&fold, sjis.data() + cut, sjis.size() - cut, true, &scratch);
    return out;
}

struct Alike {
    const char *a, *b;  // UTF-8
    bool same;
};

const Alike kCases[] = {
    {"ｶﾀﾛｸﾞ", "カタログ", true},
    {"ﾊﾟﾝとｳﾞｧｲｵﾘﾝ", "パンとヴァイオリン", true},
    {"｢ｱｲｽ｣､ｺｰﾋｰ｡", "「アイス」、コーヒー。", true},
    {"10～20", "10〜20", true},       // the Windows table's form and JIS X 0208's
    {"A－B", "A−B", true},            // full-width hyphen-minus and minus sign
    {"あ―い", "あ—い", true},          // horizontal bar and em dash
    {"a∥b", "a‖b", true},
    {"￠￡￢", "¢£¬", true},
    {"ＡＢＣ１２３", "ABC123", true},
    {"東京　駅", "東京 駅", true},
    {"￥500", "¥500", true},
    {"カタログ", "ガタログ", false},
    {"〜", "~", false},               // a wave dash is no ASCII tilde
    {"ﾊﾞ", "ﾊﾟ", false},
};

TEST(TextAlike, ShiftJisFoldsCharactersDrawnAlike)
{
    for (const Alike &c : kCases) {
        const std::string a = Sjs(c.a), b = Sjs(c.b);
        ASSERT_FALSE(a.empty()) << c.a;
        ASSERT_FALSE(b.empty()) << c.b;
        EXPECT_EQ(FndLikSjs(a) == FndLikSjs(b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(FndLikUtf(c.a) == FndLikUtf(c.b), c.same) << c.a << " / " << c.b;
    }
}

// NEC's and IBM's codes of one sign fold to its first code.
TEST(TextAlike, DuplicateCodesFoldToTheFirst)
{
    EXPECT_EQ(FndLikSjs("\xfa\x40"), FndLikSjs("\xee\xef"));  // small roman numeral one
    EXPECT_EQ(FndLikSjs("\xfa\x58"), FndLikSjs("\x87\x8a"));  // parenthesized ideograph stock ㈱
    EXPECT_EQ(FndLikSjs("ab\r\n"), "ab\r\n");                 // ASCII stays as it is
}

// A mark at the start of a block joins the half-width kana that ended the
// block before; a lead byte waits for its trail.
TEST(TextAlike, BlocksCutAnywhereFoldAsTheWhole)
{
    const std::string text = Sjs("品番ｶﾀﾛｸﾞとﾊﾟﾝ、１０～２０ ok");
    const std::string whole = FndLikSjs(text);
    EXPECT_EQ(whole, Sjs("品番カタログとパン、10〜20 ok"));
    for (size_t cut = 0; cut <= text.size(); cut++)
        EXPECT_EQ(FoldedInBlocks(text, cut), whole) << cut;
    // ASCII alone is handed back as it is, without a copy.
    FndLik fold{};
    std::string scratch;
    const char ascii[] = "plain text";
    EXPECT_EQ(FndLikBlk(&fold, ascii, 10, false, &scratch).data(), ascii);
}

// Each byte of a folded text names the character it came from, so a match
// in the folded text marks the characters that gave it.
TEST(TextAlike, AFoldedTextNamesWhereEachByteCameFrom)
{
    const std::string text = Sjs("aｶﾞ１〜b");  // a, ｶ ﾞ, １, 〜, b: offsets 0, 1, 3, 5, 7
    std::vector<UInt32> from;
    const std::string folded = FndLikSjsMap(text, &from);
    EXPECT_EQ(folded, Sjs("aガ1〜b"));
    EXPECT_EQ(from, (std::vector<UInt32>{0, 1, 1, 3, 5, 5, 7, 8}));
    EXPECT_EQ(FndLikSjsMap("", &from), "");
    EXPECT_EQ(from, (std::vector<UInt32>{0}));
}

// A word searched for block by block finds what the whole text holds,
// wherever the blocks are cut, in Japanese text folded and in Roman text as
// it is; an empty word matches nothing.
TEST(TextAlike, AWordIsFoundInBlocksCutAnywhere)
{
    const std::string text = Sjs("品番ｶﾀﾛｸﾞ送付\r\n10～20時");
    const struct Case {
        std::string word;
        bool japanese, found;
    } cases[] = {
        {Sjs("カタログ送付"), true, true},
        {Sjs("ｶﾀﾛｸﾞ"), true, true},
        {Sjs("10〜20"), true, true},
        {Sjs("ガタログ"), true, false},
        {Sjs("ｶﾀﾛｸﾞ"), false, true},   // the same bytes, unfolded
        {Sjs("カタログ"), false, false},
        {"", true, false},
    };
    for (const Case &c : cases) {
        for (size_t cut = 0; cut <= text.size(); cut++) {
            FndLikWrd search;
            FndLikWrdInt(&search, c.word.c_str(), c.japanese, c.japanese, 0);
            const bool found = FndLikWrdBlk(&search, text.data(), cut, false) ||
                               FndLikWrdBlk(&search, text.data() + cut, text.size() - cut, true);
            EXPECT_EQ(found, c.found) << c.word << " cut at " << cut;
        }
    }
}

// What differs only in width folds as Unicode's compatibility form does.
TEST(TextAlike, WidthFoldsAsPythonsNfkc)
{
    const std::string text = "ｶﾀﾛｸﾞ ﾊﾟﾝ ｳﾞｪﾙﾃﾞｨ ｱｲｳｴｵｧｨｩｪｫｬｭｮｯｰ｢｣､｡･ｦﾝ ＡＢＣｘｙｚ０１２＃＄％ 東京　駅";
    std::string nfkc;
    ASSERT_TRUE(test_common::RunPython({"-c", "import sys,unicodedata\n"
                                              "t=unicodedata.normalize('NFKC',sys.stdin.read())\n"
                                              "sys.stdout.write(t)"},
                                       text, &nfkc));
    EXPECT_EQ(FndLikUtf(text), nfkc);
    EXPECT_EQ(FndLikSjs(Sjs(text)), Sjs(nfkc));
}

}  // namespace
