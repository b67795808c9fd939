#include "foundation/strings.h"

#include "platform/memory/memory.h"
#include "platform/system/system.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs each test in a chosen system script and puts the locale's back.
class Strings : public ::testing::Test {
protected:
    void TearDown() override { ResetSystemLanguageFromLocale(); }
    static void japanese() { SetSystemLanguage(langJapanese); }
    static void roman() { SetSystemLanguage(langEnglish); }
};

// A heap copy of exactly the bytes given (no room after them), so that the
// address sanitizer catches any read past the end.
struct Exact {
    explicit Exact(const std::string &bytes) : p(static_cast<char *>(std::malloc(bytes.size()))), n(bytes.size())
    {
        std::memcpy(p, bytes.data(), n);
    }
    ~Exact() { std::free(p); }
    char *p;
    size_t n;
};

long offsetOf(const char *base, const char *found) { return found ? long(found - base) : -1; }

TEST_F(Strings, LengthCopyAppend)
{
    EXPECT_EQ(PavStdStrLen("abc"), 3u);
    EXPECT_EQ(PavStdStrLen(nullptr), 0u);
    char buf[16] = "xx";
    PavStdStrCat(buf, "yz");
    EXPECT_STREQ(buf, "xxyz");
    PavStdStrCpy(buf, "hello");
    EXPECT_STREQ(buf, "hello");
    PavStdStrCpy(buf, nullptr);
    PavStdStrCat(nullptr, "a");
    EXPECT_STREQ(buf, "hello");
    struct Case {
        const char *src;
        UInt32 size;
        const char *expected;
    };
    const Case cases[] = {{"hello", 4, "hel"}, {"hi", 10, "hi"}, {"abc", 1, ""}, {"\x82\xA0\x82\xA2", 2, "\x82"}};
    for (const Case &c : cases) {
        char out[16] = "########";
        PavStdStrCpySiz(out, c.src, c.size);
        EXPECT_STREQ(out, c.expected);
    }
    char untouched[4] = "zz";
    PavStdStrCpySiz(untouched, "abc", 0);
    EXPECT_STREQ(untouched, "zz");
}

TEST_F(Strings, IndexAndPlainSearches)
{
    EXPECT_EQ(PavStdStrIdx("abcb", 'b'), 1u);
    EXPECT_EQ(PavStdStrIdx("abc", 'z'), 0u);
    EXPECT_EQ(PavStdStrIdx("abc", 'a'), 0u);  // ambiguous with "none"
    EXPECT_EQ(PavStdStrIdx(nullptr, 'a'), 0u);
    const char *s = "a:b:c";
    EXPECT_EQ(offsetOf(s, PavStdStrChr(s, ':')), 1);
    EXPECT_EQ(PavStdStrChr(s, 'z'), nullptr);
    EXPECT_EQ(PavStdStrChr(nullptr, 'a'), nullptr);
    EXPECT_EQ(offsetOf(s, PavStdStrChrSiz(s, ':', 2)), 1);
    EXPECT_EQ(PavStdStrChrSiz(s, ':', 1), nullptr);
    EXPECT_EQ(PavStdStrChrSiz(s, 'a', 0), nullptr);
    EXPECT_EQ(PavStdStrChrSiz("ab", 'x', 100), nullptr);  // stops at the NUL
    EXPECT_EQ(offsetOf(s, PavStdStrChrRevSiz(s, ':', 5)), 3);
    EXPECT_EQ(offsetOf(s, PavStdStrChrRevSiz(s, ':', 3)), 1);
    EXPECT_EQ(PavStdStrChrRevSiz(s, ':', 1), nullptr);
    EXPECT_EQ(PavStdStrChrRevSiz(s, ':', 0), nullptr);
}

TEST_F(Strings, ReverseSearchStopsAtTheEndOfTheString)
{
    // n beyond the string's end: the scan back meets the NUL, and nothing
    // after it is read (the buffer ends right after the NUL).
    Exact e(std::string("a:b\0", 4));
    EXPECT_EQ(PavStdStrChrRevSiz(e.p, ':', 4), nullptr);
    EXPECT_EQ(PavStdStrChrRevSizSgl(e.p, ':', 4), nullptr);
}

// 表 is 0x95 0x5C and ソ 0x83 0x5C: their second byte is a backslash.  ＠ is
// 0x81 0x97 and 0x8B 0x40 (仇) has an "@" as second byte.
const char kSjis[] = "\x95\x5C\x83\x5C\\x\x8B\x40@";

TEST_F(Strings, SingleByteSearchesPassOverSecondBytes)
{
    struct Case {
        const char *name;
        char c;
        long japanese, roman;
    };
    const Case cases[] = {
        {"backslash", '\\', 4, 1}, {"at sign", '@', 8, 7}, {"letter", 'x', 5, 5}, {"absent", '#', -1, -1}};
    for (const Case &c : cases) {
        japanese();
        EXPECT_EQ(offsetOf(kSjis, PavStdStrChrSgl(kSjis, c.c)), c.japanese) << c.name;
        EXPECT_EQ(offsetOf(kSjis, PavStdStrChrSizSgl(kSjis, c.c, 9)), c.japanese) << c.name;
        roman();
        EXPECT_EQ(offsetOf(kSjis, PavStdStrChrSgl(kSjis, c.c)), c.roman) << c.name;
        EXPECT_EQ(offsetOf(kSjis, PavStdStrChrSizSgl(kSjis, c.c, 9)), c.roman) << c.name;
    }
    japanese();
    EXPECT_EQ(PavStdStrChrSizSgl(kSjis, '\\', 4), nullptr);  // only second bytes within 4
    EXPECT_EQ(PavStdStrChrSizSgl(kSjis, '\\', 0), nullptr);
    EXPECT_EQ(PavStdStrChrSgl(nullptr, '\\'), nullptr);
    // A first byte is never a single-byte character either.
    EXPECT_EQ(PavStdStrChrSgl(kSjis, '\x95'), nullptr);
}

TEST_F(Strings, ReverseSingleByteSearchPassesOverSecondBytes)
{
    const char *s = "\\a\x95\x5C\x83\x5C";  // a real backslash, then two second-byte backslashes
    japanese();
    EXPECT_EQ(offsetOf(s, PavStdStrChrRevSizSgl(s, '\\', 6)), 0);
    roman();
    EXPECT_EQ(offsetOf(s, PavStdStrChrRevSizSgl(s, '\\', 6)), 5);
    EXPECT_EQ(offsetOf(s, PavStdStrChrRevSiz(s, '\\', 6)), 5);
    japanese();
    // The limit cuts a character: its first byte is not a match, and the
    // byte after the limit is not read.
    Exact e(std::string("x\x81\x40", 3));
    EXPECT_EQ(PavStdStrChrRevSizSgl(e.p, '\x81', 2), nullptr);
    EXPECT_EQ(offsetOf(e.p, PavStdStrChrRevSizSgl(e.p, 'x', 2)), 0);
    EXPECT_EQ(offsetOf(e.p, PavStdStrChrSizSgl(e.p, 'x', 2)), 0);
    // A lone first byte right before the NUL ends the walk there.
    Exact lone(std::string("ab\x82\0", 4));
    EXPECT_EQ(PavStdStrChrSgl(lone.p, 'z'), nullptr);
    EXPECT_EQ(offsetOf(lone.p, PavStdStrChrSgl(lone.p, 'b')), 1);
}

TEST_F(Strings, CompareOrdersNullFirstAndUsesSignedBytes)
{
    struct Case {
        const char *a, *b;
        SInt32 sign;  // -1, 0, 1
    };
    const Case cases[] = {{nullptr, nullptr, 0}, {nullptr, "", -1},  {"", nullptr, 1}, {"", "a", -1},
                          {"abc", "abc", 0},     {"abc", "abd", -1}, {"b", "abc", 1},  {"ab", "abc", -1}};
    for (const Case &c : cases) {
        const SInt32 r = PavStdStrCmp(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << (c.a ? c.a : "NULL") << " / " << (c.b ? c.b : "NULL");
    }
    EXPECT_EQ(PavStdStrCmp("\x80", "\x01"), -128 - 1);
    EXPECT_EQ(PavStdStrCmp("a", "A"), 32);
}

TEST_F(Strings, CaseInsensitiveCompare)
{
    EXPECT_EQ(PavStdStrCmpIsv("Hello World", "hELLO wORLD"), 0);
    EXPECT_EQ(PavStdStrCmpIsv(nullptr, "x"), 0);
    EXPECT_EQ(PavStdStrCmpIsv("x", nullptr), 0);
    EXPECT_EQ(PavStdStrCmpIsv("a", "B"), 0x61 - 0x42);
    EXPECT_EQ(PavStdStrCmpIsv("ab", "abc"), -'c');
    // Only ASCII letters fold: Mac Roman e-acute (0x8E) and E-acute (0x83)
    // differ; so do "[" (0x5B) and "{" (0x7B), 32 apart but no letters.
    EXPECT_EQ(PavStdStrCmpIsv("\x8E", "\x83"), 0x8E - 0x83);
    EXPECT_NE(PavStdStrCmpIsv("[", "{"), 0);
    EXPECT_NE(PavStdStrCmpIsv("@", "`"), 0);
}

TEST_F(Strings, PrefixTests)
{
    EXPECT_EQ(PavStdStrCmpIsvPat("Subject: hello", "subject:", 8), 0);
    EXPECT_NE(PavStdStrCmpIsvPat("Subjekt: hello", "subject:", 8), 0);
    EXPECT_EQ(PavStdStrCmpIsvPat("abc", "abd", 2), 0);
    EXPECT_EQ(PavStdStrCmpIsvPat("ab", "ab", 10), 0);
    EXPECT_EQ(PavStdStrCmpIsvPat("x", "y", 0), 0);
    EXPECT_NE(PavStdStrCmpIsvPat("Sub", "subject:", 8), 0);

    // A header line in a buffer, followed by its CR.
    const char *line = "Subject\rrest";
    EXPECT_EQ(PavStdStrCmpIsvSizPat(line, "subject", 7, 7), 0);
    EXPECT_NE(PavStdStrCmpIsvSizPat(line, "subject:", 7, 8), 0) << "the byte after the text takes part";
    EXPECT_NE(PavStdStrCmpIsvSizPat("sub\r", "subject", 3, 7), 0) << "a longer pattern does not match";
    // Matching stops after aLength + 1 bytes: nothing beyond is read.
    Exact e(std::string("abcX", 4));
    EXPECT_EQ(PavStdStrCmpIsvSizPat(e.p, "ABCxyz", 3, 6), 0);
}

TEST_F(Strings, SubstringSearches)
{
    const char *s = "abcd";
    EXPECT_EQ(PavStdStrStrSiz(s, "cd", 3), nullptr);
    EXPECT_EQ(offsetOf(s, PavStdStrStrSiz(s, "cd", 4)), 2);
    EXPECT_EQ(PavStdStrStr(s, ""), s);
    EXPECT_EQ(PavStdStrStrSiz(s, "", 0), s);
    EXPECT_EQ(offsetOf(s, PavStdStrStr(s, "bc")), 1);
    EXPECT_EQ(PavStdStrStr(s, "bd"), nullptr);
    EXPECT_EQ(PavStdStrStr(s, "abcde"), nullptr);
    EXPECT_EQ(PavStdStrStr(nullptr, "a"), nullptr);
    EXPECT_EQ(PavStdStrStr(s, nullptr), nullptr);
    const char *h = "Content-Type: TEXT/Plain; charset=ISO-2022-JP";
    EXPECT_EQ(offsetOf(h, PavStdStrStrIsv(h, "text/plain")), 14);
    EXPECT_EQ(offsetOf(h, PavStdStrStrIsv(h, "CHARSET=iso-2022-jp")), 26);
    EXPECT_EQ(PavStdStrStrIsvSiz(h, "text/plain", 23), nullptr);
    EXPECT_EQ(offsetOf(h, PavStdStrStrIsvSiz(h, "text/plain", 24)), 14);
    EXPECT_EQ(PavStdStrStr("aaab", "ab") - "aaab", 0 + 2) << "restarts after a partial match";
}

TEST_F(Strings, CaseChangesMayLeaveQuotedText)
{
    struct Case {
        const char *in;
        UInt8 skip;
        const char *upper, *lower;
    };
    const Case cases[] = {
        {"ab \"cd\" ef", 1, "AB \"cd\" EF", "ab \"cd\" ef"}, {"Ab \"Cd\" eF", 1, "AB \"Cd\" EF", "ab \"Cd\" ef"},
        {"Ab \"Cd\" eF", 0, "AB \"CD\" EF", "ab \"cd\" ef"}, {"x\"open", 1, "X\"open", "x\"open"},
        {"\x8E\x83z", 0, "\x8E\x83Z", "\x8E\x83z"},
    };
    for (const Case &c : cases) {
        std::string up = c.in, low = c.in;
        PavStrTooUpr(up.data(), c.skip);
        PavStrTooLwr(low.data(), c.skip);
        EXPECT_EQ(up, c.upper);
        EXPECT_EQ(low, c.lower);
    }
    PavStrTooUpr(nullptr, 0);
}

TEST_F(Strings, InPlaceEdits)
{
    char a[] = "a  b   c";
    EXPECT_EQ(PavStrUnqChr(a, ' '), 5u);
    EXPECT_STREQ(a, "a b c");
    char b[] = "  x  ";
    EXPECT_EQ(PavStrUnqChr(b, ' '), 3u);
    EXPECT_STREQ(b, " x ");
    char empty[] = "";
    EXPECT_EQ(PavStrUnqChr(empty, ' '), 0u);
    char d[] = "a-b--c";
    EXPECT_EQ(PavStrDelChr(d, '-'), 3u);
    EXPECT_STREQ(d, "abc");
    EXPECT_EQ(PavStrDelChr(nullptr, '-'), 0u);
    char r[] = "a:b:c:d";
    PavStrRplChr(r, 4, ':', '/');
    EXPECT_STREQ(r, "a/b/c:d");
    PavStrRplChr(r, 100, ':', '/');
    EXPECT_STREQ(r, "a/b/c/d");
}

TEST_F(Strings, AllocatedCopies)
{
    char *c = PavStrCpy("copy me");
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c, "copy me");
    std::free(c);
    EXPECT_EQ(PavStrCpy(nullptr), nullptr);
    Handle h = nullptr;
    ASSERT_EQ(PtrToHand("abc", &h, 3), noErr);
    char *fromHandle = PavStrCpyHdl(h);
    ASSERT_NE(fromHandle, nullptr);
    EXPECT_STREQ(fromHandle, "abc");
    std::free(fromHandle);
    SetHandleSize(h, 0);
    fromHandle = PavStrCpyHdl(h);
    EXPECT_STREQ(fromHandle, "");
    std::free(fromHandle);
    DisposeHandle(h);
    EXPECT_EQ(PavStrCpyHdl(nullptr), nullptr);
}

}  // namespace
