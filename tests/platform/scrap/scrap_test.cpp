// The Scrap Manager on the headless host's clipboard: text in the system
// script (Shift_JIS or Mac Roman, CR line ends) against UTF-8 with LF line
// ends on the host, checked against iconv(1).
#include "platform/scrap/scrap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host/headless_driver.h"
#include "platform/host/host.h"
#include "platform/system/script.h"

namespace {

// What iconv(1) makes of UTF-8 text in another character set.
std::string iconvFromUTF8(const std::string &utf8, const char *charset)
{
    char path[] = "/tmp/tovano-scrap-XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    FILE *f = fdopen(fd, "wb");
    std::fwrite(utf8.data(), 1, utf8.size(), f);
    std::fclose(f);
    std::string cmd = std::string("iconv -f UTF-8 -t ") + charset + " " + path;
    FILE *p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[256];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    EXPECT_EQ(pclose(p), 0) << cmd;
    std::remove(path);
    return out;
}

std::string scrapText()
{
    ScrapRef scrap;
    EXPECT_EQ(GetCurrentScrap(&scrap), noErr);
    Size size = 0;
    if (GetScrapFlavorSize(scrap, FOUR_CHAR_CODE("TEXT"), &size) != noErr)
        return "<none>";
    std::string out(size_t(size), '\0');
    EXPECT_EQ(GetScrapFlavorData(scrap, FOUR_CHAR_CODE("TEXT"), &size, out.data()), noErr);
    out.resize(size_t(size));
    return out;
}

void putText(const std::string &bytes)
{
    EXPECT_EQ(ClearCurrentScrap(), noErr);
    ScrapRef scrap;
    ASSERT_EQ(GetCurrentScrap(&scrap), noErr);
    ASSERT_EQ(PutScrapFlavor(scrap, FOUR_CHAR_CODE("TEXT"), 0, Size(bytes.size()), bytes.data()), noErr);
}

class Scrap : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TOVANO_HOST", "headless", 1);
        HostStartDriver("headless");
    }
    void TearDown() override { ResetSystemLanguageFromLocale(); }
};

TEST_F(Scrap, JapaneseTextRoundTripsThroughTheHostClipboard)
{
    SetSystemLanguage(11);  // Japanese: the system script is Shift_JIS
    const std::string utf8 = "日本語のメール ①\n二行目：ﾃｽﾄ";
    std::string sjis = iconvFromUTF8(utf8, "CP932");
    std::string cr = sjis;
    for (char &c : cr)
        if (c == '\n')
            c = '\r';
    putText(cr);
    EXPECT_EQ(Host()->clipboardText(), utf8) << "the host sees UTF-8 with LF";
    EXPECT_EQ(scrapText(), cr) << "and the program reads back its own bytes";

    // Another program puts text on the clipboard.
    const std::string other = "返信：会議の件\r\nよろしく";
    Host()->setClipboardText(other);
    std::string expected = iconvFromUTF8("返信：会議の件\nよろしく", "CP932");
    for (char &c : expected)
        if (c == '\n')
            c = '\r';
    EXPECT_EQ(scrapText(), expected);
}

TEST_F(Scrap, RomanTextUsesMacRomanWithTheLatin1Letters)
{
    SetSystemLanguage(0);
    const std::string utf8 = "Café – naïve “quotes” …";
    std::string roman = iconvFromUTF8(utf8, "MACINTOSH");
    putText(roman);
    EXPECT_EQ(Host()->clipboardText(), utf8);
    Host()->setClipboardText("snow ☃ man");
    EXPECT_EQ(scrapText(), "snow  man") << "a character the text lacks is left out, as typed text's is";
    // The Latin-1 letters Mac Roman lacks come and go in the codes the
    // Latin-1 table gives them; the Mac Roman signs of those codes have none.
    putText("\xDE\x97r\xF0ur \xBD \xDF");
    EXPECT_EQ(Host()->clipboardText(), "Þórður ½ ¤");
    Host()->setClipboardText("Þórður ½ ¤ ﬁ π");
    EXPECT_EQ(scrapText(), "\xDE\x97r\xF0ur \xBD \xDF  ");
}

TEST_F(Scrap, FlavorsErrorsAndClearing)
{
    SetSystemLanguage(0);
    putText("abc");
    ScrapRef scrap;
    EXPECT_EQ(GetCurrentScrap(&scrap), noErr);
    ASSERT_EQ(PutScrapFlavor(scrap, FOUR_CHAR_CODE("styl"), 0, 4, "\0\0\0\0"), noErr);
    UInt32 count = 0;
    EXPECT_EQ(GetScrapFlavorCount(scrap, &count), noErr);
    EXPECT_EQ(count, 2u);
    Size size = 0;
    EXPECT_EQ(GetScrapFlavorSize(scrap, FOUR_CHAR_CODE("PICT"), &size), noTypeErr);
    EXPECT_EQ(PutScrapFlavor(scrap, FOUR_CHAR_CODE("TEXT"), 0, 3, nullptr), paramErr);
    EXPECT_EQ(PutScrapFlavor(nullptr, FOUR_CHAR_CODE("TEXT"), 0, 0, nullptr), paramErr);
    // A short buffer gets the first bytes.
    char two[2];
    size = 2;
    EXPECT_EQ(GetScrapFlavorData(scrap, FOUR_CHAR_CODE("TEXT"), &size, two), noErr);
    EXPECT_EQ(size, 2);
    EXPECT_EQ(std::string(two, 2), "ab");
    // New text from another program drops the program's private flavors.
    Host()->setClipboardText("fresh");
    EXPECT_EQ(GetCurrentScrap(&scrap), noErr);
    EXPECT_EQ(GetScrapFlavorSize(scrap, FOUR_CHAR_CODE("styl"), &size), noTypeErr);
    EXPECT_EQ(ClearCurrentScrap(), noErr);
    EXPECT_EQ(Host()->clipboardText(), "");
    EXPECT_EQ(scrapText(), "<none>");
}

// Another program's text is kept as it gave it, so a paste can convert it by
// the script of the text it goes into; the program's own text is not
// another program's, nor is an empty clipboard.
TEST_F(Scrap, AnotherProgramsTextIsKeptForThePasteToConvert)
{
    SetSystemLanguage(0);
    const std::string other = "caf\u00E9 日本\r\nline";
    Host()->setClipboardText(other);
    ScrapRef scrap;
    ASSERT_EQ(GetCurrentScrap(&scrap), noErr);
    std::string utf8;
    EXPECT_EQ(GetScrapHostText(scrap, &utf8), noErr);
    EXPECT_EQ(utf8, other);
    EXPECT_EQ(GetScrapHostText(nullptr, &utf8), paramErr);
    EXPECT_EQ(GetScrapHostText(scrap, nullptr), paramErr);

    putText("own");
    ASSERT_EQ(GetCurrentScrap(&scrap), noErr);
    EXPECT_EQ(GetScrapHostText(scrap, &utf8), noTypeErr) << "the program's own text";
    EXPECT_EQ(ClearCurrentScrap(), noErr);
    ASSERT_EQ(GetCurrentScrap(&scrap), noErr);
    EXPECT_EQ(GetScrapHostText(scrap, &utf8), noTypeErr) << "an empty clipboard";
}

// UTF-8 into either script whatever the system's, as iconv(1) converts the
// characters the script holds; each one it lacks becomes '?' and is named
// once.  Line ends become CR.
TEST_F(Scrap, UTF8GoesIntoTheScriptAsked)
{
    struct Case {
        LangCode system;
        ScriptCode script;
        const char *utf8, *lost;
    } cases[] = {
        {langEnglish, smJapanese, "caf\u00E9 日本\n", "\u00E9"},
        {langEnglish, smRoman, "日本 caf\u00E9 日\r\n", "日本"},
        {langJapanese, smRoman, "Zo\u00EB M\u00FCller 様", "様"},
        {langJapanese, smJapanese, "ｶﾀｶﾅ①髙", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.utf8);
        SetSystemLanguage(c.system);
        std::string lost;
        const std::string got = ScrapUTF8ToScriptText(c.utf8, c.script, &lost);
        const char *charset = c.script == smJapanese ? "CP932" : "MACINTOSH";
        std::string want;
        // What iconv makes of each piece the script holds; the rest is left out.
        const std::string utf8 = c.utf8;
        for (size_t at = 0; at < utf8.size();) {
            const UInt8 b = UInt8(utf8[at]);
            const size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
            const std::string one = utf8.substr(at, n);
            at += n;
            if (one == "\r")
                continue;  // CR LF is one line end
            if (std::string(c.lost).find(one) != std::string::npos)
                continue;  // left out
            else if (one == "\u9AD9")
                want += "\xEE\xE0";  // the IBM kanji as NEC's selection holds it, as filing keeps it
            else
                want += one == "\n" ? std::string("\r") : iconvFromUTF8(one, charset);
        }
        EXPECT_EQ(got, want);
        EXPECT_EQ(lost, c.lost);
    }
}

}  // namespace
