// Japanese mail read in an English set-up: the read window draws the
// subject, the sender and the body of an ISO-2022-JP letter exactly as the
// Japanese set-up draws them (pixel for pixel, line by line), in the
// Japanese face of the read font, in the formatted and in the full header
// view and with the MIME view off, and its title too; a Latin-1 letter whose
// Mac Roman bytes read as Shift_JIS as well keeps the read font.
// Screenshots:
// build/test/screenshots/read_window_japanese_in_*.png.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/system/script.h"
#include "read_windows/read_window.h"
#include "shell/font_records.h"
#include "shell/global_records.h"
#include "tests/common/iconv_text.h"
#include "tests/common/required_tools.h"
#include "tests/read_windows/pane_fixture.h"
#include "tests/shell/window_loop.h"

using namespace pane_test;

namespace {

constexpr SInt16 kMonaco = 4, kOsakaFixed = 16385;

std::string Sjis(const std::string &utf8) { return test_common::Iconv(utf8, "CP932", "UTF-8"); }

class EnglishSetUpJapanese : public ReadWindowTest {
protected:
    void SetUp() override
    {
        ReadWindowTest::SetUp();
        ShowOnly({3, 4});  // Subject, From
        SetUpAs(false);
    }
    void TearDown() override
    {
        ReadWindowTest::TearDown();
        ResetSystemLanguageFromLocale();
        FntInt();
    }
    // The English set-up ("Monaco" in the panes) or the Japanese one
    // ("Osaka" fixed), as each makes a new store.
    void SetUpAs(bool japanese)
    {
        SetSystemLanguage(japanese ? langJapanese : langEnglish);
        SetCharset(japanese ? kPrfChrJpn : kPrfChrLt1);
        for (int f : {kFntRed, kFntTxt}) {
            FntIntInt(global_fnt[f], japanese ? kOsakaFixed : kMonaco, 12);
            FntInt_baseline(global_fnt[f]);
        }
        FntIntRow(global_win, global_fnt);
    }
    WindowRef Show(const Stored &m)
    {
        WindowRef w = Open(m);
        EXPECT_NE(w, nullptr);
        if (!w)
            return nullptr;
        SizeWindow(w, 660, 420, true);
        MoveWindow(w, 30, 50, true);
        WinRedRsz(w);
        window_loop::run(20);
        return w;
    }
    // The ink of the pane from `at` to the end of its line.
    static window_loop::Ink Ink(WindowRef w, SInt32 at)
    {
        WEReference we = WinRedRfcGet(w)->we;
        SInt32 start = 0, end = 0;
        WEGetLineRange(WEOffsetToLine(at, we), &start, &end, we);
        LongPoint p{}, q{};
        SInt16 h = 0, h2 = 0;
        WEGetPoint(at, 0, &p, &h, we);
        WEGetPoint(end - 1, 0, &q, &h2, we);
        LongRect view;
        WEGetViewRect(&view, we);
        GrafPtr saved = nullptr;
        GetPort(&saved);
        SetPortWindowPort(w);
        Point tl{SInt16(p.v), SInt16(p.h)}, br{SInt16(p.v + h), SInt16(view.right)};
        LocalToGlobal(&tl);
        LocalToGlobal(&br);
        SetPort(saved);
        return window_loop::ink(Rect{tl.v, tl.h, br.v, br.h});
    }
    static std::vector<UInt32> TitleBar(WindowRef w)
    {
        Rect r{};
        EXPECT_EQ(GetWindowBounds(w, kWindowTitleBarRgn, &r), noErr);
        return window_loop::grab(r);
    }
    static std::string PaneText(WindowRef w)
    {
        WEReference we = WinRedRfcGet(w)->we;
        Handle text = WEGetText(we);
        return std::string(*text, size_t(WEGetTextLength(we)));
    }
    // The inks of the subject, the sender and the body lines, found by their
    // Shift_JIS bytes; the font of each one's first character.
    void Read(WindowRef w, std::vector<window_loop::Ink> *inks, std::vector<SInt16> *fonts)
    {
        const std::string text = PaneText(w);
        const size_t body = WinRedRfcGet(w)->bdy_ofs;
        std::vector<std::pair<std::string, size_t>> wanted = {{Sjis(letter.subject), 0}, {Sjis(letter.name), 0}};
        for (const std::string &line : letter.body)
            wanted.push_back({"\r" + Sjis(line) + "\r", body - 1});
        for (const auto &[s, from] : wanted) {
            size_t at = text.find(s, from);
            ASSERT_NE(at, std::string::npos) << "not shown: " << s;
            if (s[0] == '\r')
                at++;
            inks->push_back(Ink(w, SInt32(at)));
            WERunInfo info{};
            WEGetRunInfo(SInt32(at), &info, WinRedRfcGet(w)->we);
            fonts->push_back(info.runStyle.tsFont);
        }
    }

    JapaneseLetter letter;
};

}  // namespace

TEST_F(EnglishSetUpJapanese, AJapaneseLetterReadsAsInTheJapaneseSetUp)
{
    REQUIRE_TOOL("nkf");
    letter = MakeJapaneseLetter();
    const Stored m = Incorporate(letter.message);
    ASSERT_NE(m.smr, nullptr);
    // The formatted header, the full header, and the body as stored (the
    // MIME view off).
    const struct {
        const char *name;
        UInt8 formatted, full, mime;
    } views[] = {{"", 1, 0, 1}, {"_full", 0, 1, 1}, {"_raw", 1, 0, 0}};
    for (const auto &view : views) {
        SCOPED_TRACE(std::string("view") + view.name);
        global_prf->red_fmt_header = view.formatted;
        global_prf->red_full_header = view.full;
        global_prf->red_mime = view.mime;
        SetUpAs(false);
        WindowRef w = Show(m);
        ASSERT_NE(w, nullptr);
        window_loop::screenshot((std::string("read_window_japanese_in_english") + view.name).c_str());
        std::vector<window_loop::Ink> english, japanese;
        std::vector<SInt16> englishFonts, japaneseFonts;
        Read(w, &english, &englishFonts);
        // The title, the subject, in the system font's Japanese face.
        EXPECT_EQ(GetWindowTitleFont(w), 16384);
        const std::vector<UInt32> englishTitle = TitleBar(w);
        WinRedCls(w);
        SetUpAs(true);
        w = Show(m);
        ASSERT_NE(w, nullptr);
        window_loop::screenshot((std::string("read_window_japanese_in_japanese") + view.name).c_str());
        Read(w, &japanese, &japaneseFonts);
        EXPECT_TRUE(TitleBar(w) == englishTitle) << "the title bars differ";
        WinRedCls(w);
        ASSERT_EQ(english.size(), japanese.size());
        for (size_t i = 0; i < english.size(); i++) {
            SCOPED_TRACE("text " + std::to_string(i));
            EXPECT_EQ(englishFonts[i], kOsakaFixed) << "not in the Japanese face of Monaco";
            EXPECT_EQ(japaneseFonts[i], kOsakaFixed);
            EXPECT_GT(english[i].width, 0);
            EXPECT_TRUE(english[i] == japanese[i]) << window_loop::ink_text(english[i]) << "\nis not\n"
                                                   << window_loop::ink_text(japanese[i]);
        }
    }
}

TEST_F(EnglishSetUpJapanese, LatinOneThatReadsAsShiftJisKeepsTheReadFont)
{
    const Stored m = Incorporate("From: =?ISO-8859-1?Q?Ren=E9e_M=FCller?= <renee@example.de>\nTo: reader@example.org\n"
                                 "Subject: =?ISO-8859-1?Q?Se=F1or_M=FCller_y_la_informa=E7=E3o?=\nMIME-Version: 1.0\n"
                                 "Content-Type: text/plain; charset=ISO-8859-1\n\nGr\xfc\xdf"
                                 "e von M\xfc"
                                 "ller und Se\xf1or\n");
    ASSERT_NE(m.smr, nullptr);
    WindowRef w = Show(m);
    ASSERT_NE(w, nullptr);
    const std::string text = PaneText(w);
    for (const char *s : {"Se\x96or M\x9f"
                          "ller y la informa\x8d\x8bo",
                          "Ren\x8e"
                          "e M\x9f"
                          "ller",
                          "M\x9f"
                          "ller und"}) {
        const size_t at = text.find(s);
        ASSERT_NE(at, std::string::npos) << s;
        WERunInfo info{};
        WEGetRunInfo(SInt32(at), &info, WinRedRfcGet(w)->we);
        EXPECT_EQ(info.runStyle.tsFont, kMonaco) << s;
    }
}
