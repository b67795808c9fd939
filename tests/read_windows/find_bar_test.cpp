// The read window's find bar: shown and hidden by its command (the window
// grows and shrinks by the bar), typing into its field marks every
// occurrence in the pane without case and never inside a Shift_JIS
// character, a pasted text is cut to 255 bytes between characters, and a
// picture of the bar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scrap/scrap.h"
#include "platform/system/script.h"
#include "read_windows/find_bar.h"
#include "read_windows/read_window.h"
#include "shell/global_records.h"
#include "shell/menu_commands.h"
#include "tests/common/field_keys.h"
#include "tests/common/iconv_text.h"
#include "tests/common/required_tools.h"
#include "tests/common/run_tool.h"
#include "tests/platform/events/host_script.h"
#include "tests/read_windows/pane_fixture.h"
#include "tests/read_windows/read_chrome_fixture.h"
#include "shell/window_globals.h"
#include "tests/shell/window_loop.h"

using namespace pane_test;
namespace hs = host_script;

namespace {

constexpr UInt32 kFindCmd = MnuCmdQut(61);

class FindBar : public ReadChromeTest {
protected:
    void SetUp() override
    {
        ReadChromeTest::SetUp();
        WinBasPrf().tbr_style = 0x83;
    }
    void TearDown() override
    {
        ResetSystemLanguageFromLocale();
        ReadChromeTest::TearDown();
    }
    WindowRef OpenPlain(const std::string &body, const char *find = nullptr)
    {
        const Stored m = Incorporate("From: a@example.org\nSubject: fruit\n\n" + body);
        WindowRef w = Open(m, find);
        EXPECT_NE(w, nullptr);
        window_loop::run(10);
        return w;
    }
    static bool Menu(WindowRef w, UInt32 command)
    {
        WinRfc *rfc = &WinRedRfcGet(w)->rfc;
        return rfc->menu(w, command, 0);
    }
    // The ranges of the pane drawn underlined in the mark colour.
    static std::vector<std::string> Marked(WindowRef w)
    {
        WEReference we = WinRedRfcGet(w)->we;
        const RGBColor mark = global_pf2->col_viw[11];
        Handle text = WEGetText(we);
        std::vector<std::string> out;
        for (SInt32 at = 0, n = WEGetTextLength(we); at < n;) {
            WERunInfo run{};
            WEGetRunInfo(at, &run, we);
            const SInt32 end = run.runEnd > at ? run.runEnd : at + 1;
            const RGBColor &c = run.runStyle.tsColor;
            if ((run.runStyle.tsFace & underline) && c.red == mark.red && c.green == mark.green && c.blue == mark.blue)
                out.emplace_back(*text + at, size_t(end - at));
            at = end;
        }
        return out;
    }
    static void Type(const std::string &keys)
    {
        for (char c : keys)
            hs::key(0, UInt8(c));
        window_loop::run(int(keys.size()) * 2 + 6);
    }
    static void Scrap(const std::string &bytes)
    {
        EXPECT_EQ(ClearCurrentScrap(), noErr);
        ScrapRef scrap = nullptr;
        EXPECT_EQ(GetCurrentScrap(&scrap), noErr);
        EXPECT_EQ(PutScrapFlavor(scrap, FOUR_CHAR_CODE("TEXT"), 0, Size(bytes.size()), bytes.data()), noErr);
    }
};

TEST_F(FindBar, AWordInThreeCasesGivesThreeHits)
{
    WindowRef w = OpenPlain("An apple, an APPLE\nand one Apple more.\nPears are not counted.\n");
    WinRedRfc *r = WinRedRfcGet(w);
    Rect before;
    EXPECT_EQ(GetWindowBounds(w, kWindowContentRgn, &before), noErr);
    ASSERT_TRUE(Menu(w, kFindCmd));
    window_loop::run(6);
    Rect shown;
    EXPECT_EQ(GetWindowBounds(w, kWindowContentRgn, &shown), noErr);
    EXPECT_EQ(shown.bottom - shown.top, before.bottom - before.top + r->rfc.barHeight);
    EXPECT_TRUE(r->fnd_shw);
    EXPECT_TRUE(r->fnd_fcs);
    Type("apple");
    EXPECT_EQ(std::string(r->fnd_txt), "apple");
    EXPECT_EQ(r->hit_cnt, 3);
    EXPECT_EQ(Marked(w), (std::vector<std::string>{"apple", "APPLE", "Apple"}));
    // Each key marks again: "apple " is only "Apple more", "apple," only the first.
    Type(" ");
    EXPECT_EQ(r->hit_cnt, 1);
    EXPECT_EQ(Marked(w), (std::vector<std::string>{"Apple "}));
    Type("\b,");
    EXPECT_EQ(r->hit_cnt, 1);
    EXPECT_EQ(Marked(w), (std::vector<std::string>{"apple,"}));
    // The selection of the pane never moved.
    SInt32 s = 0, e = 0;
    WEGetSelection(&s, &e, r->we);
    EXPECT_EQ(s, WEGetTextLength(r->we));
    // Hidden: the field is emptied, the marks stay, the window shrinks.
    ASSERT_TRUE(Menu(w, kFindCmd));
    window_loop::run(6);
    Rect hidden;
    EXPECT_EQ(GetWindowBounds(w, kWindowContentRgn, &hidden), noErr);
    EXPECT_EQ(hidden.bottom - hidden.top, before.bottom - before.top);
    EXPECT_FALSE(r->fnd_shw);
    EXPECT_EQ(WEGetTextLength(r->fnd_we), 0);
    EXPECT_EQ(Marked(w).size(), 1u);
}

// Escape typed into the field closes the bar as its command does: the
// window shrinks back, the field is emptied, the pane takes the typing
// focus again and the marks stay.
TEST_F(FindBar, EscapeClosesTheBar)
{
    WindowRef w = OpenPlain("An apple a day.\nAnother apple.\n");
    WinRedRfc *r = WinRedRfcGet(w);
    Rect before;
    EXPECT_EQ(GetWindowBounds(w, kWindowContentRgn, &before), noErr);
    ASSERT_TRUE(Menu(w, kFindCmd));
    window_loop::run(6);
    Type("apple");
    ASSERT_TRUE(r->fnd_shw);
    ASSERT_EQ(r->hit_cnt, 2);
    hs::key(0, 27);
    window_loop::run(6);
    EXPECT_FALSE(r->fnd_shw);
    Rect after;
    EXPECT_EQ(GetWindowBounds(w, kWindowContentRgn, &after), noErr);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    EXPECT_EQ(WEGetTextLength(r->fnd_we), 0);
    EXPECT_EQ(Marked(w).size(), 2u);
    // The keys are the pane's again: the find text stays as it was.
    Type("x");
    EXPECT_EQ(std::string(r->fnd_txt), "apple");
    // Shown again, the bar has the focus and an empty field.
    ASSERT_TRUE(Menu(w, kFindCmd));
    window_loop::run(6);
    EXPECT_TRUE(r->fnd_shw);
    EXPECT_TRUE(r->fnd_fcs);
    EXPECT_EQ(WEGetTextLength(r->fnd_we), 0);
}

TEST_F(FindBar, TheFindTextOfTheFolderWindowIsMarkedAtOpening)
{
    WindowRef w = OpenPlain("one Two three\ntwo\nTWO\n", "two");
    EXPECT_EQ(WinRedRfcGet(w)->hit_cnt, 3);
    EXPECT_EQ(Marked(w), (std::vector<std::string>{"Two", "two", "TWO"}));
}

TEST_F(FindBar, KeysGoToTheFieldOnlyWhileItIsShownAndWithoutCommand)
{
    WindowRef w = OpenPlain("Some text\n");
    WinRedRfc *r = WinRedRfcGet(w);
    ASSERT_TRUE(Menu(w, kFindCmd));
    Type("te");
    hs::key(0, 'x', cmdKey);
    window_loop::run(6);
    EXPECT_EQ(std::string(r->fnd_txt), "te");
    EXPECT_EQ(r->hit_cnt, 1);
    // Return and Tab are not typed.
    Type("\r\t");
    EXPECT_EQ(std::string(r->fnd_txt), "te");
    ASSERT_TRUE(Menu(w, kFindCmd));
    Type("zz");
    EXPECT_EQ(std::string(r->fnd_txt), "te");
    EXPECT_EQ(WEGetTextLength(r->fnd_we), 0);
}

// The bar's field moves its caret as every text field does (Ctrl with Left
// and Right to the ends, Alt by words, Shift extending), and holds one
// line: a pasted line break is a blank in the words looked for.
TEST_F(FindBar, TheFieldTakesTheKeysOfEveryFieldAndOneLine)
{
    WindowRef w = OpenPlain("Some text\n");
    WinRedRfc *r = WinRedRfcGet(w);
    ASSERT_TRUE(Menu(w, kFindCmd));
    for (const field_keys::Case &c : field_keys::Cases()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Menu(w, MnuCmdQut(22)));
        Type(field_keys::kText);
        for (const field_keys::Key &k : c.keys)
            hs::key(k.code, k.ch, k.modifiers);
        Type("|");
        // The words are read from the field once it rests.
        window_loop::run(30);
        EXPECT_EQ(std::string(r->fnd_txt), c.after);
    }
    ASSERT_TRUE(Menu(w, MnuCmdQut(22)));
    Scrap("Some\rtext");
    ASSERT_TRUE(Menu(w, MnuCmdQut(19)));
    window_loop::run(30);
    EXPECT_EQ(std::string(r->fnd_txt), "Some text");
    EXPECT_EQ(r->hit_cnt, 1) << "the pasted words are found as the text has them";
}

TEST_F(FindBar, NoMatchBeginsInASecondByte)
{
    REQUIRE_TOOL(test_common::kSystemPython);
    SetCharset(kPrfChrJpn);
    SetSystemLanguage(langJapanese);
    // Katakana whose second Shift_JIS byte is a letter: ア is 83 41, ヂ 83 61,
    // ム 83 80... and plain letters between them.
    const std::string utf8 = "アイウ a ヂ A ーア aaa マミムメモ Ａ\n";
    const std::string sjis = test_common::Iconv(utf8, "SHIFT_JIS", "UTF-8");
    std::string expected;
    ASSERT_TRUE(test_common::RunTool(
        {test_common::kSystemPython, "-c",
         "import sys, unicodedata; t = sys.stdin.buffer.read().decode('shift_jis');"
         " print(unicodedata.normalize('NFKC', t).lower().count('a'))"},
        sjis, &expected));
    const Stored m = Incorporate("From: a@example.org\nSubject: kana\nContent-Type: text/plain; charset=Shift_JIS\n\n" +
                                 sjis);
    WindowRef w = Open(m, "a");
    ASSERT_NE(w, nullptr);
    window_loop::run(10);
    EXPECT_EQ(WinRedRfcGet(w)->hit_cnt, std::stoi(expected));
    // Marks side by side join ("aaa"): each holds letters only, the
    // full-width Ａ (82 60) among them, the letter drawn wide.
    for (std::string s : Marked(w)) {
        if (s == "\x82\x60")
            s = "A";
        EXPECT_EQ(s.find_first_not_of("aA"), std::string::npos) << s;
    }
}

// Characters drawn alike mark each other, as Find finds them: typed ～
// marks 〜, half-width ｶﾀﾛｸﾞ marks カタログ and the reverse, ― marks —; a
// kana that differs by its mark is not marked.  Japanese set-up, the body
// in UTF-8 and in ISO-2022-JP (made by iconv).
TEST_F(FindBar, CharactersDrawnAlikeAreMarked)
{
    SetCharset(kPrfChrJpn);
    SetSystemLanguage(langJapanese);
    const auto sjis = [](const std::string &utf8) { return test_common::Iconv(utf8, "CP932", "UTF-8"); };
    const struct Body {
        const char *charset;
        std::string text;
    } bodies[] = {
        {"UTF-8", "受付は10〜20時\nｶﾀﾛｸﾞ送付 ― カタログ ガタログ\n"},
        {"ISO-2022-JP", test_common::Iconv("受付は10〜20時\nカタログ送付 ― ガタログ\n", "ISO-2022-JP", "UTF-8")},
    };
    for (const Body &b : bodies) {
        SCOPED_TRACE(b.charset);
        const bool halfWidth = std::string(b.charset) == "UTF-8";
        const Stored m = Incorporate(std::string("From: a@example.org\nSubject: kana\nContent-Type: text/plain; charset=") +
                                     b.charset + "\n\n" + b.text);
        WindowRef w = Open(m);
        ASSERT_NE(w, nullptr);
        window_loop::run(10);
        WinRedRfc *r = WinRedRfcGet(w);
        ASSERT_TRUE(Menu(w, kFindCmd));
        window_loop::run(6);
        const std::vector<std::string> catalogue =
            halfWidth ? std::vector<std::string>{sjis("ｶﾀﾛｸﾞ"), sjis("カタログ")} : std::vector<std::string>{sjis("カタログ")};
        const struct Case {
            const char *typed;
            std::vector<std::string> marked;
        } cases[] = {
            {"～", {sjis("〜")}},
            {"10～20", {sjis("10〜20")}},
            {"ｶﾀﾛｸﾞ", catalogue},
            {"カタログ", catalogue},
            {"—", {sjis("―")}},
            {"ガタログ", {sjis("ガタログ")}},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.typed);
            ASSERT_TRUE(Menu(w, MnuCmdQut(21)));
            hs::text(c.typed);
            window_loop::run(10);
            EXPECT_EQ(r->hit_cnt, SInt32(c.marked.size()));
            EXPECT_EQ(Marked(w), c.marked);
        }
    }
}

TEST_F(FindBar, APastedTextIsCutAt255BytesBetweenCharacters)
{
    SetCharset(kPrfChrJpn);
    SetSystemLanguage(langJapanese);
    WindowRef w = OpenPlain("short\n");
    WinRedRfc *r = WinRedRfcGet(w);
    ASSERT_TRUE(Menu(w, kFindCmd));
    struct Case {
        std::string pasted;
        size_t kept;
    };
    const std::string kana = test_common::Iconv("ア", "SHIFT_JIS", "UTF-8");
    std::string twoByte;  // a two-byte character then straddles bytes 254 and 255
    while (twoByte.size() < 300)
        twoByte += kana;
    const std::vector<Case> cases = {{std::string(300, 'q'), 255}, {twoByte, 254}, {"x" + twoByte, 255}};
    for (const Case &c : cases) {
        Scrap(c.pasted);
        ASSERT_TRUE(Menu(w, MnuCmdQut(21)));
        ASSERT_TRUE(Menu(w, MnuCmdQut(19)));
        window_loop::run(4);
        EXPECT_EQ(WEGetTextLength(r->fnd_we), SInt32(c.pasted.size()));
        EXPECT_EQ(r->fnd_len, c.kept);
        EXPECT_EQ(std::string(r->fnd_txt), c.pasted.substr(0, c.kept));
    }
}

TEST_F(FindBar, Screenshot)
{
    GblIntPrfPf2ColViw(global_pf2->col_viw);
    WindowRef w = OpenPlain("Meeting notes\n\nThe budget review moves to Thursday. The budget itself\n"
                            "is unchanged; see the attached budget sheet.\n\n> Is the budget final?\n");
    SizeWindow(w, 560, 300, true);
    MoveWindow(w, 30, 50, true);
    WinRedRsz(w);
    ASSERT_TRUE(Menu(w, kFindCmd));
    Type("budget");
    EXPECT_EQ(WinRedRfcGet(w)->hit_cnt, 4);
    window_loop::run(20);
    window_loop::screenshot("read_window_find_bar");
    // The marks are drawn in their colour under the bar.
    Rect content;
    EXPECT_EQ(GetWindowBounds(w, kWindowContentRgn, &content), noErr);
    EXPECT_GT(window_loop::count_colour(content, global_pf2->col_viw[11]), 20);
}

}  // namespace
