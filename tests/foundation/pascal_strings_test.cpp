#include "foundation/pascal_strings.h"

#include "platform/system/system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

std::string text(ConstStr255Param p) { return std::string(reinterpret_cast<const char *>(p + 1), p[0]); }

void set(Str255 p, const std::string &s)
{
    p[0] = static_cast<unsigned char>(s.size());
    std::memcpy(p + 1, s.data(), s.size());
}

class PascalStrings : public ::testing::Test {
protected:
    void TearDown() override { ResetSystemLanguageFromLocale(); }
};

TEST_F(PascalStrings, ConversionsBothWays)
{
    Str255 p;
    PavMscC2P(p, "hello");
    EXPECT_EQ(text(p), "hello");
    const std::string longText(300, 'x');
    PavMscC2P(p, longText.c_str());
    EXPECT_EQ(p[0], 255);
    PavMscC2P(p, nullptr);
    EXPECT_EQ(p[0], 0);
    set(p, std::string("a\0b", 3));
    char c[256];
    PavMscP2C(c, p);
    EXPECT_EQ(std::string(c, 4), std::string("a\0b\0", 4));
    set(p, "copy");
    char *copy = PavMscPscStrCpy(p);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "copy");
    std::free(copy);
    copy = PavMscPscStrCpy(nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "");
    std::free(copy);
}

TEST_F(PascalStrings, DeleteCharacter)
{
    Str255 p;
    set(p, "a:b::c:");
    PavMscPscStrDelChr(p, ':');
    EXPECT_EQ(text(p), "abc");
    set(p, "");
    PavMscPscStrDelChr(p, ':');
    EXPECT_EQ(p[0], 0);
}

TEST_F(PascalStrings, AppendAndInsertAddLengths)
{
    Str255 p, q;
    set(p, "mail");
    set(q, "box");
    PavMscPstCat(p, q);
    EXPECT_EQ(text(p), "mailbox");
    set(q, "my ");
    PavMscPstIns(p, q);
    EXPECT_EQ(text(p), "my mailbox");
    PavMscPstIns(p, p);  // a string in front of itself
    EXPECT_EQ(text(p), "my mailboxmy mailbox");
    PavMscPstCat(p, p);
    EXPECT_EQ(text(p), "my mailboxmy mailboxmy mailboxmy mailbox");
}

// A total beyond 255 bytes is cut at 255 instead of running past the string.
TEST_F(PascalStrings, OverlongResultsAreCutAt255)
{
    Str255 p, q;
    set(p, std::string(200, 'a'));
    set(q, std::string(100, 'b'));
    PavMscPstCat(p, q);
    EXPECT_EQ(text(p), std::string(200, 'a') + std::string(55, 'b'));
    set(p, std::string(200, 'a'));
    PavMscPstIns(p, q);
    EXPECT_EQ(text(p), std::string(100, 'b') + std::string(155, 'a'));
}

// The last byte is dropped exactly when it is a lone first byte, judged from
// the first text byte, in every string length (also lengths whose length byte
// is itself a Shift_JIS lead byte value).
TEST_F(PascalStrings, ClipNeverLeavesHalfACharacter)
{
    std::mt19937 rng(11);
    const unsigned char alphabet[] = {'a', ' ', 0x5C, 0x40, 0x82, 0xA0, 0x81, 0x97, 0xE0, 0xB1, 0xFC};
    for (int lang : {langJapanese, langEnglish}) {
        SetSystemLanguage(LangCode(lang));
        for (int len = 0; len <= 255; ++len) {
            for (int round = 0; round < 8; ++round) {
                std::string s;
                for (int i = 0; i < len; ++i)
                    s.push_back(char(alphabet[rng() % sizeof alphabet]));
                // Reference: walk the characters from the first text byte.
                size_t i = 0;
                bool lastIsLoneLead = false;
                while (i < s.size()) {
                    const bool lead = lang == langJapanese && IsShiftJISLeadByte(UInt8(s[i]));
                    lastIsLoneLead = lead && i + 1 == s.size();
                    i += lead ? 2 : 1;
                }
                Str255 p;
                set(p, s);
                PavMscPstClp(p);
                EXPECT_EQ(text(p), lastIsLoneLead ? s.substr(0, s.size() - 1) : s) << "length " << len;
            }
        }
    }
    SetSystemLanguage(langJapanese);
    Str255 p;
    set(p, "ab\x82\xA0\x82");
    PavMscPstClp(p);
    EXPECT_EQ(text(p), "ab\x82\xA0");
    PavMscPstClp(p);
    EXPECT_EQ(text(p), "ab\x82\xA0") << "a whole character stays";
    set(p, "");
    PavMscPstClp(p);
    EXPECT_EQ(p[0], 0);
    // 65 full-width "b" (82 82): 130 bytes, and 130 (0x82) is itself a lead
    // byte value.  Judged from the length byte, the last byte would look like a
    // lone first byte and half the last character would be cut.
    std::string wide;
    for (int i = 0; i < 65; ++i)
        wide += "\x82\x82";
    set(p, wide);
    PavMscPstClp(p);
    EXPECT_EQ(text(p), wide);
    set(p, wide + "\x82");
    PavMscPstClp(p);
    EXPECT_EQ(text(p), wide);
}

}  // namespace

// A name or a number takes the place of the first ^0 of a text of the
// resources; a text without one stays; a result past 255 bytes is cut there,
// never in half a Japanese character.
TEST_F(PascalStrings, ParameterTakesThePlaceOfTheFirstCaret0)
{
    struct Case {
        const char *form, *value, *result;
    } cases[] = {
        {"^0 leeren", "Papierkorb", "Papierkorb leeren"},
        {"Empty ^0", "Trash", "Empty Trash"},
        {"(^0 Unread) ^0", "3", "(3 Unread) ^0"},
        {"no place", "x", "no place"},
        {"^0", "", ""},
        {"^1 and ^", "x", "^1 and ^"},
    };
    Str255 p, v;
    for (const Case &c : cases) {
        set(p, c.form);
        set(v, c.value);
        PavMscPstPrm(p, v);
        EXPECT_EQ(text(p), c.result) << c.form;
    }
    SetSystemLanguage(langJapanese);
    set(p, std::string(252, 'a') + "^0b");
    set(v, "\x96\xa2\x93\xc7");  // two characters of four bytes
    PavMscPstPrm(p, v);
    EXPECT_EQ(text(p), std::string(252, 'a') + "\x96\xa2") << "cut before the character that would be split";
}
