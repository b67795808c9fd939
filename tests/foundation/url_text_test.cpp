// Percent-decoding and URL recognition.
#include "foundation/url_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/text_settings.h"
#include "mime_tool.h"
#include "platform/system/system.h"
#include "tests/common/run_tool.h"

namespace {

// Decodes a private copy in place. Rebuilding the string from c_str() cuts it at the first zero
// byte, which is how a decoded 0 shows up as a shorter result.
std::string Dec(std::string s)
{
    UrlDecPer(s.data());
    return std::string(s.c_str());
}

// A negative length stands for the whole text. n starts at 99, so a miss has to set it to 0 itself
// to pass.
std::string Pick(const std::string &text, SInt32 length = -1)
{
    UInt32 n = 99;
    const char *p = UrlPic(text.c_str(), length < 0 ? SInt32(text.size()) : length, &n);
    if (p == nullptr) {
        EXPECT_EQ(n, 0u);
        return "(none)";
    }
    return std::string(p, n);
}

}  // namespace

TEST(UrlDecPer, Cases)
{
    // A lone %0A turns into a carriage return, but one that follows a carriage return stays a line
    // feed, so CR LF pairs survive. A percent sign with fewer than two characters after it is left
    // as it is.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"%0D%0A", "\r\n"}, {"%0A", "\r"},         {"a%20b%2fc%2F", "a b/c/"},
        {"%41%zz%4", "A"},  // "%zz" counts as 0, which ends the string
        {"100%", "100%"},   {"50%2", "50%2"},      {"%", "%"},
        {"plain", "plain"}, {"x\r%0Ay", "x\r\ny"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Dec(c.in), c.out) << c.in;
    UrlDecPer(nullptr);
}

TEST(UrlDecPer, AgreesWithPython)
{
    // The sample has no %0A, since the line end rule would make the two decoders differ.
    std::string s = "mailto:someone@example.com?subject=Hello%20World%21&body=caf%C3%A9%2B%25";
    std::string out;
    ASSERT_TRUE(test_common::RunTool({mime_tool::Python(), "-c",
                                "import sys,urllib.parse\n"
                                "sys.stdout.buffer.write(urllib.parse.unquote_to_bytes(sys.stdin.read()))"},
                               s, &out));
    EXPECT_EQ(Dec(s), out);
}

TEST(UrlDecPer, PercentAsSecondByte)
{
    // In Shift_JIS 0x81 is a lead byte, so the percent sign after it belongs to a two-byte
    // character and starts no escape. In English each byte stands alone and %41 is decoded.
    SetSystemLanguage(langJapanese);
    EXPECT_EQ(Dec("\x81%41"), "\x81%41");
    ResetSystemLanguageFromLocale();
    SetSystemLanguage(langEnglish);
    EXPECT_EQ(Dec("\x81%41"), "\x81"
                              "A");
    ResetSystemLanguageFromLocale();
}

TEST(UrlPic, Choices)
{
    TxtCfg saved = global_txt_cfg;
    // In the mixed cases the address that starts first wins, whatever its kind.
    EXPECT_EQ(Pick("see www.example.com and http://example.org/x>y"), "www.example.com");
    EXPECT_EQ(Pick("see www.example.com and mailto:a@b.c"), "www.example.com");
    EXPECT_EQ(Pick("and http://example.org/x>y"), "http://example.org/x");
    EXPECT_EQ(Pick("http://www.example.org/ then www.x.y"), "http://www.example.org/");
    EXPECT_EQ(Pick("mailto:a@www.example.org"), "mailto:a@www.example.org");
    EXPECT_EQ(Pick("mail mailto:a@b.c then http://x.y"), "mailto:a@b.c");
    EXPECT_EQ(Pick("go to www.example.com/path(1)"), "www.example.com/path");
    EXPECT_EQ(Pick("<https://secure.example/> and ftp://f.example/"), "(none)");
    EXPECT_EQ(Pick("HTTP://upper.example"), "(none)");  // case matters
    EXPECT_EQ(Pick("nothing here"), "(none)");
    // The length cuts the match: seven characters of scheme and five of host make 12.
    EXPECT_EQ(Pick("http://example.org/abc", 12), "http://examp");
    EXPECT_EQ(Pick("text http://example.org", 8), "(none)");  // beyond the length
    // https and ftp count only with this setting, so the old settings are put back afterwards.
    global_txt_cfg.urlMoreSchemes = 1;
    EXPECT_EQ(Pick("<https://secure.example/> and http://x.y"), "https://secure.example/");
    EXPECT_EQ(Pick("ftp://f.example/ then www.w.example"), "ftp://f.example/");
    EXPECT_EQ(Pick("http://x.y then https://z"), "http://x.y");
    global_txt_cfg = saved;
    UInt32 n = 0;
    EXPECT_EQ(UrlPic(nullptr, 5, &n), nullptr);
}

TEST(UrlIss, Bytes)
{
    int count = 0;
    for (int c = 0; c < 256; c++)
        count += UrlIss(UInt8(c));
    // The 94 printable ASCII characters without the space, less the seven brackets and quotes
    // listed below, make 87.
    EXPECT_EQ(count, 94 - 7);
    for (char c : std::string("<>[]()\" \x7F"))
        EXPECT_FALSE(UrlIss(UInt8(c))) << c;
}
