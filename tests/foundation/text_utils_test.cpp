// Small text routines: hex digits, handle texts, blanks, recognisers, header
// parameters, size texts and line ends; word lists.
#include "foundation/text_utils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/word_lists.h"
#include "mime_tool.h"
#include "platform/memory/memory.h"
#include "platform/system/system.h"

namespace {


// Runs a test body in the Japanese script, the system language restored after.
class JapaneseScript {
public:
    JapaneseScript() { SetSystemLanguage(langJapanese); }
    ~JapaneseScript() { ResetSystemLanguageFromLocale(); }
};

// Copies the words out in list order; the list keeps its own strings.
std::vector<std::string> Words(PavLst *list)
{
    std::vector<std::string> words;
    for (PavLstEmt *e = list->head; e; e = e->next)
        words.push_back(static_cast<char *>(e->data));
    return words;
}

// The strings are freed first, while the elements that point to them can still be walked; the list
// itself goes last.
void FreeWords(PavLst *list)
{
    for (PavLstEmt *e = list->head; e; e = e->next)
        std::free(e->data);
    PavLstFre(list, PavLstFreEmt, 0);
}

}  // namespace

TEST(TxtDecHex, Digits)
{
    EXPECT_EQ(TxtDecHexTooChr('4', '1'), 0x41);
    EXPECT_EQ(TxtDecHexTooChr('f', 'F'), 0xFF);
    // A character that is no hex digit counts as 0, so 'g' and '1' give 0x01.
    EXPECT_EQ(TxtDecHexTooChr('g', '1'), 0x01);
    EXPECT_EQ(TxtDecHexTooOst("54455854"), FOUR_CHAR_CODE("TEXT"));
    EXPECT_EQ(TxtDecHexTooOst("5445585"), FOUR_CHAR_CODE("????"));
    EXPECT_EQ(TxtDecHexTooOst(nullptr), FOUR_CHAR_CODE("????"));
}

TEST(TxtHdl, CatAndCopy)
{
    Handle h = mime_tool::HandleFrom("abc");
    EXPECT_EQ(TxtHdlCat(h, "defg", 4), 0);
    EXPECT_EQ(mime_tool::HandleText(h), "abcdefg");
    // A null handle is no error: the call answers 0, as a successful one does.
    EXPECT_EQ(TxtHdlCat(nullptr, "x", 1), 0);
    char buf[5];
    // The size includes the closing NUL: 5 bytes take four of the seven characters, and a size of
    // 1 leaves room for the NUL alone.
    TxtHdlTooTxt(buf, h, sizeof buf);
    EXPECT_STREQ(buf, "abcd");
    TxtHdlTooTxt(buf, h, 1);
    EXPECT_STREQ(buf, "");
    DisposeHandle(h);
}

TEST(TxtEdits, ObjectsEightBitAndBlanks)
{
    // The literal is split because 'b' and 'c' are hex digits and would be read as part of the
    // \x01 escape before them.
    Handle h = mime_tool::HandleFrom("a\x01"
                                     "b\x01\x01"
                                     "c");
    TxtDelObj(h);
    EXPECT_EQ(mime_tool::HandleText(h), "abc");
    DisposeHandle(h);

    std::string s = "caf\x8E \xFF";
    // 0x8E and 0xFF each turn into one '?', so the length stays the same.
    TxtRep8bt(s.data(), SInt32(s.size()));
    EXPECT_EQ(s, "caf? ?");

    char a[] = "  two words \t  ";
    // The three calls work on the same array, each on what the last one left. The tail trim takes
    // spaces only and stops at the tab; TxtDelBlk then removes the tab too, along with the space
    // between the words.
    TxtDelTalBlk(a);
    EXPECT_STREQ(a, "  two words \t");
    TxtDelHedBlk(a);
    EXPECT_STREQ(a, "two words \t");
    TxtDelBlk(a);
    EXPECT_STREQ(a, "twowords");
    char blanks[] = "    ";
    // A text of blanks alone must shrink to nothing without the trim running back past its first
    // byte.
    TxtDelTalBlk(blanks);
    EXPECT_STREQ(blanks, "");
    TxtDelHedBlk(nullptr);
}

TEST(TxtEdits, AddressBlanksKeepTwoByteCharacters)
{
    // 0x81 0x40 is the full-width blank: its trail byte 0x40 is no blank, and a
    // trail byte of 0x20 cannot occur; a blank after a lead byte at the end is
    // a single byte.
    JapaneseScript japanese;
    Handle h = mime_tool::HandleFrom("Taro \x88\x20Yamada\t\x81\x40x");
    TxtDelAdrBlk(h);
    // The space after "Taro" and the tab each become '_', while the pairs 0x88 0x20 and 0x81 0x40
    // come through whole.
    EXPECT_EQ(mime_tool::HandleText(h), "Taro_\x88\x20Yamada_\x81\x40x");
    DisposeHandle(h);
}

TEST(TxtRecognisers, Cases)
{
    EXPECT_TRUE(TxtIssBlk(" \t "));
    EXPECT_TRUE(TxtIssBlk(""));
    EXPECT_FALSE(TxtIssBlk(" x"));
    EXPECT_TRUE(TxtIssAdr("a@b"));
    EXPECT_FALSE(TxtIssAdr("ab"));
    // The case of "Re" does not matter and no blank is needed after the colon, but the colon
    // itself is. A lone "R" is too short to match.
    EXPECT_TRUE(TxtIssRee("Re: x"));
    EXPECT_TRUE(TxtIssRee("rE:x"));
    EXPECT_FALSE(TxtIssRee("Re x"));
    EXPECT_FALSE(TxtIssRee("R"));
    {
        // In Shift_JIS, 0x40 after a lead byte is a trail byte, not an "@".
        JapaneseScript japanese;
        EXPECT_FALSE(TxtIssAdr("\x81\x40name"));
        EXPECT_TRUE(TxtIssAdr("\x81\x40name@host"));
    }
    EXPECT_TRUE(TxtIssAdr("\x81\x40name"));  // Roman: every byte stands alone
}

TEST(TxtChr, BlanksOnlyAndLines)
{
    const char *t = "  \r\t=x";
    // With the last argument 1, only spaces, tabs and CRs may stand before the character: here
    // four of them precede the '=' at offset 4. In "a =" the 'a' ends the search, and with 0 the
    // same '=' is found at offset 2.
    EXPECT_EQ(TxtChr(t, '=', 6, 1), t + 4);
    EXPECT_EQ(TxtChr("a =", '=', 3, 1), nullptr);
    const char *u = "a =";
    EXPECT_EQ(TxtChr(u, '=', 3, 0), u + 2);
    // The length bounds the search: 'c' is at offset 2, just past the two bytes allowed.
    EXPECT_EQ(TxtChr("abc", 'c', 2, 0), nullptr);
    const char *text = "line one\rline two";
    SInt32 len = -1;
    EXPECT_EQ(TxtGetLed(text, text + 17, &len), text + 8);
    EXPECT_EQ(len, 8);
    // The second line has no CR before the end, so the answer is null and len keeps the 8 from the
    // call before.
    EXPECT_EQ(TxtGetLed(text + 9, text + 17, &len), nullptr);
    EXPECT_EQ(len, 8);
}

TEST(TxtPikNam, Parameters)
{
    struct Case {
        const char *text, *key;
        const char *value;  // NULL: none
        bool quoted;
        bool closed;
    } cases[] = {
        {"application/octet-stream; filename=\"a.txt\"; name=\"b.txt\"", "name", "b.txt", true, true},
        {"text/plain; charset=iso-2022-jp", "charset", "iso-2022-jp", false, true},
        {"text/plain; CHARSET = \"x y\"", "charset", "x y", true, true},
        {"text/plain; charset=  us-ascii\rnext", "charset", "us-ascii", false, true},
        {"text/plain; charset=\"open", "charset", "open", true, false},
        {"text/plain; charset", "charset", nullptr, false, false},
        {"text/plain; charset x=y", "charset", nullptr, false, false},
        {"text/plain; filename=a", "name", nullptr, false, false},
        {"multipart/mixed; boundary=", "boundary", nullptr, false, false},
    };
    // The key must be a whole name: "name" is not found inside "filename". Blanks around the '='
    // are passed over, an unquoted value stops at the CR, and a key with no '=' straight after it
    // or with an empty value gives none.
    for (const Case &c : cases) {
        const char *start = nullptr, *end = nullptr;
        // 9 is nonzero, so an unquoted case fails if the call leaves the flag unset.
        Boolean quoted = 9;
        SInt32 n = SInt32(std::strlen(c.text));
        TxtPikNam(c.text, c.key, n, &start, &end, &quoted);
        if (c.value == nullptr) {
            EXPECT_EQ(start, nullptr) << c.text;
            continue;
        }
        ASSERT_NE(start, nullptr) << c.text;
        // A quote that is never closed leaves end null, and the value is then read up to the
        // text's NUL.
        std::string value = c.closed ? std::string(start, size_t(end - start)) : std::string(start);
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(quoted != 0, c.quoted) << c.text;
        if (!c.closed) {
            EXPECT_EQ(end, nullptr) << c.text;
        }
    }
    // The length bounds the search: a parameter beyond it is not seen.
    const char *t = "a; name=x";
    const char *start = nullptr, *end = nullptr;
    Boolean quoted = 0;
    // Five bytes cover "a; na" and so stop in the middle of the key.
    TxtPikNam(t, "name", 5, &start, &end, &quoted);
    EXPECT_EQ(start, nullptr);
}

TEST(TxtFmtSiz, Forms)
{
    // A unit is left only when the size goes past 1024 of it: 1024 prints as bytes and 1048576 as
    // 1024.0K. The number is padded on the left to five characters but may grow wider, as 2048.0M
    // does.
    struct Case {
        UInt32 bytes;
        const char *text;
    } cases[] = {
        {0, "    0"},         {1024, " 1024"},     {1025, "  1.0K"},
        {1048576, "1024.0K"}, {1048577, "  1.0M"}, {5 * 1048576 + 524288, "  5.5M"},
        // Messages of 2 GB and more: sizes are unsigned 32-bit in the store.
        {0x80000000u, "2048.0M"}, {3000000000u, "2861.0M"}, {0xFFFFFFFFu, "4096.0M"},
    };
    for (const Case &c : cases) {
        char buf[16];
        TxtFmtSiz(buf, c.bytes);
        EXPECT_STREQ(buf, c.text) << c.bytes;
    }
    TxtFmtSiz(nullptr, 5);
    // The callers pass the summary's size through SInt32: it still reads
    // back as the unsigned size.
    char buf[16];
    // 3000000000 becomes -1294967296 as SInt32, and the cast back adds 2^32 again.
    TxtFmtSiz(buf, UInt32(SInt32(3000000000u)));
    EXPECT_STREQ(buf, "2861.0M");
}

TEST(TxtCrf, LineEnds)
{
    struct Case {
        std::string in, out;
    } cases[] = {
        {"a\r\nb\nc\rd", "a\rb\rc\rd"}, {"\nx", "\rx"}, {"x\r\n\ny", "x\r\ry"}, {"\r\n", "\r"}, {"", ""},
    };
    // Each case is copied because TxtCrf rewrites the text in place. The string keeps its old
    // size, so only the first n bytes count: "a\r\nb\nc\rd" goes from 8 bytes to 7.
    for (Case c : cases) {
        SInt32 n = TxtCrf(c.in.data(), SInt32(c.in.size()));
        EXPECT_EQ(c.in.substr(0, size_t(n)), c.out);
    }
}

TEST(TxtMgeInn, ServerReplies)
{
    // With dot set, the line holding a single dot is dropped and a doubled dot at a line's start
    // loses one; without it, dots stay. The result ends in a CR even for empty input. In "a\r..b"
    // the lone CR becomes a blank, so the dots are not at a line's start and both stay. The case
    // with a NUL gives its length, 19, as a plain literal would end at the NUL.
    struct Case {
        std::string in;
        bool dot;
        std::string out;
    } cases[] = {
        {"line\r\n.\r\n", true, "line\r"},
        {"a\r\n..b\r\n...c\r\n.\r\n", true, "a\r.b\r..c\r"},
        {"..start\r\n.\r\n", true, ".start\r"},
        {"no end", false, "no end\r"},
        {"a\r\n..b\r\n", false, "a\r..b\r"},
        {"", false, "\r"},
        {".\r\n", true, "\r"},
        // CR LF or a LF alone ends a line: a CR alone and a NUL are blanks.
        {"Subject: a\rFrom: b\r\n.\r\n", true, "Subject: a From: b\r"},
        {"a\r..b\r\n.\r\n", true, "a ..b\r"},
        {std::string("From: Mal\0lory\r\n.\r\n", 19), true, "From: Mal lory\r"},
        {"a\nb\r\n.\r\n", true, "a\rb\r"},
        // A server that ends every line with a LF alone, its dot line too.
        {"From: x\nSubject: y\n\n..dot\n.\n", true, "From: x\rSubject: y\r\r.dot\r"},
        {".\n", true, "\r"},
        {"a.\n", true, "a.\r"},
        {"ends in a CR\r", false, "ends in a CR \r"},
    };
    for (const Case &c : cases) {
        Handle h = mime_tool::HandleFrom(c.in);
        EXPECT_EQ(TxtMgeInn(h, SInt32(c.in.size()), c.dot), 0);
        EXPECT_EQ(mime_tool::HandleText(h), c.out) << c.in;
        DisposeHandle(h);
    }
}

TEST(TxtLstGet, Words)
{
    JapaneseScript japanese;
    PavLst *list = PavLstNew(0);
    // Spaces and the full-width blank 0x81 0x40 part the words; a tab or CR stays inside one. In
    // 0x88 0x40 the second byte is a trail byte, so "four" and "five" stay joined. Blanks at
    // either end add no empty words.
    Handle h = mime_tool::HandleFrom("  one two\tthree\r\x81\x40"
                                     "four\x88\x40"
                                     "five  ");
    EXPECT_EQ(TxtLstGet(list, h), 0);
    EXPECT_EQ(Words(list), (std::vector<std::string>{"one", "two\tthree\r",
                                                     "four\x88\x40"
                                                     "five"}));
    FreeWords(list);
    DisposeHandle(h);
}

TEST(TxtLstGetWid, References)
{
    PavLst *list = PavLstNew(0);
    // A new '<' before the closing '>' starts the item afresh, so "<c@d " is lost and "<e@f>"
    // kept. The stray '>' is passed over, and "<g@h" is dropped because it never closes.
    Handle h = mime_tool::HandleFrom("<a@b> junk > <c@d <e@f>\r\t<g@h");
    EXPECT_EQ(TxtLstGetWid(list, h, '<', '>'), 0);
    EXPECT_EQ(Words(list), (std::vector<std::string>{"<a@b>", "<e@f>"}));
    FreeWords(list);
    DisposeHandle(h);
}
