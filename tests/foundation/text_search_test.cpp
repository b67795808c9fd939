// Text search over blocks: the cases of the find job and the read window, the
// carried partial match, byte types, and grep on whole texts.
#include "foundation/text_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "mime_tool.h"
#include "platform/system/system.h"
#include "tests/common/run_tool.h"

namespace {

struct Result {
    SInt32 at = -1;  // answer's offset in the block, -1 for none
    SInt32 remaining = 0;
    SInt16 matched = 0;
    UInt16 skipped = 0;
};

// One call on a block held in memory of exactly its size, so that the
// sanitizer sees any read past its end.
Result Search(const std::string &block, const char *pattern, SInt16 matched = 0, UInt16 skipped = 0, UInt8 exact = 0,
              UInt8 doubleByte = 0)
{
    std::unique_ptr<char[]> exactBlock(new char[std::max<size_t>(block.size(), 1)]);
    std::memcpy(exactBlock.get(), block.data(), block.size());
    Result r;
    r.remaining = SInt32(block.size());
    r.matched = matched;
    r.skipped = skipped;
    const char *hit = FndCin(exactBlock.get(), pattern, &r.remaining, &r.matched, &r.skipped, exact, doubleByte);
    r.at = hit ? SInt32(hit - exactBlock.get()) : -1;
    return r;
}

// Whether the text holds the pattern when fed in blocks cut before each
// offset of `cuts`, as the find job feeds a message body.
bool FoundInBlocks(const std::string &text, const char *pattern, const std::vector<size_t> &cuts, UInt8 exact = 0)
{
    SInt16 matched = 0;
    UInt16 skipped = 0;
    const SInt32 length = SInt32(std::strlen(pattern));
    size_t start = 0;
    for (size_t k = 0; k <= cuts.size(); ++k) {
        const size_t end = k < cuts.size() ? cuts[k] : text.size();
        if (end > start) {
            const Result r = Search(text.substr(start, end - start), pattern, matched, skipped, exact);
            matched = r.matched;
            skipped = r.skipped;
            if (matched == length) {
                return true;
            }
        }
        start = end;
    }
    return false;
}

class JapaneseScript : public ::testing::Test {
protected:
    void SetUp() override { SetSystemLanguage(langJapanese); }
    void TearDown() override { ResetSystemLanguageFromLocale(); }
};

TEST(FndCin, CaseOfAsciiLetters)
{
    const Result loose = Search("say hello there", "HELLO");
    EXPECT_EQ(loose.at, 4);
    EXPECT_EQ(loose.matched, 5);
    const Result exact = Search("say hello there", "HELLO", 0, 0, 1);
    EXPECT_NE(exact.matched, 5);
    EXPECT_EQ(Search("say HELLO there", "HELLO", 0, 0, 1).at, 4);
    // Only A-Z and a-z fold: '@' (0x40) and '`' (0x60) differ by 32 too.
    EXPECT_NE(Search("`", "@").matched, 1);
    // 8-bit letters never fold: 0xC9 and 0xE9 (É, é in Latin-1).
    EXPECT_NE(Search("\xe9", "\xc9").matched, 1);
}

TEST(FndCin, ASingleLineEndInsideAMatch)
{
    const Result cr = Search("hel\rlo", "hello");
    EXPECT_EQ(cr.at, 0);
    EXPECT_EQ(cr.matched, 5);
    EXPECT_EQ(cr.skipped, 1);
    EXPECT_EQ(Search("hel\nlo", "hello").matched, 5);
    EXPECT_NE(Search("hel\r\nlo", "hello").matched, 5) << "CR LF is not passed over";
    EXPECT_NE(Search("hel\r\rlo", "hello").matched, 5);
    EXPECT_EQ(Search("hel\rl\no", "hello").matched, 5) << "one line end per comparison";
    EXPECT_NE(Search("\rhello", "hello").at, -1);
    EXPECT_EQ(Search("\rhello", "hello").at, 1) << "no line end before the first byte";
}

TEST(FndCin, MatchAcrossTwoBlocks)
{
    const Result first = Search("well, hel", "hello");
    EXPECT_EQ(first.matched, 3);
    EXPECT_EQ(first.remaining, 0);
    EXPECT_EQ(first.at, 6) << "the candidate";
    const Result second = Search("lo world", "hello", first.matched, first.skipped);
    EXPECT_EQ(second.at, 0) << "the block's first byte";
    EXPECT_EQ(second.matched, 5);
}

TEST(FndCin, FailedTryRestartsAfterItsStart)
{
    const Result r = Search("aab", "ab");
    EXPECT_EQ(r.at, 1);
    EXPECT_EQ(r.matched, 2);
    EXPECT_EQ(Search("aaaab", "aaab").at, 1);
    EXPECT_EQ(Search("abababc", "ababc").at, 2);
}

TEST(FndCin, LineEndBlockDuringAPartialMatch)
{
    const Result r = Search("\r", "hello", 3, 0);
    EXPECT_EQ(r.remaining, 0);
    EXPECT_EQ(r.matched, 3);
    EXPECT_EQ(r.skipped, 1);
}

TEST(FndCin, RefusedCalls)
{
    SInt32 remaining = 5;
    SInt16 matched = 0;
    UInt16 skipped = 0;
    EXPECT_EQ(FndCin(nullptr, "a", &remaining, &matched, &skipped, 0, 0), nullptr);
    EXPECT_EQ(FndCin("aaaaa", nullptr, &remaining, &matched, &skipped, 0, 0), nullptr);
    EXPECT_EQ(FndCin("aaaaa", "", &remaining, &matched, &skipped, 0, 0), nullptr);
    remaining = 0;
    EXPECT_EQ(FndCin("aaaaa", "a", &remaining, &matched, &skipped, 0, 0), nullptr);
    remaining = 5;
    matched = 2;
    EXPECT_EQ(FndCin("aaaaa", "ab", &remaining, &matched, &skipped, 0, 0), nullptr)
        << "matched already the pattern's length";
    matched = -1;
    EXPECT_EQ(FndCin("aaaaa", "ab", &remaining, &matched, &skipped, 0, 0), nullptr);
    EXPECT_EQ(remaining, 5) << "nothing examined";
}

// A try carried from an earlier block that fails in this one: the search
// stays inside the block (each block here is allocated at its exact size) and
// still finds a match that starts inside the earlier bytes.
TEST(FndCin, CarriedTryThatFails)
{
    struct Case {
        const char *what;
        const char *first, *second, *pattern;
        SInt16 carried;  // matched after the first block
        bool found;      // in the second
        SInt32 at;       // the answer in the second block when found
    } cases[] = {
        {"the match starts at the earlier block's last byte", "xaa", "ab", "aab", 2, true, 0},
        {"the carried try's tail is tried", "..abcab", "cabd", "abcabd", 5, true, 0},
        {"a long try, a short block: nothing past the block is read", "zzzzzzzz", "zx", "zzzzzzzzzy", 8, false, 0},
        {"no later start fits: restart at the block's first byte", "abc", "xabcd", "abcd", 3, true, 1},
        {"restart finds a match wholly inside the block", "ab", "aXab", "abc", 2, false, 0},
    };
    for (const Case &c : cases) {
        const Result a = Search(c.first, c.pattern);
        ASSERT_EQ(a.matched, c.carried) << c.what;
        const Result b = Search(c.second, c.pattern, a.matched, a.skipped);
        EXPECT_EQ(b.matched == SInt16(std::strlen(c.pattern)), c.found) << c.what;
        if (c.found) {
            EXPECT_EQ(b.at, c.at) << c.what;
        }
    }
}

// Whatever the cutting into blocks, the pattern is found exactly when it is
// found in the whole text.  (One exception, left alone: a block that ends
// with a line end passed over inside a match and a next block that starts
// with another one; the three state variables cannot tell that the first
// was passed over, so the pair is spanned.  The cuts avoid it.)
TEST(FndCin, BlocksDoNotChangeTheAnswer)
{
    std::mt19937 rng(1109);
    const char alphabet[] = "abAB\r\n";
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const size_t n = 1 + rng() % 40;
        for (size_t i = 0; i < n; ++i) {
            text += alphabet[rng() % 6];
        }
        std::string pattern;
        for (size_t i = 0, m = 1 + rng() % 5; i < m; ++i) {
            pattern += "abAB"[rng() % 4];
        }
        const bool whole = FoundInBlocks(text, pattern.c_str(), {});
        auto cuttable = [&](size_t at) {
            return !(std::strchr("\r\n", text[at - 1]) && std::strchr("\r\n", text[at]));
        };
        std::vector<size_t> every;
        for (size_t i = 1; i < text.size(); ++i) {
            if (cuttable(i)) {
                every.push_back(i);
            }
        }
        ASSERT_EQ(FoundInBlocks(text, pattern.c_str(), every), whole) << "byte by byte: [" << text << "] / " << pattern;
        std::vector<size_t> cuts;
        for (size_t at = 1 + rng() % 5; at < text.size(); at += 1 + rng() % 5) {
            if (cuttable(at)) {
                cuts.push_back(at);
            }
        }
        ASSERT_EQ(FoundInBlocks(text, pattern.c_str(), cuts), whole) << text << " / " << pattern;
        // Without line ends, the answer is a plain case-blind search.
        if (text.find_first_of("\r\n") == std::string::npos) {
            auto eq = [](char x, char y) { return std::tolower(x) == std::tolower(y); };
            const bool plain = std::search(text.begin(), text.end(), pattern.begin(), pattern.end(), eq) != text.end();
            EXPECT_EQ(whole, plain) << text << " / " << pattern;
        }
    }
}

// grep -c -i -F counts the lines that hold the word; the search of each line
// counts the same (the C locale, so that only ASCII letters fold).
TEST(FndCin, LineCountsMatchGrep)
{
    const std::string text = "From: Someone\nSubject: MEETING on friday\nmeet me\nMeeting\n\x82\xa0meeting\x82\n"
                             "mee\rting\nnothing here\nmEeTiNg and meeting\n";
    std::string big;
    std::mt19937 rng(7);
    for (int i = 0; i < 300; ++i) {
        big += text;
        big += std::string(rng() % 30, 'm') + "eting\n";
    }
    for (const char *word : {"meeting", "MEET", "ting", "\x82\xa0", "e"}) {
        std::string out;
        ASSERT_TRUE(test_common::RunTool({"/usr/bin/env", "LC_ALL=C", "grep", "-c", "-a", "-i", "-F", word}, big, &out));
        std::istringstream lines(big);
        int count = 0;
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && Search(line, word).matched == SInt16(std::strlen(word))) {
                ++count;
            }
        }
        // A CR inside a line is passed over by us, not by grep: "mee\rting"
        // holds "meeting" and "meet" only for us.
        const std::string w = word;
        const int crLines = (w == "meeting" || w == "MEET") ? 300 : 0;
        EXPECT_EQ(count, std::stoi(out) + crLines) << word;
    }
}

// The first match in one block, found by trying every start with the byte
// types asked of the Script Manager place by place.
SInt32 BruteFirst(const std::string &text, const std::string &pattern, bool exact, bool doubleByte)
{
    auto lineEnd = [](char c) { return c == '\r' || c == '\n' || c == '\0'; };
    auto same = [&](size_t i, size_t k) {
        if (doubleByte && CharacterByteType(text.data(), long(i), smCurrentScript) !=
                              CharacterByteType(pattern.data(), long(k), smCurrentScript)) {
            return false;
        }
        const UInt8 a = UInt8(text[i]);
        const UInt8 b = UInt8(pattern[k]);
        const UInt8 lo = std::min(a, b);
        return a == b || (!exact && std::max(a, b) - lo == 32 && lo >= 'A' && lo <= 'Z');
    };
    for (size_t s = 0; s < text.size(); ++s) {
        size_t i = s;
        size_t k = 0;
        for (; k < pattern.size(); ++k, ++i) {
            if (k > 0 && i < text.size() && lineEnd(text[i])) {
                ++i;
            }
            if (i >= text.size() || !same(i, k)) {
                break;
            }
        }
        if (k == pattern.size()) {
            return SInt32(s);
        }
    }
    return -1;
}

void FirstMatchesAgree(bool japanese)
{
    japanese ? SetSystemLanguage(langJapanese) : SetSystemLanguage(langEnglish);
    std::mt19937 rng(japanese ? 11 : 12);
    const char *const pieces[] = {"a",    "A",    "b",  "\x82\xa0", "\x83\x41", "\x83\x61", "\x82",
                                  "\xa0", "\xb1", "\r", "\n",       "\x81\x5c", "\\",       "  "};
    for (int round = 0; round < 1500; ++round) {
        std::string text;
        for (size_t k = 0, m = rng() % 60; k < m; ++k) {
            text += pieces[rng() % 14];
        }
        if (text.empty()) {
            continue;
        }
        std::string pattern;
        for (size_t k = 0, m = 1 + rng() % 3; k < m; ++k) {
            pattern += pieces[rng() % 9];
        }
        for (UInt8 doubleByte : {0, 1}) {
            const UInt8 exact = UInt8(rng() % 2);
            const SInt32 want = BruteFirst(text, pattern, exact, doubleByte);
            const Result r = Search(text, pattern.c_str(), 0, 0, exact, doubleByte);
            const bool found = r.matched == SInt16(pattern.size());
            ASSERT_EQ(found ? r.at : -1, want) << "round " << round << " double " << int(doubleByte);
        }
    }
    ResetSystemLanguageFromLocale();
}

TEST(FndCin, FirstMatchAgreesWithTryingEveryStart)
{
    FirstMatchesAgree(false);
    FirstMatchesAgree(true);
}

TEST_F(JapaneseScript, NoMatchOnATrailByte)
{
    // 0x83 0x41 is one two-byte character whose trail byte is 'A'.
    EXPECT_EQ(Search("x\x83\x41", "A", 0, 0, 0, 1).matched, 0);
    EXPECT_EQ(Search("x\x83\x41", "A", 0, 0, 0, 0).at, 2) << "byte by byte without the flag";
    EXPECT_EQ(Search("x\x83\x41", "A", 0, 0, 1, 1).matched, 0) << "exact too";
    // A whole character and a one-byte one after it are found.
    const Result r = Search("x\x83\x41"
                            "A",
                            "\x83\x41"
                            "a",
                            0, 0, 0, 1);
    EXPECT_EQ(r.at, 1);
    EXPECT_EQ(r.matched, 3);
    // A one-byte pattern byte never matches the trail byte of a character.
    EXPECT_EQ(Search("\x82\xa0", "\xa0", 0, 0, 0, 1).matched, 0);
    EXPECT_EQ(Search("\x82\xa0\xa0", "\xa0", 0, 0, 0, 1).at, 2);
}

TEST_F(JapaneseScript, MatchDoesNotStartOnTheTrailOfAStraddlingPair)
{
    // "a\x83" ends with a lead byte; the pattern "\x41\x41" must not start on
    // the trail byte of "\x83\x41".
    EXPECT_EQ(Search("a\x83\x41\x41\x41", "AA", 0, 0, 0, 1).at, 3);
    EXPECT_EQ(Search("a\x83\x41\x41\x41", "AA", 0, 0, 0, 0).at, 2);
}

TEST_F(JapaneseScript, MatchFunctionUsesByteTypes)
{
    const char text[] = "\x83\x41"
                        "a";
    EXPECT_FALSE(FndCin_match(text, 1, 'A', smSingleByte, 1));
    EXPECT_TRUE(FndCin_match(text, 1, 'A', smSingleByte, 0));
    EXPECT_TRUE(FndCin_match(text, 1, 'a', smLastByte, 1));
    EXPECT_TRUE(FndCin_match(text, 2, 'A', smSingleByte, 1));
    EXPECT_TRUE(FndCin_match(text, 0, 0x83, smFirstByte, 1));
}

TEST(FndCin, RomanScriptHasNoTwoByteCharacters)
{
    SetSystemLanguage(langEnglish);
    EXPECT_EQ(Search("x\x83\x41", "A", 0, 0, 0, 1).at, 2);
    ResetSystemLanguageFromLocale();
}

}  // namespace
