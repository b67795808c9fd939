/*
 * Checks how the system language and script are derived from the locale variables, and how text is
 * classified and ordered under a script. The fixture saves LC_ALL and LANG, and its helper changes
 * them and then has the language derived anew, since a changed variable is followed by that reset
 * before the language is read. Script variables, font ids and Shift-JIS byte types are then
 * queried against the language in force. The CompareText test at the end needs no locale and runs
 * without the fixture.
 */
#include "platform/system/script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Keeps the locale variables of the test process and restores them.
class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *v : {"LC_ALL", "LANG"}) {
            // The value is copied into a string because a later setenv may invalidate the pointer
            // getenv returned. The flag keeps a variable that was set but empty apart from one
            // that was unset.
            const char *value = std::getenv(v);
            saved_.push_back({v, value ? value : "", value != nullptr});
        }
    }
    void TearDown() override
    {
        for (const auto &s : saved_) {
            if (s.set)
                setenv(s.name, s.value.c_str(), 1);
            else
                unsetenv(s.name);
        }
        // Comes after both variables are back, so that the language left for later tests is
        // derived from the restored locale.
        ResetSystemLanguageFromLocale();
    }
    // A null argument unsets its variable, while "" sets it to an empty value; the cases below use
    // both.
    static void locale(const char *lcAll, const char *lang)
    {
        lcAll ? setenv("LC_ALL", lcAll, 1) : unsetenv("LC_ALL");
        lang ? setenv("LANG", lang, 1) : unsetenv("LANG");
        ResetSystemLanguageFromLocale();
    }

private:
    struct Saved {
        const char *name;
        std::string value;
        bool set;
    };
    std::vector<Saved> saved_;
};

TEST_F(ScriptTest, LanguageFollowsTheLocale)
{
    struct Case {
        const char *lcAll;
        const char *lang;
        LangCode language;
        ScriptCode script;
    };
    // LC_ALL wins over LANG when it has text, so ja_JP.eucJP beats de_DE; when it is empty, LANG
    // decides, so de_AT gives German. A locale outside the languages handled, such as fr_FR, falls
    // back to English.
    const Case cases[] = {
        {nullptr, "ja_JP.UTF-8", langJapanese, smJapanese},
        {nullptr, "de_DE.UTF-8", langGerman, smRoman},
        {nullptr, "en_US.UTF-8", langEnglish, smRoman},
        {nullptr, "C", langEnglish, smRoman},
        {nullptr, nullptr, langEnglish, smRoman},
        {"ja_JP.eucJP", "de_DE", langJapanese, smJapanese},
        {"", "de_AT", langGerman, smRoman},
        {nullptr, "fr_FR", langEnglish, smRoman},
    };
    for (const Case &c : cases) {
        locale(c.lcAll, c.lang);
        EXPECT_EQ(GetSystemLanguage(), c.language) << (c.lang ? c.lang : "(unset)");
        EXPECT_EQ(GetSystemScript(), c.script);
        EXPECT_EQ(GetScriptVariable(smSystemScript, smScriptLang), c.language);
        EXPECT_EQ(GetScriptManagerVariable(smSysScript), c.script);
    }
}

TEST_F(ScriptTest, PreferencesMayOverrideTheLocale)
{
    locale(nullptr, "en_US");
    SetSystemLanguage(langJapanese);
    EXPECT_EQ(GetSystemScript(), smJapanese);
    EXPECT_EQ(GetScriptVariable(smSystemScript, smScriptAppFond), kJapaneseApplFontId);
    SetSystemLanguage(langGerman);
    EXPECT_EQ(GetSystemScript(), smRoman);
    EXPECT_EQ(GetScriptVariable(smCurrentScript, smScriptLang), langGerman);
    // A script named outright answers with its own language, even while the system language is
    // German.
    EXPECT_EQ(GetScriptVariable(smJapanese, smScriptLang), langJapanese);
    // LANG is still en_US, so dropping the override brings English back.
    ResetSystemLanguageFromLocale();
    EXPECT_EQ(GetSystemLanguage(), langEnglish);
}

// Ids below 16384 are Roman; from there each script tested has a block of 512. 16384 to 16895 is
// script 1, Japanese, and 16896 opens script 2.
TEST_F(ScriptTest, FontIdsMapToScripts)
{
    EXPECT_EQ(FontToScript(0), smRoman);
    EXPECT_EQ(FontToScript(kRomanApplFontId), smRoman);
    EXPECT_EQ(FontToScript(16383), smRoman);
    EXPECT_EQ(FontToScript(16384), smJapanese);
    EXPECT_EQ(FontToScript(16895), smJapanese);
    EXPECT_EQ(FontToScript(16896), 2);
    EXPECT_EQ(FontToScript(kJapaneseApplFontId), smJapanese);
}

// "a" + あ (82 A0) + "\" + 表 (95 5C, whose trail byte is a backslash) + "@" + ソ (83 5C)
const char kMixed[] = "a\x82\xA0\\\x95\x5C@\x83\x5C";

TEST_F(ScriptTest, ShiftJISByteTypesAreJudgedFromTheStart)
{
    // -1 marks the first byte of a pair, 1 the last and 0 a single byte. The 5C at offset 3 stands
    // alone, while those at offsets 5 and 8 end a pair.
    const SInt16 expected[] = {0, -1, 1, 0, -1, 1, 0, -1, 1};
    for (long i = 0; i < long(sizeof expected / sizeof expected[0]); ++i) {
        EXPECT_EQ(CharacterByteType(kMixed, i, smJapanese), expected[i]) << "offset " << i;
        EXPECT_EQ(CharacterByteType(kMixed, i, smRoman), smSingleByte);
    }
    // The same trail byte read from the middle of a character is a lead byte
    // of its own: only the start of the text decides.
    EXPECT_EQ(CharacterByteType(kMixed + 2, 0, smJapanese), smSingleByte);
    // Half-width katakana (A1-DF) are single bytes.
    EXPECT_EQ(CharacterByteType("\xB1\xB2", 1, smJapanese), smSingleByte);
    // A run of lead bytes pairs them up.
    EXPECT_EQ(CharacterByteType("\x81\x81\x81", 2, smJapanese), smFirstByte);
    // 81 could itself be a lead byte, but offset 0 has already claimed this one as its trail.
    EXPECT_EQ(CharacterByteType("\x81\x81\x81", 1, smJapanese), smLastByte);
}

TEST_F(ScriptTest, CurrentScriptIsTheSystemScript)
{
    locale(nullptr, "ja_JP.UTF-8");
    EXPECT_EQ(CharacterByteType(kMixed, 5, smCurrentScript), smLastByte);
    EXPECT_EQ(CharacterByteType(kMixed, 5, smSystemScript), smLastByte);
    locale(nullptr, "en_US.UTF-8");
    // The same offset was a trail byte under Japanese: the current script is looked up at the
    // call, not fixed beforehand.
    EXPECT_EQ(CharacterByteType(kMixed, 5, smCurrentScript), smSingleByte);
}

TEST_F(ScriptTest, BadArgumentsAnswerSingleByte)
{
    EXPECT_EQ(CharacterByteType(nullptr, 0, smJapanese), smSingleByte);
    EXPECT_EQ(CharacterByteType(kMixed, -1, smJapanese), smSingleByte);
    EXPECT_EQ(GetScriptVariable(smRoman, 999), 0);
    EXPECT_EQ(GetScriptVariable(7, smScriptLang), 0);
    EXPECT_EQ(GetScriptManagerVariable(999), 0);
}

}  // namespace

namespace {

TEST(CompareText, SortsLettersTogetherAndIsZeroOnlyForTheSameBytes)
{
    struct Case {
        const char *a, *b;
        SInt16 expected;
    };
    // Letters compare without case first, so "apple" comes before "Banana"; bytes break a tie, so
    // "abc" (61) follows "ABC" (41). "[" (5B) sorts after "a" because letters compare as capitals
    // (41), and 8E after "z" because bytes count as unsigned.
    const Case cases[] = {
        {"> ", "> ", 0},         {"abc", "abd", -1}, {"abd", "abc", 1}, {"abc", "ABC", 1}, {"ABC", "abc", -1},
        {"apple", "Banana", -1}, {"ab", "abc", -1},  {"", "", 0},       {"", "a", -1},     {"Zeta", "alpha", 1},
        {"0", "a", -1},          {"[", "a", 1},      {"\x8E", "z", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CompareText(c.a, c.b, SInt16(strlen(c.a)), SInt16(strlen(c.b)), nullptr), c.expected)
            << c.a << " / " << c.b;
    // Null text counts as empty whatever its length says, and so do negative lengths.
    EXPECT_EQ(CompareText(nullptr, "", 5, 0, nullptr), 0);
    EXPECT_EQ(CompareText("a", "b", -1, -3, nullptr), 0);
    // Only the lengths given are read.
    EXPECT_EQ(CompareText("> quoted", "> other", 2, 2, nullptr), 0);
}

}  // namespace
